// The engine's frame: prepare, and one block in the fixed order.
#include "engine/Engine.h"

#include "engine/ClipStore.h"
#include "dsp/resample/SincReader.h"
#include "dsp/util/NonFinite.h"

namespace qor
{
Engine::Engine (EngineShared& s, ClipStore& c, EventLog& log) : shared (s), clips (c), evtLog (log) {}

void Engine::prepare (double newSampleRate, int maximumBlockSize)
{
    rate = newSampleRate;
    const int blockSize = juce::jmax (1, maximumBlockSize);
    evtLog.append (evtPrepare, (int64_t) rate);
    learn.prepare (rate, shared.armed.load() == 1);

    modeKnown = false;
    wetBuf.setSize (2, blockSize, false, true, false);
    wetBuf.clear();
    sideClean.setSize (2, blockSize, false, true, false);

    // The stretcher, and the clip feeder's staging sized for the fastest
    // ratio (+300 % on a +24 st lane). The positions below account for the
    // split computation's extra interval of latency.
    configureForClips (stretch, rate);
    play = {};
    play.stretchInLatency = stretch.inputLatency();
    play.stretchOutLatency = stretch.outputLatency();
    feeder.prepare (stretch);
    ducker.reset();
    scDuckAmount = 0.0f;
    controlCountdown = 0;

    glide = {};   // ratio 1, coefficient 0, snap on
    prepareSincTable();
    chain.prepare (rate);

    const int rampSteps = (int) std::floor (0.02 * rate);
    outGain.reset (rampSteps);
    outGain.setCurrentAndTargetValue (outGain.getTargetValue());
    mixSmoothed.reset (rampSteps);
    mixSmoothed.setCurrentAndTargetValue (1.0f);

    shared.transportState.store ((int) OwnTransport::stopped);
    dryGainNow = 1.0f;
    wetGainNow = 0.0f;
    lastHostPos = kNoPosition;
    lastBlockLength = 0;
    wasPlaying = false;
    jumpLogLeft = 0;
    prepared = true;
}

void Engine::ensureBlockSize (int n)
{
    if (wetBuf.getNumSamples() >= n)
        return;
    // A host block beyond the prepared size: grow once, outside the norm.
    wetBuf.setSize (2, n, false, false, true);
    sideClean.setSize (2, n, false, false, true);
}

void Engine::cleanInputs (EngineBlock& b)
{
    // NaN or infinity from upstream becomes silence before any stage sees
    // it. The track is the output buffer, so it is cleaned in place; the
    // sidechain is the host's input, so a cleaned copy replaces it.
    zeroNonFinite (b.left, b.numSamples);
    if (b.right != nullptr)
        zeroNonFinite (b.right, b.numSamples);
    if (b.sideL != nullptr && (hasNonFinite (b.sideL, b.numSamples) || hasNonFinite (b.sideR, b.numSamples)))
    {
        copyFinite (b.sideL, sideClean.getWritePointer (0), b.numSamples);
        copyFinite (b.sideR, sideClean.getWritePointer (1), b.numSamples);
        b.sideL = sideClean.getReadPointer (0);
        b.sideR = sideClean.getReadPointer (1);
    }
}

void Engine::process (const EngineBlock& in)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = in.numSamples;
    if (n <= 0)
        return;
    ensureBlockSize (n);
    auto block = in;
    cleanInputs (block);
    const auto& p = block.params;
    const auto& host = block.host;

    followHostTransport (host, p, n);
    adoptPublishedClip();

    if (jumpLogLeft > 0)
    {
        const bool present = clipPresent();
        evtLog.append (evtBlock, host.position, host.playing ? 1 : 0, present ? liveClipStart() : -1,
                       present ? liveHit->length() : -1);
        --jumpLogLeft;
    }

    const bool sideActive = block.sideL != nullptr && p.scdrive != ScDrive::off;
    if (! sideActive)
    {
        ducker.reset();
        shared.duckLevel.store (0.0f);
        scDuckAmount = 0.0f;
    }
    outGain.setTargetValue (outputGainFor (p.outDb));
    mixSmoothed.setTargetValue (p.mixPercent / 100.0f);

    if (! modeKnown || p.mode != lastMode)
    {
        play.resetSpanEngines();
        feeder.rewind();
        lastMode = p.mode;
        modeKnown = true;
    }

    // The block runs in segments cut at a fixed grid of control ticks that
    // carries over from block to block: the sidechain drives, the speed
    // target and the transposition (with the PITCH lane) move at the ticks,
    // so their timing is the same at any host block size.
    for (int at = 0; at < n;)
    {
        if (controlCountdown <= 0)
        {
            controlTick (p, sideActive);
            controlCountdown = kControlInterval;
        }
        const int len = std::min (n - at, controlCountdown);
        runSegment (block, at, len, sideActive);
        controlCountdown -= len;
        at += len;
    }

    shared.speedSt.store ((float) glide.semitonesNow());
    shared.hostPlaying.store (host.playing ? 1 : 0);
}

void Engine::runSegment (const EngineBlock& b, int at, int len, bool sideActive)
{
    const auto& p = b.params;
    // A mono track reads its one channel twice and writes it once.
    float* outL = b.left + at;
    float* outR = b.right != nullptr ? b.right + at : nullptr;
    const float* inL = outL;
    const float* inR = outR != nullptr ? outR : outL;
    auto host = b.host;
    if (host.positionKnown())
        host.position += at;

    if (sideActive)
        ducker.follow (b.sideL + at, b.sideR + at, len, p.scresp, (float) rate);
    // Learn source: the track, or the sidechain when chosen and present.
    const bool fromSide = p.source == LearnSource::sidechain && b.sideL != nullptr;
    learnPass (fromSide ? b.sideL + at : inL, fromSide ? b.sideR + at : inR, len, host,
               learnLengthSamples (p.learnlen));

    wetBuf.clear (0, len);
    const auto wet = renderWet (p, host, inL, inR, len);
    finalMix (p, wet, host, inL, inR, outL, outR, len);
    applyChain (p, outL, outR, len);
    applyOutputGain (outL, outR, len);
}
} // namespace qor
