#pragma once

#include "dsp/stretch/PhaseVocoderStretch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace qortest
{
// A speed and pitch for the stretcher's parameterised tests: `rate` input
// samples per output sample, transposed by `semitones`.
struct StretchSetting
{
    double rate;
    float semitones;
};

inline void PrintTo (const StretchSetting& s, std::ostream* os) { *os << "rate " << s.rate << " st " << s.semitones; }

// Plays a clip through the stretcher the way the engine does: seeded at a
// clip position, then fed whole blocks with floor arithmetic on the source
// position, zeros past the clip's end. Records, for every output sample, the
// clip position of the next input sample, so tests can check the timing.
struct StretchDriver
{
    qor::PhaseVocoderStretch stretch;
    const juce::AudioBuffer<float>& clip;
    double srcPos = 0.0;
    std::vector<double> nextInputPos;   // per output sample
    juce::AudioBuffer<float> out;
    std::vector<float> scratchL, scratchR;

    explicit StretchDriver (const juce::AudioBuffer<float>& c, double rate = 48000.0) : clip (c)
    {
        stretch.presetDefault (2, (float) rate);
    }

    void feed (int first, int count, std::vector<const float*>& ptrs)
    {
        scratchL.assign ((size_t) std::max (count, 1), 0.0f);
        scratchR.assign ((size_t) std::max (count, 1), 0.0f);
        for (int i = 0; i < count; ++i)
        {
            const int at = first + i;
            if (at >= 0 && at < clip.getNumSamples())
            {
                scratchL[(size_t) i] = clip.getSample (0, at);
                scratchR[(size_t) i] = clip.getSample (1, at);
            }
        }
        ptrs = { scratchL.data(), scratchR.data() };
    }

    void seed (double pos, double ratio)
    {
        stretch.reset();
        const int c = (int) std::ceil (stretch.outputLatency() * ratio) + stretch.inputLatency();
        const int first = (int) (pos + c) - c;
        std::vector<const float*> in;
        feed (first, c, in);
        stretch.seek (in.data(), c, ratio);
        srcPos = pos + c;
    }

    void segment (int n, double ratio)
    {
        const double e = std::floor (srcPos);
        const int f = (int) std::max (0.0, std::floor (srcPos + n * ratio) - e);
        std::vector<const float*> in;
        feed ((int) e, f, in);
        juce::AudioBuffer<float> block (2, n);
        stretch.process (in.data(), f, block.getArrayOfWritePointers(), n);
        for (int k = 0; k < n; ++k)
            nextInputPos.push_back (e + (double) k * f / n);
        const int at = out.getNumSamples();
        out.setSize (2, at + n, true, true, false);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, at, block, ch, 0, n);
        srcPos += n * ratio;
    }

    // Output index at which clip position q is heard, by the contract.
    double expectedOutputOf (double q) const
    {
        // Before the first output: extrapolate with the first block's rate.
        if (nextInputPos.size() > 1 && q < nextInputPos[0] - stretch.inputLatency())
        {
            const double slope = nextInputPos[1] - nextInputPos[0];
            return (q - (nextInputPos[0] - stretch.inputLatency())) / slope + stretch.outputLatency();
        }
        for (size_t t = 0; t + 1 < nextInputPos.size(); ++t)
        {
            const double a = nextInputPos[t] - stretch.inputLatency();
            const double b = nextInputPos[t + 1] - stretch.inputLatency();
            if (a <= q && q < b)
                return (double) t + (q - a) / (b - a) + stretch.outputLatency();
        }
        return -1.0;
    }
};
} // namespace qortest
