// The host transport and the wet signal of one control segment.
#include "engine/Engine.h"

namespace qor
{
// stepHostTransport compares this block with the stored last position, play state and block
// length. It decides whether to close a capture and whether to reset. The stored values are
// updated afterwards, so the next block is compared with this one.
TransportStep Engine::followHostTransport (const HostTransportInfo& now, const BlockParams& p, int numSamples)
{
    if (now.hasBpm)
        shared.hostBpm.store ((float) now.bpm);

    const auto step = stepHostTransport (now, lastHostPos, wasPlaying, lastBlockLength);

    // Closing comes before any reset below, so the capture ends with the learn quantize choice of
    // this block.
    if (step.closeCapture)
        endCapture (p.learnq);
    if (now.playing)
        shared.transportCmd.exchange ((int) TransportCommand::none);   // own-transport commands do not wait for the host to stop

    if (step.reset)
        transportReset (now, step.jumpWhilePlaying);
    wasPlaying = now.playing;

    // Only a known position is kept, so a block without one does not overwrite the last good
    // value.
    if (now.positionKnown())
        lastHostPos = now.position;
    lastBlockLength = numSamples;
    return step;
}

void Engine::transportReset (const HostTransportInfo& now, bool jumpWhilePlaying)
{
    learn.resetPass();
    glide.snapRatio = true;
    resetClipRendering (false);
    play.clipEnded = false;   // a new pass plays the clip again
    evtLog.append (evtStart, now.position, now.playing ? 1 : 0, jumpWhilePlaying ? 1 : 0);
    jumpLogLeft = 4;
}

// Picks one clip path per block. Host-synced reading runs when a clip is present and the host
// plays with a known position and a pinned clip start. The own transport runs when a clip is
// present and the host is stopped. Otherwise only the glide advances. The live path renders after
// whichever branch ran.
WetReport Engine::renderWet (const BlockParams& p, const HostTransportInfo& host, const float* inL, const float* inR,
                             int numSamples)
{
    WetReport wet;
    double frac = 0.0;
    if (clipPresent())
    {
        const Hit& hit = *liveHit;
        // The clip length turns play positions into the 0 .. 1 fraction published at the end.
        const double N = hit.length();
        const int64_t spot = liveClipStart();
        if (host.playing && host.positionKnown() && spot != kNoPin)
        {
            wet.clipPinned = true;
            wet.clipStart = spot;
            // Each synced branch idles the other mode's state, so switching modes does not resume
            // stale playback.
            if (p.mode == PlayMode::varispeed)
            {
                play.spanState = SpanState::idle;
                renderVarispeedSynced (hit, p, host.position, spot, numSamples, wet);
                if (play.vsActive)
                    frac = play.vsPos / N;
            }
            else
            {
                play.vsActive = false;
                renderIndependentSynced (hit, p, host.position, spot, numSamples, wet);
                if (play.spanState == SpanState::running)
                    frac = std::clamp ((feeder.position() - play.stretchInLatency) / N, 0.0, 1.0);
            }
        }
        else
        {
            play.vsActive = false;
            play.spanState = SpanState::idle;
            if (host.playing)
                glide.advance (glide.ratioTarget, numSamples);
            else if ((wet.ownTransportWrote = renderOwnTransport (hit, p, numSamples)))
                frac = std::clamp (play.ownPos / N, 0.0, 1.0);
        }
    }
    else
    {
        glide.advance (glide.ratioTarget, numSamples);
    }

    // While the host plays, the own transport reports stopped, whatever its own state.
    shared.transportState.store (host.playing ? (int) OwnTransport::stopped : (int) play.ownState);
    wet.livePathWrote = renderLivePath (p, inL, inR, numSamples);
    publishPlayPosition (frac, p.rev);
    return wet;
}

void Engine::updateTransposition (float semitones)
{
    // Changes of 0.001 semitone or less do not reach the stretcher, so float noise does not re-set
    // the transposition.
    if (std::abs (semitones - play.lastTranspose) > 0.001f)
    {
        stretch.setTransposeSemitones (semitones);
        play.lastTranspose = semitones;
    }
}
} // namespace qor
