#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/ClipHit.h"
#include "engine/EngineShared.h"
#include "engine/EventLog.h"
#include "engine/LearnState.h"

#include <array>

namespace qor
{
// A basis with the facts a project keeps of it.
struct BasisRecord
{
    HitPtr basis;   // null: no clip
    double rate = 0.0;
    int64_t filePinPos = kNoPin;
    int64_t trimStart = 0, trimEnd = 0;
    double bodySeconds = 0.0;
};

// The clips and their hand-over. The basis (the clip as learned or loaded)
// and the played clip cut from it (trim, reverse) belong to the message
// thread and the timer, serialised by lock(); a new played clip waits in a
// pending slot until the audio thread takes it with one try of a spin lock,
// and the records it lets go are parked for the timer to free, so no clip is
// ever released on the audio thread.
class ClipStore
{
public:
    ClipStore (EngineShared& shared, EventLog& log);

    // Held by every call below but the audio thread's, and by the host
    // frame around work that must not interleave with them (prepare).
    juce::CriticalSection& lock() noexcept { return clipLock; }

    // The rate clips play at. A clip made at another rate is conformed.
    void setSampleRate (double sampleRate, bool reversed);
    double sampleRate() const noexcept { return rate; }

    // The basis as a project stores it, and back. A restored basis made at
    // another rate is conformed once the playing rate is known.
    BasisRecord record();
    void restore (BasisRecord record, bool reversed);

    // Message thread
    void loadBuffer (juce::AudioBuffer<float>&& buffer, double sourceRate, bool reversed);
    void forget();
    void setTrim (int64_t start, int64_t end);
    // Rebuilds the played clip when the basis, trim or reverse changed.
    void rebuildIfNeeded (bool reversed);
    // A closed capture becomes the basis, unless it is refused; the capture
    // is handed back to the audio thread either way.
    void adoptCapture (LearnState& capture, bool reversed);
    // The audio thread heard silence at the clip's spot: a learned clip is
    // stale and dropped; a file clip is unpinned.
    void staleStep();
    // Frees the records the audio thread has let go.
    void releaseRetired();

    HitPtr basis();
    HitPtr played();
    // The played clip, or the basis before one is built; null without a clip.
    HitPtr clipToRender();
    // Timeline start of the basis (its pin, or the file clip's spot); kNoPin when unplaced.
    int64_t timelineStart();
    // Min/max overview of the basis; returns the basis generation it shows.
    int overview (std::vector<float>& out, int columns);

    // Audio thread: takes a newly published clip into `live` with one try
    // of the hand-over lock, parking the old one. True when `live` changed.
    bool takePublished (HitPtr& live) noexcept;

private:
    void publish (HitPtr hit);
    void markBasisPublished();
    void publishPlayed (bool reversed);
    HitPtr* parkingSlot() noexcept;   // a free retired slot, or null

    EngineShared& shared;
    EventLog& evtLog;

    juce::CriticalSection clipLock;
    double rate = 48000.0;
    bool rateKnown = false;
    HitPtr basisHit, currentHit;
    double basisRate = 0.0;
    int builtGen = -1;
    bool builtRev = false;
    int64_t builtTrimStart = -1, builtTrimEnd = -1;

    juce::SpinLock hitLock;
    HitPtr pendingHit;
    std::array<HitPtr, 8> retiredHits;   // old records the audio thread let go, freed by the timer
};
} // namespace qor
