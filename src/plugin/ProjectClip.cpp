// The clip stored with the host project.
#include "plugin/PluginProcessor.h"

#include "plugin/ClipState.h"

void QORProcessor::writeClipSection (std::vector<qor::StateSection>& sections)
{
    const auto r = clips.record();
    // With no basis no CLIP section is written, and a later restore of that blob forgets any clip.
    if (r.basis == nullptr)
        return;

    qor::StoredClip clip;
    clip.basisRate = r.rate;
    clip.pinPos = r.basis->pinPos;
    clip.fromFile = r.basis->fromFile;
    clip.filePinPos = r.filePinPos;
    clip.trimStart = r.trimStart;
    clip.trimEnd = r.trimEnd;
    clip.bodySeconds = r.bodySeconds;
    // makeCopyOf gives the stored clip its own copy of the samples.
    clip.audio.makeCopyOf (r.basis->audio);
    sections.push_back ({ qor::kClipSectionTag, qor::encodeClip (clip) });
}

void QORProcessor::restoreClipSection (const qor::StateSection* section)
{
    qor::StoredClip clip;
    // A missing section and one that fails to decode are handled the same way.
    if (section == nullptr || ! qor::decodeClip (section->data, clip))
    {
        // No clip in the project, or a damaged one: the project has none.
        forgetClip();
        return;
    }

    auto hit = std::make_shared<qor::ClipHit>();
    // A clip from a file keeps no pin position, whatever the stored value.
    hit->pinPos = clip.fromFile ? qor::kNoPin : clip.pinPos;
    hit->fromFile = clip.fromFile;
    hit->audio = std::move (clip.audio);
    // basisLen is taken from the decoded audio, not from a stored field.
    hit->basisLen = hit->length();

    qor::BasisRecord r;
    r.basis = std::move (hit);
    r.rate = clip.basisRate;
    r.filePinPos = clip.filePinPos;
    r.trimStart = clip.trimStart;
    r.trimEnd = clip.trimEnd;
    r.bodySeconds = clip.bodySeconds;
    // The current reversed() state is passed along with the record.
    clips.restore (std::move (r), reversed());
}
