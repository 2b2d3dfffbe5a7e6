#pragma once

#include <algorithm>

#include "engine/Modes.h"

namespace qor
{
// Output samples over which the clip's end crosses back to the track: the
// mix's gains move by 0.004 of the distance per sample, which leaves the
// wet below -100 dB after this many.
inline constexpr int kHandBackSamples = 2900;

// Samples between control ticks (sidechain drives, speed target, pitch).
inline constexpr int kControlInterval = 32;

// True when the crossfade back to the track should be running: the clip
// has at most kHandBackSamples output samples left (never before the middle
// of what has played, so a short clip is still heard).
inline bool shouldHandBack (double outputSamplesLeft, double outputSamplesPlayed) noexcept
{
    return outputSamplesLeft <= std::min ((double) kHandBackSamples, outputSamplesPlayed);
}

// The clip renderers' state on the audio thread.
struct PlaybackState
{
    // Host-synced VARISPEED reader
    bool vsActive = false;
    double vsPos = 0.0;
    // Host-synced INDEPENDENT span engine
    SpanState spanState = SpanState::idle;

    // The pass's clip has played to its end: it stays ended until the host
    // starts again or jumps (a lane or drive that slows later must not read
    // the clip's tail a second time). Kept across mode switches.
    bool clipEnded = false;
    // The last stretch of the clip is crossfaded with the track: wet and
    // dry targets switch together while the wet still sounds.
    bool handingBack = false;
    double syncedOut = 0.0;       // output samples played of the clip this pass

    // Own transport
    OwnTransport ownState = OwnTransport::stopped;
    double ownPos = 0.0;
    bool ownSeeded = false;

    double playFracNow = 0.0;     // clip fraction of the last block
    bool liveStretchOn = false;
    float lastTranspose = 1.0e9f;
    int stretchInLatency = 0, stretchOutLatency = 0;

    void resetSpanEngines() noexcept
    {
        spanState = SpanState::idle;
        vsActive = false;
        handingBack = false;
        syncedOut = 0.0;
        vsPos = 0.0;
    }
};
} // namespace qor
