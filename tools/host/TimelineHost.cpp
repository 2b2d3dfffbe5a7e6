/*
 * Acts as both the driver and the play head of one processor. prepare() sets rate and block size;
 * run() and process() then split the requested time into blocks from a repeating size list. For
 * each block they fill the shared io buffer with the track, sidechain or stopped input, call
 * processBlock and advance the position, wrapping at the loop end. getPosition() reports the same
 * playing, position, tempo and loop state the blocks were fed from.
 */
#include "host/TimelineHost.h"

#include <algorithm>

namespace qor
{
TimelineHost::TimelineHost (juce::AudioProcessor& processorToDrive) : processor (processorToDrive) {}

TimelineHost::~TimelineHost()
{
    // Only detaches itself; a play head someone else installed afterwards is left in place.
    if (processor.getPlayHead() == this)
        processor.setPlayHead (nullptr);
}

void TimelineHost::prepare (double sampleRate, int maxBlockSize)
{
    rate = sampleRate;
    // Clamped to at least 1, so the fallback block list and the io capacity are never zero.
    maxBlock = juce::jmax (1, maxBlockSize);
    // Keeps a list given earlier through setBlockSizes and only supplies one when none was set.
    if (blockSizes.empty())
        blockSizes = { maxBlock };
    processor.setPlayHead (providesPlayHead ? this : nullptr);
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
    ensureCapacity (maxBlock);
}

void TimelineHost::setBlockSizes (std::vector<int> sizes)
{
    // With no positive size, process() would never advance, so it falls back to a single block of
    // maxBlock.
    const bool anyPositive = std::any_of (sizes.begin(), sizes.end(), [] (int s) { return s > 0; });
    blockSizes = anyPositive ? std::move (sizes) : std::vector<int> { maxBlock };
    // Restarts the cycle at the first size of the new list.
    nextBlock = 0;
    for (int s : blockSizes)
        ensureCapacity (s);
}

void TimelineHost::setLoop (int64_t start, int64_t end)
{
    // An end at or before start turns looping off, but the points are still stored.
    looping = end > start;
    loopStart = start;
    loopEnd = end;
}

void TimelineHost::setProvidesPlayHead (bool provides)
{
    providesPlayHead = provides;
    processor.setPlayHead (provides ? this : nullptr);
}

void TimelineHost::ensureCapacity (int numSamples)
{
    // At least one channel, so io holds a buffer even for a processor without buses.
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 1);
    // Only ever grows, so process() reuses what prepare() and setBlockSizes() sized instead of
    // allocating per block.
    if (io.getNumChannels() < channels || io.getNumSamples() < numSamples)
        io.setSize (channels, juce::jmax (numSamples, io.getNumSamples()), false, true, true);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TimelineHost::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (playing);
    info.setIsLooping (looping);
    info.setBpm (bpm);
    // With reporting off, time in samples and seconds stay unset, as from a host that gives no
    // position.
    if (reportsPosition)
    {
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / rate);
    }
    if (looping)
        info.setLoopPoints (LoopPoints { (double) loopStart / rate * bpm / 60.0, (double) loopEnd / rate * bpm / 60.0 });
    return info;
}

void TimelineHost::fillInputs (int start, int numSamples)
{
    // Buses are laid out one after another in the processor's channel list.
    auto copyFrom = [&] (const juce::AudioBuffer<float>& src, int firstChannel, int numChannels, int64_t srcPos)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            float* dst = io.getWritePointer (firstChannel + c, start);
            juce::FloatVectorOperations::clear (dst, numSamples);
            // A source with no channels leaves the cleared silence.
            if (src.getNumChannels() == 0)
                continue;
            // Bus channels beyond the source's count repeat its last channel, so a mono track
            // feeds both stereo inputs.
            const float* s = src.getReadPointer (juce::jmin (c, src.getNumChannels() - 1));
            for (int i = 0; i < numSamples; ++i)
            {
                const int64_t at = srcPos + i;
                // Samples before 0 or past the end of the source stay silent.
                if (at >= 0 && at < src.getNumSamples())
                    dst[i] = s[at];
            }
        }
    };

    const int mainChannels = processor.getChannelCountOfBus (true, 0);
    const int sideChannels = processor.getBusCount (true) > 1 ? processor.getChannelCountOfBus (true, 1) : 0;
    auto readFrom = [&] (const Source& source, int firstChannel, int numChannels)
    {
        // At most 8 channels are handed to the source; any further bus channels do not receive
        // source samples.
        float* dst[8] = {};
        for (int c = 0; c < numChannels && c < 8; ++c)
            dst[c] = io.getWritePointer (firstChannel + c, start);
        source (position, numSamples, dst, std::min (numChannels, 8));
    };
    if (playing)
    {
        if (trackSource)
            readFrom (trackSource, 0, mainChannels);
        else
            copyFrom (trackAudio, 0, mainChannels, position);
        if (sideSource)
            readFrom (sideSource, mainChannels, sideChannels);
        else
            copyFrom (sideAudio, mainChannels, sideChannels, position);
    }
    else
    {
        copyFrom (stoppedAudio, 0, mainChannels, stoppedAt);
        // An empty buffer silences the sidechain channels while stopped.
        copyFrom ({}, mainChannels, sideChannels, 0);
    }
    // Channels past the two input buses, such as extra output channels, are zeroed.
    for (int c = mainChannels + sideChannels; c < io.getNumChannels(); ++c)
        io.clear (c, start, numSamples);
}

juce::AudioBuffer<float> TimelineHost::run (int numSamples)
{
    // At least one channel, so a processor without outputs still gets a valid buffer.
    juce::AudioBuffer<float> out (juce::jmax (1, processor.getTotalNumOutputChannels()), numSamples);
    out.clear();
    process (numSamples, &out);
    return out;
}

void TimelineHost::process (int numSamples, juce::AudioBuffer<float>* out)
{
    // Copies only channels both sides have; a null out runs the blocks and discards the output.
    const int outChannels = out != nullptr ? juce::jmin (out->getNumChannels(), processor.getTotalNumOutputChannels()) : 0;

    int done = 0;
    while (done < numSamples)
    {
        // The cycle carries across calls because nextBlock persists: sizes {256, 128} over 500
        // samples give 256, 128 and 116, and the next call begins at 128.
        int n = blockSizes[nextBlock++ % blockSizes.size()];
        n = juce::jmin (n, numSamples - done);
        // Ends the block exactly at loopEnd, so no block straddles the wrap.
        if (playing && looping && position < loopEnd)
            n = (int) juce::jmin ((int64_t) n, loopEnd - position);
        ensureCapacity (n);

        fillInputs (0, n);
        // Wraps io's first n samples without copying, so the processor sees exactly n samples.
        juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), io.getNumChannels(), n);
        if (beforeBlock)
            beforeBlock();
        processor.processBlock (block, midi);
        if (afterBlock)
            afterBlock();

        for (int c = 0; c < outChannels; ++c)
            out->copyFrom (c, done, block, c, 0, n);

        done += n;
        if (playing)
        {
            position += n;
            // A position already past loopEnd also wraps back after this block.
            if (looping && position >= loopEnd)
                position = loopStart;
        }
        else
        {
            // Stopped input runs on its own clock, apart from the timeline position.
            stoppedAt += n;
        }
    }
}
} // namespace qor
