#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QLMorvaneBassBoosterAudioProcessor;

/** The spectrum display in the middle of the window: the input and output spectra as two smooth,
    peak-held curves over a logarithmic 20 Hz to 20 kHz axis and a -10 to 60 dB axis.

    Its own timer is never started: the editor's timer calls timerCallback on every tick while the
    view is visible. A held peak stays for 30 ticks, then falls by 5 % in amplitude per tick toward
    the -100 dB floor, never below the live value. The view repaints only when a point it draws
    moved.
*/
class MainVisualizer : public juce::Component, public juce::Timer
{
public:
    static constexpr int numPoints = 512;
    static constexpr int peakHoldTicks = 30;
    static constexpr float floorDb = -100.0f;
    static constexpr float minimumDb = -10.0f;
    static constexpr float maximumDb = 60.0f;

    MainVisualizer();
    ~MainVisualizer() override;

    void setProcessor (QLMorvaneBassBoosterAudioProcessor* processorToShow) noexcept;
    QLMorvaneBassBoosterAudioProcessor* getProcessor() const noexcept { return processor; }

    /** Takes both spectra from the processor and advances the peak holds. */
    void timerCallback() override;

    /** Takes one pair of 512-point decibel spectra and advances the peak holds; repaints when a
        drawn point moved. Returns true when it asked for a repaint. */
    bool update (const float* input, const float* output) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override {}

    static float frequencyToX (float frequency, float width) noexcept;
    static float decibelsToY (float decibels, float height) noexcept;

    const std::array<float, numPoints>& getInputPeaks() const noexcept { return inputPeak; }
    const std::array<float, numPoints>& getOutputPeaks() const noexcept { return outputPeak; }

private:
    static void advancePeaks (const std::array<float, numPoints>& spectrum, std::array<float, numPoints>& peak,
                              std::array<int, numPoints>& hold) noexcept;
    bool outputDiffers() const noexcept;
    float topFrequency() const noexcept;
    bool drawnPointsMoved() const noexcept;
    void rememberDrawnPoints() noexcept;
    void buildCurve (juce::Path& path, const std::array<float, numPoints>& levels, float width, float height) const;

    QLMorvaneBassBoosterAudioProcessor* processor = nullptr;

    std::array<float, numPoints> inputSpectrum{}, outputSpectrum{};
    std::array<float, numPoints> inputPeak{}, outputPeak{};
    std::array<int, numPoints> inputPeakHold{}, outputPeakHold{};

    // Scratch for the processor's spectra, so an update allocates nothing.
    std::array<float, numPoints> readInput{}, readOutput{};

    // What the last repaint showed, on the display's clamped scale.
    std::array<float, numPoints> drawnRed{}, drawnWhite{};
    float drawnTopFrequency = -1.0f;
    bool drawnValid = false;

    juce::Path redCurve, whiteCurve;

    // The frequency labels' font, texts and widths never change: made once, not on every paint.
    static constexpr size_t numGridLines = 10;
    const juce::Font labelFont{9.0f};
    std::array<juce::String, numGridLines> gridLabels;
    std::array<float, numGridLines> gridLabelWidths{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainVisualizer)
};
