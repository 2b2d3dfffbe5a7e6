#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qorbench
{
// Envelope (linear RMS) of the left+right sum above `edgeHz`, one value per
// millisecond, each over the 2 ms around it.
constexpr double kHighBandEdgeHz = 1500.0;
std::vector<double> highBandEnvelope (const juce::AudioBuffer<float>& x, double sampleRate,
                                      double edgeHz = kHighBandEdgeHz);

// Onsets (ms) of an envelope: the level rises by 9 dB or more within 6 ms,
// from a level no lower than 45 dB under the loudest millisecond; at least
// 50 ms apart. `strength` receives each onset's peak (the highest value in
// the 30 ms after it).
constexpr int kOnsetSpacingMs = 50;
std::vector<int> findOnsets (const std::vector<double>& env, std::vector<double>* strength = nullptr);

struct AttackFigures
{
    double riseMs = 0.0;      // median 10 to 90 % rise of the strong hits
    double preEchoDb = 0.0;   // median level 25 to 3 ms before each hit against its peak
    // Input onsets with an output onset within 20 ms; of onsets that land
    // closer than the detector's spacing only the first counts.
    double foundPercent = 0.0;
    double strongFoundPercent = 0.0;   // the same among the strong hits
    int hits = 0;             // strong hits measured
    double lagMs = 0.0;       // the output's onsets against their places (median), taken off the above
};

// Attacks of `out` against `in`, where input millisecond t is heard at
// output millisecond t * timeRatio. Strong hits: input onsets whose peak is
// within 12 dB of the loudest. `outputBand` scales the output's band edge:
// moved in pitch, content from under the input's edge rises above it (the
// band's sustained notes from 1 to 1.5 kHz at +7 st) and fills the dips
// between attacks as a faithful transposition must; scaled by the pitch
// factor, the output's band holds what the input's band held.
AttackFigures measureAttacks (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                              double sampleRate, double outputBand = 1.0);

struct HoleFigures
{
    int count = 0;            // holes of 25 ms or more, 20 dB or more below the input
    double longestMs = 0.0;
};

// Holes in `out`: runs of 5 ms windows at least 20 dB below the input at the
// same (mapped) place, lasting 25 ms or more, where the input is within
// 40 dB of its loudest window.
HoleFigures measureHoles (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                          double sampleRate);

// Loudness (dB) of `out` minus that of `in`: integrated loudness as
// ITU-R BS.1770 defines it (K-weighting, 400 ms blocks, absolute and
// relative gates). With `weighted` false the K-weighting is left out: the
// plain energy, which a change of pitch alone does not move (the weighting
// does: an octave up moves the energy between 0.8 and 2 kHz onto the +4 dB
// shelf and a kick drum further above the high-pass).
double loudnessDifferenceDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double sampleRate,
                             bool weighted = true);

// Level (dB) of what is not the expected tone in `out` over [from, to),
// against `referenceRms`: energy outside +-2 % of `expectedHz` (all of it
// when the tone lies above Nyquist, where nothing should sound).
double spuriousLevelDb (const juce::AudioBuffer<float>& out, double expectedHz, double referenceRms, int from, int to,
                        double sampleRate);
} // namespace qorbench
