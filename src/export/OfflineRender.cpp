#include "export/OfflineRender.h"

#include "dsp/stretch/PhaseVocoderStretch.h"
#include "dsp/resample/SincReader.h"
#include "export/MotionStepper.h"
#include "engine/ClipStretchFeeder.h"
#include "engine/Modes.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
double laneValue (const LaneRaster* lane, double f) noexcept
{
    return lane != nullptr ? readLane (*lane, f) : 0.0;
}

juce::AudioBuffer<float> silent (int n)
{
    juce::AudioBuffer<float> b (2, std::max (n, 1));
    b.clear();
    return b;
}

// Feeds `count` clip samples from `first` on (zeros beyond its ends).
void stage (const ClipHit& clip, juce::AudioBuffer<float>& staging, int64_t first, int count)
{
    staging.clear (0, count);
    copyClipRange (clip, staging, first, count);
}

juce::AudioBuffer<float> varispeedLane (const ClipHit& clip, const RenderSettings& s, double speedRatio)
{
    const int len = clip.length();
    const int capacity = laneRenderCapacity (s, len);
    if (len < 5 || capacity < 1)
        return silent (1);
    juce::AudioBuffer<float> out (2, capacity);
    const float* srcL = clip.audio.getReadPointer (0);
    const float* srcR = clip.audio.getReadPointer (1);
    float* l = out.getWritePointer (0);
    float* r = out.getWritePointer (1);
    MotionStepper walk (s.motionLane, len, speedRatio);
    int n = 0;
    while (true)
    {
        const double p = walk.position();
        walk.step();
        readSinc (srcL, srcR, len, p, walk.position() - p, l[n], r[n]);
        ++n;
        if (walk.position() >= len - 4 || n >= capacity)
            break;
        if ((n & 0xffff) == 0)
        {
            if (stopped (s.keepGoing))
                break;
            reportProgress (s.progress, p / len);
        }
    }
    out.setSize (2, n, true, false, true);   // trim without a copy
    return out;
}

// Seeks the stretcher a block before the clip's start (fed the silence
// there) and plays that block into nothing, so that its overlap-add is full
// when the clip begins: the export is heard from its first sample, as
// playback is. Returns the clip position of the next input sample.
double seekPrimed (PhaseVocoderStretch& stretch, const ClipHit& clip, juce::AudioBuffer<float>& staging, double rate)
{
    const int prime = stretch.blockSamples();
    const int lead = (int) std::ceil (prime * rate);
    const int seekLength = stretch.inputLatency() + (int) std::ceil (rate * stretch.outputLatency());
    const int piece = 1024;
    const int needed = std::max (seekLength, (int) std::ceil (rate * piece) + 2);
    if (staging.getNumSamples() < needed)
        staging.setSize (2, needed, false, false, true);
    stage (clip, staging, -lead, seekLength);
    stretch.seek (staging.getArrayOfReadPointers(), seekLength, rate);
    double p = seekLength - lead;
    juce::AudioBuffer<float> discard (2, piece);
    for (int done = 0; done < prime;)
    {
        const int n = std::min (piece, prime - done);
        const int count = (int) std::max (0.0, std::floor (p + rate * n) - std::floor (p));
        stage (clip, staging, (int64_t) std::floor (p), count);
        float* outs[2] = { discard.getWritePointer (0), discard.getWritePointer (1) };
        stretch.process (staging.getArrayOfReadPointers(), count, outs, n);
        p += rate * n;
        done += n;
    }
    return p;
}

// VARISPEED at a fixed speed reads the clip exactly as playback does: the
// same band-limited reader, the position stepped by the ratio from 0 and
// stopping at N - 4, so the export holds what is heard; silence after that.
juce::AudioBuffer<float> varispeedFixed (const ClipHit& clip, const RenderSettings& s, double speedRatio, int baseLength)
{
    const int len = clip.length();
    juce::AudioBuffer<float> out (2, baseLength);
    out.clear();
    const float* srcL = clip.audio.getReadPointer (0);
    const float* srcR = clip.audio.getReadPointer (1);
    float* l = out.getWritePointer (0);
    float* r = out.getWritePointer (1);
    double p = 0.0;
    for (int k = 0; k < baseLength && p < len - 4; ++k)
    {
        if ((k & 0xffff) == 0xffff)
        {
            if (stopped (s.keepGoing))
                break;
            reportProgress (s.progress, p / len);
        }
        readSinc (srcL, srcR, len, p, speedRatio, l[k], r[k]);
        p += speedRatio;
    }
    return out;
}

juce::AudioBuffer<float> independentLane (const ClipHit& clip, const RenderSettings& s, double speedRatio)
{
    const int len = clip.length();
    const int capacity = laneRenderCapacity (s, len);
    PhaseVocoderStretch stretch;
    stretch.configure (2, (int) (0.12 * s.sampleRate), (int) (0.03 * s.sampleRate), false);
    stretch.setTransposeFactor ((float) std::exp2 (s.pitch / 12.0));

    const double rate0 = std::exp2 (laneValue (s.motionLane, 0.0) / 12.0) * speedRatio;
    if (s.pitchLaneOn)
        stretch.setTransposeFactor ((float) std::exp2 ((laneValue (s.pitchLane, 0.0) + s.pitch) / 12.0));
    juce::AudioBuffer<float> staging (2, 16 * 1024 + 1);
    double p = seekPrimed (stretch, clip, staging, rate0);

    juce::AudioBuffer<float> out (2, std::max (capacity, 1));
    out.clear();
    int d = 0;
    while (d + 1024 < capacity && ! stopped (s.keepGoing))
    {
        const double f = std::clamp (p / len, 0.0, 1.0);
        const double rate = std::exp2 (laneValue (s.motionLane, f) / 12.0) * speedRatio;
        if (s.pitchLaneOn)
            stretch.setTransposeFactor ((float) std::exp2 ((laneValue (s.pitchLane, f) + s.pitch) / 12.0));
        if (p - (rate * stretch.outputLatency() + stretch.inputLatency()) >= len)
            break;
        const int count = (int) std::max (0.0, std::floor (p + rate * 1024) - std::floor (p));
        if (count > staging.getNumSamples())
            staging.setSize (2, count, false, false, true);
        stage (clip, staging, (int64_t) std::floor (p), count);
        float* outs[2] = { out.getWritePointer (0, d), out.getWritePointer (1, d) };
        stretch.process (staging.getArrayOfReadPointers(), count, outs, 1024);
        d += 1024;
        p += rate * 1024;
        reportProgress (s.progress, p / len);
    }
    out.setSize (2, std::max (d, 1), true, false, true);   // trim without a copy
    return out;
}

// INDEPENDENT at a fixed speed plays the clip as playback does: the
// stretcher configured alike, seeked a block and an interval before the
// clip's start (fed the silence there) and fed in the same units, so the
// export holds what is heard from the clip's first sample on.
juce::AudioBuffer<float> independentFixed (const ClipHit& clip, const RenderSettings& s, double speedRatio, int baseLength)
{
    const int len = clip.length();
    PhaseVocoderStretch stretch;
    configureForClips (stretch, s.sampleRate);
    auto transpose = [&] (double clipFraction)
    {
        const double lane = s.pitchLaneOn ? laneValue (s.pitchLane, clipFraction) : 0.0;
        stretch.setTransposeSemitones ((float) (s.pitch + lane));
    };
    transpose (0.0);
    ClipStretchFeeder feeder;
    feeder.prepare (stretch);
    const int prime = stretch.blockSamples() + stretch.intervalSamples();
    feeder.seek (stretch, clip, -prime * speedRatio, speedRatio);

    juce::AudioBuffer<float> out (2, std::max (baseLength, prime));
    // The priming output is not heard: it is overwritten below.
    feeder.pull (stretch, clip, speedRatio, out.getWritePointer (0), out.getWritePointer (1), prime);
    // Pieces of one unit while a PITCH lane moves the transposition, as
    // playback's control ticks do; larger pieces otherwise.
    const int piece = s.pitchLaneOn ? ClipStretchFeeder::kUnit : 4096;
    for (int done = 0; done < baseLength && ! stopped (s.keepGoing);)
    {
        const int n = std::min (baseLength - done, piece);
        if (s.pitchLaneOn)
            transpose (std::clamp ((feeder.position() - stretch.inputLatency()) / len, 0.0, 1.0));
        feeder.pull (stretch, clip, speedRatio, out.getWritePointer (0, done), out.getWritePointer (1, done), n);
        done += n;
        reportProgress (s.progress, (double) done / baseLength);
    }
    out.setSize (2, baseLength, true, false, true);
    return out;
}
} // namespace

RenderPath choosePath (const RenderSettings& s) noexcept
{
    if (s.motion)
        return s.mode == PlayMode::varispeed ? RenderPath::varispeedLane : RenderPath::independentLane;
    return s.mode == PlayMode::varispeed ? RenderPath::varispeedFixed : RenderPath::independentFixed;
}

int laneRenderCapacity (const RenderSettings& s, int clipLength) noexcept
{
    const double speedRatio = ratioFromSpeed (s.speed);
    double sum = 0.0;
    for (int k = 0; k < 2048; ++k)
        sum += 1.0 / std::max (std::exp2 (laneValue (s.motionLane, k / 2047.0) / 12.0) * speedRatio, 0.001);
    return (int) std::min (sum / 2048.0 * clipLength * 1.1 + 8192.0, 134217728.0);
}

juce::AudioBuffer<float> renderClip (const ClipHit& clip, const RenderSettings& s)
{
    juce::ScopedNoDenormals noDenormals;
    const int len = clip.length();
    const double speedRatio = ratioFromSpeed (s.speed);
    const int baseLength = std::max ((int) std::lround (len / speedRatio), 1);
    if (len < 1)
        return silent (baseLength);

    switch (choosePath (s))
    {
        case RenderPath::varispeedLane: return varispeedLane (clip, s, speedRatio);
        case RenderPath::independentLane: return independentLane (clip, s, speedRatio);
        case RenderPath::independentFixed: return independentFixed (clip, s, speedRatio, baseLength);
        case RenderPath::varispeedFixed: break;
    }
    return varispeedFixed (clip, s, speedRatio, baseLength);
}
} // namespace qor
