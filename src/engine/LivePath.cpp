// Until a clip exists the plug-in pitch-shifts the live input.
#include "plugin/PluginProcessor.h"

#include "plugin/Parameters.h"

bool QORProcessor::renderLivePath (const qor::BlockParams& p, const float* inL, const float* inR, int n)
{
    if (clipPresent() || armed.load() != 0 || learn.captureState.load() != qor::LearnState::idle)
    {
        play.liveStretchOn = false;
        return false;
    }

    const float semitones = p.mode == qor::modes::varispeed
                                ? (float) (12.0 * std::log2 (std::max (glide.ratioNow, 0.05)))
                                : p.pitch + (p.scdrive == qor::scDrives::pitch ? 12.0f * scDuckAmount : 0.0f);
    if (std::abs (semitones) <= 0.01f)
    {
        play.liveStretchOn = false;
        return false;
    }

    if (! play.liveStretchOn)
        stretch.reset();
    updateTransposition (semitones);

    const float* inputs[2] = { inL, inR };
    float* outputs[2] = { wetBuf.getWritePointer (0), wetBuf.getWritePointer (1) };
    stretch.process (inputs, n, outputs, n);
    play.liveStretchOn = true;
    return true;
}
