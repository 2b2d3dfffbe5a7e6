// Exports: the render of the current clip with the settings as they stand,
// and its job on the processor's one-thread pool.
#include "plugin/PluginProcessor.h"

double QORProcessor::renderRate() const noexcept
{
    // Any rate at or below 1000 Hz, 0 included, renders at 48000 instead.
    return getSampleRate() > 1000.0 ? getSampleRate() : 48000.0;
}

// Reads every parameter once, at the time of the call, into one plain value that later work can
// use without touching the live parameters.
qor::ExportSettings QORProcessor::exportSettings (qor::PlayMode mode, float speed, float pitch) const
{
    qor::ExportSettings s;
    s.mode = mode;
    s.speed = speed;
    s.pitch = pitch;
    s.motion = qor::switchOn (params.motion->load());
    s.pitchLane = qor::switchOn (params.plane->load());
    s.sampleRate = renderRate();
    s.chain = qor::readChainSettings (params);
    s.mixPercent = params.mix->load();
    s.reversed = reversed();
    s.input = qor::switchOn (params.input->load());
    s.outDb = params.out->load();
    return s;
}

juce::AudioBuffer<float> QORProcessor::renderCurrentClip (qor::PlayMode mode, float speed, float pitch)
{
    const auto clip = clips.clipToRender();
    // With no clip the result is an empty buffer of zero channels and zero samples.
    if (clip == nullptr)
        return {};
    qor::LaneSnapshot lanes;
    // The lanes are copied, so the render works from a fixed picture of them.
    lanes.copyFrom (motionLane, pitchLane);
    return qor::renderExport (*clip, exportSettings (mode, speed, pitch), lanes);
}

int QORProcessor::maybeStartExportRender()
{
    // exchange takes the request and clears it in one step, so each request starts at most one
    // render, however often this is polled.
    const int requested = exportRequest.exchange (0);
    if (requested != 0)
        startExportRender();
    return requested;
}

int QORProcessor::startExportRender (const juce::File& folder)
{
    auto clip = clips.clipToRender();
    if (clip == nullptr)
        return 0;
    // The settings and lanes current now, not when the job gets to run.
    const auto settings = exportSettings (qor::playModeFromIndex (qor::choiceIndex (params.mode->load())),
                                          params.speed->load(), params.pitch->load());
    // On the heap because ownership passes into the job along with the clip.
    auto lanes = std::make_unique<qor::LaneSnapshot>();
    lanes->copyFrom (motionLane, pitchLane);
    // Each job gets the next number from exportsStarted, and that number is returned; with true,
    // the pool deletes the job when it finishes.
    pool.addJob (new qor::ExportJob (std::move (clip), settings, std::move (lanes), ++exportsStarted, aliveFlag,
                                     exports, folder),
                 true);
    return exportsStarted;
}
