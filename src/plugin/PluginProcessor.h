#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BlockParams.h"
#include "engine/HostTransport.h"
#include "engine/SpeedGlide.h"

#include <atomic>
#include <memory>

class QORProcessor : public juce::AudioProcessor,
                     public juce::Timer,
                     public juce::AudioProcessorValueTreeState::Listener
{
public:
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
    const juce::String getProgramName (int) override { return {}; }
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
    juce::AudioProcessorValueTreeState apvts;

    // Status published by the audio thread once per block, read by the editor.
    std::atomic<float> playFrac { 0.0f };
    std::atomic<int> learning { 0 };
    std::atomic<float> learnSeconds { 0.0f };
    std::atomic<float> speedSt { 0.0f };
    std::atomic<float> duckLevel { 0.0f };
    std::atomic<int> transportState { 0 };
    std::atomic<int> hostPlaying { 0 };
    std::atomic<float> hostBpm { 120.0f };

    juce::ThreadPool pool { 1 };
    std::shared_ptr<std::atomic<bool>> aliveFlag;

private:
    static BusesProperties makeBuses();

    // One block, step by step (engine/BlockFlow.cpp).
    qor::TransportStep followHostTransport (const qor::HostTransportInfo& now, int numSamples);
    void transportReset();
    qor::BlockParams snapshotParameters() const;
    qor::WetReport renderWet (const qor::BlockParams& params, const qor::HostTransportInfo& host, int numSamples);
    void finalMix (const qor::WetReport& wet, const qor::HostTransportInfo& host, const float* inL,
                   const float* inR, float* outL, float* outR, int numSamples);
    void applyChain (const qor::BlockParams& params, float* outL, float* outR, int numSamples);
    void applyOutputGain (float* outL, float* outR, int numSamples);

    void restoreTree (const juce::ValueTree& tree);

    qor::ParamRefs params;

    // Engine frame state (audio thread, and prepareToPlay while no block runs)
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> wetBuf;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QORProcessor)
};
