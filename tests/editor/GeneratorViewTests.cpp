// The Bass Stack and Sub Engine views: the newest stretch of each scope ring reduced to 64
// points at the oversampling factor really prepared, reads across the ring's start, values that
// are not numbers, which traces each octave choice shows, and redrawing only on visible change.

#include "../TestHelpers.h"
#include "ViewTestSupport.h"
#include "editor/views/BassStackVisualizer.h"
#include "editor/views/SubEngineVisualizer.h"

#include <cmath>

using namespace view_testing;

namespace
{
constexpr int ringSize = 4096;

/** Writes values into a ring so that value k (oldest first) of the last `values.size()` lands
    before the write index w, and publishes w. */
void fillNewest (std::array<std::atomic<float>, ringSize>& ring, std::atomic<int>& writeIndex, int w,
                 const std::vector<float>& values)
{
    const int n = (int) values.size();
    for (int k = 0; k < n; ++k)
        ring[(size_t) (((w - n + k) % ringSize + ringSize) % ringSize)].store (values[(size_t) k]);
    writeIndex.store (w);
}

std::vector<float> ramp (int n, float start, float step)
{
    std::vector<float> values ((size_t) n);
    for (int k = 0; k < n; ++k)
        values[(size_t) k] = start + step * (float) k;
    return values;
}

class GeneratorViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<QLMorvaneBassBoosterAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    void SetUp() override
    {
        processor->bassStack.clearScopes();
        processor->subEngine.clearScopes();
        bassView.setModule (&processor->bassStack);
        bassView.setProcessor (processor.get());
        bassView.setBounds (0, 0, 54, 54); // the view's size in a 960 x 600 window
        subView.setModule (&processor->subEngine);
        subView.setProcessor (processor.get());
        subView.setBounds (0, 0, 54, 54);
    }

    static std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> processor;
    BassStackVisualizer bassView;
    SubEngineVisualizer subView;
};

std::unique_ptr<QLMorvaneBassBoosterAudioProcessor> GeneratorViews::processor;

TEST_F (GeneratorViews, ReadsAcrossTheRingStartWhenTheWriteIndexIsSmall)
{
    ASSERT_EQ (processor->getOversamplingFactor(), 1);

    // w = 10 < 64: the stretch starts 54 samples before the end of the ring.
    auto& bass = processor->bassStack;
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 10, ramp (64, -0.5f, 0.01f));
    fillNewest (bass.scopeOctaveDown1, bass.scopeWriteIndex, 10, ramp (64, 0.2f, -0.005f));
    fillNewest (bass.scopeOctaveDown2, bass.scopeWriteIndex, 10, ramp (64, 0.0f, 0.001f));
    auto& sub = processor->subEngine;
    fillNewest (sub.scopeBuffer, sub.scopeWriteIndex, 3, ramp (64, 0.9f, -0.02f));

    ASSERT_TRUE (bassView.refresh());
    ASSERT_TRUE (subView.refresh());
    for (int j = 0; j < 64; ++j)
    {
        ASSERT_FLOAT_EQ (bassView.getPoints (0)[(size_t) j], -0.5f + 0.01f * (float) j) << j;
        ASSERT_FLOAT_EQ (bassView.getPoints (1)[(size_t) j], 0.2f - 0.005f * (float) j) << j;
        ASSERT_FLOAT_EQ (bassView.getPoints (2)[(size_t) j], 0.001f * (float) j) << j;
        ASSERT_FLOAT_EQ (subView.getPoints()[(size_t) j], 0.9f - 0.02f * (float) j) << j;
    }
}

TEST (GeneratorViewsOversampled, AverageOverTheFactorReallyPrepared)
{
    // 8x asked at 192 kHz: preparation halves it to 2x, so each point is the mean of 2 samples.
    auto processor = testing_helpers::makePreparedProcessor (192000.0, 256);
    testing_helpers::setParameter (*processor, "oversample", 3.0f);
    processor->prepareToPlay (192000.0, 256);
    ASSERT_EQ (processor->getOversamplingFactor(), 2);

    // Older samples (what an 8x read would reach) are far off; the newest 128 alternate around
    // the value each point should show.
    std::vector<float> values (512, -0.9f);
    for (int k = 0; k < 128; ++k)
        values[(size_t) (384 + k)] = 0.2f + 0.005f * (float) (k / 2) + (k % 2 == 0 ? -0.1f : 0.1f);
    auto& bass = processor->bassStack;
    for (auto* ring : {&bass.scopeInput, &bass.scopeOctaveDown1, &bass.scopeOctaveDown2})
        fillNewest (*ring, bass.scopeWriteIndex, 20, values);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 20, values);

    BassStackVisualizer bassView;
    bassView.setModule (&bass);
    bassView.setProcessor (processor.get());
    SubEngineVisualizer subView;
    subView.setModule (&processor->subEngine);
    subView.setProcessor (processor.get());
    bassView.refresh();
    subView.refresh();

    for (int j = 0; j < 64; ++j)
    {
        for (int layer = 0; layer < 3; ++layer)
            ASSERT_NEAR (bassView.getPoints (layer)[(size_t) j], 0.2f + 0.005f * (float) j, 1.0e-6f) << j;
        ASSERT_NEAR (subView.getPoints()[(size_t) j], 0.2f + 0.005f * (float) j, 1.0e-6f) << j;
    }
}

TEST_F (GeneratorViews, ValuesThatAreNotNumbersLieOnTheBaseline)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bassValues = std::vector<float> (64, 0.8f);
    for (int k = 40; k < 64; ++k)
        bassValues[(size_t) k] = nan;
    auto subValues = std::vector<float> (64, 0.8f);
    for (int k = 0; k < 16; ++k)
        subValues[(size_t) k] = nan;
    auto& bass = processor->bassStack;
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 100, bassValues);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 100, subValues);

    bassView.setMix (100.0f);
    subView.setMix (100.0f);
    bassView.refresh();
    subView.refresh();

    // Plot 46 x 46 from (4, 4): layer 0's baseline at 4 + 11.5.
    const auto points = pathPoints (bassView.getTrace (0));
    ASSERT_EQ (points.size(), 64u);
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_FLOAT_EQ (points[i].y, i < 40 ? 15.5f - 46.0f * 0.15f * 0.8f : 15.5f) << i;

    // The ring's NaN points sit on the base radius: the left half starts at the bottom, R below
    // the centre.
    const auto left = pathPoints (subView.getLeftHalf());
    ASSERT_EQ (left.size(), 32u);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR (left[i].getDistanceFrom (subView.getCentre()), i < 16 ? 9.2f : 9.2f * 1.32f, 1.0e-4f) << i;

    // Once the samples are numbers again the change shows.
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 100,
                std::vector<float> (64, 0.8f));
    EXPECT_TRUE (subView.refresh());
}

TEST_F (GeneratorViews, ConstantsBeyondFullScaleAreClampedToFifteenPercentOfTheHeight)
{
    auto& bass = processor->bassStack;
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 500, std::vector<float> (64, 2.0f));
    fillNewest (bass.scopeOctaveDown1, bass.scopeWriteIndex, 500, std::vector<float> (64, -2.0f));
    bassView.setMix (100.0f);
    bassView.refresh();

    const auto above = bassView.getTrace (0).getBounds();
    EXPECT_FLOAT_EQ (above.getY(), 15.5f - 0.15f * 46.0f);
    EXPECT_FLOAT_EQ (above.getHeight(), 0.0f);
    const auto below = bassView.getTrace (1).getBounds();
    EXPECT_FLOAT_EQ (below.getY(), 27.0f + 0.15f * 46.0f);
    // The last point sits at 63/64 of the plot's width.
    EXPECT_FLOAT_EQ (above.getX(), 4.0f);
    EXPECT_FLOAT_EQ (above.getRight(), 4.0f + 46.0f * 63.0f / 64.0f);
}

struct LayerModeCase
{
    const char* name;
    int mode;
    bool input, octaveDown1, octaveDown2;
};

class BassStackLayerModes : public GeneratorViews, public ::testing::WithParamInterface<LayerModeCase>
{
};

TEST_P (BassStackLayerModes, ShowTheirTracesAtAQuarterHalfAndThreeQuartersOfTheHeight)
{
    const auto& c = GetParam();
    bassView.setLayerMode (c.mode);

    // Mix 0: flat half-transparent white lines at the shown layers' baselines.
    bassView.setMix (0.0f);
    bassView.refresh();
    auto image = render (bassView);
    // Baselines 15.5, 27 and 38.5 in a 54-pixel view.
    EXPECT_EQ (maxAlphaAround (image, 27, 15, 0) > 100, c.input);
    EXPECT_EQ (maxAlphaAround (image, 27, 27, 1) > 60, c.octaveDown1);
    EXPECT_EQ (maxAlphaAround (image, 27, 38, 0) > 100, c.octaveDown2);
    EXPECT_LE (maxAlphaAround (image, 27, 15, 0), 128);
    EXPECT_GE (image.getPixelAt (27, 15).getGreen(), 250); // white, not grey

    // Full mix: the traces (silent here) are opaque white.
    bassView.setMix (100.0f);
    bassView.refresh();
    image = render (bassView);
    // (antialiasing: a 1.5-pixel stroke on a half-pixel baseline covers no row fully)
    EXPECT_GE (maxAlphaAround (image, 27, 15, 0), 250);
    EXPECT_EQ (maxAlphaAround (image, 27, 27, 1) > 150, c.octaveDown1);
    EXPECT_EQ (maxAlphaAround (image, 27, 38, 0) >= 250, c.octaveDown2);

    // Nowhere else.
    for (int y : {8, 21, 33, 45})
        EXPECT_EQ (maxAlphaInRow (image, y, 0, 53), 0) << y;
}

INSTANTIATE_TEST_SUITE_P (GeneratorViews, BassStackLayerModes,
                          ::testing::Values (LayerModeCase{"OctaveMinusOne", 0, true, true, false},
                                             LayerModeCase{"OctaveMinusTwo", 1, true, false, true},
                                             LayerModeCase{"BothOctaves", 2, true, true, true}),
                          caseName<LayerModeCase>);

TEST_F (GeneratorViews, WithoutAModuleTheBaselinesAreGrey)
{
    BassStackVisualizer bare;
    bare.setBounds (0, 0, 54, 54);
    bare.setLayerMode (2);
    const auto image = render (bare, true);
    for (int y : {15, 38})
    {
        const auto p = image.getPixelAt (27, y);
        EXPECT_NEAR (p.getRed(), 64, 2) << y; // 0x80 at alpha 128 over black
        EXPECT_EQ (p.getRed(), p.getBlue()) << y;
    }
}

TEST_F (GeneratorViews, RedrawOnlyWhenAPointMovesByMoreThanAThousandth)
{
    auto& bass = processor->bassStack;
    auto values = std::vector<float> (64, 0.3f);
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 2000, values);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 2000, values);
    bassView.setMix (50.0f);
    subView.setMix (50.0f);

    EXPECT_TRUE (bassView.refresh()); // the first refresh always draws
    EXPECT_TRUE (subView.refresh());
    EXPECT_FALSE (bassView.refresh());
    EXPECT_FALSE (subView.refresh());

    values[17] = 0.3009f;
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 2000, values);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 2000, values);
    EXPECT_FALSE (bassView.refresh());
    EXPECT_FALSE (subView.refresh());

    values[17] = 0.302f;
    fillNewest (bass.scopeInput, bass.scopeWriteIndex, 2000, values);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 2000, values);
    EXPECT_TRUE (bassView.refresh());
    EXPECT_TRUE (subView.refresh());

    // The mix counts from 0.1 % on, the octave choice always.
    bassView.setMix (50.05f);
    subView.setMix (50.05f);
    EXPECT_FALSE (bassView.refresh());
    EXPECT_FALSE (subView.refresh());
    bassView.setMix (50.2f);
    subView.setMix (50.2f);
    EXPECT_TRUE (bassView.refresh());
    EXPECT_TRUE (subView.refresh());
    bassView.setLayerMode (1);
    EXPECT_TRUE (bassView.refresh());

    // A resize forces the next refresh to draw.
    subView.setBounds (0, 0, 60, 60);
    EXPECT_TRUE (subView.refresh());
}

TEST_F (GeneratorViews, TimerWorksOnEverySecondCallAndOnlyWhileShowing)
{
    fillNewest (processor->bassStack.scopeInput, processor->bassStack.scopeWriteIndex, 64,
                std::vector<float> (64, 0.5f));
    bassView.setVisible (true);
    // Headless there is no window, so the view is never showing: its timer reads nothing.
    bassView.timerCallback();
    bassView.timerCallback();
    EXPECT_FLOAT_EQ (bassView.getPoints (0)[10], 0.0f);
    bassView.refresh();
    EXPECT_FLOAT_EQ (bassView.getPoints (0)[10], 0.5f);
}

TEST_F (GeneratorViews, SubEngineRingSwellsFromTheBaseRadius)
{
    // Plot 46 x 46: centre (27, 27), base radius 0.2 x 46.
    EXPECT_FLOAT_EQ (subView.getBaseRadius(), 9.2f);
    EXPECT_EQ (subView.getCentre(), juce::Point<float> (27.0f, 27.0f));

    // Mix 0: a half-transparent circle of the base radius.
    subView.setMix (0.0f);
    auto image = render (subView);
    EXPECT_GT (maxAlphaAround (image, 36, 27), 60);
    EXPECT_LE (maxAlphaAround (image, 36, 27), 128);
    EXPECT_EQ (maxAlphaAround (image, 27, 27), 0);

    // Full-scale points: the ring grows to 1.4 x the base radius; both halves start at the bottom.
    std::vector<float> values (64, -1.0f);
    fillNewest (processor->subEngine.scopeBuffer, processor->subEngine.scopeWriteIndex, 64, values);
    subView.setMix (100.0f);
    subView.refresh();
    const auto left = pathPoints (subView.getLeftHalf());
    const auto right = pathPoints (subView.getRightHalf());
    ASSERT_EQ (left.size(), 32u);
    ASSERT_EQ (right.size(), 32u);
    EXPECT_NEAR (left.front().x, 27.0f, 1.0e-4f);
    EXPECT_NEAR (left.front().y, 27.0f + 1.4f * 9.2f, 1.0e-4f);
    EXPECT_NEAR (right.front().y, 27.0f + 1.4f * 9.2f, 1.0e-4f);
    // Left half through the left side (a = pi at i = 16), the right half through the right.
    EXPECT_NEAR (left[16].x, 27.0f - 1.4f * 9.2f, 1.0e-4f);
    EXPECT_NEAR (right[16].x, 27.0f + 1.4f * 9.2f, 1.0e-4f);
    image = render (subView);
    EXPECT_GE (maxAlphaAround (image, 27 - 13, 27), 240);
}
} // namespace
