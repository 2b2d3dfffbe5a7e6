// The own transport: auditioning the clip while the host is stopped.
#include "engine/Engine.h"

#include "dsp/resample/SincReader.h"

namespace qor
{

bool Engine::renderOwnTransport (const Hit& hit, const BlockParams& p, int n)
{
    auto& s = play;
    const int N = hit.length();

    // exchange consumes the editor's command, so each post acts once. Every command clears
    // ownSeeded, so the INDEPENDENT path seeks the stretcher again from ownPos.
    switch (static_cast<TransportCommand> (shared.transportCmd.exchange ((int) TransportCommand::none)))
    {
        case TransportCommand::play:
            s.ownState = OwnTransport::playing;
            s.ownSeeded = false;
            // Pressing play within the last 8 samples rewinds. For example, with N = 1000 and
            // ownPos = 995, playback restarts at 0.
            if (s.ownPos >= N - 8)
                s.ownPos = 0.0;
            break;
        case TransportCommand::stop:
            s.ownState = OwnTransport::stopped;
            s.ownSeeded = false;
            break;
        case TransportCommand::toStart:
            s.ownPos = 0.0;
            s.ownState = OwnTransport::stopped;
            s.ownSeeded = false;
            break;
        case TransportCommand::none:
        default:
            break;
    }

    // A held scrub direction overrides play or stop. Releasing it leaves the transport stopped at
    // the scrubbed position.
    const int dir = shared.scrubDir.load();
    if (dir != 0 && s.ownState != OwnTransport::scrubbing)
    {
        s.ownState = OwnTransport::scrubbing;
        s.ownSeeded = false;
    }
    else if (dir == 0 && s.ownState == OwnTransport::scrubbing)
    {
        s.ownState = OwnTransport::stopped;
    }

    // A clip under 9 samples is never read. While stopped, the glide still advances a whole block
    // so the speed keeps moving towards its target.
    if (N < 9 || s.ownState == OwnTransport::stopped)
    {
        glide.advance (glide.ratioTarget, n);
        return false;
    }

    const float* srcL = hit.audio.getReadPointer (0);
    const float* srcR = hit.audio.getReadPointer (1);
    float* outL = wetBuf.getWritePointer (0);
    float* outR = wetBuf.getWritePointer (1);

    if (s.ownState == OwnTransport::scrubbing)
    {
        // Scrub speed is the glided ratio times the scrub amount, signed by direction. Position is
        // clamped to [0, N - 4] so the sinc read stays inside the clip, and the output is lowered
        // to 0.7.
        const double factor = p.scrub * (dir < 0 ? -1.0 : 1.0);
        for (int i = 0; i < n; ++i)
        {
            const double ratio = glide.step (glide.ratioTarget);
            s.ownPos = std::clamp (s.ownPos + ratio * factor, 0.0, (double) (N - 4));
            readSinc (srcL, srcR, N, s.ownPos, ratio * factor, outL[i], outR[i]);
            outL[i] *= 0.7f;
            outR[i] *= 0.7f;
        }
        return true;
    }

    if (p.mode == PlayMode::varispeed)
    {
        for (int i = 0; i < n; ++i)
        {
            // The glide steps on every sample even after the end is reached, so ratioNow stays
            // current for the next block.
            const double ratio = glide.step (laneTarget (p, s.ownPos / N));
            if (s.ownState != OwnTransport::playing)
                continue;   // stopped at the end: the glide runs on
            readSinc (srcL, srcR, N, s.ownPos, ratio, outL[i], outR[i]);
            s.ownPos += ratio;
            if (s.ownPos >= N - 4)
                s.ownState = OwnTransport::stopped;
        }
        return true;
    }

    // INDEPENDENT: whole blocks from the stretcher.
    const double target = laneTarget (p, s.ownPos / N);
    const double r = glide.ratioNow;
    if (! s.ownSeeded)
    {
        feeder.seek (stretch, hit, s.ownPos, r);
        s.ownSeeded = true;
    }
    // When the stretcher's latency-corrected output position reaches N, the transport stops and
    // rewinds to 0 instead of pulling more.
    if (stretchOutputPosition (r) >= N)
    {
        s.ownState = OwnTransport::stopped;
        s.ownSeeded = false;
        s.ownPos = 0.0;
        glide.advance (target, n);
        return false;
    }
    pullStretch (hit, r, 0, n);
    // ownPos follows the stretcher's output rather than its input, clamped to [0, N], so a later
    // seek resumes where the sound is.
    s.ownPos = std::clamp (stretchOutputPosition (r), 0.0, (double) N);
    glide.advance (target, n);
    return true;
}
} // namespace qor
