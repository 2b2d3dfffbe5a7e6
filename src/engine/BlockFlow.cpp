// The audio callback: one block in the engine's fixed order, and prepareToPlay.
#include "plugin/PluginProcessor.h"

#include "plugin/Parameters.h"

void QORProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // The timer's clip work and the clip calls wait while the buffers they
    // share with this function are rebuilt.
    const juce::ScopedLock sl (clipLock);

    sampleRate = newSampleRate;
    const int blockSize = juce::jmax (1, maximumBlockSize);
    evtLog.append (qor::evtPrepare, (int64_t) sampleRate);
    learn.prepare (sampleRate);

    lastMode = -1;
    wetBuf.setSize (2, blockSize, false, true, false);
    wetBuf.clear();

    glide = {};   // ratio 1, coefficient 0, snap on
    chain.prepare (sampleRate);

    const int rampSteps = (int) std::floor (0.02 * sampleRate);
    outGain.reset (rampSteps);
    outGain.setCurrentAndTargetValue (outGain.getTargetValue());
    mixSmoothed.reset (rampSteps);
    mixSmoothed.setCurrentAndTargetValue (1.0f);

    transportState.store (0);
    dryGainNow = 1.0f;
    wetGainNow = 0.0f;
    lastHostPos = qor::kNoPosition;
    lastBlockLength = 0;
    wasPlaying = false;
    jumpLogLeft = 0;

    conformClipToCurrentSr();
    prepared = true;
    setLatencySamples (0);
}

qor::TransportStep QORProcessor::followHostTransport (const qor::HostTransportInfo& now, int numSamples)
{
    if (now.hasBpm)
        hostBpm.store ((float) now.bpm);

    const auto step = qor::stepHostTransport (now, lastHostPos, wasPlaying, lastBlockLength);

    if (step.closeCapture)
        endCapture();
    // A pending own-transport command is discarded while the host plays.

    if (step.reset)
        transportReset (now, step.jumpWhilePlaying);
    wasPlaying = now.playing;

    if (now.positionKnown())
        lastHostPos = now.position;
    lastBlockLength = numSamples;
    return step;
}

void QORProcessor::transportReset (const qor::HostTransportInfo& now, bool jumpWhilePlaying)
{
    learn.resetPass();
    glide.snapRatio = true;
    resetClipRendering();
    evtLog.append (qor::evtStart, now.position, now.playing ? 1 : 0, jumpWhilePlaying ? 1 : 0);
    jumpLogLeft = 4;
}

qor::BlockParams QORProcessor::snapshotParameters() const
{
    return qor::BlockParams::read (params);
}

qor::WetReport QORProcessor::renderWet (const qor::BlockParams& p, const qor::HostTransportInfo&, int numSamples)
{
    // No clip renderer and no live pitch path write wet audio yet: only the
    // speed glide advances, in closed form over the block.
    juce::ignoreUnused (p);
    glide.advance (glide.ratioTarget, numSamples);
    return {};
}

void QORProcessor::finalMix (const qor::WetReport& wet, const qor::HostTransportInfo& host, const float* inL,
                             const float* inR, float* outL, float* outR, int numSamples)
{
    const bool inputOn = qor::switchOn (params.input->load());
    const bool clipSynced = wet.syncedReading && host.playing;
    const float wetTarget = (clipSynced || wet.ownTransportWrote || wet.livePathWrote) ? 1.0f : 0.0f;
    const bool crossfadeFromStart = clipSynced && wet.clipPinned && host.positionKnown();

    const float* wetL = wetBuf.getReadPointer (0);
    const float* wetR = wetBuf.getReadPointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = mixSmoothed.getNextValue();
        const float a = inputOn ? 1.0f - mix : 0.0f;
        const float b = inputOn ? 1.0f : 0.0f;

        float dryTarget = b;
        if (wet.livePathWrote || (crossfadeFromStart && host.position + i >= wet.clipStart))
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

void QORProcessor::applyChain (const qor::BlockParams& p, float* outL, float* outR, int numSamples)
{
    // Filter strip, then the chosen tape flavor; a mono layout gives the
    // chain no right channel.
    auto settings = qor::readChainSettings (params);
    if (settings.eq && p.scdrive == qor::scDrives::filter)
        settings.hicut = qor::drivenHighCut (settings.hicut, scDuckAmount);
    chain.process (settings, outL, outR, numSamples);
}

void QORProcessor::applyOutputGain (float* outL, float* outR, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = outGain.getNextValue();
        outL[i] *= g;
        if (outR != nullptr)
            outR[i] *= g;
    }
}

void QORProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    // Channel views. Input and output share the host buffer.
    auto mainIn = getBusBuffer (buffer, true, 0);
    auto mainOut = getBusBuffer (buffer, false, 0);
    if (mainIn.getNumChannels() == 0 || mainOut.getNumChannels() == 0)
        return;
    const float* inL = mainIn.getReadPointer (0);
    const float* inR = mainIn.getReadPointer (mainIn.getNumChannels() > 1 ? 1 : 0);
    float* outL = mainOut.getWritePointer (0);
    float* outR = mainOut.getNumChannels() > 1 ? mainOut.getWritePointer (1) : nullptr;

    const auto host = qor::readHostTransport (getPlayHead());
    followHostTransport (host, n);

    adoptPublishedClip();

    if (jumpLogLeft > 0)
    {
        const bool present = clipPresent();
        evtLog.append (qor::evtBlock, host.position, host.playing ? 1 : 0, present ? liveClipStart() : -1,
                       present ? liveHit->length() : -1);
        --jumpLogLeft;
    }

    const auto p = snapshotParameters();

    glide.setTarget (qor::ratioFromSpeed (p.speed), p.glide, sampleRate);
    outGain.setTargetValue (qor::outputGainFor (p.outDb));
    mixSmoothed.setTargetValue (p.mixPercent / 100.0f);

    if (p.mode != lastMode)
        lastMode = p.mode;

    {
        // Learn source: the main input, or the sidechain when chosen and present.
        const float* srcL = inL;
        const float* srcR = inR;
        if (p.source == 1 && getBusCount (true) > 1)
        {
            auto side = getBusBuffer (buffer, true, 1);
            if (side.getNumChannels() > 0)
            {
                srcL = side.getReadPointer (0);
                srcR = side.getReadPointer (side.getNumChannels() > 1 ? 1 : 0);
            }
        }
        learnPass (srcL, srcR, n, host, learnLengthSamples (p.learnlen));
    }

    if (wetBuf.getNumSamples() < n)
        wetBuf.setSize (2, n, false, false, true);
    wetBuf.clear (0, n);

    const auto wet = renderWet (p, host, n);

    speedSt.store ((float) glide.semitonesNow());
    hostPlaying.store (host.playing ? 1 : 0);

    finalMix (wet, host, inL, inR, outL, outR, n);
    applyChain (p, outL, outR, n);
    applyOutputGain (outL, outR, n);
}
