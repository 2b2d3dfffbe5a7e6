#pragma once

namespace qor
{
// The clip renderers' state on the audio thread.
struct PlaybackState
{
    // Host-synced VARISPEED reader
    bool vsActive = false;
    double vsPos = 0.0;
    // Host-synced INDEPENDENT span engine: 0 not seeded, 2 running
    int spanState = 0;
    double stretchSrcPos = 0.0;   // clip position of the next sample fed to the stretcher
    bool scratchClear = true;     // the staging buffer holds only zeros

    // Own transport: 0 stopped, 1 playing, 2 scrubbing
    int ownState = 0;
    double ownPos = 0.0;
    bool ownSeeded = false;

    double playFracNow = 0.0;     // clip fraction of the last block
    bool liveStretchOn = false;
    float lastTranspose = 1.0e9f;
    int stretchInLatency = 0, stretchOutLatency = 0;

    void resetSpanEngines() noexcept
    {
        spanState = 0;
        vsActive = false;
        vsPos = 0.0;
        stretchSrcPos = 0.0;
    }
};
} // namespace qor
