// The level meters: segments for a level, the peak's hold and decay on the meter's own timer,
// the timer stopping while hidden, and the segments' colours by pixel.

#include "ViewTestSupport.h"
#include "editor/views/VUMeter.h"

#include <cmath>

using namespace view_testing;

namespace
{
struct SegmentCase
{
    const char* name;
    float level;
    int segments;
};

class LevelToSegments : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P (LevelToSegments, CountsLitSegments)
{
    EXPECT_EQ (VUMeter::levelToSegments (GetParam().level), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P (
    LevelMeter, LevelToSegments,
    ::testing::Values (SegmentCase{"Silence", 0.0f, 0}, SegmentCase{"NegativeLevel", -0.5f, 0},
                       SegmentCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                       SegmentCase{"JustBelowTheBottom", 0.0006f, 0}, SegmentCase{"MinusSixtyDecibels", 0.001f, 1},
                       SegmentCase{"MinusTwentyDecibels", 0.1f, 15}, SegmentCase{"Half", 0.5f, 20},
                       SegmentCase{"FullScaleSineRms", 0.70710678f, 21}, SegmentCase{"FullScale", 1.0f, 21},
                       SegmentCase{"AboveFullScale", 4.0f, 21},
                       SegmentCase{"Infinity", std::numeric_limits<float>::infinity(), 21}),
    caseName<SegmentCase>);

TEST (LevelMeter, PeakHoldsThirtyTicksThenFallsFivePercentPerTickToTheLevel)
{
    VUMeter meter;
    meter.setLevel (0.8f);
    meter.setLevel (0.1f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.8f);
    EXPECT_EQ (meter.getHoldTicks(), 30);

    for (int tick = 1; tick <= 30; ++tick)
    {
        meter.timerCallback();
        ASSERT_FLOAT_EQ (meter.getPeak(), 0.8f) << tick;
    }
    EXPECT_EQ (meter.getHoldTicks(), 0);

    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.76f);

    // 0.8 x 0.95^n reaches 0.1 after 41 falls: the peak then rests on the level.
    for (int tick = 2; tick <= 40; ++tick)
        meter.timerCallback();
    EXPECT_GT (meter.getPeak(), 0.1f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.1f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.1f);

    // A level that is not a number reads as silence and leaves the peak alone.
    meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.0f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.1f);
}

TEST (LevelMeter, HiddenMeterStopsItsTimerAndKeepsItsLevels)
{
    VUMeter meter;
    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    meter.setVisible (true);
    EXPECT_TRUE (meter.isTimerRunning());
    meter.setVisible (false);
    EXPECT_FALSE (meter.isTimerRunning());

    meter.setLevel (0.5f);
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.5f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.5f);

    meter.setVisible (true);
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 33);
}

/** The colour at the middle of segment i of a meter 252 pixels high at scale 1, over black
    (blending may round a channel down by one). */
juce::Colour segmentColour (const juce::Image& image, int i)
{
    // Segments 5.95 high, 21 of them in 252 pixels: one every 12 pixels from the bottom.
    const int y = 252 - 12 * (i + 1) + 3;
    return image.getPixelAt (5, y);
}

TEST (LevelMeter, FullScaleLightsEverySegmentWithARedTop)
{
    VUMeter meter;
    meter.setBounds (0, 0, 27, 252);
    meter.setLevel (1.0f);
    const auto image = render (meter, true);

    EXPECT_EQ (segmentColour (image, 20), juce::Colour (0xffff0021));
    EXPECT_EQ (segmentColour (image, 19), juce::Colour (0xffffffff));
    // The alpha rises by 0.05 per segment from 0.05 at the bottom.
    EXPECT_NEAR (segmentColour (image, 0).getGreen(), 13, 1);
    EXPECT_NEAR (segmentColour (image, 10).getGreen(), 140, 1);
    EXPECT_NEAR (segmentColour (image, 18).getGreen(), 242, 1);
    // Nothing right of the 10.15-pixel segment width.
    EXPECT_EQ (image.getPixelAt (12, 252 - 12 * 11 + 3), juce::Colour (0xff000000));
}

TEST (LevelMeter, PeakMarkerShowsAboveTheLitRangeOnly)
{
    VUMeter meter;
    meter.setBounds (0, 0, 27, 252);
    meter.setLevel (0.5f); // 20 segments; the peak marker on the top segment
    meter.setLevel (0.1f); // 15 segments lit
    auto image = render (meter, true);

    EXPECT_GT (segmentColour (image, 14).getGreen(), 100);
    for (int i = 15; i < 20; ++i)
        EXPECT_EQ (segmentColour (image, i).getGreen(), 0) << i;
    EXPECT_EQ (segmentColour (image, 20), juce::Colour (0xffff0021));

    // A steady level: the peak marks the segment just above the lit ones.
    VUMeter steady;
    steady.setBounds (0, 0, 27, 252);
    steady.setLevel (0.1f);
    image = render (steady, true);
    EXPECT_NEAR (segmentColour (image, 14).getGreen(), 191, 1);
    EXPECT_NEAR (segmentColour (image, 15).getGreen(), 204, 1);
    for (int i = 16; i <= 20; ++i)
        EXPECT_EQ (segmentColour (image, i).getRed(), 0) << i;
}
} // namespace
