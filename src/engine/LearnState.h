#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/Modes.h"

#include <atomic>
#include <cstdint>

namespace qor
{
// The learn capture and its input history (audio thread, handed to the timer
// while captureState is closed).
struct LearnState
{
    static constexpr float onsetThreshold = 0.00563f;   // about -45 dBFS

    std::atomic<CaptureState> captureState { CaptureState::idle };

    // Set by the audio thread while it decides whether to start a capture, so

    // the timer never releases the buffer between that decision and the start.

    std::atomic<bool> startingCapture { false };
    LearnPhase learnPhase = LearnPhase::waiting;
    juce::AudioBuffer<float> learnBuf;
    int learnCap = 0;
    int64_t learnStart = -1;
    int learnCount = 0;
    int learnFilled = 0;   // of learnCount, the samples captured; the rest is grid padding
    int preRoll = 0;
    int captureByLength = 0;
    int silenceRun = 0;
    float inputEnv = 0.0f;
    float envRelease = 0.0f;
    juce::AudioBuffer<float> historyBuf;
    int historyWrite = 0;
    int historyFill = 0;

    // Sizes and clears everything for a sample rate (outside the audio
    // callback); the capture buffer only when a capture may come (armed).
    void prepare (double sampleRate, bool withCapture);

    // The 120 s capture buffer exists only while REC is armed or a capture
    // waits for the timer: allocated (and touched) off the audio thread
    // before arming, let go once the capture is adopted or REC disarmed.
    void allocateCapture (double sampleRate);
    void releaseCapture();
    bool hasCapture() const noexcept { return learnCap > 0; }

    // Start of a new pass: the capture is abandoned, the history emptied.
    void resetPass() noexcept;

    void pushHistory (float l, float r) noexcept;
    // Copies the newest n history samples, oldest first, to learnBuf [0, n).
    void copyHistoryToCapture (int n) noexcept;
};
} // namespace qor
