/*
 * Owns the capture buffer and the short history ring that supplies a capture's pre-roll. prepare
 * sizes both and returns the state to idle. pushHistory writes the ring on each input sample, and
 * copyHistoryToCapture copies its newest samples to the capture's start.
 */
#include "engine/LearnState.h"

#include <cmath>

namespace qor
{
void LearnState::allocateCapture (double sampleRate)
{
    // The capture has room for 120 s: 5760000 samples at 48000 Hz.
    learnCap = (int) (120.0 * sampleRate);
    learnBuf.setSize (2, learnCap, false, true, false);
    learnBuf.clear();   // every page touched here, not on the audio thread
}

void LearnState::releaseCapture()
{
    learnBuf.setSize (0, 0);
    learnCap = 0;
}

void LearnState::prepare (double sampleRate, bool withCapture)
{
    if (withCapture)
        allocateCapture (sampleRate);
    else
        releaseCapture();
    // The ring holds the 50 ms pre-roll maximum plus 64 samples.
    const int ring = (int) (0.05 * sampleRate) + 64;
    historyBuf.setSize (2, ring, false, true, false);
    historyBuf.clear();
    // Per-sample decay for a 50 ms time constant: after 0.05 s the envelope has fallen to about 37
    // %.
    envRelease = (float) std::exp (-1.0 / (0.05 * sampleRate));

    captureState.store (CaptureState::idle);
    learnCount = 0;
    learnStart = -1;
    preRoll = 0;
    captureByLength = 0;
    resetPass();
}

void LearnState::resetPass() noexcept
{
    // A capture in progress is discarded, but a closed one is kept for the timer to adopt.
    if (captureState.load() == CaptureState::capturing)
    {
        learnCount = 0;
        captureState.store (CaptureState::idle);
    }
    learnPhase = LearnPhase::waiting;
    silenceRun = 0;
    inputEnv = 0.0f;
    historyWrite = 0;
    historyFill = 0;
}

void LearnState::pushHistory (float l, float r) noexcept
{
    const int size = historyBuf.getNumSamples();
    if (size == 0)
        return;
    historyBuf.setSample (0, historyWrite, l);
    historyBuf.setSample (1, historyWrite, r);
    historyWrite = historyWrite + 1 == size ? 0 : historyWrite + 1;
    historyFill = historyFill < size ? historyFill + 1 : size;
}

void LearnState::copyHistoryToCapture (int n) noexcept
{
    const int size = historyBuf.getNumSamples();
    for (int k = 0; k < n; ++k)
    {
        // Reads n samples back from the write index and wraps: with size 100, the write index at 3
        // and n = 5, it reads 98, 99, 0, 1, 2.
        int at = historyWrite - n + k;
        if (at < 0)
            at += size;
        learnBuf.setSample (0, k, historyBuf.getSample (0, at));
        learnBuf.setSample (1, k, historyBuf.getSample (1, at));
    }
}
} // namespace qor
