// The MIDI-learn overlay: panel and button geometry for the window sizes, the status texts and
// buttons of each learn state, which clicks make a mapping, and its drawing.

#include "EditorTestSupport.h"

#include "editor/midilearn/MidiLearnOverlay.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
struct GeometryCase
{
    const char* name;
    int width, height;
    // Both are in window coordinates; the button's position is not relative to the panel.
    juce::Rectangle<int> panel, button;
};

void PrintTo (const GeometryCase& c, std::ostream* os) { *os << c.name; }

class OverlayGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P (OverlayGeometry, PanelAndButtonFollowTheWindowSize)
{
    const auto& c = GetParam();
    EXPECT_EQ (MidiLearnOverlayLayout::panelBoundsFor (c.width, c.height), c.panel);
    EXPECT_EQ (MidiLearnOverlayLayout::buttonBoundsFor (c.width, c.height), c.button);
}

// The rows fit a panel 55 % of the width, kept within 360 to 640, and 18 % of the height, kept
// within 120 to 200, centred with its top at 6 %. For 960 x 600 that is 528 wide and, as 108 is
// too low, 120 high. The button is centred too and ends 14 pixels above the panel's bottom: 36 +
// 120 - 14 - 30 = 112.
INSTANTIATE_TEST_SUITE_P (
    Sizes, OverlayGeometry,
    ::testing::Values (GeometryCase{"Window960x600", 960, 600, {216, 36, 528, 120}, {425, 112, 110, 30}},
                       GeometryCase{"Window1920x1200", 1920, 1200, {640, 72, 640, 200}, {905, 228, 110, 30}},
                       GeometryCase{"Window800x500", 800, 500, {180, 30, 440, 120}, {345, 106, 110, 30}},
                       GeometryCase{"Window1280x800", 1280, 800, {320, 48, 640, 144}, {585, 148, 110, 30}},
                       GeometryCase{"Narrow500x1000", 500, 1000, {70, 60, 360, 180}, {195, 196, 110, 30}}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

class OverlayTest : public ::testing::Test
{
protected:
    // The size of the first geometry row, so the panel covers columns 216 to 743 and rows 36 to
    // 155 in the tests below.
    void SetUp() override { overlay.setSize (960, 600); }

    /** Learning started and a controller captured on the audio side, then the manager's tick. */
    void captureController (int channel, int controller)
    {
        // Also used while learning is already under way; it then begins again from waiting for
        // MIDI.
        manager.startLearn();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 100), 0);
        manager.processMidi (midi);
        // Called by hand because no message loop runs here. It takes the controller that
        // processMidi saw on to the learn state.
        manager.timerCallback();
        overlay.updateFromState();
    }

    // Goes straight to the overlay's handler, past JUCE's search for the child component under the
    // mouse.
    void clickAt (juce::Point<int> point) { overlay.mouseDown (clickEventAt (overlay, point)); }

    QLMorvaneBassBoosterAudioProcessor processor;
    MidiLearnManager& manager = processor.midiLearnManager;
    // Covers rows 300 to 349, well below the panel, so a click at (120, 320) meets the control and
    // nothing else.
    const juce::Rectangle<int> knobArea{100, 300, 50, 50};
    // Declared last because it takes the manager and its first callback reads knobArea. An empty
    // identifier means that there is no control at the point.
    MidiLearnOverlay overlay{manager,
                             [this] (juce::Point<int> p) { return knobArea.contains (p) ? "bassStackMix" : ""; },
                             [] (const juce::String& id) { return id == "bassStackMix" ? "Bass Stack Mix" : ""; }};
};

TEST_F (OverlayTest, EachStateShowsItsTextAndItsButton)
{
    EXPECT_EQ (overlay.getStatusText(), "");
    EXPECT_FALSE (overlay.getOkButton().isVisible());
    EXPECT_FALSE (overlay.getCancelButton().isVisible());

    manager.startLearn();
    overlay.updateFromState();
    EXPECT_EQ (overlay.getStatusText(), "Touch a MIDI control to begin");
    EXPECT_TRUE (overlay.getCancelButton().isVisible());
    EXPECT_FALSE (overlay.getOkButton().isVisible());
    EXPECT_EQ (overlay.getCancelButton().getBounds(), (juce::Rectangle<int>{425, 112, 110, 30}));

    captureController (1, 74);
    EXPECT_EQ (overlay.getStatusText(), "Now touch a control in the plugin");
    EXPECT_TRUE (overlay.getCancelButton().isVisible());

    clickAt ({120, 320});
    // The click changes the manager's state; the buttons are switched over by this call.
    overlay.updateFromState();
    EXPECT_EQ (overlay.getStatusText(), "Bass Stack Mix is now mapped to CC 74  (Ch 1)");
    EXPECT_TRUE (overlay.getOkButton().isVisible());
    EXPECT_FALSE (overlay.getCancelButton().isVisible());
    // OK takes the very place Cancel had, which works because only one of them is visible at a
    // time.
    EXPECT_EQ (overlay.getOkButton().getBounds(), (juce::Rectangle<int>{425, 112, 110, 30}));
    EXPECT_EQ (overlay.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (overlay.getCancelButton().getButtonText(), "Cancel");
}

TEST_F (OverlayTest, MappedTextNamesTheParameterOrItsIdentifier)
{
    captureController (16, 7);
    manager.addMapping ("limitCeiling"); // the name callback knows no name for it
    // The callback exists but returns an empty name, which is used as it is, hence the leading
    // space. The text must also be right without a call to updateFromState.
    EXPECT_EQ (overlay.getStatusText(), " is now mapped to CC 7  (Ch 16)");

    // With no name callback at all, the parameter's identifier stands in for the name.
    MidiLearnOverlay unnamed (manager, {}, {});
    EXPECT_EQ (unnamed.getStatusText(), "limitCeiling is now mapped to CC 7  (Ch 16)");
}

TEST_F (OverlayTest, OnlyAClickOnAControlWhileWaitingForOneMapsIt)
{
    // Waiting for MIDI: a click on the knob does nothing.
    manager.startLearn();
    clickAt ({120, 320});
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForMidi);

    captureController (1, 74);
    clickAt ({120, 40}); // inside the panel, over where a control could lie beneath
    clickAt ({10, 590}); // empty space
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForControl);
    EXPECT_TRUE (manager.getMappings().empty());

    clickAt ({120, 320});
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::Mapped);
    // ASSERT, because the lines below index the first mapping.
    ASSERT_EQ (manager.getMappings().size(), 1u);
    EXPECT_EQ (manager.getMappings()[0].param, "bassStackMix");
    EXPECT_EQ (manager.getMappings()[0].cc, 74);
    EXPECT_EQ (manager.getMappings()[0].ch, 1);
}

TEST_F (OverlayTest, WithoutAPointCallbackClicksMapNothing)
{
    // Calling an empty std::function throws, so the overlay has to check for a missing callback
    // before it asks for the control.
    MidiLearnOverlay blind (manager, {}, {});
    blind.setSize (960, 600);
    captureController (1, 74);
    blind.mouseDown (clickEventAt (blind, {120, 320}));
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForControl);
}

TEST_F (OverlayTest, PanelEdgesIncludeLeftAndTopOnly)
{
    captureController (1, 74);
    // Reports a control at every point, so only the panel can keep a click from mapping.
    MidiLearnOverlay everywhere (manager, [] (juce::Point<int>) { return "bassStackMix"; }, {});
    everywhere.setSize (960, 600);

    // The first and the last pixel of the panel: 216 + 528 = 744 and 36 + 120 = 156 are already
    // outside.
    for (auto inside : {juce::Point<int>{216, 36}, juce::Point<int>{743, 155}})
    {
        everywhere.mouseDown (clickEventAt (everywhere, inside));
        EXPECT_EQ (manager.getLearnState(), MidiLearnManager::WaitingForControl) << inside.toString();
    }
    // One column to the right of the last inside pixel, in a row the panel covers, so the right
    // edge alone decides.
    everywhere.mouseDown (clickEventAt (everywhere, {744, 100}));
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::Mapped);
}

TEST_F (OverlayTest, BothButtonsEndLearningAndKeepTheMapping)
{
    captureController (1, 74);
    overlay.getCancelButton().triggerClick();
    // triggerClick only posts the click as a message; until messages are dispatched the learn
    // state is unchanged.
    dispatchPendingMessages();
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::Idle);
    EXPECT_TRUE (manager.getMappings().empty());

    // Learning can start again after a cancel, with nothing left over from the first round.
    captureController (1, 74);
    clickAt ({120, 320});
    overlay.updateFromState();
    overlay.getOkButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (manager.getLearnState(), MidiLearnManager::Idle);
    EXPECT_EQ (manager.getMappings().size(), 1u);
}

TEST_F (OverlayTest, DrawsADarkVeilAndAPanel)
{
    manager.startLearn();
    overlay.updateFromState();
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());
    const auto veil = image.getPixelAt (5, 590);
    // The veil is partly transparent, so the snapshot keeps its alpha; blending may round it by
    // one.
    EXPECT_NEAR (veil.getAlpha(), 0xb8, 1);
    EXPECT_LT (veil.getBrightness(), 0.05f);
    // 14 pixels in from the panel's left and top edges. Full alpha shows that the panel itself is
    // opaque over the veil.
    EXPECT_EQ (image.getPixelAt (230, 50).getARGB(), 0xff1c1c1cu) << "panel inside, clear of the text";

    // The text is white, centred over the button row.
    bool whiteText = false;
    // Rows 52 to 111 end just above the button at row 112, so its caption cannot be taken for the
    // status text. Both loops stop at the first white pixel.
    for (int x = 216; x < 744 && ! whiteText; ++x)
        for (int y = 52; y < 112 && ! whiteText; ++y)
            whiteText = image.getPixelAt (x, y).getBrightness() > 0.9f;
    EXPECT_TRUE (whiteText);
}

TEST_F (OverlayTest, TakesTheEditorsFont)
{
    // The height before any font has been handed over. The new font has the same height, so the
    // bold style is what shows that it was taken.
    EXPECT_FLOAT_EQ (overlay.getFont().getHeight(), 18.0f);
    overlay.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::bold));
    EXPECT_TRUE (overlay.getFont().isBold());
}
} // namespace
