#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BlockParams.h"
#include "engine/ClipHit.h"
#include "engine/EngineShared.h"
#include "engine/EventLog.h"
#include "engine/HostTransport.h"
#include "engine/LearnState.h"
#include "engine/PlaybackState.h"
#include "engine/Sidechain.h"
#include "engine/SpeedGlide.h"
#include "dsp/stretch/PhaseVocoderStretch.h"
#include "dsp/EffectChain.h"
#include "plugin/StateFormat.h"
#include "export/ExportJob.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The engine's shared members (status, commands, lanes, clip facts) come from
// qor::EngineShared, so the editor reads them as members of the processor.
class QORProcessor : public juce::AudioProcessor,
                     public juce::Timer,
                     public juce::AudioProcessorValueTreeState::Listener,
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
    void parameterChanged (const juce::String&, float) override {}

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
    void setTrim (int64_t start, int64_t end);
    int getClipOverview (std::vector<float>& out, int columns);
    // Timeline start of the clip (its pin, or the file clip's spot); kNoPin when unplaced.
    int64_t clipTimelineStart();
    qor::HitPtr basisClip();    // the clip as learned or loaded
    qor::HitPtr playedClip();   // the clip after trim and reverse

    // Processor timer steps, also called directly by tools and tests.
    void flushEvtLog();
    void rebuildBasisIfNeeded();

    const qor::EventLog& eventLog() const noexcept { return evtLog; }
    // True while the 120 s capture buffer is allocated (REC armed or a capture pending).
    bool holdsCaptureBuffer() const noexcept { return learn.hasCapture(); }

    //==============================================================================
    // Export (export/ExportRender.cpp)
    // keepGoing, when given, is read as the render goes: false stops it early.
    juce::AudioBuffer<float> renderExport (const Hit& clip, int mode, float speed, float pitch,
                                           const std::atomic<bool>* keepGoing = nullptr);
    // The export render of the current clip (trimmed, reversed) at the given
    // mode, speed and pitch with the other settings as they stand; empty
    // when there is no clip.
    juce::AudioBuffer<float> renderCurrentClip (int mode, float speed, float pitch);
    int maybeStartExportRender();
    // Queues a render of the current clip with the current mode, speed and
    // pitch on the pool; false when there is no clip.
    bool startExportRender();
    void publishExport (std::shared_ptr<qor::ExportResult> result);
    std::shared_ptr<const qor::ExportResult> latestExport() const;
    // The rate renders run at: the host's, or 48 kHz before one is known.
    double renderRate() const noexcept;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

    juce::ThreadPool pool { 1 };
    std::shared_ptr<std::atomic<bool>> aliveFlag;

private:
    static BusesProperties makeBuses();

    // One block, step by step (engine/BlockFlow.cpp).
    qor::TransportStep followHostTransport (const qor::HostTransportInfo& now, int numSamples);
    void transportReset (const qor::HostTransportInfo& now, bool jumpWhilePlaying);
    qor::BlockParams snapshotParameters() const;
    qor::WetReport renderWet (const qor::BlockParams& params, const qor::HostTransportInfo& host,
                              const float* inL, const float* inR, int numSamples);
    // A control tick: the sidechain duck, the speed target and the
    // transposition move (every kControlInterval samples).
    void controlTick (const qor::BlockParams& p, bool sideActive);
    void updateTransposition (float semitones);

    // Clip playback (engine/Playback.cpp, engine/OwnTransport.cpp, engine/LivePath.cpp)
    double laneSt (double frac) const noexcept { return qor::readLane (motionLane, frac); }
    double laneTarget (const qor::BlockParams& p, double frac) const noexcept;
    int stretchScratchSize (int blockSize) const noexcept;
    void clipInputs (const Hit& hit, int first, int count, const float* (&inputs)[2]);
    void seedStretchFrom (const Hit& hit, double pos, double ratio);
    void stretchSegment (const Hit& hit, int n, double ratio, juce::AudioBuffer<float>& out, int outOffset);
    double stretchOutputPosition (double ratio) const noexcept;
    void renderVarispeedSynced (const Hit& hit, const qor::BlockParams& p, int64_t hostPos, int64_t spot, int n, qor::WetReport& wet);
    void renderIndependentSynced (const Hit& hit, const qor::BlockParams& p, int64_t hostPos, int64_t spot, int n, qor::WetReport& wet);
    bool renderOwnTransport (const Hit& hit, const qor::BlockParams& p, int n);
    bool renderLivePath (const qor::BlockParams& p, const float* inL, const float* inR, int n);
    void publishPlayPosition (double clipFraction);
    void finalMix (const qor::BlockParams& p, const qor::WetReport& wet, const qor::HostTransportInfo& host, const float* inL,
                   const float* inR, float* outL, float* outR, int numSamples);
    // The block's chain settings, with the sidechain's filter drive as it stands.
    void applyChain (const qor::BlockParams& params, qor::ChainSettings settings, float* outL, float* outR,
                     int numSamples);
    void applyOutputGain (float* outL, float* outR, int numSamples);

    void restoreTree (const juce::ValueTree& tree);

    // Clip store (engine/ClipStore.cpp)
    void publishHit (qor::HitPtr hit);
    void markBasisPublished();
    // Builds the played clip from the basis (trim, reverse) and publishes it.
    void publishPlayedClip();
    void conformClipToCurrentSr();
    void installBasis (qor::HitPtr basis, double rate);
    void adoptPublishedClip();
    void releaseRetiredClips();
    qor::HitPtr* parkingSlot() noexcept;   // a free retired slot, or null
    void resetClipRendering (bool newClip);
    bool clipPresent() const noexcept { return liveHit != nullptr && liveHit->length() > 0; }
    int64_t liveClipStart() const noexcept;

    // Learn (engine/Learn.cpp)
    void learnPass (const float* srcL, const float* srcR, int numSamples, const qor::HostTransportInfo& host,
                    int learnLength);
    int learnLengthSamples (int learnlenIndex) const noexcept;
    void endCapture();
    void adoptCapture();
    void releaseIdleCapture();
    void staleStep();

    // Project state of the clip (plugin/ClipState.cpp)
    void writeClipSection (std::vector<qor::StateSection>& sections);
    void restoreClipSection (const qor::StateSection* section);

    qor::ParamRefs params;

    // Engine frame state (audio thread, and prepareToPlay while no block runs)
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> wetBuf;
    juce::AudioBuffer<float> sideClean;   // the sidechain with non-finite samples silenced
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoothed;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outGain;
    float dryGainNow = 1.0f;
    float wetGainNow = 0.0f;
    int64_t lastHostPos = qor::kNoPosition;
    int lastBlockLength = 0;
    bool wasPlaying = false;
    int jumpLogLeft = 0;
    int lastMode = -1;
    qor::SpeedGlide glide;
    bool prepared = false;

    // Filter strip and tape flavors after the mix.
    qor::EffectChain chain;
    float scDuckAmount = 0.0f;   // sidechain duck amount -1 ... 1 (0 while the sidechain is inactive)
    int controlCountdown = 0;    // samples to the next control tick
    qor::SidechainDucker ducker;

    // Clip rendering and the live path: one stretcher, its staging buffer.
    qor::PhaseVocoderStretch stretch;
    qor::PlaybackState play;
    juce::AudioBuffer<float> stretchScratch;

    // Learn capture and history (engine/LearnState.h)
    qor::LearnState learn;
    qor::EventLog evtLog;

    // Clip store. basisHit, currentHit and the built values belong to the
    // message thread and prepareToPlay, serialised by clipLock; pendingHit is
    // handed over under hitLock; liveHit is the audio thread's own.
    juce::CriticalSection clipLock;
    qor::HitPtr basisHit, currentHit;
    double basisRate = 0.0;
    int builtGen = -1;
    bool builtRev = false;
    int64_t builtTrimStart = -1, builtTrimEnd = -1;
    juce::SpinLock hitLock;
    qor::HitPtr pendingHit;
    std::array<qor::HitPtr, 8> retiredHits;   // old records the audio thread let go, freed by the timer
    qor::HitPtr liveHit;

    // Exports finished on the pool, handed over with atomic shared-pointer swaps.
    std::shared_ptr<const qor::ExportResult> finishedExport;
    int exportsStarted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QORProcessor)
};
