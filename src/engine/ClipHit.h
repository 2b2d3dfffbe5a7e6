#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace qor
{
// The clip record: immutable once published, shared between the message
// thread and the audio thread as std::shared_ptr<const ClipHit>.
struct ClipHit
{
    int64_t pinPos = std::numeric_limits<int64_t>::min();   // timeline spot of sample 0; min = none
    bool fromFile = false;                                  // spot is the processor's filePinPos
    juce::AudioBuffer<float> audio;                         // 2 channels, or empty
    int trimOffset = 0;                                     // basis sample this clip starts at
    int basisLen = 0;                                       // length of the basis it was cut from

    int length() const noexcept { return audio.getNumSamples(); }
};

using HitPtr = std::shared_ptr<const ClipHit>;

inline constexpr int64_t kNoPin = std::numeric_limits<int64_t>::min();

// Resamples each channel with the framework's Lagrange interpolator (fresh
// per channel, zeros past the source's end) at the given speed ratio (source
// samples per output sample) into newLength samples.
juce::AudioBuffer<float> lagrangeResample (const juce::AudioBuffer<float>& src, double speedRatio, int newLength);

// Copies clip samples [first, first + count) to dst from its sample 0 on; the
// part of that range outside the clip is left as it is. Returns whether any
// sample was copied.
bool copyClipRange (const ClipHit& clip, juce::AudioBuffer<float>& dst, int64_t first, int count) noexcept;

// The played clip cut from a basis: samples [s, e) forward or reversed.
// Trim values are in basis samples; trimEnd 0 means to the end.
HitPtr cutPlayedClip (const HitPtr& basis, bool reversed, int64_t trimStart, int64_t trimEnd);

// Whether the timer refuses a closed capture against the current basis: a
// file clip, the same take again (start and length within 2 ms), a capture
// starting inside the clip, or one too short to keep.
bool captureRefused (const ClipHit* basis, int64_t learnStart, int learnCount, bool closedByLength, double sampleRate);

// Min/max waveform overview of a clip over `columns` columns (2 floats each),
// normalised to +-1 when its peak is above 0.001.
void clipOverview (const ClipHit* basis, int columns, std::vector<float>& out);
} // namespace qor
