#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ClipStore.h"
#include "engine/Engine.h"
#include "engine/EngineShared.h"
#include "engine/EventLog.h"
#include "export/ExportJob.h"
#include "plugin/ParamRefs.h"
#include "plugin/StateFormat.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The host's frame around the engine: parameters, project state, the timer,
// exports and the editor's bridge. The engine's shared members (status,
// commands, lanes, clip facts) come from qor::EngineShared, so the editor
// reads them as members of the processor. The audio thread's state is the
// engine's; the clips and their hand-over are the clip store's.
class QORProcessor : public juce::AudioProcessor,
                     public juce::Timer,
                     public qor::EngineShared
{
public:
    using Hit = qor::ClipHit;

    QORProcessor();
    ~QORProcessor() override;

    //==============================================================================
    // Host-facing frame
    const juce::String getName() const override { return "QO-R"; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void timerCallback() override;

    //==============================================================================
    // Default settings file
    juce::File defaultStateFile() const;
    void saveCurrentAsDefault();
    void clearDefault();

    //==============================================================================
    // Clip calls (message thread)
    bool loadClipFile (const juce::File& file);
    void loadClipBuffer (juce::AudioBuffer<float>&& buffer, double sourceRate);
    void forgetClip();
    void armRelearn();
    void toggleRec();   // the REC button: disarm when armed, else clear and arm
    void setTrim (int64_t start, int64_t end) { clips.setTrim (start, end); }
    int getClipOverview (std::vector<float>& out, int columns) { return clips.overview (out, columns); }
    // Timeline start of the clip (its pin, or the file clip's spot); kNoPin when unplaced.
    int64_t clipTimelineStart() { return clips.timelineStart(); }
    // The rate clip positions (trim, overview) count in: the playing rate.
    double clipRate() const noexcept { return clips.sampleRate(); }
    qor::HitPtr basisClip() { return clips.basis(); }     // the clip as learned or loaded
    qor::HitPtr playedClip() { return clips.played(); }   // the clip after trim and reverse

    // Processor timer steps, also called directly by tools and tests.
    void flushEvtLog();
    void rebuildBasisIfNeeded() { clips.rebuildIfNeeded (reversed()); }

    const qor::EventLog& eventLog() const noexcept { return evtLog; }
    // True while the 120 s capture buffer is allocated (REC armed or a capture pending).
    bool holdsCaptureBuffer() const noexcept { return engine.capture().hasCapture(); }

    //==============================================================================
    // Export
    // The export render of the current clip (trimmed, reversed) at the given
    // mode, speed and pitch with the other settings as they stand; empty
    // when there is no clip.
    juce::AudioBuffer<float> renderCurrentClip (qor::PlayMode mode, float speed, float pitch);
    int maybeStartExportRender();
    // Queues a render of the current clip with the current mode, speed and
    // pitch on the pool, also written as a WAV into `folder` when one is
    // given. Returns the render's generation (see latestExport), 0 when there
    // is no clip.
    int startExportRender (const juce::File& folder = {});
    std::shared_ptr<const qor::ExportResult> latestExport() const { return exports->latest(); }
    // How far the running export has got (0 ... 1), and whether one is queued or running.
    float exportProgress() const noexcept { return exports->progress.load(); }
    bool exportRunning() const noexcept { return exports->running.load() > 0; }
    // The rate renders run at: the host's, or 48 kHz before one is known.
    double renderRate() const noexcept;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

private:
    static BusesProperties makeBuses();

    void restoreTree (const juce::ValueTree& tree);
    bool reversed() const noexcept { return qor::switchOn (params.rev->load()); }
    qor::ExportSettings exportSettings (qor::PlayMode mode, float speed, float pitch) const;

    // Project state of the clip (ProjectClip.cpp)
    void writeClipSection (std::vector<qor::StateSection>& sections);
    void restoreClipSection (const qor::StateSection* section);

    qor::ParamRefs params;
    qor::EventLog evtLog;
    qor::ClipStore clips { *this, evtLog };
    qor::Engine engine { *this, clips, evtLog };

    // Exports run on the pool; the alive flag stops a running one when the
    // processor goes.
    juce::ThreadPool pool { 1 };
    std::shared_ptr<std::atomic<bool>> aliveFlag;
    // Shared with the running jobs, which the pool may delete after this processor is gone.
    std::shared_ptr<qor::ExportSlot> exports = std::make_shared<qor::ExportSlot>();
    int exportsStarted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QORProcessor)
};
