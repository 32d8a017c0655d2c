/*
 * Draws one small figure for the effect module in a page slot, picked by its index in the chain.
 * setModuleType() caches the parameter pointers of that module, tick() moves the animation state
 * on and repaints only when the outline or its opacity changed, and paint() builds the outline
 * afresh from the same state. Both go through buildFigure() to addFigure(), which holds the
 * geometry of every module. The tables here and the cases there depend on one shared module order.
 */
#include "FxShapeVisualizer.h"

#include "editor/views/ViewDrawing.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// The figures move at 1, 2.3 (Excite), 1.3 (Width), 1.2 (Tape) and 0.7 (Bitcrush, Degrade) times
// the phase: every one of them completes a whole number of cycles in 10 turns, so the phase
// wraps after 60 turns (120 pi) without a jump in any figure.
constexpr float phaseWrap = 120.0f * pi;

/** The controls each figure reads, besides the mix, indexed by fxModuleIndex - 3. */
const std::array<std::array<const juce::String*, 3>, FxShapeVisualizer::numModules>& figureControls()
{
    using namespace ParameterIds;
    // The position in a row is the slot that addFigure() passes to control(), so row order and
    // slot order must both match its cases. Index 20 reads row 17, where control (0) is the
    // limiter's ceiling. Slots left out are null and read as 0.
    static const std::array<std::array<const juce::String*, 3>, FxShapeVisualizer::numModules> table{{
        {},                                     // Enhance
        {},                                     // Phased
        {{&warmthDrive}},                       // Warmth
        {{&balanceTilt}},                       // Balance
        {{&toneBassGain, &toneHighGain}},       // Tone
        {{&exciteAmount}},                      // Excite
        {{&bitcrushBits}},                      // Bitcrush
        {{&degradeAmount}},                     // Degrade
        {},                                     // Tape
        {{&oddSatDrive}},                       // Odd Sat
        {{&evenSatDrive}},                      // Even Sat
        {{&widthAmount}},                       // Width
        {{&loPassFreq, &loPassRes}},            // LoPass
        {{&loShelfFreq, &loShelfGain}},         // LoShelf
        {{&loBandFreq, &loBandGain, &loBandQ}}, // LoBand
        {},                                     // FET Comp
        {},                                     // Opto Comp
        {{&limitCeiling}},                      // Limit
    }};
    return table;
}

// Needed because jlimit lets a NaN through, and a NaN that entered a smoothed value such as level
// would never leave it.
float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

/** A curve sampled at u = 0, step, 2 step, ... while u <= 1, the step accumulated in single
    precision, joined by straight lines. */
template <typename YOfU>
void addSampledCurve (juce::Path& path, float plotWidth, float step, YOfU&& yOfU, bool startNew = true)
{
    // With startNew false the path must already have an open sub-path, or JUCE would begin the
    // line at the origin. Whether the right edge is reached depends on the step: 0.03 stops near u
    // = 0.99, since the next sample would pass 1.
    bool first = startNew;
    for (float u = 0.0f; u <= 1.0f; u += step)
    {
        const juce::Point<float> p (4.0f + plotWidth * u, yOfU (u));
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
}

/** A staircase through the points: across at the previous height, then up or down. */
struct Staircase
{
    // Only a reference, so the path must outlive the staircase.
    juce::Path& path;
    bool started = false;
    float lastY = 0.0f;

    // After (4, 10), adding (8, 6) draws to (8, 10) and then to (8, 6).
    void add (float x, float y)
    {
        if (! started)
            path.startNewSubPath (x, y);
        else
        {
            path.lineTo (x, lastY);
            path.lineTo (x, y);
        }
        started = true;
        lastY = y;
    }
};

// 1 at the centre and about 0.37 one width to either side. The width must not be 0.
float bell (float u, float centre, float width) noexcept
{
    const float z = (u - centre) / width;
    return std::exp (-z * z);
}
} // namespace

FxShapeVisualizer::FxShapeVisualizer (const QLMorvaneBassBoosterAudioProcessor* processorToRead,
                                      juce::AudioProcessorValueTreeState* parameterState) :
    processor (processorToRead), parameters (parameterState)
{
    // Lets mouse clicks through to whatever lies beneath the view.
    setInterceptsMouseClicks (false, false);
}

FxShapeVisualizer::~FxShapeVisualizer() = default;

const std::array<const juce::String*, FxShapeVisualizer::numModules>& FxShapeVisualizer::getMixParameterIds()
{
    using namespace ParameterIds;
    // Same row order as figureControls(): setModuleType() uses one row number for both tables.
    static const std::array<const juce::String*, numModules> ids{
        &enhanceMix,  &phasedMix,  &warmthMix, &balanceMix, &toneMix,     &exciteMix,
        &bitcrushMix, &degradeMix, &tapeMix,   &oddSatMix,  &evenSatMix,  &widthMix,
        &loPassMix,   &loShelfMix, &loBandMix, &fetCompMix, &optoCompMix, &limitMix};
    return ids;
}

void FxShapeVisualizer::setModuleType (int fxModuleIndex)
{
    if (fxModuleIndex == moduleIndex)
        return;

    moduleIndex = fxModuleIndex;
    // Cleared before the lookup, so an index outside the range, such as -1, leaves no pointer to
    // the former module's parameters.
    mixValue = nullptr;
    controlValues.fill (nullptr);

    if (parameters != nullptr && moduleIndex >= firstModule && moduleIndex <= lastModule)
    {
        const auto row = (size_t) (moduleIndex - firstModule);
        mixValue = parameters->getRawParameterValue (*getMixParameterIds()[row]);
        const auto& ids = figureControls()[row];
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != nullptr)
                controlValues[i] = parameters->getRawParameterValue (*ids[i]);
    }

    // Makes the next tick() repaint even if the new figure happens to equal the one last shown.
    shownValid = false;
    repaint();
}

float FxShapeVisualizer::getParameterValue (const juce::String& parameterId) const
{
    if (parameters == nullptr)
        return 0.0f;
    const auto* value = parameters->getRawParameterValue (parameterId);
    return value != nullptr ? finiteOrZero (value->load (std::memory_order_relaxed)) : 0.0f;
}

float FxShapeVisualizer::control (int slot) const noexcept
{
    // slot is not checked and must be within the three cached entries. A null entry reads as 0.
    const auto* value = controlValues[(size_t) slot];
    return value != nullptr ? finiteOrZero (value->load (std::memory_order_relaxed)) : 0.0f;
}

float FxShapeVisualizer::getMixFraction() const noexcept
{
    const float percent = mixValue != nullptr ? finiteOrZero (mixValue->load (std::memory_order_relaxed)) : 0.0f;
    return juce::jlimit (0.0f, 1.0f, percent / 100.0f);
}

bool FxShapeVisualizer::tick()
{
    // Subtracting the wrap length instead of restarting at 0 keeps the overshoot, so the step
    // stays even across the wrap.
    animationPhase += 0.13f;
    if (animationPhase > phaseWrap)
        animationPhase -= phaseWrap;

    float reductionDb = 0.0f;
    if (processor != nullptr)
    {
        const float loudest = juce::jmax (processor->outputRms[0].load (std::memory_order_relaxed),
                                          processor->outputRms[1].load (std::memory_order_relaxed));
        // Closes 35% of the gap on each tick. An RMS of 0.4 already counts as full level, so from
        // 0 the level goes to 0.35, then to about 0.58.
        level += 0.35f * (juce::jlimit (0.0f, 1.0f, 2.5f * finiteOrZero (loudest)) - level);

        // The sign is turned so that a reduction counts as positive: -10 dB gives 10, and g
        // becomes 0.5. Other modules keep 0 here, so their reduction values settle towards 0.
        if (moduleIndex == 18)
            reductionDb = -processor->fetComp.gainReductionDb.load (std::memory_order_relaxed);
        else if (moduleIndex == 19)
            reductionDb = -processor->optoComp.gainReductionDb.load (std::memory_order_relaxed);
    }

    // Gain reduction swings in fast and settles back slowly, the Opto Comp the slowest.
    const float g = juce::jlimit (0.0f, 1.0f, finiteOrZero (reductionDb) / 20.0f);
    // With g at 0.5 the first tick from rest reaches 0.3. On the way back the Opto Comp closes 6%
    // of the gap per tick, the others 25%.
    const float k = g > gainReduction ? 0.6f : (moduleIndex == 19 ? 0.06f : 0.25f);
    gainReduction += k * (g - gainReduction);
    // The peak loses 6% per tick but never falls below the present reduction.
    reductionPeak = juce::jmax (0.94f * reductionPeak, gainReduction);

    // Built after the smoothing above, so the comparison sees this tick's values. Alpha is
    // compared as an 8-bit value, so a mix change too small to alter it causes no repaint by
    // itself.
    buildFigure (nextFigure);
    const auto alpha = view_drawing::whiteForMix (getMixFraction()).getAlpha();
    if (shownValid && alpha == shownAlpha && nextFigure == shownFigure)
        return false;

    // Swapping avoids copying the path; the old outline left in nextFigure is cleared by the next
    // build.
    shownFigure.swapWithPath (nextFigure);
    shownAlpha = alpha;
    shownValid = true;
    repaint();
    return true;
}

void FxShapeVisualizer::strokeCurve (juce::Graphics& g, const juce::Path& path, float thickness)
{
    view_drawing::stroke (g, path, thickness);
}

juce::Path FxShapeVisualizer::createFigure() const
{
    juce::Path path;
    buildFigure (path);
    return path;
}

void FxShapeVisualizer::buildFigure (juce::Path& path) const
{
    path.clear();
    if (moduleIndex < firstModule || moduleIndex > lastModule)
        return;

    const float m = getMixFraction();
    // Below activeFromMix the figure takes a fixed resting shape that ignores the controls and the
    // animation.
    addFigure (path, m, m >= activeFromMix);
}

void FxShapeVisualizer::paint (juce::Graphics& g)
{
    if (moduleIndex < firstModule || moduleIndex > lastModule)
        return;

    // Rebuilt here instead of reusing shownFigure, so a repaint after a resize or a module change
    // is right even before the next tick.
    buildFigure (paintedFigure);
    g.setColour (view_drawing::whiteForMix (getMixFraction()));
    strokeCurve (g, paintedFigure, 1.0f);
}

void FxShapeVisualizer::addFigure (juce::Path& path, float m, bool active) const
{
    const auto area = view_drawing::plotArea (getWidth(), getHeight());
    const auto W = (float) area.getWidth();
    const auto H = (float) area.getHeight();
    // The 4 is the plot's left and top margin, which every figure adds to its own coordinates.
    const float cx = 4.0f + W / 2.0f;
    const float cy = 4.0f + H / 2.0f;
    const float phi = animationPhase;
    const float a = active ? 0.7f * phi : 0.0f; // the lo-fi figures' drift

    switch (moduleIndex)
    {
        case 3: // Enhance: a sine with a third harmonic that grows with mix and level
        {
            // At full mix the harmonic runs from 0.25 in silence to 0.6 at full level.
            const float k = active ? 0.1f + 0.5f * m * (0.3f + 0.7f * level) : 0.18f;
            addSampledCurve (path, W, 0.02f,
                             [&] (float u)
                             { return cy - 0.3f * H * (std::sin (twoPi * u) + k * std::sin (3.0f * twoPi * u)); });
            break;
        }
        case 4: // Phased: a notch that wanders with the Phased LFO
        {
            float c = 0.5f;
            if (active && processor != nullptr)
                c = 0.5f + 0.3f * std::sin (finiteOrZero (processor->phased.lfoPhase.load (std::memory_order_relaxed)));
            // Opens the sub-path that the curve continues, hence the false below. The bell is
            // added to y, which grows downwards, so it shows as a dip.
            path.startNewSubPath (4.0f, cy);
            addSampledCurve (
                path, W, 0.02f, [&] (float u) { return cy + 0.35f * H * bell (u, c, 0.08f); }, false);
            break;
        }
        case 5: // Warmth: a tanh transfer curve
        {
            // Drive 100 at full mix gives d = 6. Dividing by tanh (d) keeps the curve's ends at
            // the same height whatever the drive.
            const float d = active ? 1.0f + (0.6f + 0.4f * m) * 5.0f * control (0) / 100.0f : 1.4f;
            addSampledCurve (path, W, 0.03f,
                             [&] (float u)
                             { return cy - 0.4f * H * std::tanh ((2.0f * u - 1.0f) * d) / std::tanh (d); });
            break;
        }
        case 6: // Balance: a tilted line, rising to the right for a positive tilt
        {
            // An angle in radians: a tilt of 100 gives 0.45, about 26 degrees.
            const float t = active ? 0.45f * control (0) / 100.0f : 0.0f;
            const float length = 0.45f * W;
            path.startNewSubPath (cx - length * std::cos (t), cy + length * std::sin (t));
            path.lineTo (cx + length * std::cos (t), cy - length * std::sin (t));
            break;
        }
        case 7: // Tone: low and high shelves
        {
            // A gain of 6 becomes 1 and lifts its end of the curve by 0.35 of the height. The low
            // shelf is halfway at u = 0.35, the high one at 0.65.
            const float b = active ? control (0) / 6.0f : 0.0f;
            const float t = active ? control (1) / 6.0f : 0.0f;
            addSampledCurve (path, W, 0.03f,
                             [&] (float u)
                             {
                                 return cy - 0.35f * H *
                                                 (0.5f * t * (std::tanh (6.0f * (u - 0.65f)) + 1.0f) +
                                                  0.5f * b * (1.0f - std::tanh (6.0f * (u - 0.35f))));
                             });
            break;
        }
        case 8: // Excite: a four-pointed star that pulses
        {
            // At full mix and amount the star pulses between 0.7 and 1.3 times this radius.
            float r = 0.28f * W;
            if (active)
                r *= 0.7f + 0.6f * m * (0.5f + 0.5f * std::sin (2.3f * phi)) * (0.3f + 0.7f * control (0) / 100.0f);
            const float inner = 0.35f * r;
            path.startNewSubPath (cx, cy - r);
            path.lineTo (cx + inner, cy - inner);
            path.lineTo (cx + r, cy);
            path.lineTo (cx + inner, cy + inner);
            path.lineTo (cx, cy + r);
            path.lineTo (cx - inner, cy + inner);
            path.lineTo (cx - r, cy);
            path.lineTo (cx - inner, cy - inner);
            path.closeSubPath();
            break;
        }
        case 9: // Bitcrush: a sine quantised to the bit depth (counted only up to 5 bits)
        {
            // n is the number of levels on each side of zero: 4 bits give 8, 5 or more give 16,
            // and 1 bit is held at 2. Dividing by n afterwards keeps the height independent of the
            // depth.
            const float n = active ? juce::jmax (2.0f, std::pow (2.0f, juce::jmin (control (0), 5.0f)) / 2.0f) : 12.0f;
            Staircase stairs{path};
            for (float u = 0.0f; u <= 1.0f; u += 0.02f)
            {
                const float q = std::round (n * std::sin (twoPi * u + a)); // halves away from zero
                stairs.add (4.0f + W * u, cy - 0.32f * H * q / n);
            }
            break;
        }
        case 10: // Degrade: a sine held in steps, fewer as the amount grows
        {
            // An amount of 0 gives 20 steps, 50 gives 12 and 100 gives 4. The loop includes i =
            // steps, so the last point lies exactly on the right edge.
            const int steps =
                active ? juce::jlimit (4, 20, juce::roundToInt (20.0f - 16.0f * control (0) / 100.0f)) : 16;
            Staircase stairs{path};
            for (int i = 0; i <= steps; ++i)
                stairs.add (4.0f + W * (float) i / (float) steps,
                            cy - 0.32f * H * std::sin (twoPi * (float) i / (float) steps + a));
            break;
        }
        case 11: // Tape: a turning reel
        {
            // The spoke turns clockwise, because y grows downwards, and rests pointing to the
            // lower right.
            const float t = active ? 1.2f * phi : pi / 4.0f;
            const float r = 0.38f * juce::jmin (W, H);
            path.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
            path.startNewSubPath (cx, cy);
            path.lineTo (cx + r * std::cos (t), cy + r * std::sin (t));
            break;
        }
        case 12: // Odd Sat: a symmetric tanh curve
        {
            // Drive 100 at full mix gives 7. Unlike in Warmth, the drive's effect scales fully
            // with the mix.
            const float d = active ? 1.0f + 6.0f * m * control (0) / 100.0f : 1.0f;
            const float norm = std::tanh (juce::jmax (d, 1.0f));
            addSampledCurve (path, W, 0.03f,
                             [&] (float u) { return cy - 0.4f * H * std::tanh ((2.0f * u - 1.0f) * d) / norm; });
            break;
        }
        case 13: // Even Sat: a line bent by a square term
        {
            // With e = 1 the left end rises from -1 to -0.7, the middle sinks to -0.3 and the
            // right end, at 1.3, is cut to 1.
            const float e = active ? m * control (0) / 100.0f : 0.0f;
            addSampledCurve (path, W, 0.03f,
                             [&] (float u)
                             {
                                 const float v = 2.0f * u - 1.0f;
                                 const float w = v + 0.6f * e * (v * v - 0.5f);
                                 return cy - 0.4f * H * juce::jlimit (-1.0f, 1.0f, w);
                             });
            break;
        }
        case 14: // Width: an ellipse that widens with the amount and breathes
        {
            // 100 gives a circle and 200 twice the width, each times a breath between 0.9 and 1.
            // The breath is applied after the limits, so it continues at both ends of the range.
            const float k =
                active ? (0.95f + 0.05f * std::sin (1.3f * phi)) * juce::jlimit (0.2f, 2.0f, control (0) / 100.0f)
                       : 1.0f;
            const float ry = 0.32f * H;
            const float rx = ry * k;
            path.addEllipse (cx - rx, cy - ry, 2.0f * rx, 2.0f * ry);
            break;
        }
        case 15: // LoPass: a resonant peak at the cutoff, then the fall
        {
            // Logarithmic position: 40 maps to 0, about 283 to 0.5 and 2000 to 1, before the
            // limits hold it between 0.1 and 0.85. The tiny floor keeps the logarithm finite when
            // the control reads 0.
            const float cutoff =
                active ? juce::jlimit (0.1f, 0.85f,
                                       std::log (juce::jmax (1.0e-6f, control (0)) / 40.0f) / std::log (50.0f))
                       : 0.55f;
            const float q = active ? control (1) / 100.0f : 0.15f;
            addSampledCurve (path, W, 0.02f,
                             [&] (float u)
                             {
                                 // The fall stops growing at 1.5, a third of the width past the
                                 // cutoff. That would lie below the plot, so the outer jmin holds
                                 // the curve on the bottom edge.
                                 const float fall = u <= cutoff ? 0.0f : juce::jmin (4.5f * (u - cutoff), 1.5f);
                                 return juce::jmin (
                                     cy - 0.42f * H * (0.7f * q * bell (u, cutoff, 0.08f) + 0.22f - fall), 4.0f + H);
                             });
            break;
        }
        case 16: // LoShelf
        {
            // 30 maps to 0.2, 165 to 0.5 and 300 to 0.8 of the width. The shelf is at half its
            // height there.
            const float c = active ? juce::jlimit (0.2f, 0.8f, (control (0) - 30.0f) / 270.0f * 0.6f + 0.2f) : 0.4f;
            const float g = active ? control (1) / 12.0f : 0.5f;
            addSampledCurve (path, W, 0.03f,
                             [&] (float u) { return cy - 0.4f * H * 0.5f * g * (1.0f - std::tanh (7.0f * (u - c))); });
            break;
        }
        case 17: // LoBand: a bell
        {
            const float c = active ? juce::jlimit (0.15f, 0.85f, (control (0) - 30.0f) / 470.0f * 0.7f + 0.15f) : 0.4f;
            const float g = active ? control (1) / 12.0f : 0.55f;
            // A higher q narrows the bell: 2 halves its width. The lower limit matters because a q
            // of 0 would turn the bell into a flat raised line.
            const float q = active ? juce::jlimit (0.3f, 3.0f, control (2)) : 0.7f;
            addSampledCurve (path, W, 0.02f,
                             [&] (float u)
                             {
                                 const float z = (u - c) * q / 0.16f;
                                 return cy - 0.4f * H * g * std::exp (-z * z);
                             });
            break;
        }
        case 18: // FET Comp: a meter needle that swings left with the gain reduction
        {
            const float v = active ? gainReduction : 0.0f;
            // Upwards is negative on screen: no reduction points to the upper right, half (10 dB)
            // nearly straight up and full (20 dB) to the upper left.
            const float t = -0.79f - 1.56f * v;
            const float r = 0.8f * juce::jmin (W, H);
            const float baseY = 4.0f + H - 2.0f;
            path.startNewSubPath (cx, baseY);
            path.lineTo (cx + r * std::cos (t), baseY + r * std::sin (t));
            break;
        }
        case 19: // Opto Comp: a circle that grows with the reduction's peak
        {
            // Uses the held peak instead of gainReduction, so the circle shrinks smoothly, from
            // 0.38 of the width at most to 0.22 at rest.
            const float v = active ? reductionPeak : 0.0f;
            const float r = (0.22f + 0.16f * v) * W;
            path.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
            break;
        }
        case 20: // Limit: a sine clipped at the ceiling (every curve choice alike)
        {
            float ceiling = 0.75f;
            if (active)
            {
                const float clipDb = processor != nullptr
                                         ? finiteOrZero (processor->limit.clipAmountDb.load (std::memory_order_relaxed))
                                         : 0.0f;
                // A control of -12 with 3 dB of clipping gives 1 - 0.3 - 0.075 = 0.625. The sine
                // peaks at 1.15, so its tops are flattened even at a ceiling of 1.
                ceiling = juce::jlimit (
                    0.25f, 1.0f, 1.0f - 0.6f * control (0) / -24.0f - 0.15f * juce::jlimit (0.0f, 1.0f, clipDb / 6.0f));
            }
            const float b = active ? phi : 0.0f;
            addSampledCurve (
                path, W, 0.02f,
                [&] (float u)
                { return cy - 0.36f * H * juce::jlimit (-ceiling, ceiling, 1.15f * std::sin (twoPi * u + b)); });
            break;
        }
        default: break;
    }
}
