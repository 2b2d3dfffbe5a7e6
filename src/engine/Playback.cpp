// Clip playback tied to the host timeline, and the stretcher feeding both
// the host-synced and the own-transport INDEPENDENT paths.
#include "engine/Engine.h"

#include "dsp/resample/SincReader.h"

namespace qor
{
namespace
{
constexpr double kMaxStretchRatio = 16.0;   // +300 % times a +24 st MOTION lane
}

double Engine::laneTarget (const BlockParams& p, double frac) const noexcept
{
    const double r = glide.ratioTarget;
    return p.motion ? r * std::exp2 (readLane (shared.motionLane, frac) / 12.0) : r;
}

double Engine::stretchOutputPosition (double ratio) const noexcept
{
    return play.stretchSrcPos - (play.stretchOutLatency * ratio + play.stretchInLatency);
}

// Stretcher input for clip samples [first, first + count): straight from the
// clip when the range lies inside it, else through the zero-padded staging.
void Engine::clipInputs (const Hit& hit, int first, int count, const float* (&inputs)[2])
{
    const int n = hit.length();
    if (first >= 0 && count > 0 && first + count <= n)
    {
        inputs[0] = hit.audio.getReadPointer (0, first);
        inputs[1] = hit.audio.getReadPointer (1, first);
        return;
    }
    if (! play.scratchClear)
        stretchScratch.clear();
    play.scratchClear = ! qor::copyClipRange (hit, stretchScratch, first, count);
    inputs[0] = stretchScratch.getReadPointer (0);
    inputs[1] = stretchScratch.getReadPointer (1);
}

void Engine::seedStretchFrom (const Hit& hit, double pos, double ratio)
{
    ratio = std::clamp (ratio, 0.0, kMaxStretchRatio);
    stretch.reset();
    const int c = (int) std::ceil (play.stretchOutLatency * ratio) + play.stretchInLatency;
    const int first = (int) std::floor (pos + c) - c;   // pos may lie before the clip (priming)
    const float* inputs[2];
    clipInputs (hit, first, c, inputs);
    stretch.seek (inputs, c, ratio);
    play.stretchSrcPos = pos + c;
}

void Engine::stretchSegment (const Hit& hit, int n, double ratio, int outOffset)
{
    ratio = std::clamp (ratio, 0.0, kMaxStretchRatio);
    const double e = std::floor (play.stretchSrcPos);
    const int f = (int) std::max (0.0, std::floor (play.stretchSrcPos + n * ratio) - e);
    const int first = (int) e;
    const float* inputs[2];
    clipInputs (hit, first, f, inputs);
    float* outputs[2] = { wetBuf.getWritePointer (0, outOffset), wetBuf.getWritePointer (1, outOffset) };
    stretch.process (inputs, f, outputs, n);
    play.stretchSrcPos += n * ratio;
}

void Engine::renderVarispeedSynced (const Hit& hit, const BlockParams& p, int64_t hostPos, int64_t spot,
                                          int n, WetReport& wet)
{
    const int N = hit.length();
    const float* srcL = hit.audio.getReadPointer (0);
    const float* srcR = hit.audio.getReadPointer (1);
    float* outL = wetBuf.getWritePointer (0);
    float* outR = wetBuf.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        const double target = laneTarget (p, play.vsActive ? play.vsPos / N : 0.0);
        const double ratio = glide.step (target);
        const int64_t pos = hostPos + i;
        if (! play.vsActive && ! play.clipEnded && pos >= spot)
        {
            const double start = pos == spot ? 0.0 : (double) (pos - spot) * ratio;
            if (start < N - 4)
            {
                play.vsPos = start;
                play.vsActive = true;
                play.handingBack = false;
                play.syncedOut = 0.0;
                evtLog.append (qor::evtWetFirst, pos, spot, (int64_t) (ratio * 1000.0));
            }
        }
        if (play.vsActive)
        {
            if (! play.handingBack && ratio > 0.0
                && qor::shouldHandBack ((N - 4 - play.vsPos) / ratio, play.syncedOut))
                play.handingBack = true;
            if (play.handingBack)
                wet.handBackFrom = std::min (wet.handBackFrom, i);
            readSinc (srcL, srcR, N, play.vsPos, ratio, outL[i], outR[i]);
            wet.markSynced (i, i + 1);
            play.vsPos += ratio;
            play.syncedOut += 1.0;
            if (play.vsPos >= N - 4)
            {
                play.vsActive = false;
                play.clipEnded = true;
            }
        }
    }
}

void Engine::renderIndependentSynced (const Hit& hit, const BlockParams& p, int64_t hostPos, int64_t spot,
                                            int n, WetReport& wet)
{
    const int N = hit.length();
    int done = 0;
    while (done < n)
    {
        const double target = laneTarget (p, play.stretchSrcPos / N);
        const double r = glide.ratioNow;
        if (play.spanState == SpanState::running)
        {
            // The wet counts only up to the sample where the output reaches
            // the clip's end, so the track takes over there at any block size.
            const double outPos = stretchOutputPosition (r);
            const double left = r > 0.0 ? (N - outPos) / r : 1.0e12;
            if (left <= 0.0)
            {
                play.spanState = SpanState::idle;
                play.clipEnded = true;
            }
            else
            {
                const int rest = n - done;
                const int sounding = (int) std::min<double> (rest, std::ceil (left));
                stretchSegment (hit, rest, r, done);
                // Before the spot the stretcher only fills up (priming): its
                // output there is not heard.
                const int from = (int) std::clamp<int64_t> (spot - (hostPos + done), 0, rest);
                if (from > 0)
                    for (int c = 0; c < 2; ++c)
                        juce::FloatVectorOperations::clear (wetBuf.getWritePointer (c, done), from);
                if (from >= sounding)
                {
                    glide.advance (target, n - done);
                    return;
                }
                wet.markSynced (done + from, done + sounding);
                // The first sample k of this segment with shouldHandBack (left - k, played + k).
                const double k0 = std::ceil (std::max ({ 0.0, left - qor::kHandBackSamples, (left - play.syncedOut) / 2.0 }));
                if (play.handingBack)
                    wet.handBackFrom = std::min (wet.handBackFrom, done);
                else if (k0 < sounding)
                {
                    play.handingBack = true;
                    wet.handBackFrom = std::min (wet.handBackFrom, done + std::max (from, (int) k0));
                }
                play.syncedOut += sounding - from;
                if (sounding < rest || left <= rest)
                {
                    play.spanState = SpanState::idle;
                    play.clipEnded = true;
                }
            }
            glide.advance (target, n - done);
            return;
        }
        const int64_t pos = hostPos + done;
        if (play.clipEnded)
        {
            glide.advance (target, n - done);
            return;
        }
        // The stretcher is seeded a block and an interval before the spot, at
        // the clip position that far before its start (silence), so that its
        // overlap-add is full when the clip begins: the clip is heard at full
        // level from its first sample. The priming frames are computed as the
        // blocks before the spot play, never all at once.
        const int64_t primeFrom = spot - (stretch.blockSamples() + stretch.intervalSamples());
        if (pos < primeFrom)
        {
            const int k = (int) std::min<int64_t> (n - done, primeFrom - pos);
            glide.advance (target, k);
            done += k;
            continue;
        }
        const double e = (double) (pos - spot);
        if (e * r >= N - 8)
        {
            glide.advance (target, n - done);
            return;
        }
        seedStretchFrom (hit, e * r, r);
        play.handingBack = false;
        play.syncedOut = 0.0;
        evtLog.append (qor::evtSeed, (int64_t) e, N, (int64_t) (r * 1000.0));
        play.spanState = SpanState::running;
    }
}

void Engine::publishPlayPosition (double f, bool reversed)
{
    play.playFracNow = f;
    double shown = f;
    if (liveHit != nullptr && f != 0.0)
    {
        const int B = liveHit->basisLen;
        if (reversed)
            f = 1.0 - f;
        shown = B > 0 ? (liveHit->length() * f + liveHit->trimOffset) / B : f;
    }
    shared.playFrac.store ((float) shown);
}
} // namespace qor
