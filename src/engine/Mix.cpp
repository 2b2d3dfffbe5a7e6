// Control ticks, the wet/dry mix, the chain and the output gain.
#include "engine/Engine.h"

namespace qor
{
void Engine::controlTick (const BlockParams& p, bool sideActive)
{
    if (sideActive)
    {
        const float duck = ducker.step (p.scthresh, p.scknee);
        shared.duckLevel.store (duck);
        scDuckAmount = p.scamount * 0.01f * duck;
    }
    float speed = p.speed;
    if (p.scdrive == ScDrive::speed)
        speed = std::clamp (speed + 50.0f * scDuckAmount, -75.0f, 300.0f);
    glide.setTarget (ratioFromSpeed (speed), p.glide, rate);

    if (p.mode == PlayMode::independent)
    {
        float st = p.pitch;
        if (p.plane)
            st += readLane (shared.pitchLane, play.playFracNow);
        if (p.scdrive == ScDrive::pitch)
            st += 12.0f * scDuckAmount;
        updateTransposition (st);
    }
    else
    {
        updateTransposition (0.0f);
    }
}

void Engine::finalMix (const BlockParams& p, const WetReport& wet, const HostTransportInfo& host, const float* inL,
                       const float* inR, float* outL, float* outR, int numSamples)
{
    const bool inputOn = p.input;
    const bool wholeBlockWet = wet.ownTransportWrote || wet.livePathWrote;

    const float* wetL = wetBuf.getReadPointer (0);
    const float* wetR = wetBuf.getReadPointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = mixSmoothed.getNextValue();
        const float a = inputOn ? 1.0f - mix : 0.0f;
        const float b = inputOn ? 1.0f : 0.0f;

        // While the clip hands back, the wet still sounds but both gains
        // already head for the track, so the two cross without a gap.
        const bool synced = i >= wet.syncFrom && i < wet.syncTo && host.playing && i < wet.handBackFrom;
        const float wetTarget = (synced || wholeBlockWet) ? 1.0f : 0.0f;
        float dryTarget = b;
        if (wet.livePathWrote || (synced && wet.clipPinned && host.position + i >= wet.clipStart))
            dryTarget = a;

        dryGainNow += (dryTarget - dryGainNow) * 0.004f;
        wetGainNow += (wetTarget - wetGainNow) * 0.004f;

        // Read both inputs before writing: input and output share the buffer.
        const float l = inL[i];
        const float r = inR[i];
        outL[i] = dryGainNow * l + wetGainNow * wetL[i] * mix;
        if (outR != nullptr)
            outR[i] = dryGainNow * r + wetGainNow * wetR[i] * mix;
    }
}

void Engine::applyChain (const BlockParams& p, float* outL, float* outR, int numSamples)
{
    // Filter strip, then the chosen tape flavor, with the sidechain's filter
    // drive as it stands; a mono track gives the chain no right channel.
    auto settings = p.chain;
    if (settings.eq && p.scdrive == ScDrive::filter)
        settings.hicut = drivenHighCut (settings.hicut, scDuckAmount);
    chain.process (settings, outL, outR, numSamples);
}

void Engine::applyOutputGain (float* outL, float* outR, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = outGain.getNextValue();
        outL[i] *= g;
        if (outR != nullptr)
            outR[i] *= g;
    }
}
} // namespace qor
