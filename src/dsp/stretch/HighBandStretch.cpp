#include "dsp/stretch/HighBandStretch.h"

#include "dsp/stretch/FastTrig.h"
#include "dsp/stretch/PeakRegions.h"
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
    window.resize ((size_t) size);
    for (int k = 0; k < size; ++k)
        window[(size_t) k] = 0.5f - 0.5f * std::cos (kTwoPi * (float) k / (float) size);
    double mean = 0.0;
    for (int offset = 0; offset < hop; ++offset)
        for (int k = offset; k < size; k += hop)
            mean += (double) window[(size_t) k] * window[(size_t) k];
    mean /= hop;
    outputScale = (float) (1.0 / (mean * size));
    double windowEnergy = 0.0;
    for (float w : window)
        windowEnergy += (double) w * w;
    powerScale = (float) (1.0 / ((double) size * windowEnergy));
    weightScale = (float) (1.0 / mean);

    highWeights.resize ((size_t) bins);
    for (int b = 0; b < bins; ++b)
        highWeights[(size_t) b] = highShare ((double) b * mainBlock / size, mainBlock);
    lowWeights.resize ((size_t) (mainBlock / 2 + 1));
    for (size_t b = 0; b < lowWeights.size(); ++b)
        lowWeights[b] = 1.0f - highShare ((double) b, mainBlock);

    mainPerBin = (double) mainBlock / size;
    crossFrom = (int) std::floor (crossLow (mainBlock) / mainPerBin);
    crossTo = std::min (bins, (int) std::ceil (crossHigh (mainBlock) / mainPerBin) + 1);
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
    magnitude.assign ((size_t) bins, 0.0f);
    peaks.reserve ((size_t) bins);
    regionStart.reserve ((size_t) bins + 1);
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
    scanned = 0;
    chunkCount = 0;
    onsetCount = 0;
    lastOnset = -(int64_t (1) << 40);
    lastRise = -(int64_t (1) << 40);
    riseGap = 0;
    lastRisePeriodic = false;
    start = INT64_MIN;
    lastCentre = INT64_MIN;
    lastSounded = pointSounded = false;
}

// A partial at w radians per input sample turns, from one frame's centres to
// later ones, by w * (transpose * output samples - input samples) between.
void HighBandStretch::markMainPoint (int64_t centreIn, int64_t centreOut, float transpose) noexcept
{
    pointSounded = lastSounded;
    const float steps = transpose * (float) (centreOut - lastOut) - (float) (centreIn - lastIn);
    for (int b = crossFrom; b < crossTo; ++b)
        pointTurn[(size_t) b] = wrapPhase (lastTurn[(size_t) b] + lastOmega[(size_t) b] * steps);
}

bool HighBandStretch::crossoverTurn (int mainBin, float& turn) const noexcept
{
    const int b = (int) std::lround (mainBin / mainPerBin);
    if (! pointSounded || b < crossFrom || b >= crossTo)
        return false;
    turn = pointTurn[(size_t) b];
    return true;
}

// The turn each crossover bin gets: its own without transposition, its
// region's peak's with it (regions then move whole).
void HighBandStretch::keepCrossoverTurns (float transpose) noexcept
{
    lastSounded = true;
    if (transpose == 1.0f)
    {
        for (int b = crossFrom; b < crossTo; ++b)
        {
            lastTurn[(size_t) b] = wrapPhase (synthPhase[(size_t) b] - phaseNow[(size_t) b]);
            lastOmega[(size_t) b] = binAdvance[(size_t) b] / (float) hop;
        }
        return;
    }
    for (size_t r = 0; r + 1 < regionStart.size(); ++r)
    {
        const int p = peaks[r];
        const float turn = wrapPhase (synthPhase[(size_t) p] - phaseNow[(size_t) p]);
        for (int b = std::max (regionStart[r], crossFrom); b < std::min (regionStart[r + 1], crossTo); ++b)
        {
            lastTurn[(size_t) b] = turn;
            lastOmega[(size_t) b] = binAdvance[(size_t) p] / (float) hop;
        }
    }
}

float HighBandStretch::sample (const History& h, int channel, int64_t pos) const noexcept
{
    const int64_t back = h.count - pos;
    if (back < 1 || back > h.size)
        return 0.0f;
    int at = h.write - (int) back;
    if (at < 0)
        at += h.size;
    return (*h.channels)[(size_t) channel][(size_t) at];
}

void HighBandStretch::scanOnsets (const History& h) noexcept
{
    scanned = std::max (scanned, h.count - h.size + 1);
    for (; scanned + kChunk <= h.count; scanned += kChunk)
    {
        float e = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            float last = sample (h, c, scanned - 1);
            for (int k = 0; k < kChunk; ++k)
            {
                const float x = sample (h, c, scanned + k);
                e += (x - last) * (x - last);
                last = x;
            }
        }
        if (chunkCount >= 8)
        {
            float mean = 0.0f;
            for (float v : chunkEnergy)
                mean += v;
            mean *= 0.125f;
            // A rise of 8 dB over the last 8 ms, from anything but silence's
            // own rounding, at most one onset per 10 ms.
            if (e > 6.0f * mean && e > 1.0e-7f)
            {
                const bool periodic = risePeriodic();
                if (scanned - lastOnset > size / 2)
                {
                    onsetNewest = (onsetNewest + 1) % kOnsets;
                    onsets[onsetNewest] = { scanned, periodic };
                    onsetCount = std::min (onsetCount + 1, kOnsets);
                    lastOnset = scanned;
                }
            }
        }
        chunkEnergy[chunkCount % 8] = e;
        ++chunkCount;
    }
}

// A rise within a quarter frame of the last is the same edge; otherwise it
// is periodic when its gap to the last repeats the gap before (within 10 %
// and two chunks) and is shorter than a frame and a quarter.
bool HighBandStretch::risePeriodic() noexcept
{
    const int64_t gap = scanned - lastRise;
    if (gap <= size / 4)
        return lastRisePeriodic;
    lastRisePeriodic = gap < (int64_t) size * 5 / 4
                       && std::abs ((double) (gap - riseGap)) < 0.1 * (double) gap + 2.0 * kChunk;
    riseGap = gap;
    lastRise = scanned;
    return lastRisePeriodic;
}

void HighBandStretch::analyse (const History& h, int channel, int64_t centreIn, std::complex<float>* dest) noexcept
{
    float* t = fft.timeData();
    const int half = size / 2;
    for (int k = 0; k < size; ++k)
    {
        int j = k - half;
        if (j < 0)
            j += size;
        t[j] = sample (h, channel, centreIn - half + k) * window[(size_t) k];
    }
    fft.forward();
    std::copy (fft.spectrum(), fft.spectrum() + bins, dest);
}

void HighBandStretch::frame (const History& h, int64_t centreIn, int64_t centreOut, float rate, float transpose,
                             int placeAt) noexcept
{
    lastIn = centreIn;
    lastOut = centreOut;
    scanOnsets (h);
    // At unit rate the input one hop back is the last frame's: its spectra
    // are reused.
    const bool reuse = lastCentre == centreIn - hop;
    if (reuse)
        std::swap (now, prev);
    for (int c = 0; c < numChannels; ++c)
    {
        analyse (h, c, centreIn, now[(size_t) c].data());
        if (! reuse)
            analyse (h, c, centreIn - hop, prev[(size_t) c].data());
    }
    lastCentre = centreIn;
    const float binHop = kTwoPi * (float) hop / (float) size;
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
        magnitude[(size_t) b] = std::norm (n) * highWeights[(size_t) b];
        const float ph = fastAtan2 (n.imag(), n.real());
        const float omegaHop = binHop * (float) b + wrapPhase (ph - fastAtan2 (p.imag(), p.real()) - binHop * (float) b);
        phaseNow[(size_t) b] = ph;
        binAdvance[(size_t) b] = omegaHop;
        synthPhase[(size_t) b] = wrapPhase (synthPhase[(size_t) b] + transpose * omegaHop);
    }
    if (energy < 1.0e-15f * (float) size)
    {
        fresh = true;
        lastSounded = false;
        return;
    }

    // The onset nearest the frame's centre, if the frame holds one: anchored
    // at its energy centre over the next 10 ms (as the main frames do).
    // Every frame that holds some of an attack's first 10 ms places it.
    // A periodic tone's edges are passed over while only stretching: frames
    // placed on different periods put its upper partials out of step (a
    // 110 Hz sawtooth sped up by half modulated 98 % deep, 11 % without).
    // While transposing they are kept: there the resets hold such a tone
    // together better than the frames alone (82 against 118 % at +7 st).
    int64_t onset = INT64_MIN;
    for (int i = 0; i < onsetCount; ++i)
    {
        const auto& candidate = onsets[(size_t) ((onsetNewest - i + kOnsets) % kOnsets)];
        if (candidate.periodic && transpose == 1.0f)
            continue;
        const int64_t o = candidate.at;
        if (o >= centreIn - size / 2 - 512 && o < centreIn + size / 2
            && (onset == INT64_MIN || std::abs (o - centreIn) < std::abs (onset - centreIn)))
            onset = o;
    }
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
        delay = (int) std::lround ((anchor - (double) centreIn) * (1.0 / rate - 1.0));
        delay = std::clamp (delay, -size / 2, size / 2);
    }

    // Transposition moves each peak's region whole (its bins keep their
    // spacing, so a tone stays one tone and the energy stays what it was);
    // without it every bin keeps its own phase.
    findPeakRegions (magnitude.data(), bins, 0.0f, peaks, regionStart);
    keepCrossoverTurns (transpose);
    if (transpose == 1.0f)
        for (int b = 0; b < bins; ++b)
            turn[(size_t) b] = highWeights[(size_t) b] > 0.0f
                                   ? highWeights[(size_t) b] * fastPhasor (synthPhase[(size_t) b] - phaseNow[(size_t) b])
                                   : std::complex<float> {};
    const int half = size / 2;
    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = fft.spectrum();
        std::fill (out, out + bins, std::complex<float> {});
        const auto* in = now[(size_t) c].data();
        if (transpose == 1.0f)
        {
            for (int b = 0; b < bins; ++b)
                out[b] = in[b] * turn[(size_t) b];
        }
        else
        {
            for (size_t r = 0; r + 1 < regionStart.size(); ++r)
            {
                const int p = peaks[r];
                const int shift = (int) std::lround ((float) p * transpose) - p;
                const auto rotation = fastPhasor (synthPhase[(size_t) p] - phaseNow[(size_t) p]);
                const int lo = std::max (regionStart[r], -shift), hi = std::min (regionStart[r + 1], bins - shift);
                for (int b = lo; b < hi; ++b)
                    out[b + shift] += in[b] * (highWeights[(size_t) b] * rotation);
            }
        }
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

void HighBandStretch::measure (int at, int length) noexcept
{
    const auto e = ring.measure (at, length);
    gainFrom = gainTo;
    gainTo = inputLevelGain (e.sum, e.input);
}

float HighBandStretch::gainAt (int sinceMeasure) const noexcept
{
    return sinceMeasure >= gainRamp ? gainTo : gainFrom + (gainTo - gainFrom) * (float) sinceMeasure / (float) gainRamp;
}
} // namespace qor
