// The three tape flavors against short stored outputs. Their formulas have no
// closed form to check against, so a fixed stimulus (tones, a loud burst,
// digital silence) runs through each voicing in uneven blocks and every 97th
// output sample is compared with the text below.
//
// To regenerate after an intended change of sound:
//   QOR_PRINT_TAPE_GOLDEN=1 qor_tests --gtest_filter='TapeGolden*'
// and paste the printed arrays over kGolden.
#include "dsp/EffectChain.h"
#include "dsp/tape/TapeStage.h"
#include "dsp/tape/ToTape8Stage.h"
#include "dsp/tape/ToTape9Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kLength = 12000;
constexpr int kStride = 97;

struct GoldenCase
{
    const char* name;
    int flavor;        // 0 CLASSIC, 1 MODERN, 2 SMOOTH
    double rate;
    float sat, comp;
    int ips;
    bool mono;
};

const GoldenCase kCases[] = {
    { "classic_48k_ips15", 0, 48000.0, 0.5f, 0.5f, 1, false },
    { "classic_44k_ips7_hot", 0, 44100.0, 1.0f, 0.9f, 0, false },
    { "classic_96k_ips30_mono", 0, 96000.0, 0.2f, 0.1f, 2, true },
    { "modern_48k_ips15", 1, 48000.0, 0.5f, 0.5f, 1, false },
    { "modern_44k_ips7_hot", 1, 44100.0, 1.0f, 0.9f, 0, false },
    { "modern_96k_ips30_mono", 1, 96000.0, 0.2f, 0.1f, 2, true },
    { "smooth_48k_ips15", 2, 48000.0, 0.5f, 0.5f, 1, false },
    { "smooth_44k_ips7_hot", 2, 44100.0, 1.0f, 0.9f, 0, false },
    { "smooth_96k_ips30_mono", 2, 96000.0, 0.2f, 0.1f, 2, true },
};

// Two tones per side, a loud burst from 4000 and digital silence from 8000.
std::vector<float> stimulus (int channel)
{
    std::vector<float> x ((size_t) kLength, 0.0f);
    for (int i = 0; i < 8000; ++i)
    {
        const double t = i / 48000.0;
        double v = 0.4 * std::sin (2.0 * M_PI * (channel == 0 ? 110.0 : 165.0) * t)
                   + 0.2 * std::sin (2.0 * M_PI * (channel == 0 ? 3300.0 : 2500.0) * t);
        if (i >= 4000 && i < 6000)
            v *= 3.0;
        x[(size_t) i] = (float) v;
    }
    return x;
}

std::vector<float> runCase (const GoldenCase& c)
{
    auto left = stimulus (0), right = stimulus (1);
    float* r = c.mono ? nullptr : right.data();
    const auto params = qor::tapeParamsFor (c.sat, c.comp, c.ips);
    qor::ToTape8Stage classic;
    qor::ToTape9Stage modern;
    qor::TapeStage smooth;
    classic.prepare (c.rate);
    modern.prepare (c.rate);
    smooth.prepare (c.rate);
    classic.params = modern.params = params;
    smooth.setParams (c.ips, c.sat, c.comp);
    const int blocks[] = { 256, 1, 777, 64, 3000, 13 };
    for (int at = 0, b = 0; at < kLength; ++b)
    {
        const int n = std::min (blocks[b % 6], kLength - at);
        if (c.flavor == 0)
            classic.process (left.data() + at, r == nullptr ? nullptr : r + at, n);
        else if (c.flavor == 1)
            modern.process (left.data() + at, r == nullptr ? nullptr : r + at, n);
        else
            smooth.process (left.data() + at, r == nullptr ? nullptr : r + at, n);
        at += n;
    }
    std::vector<float> picked;
    for (int i = 0; i < kLength; i += kStride)
    {
        picked.push_back (left[(size_t) i]);
        if (! c.mono)
            picked.push_back (right[(size_t) i]);
    }
    return picked;
}

#include "TapeGoldenData.inc"

class TapeGolden : public ::testing::TestWithParam<int> {};

TEST_P (TapeGolden, MatchesTheStoredOutput)
{
    const auto& c = kCases[GetParam()];
    const auto got = runCase (c);
    if (std::getenv ("QOR_PRINT_TAPE_GOLDEN") != nullptr)
    {
        std::printf ("    { // %s\n", c.name);
        for (size_t i = 0; i < got.size(); ++i)
            std::printf ("%s%.9g,%s", i % 8 == 0 ? "        " : " ", (double) got[i], i % 8 == 7 ? "\n" : "");
        std::printf ("\n    },\n");
        return;
    }
    const auto& want = kGolden[GetParam()];
    ASSERT_EQ (got.size(), want.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR (got[i], want[i], 2.0e-6f) << c.name << " value " << i;
}

INSTANTIATE_TEST_SUITE_P (Voicings, TapeGolden, ::testing::Range (0, (int) std::size (kCases)),
                          [] (const auto& info) { return std::string (kCases[info.param].name); });
} // namespace
