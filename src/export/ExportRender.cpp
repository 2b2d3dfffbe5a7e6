/*
 * Turns export settings into render settings and plays the clip through renderClip, reading the
 * frozen lane copies. It then runs the offline effect chain on the result, and the same stop flag
 * reaches both stages.
 */
#include "export/ExportRender.h"

#include "export/OfflineRender.h"

namespace qor
{
void LaneSnapshot::copyFrom (const LaneRaster& motionLane, const LaneRaster& pitchLane) noexcept
{
    // Copied entry by entry, each atomic loaded and then stored in turn.
    for (size_t k = 0; k < motion.size(); ++k)
    {
        motion[k].store (motionLane[k].load());
        pitch[k].store (pitchLane[k].load());
    }
}

juce::AudioBuffer<float> renderExport (const ClipHit& clip, const ExportSettings& e, const LaneSnapshot& lanes,
                                       const std::atomic<bool>* keepGoing, std::atomic<float>* progress)
{
    RenderSettings s;
    s.mode = e.mode;
    s.speed = e.speed;
    s.pitch = e.pitch;
    s.motion = e.motion;
    // The PITCH lane counts only in INDEPENDENT, however its switch is set.
    s.pitchLaneOn = e.mode == PlayMode::independent && e.pitchLane;
    s.sampleRate = e.sampleRate;
    s.motionLane = &lanes.motion;
    s.pitchLane = &lanes.pitch;
    s.keepGoing = keepGoing;
    s.progress = progress;

    auto out = renderClip (clip, s);
    // An empty clip returns renderClip's silent buffer without the chain.
    if (clip.length() < 1)
        return out;

    OfflineChainInput chainIn;
    chainIn.chain = e.chain;
    chainIn.clip = &clip.audio;
    chainIn.clipLength = clip.length();
    chainIn.mix = e.mixPercent;
    chainIn.reverse = e.reversed;
    chainIn.input = e.input;
    // An output gain of -100 dB or lower is passed on as -1000 dB.
    chainIn.outDb = e.outDb <= -100.0f ? -1000.0f : e.outDb;
    chainIn.sampleRate = e.sampleRate;
    chainIn.keepGoing = keepGoing;
    applyOfflineChain (out, chainIn);
    return out;
}
} // namespace qor
