/*
 * Checks `stepHostTransport` against a table of host states. Each row gives the host's playing,
 * looping and position values, plus the previous position, the previous playing state and the last
 * block length, and expects three flags: jump, closeCapture and reset. With a last position of
 * 1000 and a 512-sample block, 1512 is the expected position. A position of 1520 is within 8
 * samples and raises nothing, while 1521 is 9 off and sets jump and reset.
 */
#include "engine/HostTransport.h"

#include <gtest/gtest.h>

namespace
{
using qor::kNoPosition;

// One row: the inputs to `stepHostTransport`, then the expected flags.
struct TransportCase
{
    const char* what;
    bool playing, looping;
    int64_t position, lastPosition;
    bool wasPlaying;
    int lastBlock;
    bool jump, closeCapture, reset;
};

class HostTransportSteps : public ::testing::TestWithParam<TransportCase> {};

TEST_P (HostTransportSteps, FollowTheHost)
{
    const auto c = GetParam();
    qor::HostTransportInfo now;
    now.playing = c.playing;
    now.looping = c.looping;
    now.position = c.position;
    // Only the three returned flags are compared, each with the row's name as context.
    const auto s = qor::stepHostTransport (now, c.lastPosition, c.wasPlaying, c.lastBlock);
    EXPECT_EQ (s.jump, c.jump) << c.what;
    EXPECT_EQ (s.closeCapture, c.closeCapture) << c.what;
    EXPECT_EQ (s.reset, c.reset) << c.what;
}

// Backward jumps, loop wraps and every stop close the capture, while a forward jump does not. A
// missing position on either side sets no jump.
INSTANTIATE_TEST_SUITE_P (
    Table, HostTransportSteps,
    ::testing::Values (
        //                what                          play   loop   pos     last    was    blk   jump   close  reset
        TransportCase { "steady play",                  true,  false, 1512,   1000,   true,  512,  false, false, false },
        TransportCase { "within 8 samples",             true,  false, 1520,   1000,   true,  512,  false, false, false },
        TransportCase { "9 samples off",                true,  false, 1521,   1000,   true,  512,  true,  false, true },
        TransportCase { "varying blocks",               true,  false, 1064,   1000,   true,  64,   false, false, false },
        TransportCase { "forward jump",                 true,  false, 96000,  1000,   true,  512,  true,  false, true },
        TransportCase { "backward jump",                true,  false, 0,      48000,  true,  512,  true,  true,  true },
        TransportCase { "loop wrap",                    true,  true,  48000,  95744,  true,  256,  true,  true,  true },
        TransportCase { "loop flag, no jump",           true,  true,  1512,   1000,   true,  512,  false, false, false },
        TransportCase { "start of play",                true,  false, 0,      0,      false, 512,  true,  false, true },
        TransportCase { "first block ever, playing",    true,  false, 4096,   kNoPosition, false, 0, false, false, true },
        TransportCase { "stop in place",                false, false, 1512,   1000,   true,  512,  false, true,  false },
        TransportCase { "stop with a jump",             false, false, 0,      1000,   true,  512,  true,  true,  true },
        TransportCase { "stopped and still",            false, false, 1000,   1000,   false, 512,  true,  false, false },
        TransportCase { "no position while playing",    true,  false, kNoPosition, 1000, true, 512, false, false, false },
        TransportCase { "position lost then back",      true,  false, 5000,   kNoPosition, true, 512, false, false, false }));
} // namespace
