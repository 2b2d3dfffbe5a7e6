#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/EffectChain.h"
#include "dsp/stretch/PhaseVocoderStretch.h"
#include "engine/BlockParams.h"
#include "engine/ClipHit.h"
#include "engine/ClipStretchFeeder.h"
#include "engine/EngineShared.h"
#include "engine/EventLog.h"
#include "engine/HostTransport.h"
#include "engine/LearnState.h"
#include "engine/PlaybackState.h"
#include "engine/Sidechain.h"
#include "engine/SpeedGlide.h"

namespace qor
{
class ClipStore;

// One block's inputs, all explicit. The track is processed in place.
struct EngineBlock
{
    float* left = nullptr;
    float* right = nullptr;         // null for a mono track
    const float* sideL = nullptr;   // null without a sidechain
    const float* sideR = nullptr;
    int numSamples = 0;
    HostTransportInfo host;
    BlockParams params;
};

// What the audio thread owns: the block flow, clip playback, learning, the
// speed glide, the stretcher and the chain. Every member belongs to the
// audio thread, and to prepare() while no block runs. It reaches the other
// threads only through EngineShared's atomics, the clip store's hand-over
// and the capture's state.
class Engine
{
public:
    Engine (EngineShared& shared, ClipStore& clips, EventLog& log);

    // Sizes everything for a rate and a largest block (outside the callback).
    void prepare (double sampleRate, int maximumBlockSize);
    bool isPrepared() const noexcept { return prepared; }
    double sampleRate() const noexcept { return rate; }

    // One block: non-finite input is silenced in place, then the block runs
    // in the fixed order (transport, hand-over, learn, wet, mix, chain, gain).
    void process (const EngineBlock& block);

    // The capture: the timer adopts it while it is closed, and arming
    // allocates its buffer before the audio thread may capture.
    LearnState& capture() noexcept { return learn; }
    const LearnState& capture() const noexcept { return learn; }

private:
    using Hit = ClipHit;

    // Block flow (BlockFlow.cpp)
    void cleanInputs (EngineBlock& block);
    void ensureBlockSize (int numSamples);
    TransportStep followHostTransport (const HostTransportInfo& now, const BlockParams& p, int numSamples);
    void transportReset (const HostTransportInfo& now, bool jumpWhilePlaying);
    void runSegment (const EngineBlock& block, int at, int len, bool sideActive);
    WetReport renderWet (const BlockParams& params, const HostTransportInfo& host, const float* inL,
                         const float* inR, int numSamples);
    // A control tick: the sidechain duck, the speed target and the
    // transposition move (every kControlInterval samples).
    void controlTick (const BlockParams& p, bool sideActive);
    void updateTransposition (float semitones);
    void finalMix (const BlockParams& p, const WetReport& wet, const HostTransportInfo& host, const float* inL,
                   const float* inR, float* outL, float* outR, int numSamples);
    void applyChain (const BlockParams& params, float* outL, float* outR, int numSamples);
    void applyOutputGain (float* outL, float* outR, int numSamples);

    // Clip playback (Playback.cpp, OwnTransport.cpp, LivePath.cpp)
    double laneTarget (const BlockParams& p, double frac) const noexcept;
    void pullStretch (const Hit& hit, double ratio, int outOffset, int n);
    double stretchOutputPosition (double ratio) const noexcept;
    void renderVarispeedSynced (const Hit& hit, const BlockParams& p, int64_t hostPos, int64_t spot, int n,
                                WetReport& wet);
    void renderIndependentSynced (const Hit& hit, const BlockParams& p, int64_t hostPos, int64_t spot, int n,
                                  WetReport& wet);
    bool renderOwnTransport (const Hit& hit, const BlockParams& p, int n);
    bool renderLivePath (const BlockParams& p, const float* inL, const float* inR, int n);
    void publishPlayPosition (double clipFraction, bool reversed);

    // The clip this thread plays (ClipPlayer.cpp)
    void adoptPublishedClip();
    void resetClipRendering (bool newClip);
    bool clipPresent() const noexcept { return liveHit != nullptr && liveHit->length() > 0; }
    int64_t liveClipStart() const noexcept;

    // Learning (Capture.cpp)
    void learnPass (const float* srcL, const float* srcR, int numSamples, const HostTransportInfo& host,
                    int learnLength);
    int learnLengthSamples (int learnlenIndex) const noexcept;
    void endCapture (int learnq);

    EngineShared& shared;
    ClipStore& clips;
    EventLog& evtLog;

    double rate = 48000.0;
    bool prepared = false;

    // Block flow
    juce::AudioBuffer<float> wetBuf;
    juce::AudioBuffer<float> sideClean;   // the sidechain with non-finite samples silenced
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoothed;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outGain;
    float dryGainNow = 1.0f;
    float wetGainNow = 0.0f;
    int64_t lastHostPos = kNoPosition;
    int lastBlockLength = 0;
    bool wasPlaying = false;
    int jumpLogLeft = 0;
    bool modeKnown = false;
    PlayMode lastMode = PlayMode::varispeed;
    SpeedGlide glide;

    // Sidechain drives, and the filter strip and tape after the mix.
    EffectChain chain;
    float scDuckAmount = 0.0f;   // sidechain duck amount -1 ... 1 (0 while the sidechain is inactive)
    int controlCountdown = 0;    // samples to the next control tick
    SidechainDucker ducker;

    // Clip rendering and the live path: one stretcher, and its clip feeder.
    PhaseVocoderStretch stretch;
    ClipStretchFeeder feeder;
    PlaybackState play;
    HitPtr liveHit;

    // Learn capture and history
    LearnState learn;
};
} // namespace qor
