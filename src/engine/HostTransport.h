#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdint>
#include <limits>

namespace qor
{
inline constexpr int64_t kNoPosition = std::numeric_limits<int64_t>::min();

// What the engine takes from the host's play head: nothing else is used.
struct HostTransportInfo
{
    bool playing = false;
    bool looping = false;
    int64_t position = kNoPosition;   // kNoPosition when the host reports none
    bool hasBpm = false;
    double bpm = 120.0;

    bool positionKnown() const noexcept { return position != kNoPosition; }
};

// Reads the play head once; a missing play head or position info counts as
// "not playing, position unknown, not looping".
HostTransportInfo readHostTransport (juce::AudioPlayHead* playHead);

// What the host transport did since the previous block.
struct TransportStep
{
    bool jump = false;          // position moved by more than 8 samples against the expected advance
    bool closeCapture = false;  // host stopped, looped or jumped back while playing
    bool reset = false;         // start of play, jump while playing, or jump in the stopping block
    bool jumpWhilePlaying = false;
};

// lastPosition / wasPlaying / lastBlockLength describe the previous block.
// The expected advance is the previous block's length, so hosts that vary
// their block size do not report jumps that did not happen.
TransportStep stepHostTransport (const HostTransportInfo& now, int64_t lastPosition, bool wasPlaying,
                                 int lastBlockLength) noexcept;
} // namespace qor
