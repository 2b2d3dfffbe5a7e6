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
// The stages run a block in chunks of up to kChunk samples and each step over
// the whole chunk before the next step. Every channel still sees its samples
// in order through every step, so the result is the same as running the steps
// sample by sample; but each loop carries only a short recursion from one
// sample to the next, which lets the processor overlap the long per-sample
// arithmetic (log, sine, divisions) of neighbouring samples.
struct ToTapeCore
{
    static constexpr int kChunk = 64;
    using Chunk = double[2][kChunk];
    using NoiseChunk = uint32_t[2][kChunk];

    struct Compander
    {
        double iir = 0.0, slew = 0.0, avg = 1.0;
        // n <= kChunk samples in place.
        void run (double* x, int n, double freq, double amount, double kNow, double kSlew) noexcept;
    };

    struct Channel
    {
        Compander enc, dec;
        double delayLine[1000] = {};
        double sweep = 3.14159265358979;
        double nextMax = 0.5;
        double headBumpState = 0.0;
        double bandA[2] = {}, bandB[2] = {};   // s1, s2 of the two band-passes
    };

    Channel ch[2];
    int writeCount = 0;
    uint32_t noise[2] = {};

    void reset (uint32_t seedLeft, uint32_t seedRight) noexcept;

    // The shared front on n samples of both channels in place: guard, input
    // gain, encode compander, then flutter. noiseAfter receives each
    // channel's noise state as it stands after each sample's flutter step.
    void front (Chunk& x, int n, const ToTapeCoefficients& k, NoiseChunk& noiseAfter) noexcept;
    // The shared back on n samples of one channel: decode compander and output gain.
    void back (int c, double* x, int n, const ToTapeCoefficients& k) noexcept;
    // Head-bump accumulator and its two band-passes for one channel sample.
    double headBump (int c, double drive, const ToTapeCoefficients& k) noexcept;

private:
    // The flutter modulators do not depend on the audio: their sine values,
    // and the noise states before and after every sample, for n samples.
    void modulate (int n, const ToTapeCoefficients& k, Chunk& sweepSin, NoiseChunk& noiseBefore, NoiseChunk& noiseAfter) noexcept;
    // The flutter delay lines read at the modulated offsets.
    void delay (Chunk& x, int n, const ToTapeCoefficients& k, const Chunk& sweepSin) noexcept;
};
} // namespace qor
