#pragma once

#include <array>
#include <cstddef>

namespace qor
{
// The filter strip: low cut and high cut with slopes of 6 to 48 dB/oct, and a
// tone control (tilt around 700 Hz or high shelf at 2 kHz). Twelve
// second-order sections in transposed direct form II, double precision, each
// section's output rounded to float before the next.
class EqStage
{
public:
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1[2] = {}, s2[2] = {};
    };

    // Section roles by index (0-based).
    enum { lowCut0 = 0, highCut0 = 4, lowCutFirst = 8, highCutFirst = 9, lowShelf = 10, highShelf = 11 };

    void prepare (double hostRate);
    void setParams (float lowCutHz, float highCutHz, int lowSlope, int highSlope, float tone, bool shelf);
    void process (float* left, float* right, int numSamples) noexcept;

    const Section& section (int index) const noexcept { return sections[(size_t) index]; }
    int lowCutSectionCount() const noexcept { return lowCutSections; }
    int highCutSectionCount() const noexcept { return highCutSections; }
    bool isLowCutOn() const noexcept { return lowCutOn; }
    bool isHighCutOn() const noexcept { return highCutOn; }
    bool isToneOn() const noexcept { return toneOn; }
    int coefficientUpdates() const noexcept { return updates; }

private:
    void designLowCut (float hz, int slope);
    void designHighCut (float hz, int slope);
    void designTone (float tone, bool shelf);

    double sampleRate = 48000.0;
    std::array<Section, 12> sections {};
    int lowCutSections = 1, highCutSections = 1;
    bool lowCutFirstOrder = false, highCutFirstOrder = false;
    bool lowCutOn = false, highCutOn = false, toneOn = false, tiltOn = true, dirty = true;
    float lastLow = 0, lastHigh = 0, lastTone = 0;
    int lastLowSlope = 0, lastHighSlope = 0;
    bool lastShelf = false;
    int updates = 0;
};
} // namespace qor
