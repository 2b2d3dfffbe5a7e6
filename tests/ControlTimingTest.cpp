// The sidechain drives and the PITCH lane take effect on a fixed grid of the
// timeline, not at the host's block boundaries: the same session gives the
// same output at any block size.
#include "support/PlaybackHarness.h"

#include <cmath>

namespace
{
using qortest::kRate;

constexpr int kLength = 8 * 48000;

struct TimingCase
{
    const char* name;
    int mode;
    int scdrive;   // 0 off (the PITCH lane alone), 1 speed, 2 pitch
};

void PrintTo (const TimingCase& c, std::ostream* os) { *os << c.name; }

// A clip whose every sample tells where it was read (a ramp, 440 Hz on the
// right for the pitch), a -6 dBFS sidechain burst from 4.000 to 7.000 s.
juce::AudioBuffer<float> renderAt (const TimingCase& c, int block)
{
    QORProcessor proc;
    auto layout = proc.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (proc.setBusesLayout (layout));
    qor::TimelineHost host (proc);
    host.setTrack (qortest::silence (kLength));
    juce::AudioBuffer<float> side (2, kLength);
    side.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4 * 48000; i < 7 * 48000; ++i)
            side.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * i / kRate));
    host.setSidechain (side);
    host.prepare (kRate, block);

    const int N = 6 * 48000;
    juce::AudioBuffer<float> clip (2, N);
    for (int i = 0; i < N; ++i)
    {
        clip.setSample (0, i, (float) i / N);
        clip.setSample (1, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / kRate));
    }
    EXPECT_TRUE (qor::pinLearnedClip (proc, clip, 48000, kRate));
    qor::setPlainValue (proc.apvts, "mode", (float) c.mode);
    qor::setPlainValue (proc.apvts, "scdrive", (float) c.scdrive);
    qor::setPlainValue (proc.apvts, "scamount", 100.0f);
    qor::setPlainValue (proc.apvts, "scresp", 0.0f);
    if (c.scdrive == 0)
    {
        qor::setPlainValue (proc.apvts, "plane", 1.0f);
        for (int k = 0; k < (int) proc.pitchLane.size(); ++k)
            proc.pitchLane[(size_t) k].store (12.0f * k / 255.0f);   // a glide over the whole clip
    }
    host.locate (0);
    host.play();
    return host.run (kLength);
}

class ControlTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P (ControlTiming, IsTheSameAtEveryBlockSize)
{
    const auto c = GetParam();
    const auto reference = renderAt (c, 32);
    for (int block : { 512, 4096, 1000 })
    {
        const auto out = renderAt (c, block);
        if (c.mode == 1)
        {
            // VARISPEED: the read position (the ramp) agrees to within a
            // sample everywhere, so the speed curve is the same.
            EXPECT_LT (qortest::maxAbsDiff (out.getReadPointer (0), reference.getReadPointer (0), kLength), 1.0f / (6 * 48000))
                << c.name << " block " << block;
        }
        else
        {
            // INDEPENDENT: the pitch agrees within 0.05 st in every 100 ms.
            for (int at = 48000 + 9600; at + 4800 <= kLength - 48000; at += 4800)
            {
                const double f = qortest::PlaybackHarness::frequency (out.getReadPointer (1), at, at + 4800, kRate);
                const double g = qortest::PlaybackHarness::frequency (reference.getReadPointer (1), at, at + 4800, kRate);
                if (f > 0.0 && g > 0.0)
                {
                    ASSERT_NEAR (12.0 * std::log2 (f / g), 0.0, 0.05) << c.name << " block " << block << " at " << at;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Drives, ControlTiming,
                          ::testing::Values (TimingCase { "varispeed_speed_drive", 1, 1 },
                                             TimingCase { "independent_speed_drive", 0, 1 },
                                             TimingCase { "independent_pitch_drive", 0, 2 },
                                             TimingCase { "independent_pitch_lane", 0, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The speed drive follows the sidechain from its first sample, not from the
// start of the host block the burst falls in.
TEST (ControlTiming, TheSpeedDriveStartsWithTheSidechainNotBeforeIt)
{
    const TimingCase c { "varispeed_speed_drive", 1, 1 };
    for (int block : { 32, 4096 })
    {
        const auto out = renderAt (c, block);
        // Until 4.000 s the clip is read at speed 0: the ramp rises by one
        // clip sample per output sample.
        const int burst = 4 * 48000;
        const float step = 1.0f / (6 * 48000);
        const auto rateAt = [&] (int i) { return (out.getSample (0, i + 8) - out.getSample (0, i)) / (8 * step); };
        EXPECT_NEAR (rateAt (burst - 10), 1.0f, 0.01f) << block;
        EXPECT_GT (rateAt (burst + 480), 1.1f) << block;   // 10 ms in: well on its way to 1.5
    }
}
} // namespace
