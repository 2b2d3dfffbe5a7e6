// The stretcher's level correction for frames that disagree in phase: none
// for frames that agree or nearly agree, the whole loss restored for frames
// that have drifted apart, limited, and without a step anywhere.
#include "dsp/stretch/OverlapLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The energies of a stretch whose frames, if they agreed, would give
// `lossDb` more than they do.
float gainForLoss (double lossDb)
{
    const double sum = 0.01;
    const double agreeing = sum * std::pow (10.0, lossDb / 10.0);
    return qor::overlapLevelGain (sum, sum + (agreeing - sum) / 1.5707963267948966);
}

double db (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace

TEST (OverlapLevel, RestoresRealLossesAndLeavesNearAgreementAlone)
{
    struct Case { double lossDb, gainDb, tolerance; };
    for (const auto& c : { Case { 0.0, 0.0, 0.0 }, Case { 0.3, 0.0, 0.0 }, Case { 0.5, 0.0, 0.0 },
                           Case { 1.5, 1.5, 0.01 }, Case { 3.0, 3.0, 0.01 }, Case { 6.0, 4.0, 0.01 } })
        EXPECT_NEAR (db (gainForLoss (c.lossDb)), c.gainDb, c.tolerance) << c.lossDb << " dB lost";
}

TEST (OverlapLevel, SilenceAndFramesThatAgreeKeepUnitGain)
{
    EXPECT_EQ (qor::overlapLevelGain (0.0, 0.0), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.0, 1.0), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.2, 0.2), 1.0f);
    EXPECT_EQ (qor::overlapLevelGain (0.2, 0.1), 1.0f);   // magnitudes can't be below the sum; no cut
}

TEST (OverlapLevel, GainRisesWithoutSteps)
{
    float previous = gainForLoss (0.0);
    for (double loss = 0.0; loss <= 6.0; loss += 0.001)
    {
        const float g = gainForLoss (loss);
        EXPECT_GE (g, previous) << loss;
        EXPECT_LT (g - previous, 0.001f) << loss;
        previous = g;
    }
}
