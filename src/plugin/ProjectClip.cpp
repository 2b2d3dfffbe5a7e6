// The clip stored with the host project.
#include "plugin/PluginProcessor.h"

#include "plugin/ClipState.h"

void QORProcessor::writeClipSection (std::vector<qor::StateSection>& sections)
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr || basisHit->length() == 0 || basisRate <= 0.0)
        return;

    qor::StoredClip clip;
    clip.basisRate = basisRate;
    clip.pinPos = basisHit->pinPos;
    clip.fromFile = basisHit->fromFile;
    clip.filePinPos = filePinPos.load();
    clip.trimStart = trimStart.load();
    clip.trimEnd = trimEnd.load();
    clip.bodySeconds = bodySeconds.load();
    clip.audio.makeCopyOf (basisHit->audio);
    sections.push_back ({ qor::kClipSectionTag, qor::encodeClip (clip) });
}

void QORProcessor::restoreClipSection (const qor::StateSection* section)
{
    qor::StoredClip clip;
    if (section == nullptr || ! qor::decodeClip (section->data, clip))
    {
        // No clip in the project, or a damaged one: the project has none.
        forgetClip();
        return;
    }

    const juce::ScopedLock sl (clipLock);
    auto hit = std::make_shared<Hit>();
    hit->pinPos = clip.fromFile ? qor::kNoPin : clip.pinPos;
    hit->fromFile = clip.fromFile;
    hit->audio = std::move (clip.audio);
    hit->basisLen = hit->length();
    basisHit = currentHit = hit;

    filePinPos.store (clip.fromFile ? clip.filePinPos : qor::kNoPin);
    hasClip.store (1);
    armed.store (0);
    trimStart.store (clip.trimStart);
    trimEnd.store (clip.trimEnd);
    basisRate = clip.basisRate;
    clipSeconds.store ((float) (hit->length() / clip.basisRate));
    bodySeconds.store ((float) clip.bodySeconds);
    basisGen.store (basisGen.load() + 1);
    publishPlayedClip();

    // A prepared engine plays at its own rate now; otherwise prepareToPlay
    // conforms the clip once the rate is known.
    if (prepared)
        conformClipToCurrentSr();
}
