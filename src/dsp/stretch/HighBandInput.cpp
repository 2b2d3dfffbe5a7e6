// What the high band reads from the input history: its onsets, and the
// spectra of its frames (plain, or grains read faster or slower to move
// them in pitch).
#include "dsp/stretch/HighBandStretch.h"

#include <algorithm>
#include <cmath>

namespace qor
{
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
                    if (! periodic)
                        lastAttack = scanned;
                }
            }
        }
        chunkEnergy[chunkCount % 8] = e;
        ++chunkCount;
    }
}

// A rise within three chunks of the last is the same edge; otherwise it is
// periodic when, shorter than a frame and a quarter, its gap to the last
// repeats the period (the last gap that was not a multiple of it) or a
// whole multiple of it, or the period is a multiple of it (within 10 % and
// two chunks): a bright tone's edges do not all rise past the test, so
// some gaps span two or three periods.
bool HighBandStretch::risePeriodic() noexcept
{
    const int64_t gap = scanned - lastRise;
    if (gap <= 3 * kChunk)
        return lastRisePeriodic;
    const double tolerance = 0.1 * (double) gap + 2.0 * kChunk;
    const double period = (double) std::max (riseGap, (int64_t) 1);
    const double times = std::max (1.0, std::round ((double) gap / period));
    const double parts = std::max (1.0, std::round (period / (double) gap));
    lastRisePeriodic = gap < (int64_t) size * 5 / 4 && riseGap > 0
                       && (std::abs ((double) gap - times * period) < tolerance
                           || std::abs (period - parts * (double) gap) < tolerance);
    if (! lastRisePeriodic || times < 2.0)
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

// The grain spacings between the two analyses: a hop, or less when reading
// slower (so that a bin's lobe still tells its frequency unambiguously), in
// whole grain samples.
int HighBandStretch::grainLag (double step) const noexcept
{
    return (int) std::floor (std::min (1.0, step) * hop * denseFactor (step) / step);
}

// Grains of the input around `centreIn`, read every `step` input samples,
// windowed and transformed: a partial at w radians per input sample lies at
// step * w per grain sample, its lobe the window's own, so close partials
// move apart without being cut between regions. Reading faster than the
// input, the grain is read two or four times as densely and only its lower
// bins are kept: what would fold back from above the grain's Nyquist limit
// lies in the bins left out. The earlier grain is the last frame's where
// that lies close enough, otherwise the one `grainLag` reads back. Gives the
// input samples between the two. While the transposition glides, the reads
// to come follow it and the grains hold reads at both spacings.
double HighBandStretch::analyseGrains (const History& h, int64_t centreIn, double step) noexcept
{
    const int dense = denseFactor (step);
    const double spacing = step / dense;
    const int half = size * dense / 2, lag = grainLag (step);
    line.setSpacing (spacing);
    int64_t j = line.dense() == dense ? line.indexNear ((double) centreIn) : 0;
    const bool reuse = lastGrain != INT64_MIN && j - lastGrain >= 1 && j - lastGrain <= lag + 1
                       && line.canHold (dense, lastGrain - half, j + half);
    int64_t back = reuse ? lastGrain : j - lag;
    if (! line.canHold (dense, back - half, j + half))
    {
        j = 0;
        back = -lag;
        line.restart (dense, spacing, (double) centreIn, back - half);
    }
    line.extend (j + half, [&] (int c, int64_t pos) { return sample (h, c, pos); });
    if (reuse)
        std::swap (now, prev);
    for (int c = 0; c < numChannels; ++c)
    {
        grainSpectrum (c, j, dense, now[(size_t) c].data());
        if (! reuse)
            grainSpectrum (c, back, dense, prev[(size_t) c].data());
    }
    lastGrain = j;
    return line.positionOf (j) - line.positionOf (back);
}

void HighBandStretch::grainSpectrum (int channel, int64_t centre, int dense, std::complex<float>* dest) noexcept
{
    RealFft& transform = dense == 1 ? fft : denseFft[dense == 2 ? 0 : 1];
    const float* shape = dense == 1 ? window.data() : denseWindow[dense == 2 ? 0 : 1].data();
    const int length = size * dense, half = length / 2;
    float* t = transform.timeData();
    for (int k = 0; k < length; ++k)
    {
        int j = k - half;
        if (j < 0)
            j += length;
        t[j] = line.at (channel, centre - half + k) * shape[k];
    }
    transform.forward();
    const auto* spectrum = transform.spectrum();
    const float scale = 1.0f / (float) dense;
    for (int b = 0; b < bins; ++b)
        dest[b] = spectrum[b] * scale;
}

// The onset nearest the frame's centre, if the frame holds one (or the first
// 10 ms after it); a periodic tone's edges are passed over: frames placed on
// different periods put its upper partials out of step (a 110 Hz sawtooth
// sped up by half modulated 98 % deep, 11 % without; at +7 st, 82 against
// 3 %).
int64_t HighBandStretch::nearestOnset (int64_t centreIn, double step) const noexcept
{
    int64_t onset = INT64_MIN;
    const int64_t reach = (int64_t) std::ceil (size / 2 * std::max (1.0, step));
    for (int i = 0; i < onsetCount; ++i)
    {
        const auto& candidate = onsets[(size_t) ((onsetNewest - i + kOnsets) % kOnsets)];
        if (candidate.periodic)
            continue;
        const int64_t o = candidate.at;
        if (o >= centreIn - reach - 512 && o < centreIn + reach
            && (onset == INT64_MIN || std::abs (o - centreIn) < std::abs (onset - centreIn)))
            onset = o;
    }
    return onset;
}
} // namespace qor
