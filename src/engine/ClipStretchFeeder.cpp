/*
 * Feeds a clip into a phase-vocoder stretcher and hands out the output in units of kUnit samples.
 * seek restarts the stretcher at a fractional clip position, runUnit pushes the input one unit
 * consumes at the given ratio, and pull copies buffered output, running a new unit whenever the
 * last one is used up. fedTo carries the fractional clip position fed so far. Reads reaching
 * outside the clip go through a zero-padded staging buffer sized in prepare, which must run first.
 */
#include "engine/ClipStretchFeeder.h"

#include <algorithm>
#include <cmath>

namespace qor
{
void configureForClips (PhaseVocoderStretch& stretch, double sampleRate)
{
    stretch.presetDefault (2, (float) sampleRate);
    stretch.configure (2, stretch.blockSamples(), stretch.intervalSamples(), true);
}

void ClipStretchFeeder::prepare (const PhaseVocoderStretch& stretch)
{
    // Staging must hold the largest single read: a seek's latency span at kMaxRatio, or one unit's
    // input at kMaxRatio plus 2.
    const int seekMost = (int) std::ceil (stretch.outputLatency() * kMaxRatio) + stretch.inputLatency();
    const int unitMost = (int) std::ceil (kUnit * kMaxRatio) + 2;
    staging.setSize (2, std::max (seekMost, unitMost) + 2, false, true, false);
    staging.clear();
    stagingClear = true;
    unitLeft = 0;
    unitRatio = 1.0;
    fedTo = 0.0;
}

void ClipStretchFeeder::clipInputs (const ClipHit& clip, int64_t first, int count, const float* (&inputs)[2])
{
    const int n = clip.length();
    // A range fully inside the clip is read in place, with no copy.
    if (first >= 0 && count > 0 && first + count <= n)
    {
        inputs[0] = clip.audio.getReadPointer (0, (int) first);
        inputs[1] = clip.audio.getReadPointer (1, (int) first);
        return;
    }
    // Staging is cleared only after a read has written into it; stagingClear records that it is
    // all zeros.
    if (! stagingClear)
        staging.clear();
    stagingClear = ! copyClipRange (clip, staging, first, count);
    inputs[0] = staging.getReadPointer (0);
    inputs[1] = staging.getReadPointer (1);
}

void ClipStretchFeeder::seek (PhaseVocoderStretch& stretch, const ClipHit& clip, double pos, double ratio)
{
    ratio = std::clamp (ratio, 0.0, kMaxRatio);
    stretch.reset();
    const int c = (int) std::ceil (stretch.outputLatency() * ratio) + stretch.inputLatency();
    // first is chosen so the read ends at floor(pos + c): with pos 10.4 and c 5, first is 10 and
    // fedTo becomes 15.4.
    const int64_t first = (int64_t) std::floor (pos + c) - c;
    const float* inputs[2];
    clipInputs (clip, first, c, inputs);
    stretch.seek (inputs, c, ratio);
    fedTo = pos + c;
    unitLeft = 0;
    unitRatio = ratio;
}

void ClipStretchFeeder::runUnit (PhaseVocoderStretch& stretch, const ClipHit& clip, double ratio)
{
    ratio = std::clamp (ratio, 0.0, kMaxRatio);
    const double e = std::floor (fedTo);
    // Whole samples between the fed position and the one after this unit: fedTo 15.4 with kUnit *
    // ratio 100.3 gives floor(115.7) - 15 = 100. The fraction stays in fedTo.
    const int f = (int) std::max (0.0, std::floor (fedTo + kUnit * ratio) - e);
    const float* inputs[2];
    clipInputs (clip, (int64_t) e, f, inputs);
    float* outputs[2] = { unit[0], unit[1] };
    stretch.process (inputs, f, outputs, kUnit);
    fedTo += kUnit * ratio;
    unitRatio = ratio;
    unitLeft = kUnit;
}

void ClipStretchFeeder::pull (PhaseVocoderStretch& stretch, const ClipHit& clip, double ratio, float* left,
                              float* right, int n)
{
    for (int done = 0; done < n;)
    {
        if (unitLeft == 0)
            runUnit (stretch, clip, ratio);
        const int k = std::min (n - done, unitLeft);
        const int from = kUnit - unitLeft;
        std::copy (unit[0] + from, unit[0] + from + k, left + done);
        std::copy (unit[1] + from, unit[1] + from + k, right + done);
        unitLeft -= k;
        done += k;
    }
}
} // namespace qor
