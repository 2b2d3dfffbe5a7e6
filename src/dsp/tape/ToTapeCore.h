#pragma once

#include <cstdint>

namespace qor
{
// The nine values that voice the CLASSIC and MODERN tape stages (0 ... 1).
struct ToTapeParams
{
    double inputDrive = 0.5, compandAmount = 0.5, compandShape = 0.5, flutterDepth = 0.5, flutterSpeed = 0.5,
           bias = 0.5, headBump = 0.5, headBumpFreq = 0.5, outputLevel = 0.5;
};

// Per-call values derived from the parameters and the sample rate.
struct ToTapeCoefficients
{
    double os = 1.0;
    double inputGain = 1.0, encodeAmount = 0.0, decodeAmount = 0.0;
    double encodeFreq = 0.0, decodeFreq = 0.0, midFreq = 0.0;
    double flutterSamples = 0.0, flutterRate = 0.0;
    double headBumpDrive = 0.0, headBumpMix = 0.0, subFreq = 0.0, headBumpCurve = 0.0;
    double bandA[5] = {}, bandB[5] = {};   // a0, a1, a2, b1, b2
    double outputGain = 1.0;

    static ToTapeCoefficients from (const ToTapeParams& p, double sampleRate);
};

// The front and back the two stages share: compander, flutter, head-bump
// band-passes and the noise generators, on one channel pair.
//
// The stages run a block in chunks of up to kChunk samples, left and right
// side by side, and each step over the whole chunk before the next step.
// Every channel still sees its samples in order through every step, so the
// result is the same as running the steps sample by sample; but each loop
// carries only a short recursion from one sample to the next (with the two
// channels' recursions in flight together), so the processor overlaps the
// long per-sample arithmetic (log, sine, divisions) of neighbouring samples
// and the compiler runs the two channels in one vector.
struct ToTapeCore
{
    static constexpr int kChunk = 64;
    using Chunk = double[kChunk][2];          // [sample][channel]
    using NoiseChunk = uint32_t[kChunk][2];

    // Encoder or decoder on both channels.
    struct Compander
    {
        double iir[2] = {}, slew[2] = {}, avg[2] = { 1.0, 1.0 };
        // n <= kChunk samples in place.
        void run (Chunk& x, int n, double freq, double amount, double kNow, double kSlew) noexcept;
    };

    // One channel's flutter delay line and modulator.
    struct Flutter
    {
        double delayLine[1000] = {};
        double sweep = 3.14159265358979;
        double nextMax = 0.5;
    };

    Compander enc, dec;
    Flutter flutterOf[2];
    int writeCount = 0;
    uint32_t noise[2] = {};
    double headBumpState[2] = {};
    double bandA[2][2] = {}, bandB[2][2] = {};   // [channel][s1, s2] of the two band-passes

    void reset (uint32_t seedLeft, uint32_t seedRight) noexcept;

    // n samples into a chunk; without a right channel both sides get the left.
    static void load (Chunk& x, const float* left, const float* right, int n) noexcept;

    // The shared front on n samples in place: guard, input gain, encode
    // compander, then flutter. noiseAfter receives each channel's noise
    // state as it stands after each sample's flutter step.
    void front (Chunk& x, int n, const ToTapeCoefficients& k, NoiseChunk& noiseAfter) noexcept;
    // Adds the head bump driven by drive (mixed by headBumpMix) to x.
    void addHeadBump (Chunk& x, const Chunk& drive, int n, const ToTapeCoefficients& k) noexcept;
    // The shared back on n samples in place: decode compander and output gain.
    void back (Chunk& x, int n, const ToTapeCoefficients& k) noexcept;

private:
    // The flutter modulators do not depend on the audio: their sine values,
    // and the noise states before and after every sample, for n samples.
    void modulate (int n, const ToTapeCoefficients& k, Chunk& sweepSin, NoiseChunk& noiseBefore, NoiseChunk& noiseAfter) noexcept;
    // The flutter delay lines read at the modulated offsets.
    void delay (Chunk& x, int n, const ToTapeCoefficients& k, const Chunk& sweepSin) noexcept;
};
} // namespace qor
