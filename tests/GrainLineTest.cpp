// The stretcher's grain line: the input read at evenly spaced positions,
// extended piece by piece as grains move on, must hold what one read at
// those positions gives, across the ring's wrap, and tell when a grain's
// reads are no longer all there.
#include "dsp/stretch/GrainLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kHz = 3000.0, kRate = 48000.0;

double tone (int channel, double pos) { return (channel == 0 ? 0.5 : -0.25) * std::sin (2.0 * M_PI * kHz * pos / kRate); }

// Pieces of every size, past the ring's size more than once, the spacing
// gliding from one piece to the next.
TEST (GrainLine, PiecesReadWhatTheToneHoldsWhereTheyWereRead)
{
    for (double spacing : { 0.37, 0.75, 1.5 })
    {
        qor::GrainLine line;
        line.configure (2, 500, 2 * 500 + 2 * qor::GrainLine::kReach + 4);
        line.restart (1, spacing, 1000.25, -40);
        int64_t end = -40;
        double glide = 1.0;
        for (int piece : { 7, 130, 1, 333, 250, 499 })
        {
            end += piece;
            line.extend (end, [] (int c, int64_t pos) { return (float) tone (c, (double) pos); });
            glide *= 1.01;
            line.setSpacing (spacing * glide);
        }
        double worst = 0.0;
        for (int64_t j = end - 500; j < end; ++j)
            for (int c = 0; c < 2; ++c)
                worst = std::max (worst, std::abs (line.at (c, j) - tone (c, line.positionOf (j))));
        EXPECT_LT (20.0 * std::log10 (worst / 0.5), -55.0) << "spacing " << spacing;
        EXPECT_NEAR (line.positionOf (end - 1) - line.positionOf (end - 2), spacing * 1.01 * 1.01 * 1.01 * 1.01 * 1.01, 1.0e-9);
        for (int64_t j : { end - 499, end - 250, end - 1, end + 3 })
            EXPECT_EQ (line.indexNear (line.positionOf (j) + 0.3 * spacing), j) << j;
    }
}

TEST (GrainLine, HoldsOnlyWhatItReadOrCanReadOn)
{
    qor::GrainLine line;
    line.configure (1, 100, 300);
    EXPECT_FALSE (line.canHold (1, 0, 10)) << "nothing read yet";
    line.restart (2, 0.5, 0.0, 0);
    line.extend (150, [] (int, int64_t) { return 0.0f; });
    struct Case { int dense; int64_t from, to; bool held; };
    const Case cases[] = {
        { 2, 60, 160, true },     // the last ninety and ten more
        { 2, 50, 150, true },     // exactly the last hundred
        { 2, 49, 150, false },    // one more than the ring holds
        { 2, 150, 200, true },    // all new, right after
        { 2, 151, 200, false },   // a gap before it
        { 2, 60, 140, false },    // ends before what is read: the line went back
        { 4, 60, 150, false },    // grains of another density
    };
    for (const auto& c : cases)
        EXPECT_EQ (line.canHold (c.dense, c.from, c.to), c.held) << c.from << " to " << c.to << " at " << c.dense;
}
} // namespace
