// What the high band reads from the input history: its onsets, and the
// spectra of its frames (plain, or grains read faster or slower to move
// them in pitch).
#include "dsp/stretch/HighBandStretch.h"

#include "dsp/resample/SincReader.h"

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

// The grain spacings between the two analyses: a hop, or less when reading
// slower (so that a bin's lobe still tells its frequency unambiguously), in
// whole grain samples, so both grains come from one run of reads.
int HighBandStretch::grainLag (double step) const noexcept
{
    return (int) std::floor (std::min (1.0, step) * hop * denseFactor (step) / step);
}

// The grain's input around `centre`, read every `step` input samples,
// windowed and transformed: a partial at w radians per input sample lies at
// step * w per grain sample, its lobe the window's own, so close partials
// move apart without being cut between regions. Reading faster than the
// input, the grain is read two or four times as densely and only its lower
// bins are kept: what would fold back from above the grain's Nyquist limit
// lies in the bins left out. With `lag`, the earlier grain, that many reads
// back, is analysed too.
void HighBandStretch::analyseGrain (const History& h, double centre, double step, int lag) noexcept
{
    const int dense = denseFactor (step);
    RealFft& transform = dense == 1 ? fft : denseFft[dense == 2 ? 0 : 1];
    const float* shape = dense == 1 ? window.data() : denseWindow[dense == 2 ? 0 : 1].data();
    const int length = size * dense, half = length / 2, reads = length + lag;
    const double spacing = step / dense;
    const double firstPos = centre - (half + lag) * spacing;
    const int64_t from = (int64_t) std::floor (firstPos) - kGrainReach;
    const int span = std::min ((int) grainInput[0].size(), (int) std::ceil (reads * spacing) + 2 * kGrainReach + 2);
    for (int c = 0; c < numChannels; ++c)
        for (int k = 0; k < span; ++k)
            grainInput[(size_t) c][(size_t) k] = sample (h, c, from + k);
    const double first = firstPos - (double) from;
    // Beyond four times the input's speed the kernel itself is lowered.
    const double ratio = spacing > 1.0 ? spacing * kAntiAliasMargin : spacing;
    float* t = transform.timeData();
    const float scale = 1.0f / (float) dense;
    for (int c = 0; c < numChannels; c += 2)
    {
        const int right = std::min (c + 1, numChannels - 1);
        auto* readL = grainCopy.data();
        auto* readR = grainCopy.data() + grainCopy.size() / 2;
        for (int k = 0; k < reads; ++k)
            readShortSinc (grainInput[(size_t) c].data(), grainInput[(size_t) right].data(), span,
                           first + k * spacing, ratio, readL[k], readR[k]);
        for (int ch = c; ch <= right; ++ch)
            for (int earlier = lag > 0 ? 1 : 0; earlier >= 0; --earlier)
            {
                const float* grain = (ch == c ? readL : readR) + (earlier ? 0 : lag);
                for (int k = 0; k < length; ++k)
                {
                    int j = k - half;
                    if (j < 0)
                        j += length;
                    t[j] = grain[k] * shape[k];
                }
                transform.forward();
                auto& dest = earlier ? prev[(size_t) ch] : now[(size_t) ch];
                const auto* spectrum = transform.spectrum();
                for (int b = 0; b < bins; ++b)
                    dest[(size_t) b] = spectrum[b] * scale;
            }
    }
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
