// Learning: the per-sample capture pass on the audio thread, its closing, and
// the timer's adopt and stale steps.
#include "plugin/PluginProcessor.h"

#include "engine/BeatTables.h"

int QORProcessor::learnLengthSamples (int learnlenIndex) const noexcept
{
    // An index below 1 means no learn length: the capture then closes only on a full buffer or
    // through endCapture.
    if (learnlenIndex < 1)
        return 0;
    // Seconds per beat times beats times the rate: at 120 BPM, an index worth 4 beats and 48000 Hz
    // this gives 0.5 × 4 × 48000 = 96000 samples.
    return (int) std::llround (qor::secondsPerBeat (hostBpm.load()) * qor::beatsForLenIndex (learnlenIndex) * sampleRate);
}

void QORProcessor::learnPass (const float* srcL, const float* srcR, int numSamples, const qor::HostTransportInfo& host,
                              int learnLength)
{
    using qor::LearnState;
    auto& s = learn;
    const float threshold = LearnState::onsetThreshold;
    const bool playingWithPosition = host.playing && host.positionKnown();
    const bool present = clipPresent();
    const bool presentFromFile = present && liveHit->fromFile;
    // The pre-roll is at most 50 ms of history, a capture that fills its buffer keeps 100 ms of
    // trailing silence, and the stale probe looks 70 ms past the clip start.
    const int preRollMax = (int) (0.05 * sampleRate);
    const int silenceKept = (int) (0.1 * sampleRate);
    const int64_t probeOffset = (int64_t) (0.07 * sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = srcL[i], r = srcR[i];
        const float peak = std::max (std::abs (l), std::abs (r));
        // Peak envelope: it jumps to any louder peak and otherwise decays by envRelease each
        // sample.
        s.inputEnv = std::max (s.inputEnv * s.envRelease, peak);

        // The onset test comes before the append so that the onset sample is
        // the first one captured after the pre-roll: the capture stays
        // continuous from learnStart.
        if (s.learnPhase == 0 && s.inputEnv > threshold && playingWithPosition)
        {
            // The pre-roll cannot exceed what the history ring holds so far, so an onset soon
            // after a reset gets less of it.
            const int pre = std::min (preRollMax, s.historyFill);
            // A clip from a file is never recaptured. The first onset only pins it to the
            // timeline, unless it is pinned already, and phase 2 ends the onset tests until
            // resetPass.
            if (presentFromFile)
            {
                if (filePinPos.load() == qor::kNoPin)
                    filePinPos.store (host.position + i - pre);
                s.learnPhase = 2;
            }
            else if (! present && armed.load() == 1 && s.captureState.load() == LearnState::idle)
            {
                // learnStart is the timeline position of the first pre-roll sample: a block at
                // 10000, i = 20 and 2400 samples of pre-roll give 7620.
                s.learnStart = host.position + i - pre;
                s.preRoll = pre;
                s.copyHistoryToCapture (pre);
                s.learnCount = pre;
                s.silenceRun = 0;
                s.captureByLength = 0;
                s.captureState.store (LearnState::capturing);
                s.learnPhase = 1;
                evtLog.append (qor::evtCapStart, s.learnStart);
            }
        }

        if (s.learnPhase == 1)
        {
            if (s.captureState.load() == LearnState::capturing)
            {
                if (s.learnCount < s.learnCap)
                {
                    s.learnBuf.setSample (0, s.learnCount, l);
                    s.learnBuf.setSample (1, s.learnCount, r);
                    ++s.learnCount;
                }
                // With a learn length, the capture closes once it holds the pre-roll plus that
                // length; learnFilled equals the count, so nothing is padded.
                if (learnLength >= 1 && s.learnCount >= s.preRoll + learnLength)
                {
                    s.captureByLength = 1;
                    s.learnFilled = s.learnCount;
                    s.captureState.store (LearnState::closed);
                    s.learnPhase = 2;
                }
                else
                {
                    s.silenceRun = peak < threshold ? s.silenceRun + 1 : 0;
                    if (s.learnCount >= s.learnCap)
                    {
                        // A full buffer closes the capture and drops trailing silence beyond 100
                        // ms: at 48000 Hz a silence run of 10000 samples removes 5200.
                        s.learnCount -= std::max (0, s.silenceRun - silenceKept);
                        s.learnFilled = s.learnCount;
                        s.captureState.store (LearnState::closed);
                        s.learnPhase = 2;
                    }
                }
            }
            else
            {
                // Once the state is no longer capturing, the pass only leaves phase 1 and appends
                // nothing more.
                s.learnPhase = 2;
            }
        }

        // Stale-clip probe: if the input is quiet exactly 70 ms past the clip start while the host
        // plays, the start is posted for staleStep.
        if (present && playingWithPosition && s.inputEnv < threshold)
        {
            const int64_t start = liveClipStart();
            if (start != qor::kNoPin && host.position + i == start + probeOffset)
                silentAtPin.store (start);
        }

        // The history is pushed after the onset test, so copyHistoryToCapture copies only samples
        // before the onset sample, which the capture branch appends itself.
        s.pushHistory (l, r);
    }

    // While a closed capture waits for the timer its count belongs to the
    // timer: the published seconds hold their last value.
    const int state = s.captureState.load();
    learning.store (state == LearnState::capturing ? 1 : 0);
    if (state != LearnState::closed)
        learnSeconds.store ((float) (s.learnCount / sampleRate));
}

void QORProcessor::endCapture()
{
    using qor::LearnState;
    auto& s = learn;
    if (s.captureState.load() != LearnState::capturing)
        return;

    const int c0 = s.learnCount;
    // Trailing silence beyond 100 ms is cut here as well.
    int c = c0 - std::max (0, s.silenceRun - (int) (0.1 * sampleRate));

    const int q = qor::choiceIndex (params.learnq->load());
    if (q >= 1)
    {
        // With a quantize choice, the body after the pre-roll is fitted to the beat grid by
        // quantizedBody, and then the pre-roll is added back, capped at the buffer size.
        const int newBody = qor::quantizedBody (std::max (0, c - s.preRoll),
                                                qor::secondsPerBeat (hostBpm.load()) * qor::beatsForDurIndex (q) * sampleRate);
        if (newBody > 0)
            c = (int) std::min<int64_t> ((int64_t) newBody + s.preRoll, s.learnCap);
    }
    // Padding up to the grid is silence; the timer writes it when it copies
    // the capture, so a long pad costs the audio thread nothing.
    s.learnFilled = std::min (c, c0);

    const int shortest = (int) (0.2 * sampleRate);
    s.learnCount = c;
    evtLog.append (qor::evtCapDone, c, c > shortest ? 1 : 0);
    // A capture of 0.2 s or less is dropped and the state goes back to idle, ready for the next
    // onset.
    if (c <= shortest)
    {
        s.learnCount = 0;
        s.captureState.store (LearnState::idle);
    }
    else
    {
        s.captureState.store (LearnState::closed);
    }
}

void QORProcessor::adoptCapture()
{
    using qor::LearnState;
    auto& s = learn;
    if (s.captureState.load() != LearnState::closed)
        return;

    const double sr = sampleRate;
    const bool refuse = qor::captureRefused (basisHit.get(), s.learnStart, s.learnCount, s.captureByLength != 0, sr);

    if (! refuse)
    {
        auto hit = std::make_shared<Hit>();
        hit->pinPos = s.learnStart;
        hit->audio.setSize (2, s.learnCount);
        // Only learnFilled samples were recorded; the rest up to learnCount is the grid padding,
        // written here as silence.
        const int filled = std::clamp (s.learnFilled, 0, s.learnCount);
        for (int ch = 0; ch < 2; ++ch)
        {
            hit->audio.copyFrom (ch, 0, s.learnBuf, ch, 0, filled);
            hit->audio.clear (ch, filled, s.learnCount - filled);
        }
        hit->basisLen = s.learnCount;
        basisHit = currentHit = hit;

        hasClip.store (1);
        armed.store (0);
        clipSeconds.store ((float) (s.learnCount / sr));
        bodySeconds.store ((float) (std::max (0, s.learnCount - s.preRoll) / sr));
        trimStart.store (0);
        trimEnd.store (0);
        basisRate = sr;
        basisGen.store (basisGen.load() + 1);
        evtLog.append (qor::evtAdopt, hit->pinPos, hit->length());
        // The played clip (reversed, if "rev" is on) from the first block.
        publishPlayedClip();
    }

    // Whether it was adopted or refused, the capture returns to idle so the audio thread may start
    // another.
    s.learnCount = 0;
    s.captureState.store (LearnState::idle);
}

void QORProcessor::releaseIdleCapture()
{
    // Only this thread arms REC, and the audio thread captures only while
    // armed: disarmed with no capture open, the buffer is nobody's.
    if (learn.hasCapture() && armed.load() == 0 && learn.captureState.load() == qor::LearnState::idle)
        learn.releaseCapture();
}

void QORProcessor::staleStep()
{
    // The exchange takes the posted start and clears the probe in one step, so each post is
    // handled once.
    const int64_t v = silentAtPin.exchange (-1);
    if (v < 0 || basisHit == nullptr)
        return;

    const double window = 0.05 * sampleRate;
    // For a file clip, a probe near its pin only unpins it, so a later onset test can pin it
    // again.
    if (basisHit->fromFile)
    {
        const int64_t pin = filePinPos.load();
        if (pin != qor::kNoPin && std::abs ((double) (pin - v)) < window)
            filePinPos.store (qor::kNoPin);
        return;
    }
    // A learned clip found silent within 50 ms of its start is dropped, and an empty clip is
    // published in its place.
    if (std::abs ((double) (basisHit->pinPos - v)) < window)
    {
        evtLog.append (qor::evtStale, v);
        basisHit.reset();
        currentHit.reset();   // nothing left to export either
        hasClip.store (0);
        clipSeconds.store (0.0f);
        publishHit (std::make_shared<Hit>());
    }
}
