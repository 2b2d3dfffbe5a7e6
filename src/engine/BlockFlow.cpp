// The audio callback: one block in the engine's fixed order, and prepareToPlay.
#include "plugin/PluginProcessor.h"

#include "plugin/Parameters.h"
#include "dsp/util/NonFinite.h"

int QORProcessor::stretchScratchSize (int blockSize) const noexcept
{
    return 16 * (play.stretchOutLatency + blockSize) + play.stretchInLatency + 4096;
}

void QORProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // The timer's clip work and the clip calls wait while the buffers they
    // share with this function are rebuilt.
    const juce::ScopedLock sl (clipLock);

    sampleRate = newSampleRate;
    const int blockSize = juce::jmax (1, maximumBlockSize);
    evtLog.append (qor::evtPrepare, (int64_t) sampleRate);
    learn.prepare (sampleRate, armed.load() == 1);

    lastMode = -1;
    wetBuf.setSize (2, blockSize, false, true, false);
    wetBuf.clear();
    sideClean.setSize (2, blockSize, false, true, false);

    // The stretcher and its staging, sized for the fastest ratio (+300 % on a
    // +24 st lane) over the largest block. The stretcher's block and interval
    // are its default preset's; split computation spreads each frame's
    // transforms over the interval after it (one interval more latency, which
    // the positions below account for), so no callback carries a whole frame.
    stretch.presetDefault (2, (float) sampleRate);
    stretch.configure (2, stretch.blockSamples(), stretch.intervalSamples(), true);
    play = {};
    play.stretchInLatency = stretch.inputLatency();
    play.stretchOutLatency = stretch.outputLatency();
    stretchScratch.setSize (2, stretchScratchSize (blockSize), false, true, false);
    stretchScratch.clear();
    ducker.reset();
    scDuckAmount = 0.0f;
    controlCountdown = 0;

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
    if (now.playing)
        transportCmd.exchange (0);   // own-transport commands do not wait for the host to stop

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
    resetClipRendering (false);
    play.clipEnded = false;   // a new pass plays the clip again
    evtLog.append (qor::evtStart, now.position, now.playing ? 1 : 0, jumpWhilePlaying ? 1 : 0);
    jumpLogLeft = 4;
}

qor::BlockParams QORProcessor::snapshotParameters() const
{
    return qor::BlockParams::read (params);
}

qor::WetReport QORProcessor::renderWet (const qor::BlockParams& p, const qor::HostTransportInfo& host,
                                       const float* inL, const float* inR, int numSamples)
{
    qor::WetReport wet;
    double frac = 0.0;
    if (clipPresent())
    {
        const Hit& hit = *liveHit;
        const double N = hit.length();
        const int64_t spot = liveClipStart();
        if (host.playing && host.positionKnown() && spot != qor::kNoPin)
        {
            wet.clipPinned = true;
            wet.clipStart = spot;
            if (p.mode == qor::modes::varispeed)
            {
                play.spanState = 0;
                renderVarispeedSynced (hit, p, host.position, spot, numSamples, wet);
                if (play.vsActive)
                    frac = play.vsPos / N;
            }
            else
            {
                play.vsActive = false;
                renderIndependentSynced (hit, p, host.position, spot, numSamples, wet);
                if (play.spanState == 2)
                    frac = std::clamp ((play.stretchSrcPos - play.stretchInLatency) / N, 0.0, 1.0);
            }
        }
        else
        {
            play.vsActive = false;
            play.spanState = 0;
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

    transportState.store (host.playing ? 0 : play.ownState);
    wet.livePathWrote = renderLivePath (p, inL, inR, numSamples);
    publishPlayPosition (frac);
    return wet;
}

void QORProcessor::updateTransposition (float semitones)
{
    if (std::abs (semitones - play.lastTranspose) > 0.001f)
    {
        stretch.setTransposeSemitones (semitones);
        play.lastTranspose = semitones;
    }
}

void QORProcessor::finalMix (const qor::BlockParams& p, const qor::WetReport& wet, const qor::HostTransportInfo& host,
                             const float* inL, const float* inR, float* outL, float* outR, int numSamples)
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

void QORProcessor::applyChain (const qor::BlockParams& p, qor::ChainSettings settings, float* outL, float* outR,
                               int numSamples)
{
    // Filter strip, then the chosen tape flavor; a mono layout gives the
    // chain no right channel.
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
    // NaN or infinity from upstream becomes silence before any stage sees it.
    // The main input is the output buffer, so it is cleaned in place.
    for (int c = 0; c < mainIn.getNumChannels(); ++c)
        qor::zeroNonFinite (mainIn.getWritePointer (c), n);
    if (wetBuf.getNumSamples() < n)
    {
        // A host block beyond the prepared size: grow once, outside the norm.
        wetBuf.setSize (2, n, false, false, true);
        sideClean.setSize (2, n, false, false, true);
        stretchScratch.setSize (2, stretchScratchSize (n), false, true, true);
        play.scratchClear = false;
    }
    const float* inL = mainIn.getReadPointer (0);
    const float* inR = mainIn.getReadPointer (mainIn.getNumChannels() > 1 ? 1 : 0);
    float* outL = mainOut.getWritePointer (0);
    float* outR = mainOut.getNumChannels() > 1 ? mainOut.getWritePointer (1) : nullptr;
    const float* sideL = nullptr;
    const float* sideR = nullptr;
    if (getBusCount (true) > 1)
    {
        auto side = getBusBuffer (buffer, true, 1);
        if (side.getNumChannels() > 0)
        {
            sideL = side.getReadPointer (0);
            sideR = side.getReadPointer (side.getNumChannels() > 1 ? 1 : 0);
            // The sidechain is the host's input: a cleaned copy when needed.
            if (qor::hasNonFinite (sideL, n) || qor::hasNonFinite (sideR, n))
            {
                qor::copyFinite (sideL, sideClean.getWritePointer (0), n);
                qor::copyFinite (sideR, sideClean.getWritePointer (1), n);
                sideL = sideClean.getReadPointer (0);
                sideR = sideClean.getReadPointer (1);
            }
        }
    }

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
    const bool sideActive = sideL != nullptr && p.scdrive != qor::scDrives::off;
    if (! sideActive)
    {
        ducker.reset();
        duckLevel.store (0.0f);
        scDuckAmount = 0.0f;
    }
    outGain.setTargetValue (qor::outputGainFor (p.outDb));
    mixSmoothed.setTargetValue (p.mixPercent / 100.0f);

    if (p.mode != lastMode)
    {
        play.resetSpanEngines();
        lastMode = p.mode;
    }

    // Learn source: the main input, or the sidechain when chosen and present.
    const bool learnFromSide = p.source == 1 && sideL != nullptr;
    const int resp = qor::choiceIndex (params.scresp->load());
    const auto chainSettings = qor::readChainSettings (params);

    // The block runs in segments cut at a fixed grid of control ticks that
    // carries over from block to block: the sidechain drives, the speed
    // target and the transposition (with the PITCH lane) move at the ticks,
    // so their timing is the same at any host block size.
    for (int at = 0; at < n;)
    {
        if (controlCountdown <= 0)
        {
            controlTick (p, sideActive);
            controlCountdown = qor::kControlInterval;
        }
        const int len = std::min (n - at, controlCountdown);
        auto segHost = host;
        if (segHost.positionKnown())
            segHost.position += at;

        if (sideActive)
            ducker.follow (sideL + at, sideR + at, len, resp, (float) sampleRate);
        learnPass ((learnFromSide ? sideL : inL) + at, (learnFromSide ? sideR : inR) + at, len, segHost,
                   learnLengthSamples (p.learnlen));

        wetBuf.clear (0, len);
        const auto wet = renderWet (p, segHost, inL + at, inR + at, len);
        float* segOutR = outR != nullptr ? outR + at : nullptr;
        finalMix (p, wet, segHost, inL + at, inR + at, outL + at, segOutR, len);
        applyChain (p, chainSettings, outL + at, segOutR, len);
        applyOutputGain (outL + at, segOutR, len);

        controlCountdown -= len;
        at += len;
    }

    speedSt.store ((float) glide.semitonesNow());
    hostPlaying.store (host.playing ? 1 : 0);
}

void QORProcessor::controlTick (const qor::BlockParams& p, bool sideActive)
{
    if (sideActive)
    {
        const float duck = ducker.step (params.scthresh->load(), params.scknee->load());
        duckLevel.store (duck);
        scDuckAmount = params.scamount->load() * 0.01f * duck;
    }
    float speed = p.speed;
    if (p.scdrive == qor::scDrives::speed)
        speed = std::clamp (speed + 50.0f * scDuckAmount, -75.0f, 300.0f);
    glide.setTarget (qor::ratioFromSpeed (speed), p.glide, sampleRate);

    if (p.mode == qor::modes::independent)
    {
        float st = p.pitch;
        if (p.plane)
            st += qor::readLane (pitchLane, play.playFracNow);
        if (p.scdrive == qor::scDrives::pitch)
            st += 12.0f * scDuckAmount;
        updateTransposition (st);
    }
    else
    {
        updateTransposition (0.0f);
    }
}
