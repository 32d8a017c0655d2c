/*
 * Carries parameter values from the host side to the processor's own fields and to the sound
 * modules. A single change arrives in parameterChanged(), which turns the identifier into its
 * table index; applyAllParameters() walks the whole table instead. Both end in applyParameter(),
 * one switch that replaces non-finite values, converts or clamps where needed, and hands the
 * result to a setter or an atomic. Values arrive in the parameter's own units, such as dB, Hz,
 * percent or a choice position, not as 0..1. The index is the link between identifiers, raw
 * values, defaults and case labels, so these must keep the same order.
 */
#include "PluginProcessor.h"

namespace
{
// Serves switches and two-way choices alike: they arrive as 0 or 1, and 0.5 itself counts as off.
bool isOn (float v) noexcept { return v > 0.5f; }
// Truncates toward zero, so 2.9 gives 2. The value must be finite, since converting NaN to int is
// undefined; applyParameter() sees to that first.
int indexOf (float v) noexcept { return (int) v; }
} // namespace

// Finds the index by a linear search over the identifiers and stops at the first match. An
// identifier that is not in the list changes nothing.
void QLMorvaneBassBoosterAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& identifiers = ParameterIds::all();

    for (int index = 0; index < (int) identifiers.size(); ++index)
    {
        if (*identifiers[(size_t) index] != parameterID)
            continue;

        // Stored before the update is triggered, so the deferred handler finds the new setting in
        // place.
        applyParameter (index, newValue);

        // These three settings need more than a stored value. The follow-up is deferred to the
        // message thread, because a parameter callback can come from any thread, the audio thread
        // included. Several triggers before the handler runs are merged into one.
        if (index == ParameterIds::qualityIndex || index == ParameterIds::oversampleIndex ||
            index == ParameterIds::bassStackQualityIndex)
            triggerAsyncUpdate();

        return;
    }
}

// Pushes the current value of every table row, changed or not. Unlike parameterChanged() it
// triggers no asynchronous update, so any preparation is left to the caller.
void QLMorvaneBassBoosterAudioProcessor::applyAllParameters()
{
    // Host order: the globals ("monoFreq" among them) before any module, and "bassStackQuality"
    // after "quality", so the Bass Stack keeps its own quality once a preparation is over.
    for (int index = 0; index < ParameterIds::numParameters; ++index)
        applyParameter (index, rawValues[(size_t) index]->load());
}

// The index must lie inside the table, because the fallback below reads defaultValues before the
// switch can reject it.
void QLMorvaneBassBoosterAudioProcessor::applyParameter (int index, float v)
{
    using namespace ParameterIds;

    // A non-finite value from outside never reaches the audio side.
    if (! std::isfinite (v))
        v = defaultValues[(size_t) index];

    switch (index)
    {
        case pageNumIndex: break; // the editor follows the page through the parameter state
        case inputIndex: inputGainDb.store (juce::jlimit (-24.0f, 24.0f, v)); break;
        case outputIndex: outputGainDb.store (juce::jlimit (-24.0f, 24.0f, v)); break;
        // The global mix is kept as a fraction, so 50 becomes 0.5. The module mixes below are
        // handed over as percentages.
        case mixIndex: mix.store (juce::jlimit (0.0f, 100.0f, v) / 100.0f); break;
        // One host parameter sets the split frequency of five modules. A further module with a
        // mono split has to be added here, or it will not follow the control.
        case monoFreqIndex:
        {
            const auto frequency = (double) v;
            wobbler.setMonoSplitFrequency (frequency);
            rumbler.setMonoSplitFrequency (frequency);
            shaker.setMonoSplitFrequency (frequency);
            phased.setMonoSplitFrequency (frequency);
            width.setBassMonoFrequency (frequency);
            break;
        }
        // Writes the same field as "bassStackQuality", so whichever of the two was applied last
        // decides. Moving the global control therefore overrides the Bass Stack's own choice until
        // that one is applied again.
        case qualityIndex: bassStack.quality.store (indexOf (v)); break;
        // The switch is kept as an angle in degrees, 180 for inverted and 0 for normal.
        case phaseIndex: phaseDegrees.store (isOn (v) ? 180.0f : 0.0f); break;
        // The choice position doubles as the power of two: 0 is off and 3 is 8x, since 2 * 2 * 2 =
        // 8. The clamp keeps the order within the four choices.
        case oversampleIndex: oversamplingOrder.store (juce::jlimit (0, 3, indexOf (v))); break;
        // A two-entry choice, not a bool, yet its positions 0 and 1 pass the same threshold test.
        case analogIndex: analogOn.store (isOn (v)); break;
        case bypassIndex: bypassOn.store (isOn (v)); break;

        case bassStackInIndex: bassStack.setInputGainDb (v); break;
        case bassStackOutIndex: bassStack.setOutputGainDb (v); break;
        // Receives the choice position as a float, not an octave count: 0 stands for "-1", 1 for
        // "-2" and 2 for both together.
        case bassStackOctIndex: bassStack.setOctave (v); break;
        case bassStackMixIndex: bassStack.setMix (v); break;
        case bassStackQualityIndex: bassStack.quality.store (indexOf (v)); break;
        case bassStackSoloIndex: bassStack.solo.store (isOn (v)); break;

        case subEngineInIndex: subEngine.setInputGainDb (v); break;
        case subEngineOutIndex: subEngine.setOutputGainDb (v); break;
        case subEngineSpdIndex: subEngine.setSpeed (v); break;
        case subEngineMixIndex: subEngine.setMix (v); break;
        case subEngineQualityIndex: break; // no audible effect
        // The position in the table's list of five waves, 0 for the sine up to 4 for the
        // low-passed saw; reordering those texts would change what a stored number selects.
        case subEngineWaveIndex: subEngine.wave.store (indexOf (v)); break;
        case subEngineSoloIndex: subEngine.solo.store (isOn (v)); break;

        case wobblerInIndex: wobbler.setInputGainDb (v); break;
        case wobblerOutIndex: wobbler.setOutputGainDb (v); break;
        case wobblerRateIndex: wobbler.setRate (v); break;
        case wobblerMixIndex: wobbler.setMix (v); break;
        // Accepted without effect, as for the Rumbler and Shaker below. The parameter keeps its
        // row because removing it would shift the host's order.
        case wobblerQualityIndex: break;
        // Only turns the split on or off; its frequency comes from "monoFreq".
        case wobblerMonoSplitIndex: wobbler.monoSplitEnabled.store (isOn (v)); break;
        // Stored as a percentage, 0 to 100, with no clamp or scaling here.
        case wobblerDepthIndex: wobbler.depth.store (v); break;

        case rumblerInIndex: rumbler.setInputGainDb (v); break;
        case rumblerOutIndex: rumbler.setOutputGainDb (v); break;
        case rumblerRateIndex: rumbler.setRate (v); break;
        case rumblerMixIndex: rumbler.setMix (v); break;
        case rumblerQualityIndex: break;
        case rumblerMonoSplitIndex: rumbler.monoSplitEnabled.store (isOn (v)); break;
        case rumblerDepthIndex: rumbler.depth.store (v); break;

        case shakerInIndex: shaker.setInputGainDb (v); break;
        case shakerOutIndex: shaker.setOutputGainDb (v); break;
        case shakerRateIndex: shaker.setRate (v); break;
        case shakerMixIndex: shaker.setMix (v); break;
        case shakerQualityIndex: break;
        case shakerMonoSplitIndex: shaker.monoSplitEnabled.store (isOn (v)); break;
        case shakerDepthIndex: shaker.depth.store (v); break;

        case enhanceInIndex: enhance.setInputGainDb (v); break;
        case enhanceOutIndex: enhance.setOutputGainDb (v); break;
        case enhanceFreqIndex: enhance.setFrequency (v); break;
        case enhanceMixIndex: enhance.setMix (v); break;
        // This drive runs from 6 to 36, whereas the other drive parameters run from 0 to 100, so
        // the values are not interchangeable.
        case enhanceDriveIndex: enhance.setDrive (v); break;

        case phasedInIndex: phased.setInputGainDb (v); break;
        case phasedOutIndex: phased.setOutputGainDb (v); break;
        case phasedRateIndex: phased.setRate (v); break;
        case phasedMixIndex: phased.setMix (v); break;
        case phasedDepthIndex: phased.depth.store (v); break;
        // The table ends this range at 90, not 100, and nothing here limits it further.
        case phasedFeedbackIndex: phased.feedback.store (v); break;
        case phasedMonoSplitIndex: phased.monoSplitEnabled.store (isOn (v)); break;

        case warmthInIndex: warmth.setInputGainDb (v); break;
        case warmthOutIndex: warmth.setOutputGainDb (v); break;
        case warmthDriveIndex: warmth.setDrive (v); break;
        case warmthMixIndex: warmth.setMix (v); break;

        case balanceInIndex: balance.setInputGainDb (v); break;
        case balanceOutIndex: balance.setOutputGainDb (v); break;
        // Signed, from -100 to 100, with 0 as the default in the middle.
        case balanceTiltIndex: balance.setTilt (v); break;
        case balanceMixIndex: balance.setMix (v); break;
        case balanceFreqIndex: balance.setFrequency (v); break;
        case balanceHPIndex: balance.highPassEnabled.store (isOn (v)); break;
        case balanceLPIndex: balance.lowPassEnabled.store (isOn (v)); break;

        case toneInIndex: tone.setInputGainDb (v); break;
        case toneOutIndex: tone.setOutputGainDb (v); break;
        case toneBassGainIndex: tone.setBassGainDb (v); break;
        case toneMixIndex: tone.setMix (v); break;
        // A position in the list, not a frequency: the default 5 means 120 Hz. The high band works
        // the same way, where 0 means 4.5 kHz.
        case toneBassFreqIndex: tone.setBassFrequencyIndex (indexOf (v)); break;
        case toneHighGainIndex: tone.setHighGainDb (v); break;
        case toneHighFreqIndex: tone.setHighFrequencyIndex (indexOf (v)); break;

        case exciteInIndex: excite.setInputGainDb (v); break;
        case exciteOutIndex: excite.setOutputGainDb (v); break;
        case exciteAmountIndex: excite.setAmount (v); break;
        case exciteMixIndex: excite.setMix (v); break;
        case exciteAreaIndex: excite.setArea (v); break;

        case bitcrushInIndex: bitcrush.setInputGainDb (v); break;
        case bitcrushOutIndex: bitcrush.setOutputGainDb (v); break;
        // Clamped but not rounded, so a fractional depth such as 7.5 bits goes through unchanged.
        case bitcrushBitsIndex: bitcrush.bits.store (juce::jlimit (1.0f, 16.0f, v)); break;
        case bitcrushMixIndex: bitcrush.setMix (v); break;

        case degradeInIndex: degrade.setInputGainDb (v); break;
        case degradeOutIndex: degrade.setOutputGainDb (v); break;
        // Stays a percentage; unlike the global mix it is not divided by 100.
        case degradeAmountIndex: degrade.amount.store (juce::jlimit (0.0f, 100.0f, v)); break;
        case degradeMixIndex: degrade.setMix (v); break;
        case degradeSmoothIndex: degrade.smooth.store (isOn (v)); break;

        case tapeInIndex: tape.setInputGainDb (v); break;
        case tapeOutIndex: tape.setOutputGainDb (v); break;
        case tapeDriveIndex: tape.setDrive (v); break;
        case tapeMixIndex: tape.setMix (v); break;
        case tapeTypeIndex: tape.setType (indexOf (v)); break;

        case oddSatInIndex: oddSat.setInputGainDb (v); break;
        case oddSatOutIndex: oddSat.setOutputGainDb (v); break;
        case oddSatDriveIndex: oddSat.setDrive (v); break;
        case oddSatMixIndex: oddSat.setMix (v); break;

        case evenSatInIndex: evenSat.setInputGainDb (v); break;
        case evenSatOutIndex: evenSat.setOutputGainDb (v); break;
        case evenSatDriveIndex: evenSat.setDrive (v); break;
        case evenSatMixIndex: evenSat.setMix (v); break;

        case widthInIndex: width.setInputGainDb (v); break;
        case widthOutIndex: width.setOutputGainDb (v); break;
        // Runs to 200, with the default 100 in the middle of the range.
        case widthAmountIndex: width.setAmount (v); break;
        case widthMixIndex: width.setMix (v); break;
        // Works together with the frequency set under "monoFreq"; the two can arrive in either
        // order.
        case widthBassMonoIndex: width.setBassMono (isOn (v)); break;

        case loPassInIndex: loPass.setInputGainDb (v); break;
        case loPassOutIndex: loPass.setOutputGainDb (v); break;
        case loPassFreqIndex: loPass.setFrequency (v); break;
        case loPassMixIndex: loPass.setMix (v); break;
        case loPassResIndex: loPass.setResonance (v); break;

        case loShelfInIndex: loShelf.setInputGainDb (v); break;
        case loShelfOutIndex: loShelf.setOutputGainDb (v); break;
        case loShelfGainIndex: loShelf.setGainDb (v); break;
        case loShelfMixIndex: loShelf.setMix (v); break;
        case loShelfFreqIndex: loShelf.setFrequency (v); break;

        case loBandInIndex: loBand.setInputGainDb (v); break;
        case loBandOutIndex: loBand.setOutputGainDb (v); break;
        case loBandGainIndex: loBand.setGainDb (v); break;
        case loBandMixIndex: loBand.setMix (v); break;
        case loBandFreqIndex: loBand.setFrequency (v); break;
        case loBandQIndex: loBand.setQ (v); break;

        case fetCompInIndex: fetComp.setInputGainDb (v); break;
        case fetCompOutIndex: fetComp.setOutputGainDb (v); break;
        case fetCompDriveIndex: fetComp.setDrive (v); break;
        case fetCompMixIndex: fetComp.setMix (v); break;
        // The choice position, not the ratio: 0 is 4:1 and 3 is 20:1.
        case fetCompRatioIndex: fetComp.setRatio (indexOf (v)); break;
        // Attack and release are positions from 0 to 100, not times.
        case fetCompAttackIndex: fetComp.setAttack (v); break;
        case fetCompReleaseIndex: fetComp.setRelease (v); break;

        case optoCompInIndex: optoComp.setInputGainDb (v); break;
        case optoCompOutIndex: optoComp.setOutputGainDb (v); break;
        case optoCompPeakIndex: optoComp.setPeak (v); break;
        case optoCompMixIndex: optoComp.setMix (v); break;

        case limitInIndex: limit.setInputGainDb (v); break;
        case limitOutIndex: limit.setOutputGainDb (v); break;
        // In dB from -24 to 0, so the ceiling cannot be set above full scale through the table's
        // range.
        case limitCeilingIndex: limit.setCeilingDb (v); break;
        case limitMixIndex: limit.setMix (v); break;
        // Position 0 is the hard curve; 1 to 4 are the soft ones.
        case limitCurveIndex: limit.setCurve (indexOf (v)); break;

        // An index without a case is ignored silently, so a new parameter that lacks one would
        // have no effect and raise no error.
        default: break;
    }
}
