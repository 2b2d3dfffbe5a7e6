// Learning on the audio thread: the per-sample capture pass and its closing.
#include "engine/Engine.h"

#include "engine/BeatTables.h"

namespace qor
{
int Engine::learnLengthSamples (int learnlenIndex) const noexcept
{
    if (learnlenIndex < 1)
        return 0;
    return (int) std::llround (qor::secondsPerBeat (shared.hostBpm.load()) * qor::beatsForLenIndex (learnlenIndex) * rate);
}

void Engine::learnPass (const float* srcL, const float* srcR, int numSamples, const HostTransportInfo& host,
                              int learnLength)
{
    auto& s = learn;
    const float threshold = LearnState::onsetThreshold;
    const bool playingWithPosition = host.playing && host.positionKnown();
    const bool present = clipPresent();
    const bool presentFromFile = present && liveHit->fromFile;
    const int preRollMax = (int) (0.05 * rate);
    const int silenceKept = (int) (0.1 * rate);
    const int64_t probeOffset = (int64_t) (0.07 * rate);

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = srcL[i], r = srcR[i];
        const float peak = std::max (std::abs (l), std::abs (r));
        s.inputEnv = std::max (s.inputEnv * s.envRelease, peak);

        // The onset test comes before the append so that the onset sample is
        // the first one captured after the pre-roll: the capture stays
        // continuous from learnStart.
        if (s.learnPhase == LearnPhase::waiting && s.inputEnv > threshold && playingWithPosition)
        {
            const int pre = std::min (preRollMax, s.historyFill);
            if (presentFromFile)
            {
                if (shared.filePinPos.load() == qor::kNoPin)
                    shared.filePinPos.store (host.position + i - pre);
                s.learnPhase = LearnPhase::done;
            }
            else if (! present)
            {
                // Flagged before REC is read: the timer releases the buffer
                // only when disarmed, idle and not flagged.
                s.startingCapture.store (true);
                if (shared.armed.load() == 1 && s.captureState.load() == CaptureState::idle)
                {
                    s.learnStart = host.position + i - pre;
                    s.preRoll = pre;
                    s.copyHistoryToCapture (pre);
                    s.learnCount = pre;
                    s.silenceRun = 0;
                    s.captureByLength = 0;
                    s.captureState.store (CaptureState::capturing);
                    s.learnPhase = LearnPhase::capturing;
                    evtLog.append (qor::evtCapStart, s.learnStart);
                }
                s.startingCapture.store (false);
            }
        }

        if (s.learnPhase == LearnPhase::capturing)
        {
            if (s.captureState.load() == CaptureState::capturing)
            {
                if (s.learnCount < s.learnCap)
                {
                    s.learnBuf.setSample (0, s.learnCount, l);
                    s.learnBuf.setSample (1, s.learnCount, r);
                    ++s.learnCount;
                }
                if (learnLength >= 1 && s.learnCount >= s.preRoll + learnLength)
                {
                    s.captureByLength = 1;
                    s.learnFilled = s.learnCount;
                    s.captureState.store (CaptureState::closed);
                    s.learnPhase = LearnPhase::done;
                }
                else
                {
                    s.silenceRun = peak < threshold ? s.silenceRun + 1 : 0;
                    if (s.learnCount >= s.learnCap)
                    {
                        s.learnCount -= std::max (0, s.silenceRun - silenceKept);
                        s.learnFilled = s.learnCount;
                        s.captureState.store (CaptureState::closed);
                        s.learnPhase = LearnPhase::done;
                    }
                }
            }
            else
            {
                s.learnPhase = LearnPhase::done;
            }
        }

        if (present && playingWithPosition && s.inputEnv < threshold)
        {
            const int64_t start = liveClipStart();
            if (start != qor::kNoPin && host.position + i == start + probeOffset)
                shared.silentAtPin.store (start);
        }

        s.pushHistory (l, r);
    }

    // While a closed capture waits for the timer its count belongs to the
    // timer: the published seconds hold their last value.
    const auto state = s.captureState.load();
    shared.learning.store (state == CaptureState::capturing ? 1 : 0);
    if (state != CaptureState::closed)
        shared.learnSeconds.store ((float) (s.learnCount / rate));
}

void Engine::endCapture (int learnq)
{
    auto& s = learn;
    if (s.captureState.load() != CaptureState::capturing)
        return;

    const int c0 = s.learnCount;
    int c = c0 - std::max (0, s.silenceRun - (int) (0.1 * rate));

    const int q = learnq;
    if (q >= 1)
    {
        const int newBody = qor::quantizedBody (std::max (0, c - s.preRoll),
                                                qor::secondsPerBeat (shared.hostBpm.load()) * qor::beatsForDurIndex (q) * rate);
        if (newBody > 0)
            c = (int) std::min<int64_t> ((int64_t) newBody + s.preRoll, s.learnCap);
    }
    // Padding up to the grid is silence; the timer writes it when it copies
    // the capture, so a long pad costs the audio thread nothing.
    s.learnFilled = std::min (c, c0);

    const int shortest = (int) (0.2 * rate);
    s.learnCount = c;
    evtLog.append (qor::evtCapDone, c, c > shortest ? 1 : 0);
    if (c <= shortest)
    {
        s.learnCount = 0;
        s.captureState.store (CaptureState::idle);
    }
    else
    {
        s.captureState.store (CaptureState::closed);
    }
}
} // namespace qor
