// The clip store: the basis clip, the played clip derived from it, and the
// hand-over to the audio thread.
#include "plugin/PluginProcessor.h"

#include "engine/AudioFileCheck.h"
#include "dsp/util/NonFinite.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace
{
std::shared_ptr<qor::ClipHit> emptyHit() { return std::make_shared<qor::ClipHit>(); }
} // namespace

void QORProcessor::publishHit (qor::HitPtr hit)
{
    const juce::SpinLock::ScopedLockType lock (hitLock);
    pendingHit = std::move (hit);
}

void QORProcessor::markBasisPublished()
{
    builtGen = basisGen.load();
    builtRev = false;
    builtTrimStart = builtTrimEnd = 0;
}

void QORProcessor::adoptPublishedClip()
{
    // Audio thread: one try, never a wait.
    if (! hitLock.tryEnter())
        return;
    if (pendingHit != nullptr && pendingHit != liveHit)
    {
        // The old record is parked for the timer to free, so no clip is ever
        // released on the audio thread. With every slot taken the new record
        // waits (the old one keeps playing) until the timer has emptied them.
        qor::HitPtr* freeSlot = liveHit == nullptr ? nullptr : parkingSlot();
        if (liveHit == nullptr || freeSlot != nullptr)
        {
            if (freeSlot != nullptr)
                *freeSlot = std::move (liveHit);
            liveHit = pendingHit;
            resetClipRendering (true);
        }
    }
    hitLock.exit();
}

qor::HitPtr* QORProcessor::parkingSlot() noexcept
{
    for (auto& slot : retiredHits)
        if (slot == nullptr)
            return &slot;
    return nullptr;
}

void QORProcessor::releaseRetiredClips()
{
    std::array<qor::HitPtr, 8> dying;
    {
        const juce::SpinLock::ScopedLockType lock (hitLock);
        std::swap (dying, retiredHits);
    }
}

void QORProcessor::resetClipRendering (bool newClip)
{
    // Host-synced reading restarts and the own transport stops; a new clip
    // also sends the own transport back to its start.
    play.resetSpanEngines();
    play.ownState = 0;
    play.ownSeeded = false;
    if (newClip)
        play.ownPos = 0.0;
}

int64_t QORProcessor::liveClipStart() const noexcept
{
    if (! clipPresent())
        return qor::kNoPin;
    return liveHit->fromFile ? filePinPos.load() : liveHit->pinPos;
}

int64_t QORProcessor::clipTimelineStart()
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr)
        return qor::kNoPin;
    return basisHit->fromFile ? filePinPos.load() : basisHit->pinPos;
}

qor::HitPtr QORProcessor::basisClip()
{
    const juce::ScopedLock sl (clipLock);
    return basisHit;
}

qor::HitPtr QORProcessor::playedClip()
{
    const juce::ScopedLock sl (clipLock);
    return currentHit;
}

void QORProcessor::toggleRec()
{
    if (armed.load() == 1)
        armed.store (0);
    else
        armRelearn();
}

//==============================================================================
bool QORProcessor::loadClipFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0)
        return false;

    // Uncompressed files whose header promises more audio than the file
    // holds are damaged: refuse them rather than play a padded clip.
    if (qor::headerClaimsMoreThanFile (*reader, file.getSize()))
        return false;

    const double sourceRate = reader->sampleRate > 1000.0 ? reader->sampleRate : sampleRate;
    const int64_t length = std::min<int64_t> (reader->lengthInSamples, (int64_t) (120.0 * sourceRate));
    if (length < (int64_t) (0.2 * sourceRate))
        return false;

    juce::AudioBuffer<float> buffer (2, (int) length);
    buffer.clear();
    if (! reader->read (&buffer, 0, (int) length, 0, true, true))
        return false;
    if (reader->numChannels < 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, (int) length);

    loadClipBuffer (std::move (buffer), sourceRate);
    return true;
}

void QORProcessor::loadClipBuffer (juce::AudioBuffer<float>&& buffer, double sourceRate)
{
    // Decoders of damaged files (and float files from anywhere) can hold NaN
    // or infinity: the clip is kept finite.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        qor::zeroNonFinite (buffer.getWritePointer (c), buffer.getNumSamples());

    const juce::ScopedLock sl (clipLock);
    auto hit = emptyHit();
    if (std::abs (sourceRate - sampleRate) > 1.0)
    {
        const double ratio = sourceRate / sampleRate;
        const int newLength = std::max (1, (int) (buffer.getNumSamples() / ratio));
        hit->audio = qor::lagrangeResample (buffer, ratio, newLength);
    }
    else
    {
        hit->audio = std::move (buffer);
    }
    hit->fromFile = true;
    hit->basisLen = hit->length();
    basisHit = currentHit = hit;

    filePinPos.store (qor::kNoPin);
    hasClip.store (1);
    trimStart.store (0);
    trimEnd.store (0);
    basisGen.store (basisGen.load() + 1);
    clipSeconds.store ((float) (hit->length() / sampleRate));
    bodySeconds.store ((float) (hit->length() / sampleRate));
    basisRate = sampleRate;
    publishPlayedClip();
}

void QORProcessor::forgetClip()
{
    const juce::ScopedLock sl (clipLock);
    basisHit.reset();
    currentHit.reset();
    filePinPos.store (qor::kNoPin);
    hasClip.store (0);
    armed.store (0);
    clipSeconds.store (0.0f);
    bodySeconds.store (0.0f);
    trimStart.store (0);
    trimEnd.store (0);
    basisRate = 0.0;
    basisGen.store (basisGen.load() + 1);
    markBasisPublished();
    publishHit (emptyHit());
}

void QORProcessor::armRelearn()
{
    const juce::ScopedLock sl (clipLock);
    forgetClip();
    // The capture buffer comes first: the audio thread may capture as soon
    // as it sees REC armed. Before the first prepareToPlay it comes there.
    if (prepared && ! learn.hasCapture())
        learn.allocateCapture (sampleRate);
    armed.store (1);
}

void QORProcessor::setTrim (int64_t start, int64_t end)
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr || basisHit->length() == 0)
        return;
    const int64_t n = basisHit->length();
    const int64_t s = std::clamp<int64_t> (start, 0, n);
    const int64_t e = std::clamp<int64_t> (end, 0, n);
    if (e - s < (int64_t) (0.05 * sampleRate))
        return;
    trimStart.store (s);
    trimEnd.store (e == n ? 0 : e);
}

void QORProcessor::rebuildBasisIfNeeded()
{
    const juce::ScopedLock sl (clipLock);
    const bool rev = params.rev->load() > 0.5f;
    if (basisGen.load() == builtGen && rev == builtRev && trimStart.load() == builtTrimStart
        && trimEnd.load() == builtTrimEnd)
        return;
    publishPlayedClip();
}

void QORProcessor::publishPlayedClip()
{
    const juce::ScopedLock sl (clipLock);
    const bool rev = params.rev->load() > 0.5f;
    const int64_t ts = trimStart.load(), te = trimEnd.load();
    builtGen = basisGen.load();
    builtRev = rev;
    builtTrimStart = ts;
    builtTrimEnd = te;

    if (basisHit == nullptr)
        return;
    auto played = qor::cutPlayedClip (basisHit, rev, ts, te);
    const bool trimmed = played != basisHit && (played->trimOffset != 0 || played->length() != basisHit->length());
    if (basisHit->fromFile && trimmed)
        filePinPos.store (qor::kNoPin);
    currentHit = played;
    publishHit (played);
}

void QORProcessor::conformClipToCurrentSr()
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr || basisHit->length() < 1 || basisRate <= 1000.0
        || std::abs (basisRate - sampleRate) <= 1.0)
        return;

    const double ratio = sampleRate / basisRate;
    const int newLength = (int) std::max<long long> (1, std::llround (basisHit->length() * ratio));
    auto hit = emptyHit();
    hit->audio = qor::lagrangeResample (basisHit->audio, basisRate / sampleRate, newLength);
    hit->pinPos = basisHit->pinPos == qor::kNoPin ? qor::kNoPin : (int64_t) std::llround (basisHit->pinPos * ratio);
    hit->fromFile = basisHit->fromFile;
    hit->basisLen = newLength;

    if (const auto pin = filePinPos.load(); pin != qor::kNoPin)
        filePinPos.store ((int64_t) std::llround (pin * ratio));
    if (const auto s = trimStart.load(); s > 0)
        trimStart.store ((int64_t) std::llround (s * ratio));
    if (const auto e = trimEnd.load(); e > 0)
        trimEnd.store ((int64_t) std::llround (e * ratio));

    basisHit = currentHit = hit;
    clipSeconds.store ((float) (newLength / sampleRate));
    basisRate = sampleRate;
    basisGen.store (basisGen.load() + 1);
    publishPlayedClip();
}

int QORProcessor::getClipOverview (std::vector<float>& out, int columns)
{
    const juce::ScopedLock sl (clipLock);
    const int gen = basisGen.load();
    qor::clipOverview (basisHit.get(), columns, out);
    return gen;
}
