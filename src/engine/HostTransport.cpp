/*
 * Turns the host's play head into the engine's transport facts and compares each block with the
 * previous one to classify starts, stops, loops and jumps.
 */
#include "engine/HostTransport.h"

#include <cstdlib>

namespace qor
{
HostTransportInfo readHostTransport (juce::AudioPlayHead* playHead)
{
    HostTransportInfo info;
    if (playHead == nullptr)
        return info;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return info;

    info.playing = position->getIsPlaying();
    info.looping = position->getIsLooping();
    if (const auto samples = position->getTimeInSamples())
        info.position = *samples;
    if (const auto bpm = position->getBpm())
    {
        info.hasBpm = true;
        info.bpm = *bpm;
    }
    return info;
}

TransportStep stepHostTransport (const HostTransportInfo& now, int64_t lastPosition, bool wasPlaying,
                                 int lastBlockLength) noexcept
{
    TransportStep step;
    if (now.positionKnown() && lastPosition != kNoPosition)
    {
        // Drift is how far the position moved beyond the previous block's length. From 1000 with
        // length 512, a position of 1515 gives 3, which is no jump, while 1530 gives 18, which is
        // a jump.
        const int64_t drift = now.position - lastPosition - (int64_t) lastBlockLength;
        step.jump = drift > 8 || drift < -8;
    }

    const bool stopping = ! now.playing && wasPlaying;
    const bool loopOrBack = step.jump && now.playing && wasPlaying
                            && (now.looping || now.position < lastPosition);
    step.closeCapture = stopping || loopOrBack;

    step.jumpWhilePlaying = step.jump && now.playing && wasPlaying;
    // A jump in the block where the host stops also resets, but a jump while it stays stopped does
    // not.
    step.reset = (now.playing && ! wasPlaying) || step.jumpWhilePlaying || (step.jump && stopping);
    return step;
}
} // namespace qor
