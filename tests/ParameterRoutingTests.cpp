// Parameter changes reach the audio-side fields; only the three preparation parameters ask for
// re-preparation, and that re-preparation leaves the processor running.

#include "TestHelpers.h"

using namespace testing_helpers;

namespace
{
using Processor = QLMorvaneBassBoosterAudioProcessor;

// Ties a parameter to the field it has to reach. The read lambda casts integers and booleans to
// float, so a single float comparison serves every field type.
struct RoutingCase
{
    // Also used as the test name suffix, so it has to be unique within one instantiation and stay
    // alphanumeric, as GoogleTest demands of parameterised names.
    const char* id;
    // Written in the parameter's own units, not normalised, while expected is in the field's
    // units: "mix" is set to 50 and its field reads 0.5.
    float value;
    std::function<float (Processor&)> read;
    float expected;
};

class ParameterRoutingTest : public ::testing::TestWithParam<RoutingCase>
{
};

std::string routingCaseName (const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.id; }

// Each row gets a fresh processor that was never prepared, so a route has to work before any
// prepareToPlay call. Every row sets a value other than the parameter's default, so a field still
// holding that default fails.
TEST_P (ParameterRoutingTest, ValueReachesItsField)
{
    Processor processor;
    setParameter (processor, GetParam().id, GetParam().value);
    EXPECT_FLOAT_EQ (GetParam().read (processor), GetParam().expected) << GetParam().id;
}

// Most values arrive unchanged, but some are converted on the way. Mixes go from percent to a
// fraction, so 40 becomes 0.4, and the phase switch becomes 180 degrees. Choices arrive as their
// index: 3 for "oversample" is the "8x" entry and is stored as an order, 2^3 = 8.
INSTANTIATE_TEST_SUITE_P (
    Routes, ParameterRoutingTest,
    ::testing::Values (
        RoutingCase{"input", 6.0f, [] (Processor& p) { return p.inputGainDb.load(); }, 6.0f},
        RoutingCase{"output", -12.5f, [] (Processor& p) { return p.outputGainDb.load(); }, -12.5f},
        RoutingCase{"mix", 50.0f, [] (Processor& p) { return p.mix.load(); }, 0.5f},
        RoutingCase{"phase", 1.0f, [] (Processor& p) { return p.phaseDegrees.load(); }, 180.0f},
        RoutingCase{"analog", 1.0f, [] (Processor& p) { return (float) p.analogOn.load(); }, 1.0f},
        RoutingCase{"bypass", 1.0f, [] (Processor& p) { return (float) p.bypassOn.load(); }, 1.0f},
        RoutingCase{"oversample", 3.0f, [] (Processor& p) { return (float) p.oversamplingOrder.load(); }, 3.0f},
        RoutingCase{"quality", 1.0f, [] (Processor& p) { return (float) p.bassStack.quality.load(); }, 1.0f},
        RoutingCase{"bassStackMix", 40.0f, [] (Processor& p) { return p.bassStack.getMix(); }, 0.4f},
        RoutingCase{"bassStackSolo", 1.0f, [] (Processor& p) { return (float) p.bassStack.solo.load(); }, 1.0f},
        RoutingCase{"subEngineWave", 3.0f, [] (Processor& p) { return (float) p.subEngine.wave.load(); }, 3.0f},
        RoutingCase{"subEngineSolo", 1.0f, [] (Processor& p) { return (float) p.subEngine.solo.load(); }, 1.0f},
        RoutingCase{"wobblerMix", 100.0f, [] (Processor& p) { return p.wobbler.getMix(); }, 1.0f},
        RoutingCase{"limitMix", 25.0f, [] (Processor& p) { return p.limit.getMix(); }, 0.25f},
        RoutingCase{"bitcrushBits", 4.0f, [] (Processor& p) { return p.bitcrush.bits.load(); }, 4.0f},
        RoutingCase{"degradeSmooth", 0.0f, [] (Processor& p) { return (float) p.degrade.smooth.load(); }, 0.0f}),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.id); });

// Runs the same test body under a second prefix, which has to differ from the first one. Here the
// mix is scaled to a fraction while drive, attack, release and peak keep their 0 to 100 scale, and
// the In and Out gains land in the module's frame.
INSTANTIATE_TEST_SUITE_P (
    DynamicsRoutes, ParameterRoutingTest,
    ::testing::Values (
        RoutingCase{"fetCompDrive", 30.0f, [] (Processor& p) { return p.fetComp.drive.load(); }, 30.0f},
        RoutingCase{"fetCompRatio", 2.0f, [] (Processor& p) { return (float) p.fetComp.ratioIndex.load(); }, 2.0f},
        RoutingCase{"fetCompAttack", 12.0f, [] (Processor& p) { return p.fetComp.attack.load(); }, 12.0f},
        RoutingCase{"fetCompRelease", 88.0f, [] (Processor& p) { return p.fetComp.release.load(); }, 88.0f},
        RoutingCase{"fetCompMix", 40.0f, [] (Processor& p) { return p.fetComp.getMix(); }, 0.4f},
        RoutingCase{"optoCompPeak", 75.0f, [] (Processor& p) { return p.optoComp.peak.load(); }, 75.0f},
        RoutingCase{"optoCompIn", -6.0f, [] (Processor& p) { return p.optoComp.frame.inputGainDb.load(); }, -6.0f},
        RoutingCase{"limitCeiling", -9.0f, [] (Processor& p) { return p.limit.ceilingDb.load(); }, -9.0f},
        RoutingCase{"limitCurve", 3.0f, [] (Processor& p) { return (float) p.limit.curve.load(); }, 3.0f},
        RoutingCase{"limitOut", 4.5f, [] (Processor& p) { return p.limit.frame.outputGainDb.load(); }, 4.5f}),
    routingCaseName);

TEST (ParameterRouting, OnlyPreparationParametersRequestRePreparation)
{
    auto processor = makePreparedProcessor (48000.0, 512);

    // Walks the full identifier list, so a new parameter that asks for re-preparation fails here
    // until it is added to the condition below.
    for (const auto* id : ParameterIds::all())
    {
        const bool expectsUpdate = *id == "oversample" || *id == "quality" || *id == "bassStackQuality";
        auto* parameter = processor->parameters.getParameter (*id);
        // Drops the request left by the previous round; without this, the one raised by
        // "oversample" would still be pending when the next parameter is checked.
        processor->cancelPendingUpdate();
        // Jumps to the far end of the normalised range so that the value really changes, since an
        // unchanged value would not reach the listeners. For example, "input" rests at 0.5 and
        // goes to 1, while "mix" rests at 1 and goes to 0.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ (processor->isUpdatePending(), expectsUpdate) << *id;
    }
}

TEST (ParameterRouting, UnknownIdentifiersAreIgnored)
{
    Processor processor;
    // Calls the listener directly, because the parameter tree cannot send an identifier it does
    // not hold.
    processor.parameterChanged ("noSuchParameter", 1.0f);
    processor.parameterChanged ("", 1.0f);
    EXPECT_FLOAT_EQ (processor.mix.load(), 1.0f);
}

TEST (ParameterRouting, BassStackQualityWinsAfterEveryPreparation)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    // Both "quality" and "bassStackQuality" write this field. The change shows at once, but
    // preparation applies "bassStackQuality" again and overwrites it.
    setParameter (*processor, "quality", 1.0f);
    EXPECT_EQ (processor->bassStack.quality.load(), 1);
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->bassStack.quality.load(), 0); // "bassStackQuality" is still Fast
}

TEST (ParameterRouting, AsynchronousRePreparationAppliesTheNewFactorAndResumes)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    setParameter (*processor, "oversample", 2.0f);
    // The change has only posted a request so far, so the old factor is still in force.
    EXPECT_EQ (processor->getOversamplingFactor(), 1);
    // Runs the pending callback on this thread, so the test needs no message loop. Choice index 2
    // then gives a factor of 2^2 = 4.
    processor->handleUpdateNowIfNeeded();
    EXPECT_EQ (processor->getOversamplingFactor(), 4);
    EXPECT_GT (processor->getLatencySamples(), 0);
    EXPECT_FALSE (processor->isSuspended());
}

TEST (ParameterRouting, RePreparationBeforeTheFirstPreparationDoesNothing)
{
    Processor processor;
    setParameter (processor, "oversample", 3.0f);
    // With no sample rate known yet, the callback has to leave everything unbuilt and must not
    // leave the processor suspended.
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (processor.preparedSampleRate, 0.0);
    EXPECT_EQ (processor.oversampling, nullptr);
    EXPECT_FALSE (processor.isSuspended());
}
TEST (ParameterRouting, NonFiniteValuesFallBackToTheDefault)
{
    Processor processor;
    // NaN compares false with everything, so a range check alone may let it through; non-finite
    // input has to be caught separately. The expected results are the defaults, 0 dB and 100
    // percent.
    processor.parameterChanged ("input", std::numeric_limits<float>::quiet_NaN());
    processor.parameterChanged ("mix", std::numeric_limits<float>::infinity());
    processor.parameterChanged ("wobblerRate", -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (processor.inputGainDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.mix.load(), 1.0f);

    processor.parameterChanged ("output", 99.0f); // and finite values are clamped
    EXPECT_FLOAT_EQ (processor.outputGainDb.load(), 24.0f);
}
} // namespace
