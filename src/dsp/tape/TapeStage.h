#pragma once

#include <cstdint>

namespace qor
{
// SMOOTH tape: wow and flutter on a short modulated delay, a program
// dependent compressor, saturation between pre- and de-emphasis, a head bump
// and a gentle high roll-off, voiced by the tape speed.
class TapeStage
{
public:
    struct Chan
    {
        float buf[512] = {};
        int writePos = 0;
        float env = 0.0f, gain = 1.0f;
        float preState = 0.0f, postState = 0.0f;
        float bumpZ1 = 0.0f, bumpZ2 = 0.0f;
        float edgeState = 0.0f;
    };

    void prepare (double hostRate);
    void reset();
    void setParams (int ips, float sat, float comp);
    void process (float* left, float* right, int numSamples) noexcept;

    // Read-outs for tests and tools.
    float driveValue() const noexcept { return drive; }
    float makeupValue() const noexcept { return makeup; }
    double wowPhaseValue() const noexcept { return wowPhase; }
    const Chan& leftChannel() const noexcept { return left; }
    void setCompressionForTest (float c) noexcept { compAmount = c; }

private:
    static constexpr int kChunk = 64;
    // One channel through the delay, compressor, emphasis, saturation, bump and edge.
    void runChannel (Chan& c, float* x, int n, const double* delays) noexcept;

    double sampleRate = 48000.0;
    int ipsIndex = 1;
    float satAmount = 0.35f, compAmount = 0.25f;
    int paramKey = -1;
    double wowInc = 0.0, flutterInc = 0.0, wowSwing = 0.0, flutterSwing = 0.0;
    double wowPhase = 0.0, flutterPhase = 0.0, drift = 0.0;
    uint32_t rng = 22222;
    float attackCoef = 0.0f, releaseCoef = 0.0f, gainSmoothCoef = 0.0f;
    float emphasisCoef = 0.0f;
    float bumpB0 = 1.0f, bumpB1 = 0.0f, bumpB2 = 0.0f, bumpA1 = 0.0f, bumpA2 = 0.0f;
    float edgeCoef = 0.0f;
    float drive = 1.0f, makeup = 1.0f;
    Chan left, right;
};
} // namespace qor
