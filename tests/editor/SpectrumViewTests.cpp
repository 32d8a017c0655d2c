// The spectrum view: its axes, the peak holds and their decay toward the floor, the colour rule
// of its two curves, values that are not numbers, and redrawing only when a point moved.

#include "../TestHelpers.h"
#include "ViewTestSupport.h"
#include "editor/views/MainVisualizer.h"

#include <cmath>

using namespace view_testing;

namespace
{
constexpr int n = MainVisualizer::numPoints;
// 5 % in amplitude per tick: 20 log10 (0.95) dB.
constexpr float decayDb = -0.4455149f;

std::vector<float> flat (float db) { return std::vector<float> ((size_t) n, db); }

struct AxisCase
{
    const char* name;
    float value, size, expected;
};

class FrequencyToX : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P (FrequencyToX, MapsTheLogAxis)
{
    EXPECT_NEAR (MainVisualizer::frequencyToX (GetParam().value, GetParam().size), GetParam().expected, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (SpectrumView, FrequencyToX,
                          ::testing::Values (AxisCase{"TenHertzClampsToTheLeftEdge", 10.0f, 300.0f, 0.0f},
                                             AxisCase{"TwentyHertzIsTheLeftEdge", 20.0f, 300.0f, 0.0f},
                                             AxisCase{"TwoHundredHertzIsOneThird", 200.0f, 300.0f, 100.0f},
                                             AxisCase{"GeometricMiddleIsHalfway", 632.45553f, 300.0f, 150.0f},
                                             AxisCase{"TwoKilohertzIsTwoThirds", 2000.0f, 300.0f, 200.0f},
                                             AxisCase{"TwentyKilohertzIsTheRightEdge", 20000.0f, 300.0f, 300.0f},
                                             AxisCase{"FortyKilohertzClampsToTheRightEdge", 40000.0f, 311.0f, 311.0f},
                                             AxisCase{"ZeroHertzIsTheLeftEdge", 0.0f, 311.0f, 0.0f}),
                          caseName<AxisCase>);

class DecibelsToY : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P (DecibelsToY, MapsTheLevelAxis)
{
    EXPECT_NEAR (MainVisualizer::decibelsToY (GetParam().value, GetParam().size), GetParam().expected, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    SpectrumView, DecibelsToY,
    ::testing::Values (AxisCase{"SixtyIsTheTop", 60.0f, 140.0f, 0.0f},
                       AxisCase{"NinetyClampsToTheTop", 90.0f, 140.0f, 0.0f},
                       AxisCase{"TwentyFiveIsHalfway", 25.0f, 140.0f, 70.0f},
                       AxisCase{"ZeroIsTheZeroLine", 0.0f, 140.0f, 120.0f},
                       AxisCase{"MinusTenIsTheBottom", -10.0f, 140.0f, 140.0f},
                       AxisCase{"MinusThirtyClampsToTheBottom", -30.0f, 140.0f, 140.0f},
                       AxisCase{"NotANumberLiesOnTheBottom", std::numeric_limits<float>::quiet_NaN(), 140.0f, 140.0f},
                       AxisCase{"InfinityLiesOnTheBottom", std::numeric_limits<float>::infinity(), 140.0f, 140.0f}),
    caseName<AxisCase>);

TEST (SpectrumView, NewMaximumIsHeldForThirtyTicksThenFallsFivePercentPerTick)
{
    MainVisualizer view;
    const auto loud = flat (40.0f), silent = flat (-100.0f);
    view.update (loud.data(), loud.data());

    for (int tick = 1; tick <= 30; ++tick)
    {
        view.update (silent.data(), silent.data());
        ASSERT_FLOAT_EQ (view.getInputPeaks()[100], 40.0f) << tick;
    }

    view.update (silent.data(), silent.data());
    EXPECT_NEAR (view.getInputPeaks()[100], 40.0f + decayDb, 1.0e-4f);
    view.update (silent.data(), silent.data());
    EXPECT_NEAR (view.getOutputPeaks()[100], 40.0f + 2.0f * decayDb, 1.0e-4f);

    // It keeps falling until it meets the live value, and stays on it.
    const auto quiet = flat (20.0f);
    for (int tick = 0; tick < 200; ++tick)
    {
        view.update (quiet.data(), quiet.data());
        ASSERT_GE (view.getInputPeaks()[100], 20.0f);
    }
    EXPECT_FLOAT_EQ (view.getInputPeaks()[100], 20.0f);
}

TEST (SpectrumView, SilenceStaysOnTheFloor)
{
    MainVisualizer view;
    const auto silent = flat (-100.0f);
    for (int tick = 0; tick < 200; ++tick)
        view.update (silent.data(), silent.data());

    for (int k = 0; k < n; ++k)
    {
        ASSERT_FLOAT_EQ (view.getInputPeaks()[(size_t) k], -100.0f) << k;
        ASSERT_FLOAT_EQ (view.getOutputPeaks()[(size_t) k], -100.0f) << k;
    }
}

TEST (SpectrumView, HeldValueBelowZeroDecibelsFallsAndNeverRises)
{
    MainVisualizer view;
    const auto once = flat (-20.0f), silent = flat (-100.0f);
    view.update (once.data(), once.data());

    float previous = -20.0f;
    for (int tick = 0; tick < 400; ++tick)
    {
        view.update (silent.data(), silent.data());
        const float peak = view.getInputPeaks()[7];
        ASSERT_LE (peak, previous) << tick;
        ASSERT_GE (peak, -100.0f) << tick;
        previous = peak;
    }
    EXPECT_FLOAT_EQ (previous, -100.0f);
}

TEST (SpectrumView, ValuesThatAreNotNumbersLandOnTheFloor)
{
    MainVisualizer view;
    auto input = flat (30.0f), output = flat (30.0f);
    input[10] = std::numeric_limits<float>::quiet_NaN();
    output[11] = std::numeric_limits<float>::infinity();
    output[12] = -std::numeric_limits<float>::infinity();
    view.update (input.data(), output.data());

    EXPECT_FLOAT_EQ (view.getInputPeaks()[10], -100.0f);
    EXPECT_FLOAT_EQ (view.getOutputPeaks()[11], -100.0f);
    EXPECT_FLOAT_EQ (view.getOutputPeaks()[12], -100.0f);
    EXPECT_FLOAT_EQ (view.getInputPeaks()[11], 30.0f);

    // Later finite values are held as usual.
    const auto louder = flat (35.0f);
    view.update (louder.data(), louder.data());
    EXPECT_FLOAT_EQ (view.getInputPeaks()[10], 35.0f);
}

TEST (SpectrumView, RepaintsOnlyWhenADrawnPointMoved)
{
    MainVisualizer view;
    const auto silent = flat (-100.0f);
    EXPECT_TRUE (view.update (silent.data(), silent.data())); // the first picture
    for (int tick = 0; tick < 40; ++tick)
        ASSERT_FALSE (view.update (silent.data(), silent.data())) << tick;

    // Moves below the display's floor of -10 dB draw nothing new either.
    const auto belowTheAxis = flat (-30.0f);
    EXPECT_FALSE (view.update (belowTheAxis.data(), belowTheAxis.data()));

    auto oneBin = flat (-100.0f);
    oneBin[300] = 12.0f;
    EXPECT_TRUE (view.update (oneBin.data(), oneBin.data()));
    // Held: nothing moves for 30 ticks.
    for (int tick = 0; tick < 30; ++tick)
        ASSERT_FALSE (view.update (silent.data(), silent.data())) << tick;
    EXPECT_TRUE (view.update (silent.data(), silent.data())); // the decay starts
}

struct CurveColours
{
    int redExcess; // red above green: the output curve drawn alone
    int grey;      // green, where red and green agree: the input curve drawn alone
};

/** The brightest pixel around a row of the column, over black. */
CurveColours coloursAround (const juce::Image& image, int x, float y)
{
    CurveColours c{0, 0};
    for (int yy = (int) y - 2; yy <= (int) y + 2; ++yy)
    {
        const auto p = image.getPixelAt (x, yy);
        c.redExcess = juce::jmax (c.redExcess, (int) p.getRed() - (int) p.getGreen());
        if (std::abs ((int) p.getRed() - (int) p.getGreen()) < 8)
            c.grey = juce::jmax (c.grey, (int) p.getGreen());
    }
    return c;
}

TEST (SpectrumView, RedCurveShowsTheOutputOnlyWhenItDiffers)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);

    MainVisualizer view;
    view.setProcessor (&processor);
    view.setBounds (0, 0, 311, 103);
    const int x = (int) MainVisualizer::frequencyToX (700.0f, 311.0f); // between grid lines
    // Levels between the 10 dB grid lines.
    const float inputY = MainVisualizer::decibelsToY (15.0f, 103.0f);
    const float outputY = MainVisualizer::decibelsToY (45.0f, 103.0f);

    {
        // Every module off: the output equals the input within 0.1 dB; red follows the input and
        // the white curve lies over it.
        MainVisualizer same;
        same.setProcessor (&processor);
        same.setBounds (view.getBounds());
        const auto input = flat (15.0f), output = flat (15.05f);
        same.update (input.data(), output.data());
        const auto image = render (same, true);
        EXPECT_GT (coloursAround (image, x, inputY).redExcess, 30);
        EXPECT_LT (image.getPixelAt (x, (int) outputY).getRed(), 20);
    }

    const auto input = flat (15.0f), output = flat (45.0f);
    view.update (input.data(), output.data());
    const auto image = render (view, true);
    const auto atOutput = coloursAround (image, x, outputY);
    const auto atInput = coloursAround (image, x, inputY);
    EXPECT_GT (atOutput.redExcess, 40);
    EXPECT_GT (atInput.grey, 40);
    EXPECT_LT (atInput.redExcess, 10);
}

TEST (SpectrumView, FollowsASineThroughTheProcessor)
{
    auto processor = testing_helpers::makePreparedProcessor (48000.0, 512);
    MainVisualizer view;
    view.setProcessor (processor.get());

    // Before a frame exists every point reads -60 dB, below the display.
    view.timerCallback();
    EXPECT_FLOAT_EQ (view.getInputPeaks()[40], -60.0f);

    const auto input = testing_helpers::bufferFrom (testing_helpers::sine (1000.0, 48000.0, 8192, 0.5f), 2);
    testing_helpers::processInBlocks (*processor, input, 512);
    view.timerCallback();

    // Point k stands for k / 511 x 24 kHz: 1 kHz falls near point 21.
    const auto& peaks = view.getInputPeaks();
    const auto loudest = std::distance (peaks.begin(), std::max_element (peaks.begin(), peaks.end()));
    EXPECT_GE (loudest, 20);
    EXPECT_LE (loudest, 23);
    EXPECT_GT (peaks[(size_t) loudest], 40.0f);
}
} // namespace

namespace
{
struct LabelCase
{
    const char* name;
    int width, height;
    int expectedLabels;         // every one whole
    bool lastIsTwentyKilohertz; // room for "20.0k" beside "10.0k"
};

class SpectrumLabels : public ::testing::TestWithParam<LabelCase>
{
};

/** The runs of columns, in the label band, that hold the labels' grey text. */
std::vector<juce::Range<int>> labelRuns (const juce::Image& image)
{
    const int h = image.getHeight();
    std::vector<bool> lit ((size_t) image.getWidth(), false);
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = h - 15; y < h - 3; ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Text is 0x666666; the grid lines (0x2a2a2a) and the 0 dB line (0x444444) are darker.
            if (pixel.getAlpha() > 80 && pixel.getRed() > 0x55)
                lit[(size_t) x] = true;
        }

    std::vector<juce::Range<int>> runs;
    for (int x = 0; x < (int) lit.size(); ++x)
    {
        if (! lit[(size_t) x])
            continue;
        // Glyphs of one label lie closer than this; labels lie far further apart.
        if (! runs.empty() && x - runs.back().getEnd() < 6)
            runs.back().setEnd (x + 1);
        else
            runs.push_back ({x, x + 1});
    }
    return runs;
}
} // namespace

TEST_P (SpectrumLabels, EveryFrequencyLabelShowsWholeInsideTheView)
{
    const auto& c = GetParam();
    MainVisualizer view;
    view.setBounds (0, 0, c.width, c.height);
    const auto runs = labelRuns (render (view));

    const juce::Font font (9.0f);
    const float twenty = font.getStringWidthFloat ("20");
    const float twentyK = font.getStringWidthFloat ("20.0k");
    const float tenK = font.getStringWidthFloat ("10.0k");

    ASSERT_EQ ((int) runs.size(), c.expectedLabels);
    // 20 Hz starts at the left edge and shows both its digits.
    EXPECT_LE (runs.front().getStart(), 1);
    EXPECT_GE ((float) runs.front().getLength(), twenty - 2.0f);
    for (const auto& run : runs)
        EXPECT_GE ((float) run.getLength(), twenty - 2.0f) << "a label cut short at x = " << run.getStart();

    if (c.lastIsTwentyKilohertz)
    {
        // 20 kHz ends at the right edge, all five characters of it.
        EXPECT_GE (runs.back().getEnd(), c.width - 2);
        EXPECT_GE ((float) runs.back().getLength(), twentyK - 2.0f);
    }
    else
    {
        // No room beside 10 kHz: the last label is 10 kHz itself, centred on its line.
        const float tenKx = (float) c.width * std::log10 (10000.0f / 20.0f) / 3.0f;
        EXPECT_NEAR ((float) runs.back().getEnd(), tenKx + tenK * 0.5f, 2.0f);
    }
}

// The view's size at the window's smallest, first and largest sizes.
INSTANTIATE_TEST_SUITE_P (SpectrumView, SpectrumLabels,
                          ::testing::Values (LabelCase{"At800x500", 259, 86, 9, false},
                                             LabelCase{"At960x600", 311, 103, 9, false},
                                             LabelCase{"At1920x1200", 622, 206, 10, true}),
                          caseName<LabelCase>);
