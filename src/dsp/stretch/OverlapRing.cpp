/*
 * Keeps a stretcher's overlap-add sums in per-position rings: frames are added from a start
 * position and wrap through next(), and read() and measure() divide each position by the window
 * sum it received. Only channel 0 adds to the window sum, so it counts each frame once whatever
 * the channel count. A position is zeroed by clearAt once taken, ready for the frames that wrap
 * around to it. configure() must run first, since it sizes every buffer.
 */
#include "dsp/stretch/OverlapRing.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr float kLeastWeight = 0.05f;
}

void OverlapRing::configure (int numChannels, int numPositions, bool keepMarks)
{
    channels = numChannels;
    positions = numPositions;
    out.assign ((size_t) channels, std::vector<float> ((size_t) positions));
    magnitude.assign ((size_t) channels, std::vector<float> ((size_t) positions));
    weight.assign ((size_t) positions, 0.0f);
    markedWeight.assign (keepMarks ? (size_t) positions : 0, 0.0f);
    inputPower.assign ((size_t) positions, 0.0f);
}

void OverlapRing::clear() noexcept
{
    for (auto& o : out)
        std::fill (o.begin(), o.end(), 0.0f);
    for (auto& m : magnitude)
        std::fill (m.begin(), m.end(), 0.0f);
    std::fill (weight.begin(), weight.end(), 0.0f);
    std::fill (markedWeight.begin(), markedWeight.end(), 0.0f);
    std::fill (inputPower.begin(), inputPower.end(), 0.0f);
}

void OverlapRing::addFrame (int channel, const float* t, int n, int centre, int delay, const float* window,
                            float outputScale, float weightScale, int at, bool marked) noexcept
{
    auto& o = out[(size_t) channel];
    auto& m = magnitude[(size_t) channel];
    for (int k = 0; k < n; ++k)
    {
        // The content is shifted `delay` positions later, so positions whose source falls outside
        // the frame get nothing but still advance `at`. For example, with n = 8 and delay = 2, k =
        // 0 and 1 are skipped and output starts two positions on.
        const int source = k - delay;
        if (source >= 0 && source < n)
        {
            // Source index s reads t[(s - centre) mod n], so with n = 8 and centre = 4, s = 0
            // reads t[4] and s = 4 reads t[0].
            int j = source - centre;
            if (j < 0)
                j += n;
            const float v = t[j] * window[k] * outputScale;
            o[(size_t) at] += v;
            m[(size_t) at] += std::abs (v);
            if (channel == 0)
            {
                // The analysis window at the content's own place times the synthesis window where
                // it lands; with no delay this is the window squared.
                const float w = window[source] * window[k] * weightScale;
                weight[(size_t) at] += w;
                if (marked && ! markedWeight.empty())
                    markedWeight[(size_t) at] += w;
            }
        }
        at = next (at);
    }
}

float OverlapRing::read (int channel, int at) const noexcept
{
    return out[(size_t) channel][(size_t) at] / std::max (weight[(size_t) at], kLeastWeight);
}

void OverlapRing::clearAt (int at) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        out[(size_t) c][(size_t) at] = 0.0f;
        magnitude[(size_t) c][(size_t) at] = 0.0f;
    }
    weight[(size_t) at] = 0.0f;
    if (! markedWeight.empty())
        markedWeight[(size_t) at] = 0.0f;
    inputPower[(size_t) at] = 0.0f;
}

void OverlapRing::addInputPower (float power, int n, int delay, const float* window, float weightScale, int at) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const int source = k - delay;
        if (source >= 0 && source < n)
            inputPower[(size_t) at] += power * window[source] * window[k] * weightScale;
        at = next (at);
    }
}

float OverlapRing::markedShare (int at) const noexcept
{
    if (markedWeight.empty())
        return 0.0f;
    return std::min (1.0f, markedWeight[(size_t) at] / std::max (weight[(size_t) at], kLeastWeight));
}

OverlapRing::Energies OverlapRing::measure (int at, int length) const noexcept
{
    Energies e;
    for (int k = 0; k < length; ++k)
    {
        // The same divisor as read(), so the energies are of the normalised output.
        const double w = 1.0 / std::max (weight[(size_t) at], kLeastWeight);
        for (int c = 0; c < channels; ++c)
        {
            const double a = out[(size_t) c][(size_t) at] * w, m = magnitude[(size_t) c][(size_t) at] * w;
            e.sum += a * a;
            e.magnitudes += m * m;
        }
        e.input += inputPower[(size_t) at] * w;
        at = next (at);
    }
    // A zero length leaves all three at zero instead of dividing by zero.
    if (length > 0)
    {
        e.sum /= length;
        e.magnitudes /= length;
        e.input /= length;
    }
    return e;
}
} // namespace qor
