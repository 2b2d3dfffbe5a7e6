// The clip the audio thread plays: taking it over from the store, and where
// it sits on the timeline.
#include "engine/Engine.h"

#include "engine/ClipStore.h"

namespace qor
{
void Engine::adoptPublishedClip()
{
    if (clips.takePublished (liveHit))
        resetClipRendering (true);
}

void Engine::resetClipRendering (bool newClip)
{
    // Host-synced reading restarts and the own transport stops; a new clip
    // also sends the own transport back to its start.
    play.resetSpanEngines();
    feeder.rewind();
    play.ownState = OwnTransport::stopped;
    play.ownSeeded = false;
    if (newClip)
        play.ownPos = 0.0;
}

int64_t Engine::liveClipStart() const noexcept
{
    if (! clipPresent())
        return kNoPin;
    return liveHit->fromFile ? shared.filePinPos.load() : liveHit->pinPos;
}
} // namespace qor
