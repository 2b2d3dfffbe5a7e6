#pragma once

#include <vector>

namespace qor
{
// Moved in pitch, a peak's region moves by whole bins, so inside each frame
// a partial sits up to half a bin off the frequency its phase advances at.
// Every frame is right at its centre and drifts away from it towards its
// edges, so overlapping frames meet slightly out of phase and their sum
// loses level: at half a bin about 0.9 dB with Hann windows overlapping
// four times. The loss depends only on that offset, the window and the hop.

// The level (RMS of the sum against the sum of frames that agree) of a
// steady partial `offset` bins off inside frames of `window` overlapped
// every `hop` samples (analysis times synthesis window: the window squared).
float driftLevel (const std::vector<float>& window, int hop, double offset);

// driftLevel at offsets 0 to 0.5 bins in `steps` equal steps (steps + 1
// entries), and the gain that undoes the loss at an offset read from it.
std::vector<float> driftLevelTable (const std::vector<float>& window, int hop, int steps);
float driftGain (const std::vector<float>& table, float offset) noexcept;
} // namespace qor
