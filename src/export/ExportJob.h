#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "export/ExportRender.h"

#include <atomic>
#include <memory>

namespace qor
{
// A finished export: the audio and the rate it was rendered at.
struct ExportResult
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int generation = 0;   // counts renders started by this processor
};

// The latest finished export, handed from the pool to the message thread
// with atomic shared-pointer swaps, so neither side ever waits.
class ExportSlot
{
public:
    void publish (std::shared_ptr<ExportResult> result);
    std::shared_ptr<const ExportResult> latest() const;

private:
    std::shared_ptr<const ExportResult> finished;
};

// Renders one clip off the audio and message threads. It holds its own clip
// reference, settings and lanes, and the owner's alive flag, which the
// render reads as it goes: closing the plug-in stops it within one piece of
// work. The owner waits for its pool's jobs before the slot goes away.
class ExportJob : public juce::ThreadPoolJob
{
public:
    ExportJob (HitPtr clip, const ExportSettings& settings, std::unique_ptr<LaneSnapshot> lanes, int generation,
               std::shared_ptr<std::atomic<bool>> alive, ExportSlot& slot);

    JobStatus runJob() override;

private:
    HitPtr clip;
    ExportSettings settings;
    std::unique_ptr<LaneSnapshot> lanes;
    int generation;
    std::shared_ptr<std::atomic<bool>> alive;
    ExportSlot& slot;
};
} // namespace qor
