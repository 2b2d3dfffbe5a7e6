// Clip playback tied to the host timeline, and the stretcher feeding both
// the host-synced and the own-transport INDEPENDENT paths.
#include "engine/Engine.h"

#include "dsp/resample/SincReader.h"

namespace qor
{
double Engine::laneTarget (const BlockParams& p, double frac) const noexcept
{
    const double r = glide.ratioTarget;
    return p.motion ? r * std::exp2 (readLane (shared.motionLane, frac) / 12.0) : r;
}

double Engine::stretchOutputPosition (double ratio) const noexcept
{
    return feeder.position() - (play.stretchOutLatency * ratio + play.stretchInLatency);
}

void Engine::pullStretch (const Hit& hit, double ratio, int outOffset, int n)
{
    feeder.pull (stretch, hit, ratio, wetBuf.getWritePointer (0, outOffset), wetBuf.getWritePointer (1, outOffset), n);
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
        const double target = laneTarget (p, feeder.position() / N);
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
                pullStretch (hit, r, done, rest);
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
        feeder.seek (stretch, hit, e * r, r);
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
