/*
 * Checks the popup's value text, slider, checkbox and dropdown look, partly by text and partly by
 * pixel. The text tests feed values and parameter ids to the formatter, then give a label a target
 * control and the processor's parameters and read what it shows. The drawing tests render into a
 * transparent image and probe single pixels with shared colour predicates, so alpha 0 means that
 * nothing was painted there. Clicks and timer updates need the message loop, which those tests run
 * in short bounded slices.
 */
#include "editor/popup/PopupControls.h"

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

namespace
{
struct FormatCase
{
    const char* name;
    double value;
    // The formatter receives this id and the number and nothing else, so the id alone decides the
    // unit.
    const char* parameterId;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the struct's raw bytes.
void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase formatCases[] = {
    {"TinyDepthShowsZeroPercent", 0.004, "phasedDepth", "0.00 %"},
    {"TinyNegativeDepthHasNoSign", -0.004, "phasedDepth", "0.00 %"},
    {"FrequencyFrom1000IsKilohertz", 1500.0, "balanceFreq", "1.50 kHz"},
    {"FrequencyBelow1000IsHertz", 999.99, "balanceFreq", "999.99 Hz"},
    {"AttackInMilliseconds", 50.0, "fetCompAttack", "50.00 ms"},
    {"ReleaseFrom1000IsSeconds", 2500.0, "fetCompRelease", "2.50 s"},
    {"DriveHasNoUnit", 24.0, "enhanceDrive", "24.00"},
    {"QHasNoUnit", 0.7, "loBandQ", "0.70"},
    {"GainAtMinus60IsMinusInfinity", -60.0, "toneHighGain", "-inf dB"},
    {"GainJustAboveMinus60", -59.99, "toneHighGain", "-59.99 dB"},
    // "tone" and "Gain" both match: the earlier rule, decibels, wins.
    {"ToneGainTakesDecibels", 3.0, "toneHighGain", "3.00 dB"},
    {"LowerCaseInputIsDecibels", -1.5, "input", "-1.50 dB"},
    {"MixIsPercent", 35.0, "wobblerMix", "35.00 %"},
    {"ResonanceHasNoUnit", 20.0, "loPassRes", "20.00"},
    {"TinyNegativeWithoutUnitHasNoSign", -0.004, "enhanceDrive", "0.00"},
};

struct FormatValueTest : ::testing::TestWithParam<FormatCase>
{
};

TEST_P (FormatValueTest, TextMatches)
{
    const auto& c = GetParam();
    EXPECT_EQ (PopupValueLabel::formatValue (c.value, c.parameterId), juce::String (c.expected));
}

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P (Rules, FormatValueTest, ::testing::ValuesIn (formatCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================
struct PopupValueLabelTest : ::testing::Test
{
    // Declared before the label, so it is destroyed after it: the label is given a pointer to this
    // processor's parameters.
    QLMorvaneBassBoosterAudioProcessor processor;
    PopupValueLabel label;
};

TEST_F (PopupValueLabelTest, ShowsItsControlsValueOnceTargetAndStateAreSet)
{
    juce::Slider slider;
    slider.setRange (0.0, 100.0);
    slider.setValue (42.5, juce::dontSendNotification);

    label.setParameterId ("wobblerDepth");
    label.setTarget (&slider);
    label.updateText();
    // The target and the id are already set here, so the empty text shows that the parameter state
    // is required as well.
    EXPECT_EQ (label.getText(), "") << "no parameter state yet";

    label.setParameterState (&processor.parameters);
    label.updateText();
    EXPECT_EQ (label.getText(), "42.50 %");
}

TEST_F (PopupValueLabelTest, CheckboxShowsOnOrOffAndDropdownNothing)
{
    label.setParameterState (&processor.parameters);

    juce::ToggleButton button;
    label.setTarget (&button);
    label.updateText();
    EXPECT_EQ (label.getText(), "Off");
    // No notification is sent, so the new text can only come from updateText reading the button's
    // state.
    button.setToggleState (true, juce::dontSendNotification);
    label.updateText();
    EXPECT_EQ (label.getText(), "On");

    juce::ComboBox box;
    box.addItem ("Hard", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    label.setTarget (&box);
    label.updateText();
    // The label read "On" a moment ago, so updateText must clear old text for a dropdown, not
    // merely leave it alone.
    EXPECT_EQ (label.getText(), "");
}

TEST_F (PopupValueLabelTest, ItsOwnTimerFillsTheText)
{
    juce::ToggleButton button;
    label.setParameterState (&processor.parameters);
    label.setTarget (&button);

    EXPECT_TRUE (label.isTimerRunning());
    EXPECT_EQ (label.getTimerInterval(), 33);

    // The test never calls updateText itself. Each round dispatches messages for about a
    // millisecond and the loop stops at the first text; the limit turns a timer that never fires
    // into a failed check below instead of a hang.
    for (int round = 0; round < 5000 && label.getText().isEmpty(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_EQ (label.getText(), "Off");
}

//==============================================================================
juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

// The margin below 255 tolerates slight blending, but full opacity is required, so an unpainted
// pixel cannot pass.
bool isWhite (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240;
}
// An unpainted pixel also has brightness 0, so the alpha limit is what tells black paint from
// nothing. It also rejects a half-covered edge pixel, for which isInk exists.
bool isDark (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.2f; }
// A one-pixel line on a pixel edge covers two pixels at about half strength each.
bool isInk (juce::Colour c) { return c.getAlpha() > 80 && c.getBrightness() < 0.2f; }

// At the range start the thumb is centred on 0.05 w, at the end on 0.95 w; the track shows where
// the thumb is not.
TEST (PopupParameterSlider, ThumbCentreFollowsTheValueAcrossTheTrack)
{
    PopupParameterSlider slider;
    slider.setRange (0.0, 100.0);
    slider.setSize (200, 40); // thumb radius 8, track from x 10 to 190 at y 18.6 to 21.4

    slider.setValue (0.0, juce::dontSendNotification);
    auto image = snapshot (slider);
    // The thumb's centre is at 0.05 x 200 = 10, and its white fill hides the start of the track.
    EXPECT_TRUE (isWhite (image.getPixelAt (10, 20)));
    EXPECT_TRUE (isDark (image.getPixelAt (185, 20)));
    EXPECT_TRUE (isDark (image.getPixelAt (100, 20)));
    EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0) << "nothing above the track";

    slider.setValue (100.0, juce::dontSendNotification);
    image = snapshot (slider);
    EXPECT_TRUE (isWhite (image.getPixelAt (190, 20)));
    EXPECT_TRUE (isDark (image.getPixelAt (10, 20)));
    // The thumb is now centred on 190 with radius 8, so it begins at x 182 and its ring reaches
    // slightly further left; 179 is still bare track.
    EXPECT_TRUE (isDark (image.getPixelAt (179, 20))) << "track up to the thumb's left edge";

    // The thumb's grey ring on its radius: neither white nor black.
    const auto ring = image.getPixelAt (190, 12);
    EXPECT_GT (ring.getAlpha(), 200);
    // The lower bound is the limit isDark uses, so the black track colour cannot pass as the ring.
    EXPECT_GT (ring.getBrightness(), 0.2f);
    EXPECT_LT (ring.getBrightness(), 0.6f);
}

// A 40 x 40 checkbox: box of side 32 at (4, 4); the tick runs from (12, 20) over (17.6, 25.6)
// to (28, 13.6) inside it.
TEST (PopupCheckbox, OffDrawsOnlyTheOutlineOnAddsTheTick)
{
    PopupCheckbox box;
    box.setSize (40, 40);

    auto image = snapshot (box);
    EXPECT_TRUE (isInk (image.getPixelAt (4, 20))) << "left edge of the outline";
    // The box ends at y = 4 + 32 = 36, so a line centred there covers rows 35 and 36.
    EXPECT_TRUE (isInk (image.getPixelAt (20, 35))) << "bottom edge of the outline";
    // Two of these points lie on the tick's path and (20, 20) lies in the open angle above it; all
    // must be clear while the box is off.
    for (const auto& p : {juce::Point<int> (17, 25), juce::Point<int> (20, 20), juce::Point<int> (24, 18)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();

    box.setToggleState (true, juce::dontSendNotification);
    image = snapshot (box);
    EXPECT_TRUE (isDark (image.getPixelAt (17, 25)));
    EXPECT_TRUE (isInk (image.getPixelAt (4, 20)));
    EXPECT_EQ (image.getPixelAt (20, 30).getAlpha(), 0) << "below the tick";
}

TEST (PopupCheckbox, ClickingToggles)
{
    PopupCheckbox box;
    EXPECT_EQ (box.getButtonText(), "");
    // triggerClick only posts a message, so the state cannot change until the message loop runs.
    box.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    for (int round = 0; round < 2000 && ! box.getToggleState(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_TRUE (box.getToggleState());
}

//==============================================================================
struct DropdownLookTest : ::testing::Test
{
    PopupDropdownLookAndFeel look;
    // Cleared to transparent and made anew for each test, so every painted pixel comes from that
    // test's own drawing.
    juce::Image image{juce::Image::ARGB, 200, 30, true};
};

TEST_F (DropdownLookTest, FontFollowsTheScale)
{
    // No scale has been set yet, so this is the full height; at 0.6 it becomes 11.76.
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 19.6f);
    look.setScale (0.6f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 19.6f * 0.6f);
    juce::ComboBox box;
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 19.6f * 0.6f);
    EXPECT_EQ (look.getPopupMenuBorderSize(), 1);
}

// A 30-pixel item: tick l = 9 from (15, 15) over (18.6, 19.5) to (24, 10.5); text from x 34.
TEST_F (DropdownLookTest, HighlightedTickedItemDrawsHighlightTickAndText)
{
    {
        // The inner block destroys the Graphics before the pixels are read, so that its drawing is
        // complete. The flags after the area are separator, active, highlighted, ticked and
        // submenu.
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 200, 30}, false, true, true, true, false, "Soft 3", {}, nullptr, nullptr);
    }
    EXPECT_EQ (image.getPixelAt (190, 2).getARGB(), 0xffd3d3d3u) << "highlight";
    EXPECT_TRUE (isDark (image.getPixelAt (18, 19))) << "tick";

    bool textDrawn = false;
    // Where glyphs fall depends on the font, so the whole text area is searched for one dark
    // pixel. The highlight's brightness is about 0.83, well above the 0.4 limit, so only text can
    // match.
    for (int x = 34; x < 166 && ! textDrawn; ++x)
        for (int y = 0; y < 30 && ! textDrawn; ++y)
            textDrawn = image.getPixelAt (x, y).getBrightness() < 0.4f;
    EXPECT_TRUE (textDrawn);
}

TEST_F (DropdownLookTest, SeparatorIsAHalfTransparentLineOnly)
{
    {
        juce::Graphics g (image);
        // Highlight, tick, submenu and text are all requested on purpose: the separator flag must
        // override them.
        look.drawPopupMenuItem (g, {0, 0, 200, 30}, true, true, true, true, true, "ignored", {}, nullptr, nullptr);
    }
    // A line of alpha 128 centred on y 15, split over rows 14 and 15.
    EXPECT_NEAR (image.getPixelAt (100, 14).getAlpha() + image.getPixelAt (100, 15).getAlpha(), 128, 4);
    EXPECT_LT (image.getPixelAt (100, 15).getBrightness(), 0.1f);
    EXPECT_EQ (image.getPixelAt (2, 15).getAlpha(), 0) << "4 pixels of margin";
    EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0) << "no highlight on a separator";
}

// A 200 x 30 box: white inside a black outline, a black arrow pointing down whose top edge runs
// from x 186.5 to 195.5 at y 12 and tip at (191, 18).
TEST_F (DropdownLookTest, ComboBoxIsWhiteWithOutlineAndArrow)
{
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (200, 30);
    {
        juce::Graphics g (image);
        // The four zeros are the button's rectangle, so the arrow's expected place cannot be
        // derived from it.
        look.drawComboBox (g, 200, 30, false, 0, 0, 0, 0, box);
    }
    // The picture is already in the image, so detaching the look does not affect the checks below.
    box.setLookAndFeel (nullptr);

    EXPECT_TRUE (isWhite (image.getPixelAt (100, 15)));
    EXPECT_LT (image.getPixelAt (100, 1).getBrightness(), 0.6f) << "outline over the white fill";
    EXPECT_TRUE (isDark (image.getPixelAt (191, 13)));
    // This point is below the arrow's tip at y 18, so it shows the white fill again and proves
    // that the arrow ends.
    EXPECT_TRUE (isWhite (image.getPixelAt (191, 22)));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}
} // namespace
