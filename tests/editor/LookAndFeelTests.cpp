// What the editor's LookAndFeels draw, read back from the pixels.

#include "EditorTestSupport.h"

#include <cmath>

namespace
{
using editor_testing::snapshotOf;

// The travel runs from 216 to 504 degrees, 288 in all, clockwise over the top. The 72 degrees left
// open are centred on pi, six o'clock.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

/** The pixel on a circle around a centre at a JUCE rotary angle (0 at twelve o'clock, clockwise). */
juce::Colour pixelAtAngle (const juce::Image& image, juce::Point<float> centre, float radius, float angle)
{
    // Image rows grow downwards, hence the minus before the cosine. With centre (50, 50), radius
    // 31.5 and angle two pi the point is (50, 18.5), straight above the centre.
    const auto p = centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

// The thresholds leave room for antialiased pixels at the edge of a shape.
bool isWhite (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() > 0.9f; }
// Exact on purpose: even a faint antialiased trace counts as drawn.
bool isClear (juce::Colour c) { return c.getAlpha() == 0; }

// Stops at the first pixel that is not fully transparent; an image without pixels counts as clear.
bool allClear (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! isClear (image.getPixelAt (x, y)))
                return false;
    return true;
}

struct Knob
{
    // Declared before the slider, so it is destroyed after it.
    SmallKnobLookAndFeel look;
    juce::Slider slider{juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox};

    Knob (int width, int height)
    {
        slider.setLookAndFeel (&look);
        slider.setRange (0.0, 1.0);
        slider.setSize (width, height);
    }
    // The slider lets go of the look before either is destroyed; JUCE expects no component to hold
    // a LookAndFeel that is going away.
    ~Knob() { slider.setLookAndFeel (nullptr); }
};

TEST (SmallKnobLook, MinimumShowsOnlyASliver)
{
    Knob knob (100, 100);
    knob.slider.setValue (0.0);
    const auto image = snapshotOf (knob.slider);
    const juce::Point<float> centre (50.0f, 50.0f);
    const float bandMiddle = 0.9f * 35.0f; // radius 0.7 x 50, band from 0.8 to 1 of it

    // The sliver is about two pixels wide: something is drawn right by the start of the travel.
    int drawn = 0;
    // Six samples across the band, which runs from 28 to 35. The angle 1 / 35 is the middle of the
    // 2 / 35 sliver. Three hits are enough, since rounding to whole pixels and antialiasing can
    // cost some at the edges.
    for (float r = 29.0f; r <= 34.0f; r += 1.0f)
        drawn += pixelAtAngle (image, centre, r, startAngle + 1.0f / 35.0f).getAlpha() > 100 ? 1 : 0;
    EXPECT_GE (drawn, 3);
    // Past the 2 / radius sliver nothing is drawn: no track, no pointer, no body.
    EXPECT_TRUE (isClear (pixelAtAngle (image, centre, bandMiddle, startAngle + 6.0f / 35.0f)));
    // Two pi is twelve o'clock, halfway along the travel, where a background track would show up.
    EXPECT_TRUE (isClear (pixelAtAngle (image, centre, bandMiddle, juce::MathConstants<float>::twoPi)));
    EXPECT_TRUE (isClear (image.getPixelAt (50, 50)));
}

TEST (SmallKnobLook, MaximumShowsTheWholeBand)
{
    Knob knob (100, 100);
    knob.slider.setValue (1.0);
    const auto image = snapshotOf (knob.slider);
    const juce::Point<float> centre (50.0f, 50.0f);

    // The samples run from 0.02 to 0.98 of the travel. The first lies 0.02 x 1.6 pi, about 0.1
    // radians, past the start, which is some 3 pixels at this radius and so clear of the
    // antialiased end.
    for (float t = 0.02f; t < 1.0f; t += 0.08f)
    {
        const float angle = startAngle + t * (endAngle - startAngle);
        // 31.5 is the middle of the band from 28 to 35; the two radii below lie 4 pixels inside it
        // and 3 pixels outside it.
        EXPECT_TRUE (isWhite (pixelAtAngle (image, centre, 31.5f, angle))) << t;
        // Inside and outside the band stays clear.
        EXPECT_TRUE (isClear (pixelAtAngle (image, centre, 24.0f, angle))) << t;
        EXPECT_TRUE (isClear (pixelAtAngle (image, centre, 38.0f, angle))) << t;
    }
    // The gap at the bottom between the end and the start of the travel.
    EXPECT_TRUE (isClear (pixelAtAngle (image, centre, 31.5f, juce::MathConstants<float>::pi)));
}

TEST (SmallKnobLook, BandRadiusFollowsTheSmallerSide)
{
    Knob knob (160, 60);
    knob.slider.setValue (1.0);
    const auto image = snapshotOf (knob.slider);
    const juce::Point<float> centre (80.0f, 30.0f);
    // radius 0.7 x 30 = 21: the band lies between 16.8 and 21 around the centre.
    EXPECT_TRUE (isWhite (pixelAtAngle (image, centre, 19.0f, juce::MathConstants<float>::twoPi)));
    // Three halves of pi is nine o'clock, along the longer side. Had the width set the radius, it
    // would be 0.7 x 80 = 56 with a band from 44.8 to 56, and both points at 19 would be clear.
    EXPECT_TRUE (isWhite (pixelAtAngle (image, centre, 19.0f, juce::MathConstants<float>::halfPi * 3.0f)));
    EXPECT_TRUE (isClear (pixelAtAngle (image, centre, 25.0f, juce::MathConstants<float>::halfPi * 3.0f)));
}

TEST (SmallKnobLook, DrawsNothingWithoutRoomAndNeverFails)
{
    SmallKnobLookAndFeel look;
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // The look is called directly, since a slider without size would not be painted. The first
    // pair names its type so that the list's type can be deduced; the others follow it.
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {1, 40}, {40, 1}, {0, 40}})
        for (float proportion : {0.0f, 0.5f, 1.0f})
            look.drawRotarySlider (g, 0, 0, w, h, proportion, startAngle, endAngle, slider);
    EXPECT_TRUE (allClear (image));

    // A two-pixel knob still shows its value and keeps within its travel.
    juce::Image small (juce::Image::ARGB, 2, 2, true);
    juce::Graphics gs (small);
    // The radius is 0.7 x 1, so the 2 / radius sliver is about 2.9 radians, still less than the
    // travel of about 5. The call only has to return.
    look.drawRotarySlider (gs, 0, 0, 2, 2, 0.0f, startAngle, endAngle, slider);
}

struct HorizontalSlider
{
    HorizontalSliderLookAndFeel look;
    juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};

    HorizontalSlider()
    {
        slider.setLookAndFeel (&look);
        slider.setRange (0.0, 1.0);
        slider.setSize (200, 20);
    }
    ~HorizontalSlider() { slider.setLookAndFeel (nullptr); }

    /** The leftmost and rightmost white columns on the slider's middle row. */
    std::pair<int, int> thumbColumns()
    {
        // A new snapshot on each call, so the result belongs to the value set just before it.
        const auto image = snapshotOf (slider);
        // Both stay -1 if the row holds no white pixel. The scan goes on to the right edge, so
        // black bars inside the thumb do not end it.
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            if (isWhite (image.getPixelAt (x, 10)))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST (HorizontalSliderLook, ThumbMeetsTheTrackEdgeAtBothEnds)
{
    HorizontalSlider s;
    // The slider's track runs between the thumb indents JUCE leaves at both sides (half the
    // height, 10 pixels here); the 18.75-pixel thumb's edge meets the track's at both ends.
    s.slider.setValue (0.0);
    const auto [minFirst, minLast] = s.thumbColumns();
    EXPECT_EQ (minFirst, 10);
    // The thumb spans 10 to 28.75, so column 28 is three quarters covered, with an alpha of about
    // 191. That falls short of the 200 isWhite asks for, which is why one column of tolerance is
    // needed.
    EXPECT_NEAR (minLast, 10 + 18, 1);

    s.slider.setValue (1.0);
    const auto [maxFirst, maxLast] = s.thumbColumns();
    // The track ends at 190, so its last column is 189. The thumb starts at 190 - 18.75 = 171.25,
    // which leaves column 171 partly covered.
    EXPECT_EQ (maxLast, 189);
    EXPECT_NEAR (maxFirst, 190 - 19, 1);
}

TEST (HorizontalSliderLook, ThumbCarriesTwoBlackGripBars)
{
    HorizontalSlider s;
    s.slider.setValue (0.5);
    const auto image = snapshotOf (s.slider);
    const auto [first, last] = s.thumbColumns();
    // Also catches the -1 that thumbColumns gives when it finds no thumb, before the loop reads
    // pixels from there.
    ASSERT_GT (first, 0);
    // Two bars of two pixels each, so the thumb reads white, black, white, black, white.
    int blackColumns = 0, whiteRuns = 0;
    bool previousWhite = false;
    for (int x = first; x <= last; ++x)
    {
        const auto c = image.getPixelAt (x, 10);
        // Exactly four fully black columns are expected, so the bars have to lie on whole pixels;
        // a blurred edge would change the count.
        blackColumns += c.getAlpha() > 200 && c.getBrightness() < 0.1f ? 1 : 0;
        // A run is counted at its first white column only, where the one before was not white.
        // White, black, white, black, white gives three.
        whiteRuns += isWhite (c) && ! previousWhite ? 1 : 0;
        previousWhite = isWhite (c);
    }
    EXPECT_EQ (blackColumns, 4);
    EXPECT_EQ (whiteRuns, 3);
}

TEST (HorizontalSliderLook, ScaledThumbAndOtherStyles)
{
    HorizontalSliderLookAndFeel look;
    juce::Slider slider;
    look.setScale (2.0f);

    juce::Image image (juce::Image::ARGB, 300, 40, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so all its drawing has
        // reached the image.
        juce::Graphics g (image);
        // Another style draws nothing; so does a track of a pixel or less.
        look.drawLinearSlider (g, 10, 0, 280, 40, 150.0f, 10.0f, 290.0f, juce::Slider::LinearVertical, slider);
        look.drawLinearSlider (g, 10, 0, 280, 40, 150.0f, 10.0f, 290.0f, juce::Slider::Rotary, slider);
        // The position and limits agree with the tiny width, so the missing room is the only
        // reason to draw nothing.
        look.drawLinearSlider (g, 10, 0, 1, 40, 10.0f, 10.0f, 11.0f, juce::Slider::LinearHorizontal, slider);
        look.drawLinearSlider (g, 10, 0, 0, 40, 10.0f, 10.0f, 10.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_TRUE (allClear (image));

    {
        juce::Graphics g (image);
        // The position equals the track's minimum of 10, so the thumb should cover columns 10 to
        // 47.5.
        look.drawLinearSlider (g, 10, 0, 280, 40, 10.0f, 10.0f, 290.0f, juce::Slider::LinearHorizontal, slider);
    }
    // At scale 2 the thumb is 37.5 wide and 15.8 high, from the track's left edge.
    EXPECT_TRUE (isWhite (image.getPixelAt (12, 20)));
    EXPECT_TRUE (isWhite (image.getPixelAt (45, 20)));
    EXPECT_TRUE (isClear (image.getPixelAt (50, 20)));
    // Centred on row 20, a thumb 15.8 high covers rows 12.1 to 27.9: row 14 is inside it and row 9
    // above it.
    EXPECT_TRUE (isWhite (image.getPixelAt (20, 14)));
    EXPECT_TRUE (isClear (image.getPixelAt (20, 9)));
}

/** A right-pointing test arrow that is not symmetric: red on its left half, green on its right. */
juce::Image asymmetricArrow()
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear ({0, 0, 4, 8}, juce::Colours::red);
    // Lime is the full green of 255; JUCE's Colours::green has only 128 and would miss the
    // threshold of 150 in the mirror test.
    image.clear ({4, 0, 4, 8}, juce::Colours::lime);
    return image;
}

struct ArrowButton
{
    PageArrowLookAndFeel look;
    juce::TextButton button;

    explicit ArrowButton (const juce::String& text)
    {
        // The text is more than a caption: the look reads the direction from it and mirrors the
        // arrow for "<".
        button.setButtonText (text);
        button.setLookAndFeel (&look);
        button.setSize (48, 48);
    }
    ~ArrowButton() { button.setLookAndFeel (nullptr); }
};

TEST (PageArrowLook, MirrorsTheArrowForTheBackButton)
{
    ArrowButton next (">"), previous ("<");
    // Both looks get the same picture, so only the button's text can make the difference.
    next.look.setArrowImage (asymmetricArrow());
    previous.look.setArrowImage (asymmetricArrow());

    const auto forward = snapshotOf (next.button);
    const auto back = snapshotOf (previous.button);
    // getPixelAt gives the colour without its alpha multiplied in, so red stays near 255 although
    // the arrow is drawn partly transparent.
    auto isRed = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 50; };
    auto isGreen = [] (juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 50; };

    EXPECT_TRUE (isRed (forward.getPixelAt (6, 24)));
    EXPECT_TRUE (isGreen (forward.getPixelAt (41, 24)));
    // Columns 6 and 41 mirror each other in a 48-pixel button: 47 - 6 = 41.
    EXPECT_TRUE (isGreen (back.getPixelAt (6, 24)));
    EXPECT_TRUE (isRed (back.getPixelAt (41, 24)));

    // Away from the pointer the arrow is drawn at 70 % opacity.
    EXPECT_NEAR (forward.getPixelAt (6, 24).getAlpha(), 0.7f * 255.0f, 3.0f);
}

TEST (PageArrowLook, WithoutAnImageDrawsNothingButStillClicks)
{
    ArrowButton next (">");
    EXPECT_TRUE (allClear (snapshotOf (next.button)));
    int clicks = 0;
    next.button.onClick = [&] { ++clicks; };
    editor_testing::click (next.button);
    EXPECT_EQ (clicks, 1);
}

TEST (InvisibleButtonLook, LeavesEveryPixelTransparent)
{
    InvisibleButtonLAF look;
    juce::TextButton text ("Module");
    juce::ToggleButton toggle ("Toggle");
    // The casts give both pointers one type, without which the list could not be deduced.
    for (juce::Button* button : {(juce::Button*) &text, (juce::Button*) &toggle})
    {
        button->setLookAndFeel (&look);
        button->setSize (40, 40);
        button->setToggleState (true, juce::dontSendNotification);
        // Toggled on and held down at once, the states in which a button would normally draw its
        // highlights.
        button->setState (juce::Button::buttonDown);
        EXPECT_TRUE (allClear (snapshotOf (*button)));
        button->setLookAndFeel (nullptr);
    }
}

TEST (WhiteButtonLook, FontFallsBackToTheDefaultTypefaceAtTheSameSizeAndKerning)
{
    WhiteButtonLAF look (nullptr);
    look.setScale (2.0f);
    const auto font = look.getFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font().getTypefaceName());

    juce::Label label;
    EXPECT_FLOAT_EQ (look.getLabelFont (label).getHeight(), 28.0f);

    look.setScale (0.0f);
    // JUCE keeps a font's height at 0.1 or more, so a scale of 0 still gives a usable font.
    EXPECT_FLOAT_EQ (look.getFont().getHeight(), 0.1f);
}

TEST (WhiteButtonLook, WhiteBoxWithBlackTextInEveryState)
{
    WhiteButtonLAF look (nullptr);
    juce::TextButton button ("Off");
    button.setLookAndFeel (&look);
    button.setSize (90, 26);

    const auto idle = snapshotOf (button);
    button.setState (juce::Button::buttonOver);
    const auto hovered = snapshotOf (button);
    button.setState (juce::Button::buttonDown);
    const auto pressed = snapshotOf (button);
    button.setLookAndFeel (nullptr);

    // Column 4 at half height lies inside the box and left of the centred text.
    EXPECT_EQ (idle.getPixelAt (4, 13), juce::Colour (0xffffffff));
    EXPECT_TRUE (isClear (idle.getPixelAt (0, 0))) << "rounded corner";
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 90; ++x)
        {
            // ASSERT ends the test at the first differing pixel instead of reporting up to 2340 of
            // them.
            ASSERT_EQ (idle.getPixelAt (x, y), hovered.getPixelAt (x, y)) << x << ", " << y;
            ASSERT_EQ (idle.getPixelAt (x, y), pressed.getPixelAt (x, y)) << x << ", " << y;
        }
}

TEST (WhiteButtonLook, LabelIsAWhiteBoxAndEditsBlackOnWhite)
{
    WhiteButtonLAF look (nullptr);
    juce::Label label ({}, "120.00 Hz");
    label.setLookAndFeel (&look);
    label.setSize (90, 26);
    label.setJustificationType (juce::Justification::centred);
    // A colour set on the label itself would normally win, so red shows that the look paints its
    // own white box regardless.
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    EXPECT_EQ (snapshotOf (label).getPixelAt (4, 13), juce::Colour (0xffffffff));
    // The label has no editing colours of its own, so findColour falls back to the look. It must
    // therefore be asked before the look is detached.
    EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), juce::Colour (0xff000000));
    EXPECT_EQ (label.findColour (juce::Label::backgroundWhenEditingColourId), juce::Colour (0xffffffff));
    label.setLookAndFeel (nullptr);
}
} // namespace
