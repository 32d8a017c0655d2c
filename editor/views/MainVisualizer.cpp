/*
 * Turns pairs of decibel spectra into two peak-held curves over a labelled grid. Data runs one
 * way: timerCallback fetches the spectra, update cleans them, moves the peaks on and asks for a
 * repaint if a visible point changed, and paint builds the curves from those peaks. The change
 * test and paint share outputDiffers to pick the red curve's levels and the same clamp to the
 * display range, so what is compared is what gets drawn.
 */
#include "MainVisualizer.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// 5 % in amplitude per tick, the meters' decay, taken in decibels.
const float peakDecayDb = 20.0f * std::log10 (0.95f);

// A drawn point that moved by less than this is not worth a repaint (well under a pixel at the
// largest window size).
constexpr float redrawThresholdDb = 0.01f;

// Must stay in ascending order: paint places the labels from left to right and compares each one
// only with the last label drawn.
constexpr float gridFrequencies[] = {20.0f,   50.0f,   100.0f,  200.0f,   500.0f,
                                     1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f};

// Used for drawing and for the change test alike, so movement outside the axis costs no repaint: a
// peak falling from -20 to -30 dB counts as -10 both times. Infinities go to the bottom too.
float displayed (float decibels) noexcept
{
    return std::isfinite (decibels) ? juce::jlimit (MainVisualizer::minimumDb, MainVisualizer::maximumDb, decibels)
                                    : MainVisualizer::minimumDb;
}

// The source must hold at least numPoints values; its length cannot be checked here. A single NaN
// left in would make the sum in outputDiffers NaN, and its comparison would then be false for the
// whole spectrum.
void copySanitised (const float* source, std::array<float, MainVisualizer::numPoints>& destination) noexcept
{
    for (size_t k = 0; k < destination.size(); ++k)
        destination[k] = std::isfinite (source[k]) ? source[k] : MainVisualizer::floorDb;
}
} // namespace

static_assert (juce::numElementsInArray (gridFrequencies) == 10, "one label per grid frequency");

MainVisualizer::MainVisualizer()
{
    // The zeros from the member initialisers would be 0 dB, which lies inside the visible range
    // and would show as a line slowly sinking at startup.
    inputPeak.fill (floorDb);
    outputPeak.fill (floorDb);

    for (size_t i = 0; i < gridLabels.size(); ++i)
    {
        const float frequency = gridFrequencies[i];
        // 500 becomes "500" and 2000 becomes "2.0k".
        gridLabels[i] =
            frequency < 1000.0f ? juce::String ((int) frequency) : juce::String (frequency / 1000.0f, 1) + "k";
        gridLabelWidths[i] = labelFont.getStringWidthFloat (gridLabels[i]);
    }
}

MainVisualizer::~MainVisualizer() { stopTimer(); }

void MainVisualizer::setProcessor (QLMorvaneBassBoosterAudioProcessor* processorToShow) noexcept
{
    processor = processorToShow;
    // Forces a repaint on the next update even if no level moved. The held peaks are kept and
    // decay on from where they were.
    drawnValid = false;
}

void MainVisualizer::timerCallback()
{
    if (processor == nullptr)
        return;

    processor->getInputSpectrum (readInput.data());
    processor->getOutputSpectrum (readOutput.data());
    update (readInput.data(), readOutput.data());
}

bool MainVisualizer::update (const float* input, const float* output) noexcept
{
    if (input == nullptr || output == nullptr)
        return false;

    // A value that is not a number lands on the floor, never in a curve.
    copySanitised (input, inputSpectrum);
    copySanitised (output, outputSpectrum);

    advancePeaks (inputSpectrum, inputPeak, inputPeakHold);
    advancePeaks (outputSpectrum, outputPeak, outputPeakHold);

    if (! drawnPointsMoved())
        return false;

    // Stored only when a repaint is requested, so drifts below the threshold add up against the
    // last drawn state and are shown once their total passes it.
    rememberDrawnPoints();
    repaint();
    return true;
}

void MainVisualizer::advancePeaks (const std::array<float, numPoints>& spectrum, std::array<float, numPoints>& peak,
                                   std::array<int, numPoints>& hold) noexcept
{
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        // Only a strictly higher level restarts the hold. A peak of 12 dB over a quiet signal
        // stays for 30 updates, then reads about 11.55, 11.11 and so on, one step per update until
        // it meets the live level.
        if (spectrum[k] > peak[k])
        {
            peak[k] = spectrum[k];
            hold[k] = peakHoldTicks;
        }
        else if (hold[k] < 1)
        {
            // Down toward the floor only: a held value never rises above what the signal reached.
            peak[k] = juce::jmax (spectrum[k], peak[k] + peakDecayDb, floorDb);
        }
        else
        {
            --hold[k];
        }
    }
}

// Compares the live spectra, not the peaks, by their mean distance over all points. One point that
// is 60 dB apart gives 60 / 512 = 0.117 and counts as different; 50 dB gives 0.098 and does not.
bool MainVisualizer::outputDiffers() const noexcept
{
    double sum = 0.0;
    for (size_t k = 0; k < inputSpectrum.size(); ++k)
        sum += std::abs ((double) inputSpectrum[k] - (double) outputSpectrum[k]);
    return sum / (double) numPoints > 0.1;
}

float MainVisualizer::topFrequency() const noexcept
{
    return processor != nullptr ? (float) (processor->getSampleRate() * 0.5) : 0.0f;
}

bool MainVisualizer::drawnPointsMoved() const noexcept
{
    // A new sample rate shifts the points sideways even when their levels are unchanged, so it
    // needs its own test.
    if (! drawnValid || topFrequency() != drawnTopFrequency)
        return true;

    const auto& red = outputDiffers() ? outputPeak : inputPeak;
    for (size_t k = 0; k < inputPeak.size(); ++k)
        if (std::abs (displayed (red[k]) - drawnRed[k]) > redrawThresholdDb ||
            std::abs (displayed (inputPeak[k]) - drawnWhite[k]) > redrawThresholdDb)
            return true;

    return false;
}

void MainVisualizer::rememberDrawnPoints() noexcept
{
    const auto& red = outputDiffers() ? outputPeak : inputPeak;
    for (size_t k = 0; k < inputPeak.size(); ++k)
    {
        drawnRed[k] = displayed (red[k]);
        drawnWhite[k] = displayed (inputPeak[k]);
    }
    drawnTopFrequency = topFrequency();
    drawnValid = true;
}

// Each decade takes a third of the width: at width 300, 200 Hz lands at 100 and 2 kHz at 200. The
// clamp also keeps 0 Hz, the first curve point, away from the logarithm.
float MainVisualizer::frequencyToX (float frequency, float width) noexcept
{
    static const float logLow = std::log10 (20.0f);
    static const float logRange = std::log10 (20000.0f) - logLow;
    const float f = std::isfinite (frequency) ? juce::jlimit (20.0f, 20000.0f, frequency) : 20.0f;
    return (std::log10 (f) - logLow) / logRange * width;
}

// Y grows downward: at height 140, 60 dB gives 0, 25 dB gives 70 and -10 dB gives 140.
float MainVisualizer::decibelsToY (float decibels, float height) noexcept
{
    return height - (displayed (decibels) - minimumDb) / (maximumDb - minimumDb) * height;
}

void MainVisualizer::buildCurve (juce::Path& path, const std::array<float, numPoints>& levels, float width,
                                 float height) const
{
    // A Catmull-Rom spline of tension 0.5 through the points, as cubic segments.
    const float top = topFrequency();
    // Points are evenly spaced from 0 Hz to half the sample rate. At 48 kHz the step is about 47
    // Hz, and points 426 to 511 lie above 20 kHz, so they all share the right edge.
    auto point = [&] (int k)
    {
        const float frequency = (float) k / (float) (numPoints - 1) * top;
        return juce::Point<float> (frequencyToX (frequency, width), decibelsToY (levels[(size_t) k], height));
    };

    path.clear();
    path.startNewSubPath (point (0));
    for (int i = 0; i < numPoints - 1; ++i)
    {
        const auto current = point (i);
        // The first and last segments reuse their end point as the missing neighbour, which keeps
        // the index within the array.
        const auto previous = point (juce::jmax (0, i - 1));
        const auto next = point (i + 1);
        const auto afterNext = point (juce::jmin (numPoints - 1, i + 2));
        path.cubicTo (current + (next - previous) * (0.5f / 3.0f), next - (afterNext - current) * (0.5f / 3.0f), next);
    }
}

void MainVisualizer::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (juce::Colour (0xff2a2a2a));
    // Eight lines, 10 dB apart, from 60 dB at the top to -10 dB at the bottom.
    for (int i = 0; i <= 7; ++i)
    {
        const float y = (float) i * h / 7.0f;
        g.drawLine (0.0f, y, w, y, 0.5f);
    }
    for (float frequency : gridFrequencies)
    {
        const float x = frequencyToX (frequency, w);
        g.drawLine (x, 0.0f, x, h, 0.5f);
    }

    g.setColour (juce::Colour (0xff666666));
    g.setFont (labelFont);
    // Each label is centred on its line, except at the ends of the axis: there it moves inside
    // the view, so 20 Hz never reads "0" and 20 kHz never reads "20". One that would then run
    // into the label before it is left out.
    float previousRight = -1.0e6f;
    for (size_t i = 0; i < gridLabels.size(); ++i)
    {
        const auto& text = gridLabels[i];
        const float x = frequencyToX (gridFrequencies[i], w);
        const float textWidth = gridLabelWidths[i];
        int boxX = (int) (x - 20.0f);
        auto justification = juce::Justification::centred;
        float left = x - textWidth * 0.5f;
        if (left < 0.0f)
        {
            boxX = 0;
            justification = juce::Justification::centredLeft;
            left = 0.0f;
        }
        else if (x + textWidth * 0.5f > w)
        {
            boxX = (int) w - 40;
            justification = juce::Justification::centredRight;
            left = w - textWidth;
        }
        // A skipped label leaves previousRight alone, so the next one is measured against the last
        // label really drawn.
        if (left < previousRight + 2.0f)
            continue;
        g.drawText (text, boxX, (int) (h - 15.0f), 40, 12, justification, true);
        previousRight = left + textWidth;
    }

    g.setColour (juce::Colour (0xff444444));
    // The 0 dB line: it is 10 of the axis's 70 dB above the bottom, hence one seventh of the
    // height.
    g.drawLine (0.0f, h - h / 7.0f, w, h - h / 7.0f, 1.0f);

    if (processor != nullptr)
    {
        // Red goes first so that white lies on top; when the spectra agree, both curves trace the
        // input peaks.
        buildCurve (redCurve, outputDiffers() ? outputPeak : inputPeak, w, h);
        g.setColour (juce::Colour (0x66ff0000));
        g.strokePath (redCurve, juce::PathStrokeType (1.0f));

        buildCurve (whiteCurve, inputPeak, w, h);
        g.setColour (juce::Colour (0x66ffffff));
        g.strokePath (whiteCurve, juce::PathStrokeType (1.0f));
    }

    g.setColour (juce::Colour (0xff333333));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
}
