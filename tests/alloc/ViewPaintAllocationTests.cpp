// The views keep what they draw with: a paint makes no font, text or path of its own, so it
// allocates only what JUCE's drawing calls themselves allocate. Measured on a drawing context
// that draws nothing, so the renderer's own work is left out.

#include "AudioThreadCounter.h"
#include "editor/views/MainVisualizer.h"
#include "editor/views/ModulationVisualizers.h"
#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** A drawing context that keeps its font and clip and draws nothing. */
class NullContext : public juce::LowLevelGraphicsContext
{
public:
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override {}
    void addTransform (const juce::AffineTransform&) override {}
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return {0, 0, 1000, 1000}; }
    bool isClipEmpty() const override { return false; }
    void saveState() override {}
    void restoreState() override {}
    void beginTransparencyLayer (float) override {}
    void endTransparencyLayer() override {}
    void setFill (const juce::FillType&) override {}
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine (const juce::Line<float>&) override {}
    void setFont (const juce::Font& newFont) override { font = newFont; }
    const juce::Font& getFont() override { return font; }
    void drawGlyph (int, const juce::AffineTransform&) override {}

private:
    juce::Font font;
};

/** The heap allocations the drawing makes; it runs once before, so that caches are filled. */
size_t allocationsOf (const std::function<void (juce::Graphics&)>& draw)
{
    NullContext context;
    juce::Graphics g (context);
    draw (g);

    audio_thread_counter::start();
    draw (g);
    size_t allocations = 0;
    for (const auto& event : audio_thread_counter::stop())
        allocations += event.isLock ? 0 : 1;
    return allocations;
}

TEST (ViewPaintAllocations, SpectrumGridAndLabelsAllocateOnlyWhatJucesLinesDo)
{
    // Without a processor the view draws its grid, labels and outline: eight level lines and ten
    // frequency lines 0.5 thick, the 0 dB line 1 thick, ten labels and the outline.
    MainVisualizer view;
    view.setBounds (0, 0, 311, 131);
    const auto painted = allocationsOf ([&] (juce::Graphics& g) { view.paint (g); });
    const auto linesAndOutline = allocationsOf (
        [] (juce::Graphics& g)
        {
            for (int line = 0; line < 18; ++line)
                g.drawLine (0.0f, 1.0f, 10.0f, 1.0f, 0.5f);
            g.drawLine (0.0f, 1.0f, 10.0f, 1.0f, 1.0f);
            g.drawRect (0.0f, 0.0f, 10.0f, 10.0f, 1.0f);
        });
    EXPECT_EQ (painted, linesAndOutline);
}

TEST (ViewPaintAllocations, ModulationViewsAllocateOnlyWhatStrokingTheirShapeDoes)
{
    QLMorvaneBassBoosterAudioProcessor processor;
    WobblerVisualizer wobbler;
    wobbler.setModule (&processor.wobbler);
    RumblerVisualizer rumbler;
    rumbler.setModule (&processor.rumbler);
    ShakerVisualizer shaker;
    shaker.setModule (&processor.shaker);

    const std::pair<const char*, LfoVisualizer*> views[] = {
        {"Wobbler", &wobbler}, {"Rumbler", &rumbler}, {"Shaker", &shaker}};
    for (const auto& [name, view] : views)
    {
        view->setBounds (0, 0, 90, 90);
        view->setMix (100.0f);
        view->setPhase (1.0f);
        const auto shape = view->createShape();
        const auto painted = allocationsOf ([&] (juce::Graphics& g) { view->paint (g); });
        const auto stroked = allocationsOf ([&] (juce::Graphics& g) { view_drawing::stroke (g, shape, 1.0f); });
        EXPECT_EQ (painted, stroked) << name;
    }
}
} // namespace
