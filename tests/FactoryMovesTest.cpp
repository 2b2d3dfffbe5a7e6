// The factory moves: each is a valid moves text that loads, and what the
// engine then plays does what the move's name says.
#include "lanes/FactoryMoves.h"
#include "lanes/MovesFile.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/PlaybackHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;

// One row per factory move, giving the pitch ratios the rendered output must show.
struct Expectation
{
    const char* name;
    qor::PlayMode mode;      // the mode the move leaves the processor in
    double startRatio;       // frequency at the start / the clip's
    double endRatio;         // frequency at the end / the clip's
    bool wobbles;            // frequency swings by more than 1 % around the clip's
};

// Makes gtest print the move's name instead of the struct's raw bytes.
void PrintTo (const Expectation& e, std::ostream* os) { *os << e.name; }

// Reads the frequency over samples `from` to `to` of the left channel only.
double hz (const juce::AudioBuffer<float>& b, int from, int to)
{
    return qortest::PlaybackHarness::frequency (b.getReadPointer (0), from, to, kRate);
}

class FactoryMoveTest : public ::testing::TestWithParam<Expectation> {};

TEST_P (FactoryMoveTest, LoadsAndPlaysWhatItsNameSays)
{
    const auto e = GetParam();
    const auto moves = qor::factoryMoves();
    const qor::FactoryMove* move = nullptr;
    // Finds the move by name. If it is missing, the assert below fails instead of dereferencing
    // null.
    for (const auto& m : moves)
        if (juce::String (m.name) == e.name)
            move = &m;
    ASSERT_NE (move, nullptr) << e.name;

    QORProcessor proc;
    proc.prepareToPlay (kRate, 512);
    // The mode is set to 1 before the move is applied, so the check below sees the mode the move
    // leaves behind.
    qor::setPlainValue (proc.apvts, "mode", 1.0f);
    const double base = 440.0;
    const int N = 4 * 48000;
    // Four seconds of 440 Hz at amplitude 0.5 on both channels.
    proc.loadClipBuffer (qortest::stereoSines (N, kRate, base, base, 0.5f), kRate);
    qor::LaneModel lanes (proc);
    ASSERT_TRUE (qor::applyLaneQormo (proc, lanes, qor::factoryMoveText (*move)));
    const auto mode = qor::playModeFromIndex (qor::choiceIndex (proc.apvts.getRawParameterValue ("mode")->load()));
    EXPECT_EQ (mode, e.mode);

    // Speed and pitch are zero, so only the lanes the move set shape the render.
    const auto out = proc.renderCurrentClip (mode, 0.0f, 0.0f);
    const int M = out.getNumSamples();
    // VARISPEED spends 1 / speed of a sample's time on each clip sample:
    // the length follows the MOTION lane; INDEPENDENT keeps the length.
    double expectedLength = 1.0;
    if (mode == qor::PlayMode::varispeed)
    {
        expectedLength = 0.0;
        // Averages 2^(-lane/12) over 1000 midpoints. A lane held at +12 gives 2^-1 = 0.5
        // everywhere, so the output is half the clip's length.
        for (int k = 0; k < 1000; ++k)
            expectedLength += std::exp2 (-qor::readLane (proc.motionLane, (k + 0.5) / 1000.0) / 12.0) / 1000.0;
    }
    // The length must fall within 3 % of the expected value.
    EXPECT_NEAR ((double) M / N, expectedLength, 0.03 * expectedLength) << "length";
    // The start window skips the first 1200 samples and the end window stops 3000 samples before
    // the end, each one 1/30 of the output long.
    const int edge = M / 30;
    EXPECT_NEAR (hz (out, 1200, 1200 + edge) / base, e.startRatio, 0.1 * e.startRatio) << "start";
    EXPECT_NEAR (hz (out, M - 3000 - edge, M - 3000) / base, e.endRatio, 0.1 * e.endRatio) << "end";
    const int tenth = M / 10;

    double lowest = 1.0e9, highest = 0.0;
    // Windows of 4800 samples, stepped by 2400 so each overlaps the next by half, cover the middle
    // 80 % of the output.
    for (int at = tenth; at + 2400 < M - tenth; at += 2400)
    {
        const double f = hz (out, at, at + 4800) / base;
        lowest = std::min (lowest, f);
        highest = std::max (highest, f);
    }
    // A wobbling move must go below 0.99 and above 1.01 of the clip's frequency, but stay inside
    // ±5 %.
    if (e.wobbles)
    {
        EXPECT_LT (lowest, 0.99);
        EXPECT_GT (highest, 1.01);
        EXPECT_GT (lowest, 0.95);
        EXPECT_LT (highest, 1.05);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Moves, FactoryMoveTest,
    ::testing::Values (Expectation { "Tape Stop", qor::PlayMode::varispeed, 1.0, 0.27, false },
                       Expectation { "Spin Up", qor::PlayMode::varispeed, 0.3, 1.0, false },
                       Expectation { "Wow", qor::PlayMode::varispeed, 1.0, 1.0, true },
                       Expectation { "Half-Time Drop", qor::PlayMode::varispeed, 1.0, 0.5, false },
                       Expectation { "Double Time", qor::PlayMode::varispeed, 2.0, 2.0, false },
                       Expectation { "Octave Riser", qor::PlayMode::independent, 1.0, 1.95, false },
                       Expectation { "Dive", qor::PlayMode::independent, 1.0, 0.52, false }),
    [] (const auto& info)
    {
        // Test names may not contain spaces or hyphens, so "Half-Time Drop" becomes
        // "HalfTimeDrop".
        auto n = juce::String (info.param.name).removeCharacters (" -");
        return n.toStdString();
    });

TEST (FactoryMoves, EveryMoveHasANameAndACurve)
{
    juce::StringArray names;
    for (const auto& m : qor::factoryMoves())
    {
        EXPECT_FALSE (juce::String (m.name).isEmpty());
        EXPECT_FALSE (names.contains (m.name)) << "twice: " << m.name;
        names.add (m.name);
        // Each move needs at least one curve, either motion or pitch.
        EXPECT_TRUE (juce::String (m.motionPoints).isNotEmpty() || juce::String (m.pitchPoints).isNotEmpty()) << m.name;
    }
    EXPECT_GE (names.size(), 6);
}
} // namespace
