/*
 * Puts the compared stretchers behind Engine::run: the phase vocoder here, and Rubber Band in
 * real-time mode with either engine. Each is fed 512-sample blocks and returns a stereo buffer of
 * round(input length × timeRatio) samples aligned with the input's timeline. Ours aligns itself by
 * seeking with a pre-roll of input before the first block. Rubber Band is primed with its
 * preferred start pad, and its start delay is dropped from the front of the collected output.
 * printTableHead writes the markdown head that every table shares.
 */
#include "stretch/Engines.h"

#include "dsp/stretch/PhaseVocoderStretch.h"

#include <rubberband/RubberBandStretcher.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace qorbench
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Ours, driven as the engine drives it: seeded at clip position 0, then fed
// whole blocks. By the timing contract output k is clip position k * rate.
class Ours : public Engine
{
public:
    std::string name() const override { return "QO-R PV"; }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, double timeRatio, double semitones) override
    {
        // rate is input samples consumed per output sample; for example, timeRatio 2 gives 0.5.
        const double rate = 1.0 / timeRatio;
        const int length = (int) std::lround (in.getNumSamples() * timeRatio);
        // Blocks are always written whole, so the last block can run up to kBlock - 1 samples past
        // length. The buffer has room for that, and the excess is trimmed at the end.
        juce::AudioBuffer<float> out (2, length + kBlock);
        // Settings are applied and the state is reset on every run, so one instance can serve runs
        // with different ratios and pitches.
        stretch.presetDefault (2, (float) kRate);
        stretch.setTransposeSemitones ((float) semitones);
        stretch.reset();

        // The pre-roll in input samples: the output latency converted to input samples at this
        // rate, plus the input latency.
        const int c = (int) std::ceil (stretch.outputLatency() * rate) + stretch.inputLatency();
        std::vector<float> l, r;
        // Copies input samples [first, first + count) into l and r, with zeros outside the input.
        // Both vectors keep at least one element, so data() points at storage even when count is
        // 0.
        auto feed = [&] (int first, int count)
        {
            l.assign ((size_t) std::max (1, count), 0.0f);
            r.assign ((size_t) std::max (1, count), 0.0f);
            for (int i = 0; i < count; ++i)
                if (first + i >= 0 && first + i < in.getNumSamples())
                {
                    l[(size_t) i] = in.getSample (0, first + i);
                    r[(size_t) i] = in.getSample (1, first + i);
                }
        };
        feed (0, c);
        const float* seekIn[] = { l.data(), r.data() };
        stretch.seek (seekIn, c, rate);
        // The fractional input read position, carried from block to block so the whole-sample
        // counts below add up to the exact consumption.
        double srcPos = c;
        for (int done = 0; done < length; done += kBlock)
        {
            const double e = std::floor (srcPos);
            // The block's count of whole input samples is the floor of its end minus the floor of
            // its start. For example, at rate 1.5 from srcPos 100.0 it is floor(868) - 100 = 768.
            // At rate 2/3 the counts alternate, so that on average 341.33 samples are consumed per
            // block.
            const int f = (int) std::max (0.0, std::floor (srcPos + kBlock * rate) - e);
            feed ((int) e, f);
            const float* ins[] = { l.data(), r.data() };
            float* outs[] = { out.getWritePointer (0, done), out.getWritePointer (1, done) };
            // The stretcher always yields exactly kBlock output samples, whatever the input count
            // f.
            stretch.process (ins, f, outs, kBlock);
            srcPos += kBlock * rate;
        }
        // Shrinks to length while keeping the contents; this drops the overhang of the last block.
        out.setSize (2, length, true);
        return out;
    }

private:
    qor::PhaseVocoderStretch stretch;
};

class RubberBandEngine : public Engine
{
public:
    explicit RubberBandEngine (bool finerEngine) : finer (finerEngine) {}
    std::string name() const override { return finer ? "Rubber Band R3" : "Rubber Band R2"; }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, double timeRatio, double semitones) override
    {
        using RB = ::RubberBand::RubberBandStretcher;
        // A new stretcher per run, with the time ratio and the pitch scale 2^(semitones/12) fixed
        // at construction, so no state carries over between runs.
        RB s ((size_t) kRate, 2,
              RB::OptionProcessRealTime | (finer ? RB::OptionEngineFiner : RB::OptionEngineFaster),
              timeRatio, std::pow (2.0, semitones / 12.0));
        const int length = (int) std::lround (in.getNumSamples() * timeRatio);
        std::vector<float> result[2];
        // Output samples the stretcher emits ahead of the input's first sample; they are skipped
        // when copying so the result lines up with the input.
        int toSkip = (int) s.getStartDelay();

        // Zeros fed before the real input, as much as the stretcher asks for.
        std::vector<float> zeros (s.getPreferredStartPad(), 0.0f);
        const float* pad[] = { zeros.data(), zeros.data() };
        if (! zeros.empty())
            s.process (pad, zeros.size(), false);

        std::vector<float> l (kBlock), r (kBlock), ol (8192), orr (8192);
        // Feeding continues until the collected output covers the start delay plus the wanted
        // length. Past the input's end, zeros are fed to flush the tail.
        for (int at = 0; (int) result[0].size() < length + toSkip; at += kBlock)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const bool inside = at + i < in.getNumSamples();
                l[(size_t) i] = inside ? in.getSample (0, at + i) : 0.0f;
                r[(size_t) i] = inside ? in.getSample (1, at + i) : 0.0f;
            }
            const float* ins[] = { l.data(), r.data() };
            s.process (ins, kBlock, false);
            int avail;
            // Drains everything available after each block, in chunks of at most 8192 samples to
            // fit ol and orr.
            while ((avail = s.available()) > 0)
            {
                const int n = std::min (avail, 8192);
                float* outs[] = { ol.data(), orr.data() };
                s.retrieve (outs, (size_t) n);
                result[0].insert (result[0].end(), ol.begin(), ol.begin() + n);
                result[1].insert (result[1].end(), orr.begin(), orr.begin() + n);
            }
            // Stops after about four input lengths plus 480000 samples (10 s at 48 kHz) if the
            // stretcher never yields enough. Any shortfall stays silent, because out is cleared.
            if (at > in.getNumSamples() * 4 + 480000)
                break;
        }
        juce::AudioBuffer<float> out (2, length);
        out.clear();
        // Copies from toSkip onwards; samples beyond what was collected remain zero.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length && i + toSkip < (int) result[c].size(); ++i)
                out.setSample (c, i, result[c][(size_t) (i + toSkip)]);
        return out;
    }

private:
    bool finer;
};
} // namespace

std::unique_ptr<Engine> makeOurs() { return std::make_unique<Ours>(); }
std::unique_ptr<Engine> makeRubberBand (bool finer) { return std::make_unique<RubberBandEngine> (finer); }

// With leading "| material | setting |", leadingColumns 2 and three engines, the separator row has
// 5 "---|" cells.
void printTableHead (const std::vector<std::unique_ptr<Engine>>& engines, const char* leading, int leadingColumns)
{
    std::printf ("%s", leading);
    for (auto& e : engines)
        std::printf (" %s |", e->name().c_str());
    std::printf ("\n|");
    for (size_t i = 0; i < engines.size() + (size_t) leadingColumns; ++i)
        std::printf ("---|");
    std::printf ("\n");
}
} // namespace qorbench
