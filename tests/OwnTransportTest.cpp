// The own transport with the host stopped.
#include "support/PlaybackHarness.h"

namespace
{
using qortest::kRate;

// Each test starts with a 4800-sample silent track and does not start the host. In these tests
// transportCmd 1, 2 and 3 play, stop and return to the start, and transportState 0, 1 and 2 mean
// stopped, playing and scrubbing.
class OwnTransport : public qortest::PlaybackHarness
{
protected:
    void SetUp() override { useTrack (qortest::silence (4800)); }
};

// A play command sent with no clip stays pending, with the command still at 1 and the state at 0.
// It is taken up on the first block after a clip arrives, so after 1024 samples the position is
// 1024 / 48000.
TEST_F (OwnTransport, PlayWithoutAClipWaitsAndStartsWhenOneArrives)
{
    proc.transportCmd.store (1);
    host.run (2048);
    EXPECT_EQ (proc.transportState.load(), 0);
    EXPECT_EQ (proc.transportCmd.load(), 1);

    proc.loadClipBuffer (noise (48000), kRate);
    const auto out = host.run (1024);
    EXPECT_EQ (proc.transportState.load(), 1);
    EXPECT_GT (std::abs (out.getSample (0, 1000)), 0.0f);
    EXPECT_NEAR (proc.playFrac.load(), 1024.0f / 48000.0f, 1.0e-4f);
}

// 6000 samples run past the end of the 4800-sample clip, which stops the transport. The next play
// restarts from the top, so after 256 samples the position is 256 / 4800.
TEST_F (OwnTransport, AtTheEndPlayStartsAgainFromTheTop)
{
    proc.loadClipBuffer (noise (4800), kRate);
    host.run (256);
    proc.transportCmd.store (1);
    host.run (6000);
    EXPECT_EQ (proc.transportState.load(), 0);   // reached the end
    proc.transportCmd.store (1);
    host.run (256);
    EXPECT_EQ (proc.transportState.load(), 1);
    EXPECT_NEAR (proc.playFrac.load(), 256.0f / 4800.0f, 1.0e-4f);
}

// Stop keeps the position, so playback resumes at 4096 + 256 samples. Return then resets it, so
// the next 256 samples play from 0.
TEST_F (OwnTransport, StopKeepsThePositionAndReturnGoesToTheStart)
{
    proc.loadClipBuffer (noise (48000), kRate);
    host.run (256);
    proc.transportCmd.store (1);
    host.run (4096);
    proc.transportCmd.store (2);
    host.run (256);
    EXPECT_EQ (proc.transportState.load(), 0);
    proc.transportCmd.store (1);
    host.run (256);
    EXPECT_NEAR (proc.playFrac.load(), (4096.0f + 256.0f) / 48000.0f, 1.0e-4f);
    proc.transportCmd.store (3);
    host.run (256);
    proc.transportCmd.store (1);
    host.run (256);
    EXPECT_NEAR (proc.playFrac.load(), 256.0f / 48000.0f, 1.0e-4f);
}

// 8x scrub times the +300 % speed ratio of 4 gives 32 clip samples per output sample, which is
// 8192 after 256 samples. The next 4096 samples would overshoot N, so the position holds at N - 4.
// Setting the direction to 0 ends the scrub.
TEST_F (OwnTransport, ScrubbingAtEightTimesPlusThreeHundredMovesThirtyTwoSamplesPerSample)
{
    const int N = 96000;
    proc.loadClipBuffer (ramp (N), kRate);
    setPlain ("scrub", 8.0f);
    setPlain ("speed", 300.0f);
    host.run (256);
    proc.scrubDir.store (1);
    host.run (256);
    EXPECT_EQ (proc.transportState.load(), 2);
    EXPECT_NEAR (proc.playFrac.load(), 32.0f * 256.0f / N, 1.0e-4f);
    host.run (4096);
    EXPECT_NEAR (proc.playFrac.load(), (N - 4.0f) / N, 1.0e-5f);   // held at N - 4
    proc.scrubDir.store (0);
    host.run (256);
    EXPECT_EQ (proc.transportState.load(), 0);
}

TEST_F (OwnTransport, RewindAndFastForwardTogetherScrubBackwards)
{
    proc.loadClipBuffer (ramp (48000), kRate);
    host.run (256);
    proc.transportCmd.store (1);
    host.run (24000);
    const float before = proc.playFrac.load();
    proc.scrubDir.store (-1);   // the editor writes -1 when both are held
    host.run (2048);
    EXPECT_LT (proc.playFrac.load(), before);
}

// Clips of 8 samples or fewer produce only silence.
TEST_F (OwnTransport, ClipsOfEightSamplesOrFewerPlayNothing)
{
    proc.loadClipBuffer (noise (8), kRate);
    host.run (256);
    proc.transportCmd.store (1);
    const auto out = host.run (1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f);
}

// In mode 0 at default speed, the clip plays at its own pitch of 440 Hz. Running 60000 samples
// passes the 48000-sample clip, so the transport has stopped by the end.
TEST_F (OwnTransport, IndependentPlaysTheClipThroughTheStretcherAndStopsAtTheEnd)
{
    setPlain ("mode", 0.0f);
    proc.loadClipBuffer (qortest::stereoSines (48000, kRate, 440.0, 440.0), kRate);
    host.run (256);
    proc.transportCmd.store (1);
    const auto out = host.run (60000);
    const double hz = frequency (out.getReadPointer (0), 8000, 40000, kRate);
    EXPECT_NEAR (1200.0 * std::log2 (hz / 440.0), 0.0, 2.0) << hz;
    EXPECT_EQ (proc.transportState.load(), 0);
}

// A play command sent while the host is running is dropped, not held. After the host stops, the
// transport stays stopped.
TEST_F (OwnTransport, CommandsPostedWhileTheHostPlaysAreDropped)
{
    proc.loadClipBuffer (noise (48000), kRate);
    host.play();
    host.run (256);
    proc.transportCmd.store (1);
    host.run (256);
    host.stop();
    host.run (1024);
    EXPECT_EQ (proc.transportState.load(), 0);
}
} // namespace
