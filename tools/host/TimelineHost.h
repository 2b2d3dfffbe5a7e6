#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qor
{
// Drives an AudioProcessor the way a DAW does: a play head with playing flag,
// sample position, tempo and loop, the track's audio fed from the timeline
// while playing (silence while stopped), an optional sidechain track, and a
// cycle of block sizes. Used by the console tools and by the tests.
class TimelineHost : public juce::AudioPlayHead
{
public:
    explicit TimelineHost (juce::AudioProcessor& processorToDrive);
    ~TimelineHost() override;

    // Sets the play head, sample rate and block size and calls prepareToPlay.
    void prepare (double sampleRate, int maxBlockSize);

    void setTrack (juce::AudioBuffer<float> track) { trackAudio = std::move (track); }
    void setSidechain (juce::AudioBuffer<float> side) { sideAudio = std::move (side); }

    // Audio read on demand instead of held: fills `channels` pointers with the
    // samples at timeline positions [start, start + n), silence outside.
    using Source = std::function<void (int64_t start, int n, float* const* dst, int channels)>;
    void setTrackSource (Source source) { trackSource = std::move (source); }
    void setSidechainSource (Source source) { sideSource = std::move (source); }
    // The input while the host is stopped (live input); silence by default.
    void setStoppedInput (juce::AudioBuffer<float> input) { stoppedAudio = std::move (input); stoppedAt = 0; }

    // Block sizes used in turn; zero-length blocks are passed through as well.
    void setBlockSizes (std::vector<int> sizes);

    void play() { playing = true; }
    void stop() { playing = false; }
    void locate (int64_t samplePosition) { position = samplePosition; }
    void setLoop (int64_t start, int64_t end);
    void clearLoop() { looping = false; }
    void setBpm (double newBpm) { bpm = newBpm; }
    void setProvidesPlayHead (bool provides);
    void setReportsPosition (bool reports) { reportsPosition = reports; }

    // Runs numSamples of time (split into blocks) and returns the main output.
    juce::AudioBuffer<float> run (int numSamples);
    // The same, writing the main output into `out` (when given) from sample 0.
    void process (int numSamples, juce::AudioBuffer<float>* out);

    int64_t getPositionNow() const noexcept { return position; }
    bool isPlaying() const noexcept { return playing; }
    double getSampleRate() const noexcept { return rate; }
    int getMaxBlockSize() const noexcept { return maxBlock; }

    // Called around each processBlock (for example to count allocations).
    std::function<void()> beforeBlock, afterBlock;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    void fillInputs (int start, int numSamples);
    void ensureCapacity (int numSamples);

    juce::AudioProcessor& processor;
    double rate = 48000.0;
    int maxBlock = 512;
    std::vector<int> blockSizes;
    size_t nextBlock = 0;

    bool playing = false;
    bool looping = false;
    int64_t loopStart = 0, loopEnd = 0;
    int64_t position = 0;
    double bpm = 120.0;
    bool providesPlayHead = true;
    bool reportsPosition = true;

    juce::AudioBuffer<float> trackAudio, sideAudio, stoppedAudio;
    Source trackSource, sideSource;
    int64_t stoppedAt = 0;
    juce::AudioBuffer<float> io;
    juce::MidiBuffer midi;
};
} // namespace qor
