// The clip store: the played clip built from the basis, its hand-over to the
// audio thread, and the clip's facts the editor reads.
#include "engine/ClipStore.h"

#include <algorithm>

namespace qor
{
ClipStore::ClipStore (EngineShared& s, EventLog& log) : shared (s), evtLog (log) {}

// Replaces any record still pending, so an unpicked one is released here on the calling thread,
// not on the audio thread.
void ClipStore::publish (HitPtr hit)
{
    const juce::SpinLock::ScopedLockType sl (hitLock);
    pendingHit = std::move (hit);
}

// Marks the current generation as built, with no trim and no reverse, so rebuildIfNeeded has
// nothing to redo.
void ClipStore::markBasisPublished()
{
    builtGen = shared.basisGen.load();
    builtRev = false;
    builtTrimStart = builtTrimEnd = 0;
}

bool ClipStore::takePublished (HitPtr& live) noexcept
{
    // Audio thread: one try, never a wait.
    if (! hitLock.tryEnter())
        return false;
    bool changed = false;
    // Pointer equality stops the same record from being taken twice.
    if (pendingHit != nullptr && pendingHit != live)
    {
        // The old record is parked for the timer to free. With every slot
        // taken the new record waits (the old one keeps playing) until the
        // timer has emptied them.
        HitPtr* freeSlot = live == nullptr ? nullptr : parkingSlot();
        if (live == nullptr || freeSlot != nullptr)
        {
            if (freeSlot != nullptr)
                *freeSlot = std::move (live);
            // pendingHit keeps its own reference, and the old live reference is moved into a slot,
            // so no count drops to zero on this thread.
            live = pendingHit;
            changed = true;
        }
    }
    hitLock.exit();
    return changed;
}

HitPtr* ClipStore::parkingSlot() noexcept
{
    for (auto& slot : retiredHits)
        if (slot == nullptr)
            return &slot;
    return nullptr;
}

// Swaps the slots out under the spin lock; the records are freed when dying goes out of scope,
// after the lock is released.
void ClipStore::releaseRetired()
{
    std::array<HitPtr, 8> dying;
    {
        const juce::SpinLock::ScopedLockType sl (hitLock);
        std::swap (dying, retiredHits);
    }
}

int64_t ClipStore::timelineStart()
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr)
        return kNoPin;
    return basisHit->fromFile ? shared.filePinPos.load() : basisHit->pinPos;
}

HitPtr ClipStore::basis()
{
    const juce::ScopedLock sl (clipLock);
    return basisHit;
}

HitPtr ClipStore::played()
{
    const juce::ScopedLock sl (clipLock);
    return currentHit;
}

HitPtr ClipStore::clipToRender()
{
    const juce::ScopedLock sl (clipLock);
    return currentHit != nullptr ? currentHit : basisHit;
}

int ClipStore::overview (std::vector<float>& out, int columns)
{
    const juce::ScopedLock sl (clipLock);
    // The generation is read under the same lock as the overview, so the two match.
    const int gen = shared.basisGen.load();
    clipOverview (basisHit.get(), columns, out);
    return gen;
}

void ClipStore::setTrim (int64_t start, int64_t end)
{
    const juce::ScopedLock sl (clipLock);
    if (basisHit == nullptr || basisHit->length() == 0)
        return;
    const int64_t n = basisHit->length();
    const int64_t s = std::clamp<int64_t> (start, 0, n);
    const int64_t e = std::clamp<int64_t> (end, 0, n);
    // Trims shorter than 50 ms are ignored, e.g. under 2400 samples at 48000 Hz.
    if (e - s < (int64_t) (0.05 * rate))
        return;
    shared.trimStart.store (s);
    // An end at the clip's length is stored as 0, which cutPlayedClip reads as "to the end".
    shared.trimEnd.store (e == n ? 0 : e);
}

void ClipStore::rebuildIfNeeded (bool reversed)
{
    const juce::ScopedLock sl (clipLock);
    if (shared.basisGen.load() == builtGen && reversed == builtRev && shared.trimStart.load() == builtTrimStart
        && shared.trimEnd.load() == builtTrimEnd)
        return;
    publishPlayed (reversed);
}

void ClipStore::publishPlayed (bool reversed)
{
    const juce::ScopedLock sl (clipLock);
    // The built facts are recorded before the null check, so the no-basis state also counts as
    // built.
    const int64_t ts = shared.trimStart.load(), te = shared.trimEnd.load();
    builtGen = shared.basisGen.load();
    builtRev = reversed;
    builtTrimStart = ts;
    builtTrimEnd = te;

    if (basisHit == nullptr)
        return;
    auto cut = cutPlayedClip (basisHit, reversed, ts, te);
    // Reverse alone is not a trim; only a moved start or a shorter length counts.
    const bool trimmed = cut != basisHit && (cut->trimOffset != 0 || cut->length() != basisHit->length());
    // A trimmed file clip loses its timeline spot.
    if (basisHit->fromFile && trimmed)
        shared.filePinPos.store (kNoPin);
    currentHit = cut;
    publish (cut);
}

void ClipStore::setSampleRate (double sampleRate, bool reversed)
{
    const juce::ScopedLock sl (clipLock);
    rate = sampleRate;
    rateKnown = true;
    if (basisHit == nullptr || basisHit->length() < 1 || basisRate <= 1000.0 || std::abs (basisRate - rate) <= 1.0)
        return;

    // With a basis at 44100 and a rate of 48000, the ratio is about 1.0884, so 44100 samples
    // become 48000. The resampler takes the inverse as its speed.
    const double ratio = rate / basisRate;
    const int newLength = (int) std::max<long long> (1, std::llround (basisHit->length() * ratio));
    auto hit = std::make_shared<ClipHit>();
    hit->audio = lagrangeResample (basisHit->audio, basisRate / rate, newLength);
    hit->pinPos = basisHit->pinPos == kNoPin ? kNoPin : (int64_t) std::llround (basisHit->pinPos * ratio);
    hit->fromFile = basisHit->fromFile;
    hit->basisLen = newLength;

    // Positions are held in basis samples, so they scale with it; the trim value 0 keeps its
    // meaning.
    if (const auto pin = shared.filePinPos.load(); pin != kNoPin)
        shared.filePinPos.store ((int64_t) std::llround (pin * ratio));
    if (const auto s = shared.trimStart.load(); s > 0)
        shared.trimStart.store ((int64_t) std::llround (s * ratio));
    if (const auto e = shared.trimEnd.load(); e > 0)
        shared.trimEnd.store ((int64_t) std::llround (e * ratio));

    basisHit = currentHit = hit;
    shared.clipSeconds.store ((float) (newLength / rate));
    basisRate = rate;
    shared.basisGen.store (shared.basisGen.load() + 1);
    publishPlayed (reversed);
}
} // namespace qor
