// The high band's frames: set-up, the crossover's turns, the frame
// itself, and its levelled output.
#include "dsp/stretch/HighBandStretch.h"

#include "dsp/stretch/FastTrig.h"
#include "dsp/stretch/HannWindow.h"
#include "dsp/stretch/OverlapLevel.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr float kTwoPi = 6.283185307179586f;

// The crossover in main-frame bins: 0.6 to 1.4 kHz at 48 kHz.
double crossLow (int mainBlock) { return 0.6 * mainBlock / 48.0; }
double crossHigh (int mainBlock) { return 1.4 * mainBlock / 48.0; }

// The high band's share of a main-frame bin: 0 up to the crossover, 1 above
// it, a raised cosine between.
float highShare (double mainBin, int mainBlock)
{
    const double lo = crossLow (mainBlock), hi = crossHigh (mainBlock);
    if (mainBin <= lo)
        return 0.0f;
    if (mainBin >= hi)
        return 1.0f;
    return (float) (0.5 - 0.5 * std::cos (3.141592653589793 * (mainBin - lo) / (hi - lo)));
}
} // namespace

void HighBandStretch::configure (int channels, int mainBlock, int ringSize)
{
    numChannels = channels;
    size = std::max (16, mainBlock / 12 * 2);
    hop = std::max (1, size / 4);
    bins = size / 2 + 1;
    window = hannWindow (size);
    const double energy = windowEnergy (window), mean = energy / hop;
    outputScale = (float) (1.0 / (mean * size));
    powerScale = (float) (1.0 / ((double) size * energy));
    weightScale = (float) (1.0 / mean);

    mainSize = mainBlock;
    highWeights.resize ((size_t) bins);
    weightsStep = 0.0;
    setGrainStep (1.0);
    lowWeights.resize ((size_t) (mainBlock / 2 + 1));
    for (size_t b = 0; b < lowWeights.size(); ++b)
        lowWeights[b] = 1.0f - highShare ((double) b, mainBlock);

    mainPerBin = (double) mainBlock / size;
    crossFrom = (int) std::floor (crossLow (mainBlock) / mainPerBin);
    lastTurn.assign ((size_t) bins, 0.0f);
    lastOmega.assign ((size_t) bins, 0.0f);
    pointTurn.assign ((size_t) bins, 0.0f);

    fft.setSize (size);
    now.assign ((size_t) channels, std::vector<std::complex<float>> ((size_t) bins));
    prev.assign ((size_t) channels, std::vector<std::complex<float>> ((size_t) bins));
    phaseNow.assign ((size_t) bins, 0.0f);
    binAdvance.assign ((size_t) bins, 0.0f);
    synthPhase.assign ((size_t) bins, 0.0f);
    turn.assign ((size_t) bins, {});
    // A grain and the one before it, four times as dense: up to 4.5 frames
    // of reads, each at most two input samples apart.
    const int lineReads = 5 * size;
    line.configure (channels, lineReads, 2 * lineReads + 2 * GrainLine::kReach + 4);
    for (int d = 0; d < 2; ++d)
    {
        const int length = size * (d == 0 ? 2 : 4);
        denseFft[d].setSize (length);
        denseWindow[d] = hannWindow (length);
    }
    ring.configure (channels, ringSize);
    gainRamp = std::max (1, size / 2);
    reset();
}

void HighBandStretch::reset()
{
    ring.clear();
    std::fill (synthPhase.begin(), synthPhase.end(), 0.0f);
    fresh = true;
    phase = 0;
    gainFrom = gainTo = 1.0f;
    smoothSum = smoothInput = 0.0;
    scanned = 0;
    chunkCount = 0;
    onsetCount = 0;
    lastOnset = -(int64_t (1) << 40);
    lastAttack = INT64_MIN;
    lastRise = -(int64_t (1) << 40);
    riseGap = 0;
    lastRisePeriodic = false;
    start = INT64_MIN;
    lastCentre = INT64_MIN;
    lastSounded = pointSounded = false;
    steppedOnset = lastGrain = INT64_MIN;
    line.clear();
}

// A partial at w radians per input sample turns, from one frame's centres to
// later ones, by w * (transpose * output samples - input samples) between.
void HighBandStretch::markMainPoint (int64_t centreIn, int64_t centreOut, float transpose) noexcept
{
    pointSounded = lastSounded;
    const float steps = transpose * (float) (centreOut - lastOut) - (float) (centreIn - lastIn);
    for (int b = crossFrom; b < bins; ++b)
        pointTurn[(size_t) b] = wrapPhase (lastTurn[(size_t) b] + lastOmega[(size_t) b] * steps);
}

bool HighBandStretch::bandTurn (int mainBin, float& turn) const noexcept
{
    const int b = (int) std::lround (mainBin / mainPerBin);
    if (! pointSounded || b < crossFrom || b >= bins)
        return false;
    turn = pointTurn[(size_t) b];
    return true;
}

// The turn each bin's frequency gets: that of the grain bin it moved to
// (read `step` times faster).
void HighBandStretch::keepTurns (float step) noexcept
{
    lastSounded = true;
    for (int b = crossFrom; b < bins; ++b)
    {
        const int j = step == 1.0f ? b : (int) std::lround ((float) b * step);
        const bool inside = j < bins;
        lastTurn[(size_t) b] = inside ? wrapPhase (synthPhase[(size_t) j] - phaseNow[(size_t) j]) : 0.0f;
        lastOmega[(size_t) b] = inside ? binAdvance[(size_t) j] / (float) hop : 0.0f;
    }
}

// The high band's share of each grain bin: by the input frequency it holds.
void HighBandStretch::setGrainStep (double step) noexcept
{
    if (step == weightsStep)
        return;
    weightsStep = step;
    for (int b = 0; b < bins; ++b)
        highWeights[(size_t) b] = highShare ((double) b / step * mainSize / size, mainSize);
}

void HighBandStretch::frame (const History& h, int64_t centreIn, int64_t centreOut, float rate, float transpose,
                             int placeAt) noexcept
{
    lastIn = centreIn;
    lastOut = centreOut;
    scanOnsets (h);
    // Transposing reads grains every `transpose` input samples; the two
    // analyses lie `apart` input samples apart (see grainLag). A grain
    // holds its input `step` times faster, so its content is scaled in time
    // about its centre: the frames that hold an attack read at the step of
    // the first of them, so that its parts before and after are scaled alike
    // even while the transposition moves.
    double step = std::min ((double) transpose, kMaxGrainStep);
    const int64_t onset = nearestOnset (centreIn, step);
    if (onset != INT64_MIN)
    {
        if (onset != steppedOnset)
        {
            steppedOnset = onset;
            onsetStep = step;
        }
        step = onsetStep;
    }
    setGrainStep (step);
    double apart = hop;
    if (step == 1.0)
    {
        // At unit rate the input one hop back is the last frame's (when that
        // was no grain): its spectra are reused.
        const bool reuse = lastCentre == centreIn - hop && lastGrain == INT64_MIN;
        if (reuse)
            std::swap (now, prev);
        for (int c = 0; c < numChannels; ++c)
        {
            analyse (h, c, centreIn, now[(size_t) c].data());
            if (! reuse)
                analyse (h, c, centreIn - hop, prev[(size_t) c].data());
        }
        lastGrain = INT64_MIN;
    }
    else
    {
        apart = analyseGrains (h, centreIn, step);
    }
    lastCentre = centreIn;
    // A grain bin's expected turn between the analyses, and the measured
    // turn as a phase advance over a hop of input.
    const float binTurn = kTwoPi * (float) apart / ((float) size * (float) step);
    const float perHop = (float) (hop / apart);
    float energy = 0.0f;
    for (int b = 0; b < bins; ++b)
    {
        std::complex<float> n = now[0][(size_t) b], p = prev[0][(size_t) b];
        for (int c = 1; c < numChannels; ++c)
        {
            n += now[(size_t) c][(size_t) b];
            p += prev[(size_t) c][(size_t) b];
        }
        energy += std::norm (n) * highWeights[(size_t) b];
        const float ph = fastAtan2 (n.imag(), n.real());
        const float expected = binTurn * (float) b;
        const float advance = (expected + wrapPhase (ph - fastAtan2 (p.imag(), p.real()) - expected)) * perHop;
        phaseNow[(size_t) b] = ph;
        binAdvance[(size_t) b] = advance;
        synthPhase[(size_t) b] = wrapPhase (synthPhase[(size_t) b] + transpose * advance);
    }
    if (energy < 1.0e-15f * (float) size)
    {
        fresh = true;
        lastSounded = false;
        return;
    }

    // A frame that holds an attack restarts from its own phases and is
    // anchored at the attack's energy centre over the next 10 ms (as the
    // main frames are), where the rate puts it.
    int delay = 0;
    if (onset != INT64_MIN || fresh)
    {
        std::copy (phaseNow.begin(), phaseNow.end(), synthPhase.begin());
        fresh = false;
    }
    if (onset != INT64_MIN)
    {
        double sum = 0.0, weighted = 0.0;
        for (int k = 0; k < 512; ++k)
            for (int c = 0; c < numChannels; ++c)
            {
                const float d = sample (h, c, onset + k) - sample (h, c, onset + k - 1);
                sum += (double) d * d;
                weighted += (double) d * d * k;
            }
        const bool isStart = start != INT64_MIN && onset <= start && start < onset + kChunk;
        const double anchor = isStart ? (double) start : (double) onset + (sum > 0.0 ? weighted / sum : 0.0);
        // The grain holds the input `step` times faster: the anchor lies at
        // a step-th of its input distance from the frame's centre.
        delay = (int) std::lround ((anchor - (double) centreIn) * (1.0 / rate - 1.0 / step));
        delay = std::clamp (delay, -size / 2, size / 2);
    }

    // Every bin keeps its own phase: turned as its measured frequency,
    // transposed, ran on since the last frame.
    keepTurns ((float) step);
    for (int b = 0; b < bins; ++b)
        turn[(size_t) b] = highWeights[(size_t) b] > 0.0f
                               ? highWeights[(size_t) b] * fastPhasor (synthPhase[(size_t) b] - phaseNow[(size_t) b])
                               : std::complex<float> {};
    const int half = size / 2;
    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = fft.spectrum();
        const auto* in = now[(size_t) c].data();
        for (int b = 0; b < bins; ++b)
            out[b] = in[b] * turn[(size_t) b];
        fft.inverse();
        ring.addFrame (c, fft.timeData(), size, half, delay, window.data(), outputScale, weightScale, placeAt);
    }
    // The analysed input's power in the band, weighted as the frames overlap.
    float power = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        for (int b = 0; b < bins; ++b)
            power += std::norm (now[(size_t) c][(size_t) b]) * highWeights[(size_t) b] * highWeights[(size_t) b]
                     * (b == 0 || b == bins - 1 ? 1.0f : 2.0f);
    ring.addInputPower (power * powerScale, size, delay, window.data(), weightScale, placeAt);
}

float HighBandStretch::take (int channel, int at) noexcept
{
    return ring.read (channel, at);
}

void HighBandStretch::clearAt (int at) noexcept
{
    ring.clearAt (at);
}

// The band's level against the input's, both smoothed over about four
// intervals (120 ms): on a bright steady tone moved in pitch the band's
// output can lose a dB in one interval and none in the next, and a gain
// that followed each interval alone swung the upper partials of a 100 Hz
// sawtooth moved up 3 st by 10 % (110 Hz at +7 st: 3.3 %). After silence it
// starts from the interval itself.
void HighBandStretch::measure (int at, int length) noexcept
{
    const auto e = ring.measure (at, length);
    gainFrom = gainTo;
    constexpr double keep = 0.75;
    if (! (e.sum > 1.0e-12))
        smoothSum = smoothInput = 0.0;
    const double k = smoothSum > 0.0 ? keep : 0.0;
    smoothSum = k * smoothSum + (1.0 - k) * e.sum;
    smoothInput = k * smoothInput + (1.0 - k) * e.input;
    gainTo = inputLevelGain (smoothSum, smoothInput);
}

float HighBandStretch::gainAt (int sinceMeasure) const noexcept
{
    return sinceMeasure >= gainRamp ? gainTo : gainFrom + (gainTo - gainFrom) * (float) sinceMeasure / (float) gainRamp;
}
} // namespace qor
