// The stretcher's level corrections (frames that disagree in phase, output
// against the input's energy): none for frames that agree or nearly agree,
// the whole loss restored where it is real, limited, and without a step
// anywhere.
#include "dsp/stretch/OverlapLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The gain for a stretch that lost `lossDb`: told by the frames' magnitudes
// (the energies of frames that, if they agreed, would give that much more)
// or by the input's energy.
float gainForLoss (double lossDb, bool fromInput = false)
{
    const double sum = 0.01;
    const double full = sum * std::pow (10.0, lossDb / 10.0);
    return fromInput ? qor::inputLevelGain (sum, full) : qor::overlapLevelGain (sum, sum + (full - sum) / 1.5707963267948966);
}

double db (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace

TEST (OverlapLevel, RestoresRealLossesAndLeavesNearAgreementAlone)
{
    struct Case { double lossDb, gainDb, tolerance; };
    for (bool fromInput : { false, true })
        for (const auto& c : { Case { 0.0, 0.0, 0.0 }, Case { 0.3, 0.0, 0.0 }, Case { 0.5, 0.0, 0.0 },
                               Case { 1.5, 1.5, 0.01 }, Case { 3.0, 3.0, 0.01 }, Case { 6.0, 4.0, 0.01 } })
            EXPECT_NEAR (db (gainForLoss (c.lossDb, fromInput)), c.gainDb, c.tolerance)
                << c.lossDb << " dB lost" << (fromInput ? ", told by the input" : "");
}

TEST (OverlapLevel, SilenceAndFramesThatAgreeKeepUnitGain)
{
    EXPECT_EQ (qor::overlapLevelGain (0.0, 0.0), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.0, 1.0), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.2, 0.2), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.2, 0.1), 1.0f);   // magnitudes can't be below the sum; no cut
    EXPECT_EQ (qor::inputLevelGain (0.0, 1.0), 1.0f);
    EXPECT_EQ (qor::inputLevelGain (0.2, 0.1), 1.0f);   // louder than the input: no cut
}

TEST (OverlapLevel, GainRisesWithoutSteps)
{
    for (bool fromInput : { false, true })
    {
        float previous = gainForLoss (0.0, fromInput);
        for (double loss = 0.0; loss <= 6.0; loss += 0.001)
        {
            const float g = gainForLoss (loss, fromInput);
            EXPECT_GE (g, previous) << loss;
            EXPECT_LT (g - previous, 0.001f) << loss;
            previous = g;
        }
    }
}
