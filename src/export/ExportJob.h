#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "export/ExportRender.h"

#include <atomic>
#include <memory>

namespace qor
{
// A finished export: the audio, the rate it was rendered at, and the file
// it was written to (none when no folder was asked for, or writing failed).
struct ExportResult
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int generation = 0;   // counts renders started by this processor
    juce::File file;
};

// The latest finished export, handed from the pool to the message thread
// with atomic shared-pointer swaps, so neither side ever waits; and how far
// the running one has got.
class ExportSlot
{
public:
    void publish (std::shared_ptr<ExportResult> result);
    std::shared_ptr<const ExportResult> latest() const;

    std::atomic<float> progress { 0.0f };   // of the running render, 0 ... 1
    std::atomic<int> running { 0 };         // renders queued or running

private:
    std::shared_ptr<const ExportResult> finished;
};

// Renders one clip off the audio and message threads. It holds its own clip
// reference, settings and lanes, the owner's alive flag, which the render
// reads as it goes (closing the plug-in stops it within one piece of work),
// and a share of the slot: the pool deletes a finished job after it has
// told its waiters the job is done, so the slot must outlive the owner.
class ExportJob : public juce::ThreadPoolJob
{
public:
    // With a valid folder the render is also written there as a file.
    ExportJob (HitPtr clip, const ExportSettings& settings, std::unique_ptr<LaneSnapshot> lanes, int generation,
               std::shared_ptr<std::atomic<bool>> alive, std::shared_ptr<ExportSlot> slot, juce::File folder = {});
    ~ExportJob() override;

    JobStatus runJob() override;

private:
    HitPtr clip;
    ExportSettings settings;
    std::unique_ptr<LaneSnapshot> lanes;
    int generation;
    std::shared_ptr<std::atomic<bool>> alive;
    std::shared_ptr<ExportSlot> slot;
    juce::File folder;
};
} // namespace qor
