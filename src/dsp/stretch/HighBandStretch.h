#pragma once

#include "dsp/stretch/GrainLine.h"
#include "dsp/stretch/OverlapRing.h"
#include "dsp/stretch/RealFft.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace qor
{
// The band above about 1 kHz of the stretcher, on short frames (a sixth of
// the main block, a quarter of that apart), so attacks stay sharp in dense
// material: the main frames keep the band below for steady tones.
//
// It runs on the main stretcher's input history and timing: a frame made
// at an output sample analyses the input centred where the main frame made
// there would be centred, and is overlap-added centred where that frame's
// centre is heard. Attacks are found in the input itself (the high band's
// energy rising over a few milliseconds), so a full mix and unit rate are
// no different; every frame that holds one restarts from its own phases and
// shifts its content so the attack lands where the rate puts it. To move
// the band in pitch its frames read their input faster or slower (grains),
// so that partials closer than the short frames resolve move as they are.
// In steady stretches the main frames may carry the whole band instead; the
// band's output then gives way to theirs (see PhaseVocoderStretch).
class HighBandStretch
{
public:
    struct History
    {
        const std::vector<std::vector<float>>* channels = nullptr;
        int write = 0, size = 0;
        int64_t count = 0;   // samples ever written
    };

    // mainBlock: the main frame size; accumSize: the main output ring's size.
    void configure (int channels, int mainBlock, int accumSize);
    void reset();
    void restartPhases() noexcept
    {
        fresh = true;
        start = lastCentre = steppedOnset = lastGrain = INT64_MIN;
        line.clear();
        lastSounded = pointSounded = false;
        smoothSum = smoothInput = 0.0;
    }
    // The material's start after a priming seek: anchored where it begins.
    void markStart (int64_t pos) noexcept { start = pos; }

    // Whether a frame is due at this output sample (one per hop).
    bool due() const noexcept { return phase == 0; }
    int frameSamples() const noexcept { return size; }
    void advance() noexcept { phase = phase + 1 == hop ? 0 : phase + 1; }

    // The frame for the input centred at `centreIn` and heard centred at
    // output sample `centreOut` (in the main frames' count), overlap-added
    // with its window starting at ring position `placeAt`.
    void frame (const History& h, int64_t centreIn, int64_t centreOut, float rate, float transpose, int placeAt) noexcept;

    // Finds the onsets in the input written so far (frames do this too).
    void scan (const History& h) noexcept { scanOnsets (h); }
    // Whether an attack (an onset that is no periodic tone's edge) was found
    // at or after input position `pos`, in the input scanned so far.
    bool attackSince (int64_t pos) const noexcept { return lastAttack >= pos; }

    // The low band's weight for a main-frame bin (1 below the crossover,
    // 0 above it).
    float lowWeight (int mainBin) const noexcept { return lowWeights[(size_t) mainBin]; }

    // At a main frame's point (its centres), after the band's frame due
    // there if any: keeps the band's turns as they stand there (the last
    // frame's, carried on to these centres) for the main frame made at this
    // point, which may be decided later in the interval.
    void markMainPoint (int64_t centreIn, int64_t centreOut, float transpose) noexcept;
    // The phase turn the frame kept at the last main point gave the main-frame
    // bin's frequency, if the bin lies in the crossover or above it and that
    // frame sounded.
    bool bandTurn (int mainBin, float& turn) const noexcept;

    // The band's output at a ring position (normalised and levelled), then
    // cleared there.
    float take (int channel, int at) noexcept;
    void clearAt (int at) noexcept;
    // Level over the ring's `length` positions from `at` (see overlapLevelGain).
    void measure (int at, int length) noexcept;
    float gainAt (int sinceMeasure) const noexcept;
    float measuredGain() const noexcept { return gainTo; }

private:
    void scanOnsets (const History& h) noexcept;
    float sample (const History& h, int channel, int64_t pos) const noexcept;
    void analyse (const History& h, int channel, int64_t centreIn, std::complex<float>* dest) noexcept;
    double analyseGrains (const History& h, int64_t centreIn, double step) noexcept;
    void grainSpectrum (int channel, int64_t centre, int dense, std::complex<float>* dest) noexcept;
    // Grains are read two or four times as densely when reading faster than
    // the input.
    static int denseFactor (double step) noexcept { return step <= 1.0 ? 1 : (step <= 2.0 ? 2 : 4); }
    int grainLag (double step) const noexcept;
    void setGrainStep (double step) noexcept;
    int64_t nearestOnset (int64_t centreIn, double step) const noexcept;
    int64_t steppedOnset = INT64_MIN;   // the attack the last anchored frames held
    double onsetStep = 1.0;             // and the step they read at

    int numChannels = 0, size = 0, hop = 0, bins = 0, phase = 0, mainSize = 0;
    float outputScale = 1.0f, weightScale = 1.0f, powerScale = 1.0f;
    std::vector<float> window, highWeights, lowWeights;
    RealFft fft;
    std::vector<std::vector<std::complex<float>>> now, prev;
    std::vector<float> phaseNow, synthPhase;
    std::vector<float> binAdvance;   // each bin's phase advance over a hop of input (its frequency)
    std::vector<std::complex<float>> turn;   // each bin's weight and phase turn

    // Transposing: grains read every `step` input samples (up to three
    // octaves up; beyond, the grain's pitch stays there while its phases
    // still follow).
    static constexpr double kMaxGrainStep = 8.0;
    GrainLine line;
    int64_t lastGrain = INT64_MIN;                // the line index of the last frame's grain centre (none: no grain)
    RealFft denseFft[2];                          // grains read two and four times as densely
    std::vector<float> denseWindow[2];
    double weightsStep = 0.0;                     // the step highWeights are for
    bool fresh = true;
    OverlapRing ring;   // shares the main ring's positions
    float gainFrom = 1.0f, gainTo = 1.0f;
    double smoothSum = 0.0, smoothInput = 0.0;   // the energies the gain follows, smoothed
    int gainRamp = 1;

    // Onsets: 32-sample chunks of the first difference's energy (the high
    // band), each against the mean of the eight before it. A rise whose gap
    // to the one before repeats the period (or a whole multiple of it,
    // within a frame's length) is an edge of a bright periodic tone (a
    // sawtooth, a voice's glottal pulses).
    static constexpr int kChunk = 32;
    static constexpr int kOnsets = 8;
    int64_t scanned = 0;
    float chunkEnergy[8] {};
    int chunkCount = 0;
    struct Onset
    {
        int64_t at = 0;
        bool periodic = false;
    };
    Onset onsets[kOnsets] {};
    int onsetCount = 0, onsetNewest = 0;
    int64_t lastOnset = -(int64_t (1) << 40);
    int64_t lastAttack = INT64_MIN;
    int64_t lastRise = -(int64_t (1) << 40), riseGap = 0;   // riseGap: the period
    bool lastRisePeriodic = false;
    bool risePeriodic() noexcept;   // of a rise at `scanned`, from the rises before
    int64_t start = INT64_MIN;
    int64_t lastCentre = INT64_MIN;   // of the last frame's analysis

    // The band's bins from the crossover up, the main bins per band bin, and
    // the turns the last frame and the frame at the last main point gave
    // them.
    int crossFrom = 0;
    double mainPerBin = 1.0;
    std::vector<float> lastTurn, lastOmega, pointTurn;   // omega: radians per input sample
    bool lastSounded = false, pointSounded = false;
    int64_t lastIn = 0, lastOut = 0;   // the last frame's centres
    void keepTurns (float step) noexcept;
};
} // namespace qor
