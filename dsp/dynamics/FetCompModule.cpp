#include "dsp/dynamics/FetCompModule.h"

#include "dsp/core/ChannelLoops.h"
#include "dsp/core/DynamicsCommon.h"
#include "dsp/core/VectorMath.h"

#include <algorithm>

namespace
{
// The input stage's model, 22 rows of 6. Entries 3, 4, 7, 8, 11, 12, 61 to 66, 74 and 75 are
// state; entry 1 is the design rate and entry 2 the output scale.
constexpr std::array<double, 132> fetInputStageTable{
    0,
    48000.0,
    230400000.0,
    0,
    0,
    0,
    -3.047289672207003,
    0,
    0,
    0,
    -3.4095626009784445,
    0,
    0,
    0,
    -7.061821428812164e-06,
    0,
    5.91696455874628e-06,
    0,
    -6.279102334785873e-06,
    0,
    6.051290872990812e-06,
    0,
    5.904571338455525,
    0,
    6.73255410599739,
    0,
    1.3998611597147643e-05,
    0,
    -1.1737807555166487e-05,
    0,
    1.2258017141560693e-05,
    0,
    -1.1769217779895336e-05,
    -5.7180799055968885,
    -6.646464512487946,
    -1.3874463501185115e-05,
    1.1641743081772669e-05,
    -1.1960484946800782e-05,
    1.1440535529184412e-05,
    2.7675447212401654,
    3.2804278174612564,
    6.875598788188878e-06,
    -5.772867847335142e-06,
    5.8328133335852424e-06,
    -5.558264769216938e-06,
    -0.5355584373520537,
    -0.6475726687463007,
    0,
    -1.3628812829458285e-06,
    0,
    1.1449785391218658e-06,
    0,
    -1.1373460833215656e-06,
    0,
    1.0797194352733215e-06,
    0.6288119554602551,
    0.6906178587540438,
    1.4249558276065847e-06,
    -1.193010777139188e-06,
    1.286102889762284e-06,
    -1.2440632883362745e-06,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    2.2981347744949262e-10,
    0,
    9.235948652781711e-10,
    0,
    2.4722865860017508e-08,
    -2.4722865860017508e-08,
    0,
    0,
    -9.235948652781711e-10,
    -2.2981347744949262e-10,
    0,
    5.5149937250167175e-09,
    -5.5149937250167175e-09,
    0,
    -6.408709771161503e-10,
    0,
    -2.7587375884486535e-09,
    0,
    -1.235987263553978e-07,
    1.235987263553978e-07,
    2.7587375884486535e-09,
    6.408709771161503e-10,
    0,
    -2.7663200946305472e-08,
    2.7663200946305472e-08,
    0,
    3.6251860575762015e-10,
    0,
    1.8231029509463622e-09,
    0,
    2.471662468214183e-07,
    -2.471662468214183e-07,
    -1.8231029509463622e-09,
    -3.6251860575762015e-10,
    0,
    5.541109574325186e-08,
    -5.541109574325186e-08,
    4.5959639357569886e-10,
    1.847182495394579e-09,
    -2.4713504093203994e-07,
    2.4713504093203994e-07,
    -1.847182495394579e-09,
    -4.5959639357569886e-10,
    -5.540407668338405e-08,
    5.540407668338405e-08,
    -5.923320832071108e-10,
    -2.7466978162245453e-09,
    1.235519175213302e-07,
    -1.235519175213302e-07,
    2.7466978162245453e-09,
    5.923320832071108e-10,
    2.765270129715081e-08,
    -2.765270129715081e-08,
    1.812745835404532e-10,
    9.115550930540626e-10,
    -2.470726291532832e-08,
    2.470726291532832e-08,
    -9.115550930540626e-10,
    -1.812745835404532e-10,
    -5.511513135729866e-09,
    5.511513135729866e-09,
    0,
    0,
    0,
};

constexpr double stageRate = 0.004073836948085289;
constexpr double stageDecay = 0.993;

// Where the stage's four internal parameters settle, each scaled by the per-sample rise.
const double riseP1 = (std::exp (0.55) - 1.0) * stageRate;
const double riseP3 = (std::exp (0.5) - 1.0) * stageRate;
const double riseP4 = (std::exp (0.75) - 1.0) * stageRate;
constexpr double riseP2 = 0.007000000000000006;

// The output band-pass: zeros at DC and Nyquist, nearly flat in between, the same at every rate.
constexpr double outputGain = 0.9983600143393365;
constexpr double outputA1 = -0.0026021762038342666;
constexpr double outputA2 = -0.9967200286786729;

constexpr double ratios[] = {4.0, 8.0, 12.0, 20.0};
} // namespace

//==============================================================================
void FetInputStage::loadCoefficients() noexcept
{
    t = fetInputStageTable;
    isSettled = false;
}

double FetInputStage::processSample (double x) noexcept
{
    const double f = t[1];
    const double p1 = stageDecay * t[4] + riseP1;
    const double p2 = stageDecay * t[8] + riseP2;
    const double p3 = stageDecay * t[12] + riseP3;
    t[3] = p1;
    t[7] = p2;
    t[11] = p3;

    const auto phi = [&] (int p, int q, int r, int s, int u, int v, double k1, double k2, double k3, double k4)
    {
        return (((p3 * t[(size_t) p] + t[(size_t) q]) * f + k1) * p3 + k2 + t[(size_t) r]) * p2 +
               ((p3 * t[(size_t) s] + t[(size_t) u]) * f + k3) * p3 + k4 + t[(size_t) v];
    };

    const double a1 = phi (16, 14, 10, 20, 18, 6, 5.9565237186161e-30, 2.23865851498128e-15, -8.95463405992537e-15,
                           9.90024341665349e-14);
    const double a2 = phi (28, 26, 24, 32, 30, 22, 1.19130474372322e-29, 4.47731702996255e-15, -1.79092681198507e-14,
                           1.9800486833307e-13);
    const double a3 = phi (36, 35, 34, 38, 37, 33, 1.19130474372322e-29, 4.47731702996255e-15, -1.79092681198507e-14,
                           1.9800486833307e-13);
    const double a4 = phi (42, 41, 40, 44, 43, 39, 5.9565237186161e-30, 2.23865851498128e-15, -8.95463405992537e-15,
                           9.90024341665349e-14);
    const double a5 = phi (50, 48, 46, 54, 52, 45, 1.19130474372322e-30, 4.47731702996255e-16, -1.79092681198507e-15,
                           1.9800486833307e-14);
    const double a0 = phi (58, 57, 56, 60, 59, 55, 1.19130474372322e-30, 4.47731702996255e-16, -1.79092681198507e-15,
                           1.9800486833307e-14);

    // One reciprocal in place of a division in the recursion, and the newest value added last, so
    // the next sample waits on one multiply-add and one multiply instead of a chain and a divide.
    const double inverseA0 = 1.0 / a0, outputScale = p1 / a0;
    const double h1 = t[62], h2 = t[63], h3 = t[64], h4 = t[65], h5 = t[66];
    const double w = 2.0 * (x - 1.0e-15) - (a5 * h5 + a4 * h4 + a3 * h3 + a2 * h2 + a1 * h1) * inverseA0;

    const double p4 = stageDecay * t[75] + riseP4;
    t[74] = p4;

    const auto psi = [&] (int alpha, int beta, int gamma, int delta, int epsilon, int zeta, int eta, int theta)
    {
        return ((p4 * t[(size_t) alpha] + t[(size_t) beta]) * p3 + p4 * t[(size_t) gamma] + t[(size_t) delta]) * p2 +
               p4 * t[(size_t) epsilon] + (p4 * t[(size_t) zeta] + t[(size_t) eta]) * p3 + t[(size_t) theta];
    };

    const double b0 = psi (73, 72, 76, 70, 77, 80, 79, 68);
    const double b1 = psi (87, 86, 88, 84, 89, 92, 91, 82);
    const double b2 = psi (99, 98, 100, 96, 101, 104, 103, 94);
    const double b3 = psi (108, 107, 109, 106, 110, 112, 111, 105);
    const double b4 = psi (116, 115, 117, 114, 118, 120, 119, 113);
    const double b5 = psi (124, 123, 125, 122, 126, 128, 127, 121);

    const double y = (b0 * w + b1 * h1 + b2 * h2 + b3 * h3 + b4 * h4 + b5 * h5) * outputScale * t[2] + 1.0e-15;

    // Each parameter follows p = 0.993 p + rise, which lands on a fixed point in double precision;
    // from then on every coefficient above comes out the same, so they are kept.
    if (p1 == t[4] && p2 == t[8] && p3 == t[12] && p4 == t[75])
    {
        settled.a = {a1, a2, a3, a4, a5};
        settled.b = {b0, b1, b2, b3, b4, b5};
        settled.inverseA0 = inverseA0;
        settled.outputScale = outputScale;
        isSettled = true;
    }

    pushHistory (w);
    t[4] = p1;
    t[8] = p2;
    t[12] = p3;
    t[75] = p4;
    return y;
}

void FetInputStage::pushHistory (double w) noexcept
{
    t[61] = w;
    std::copy_backward (t.begin() + 62, t.begin() + 66, t.begin() + 67);
    t[62] = w;
}

void FetInputStage::processPair (FetInputStage& left, FetInputStage& right, double x0, double x1, double& y0,
                                 double& y1) noexcept
{
    if (! (left.isSettled && right.isSettled))
    {
        y0 = left.processSample (x0);
        y1 = right.processSample (x1);
        return;
    }

    // Both stages start from the same table and move their parameters alike whatever their input,
    // so their settled coefficients are the same; the arithmetic is processSample's, in its order.
    const auto& k = left.settled;
    FetInputStage* stages[2] = {&left, &right};
    const double x[2] = {x0, x1};
    double y[2];
    for (int c = 0; c < 2; ++c)
    {
        auto& t = stages[c]->t;
        const double h1 = t[62], h2 = t[63], h3 = t[64], h4 = t[65], h5 = t[66];
        const double w = 2.0 * (x[c] - 1.0e-15) -
                         (k.a[4] * h5 + k.a[3] * h4 + k.a[2] * h3 + k.a[1] * h2 + k.a[0] * h1) * k.inverseA0;
        y[c] =
            (k.b[0] * w + k.b[1] * h1 + k.b[2] * h2 + k.b[3] * h3 + k.b[4] * h4 + k.b[5] * h5) * k.outputScale * t[2] +
            1.0e-15;
        stages[c]->pushHistory (w);
    }
    y0 = y[0];
    y1 = y[1];
}

//==============================================================================
double FetCompModule::colour (double x) noexcept
{
    // Inside -1..1 the polynomial itself; beyond, its value and slope at the edge carried on.
    if (x > 1.0)
        return 1.0 + 1.01 * (x - 1.0);
    if (x < -1.0)
        return -1.02 + 1.09 * (x + 1.0);

    const double x2 = x * x;
    const double x4 = x2 * x2;
    return x + 0.01 * (x4 * x - x4);
}

void FetCompModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    frame.prepare (spec);
    gains.assign ((size_t) frame.dryBuffer.getNumSamples(), 0.0);

    designDetectorSections();
    coefficientsDirty.store (false);
    updateCoefficients();

    for (auto& section : outputSections)
        section.setCoefficients (outputGain, 0.0, -outputGain, outputA1, outputA2);

    reset();
}

void FetCompModule::reset() noexcept
{
    frame.reset();

    for (auto& stage : inputStages)
        stage.loadCoefficients();
    for (auto& section : detectorSections)
        section.clear();
    for (auto& section : outputSections)
        section.clear();

    envelope = 0.0;
}

void FetCompModule::updateCoefficients() noexcept
{
    const double attackMs = ((double) attack.load() * 0.01 * 780.0 + 20.0) / 10.0;
    const double releaseMs = (double) release.load() * 0.01 * 1050.0 + 50.0;
    attackCoefficient = std::pow (0.01, 1.0 / (attackMs * sampleRate * 0.001));
    releaseCoefficient = std::pow (0.01, 1.0 / (releaseMs * sampleRate * 0.001));

    ratio = ratios[juce::jlimit (0, 3, ratioIndex.load())];
    slope = 1.0 - 1.0 / ratio;

    const double d = (double) drive.load() * 0.01;
    kneeWidthDb = 12.0 * d;
    thresholdDb = -60.0 * d;
    kneeLowDb = thresholdDb - kneeWidthDb / 2.0;
    kneeHighDb = thresholdDb + kneeWidthDb / 2.0;
}

void FetCompModule::designDetectorSections() noexcept
{
    const double pi = juce::MathConstants<double>::pi;

    {
        // High-pass at 20 Hz keeps rumble and DC out of the detector.
        const double k = std::tan (pi * 20.0 / sampleRate), q = 0.707;
        const double c = 1.0 / (1.0 + k / q + k * k);
        detectorSections[0].setCoefficients (c, -2.0 * c, c, 2.0 * (k * k - 1.0) * c, (1.0 - k / q + k * k) * c);
    }
    {
        // A 0 dB peaking section at 500 Hz: numerator equals denominator, so it passes unchanged.
        const double k = std::tan (pi * 500.0 / sampleRate), q = 0.207;
        const double c = 1.0 / (1.0 + k / q + k * k);
        const double a1 = 2.0 * (k * k - 1.0) * c, a2 = (1.0 - k / q + k * k) * c;
        detectorSections[1].setCoefficients ((1.0 + k / q + k * k) * c, a1, a2, a1, a2);
    }
    {
        // Shelf 6 dB down above 10 kHz, so bright transients pump less.
        const double k = std::tan (pi * designFrequencyBelowNyquist (10000.0, sampleRate) / sampleRate), q = 0.207,
                     a = std::pow (10.0, 0.3);
        const double c = 1.0 / (a + a * k / q + k * k);
        detectorSections[2].setCoefficients ((1.0 + k / q + k * k) * c, 2.0 * (k * k - 1.0) * c,
                                             (1.0 - k / q + k * k) * c, 2.0 * (k * k - a) * c,
                                             (a - a * k / q + k * k) * c);
    }
}

void FetCompModule::process (juce::AudioBuffer<float>& buffer)
{
    if (coefficientsDirty.exchange (false))
        updateCoefficients();

    frame.process (buffer, [this] (auto& b, int nch, int n) { effect (b, nch, n); });
}

void FetCompModule::effect (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // The frame hands over at most its prepared length, which the work buffers hold.
    if (gains.size() < (size_t) numSamples)
        return;

    float* const left = buffer.getWritePointer (0);
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // The block in passes, each sample's arithmetic unchanged: refused and clamped input in place,
    // the side chain to the envelope, the gains, and each channel's colouring and output section.
    for (int i = 0; i < numSamples; ++i)
        left[i] = dynamics::saneInput (left[i]);
    if (right != nullptr)
        for (int i = 0; i < numSamples; ++i)
            right[i] = dynamics::saneInput (right[i]);

    // The side chain's mean (a mono block feeds its one channel to both stages) straight into the
    // detector sections and the envelope.
    double* const gain = gains.data();
    auto d0 = detectorSections[0], d1 = detectorSections[1], d2 = detectorSections[2];
    double env = envelope;
    FetInputStage::processPairMean (inputStages[0], inputStages[1], left, right != nullptr ? right : left, numSamples,
                                    [&] (int i, float side)
                                    {
                                        auto s = (float) d0.processSample (side);
                                        s = (float) d1.processSample (s);
                                        s = (float) d2.processSample (s);
                                        env = dynamics::followPeak (env, std::abs (s), attackCoefficient,
                                                                    releaseCoefficient);
                                        gain[i] = env;
                                    });
    detectorSections = {d0, d1, d2};
    envelope = env;

    // The gain computer in two loops the compiler vectorises, with the inline log and exp: each
    // envelope's change in dB, then its gain.
    for (int i = 0; i < numSamples; ++i)
        gain[i] = dynamics::softKneeGainChangeDb (vector_math::log (gain[i]) * dynamics::decibelsPerNeper, thresholdDb,
                                                  kneeWidthDb, kneeLowDb, kneeHighDb, slope);
    gainReductionDb.store (numSamples > 0 ? (float) gain[numSamples - 1] : 0.0f);

    // Below the knee there is no change, and exp (0) is exactly 1.
    for (int i = 0; i < numSamples; ++i)
        gain[i] = gain[i] == 0.0 ? 1.0 : vector_math::exp (gain[i] * dynamics::nepersPerDecibel);

    // Both output sections in one loop, so their recursions overlap.
    channel_loops::sideBySide (outputSections[0], outputSections[1], left, right, numSamples,
                               [gain] (BiquadSection& section, float x, int i)
                               { return (float) section.processSample ((float) (colour (x) * gain[i])); });
}
