/*
 * Runs the effect section: an optional filter strip, then one of three tape flavors, on a stereo
 * or mono block in place. EffectChain tracks which flavor's state is live and resets a stage when
 * it is switched to, so it never resumes from stale state. applyOfflineChain blends in the dry
 * clip, runs a freshly prepared chain over the buffer in fixed pieces, and applies the output gain
 * last.
 */
#include "dsp/EffectChain.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
struct SpeedVoice
{
    double flutterDepth, flutterSpeed, headBump, headBumpFreq;
};
// One row per tape speed, indexed by the clamped ips.
constexpr SpeedVoice kVoices[] = { { 0.25, 0.6, 0.35, 0.6547 }, { 0.4, 0.5, 0.5, 0.378 }, { 0.55, 0.35, 0.65, 0.2 } };

void runTape (EffectChain& chain, const ChainSettings& s, float* left, float* right, int numSamples) noexcept
{
    // The knobs arrive in percent; the stages take 0 ... 1.
    const float sat01 = s.sat * 0.01f, comp01 = s.comp * 0.01f;
    if (s.flavor == flavorClassic)
    {
        chain.tape8Stage.params = tapeParamsFor (sat01, comp01, s.ips);
        chain.tape8Stage.process (left, right, numSamples);
    }
    else if (s.flavor == flavorModern)
    {
        chain.tape9Stage.params = tapeParamsFor (sat01, comp01, s.ips);
        chain.tape9Stage.process (left, right, numSamples);
    }
    else
    {
        chain.tapeSmoothStage.setParams (s.ips, sat01, comp01);
        chain.tapeSmoothStage.process (left, right, numSamples);
    }
}
} // namespace

// Drive rises from 0.35 to 0.75 and compand amount from 0.25 to 0.75 over the knob range. The
// speed row supplies the flutter and head bump values.
ToTapeParams tapeParamsFor (float sat01, float comp01, int ips) noexcept
{
    const auto& v = kVoices[std::clamp (ips, 0, 2)];
    ToTapeParams p;
    p.inputDrive = 0.35 + 0.4 * (double) sat01;
    p.compandAmount = 0.25 + 0.5 * (double) comp01;
    p.compandShape = 0.5;
    p.flutterDepth = v.flutterDepth;
    p.flutterSpeed = v.flutterSpeed;
    p.bias = 0.5;
    p.headBump = v.headBump;
    p.headBumpFreq = v.headBumpFreq;
    const double drive = 2.0 * p.inputDrive;
    // Output falls with the square of drive, held to 0.25 ... 0.62. At sat 0, drive is 0.7 and the
    // level clamps to 0.62; at sat 35 it is about 0.52; at sat 100 it clamps to 0.25.
    p.outputLevel = std::clamp (0.5 / (drive * drive), 0.25, 0.62);
    return p;
}

float drivenHighCut (float hicut, float duckAmount) noexcept
{
    // A duck of 1 multiplies by 4 and -1 divides by 4. An 8 kHz cut becomes 20 kHz after clamping,
    // or 2 kHz.
    return std::clamp (hicut * std::exp2 (2.0f * duckAmount), 1000.0f, 20000.0f);
}

void EffectChain::prepare (double hostRate)
{
    eqStage.prepare (hostRate);
    tapeSmoothStage.prepare (hostRate);
    tape8Stage.prepare (hostRate);
    tape9Stage.prepare (hostRate);
}

void EffectChain::process (const ChainSettings& s, float* left, float* right, int numSamples) noexcept
{
    if (s.eq)
    {
        eqStage.setParams (s.locut, s.hicut, s.loslope, s.hislope, s.tone, s.shelf);
        eqStage.process (left, right, numSamples);
    }

    if (! s.tape)
    {
        // Forgetting the live flavor makes re-enabling tape reset the chosen stage first.
        tapeFlavorNow = -1;
        return;
    }
    // Maps unknown values to SMOOTH, the same choice runTape's fallback makes, so the reset and
    // the run agree.
    const int flavor = s.flavor == flavorClassic || s.flavor == flavorModern ? s.flavor : flavorSmooth;
    if (flavor != tapeFlavorNow)
    {
        if (flavor == flavorClassic)
            tape8Stage.reset();
        else if (flavor == flavorModern)
            tape9Stage.reset();
        else
            tapeSmoothStage.reset();
        tapeFlavorNow = flavor;
    }
    runTape (*this, s, left, right, numSamples);
}

void applyOfflineChain (juce::AudioBuffer<float>& buffer, const OfflineChainInput& in)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    const float m = std::clamp (in.mix * 0.01f, 0.0f, 1.0f);
    // Blending is skipped near 100 % mix or without a clip. Otherwise the buffer is scaled by mix
    // and, when input is on, the dry clip is added at 1 - mix, read backwards when reversed, over
    // at most the shorter length.
    if (m < 0.999f && in.clipLength > 0 && in.clip != nullptr)
    {
        buffer.applyGain (m);
        if (in.input)
        {
            const int count = std::min (n, in.clipLength);
            for (int c = 0; c < buffer.getNumChannels() && c < in.clip->getNumChannels(); ++c)
            {
                const float* src = in.clip->getReadPointer (c);
                float* dst = buffer.getWritePointer (c);
                for (int i = 0; i < count; ++i)
                    dst[i] += (1.0f - m) * (in.reverse ? src[in.clipLength - 1 - i] : src[i]);
            }
        }
    }

    // Filter then tape on fresh stages: a new chain is exactly that.
    if (in.chain.eq || in.chain.tape)
    {
        // In pieces, so that a render being cancelled stops soon.
        auto fresh = std::make_unique<EffectChain>();
        fresh->prepare (in.sampleRate);
        // Pieces of 65536 samples. keepGoing is checked before each piece, so a stop returns
        // without finishing the pass or the gain below.
        for (int at = 0; at < n; at += 1 << 16)
        {
            if (in.keepGoing != nullptr && ! in.keepGoing->load (std::memory_order_relaxed))
                return;
            fresh->process (in.chain, left + at, right != nullptr ? right + at : nullptr, std::min (n - at, 1 << 16));
        }
    }

    // Decibels to linear: -6 dB gives about 0.501. Gains within 0.0001 of unity are skipped.
    const float gain = std::pow (10.0f, in.outDb * 0.05f);
    if (std::abs (gain - 1.0f) > 0.0001f)
        buffer.applyGain (gain);
}
} // namespace qor
