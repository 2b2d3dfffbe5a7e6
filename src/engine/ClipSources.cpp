// Where a basis comes from and where it goes: a loaded buffer, an adopted
// capture, forgetting, and the stale-clip check.
#include "engine/ClipStore.h"

#include "dsp/util/NonFinite.h"

#include <algorithm>

namespace qor
{
// Makes a decoded file the new basis under the clip lock. It is resampled to the store's rate when
// the rates differ by more than 1 Hz, starts unpinned and untrimmed with a new generation, and its
// played clip is published at once.
void ClipStore::loadBuffer (juce::AudioBuffer<float>&& buffer, double sourceRate, bool reversed)
{
    // Decoders of damaged files (and float files from anywhere) can hold NaN
    // or infinity: the clip is kept finite.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        zeroNonFinite (buffer.getWritePointer (c), buffer.getNumSamples());

    const juce::ScopedLock sl (clipLock);
    auto hit = std::make_shared<ClipHit>();
    if (std::abs (sourceRate - rate) > 1.0)
    {
        // The ratio is source samples per output sample: 44100 into 48000 gives 0.91875, so 44100
        // samples become 48000.
        const double ratio = sourceRate / rate;
        const int newLength = std::max (1, (int) (buffer.getNumSamples() / ratio));
        hit->audio = lagrangeResample (buffer, ratio, newLength);
    }
    else
    {
        hit->audio = std::move (buffer);
    }
    hit->fromFile = true;
    hit->basisLen = hit->length();
    basisHit = currentHit = hit;

    shared.filePinPos.store (kNoPin);
    shared.hasClip.store (1);
    shared.trimStart.store (0);
    shared.trimEnd.store (0);
    // The generation bump is what rebuildIfNeeded and overview readers compare against to detect a
    // new basis.
    shared.basisGen.store (shared.basisGen.load() + 1);
    shared.clipSeconds.store ((float) (hit->length() / rate));
    shared.bodySeconds.store ((float) (hit->length() / rate));
    basisRate = rate;
    publishPlayed (reversed);
}

// Drops both clips and resets every shared clip fact. markBasisPublished marks this empty state as
// already built.
void ClipStore::forget()
{
    const juce::ScopedLock sl (clipLock);
    basisHit.reset();
    currentHit.reset();
    shared.filePinPos.store (kNoPin);
    shared.hasClip.store (0);
    shared.armed.store (0);
    shared.clipSeconds.store (0.0f);
    shared.bodySeconds.store (0.0f);
    shared.trimStart.store (0);
    shared.trimEnd.store (0);
    basisRate = 0.0;
    shared.basisGen.store (shared.basisGen.load() + 1);
    markBasisPublished();
    // An empty record rather than null, because takePublished ignores a null pending record and
    // the live clip would keep playing.
    publish (std::make_shared<ClipHit>());
}

void ClipStore::adoptCapture (LearnState& s, bool reversed)
{
    const juce::ScopedLock sl (clipLock);
    // Only a closed capture is handled; any other state leaves the capture untouched.
    if (s.captureState.load() != CaptureState::closed)
        return;

    const double sr = rate;
    if (! captureRefused (basisHit.get(), s.learnStart, s.learnCount, s.captureByLength != 0, sr))
    {
        auto hit = std::make_shared<ClipHit>();
        hit->pinPos = s.learnStart;
        hit->audio.setSize (2, s.learnCount);
        // Padding up to the end-quantize grid is written here, as silence.
        const int filled = std::clamp (s.learnFilled, 0, s.learnCount);
        for (int ch = 0; ch < 2; ++ch)
        {
            hit->audio.copyFrom (ch, 0, s.learnBuf, ch, 0, filled);
            hit->audio.clear (ch, filled, s.learnCount - filled);
        }
        hit->basisLen = s.learnCount;
        basisHit = currentHit = hit;

        shared.hasClip.store (1);
        shared.armed.store (0);
        shared.clipSeconds.store ((float) (s.learnCount / sr));
        // The body excludes the preRoll samples at the front and is never negative.
        shared.bodySeconds.store ((float) (std::max (0, s.learnCount - s.preRoll) / sr));
        shared.trimStart.store (0);
        shared.trimEnd.store (0);
        basisRate = sr;
        shared.basisGen.store (shared.basisGen.load() + 1);
        evtLog.append (evtAdopt, hit->pinPos, hit->length());
        // The played clip (reversed, if "rev" is on) from the first block.
        publishPlayed (reversed);
    }

    // Kept or refused, the capture is emptied and set back to idle.
    s.learnCount = 0;
    s.captureState.store (CaptureState::idle);
}

void ClipStore::staleStep()
{
    const juce::ScopedLock sl (clipLock);
    // exchange consumes the report, so each silent spot is handled once; a negative value means
    // there is none.
    const int64_t v = shared.silentAtPin.exchange (-1);
    if (v < 0 || basisHit == nullptr)
        return;

    // A 50 ms window, i.e. 2400 samples at 48000 Hz.
    const double window = 0.05 * rate;
    // A file clip keeps its audio and only loses its spot when the silence falls near it.
    if (basisHit->fromFile)
    {
        const int64_t pin = shared.filePinPos.load();
        if (pin != kNoPin && std::abs ((double) (pin - v)) < window)
            shared.filePinPos.store (kNoPin);
        return;
    }
    if (std::abs ((double) (basisHit->pinPos - v)) < window)
    {
        evtLog.append (evtStale, v);
        basisHit.reset();
        currentHit.reset();   // nothing left to export either
        shared.hasClip.store (0);
        shared.clipSeconds.store (0.0f);
        publish (std::make_shared<ClipHit>());
    }
}

// Returns an empty record when there is no basis, it is empty, or its rate is unknown.
BasisRecord ClipStore::record()
{
    const juce::ScopedLock sl (clipLock);
    BasisRecord r;
    if (basisHit == nullptr || basisHit->length() == 0 || basisRate <= 0.0)
        return r;
    r.basis = basisHit;
    r.rate = basisRate;
    r.filePinPos = shared.filePinPos.load();
    r.trimStart = shared.trimStart.load();
    r.trimEnd = shared.trimEnd.load();
    r.bodySeconds = shared.bodySeconds.load();
    return r;
}

void ClipStore::restore (BasisRecord r, bool reversed)
{
    const juce::ScopedLock sl (clipLock);
    if (r.basis == nullptr || r.basis->length() == 0 || r.rate <= 0.0)
    {
        // clipLock is a re-entrant critical section, so forget and publishPlayed can take it again
        // here.
        forget();
        return;
    }
    basisHit = currentHit = r.basis;
    // A pin is kept only for file clips; a learned clip carries its own pinPos.
    shared.filePinPos.store (r.basis->fromFile ? r.filePinPos : kNoPin);
    shared.hasClip.store (1);
    shared.armed.store (0);
    shared.trimStart.store (r.trimStart);
    shared.trimEnd.store (r.trimEnd);
    basisRate = r.rate;
    shared.clipSeconds.store ((float) (r.basis->length() / r.rate));
    shared.bodySeconds.store ((float) r.bodySeconds);
    shared.basisGen.store (shared.basisGen.load() + 1);
    publishPlayed (reversed);

    // A prepared engine plays at its own rate now; otherwise the rate's
    // first setting conforms the clip.
    if (rateKnown)
        setSampleRate (rate, reversed);
}
} // namespace qor
