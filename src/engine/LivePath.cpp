// Until a clip exists the plug-in pitch-shifts the live input.
#include "engine/Engine.h"

namespace qor
{

bool Engine::renderLivePath (const BlockParams& p, const float* inL, const float* inR, int n)
{
    // The live path gives way to any clip, an armed REC or a capture in progress. Clearing
    // liveStretchOn here makes the next live block reset the stretcher.
    if (clipPresent() || shared.armed.load() != 0 || learn.captureState.load() != CaptureState::idle)
    {
        play.liveStretchOn = false;
        return false;
    }

    const float semitones = p.mode == PlayMode::varispeed
                                ? (float) (12.0 * std::log2 (std::max (glide.ratioNow, 0.05)))
                                : p.pitch + (p.scdrive == ScDrive::pitch ? 12.0f * scDuckAmount : 0.0f);
    // A shift within 0.01 semitone counts as none, and false is returned with nothing written to
    // the wet buffer.
    if (std::abs (semitones) <= 0.01f)
    {
        play.liveStretchOn = false;
        return false;
    }

    // The reset happens only on the first live block, so the stretcher stays continuous from block
    // to block after that.
    if (! play.liveStretchOn)
        stretch.reset();
    updateTransposition (semitones);

    const float* inputs[2] = { inL, inR };
    float* outputs[2] = { wetBuf.getWritePointer (0), wetBuf.getWritePointer (1) };
    stretch.process (inputs, n, outputs, n);
    play.liveStretchOn = true;
    return true;
}
} // namespace qor
