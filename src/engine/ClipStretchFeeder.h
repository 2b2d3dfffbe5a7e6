#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/stretch/PhaseVocoderStretch.h"
#include "engine/ClipHit.h"

namespace qor
{
// The stretcher as clips play through it, in playback and in the export:
// its default block and interval, with split computation, which spreads
// each frame's transforms over the interval after it (one interval more
// latency), so no audio callback carries a whole frame.
void configureForClips (PhaseVocoderStretch& stretch, double sampleRate);

// Feeds a clip through the stretcher in fixed units of output, counted from
// the last seek, whatever the caller asks for at a time: what comes out
// depends only on the seek, the ratio of each unit and the transposition,
// never on how the caller cuts its blocks. Playback at any host block size
// and the export therefore hear the same thing. Units are computed ahead and
// kept until they are asked for.
class ClipStretchFeeder
{
public:
    static constexpr int kUnit = 32;                // output samples per stretcher call
    static constexpr double kMaxRatio = 16.0;       // +300 % times a +24 st MOTION lane

    // Sizes the staging for the stretcher as configured (outside the audio thread).
    void prepare (const PhaseVocoderStretch& stretch);

    // Restarts the stretcher at clip position `pos` (it may lie before the
    // clip: priming) for reading at `ratio`.
    void seek (PhaseVocoderStretch& stretch, const ClipHit& clip, double pos, double ratio);

    // The next n output samples; units started from here read at `ratio`.
    void pull (PhaseVocoderStretch& stretch, const ClipHit& clip, double ratio, float* left, float* right, int n);

    // Back to the clip's start with nothing pending (the next pull must
    // follow a seek).
    void rewind() noexcept { unitLeft = 0; fedTo = 0.0; }

    // Clip position of the input that lines up with the next output sample
    // asked for (before the stretcher's latency is taken off).
    double position() const noexcept { return fedTo - unitLeft * unitRatio; }

private:
    void runUnit (PhaseVocoderStretch& stretch, const ClipHit& clip, double ratio);
    // Stretcher input for clip samples [first, first + count): straight from
    // the clip when the range lies inside it, else through zero-padded staging.
    void clipInputs (const ClipHit& clip, int64_t first, int count, const float* (&inputs)[2]);

    juce::AudioBuffer<float> staging;
    bool stagingClear = true;
    float unit[2][kUnit] {};
    int unitLeft = 0;          // samples of the last unit not yet pulled
    double unitRatio = 1.0;    // ratio the last unit was read at
    double fedTo = 0.0;        // clip position after the last unit's input
};
} // namespace qor
