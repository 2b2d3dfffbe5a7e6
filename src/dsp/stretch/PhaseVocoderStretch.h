#pragma once

#include "dsp/stretch/HighBandStretch.h"
#include "dsp/stretch/OverlapRing.h"
#include "dsp/stretch/RealFft.h"

#include <complex>
#include <cstdint>
#include <vector>
#include <climits>

namespace qor
{
// Time-stretcher and pitch-shifter: a phase vocoder with identity phase
// locking around spectral peaks, one phase decision shared by all channels,
// phase resets at transients, and transposition by moving each peak's region
// of the spectrum.
//
// Timing contract, exact by construction: every `interval` output samples a
// frame is analysed whose window ends at input point
// round(outputIndex * inputSamples / outputSamples) of the current call, and
// it is overlap-added starting at the output sample being read (plus one
// interval with split computation). So the output position in input terms is
//   position of the next input sample - inputLatency() - rate * outputLatency().
// After configure() nothing allocates or locks.
class PhaseVocoderStretch
{
public:
    void configure (int channels, int blockSamples, int intervalSamples, bool splitComputation = false);
    void presetDefault (int channels, float sampleRate);

    void reset();
    // Loads the last block + interval samples of `inputs` as history (zero
    // padded in front) and makes the next frame start from fresh phases.
    // Computes nothing; the output is left as it is.
    void seek (const float* const* inputs, int inputSamples, double playbackRate);
    void process (const float* const* inputs, int inputSamples, float* const* outputs, int outputSamples);

    // The tonality limit is accepted for the caller's sake and not used:
    // transposition always moves whole peak regions.
    void setTransposeFactor (float factor, float tonalityLimit = 0.0f);
    void setTransposeSemitones (float semitones, float tonalityLimit = 0.0f);

    int inputLatency() const noexcept { return block - block / 2; }
    int outputLatency() const noexcept { return block / 2 + (split ? interval : 0); }
    int blockSamples() const noexcept { return block; }
    int intervalSamples() const noexcept { return interval; }

private:
    void writeInput (const float* const* inputs, int from, int to) noexcept;
    void analyse (int channel, int delay, std::complex<float>* dest) noexcept;
    void frameStep (int step) noexcept;
    bool decideFrame() noexcept;   // false for a silent frame (nothing to add)
    void measureBins (int from, int to) noexcept;
    static constexpr int kBinSteps = 4;   // the per-bin measuring, in this many steps
    int frameSteps() const noexcept { return 3 * numChannels + kBinSteps + 1; }
    void beginSplitFrame() noexcept;
    void runSplitSteps (int upTo) noexcept;
    void swapFrameContext() noexcept;
    void followHighBandTurns() noexcept;
    void overlapAdd (int channel, int delay) noexcept;
    int64_t locateOnset (int span) const noexcept;
    float energyCentre (int64_t from, int length) const noexcept;
    double outputTimeOf (double inputPos) const noexcept;

    int numChannels = 0, block = 0, interval = 0, bins = 0, centre = 0;
    bool split = false;
    float transpose = 1.0f;

    std::vector<float> window;
    float outputScale = 1.0f;
    float weightScale = 1.0f;   // makes the window sum 1 where the frames overlap as designed
    RealFft fft;

    std::vector<std::vector<float>> history;   // last block + interval input samples
    int historySize = 0, historyWrite = 0;
    OverlapRing ring;   // overlap-add of future output
    HighBandStretch high;   // the band above the crossover, on short frames
    void highFrame() noexcept;
    HighBandStretch::History highHistory() const noexcept { return { &history, historyWrite, historySize, inputCount }; }
    void markHighStart() noexcept;
    int64_t seekHead = INT64_MAX;   // input count at the end of the last seek
    double seekRate = 1.0;
    int accumSize = 0, accumRead = 0;
    // Level of the finished output: the gain of the interval being read
    // (from `gainFrom` towards `gainTo`), see overlapLevelGain.
    float gainFrom = 1.0f, gainTo = 1.0f;
    int gainRamp = 1;
    bool finishedSilent = true;   // the last interval measured was silence
    void measureFinishedInterval() noexcept;
    // The whole output's gain when sped up (see measureHeardLevel), and what
    // it follows: the heard output's energy and the input's, smoothed, and
    // how much of the smoothing's span has been measured.
    float wholeFrom = 1.0f, wholeTo = 1.0f;
    double smoothHeard = 0.0, smoothInput = 0.0, heardFill = 0.0;
    float powerScale = 1.0f;   // a frame's spectrum power to mean square per sample
    void measureHeardLevel (double inputEnergy) noexcept;
    static constexpr float kHeardRateFrom = 1.01f;
    float ramp (float from, float to) const noexcept
    {
        return framePhase >= gainRamp ? to : from + (to - from) * (float) framePhase / (float) gainRamp;
    }
    int framePhase = 0;                        // output samples since the last frame

    std::vector<std::vector<std::complex<float>>> specNow, specPrev, specOut;
    int64_t analysedAt = INT64_MIN;   // input count at which specNow was analysed (none after a seek)
    bool reusePrevious = false;       // this frame's earlier spectra are the last frame's
    std::vector<float> phaseNow, magnitude, synthPhase;
    std::vector<int> peaks, regionStart;
    bool freshPhases = true;
    int silentFrames = 0;

    // Transients: the input position of the last onset, kept while it lies
    // inside the analysis window, so every frame that sees it places it at
    // the output time the contract gives it.
    static constexpr int64_t noOnset = INT64_MIN;
    int64_t inputCount = 0;        // samples ever written to the history
    int64_t onsetPos = noOnset;
    float onsetAnchor = 0.0f;      // energy centre of the attack, from the onset
    bool anchorFixed = false;
    int64_t lastFramePos = 0;
    float lastFrameHfc = 0.0f;
    float currentRate = 1.0f;

    // A seek before the material's start (priming) leaves silence in front of
    // it. The first sound after such a seek is heard from its first sample:
    // it is anchored where it begins, not at its energy centre.
    bool seekingSound = false;     // no sound written since the seek yet
    int64_t firstSoundPos = noOnset;
    int64_t seekOutput = 0;
    bool startsMaterial() const noexcept;

    // Steady stretches: with no attack near, at most half again as fast and
    // moved in pitch at most about 3 st up (any amount down), frames from
    // one whose spectrum above the crossover holds still carry the whole
    // band, and the high band's output gives way to them as their share of
    // the overlap grows.
    static constexpr float kWholeRateLimit = 1.5f;
    static constexpr float kWholeTransposeLimit = 1.2f;
    bool steadyPoint = false, frameSteadyPoint = false;
    bool frameWhole = false;

    bool frameSounds = false;   // the frame being made adds to the output
    int frameDelay = 0;         // its content's shift (transients)
    float frameEnergy = 0.0f, frameHfcNow = 0.0f, frameHfcPrev = 0.0f, frameFlux = 0.0f, frameHighEnergy = 0.0f;
    std::vector<std::complex<float>> regionRotation;
    std::vector<int> regionShift;
    std::vector<float> regionGain;      // undoes the level a region's whole-bin move loses
    std::vector<float> driftTable;      // see driftLevelTable
    std::vector<float> binFrequency;    // each bin's measured frequency, in bins

    // Split computation: the frame's point (a copy of the input history and
    // the counters the frame reads), kept while its steps run over the
    // interval after it, so every step computes what it would have at the
    // point itself.
    std::vector<std::vector<float>> frameHistory;
    int frameHistoryWrite = 0, frameAccumRead = 0;
    int64_t frameInputCount = 0, frameOutputCount = 0;
    float frameTranspose = 1.0f, frameRate = 1.0f;
    int nextStep = 0;   // of the pending frame; frameSteps() when none is pending

    // Where recent frames were analysed (input centre) and placed (output
    // index), to map a transient's input position to its output time exactly
    // even while the rate changes.
    struct FrameMark
    {
        int64_t output = 0;
        int64_t input = 0;
    };
    static constexpr int markCapacity = 64;
    FrameMark marks[markCapacity];
    int markCount = 0, markNewest = 0;
    int64_t outputCount = 0;
};
} // namespace qor
