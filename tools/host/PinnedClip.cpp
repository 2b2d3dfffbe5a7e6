/*
 * Loads a known clip the way a project restore does: reads the processor's saved state, keeps its
 * tree section, pairs it with a new clip section built from the given audio, and loads that blob
 * back in.
 */
#include "host/PinnedClip.h"

#include "plugin/ClipState.h"
#include "plugin/PluginProcessor.h"

namespace qor
{
bool pinLearnedClip (QORProcessor& processor, const juce::AudioBuffer<float>& audio, int64_t spot, double rate)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ParsedState parsed;
    // Returns false without touching the processor when the state cannot be parsed or carries no
    // tree section.
    if (! readStateBlob (state.getData(), state.getSize(), parsed) || parsed.find (kTreeSectionTag) == nullptr)
        return false;

    StoredClip clip;
    clip.basisRate = rate;
    clip.pinPos = spot;
    clip.audio.setSize (2, audio.getNumSamples());
    // The clip is always stereo; a mono source fills both channels, since channel 1 reads min(1,
    // 0) = 0.
    for (int c = 0; c < 2; ++c)
        clip.audio.copyFrom (c, 0, audio, std::min (c, audio.getNumChannels() - 1), 0, audio.getNumSamples());

    const auto blob = writeStateBlob ({ *parsed.find (kTreeSectionTag), { kClipSectionTag, encodeClip (clip) } });
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    return true;
}
} // namespace qor
