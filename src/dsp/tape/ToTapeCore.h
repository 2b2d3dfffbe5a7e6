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
struct ToTapeCore
{
    struct Compander
    {
        double iir = 0.0, slew = 0.0, avg = 1.0;
        double run (double x, double freq, double amount, double kNow, double kSlew) noexcept;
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
    // Flutter on the pair (left and right values in place).
    void flutter (double& left, double& right, const ToTapeCoefficients& k) noexcept;
    // Head-bump accumulator and its two band-passes for one channel.
    double headBump (int c, double drive, const ToTapeCoefficients& k) noexcept;
    // Digital silence becomes a tiny value from the channel's noise.
    double guard (int c, double x) const noexcept;

    // The shared front: guard, input gain, encode compander, then flutter.
    void front (double (&x)[2], const ToTapeCoefficients& k) noexcept;
    // The shared back of one channel: decode compander and output gain.
    double back (int c, double x, const ToTapeCoefficients& k) noexcept;
};
} // namespace qor
