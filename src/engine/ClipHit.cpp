/*
 * Helpers on clip records: resampling a buffer, copying a bounded sample range, cutting the played
 * clip from a basis by trim and reverse, deciding whether a closed capture is refused, and
 * building a normalised min/max overview. The basis passed in is never changed. cutPlayedClip
 * returns either a new record or the basis pointer itself, so callers can compare pointers to tell
 * whether anything was cut.
 */
#include "engine/ClipHit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qor
{
juce::AudioBuffer<float> lagrangeResample (const juce::AudioBuffer<float>& src, double speedRatio, int newLength)
{
    const int length = src.getNumSamples();
    juce::AudioBuffer<float> out (src.getNumChannels(), newLength);
    for (int c = 0; c < src.getNumChannels(); ++c)
    {
        // Reads the source in place; past its end the interpolator is fed zeros.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (speedRatio, src.getReadPointer (c), out.getWritePointer (c), newLength, length, 0);
    }
    return out;
}

bool copyClipRange (const ClipHit& clip, juce::AudioBuffer<float>& dst, int64_t first, int count) noexcept
{
    // The request is intersected with [0, length): first -10 and count 100 on a 50-sample clip
    // give from 0 and to 50, written to dst from its sample 10.
    const int64_t from = std::max<int64_t> (first, 0), to = std::min<int64_t> (first + count, clip.length());
    // Only channels 0 and 1 are copied, so both buffers need two channels.
    for (int c = 0; c < 2 && to > from; ++c)
        dst.copyFrom (c, (int) (from - first), clip.audio, c, (int) from, (int) (to - from));
    return to > from;
}

HitPtr cutPlayedClip (const HitPtr& basis, bool reversed, int64_t trimStart, int64_t trimEnd)
{
    if (basis == nullptr)
        return basis;
    const int64_t L = basis->length();
    const int64_t s = std::clamp<int64_t> (trimStart, 0, L);
    int64_t e = trimEnd > 0 ? std::min (trimEnd, L) : L;
    // An end at or before the start still keeps one sample: trimStart 100, trimEnd 50 gives e 101.
    // At s == L, n below comes out as zero.
    if (trimEnd > 0 && trimEnd <= s)
        e = s + 1;

    // An untrimmed forward cut shares the basis, so no audio is copied.
    if (s == 0 && e == L && ! reversed)
        return basis;

    auto hit = std::make_shared<ClipHit>();
    // The pin moves with the trim, so sample 0 of the cut keeps its timeline spot.
    hit->pinPos = basis->pinPos == kNoPin ? kNoPin : basis->pinPos + s;
    hit->fromFile = basis->fromFile;
    hit->trimOffset = (int) s;
    hit->basisLen = (int) L;
    const int n = (int) std::max<int64_t> (0, std::min (e, L) - s);
    hit->audio.setSize (basis->audio.getNumChannels(), n);
    for (int c = 0; c < basis->audio.getNumChannels(); ++c)
    {
        const float* src = basis->audio.getReadPointer (c) + s;
        float* dst = hit->audio.getWritePointer (c);
        // The trim is taken in forward basis samples first, and only that span is reversed.
        if (reversed)
            std::reverse_copy (src, src + n, dst);
        else
            std::copy (src, src + n, dst);
    }
    return hit;
}

bool captureRefused (const ClipHit* b, int64_t learnStart, int learnCount, bool closedByLength, double sr)
{
    if (b != nullptr)
    {
        if (b->fromFile)
            return true;
        if (b->pinPos != kNoPin)
        {
            // Within 2 ms means under 96 samples at 48000 Hz, for both the start and the length.
            const bool sameTake = std::abs ((double) (b->pinPos - learnStart)) < 0.002 * sr
                                  && std::abs (b->length() - learnCount) < (int) (0.002 * sr);
            // Only a start strictly after the pin and before the clip's end counts as inside.
            const bool inside = b->pinPos < learnStart && learnStart < b->pinPos + b->length();
            if (sameTake || inside)
                return true;
        }
    }
    // Captures closed by a set length need more than 10 ms; others need more than 0.2 s, e.g. 9600
    // samples at 48000 Hz.
    const int shortest = closedByLength ? (int) (0.01 * sr) : (int) (0.2 * sr);
    return learnCount <= shortest;
}

void clipOverview (const ClipHit* basis, int columns, std::vector<float>& out)
{
    const int c = columns < 2 ? 1 : columns;
    // Fewer than two columns still gives one column, and out always holds 2 * c zeros when there
    // is no clip.
    out.assign ((size_t) (2 * c), 0.0f);
    if (basis == nullptr || basis->length() == 0 || basis->audio.getNumChannels() == 0)
        return;

    const int64_t L = basis->length();
    float peak = 0.0f;
    for (int h = 0; h < c; ++h)
    {
        // Column h covers [L*h/c, L*(h+1)/c), widened to at least one sample and kept inside the
        // clip. With more columns than samples a sample repeats: L 3 and c 4 give starts 0, 0, 1,
        // 2.
        int64_t start = L * h / c;
        int64_t end = std::min (std::max (L * (h + 1) / c, start + 1), L);
        start = std::min (start, L - 1);
        // Both start at zero, so every column's range includes zero.
        float lo = 0.0f, hi = 0.0f;
        for (int ch = 0; ch < basis->audio.getNumChannels(); ++ch)
        {
            const float* x = basis->audio.getReadPointer (ch);
            for (int64_t i = start; i < end; ++i)
            {
                lo = std::min (lo, x[i]);
                hi = std::max (hi, x[i]);
            }
        }
        out[(size_t) (2 * h)] = lo;
        out[(size_t) (2 * h + 1)] = hi;
        peak = std::max ({ peak, hi, -lo });
    }
    // Divides by the largest column extreme across all channels; near-silent clips stay unscaled.
    if (peak > 0.001f)
        for (auto& v : out)
            v /= peak;
}
} // namespace qor
