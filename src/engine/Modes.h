#pragma once

namespace qor
{
// The two ways a clip is played: through the stretcher (speed and pitch
// apart) or read at speed (pitch follows speed). The values are the "mode"
// parameter's choice indices.
enum class PlayMode { independent = 0, varispeed = 1 };

// What the sidechain's level drives ("scdrive" choice indices).
enum class ScDrive { off = 0, speed = 1, pitch = 2, filter = 3 };

// Where learning listens ("source" choice indices).
enum class LearnSource { main = 0, sidechain = 1 };

// The own transport, as published to the editor in transportState.
enum class OwnTransport { stopped = 0, playing = 1, scrubbing = 2 };

// Commands the editor posts in transportCmd.
enum class TransportCommand { none = 0, play = 1, stop = 2, toStart = 3 };

// The host-synced INDEPENDENT reader: not seeded yet, or running.
enum class SpanState { idle, running };

// Learning within one pass of the host: waiting for the onset, capturing,
// done until the next pass.
enum class LearnPhase { waiting, capturing, done };

// The capture buffer's owner: the audio thread while idle or capturing, the
// timer while closed.
enum class CaptureState { idle = 0, capturing = 1, closed = 2 };

inline PlayMode playModeFromIndex (int index) noexcept
{
    return index == 1 ? PlayMode::varispeed : PlayMode::independent;
}

inline ScDrive scDriveFromIndex (int index) noexcept
{
    return index >= 1 && index <= 3 ? static_cast<ScDrive> (index) : ScDrive::off;
}

// Speed percentage <-> playback ratio (1.0 = normal speed).
inline double ratioFromSpeed (double speedPercent) { return speedPercent / 100.0 + 1.0; }
} // namespace qor
