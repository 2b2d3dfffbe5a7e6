/*
 * Builds the markdown attack table from the engines' renderings. For each material it prints the
 * input measured against itself as a baseline row. It then prints one row per speed or pitch
 * setting, with one cell per engine made from measureAttacks, measureHoles and both forms of
 * loudnessDifferenceDb. Each engine runs once per setting. On pitch rows the same output is
 * measured a second time with the output's band edge scaled by the pitch factor, and those cells
 * are collected in a string that is printed as its own table after all materials. A last table
 * runs each engine on a synthetic sine and reports spuriousLevelDb.
 */
#include "stretch/AttackTable.h"

#include "stretch/AttackMeasures.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qorbench
{
namespace
{
// The synthetic tones and every measure call here assume 48 kHz, so the materials are taken to be
// at this rate.
constexpr double kRate = 48000.0;

// timeRatio is output length over input length, so 2.0 is "speed -50" (twice as long) and 0.5 is
// "speed +100". A semitones value of 0 means a time change only.
struct Setting
{
    const char* label;
    double timeRatio, semitones;
};

// A stereo sine of amplitude 0.25 in both channels, whose RMS is 0.25 / sqrt(2): that is the
// refRms the alias table measures against.
juce::AudioBuffer<float> tone (double hz, int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / kRate)));
    return b;
}

// The field order must match kCellLegend. measureAttacks runs here with the default band edge, and
// the two loudness figures are the K-weighted and then the plain-energy difference.
void printCell (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio)
{
    const auto f = measureAttacks (in, out, timeRatio, kRate);
    const auto h = measureHoles (in, out, timeRatio, kRate);
    std::printf (" %.1f / %.0f / %.0f (%.0f) / %d (%.0f) / %+.1f (%+.1f) / %+.0f |", f.riseMs, f.preEchoDb, f.foundPercent,
                 f.strongFoundPercent, h.count, h.longestMs, loudnessDifferenceDb (in, out, kRate),
                 loudnessDifferenceDb (in, out, kRate, false), f.lagMs);
}

// Printed above both tables so the slash-separated figures in each cell can be read.
constexpr const char* kCellLegend = "Cells: median attack rise ms / pre-echo dB / onsets found % (of the strong hits %) / "
                                    "holes (longest ms) / loudness dB (plain level dB) / onset lag ms\n";

// Onsets found (of the strong hits), the output's band moved with the pitch.
std::string movedBandCell (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                           double pitchFactor)
{
    // Passing pitchFactor as outputBand moves the output's band edge. At +12 st the factor is 2,
    // so the output is analysed above 3 kHz while the input stays above 1.5 kHz.
    const auto f = measureAttacks (in, out, timeRatio, kRate, pitchFactor);
    // Two rounded percentages and their separators fit easily; snprintf truncates rather than
    // overflowing.
    char cell[32];
    std::snprintf (cell, sizeof (cell), " %.0f (%.0f) |", f.foundPercent, f.strongFoundPercent);
    return cell;
}
} // namespace

// The second cell is printed only when pitchFactor is not 1, because at 1 it would repeat the
// found figures of the first cell.
void printPairFigures (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                       double pitchFactor)
{
    std::fputs (kCellLegend, stdout);
    std::printf ("|");
    printCell (in, out, timeRatio);
    if (pitchFactor != 1.0)
        std::printf ("%s", movedBandCell (in, out, timeRatio, pitchFactor).c_str());
    std::printf ("\n");
}

void printAttackTable (std::vector<std::unique_ptr<Engine>>& engines, const std::vector<Material>& materials)
{
    // "speed +50" uses 1 / 1.5, so the output is two thirds of the input's length.
    const Setting settings[] = { { "speed -50", 2.0, 0.0 }, { "speed +50", 1.0 / 1.5, 0.0 }, { "speed +100", 0.5, 0.0 },
                                 { "pitch +7", 1.0, 7.0 }, { "pitch +12", 1.0, 12.0 } };
    std::printf ("\n");
    std::fputs (kCellLegend, stdout);
    std::printf ("\n");
    printTableHead (engines, "| material | setting |", 2);
    std::string moved;   // the pitch rows' onsets found, the output's band moved with the pitch
    for (const auto& m : materials)
    {
        // Measuring the material against itself at ratio 1 gives the input's own rise, pre-echo
        // and strong-hit count, and shows how far the onset detector agrees with itself.
        const auto a = measureAttacks (m.audio, m.audio, 1.0, kRate);
        std::printf ("| %s | input (%d hits) | %.1f / %.0f / %.0f / - / - |", m.name.c_str(), a.hits, a.riseMs, a.preEchoDb,
                     a.foundPercent);
        // The figures occupy the first engine column, so the remaining engines get empty cells to
        // keep the column count.
        for (size_t i = 1; i < engines.size(); ++i)
            std::printf (" |");
        std::printf ("\n");
        for (const auto& s : settings)
        {
            std::printf ("| %s | %s |", m.name.c_str(), s.label);
            // factor = 2^(semitones/12): about 1.498 at +7 st and exactly 2 at +12 st.
            const double factor = std::pow (2.0, s.semitones / 12.0);
            if (s.semitones != 0.0)
                moved += "| " + m.name + " | " + s.label + " |";
            for (auto& e : engines)
            {
                // Each engine renders once per setting, and that one output feeds both printCell
                // and movedBandCell.
                const auto out = e->run (m.audio, s.timeRatio, s.semitones);
                printCell (m.audio, out, s.timeRatio);
                if (s.semitones != 0.0)
                    moved += movedBandCell (m.audio, out, s.timeRatio, factor);
            }
            if (s.semitones != 0.0)
                moved += "\n";
            std::printf ("\n");
            // Rows are flushed as they complete, so progress shows while later engines are still
            // running.
            std::fflush (stdout);
        }
    }

    std::fputs ("\nOnsets found % (of the strong hits %), the output's band edge moved with the pitch "
                "(1.5 kHz times the pitch factor)\n\n", stdout);
    printTableHead (engines, "| material | setting |", 2);
    std::fputs (moved.c_str(), stdout);

    std::printf ("\n");
    printTableHead (engines, "| alias and spurious level, dB under the input tone |", 1);
    // n = 4 s, which is 192000 samples at 48 kHz.
    const int n = (int) (4 * kRate);
    const double refRms = 0.25 / std::sqrt (2.0);
    struct ToneCase { const char* label; double hz, timeRatio, semitones, expected; };
    // For the first case the expected frequency is 17000 × 2^(7/12) ≈ 25.5 kHz, above the 24 kHz
    // Nyquist limit. spuriousLevelDb therefore counts every bit of the output's energy as
    // spurious.
    const ToneCase tones[] = { { "17 kHz at +7 st (image above Nyquist)", 17000.0, 1.0, 7.0, 17000.0 * std::pow (2.0, 7.0 / 12.0) },
                               { "1 kHz at +12 st, all but 2 kHz", 1000.0, 1.0, 12.0, 2000.0 },
                               { "1 kHz at speed +100, all but 1 kHz", 1000.0, 0.5, 0.0, 1000.0 },
                               { "1 kHz at speed -50, all but 1 kHz", 1000.0, 2.0, 0.0, 1000.0 } };
    for (const auto& t : tones)
    {
        std::printf ("| %s |", t.label);
        for (auto& e : engines)
        {
            const auto out = e->run (tone (t.hz, n), t.timeRatio, t.semitones);
            // Half a second (24000 samples) is left out at each end, so the start and the tail of
            // the rendering fall outside the measured span.
            std::printf (" %.1f |", spuriousLevelDb (out, t.expected, refRms, 24000, out.getNumSamples() - 24000, kRate));
        }
        std::printf ("\n");
        std::fflush (stdout);
    }
}
} // namespace qorbench
