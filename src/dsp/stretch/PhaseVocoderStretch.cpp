#include "dsp/stretch/PhaseVocoderStretch.h"

#include "dsp/stretch/DriftLevel.h"
#include "dsp/stretch/HannWindow.h"
#include "dsp/stretch/OverlapLevel.h"

#include <algorithm>
#include <cmath>

namespace qor
{
void PhaseVocoderStretch::configure (int channels, int blockSamples, int intervalSamples, bool splitComputation)
{
    numChannels = std::max (1, channels);
    block = std::max (16, blockSamples);
    interval = std::clamp (intervalSamples, 1, block);
    split = splitComputation;
    bins = block / 2 + 1;
    centre = block / 2;

    window = hannWindow (block);

    // Analysis and synthesis windows overlap-add to this constant.
    const double energy = windowEnergy (window), mean = energy / interval;
    outputScale = (float) (1.0 / (mean * block));
    weightScale = (float) (1.0 / mean);
    powerScale = (float) (1.0 / ((double) block * energy));
    gainRamp = std::max (1, interval / 4);

    fft.setSize (block);
    historySize = block + interval;
    accumSize = block + interval;
    history.assign ((size_t) numChannels, std::vector<float> ((size_t) historySize));
    frameHistory.assign (split ? (size_t) numChannels : 0, std::vector<float> ((size_t) historySize));
    ring.configure (numChannels, accumSize, true);
    high.configure (numChannels, block, accumSize);
    specNow.assign ((size_t) numChannels, std::vector<std::complex<float>> ((size_t) bins));
    specPrev.assign ((size_t) numChannels, std::vector<std::complex<float>> ((size_t) bins));
    specOut.assign ((size_t) numChannels, std::vector<std::complex<float>> ((size_t) bins));
    phaseNow.assign ((size_t) bins, 0.0f);
    magnitude.assign ((size_t) bins, 0.0f);
    synthPhase.assign ((size_t) bins, 0.0f);
    peaks.reserve ((size_t) bins);
    regionStart.reserve ((size_t) bins + 1);
    regionRotation.reserve ((size_t) bins);
    regionShift.reserve ((size_t) bins);
    regionGain.reserve ((size_t) bins);
    binFrequency.assign ((size_t) bins, 0.0f);
    driftTable = driftLevelTable (window, interval, 32);
    reset();
}

void PhaseVocoderStretch::presetDefault (int channels, float sampleRate)
{
    configure (channels, (int) (0.12f * sampleRate), (int) (0.03f * sampleRate), false);
}

void PhaseVocoderStretch::reset()
{
    for (auto& h : history)
        std::fill (h.begin(), h.end(), 0.0f);
    ring.clear();
    high.reset();
    gainFrom = gainTo = 1.0f;
    smoothHeard = smoothInput = heardFill = 0.0;
    wholeFrom = wholeTo = 1.0f;
    finishedSilent = true;
    std::fill (synthPhase.begin(), synthPhase.end(), 0.0f);
    historyWrite = 0;
    accumRead = 0;
    framePhase = 0;
    freshPhases = true;
    silentFrames = 0;
    inputCount = 0;
    analysedAt = INT64_MIN;
    onsetPos = noOnset;
    lastFramePos = 0;
    lastFrameHfc = 0.0f;
    markCount = 0;
    outputCount = 0;
    seekingSound = false;
    firstSoundPos = noOnset;
    steadyPoint = frameSteadyPoint = frameWhole = false;
    nextStep = frameSteps();
}

void PhaseVocoderStretch::setTransposeFactor (float factor, float)
{
    transpose = factor > 0.0f && std::isfinite (factor) ? factor : 1.0f;
}

void PhaseVocoderStretch::setTransposeSemitones (float semitones, float tonalityLimit)
{
    setTransposeFactor (std::exp2 (semitones / 12.0f), tonalityLimit);
}

void PhaseVocoderStretch::seek (const float* const* inputs, int inputSamples, double playbackRate)
{
    seekRate = std::max (0.05, playbackRate);
    for (auto& h : history)
        std::fill (h.begin(), h.end(), 0.0f);
    historyWrite = 0;
    seekingSound = true;
    firstSoundPos = noOnset;
    seekOutput = outputCount;
    high.restartPhases();
    seekHead = INT64_MAX;
    writeInput (inputs, std::max (0, inputSamples - historySize), inputSamples);
    seekHead = inputCount;
    markHighStart();
    freshPhases = true;
    silentFrames = 0;
    onsetPos = noOnset;
    lastFrameHfc = 0.0f;
    markCount = 0;
    frameWhole = false;
    smoothHeard = smoothInput = heardFill = 0.0;
    nextStep = frameSteps();
    analysedAt = INT64_MIN;   // the history now holds other input
}

void PhaseVocoderStretch::writeInput (const float* const* inputs, int from, int to) noexcept
{
    if (to <= from)
        return;
    if (seekingSound)
        for (int k = from; k < to && seekingSound; ++k)
            for (int c = 0; c < numChannels; ++c)
                if (inputs[c][k] != 0.0f)
                {
                    firstSoundPos = inputCount + (k - from);
                    seekingSound = false;
                    markHighStart();
                    break;
                }
    inputCount += to - from;
    from = std::max (from, to - historySize);
    for (int k = from; k < to; ++k)
    {
        for (int c = 0; c < numChannels; ++c)
            history[(size_t) c][(size_t) historyWrite] = inputs[c][k];
        historyWrite = historyWrite + 1 == historySize ? 0 : historyWrite + 1;
    }
}

void PhaseVocoderStretch::process (const float* const* inputs, int inputSamples, float* const* outputs,
                                   int outputSamples)
{
    int consumed = 0;
    if (outputSamples > 0)
        currentRate = std::max (0.05f, (float) inputSamples / (float) outputSamples);
    const int steps = frameSteps();
    for (int o = 0; o < outputSamples; ++o)
    {
        const bool mainPoint = framePhase == 0;
        if (mainPoint && split)
            runSplitSteps (steps);   // the previous frame, complete before its output is read
        if (mainPoint || high.due())
        {
            const int point = (int) std::llround ((double) o * inputSamples / outputSamples);
            writeInput (inputs, consumed, point);
            consumed = point;
        }
        // A high-band frame due here comes first: the main frame made here
        // turns the crossover as it did.
        const bool highDue = high.due();
        if (highDue)
            highFrame();
        if (mainPoint)
        {
            // Where the high band found no attack in the main frame's
            // window nor in the block before it, that frame may carry the
            // whole band (see decideFrame). Its content plays at the input's
            // pace about its centre, so sped up it reaches past where an
            // attack just after its window is heard: by a sixth of a block
            // (20 ms) at the fastest rate allowed. Moved up in pitch by more
            // than about 3 st, the long frames' regions (moved by whole
            // bins) make a held organ chord waver where the short frames'
            // grains do not; moved down, the grains read too little input
            // to resolve a low bright tone's partials, which beat (an 80 Hz
            // sawtooth at -7 st by 46 %, at -3 st by 63 %).
            high.scan (highHistory());
            steadyPoint = transpose <= kWholeTransposeLimit && currentRate <= kWholeRateLimit
                          && ! high.attackSince (inputCount - 2 * block);
            high.markMainPoint (inputCount - inputLatency(), outputCount, transpose);
            if (split)
                beginSplitFrame();
            else
                for (int s = 0; s < steps; ++s)
                    frameStep (s);
            measureFinishedInterval();
        }
        else if (! highDue && nextStep < steps)
        {
            // Step k is due once (k + 1) / (steps + 1) of the interval has passed.
            runSplitSteps ((int) ((int64_t) framePhase * (steps + 1) / interval));
        }
        const float whole = ramp (wholeFrom, wholeTo);
        const float gain = whole * ramp (gainFrom, gainTo);
        const float highGain = whole * high.gainAt (framePhase);
        // Main frames carrying the whole band (marked) take over from the
        // high band as their share grows; they start in phase with it (see
        // followHighBandTurns).
        const float highShare = highGain * (1.0f - ring.markedShare (accumRead));
        for (int c = 0; c < numChannels; ++c)
            outputs[c][o] = ring.read (c, accumRead) * gain + high.take (c, accumRead) * highShare;
        ring.clearAt (accumRead);
        high.clearAt (accumRead);
        high.advance();
        accumRead = accumRead + 1 == accumSize ? 0 : accumRead + 1;
        ++outputCount;
        framePhase = framePhase + 1 == interval ? 0 : framePhase + 1;
    }
    writeInput (inputs, consumed, inputSamples);
}

// The interval from the read point on has all its frames (the one made at
// this point included, or with split computation the one made over the
// interval before): its level gain follows from it, reached by its end.
void PhaseVocoderStretch::measureFinishedInterval() noexcept
{
    const auto e = ring.measure (accumRead, interval);
    // After silence the gain starts where it belongs; otherwise it moves
    // there over the first quarter of the interval.
    gainFrom = finishedSilent ? 1.0f : gainTo;
    gainTo = overlapLevelGain (e.sum, e.magnitudes);
    high.measure (accumRead, interval);
    if (currentRate > kHeardRateFrom)
        measureHeardLevel (e.input);
    else
    {
        // Not sped up: no correction, and what was measured before is
        // another passage's by the time the rate rises again.
        wholeFrom = wholeTo;
        wholeTo = 1.0f;
        smoothHeard = smoothInput = heardFill = 0.0;
    }
    if (finishedSilent)
        gainFrom = gainTo;
    finishedSilent = ! (e.sum > 0.0);
}

// Sped up, frames drift apart in phase on anything that glides (a voice),
// most of all inside the crossover, where each band's gain sees only its own
// part: the two parts add up in power there, and neither band's measure
// counts that loss. So the output as it will be heard (both bands at their
// gains) is measured against the input's power over the same positions,
// both smoothed over about ten intervals (300 ms), and the whole output
// gets what is missing. Only when sped up: at unit rate frames do not drift,
// and slowed down, frames shifted for a transient hold part of their content
// outside their window, so the input's power overstates what they should
// give (slowed drums came out 0.7 dB loud).
void PhaseVocoderStretch::measureHeardLevel (double inputEnergy) noexcept
{
    double heard = 0.0;
    for (int k = 0, at = accumRead; k < interval; ++k, at = ring.next (at))
    {
        const float highShare = high.measuredGain() * (1.0f - ring.markedShare (at));
        for (int c = 0; c < numChannels; ++c)
        {
            const double v = ring.read (c, at) * gainTo + high.take (c, at) * highShare;
            heard += v * v;
        }
    }
    heard /= interval;
    constexpr double keep = 0.9;
    smoothHeard = keep * smoothHeard + (1.0 - keep) * heard;
    smoothInput = keep * smoothInput + (1.0 - keep) * inputEnergy;
    // After a reset or seek, the correction grows with the share of the
    // smoothing's span measured, so the first intervals' own ratio is never
    // applied whole. Only intervals whose output is near the input's power
    // count: frames that drift apart lose at most half of it (3 dB), while
    // the windows spread the input's power before a material's start, which
    // is heard only from its first sample.
    if (heard > 0.0 && inputEnergy < 2.0 * heard)
        heardFill = keep * heardFill + (1.0 - keep);
    const float before = wholeTo;
    wholeTo = 1.0f + (heardLevelGain (smoothHeard, smoothInput) - 1.0f) * (float) heardFill;
    wholeFrom = finishedSilent ? wholeTo : before;
}

// The high band learns of the material's start as the main frames do:
// the first sound after the seek, heard within three quarters of a block.
void PhaseVocoderStretch::markHighStart() noexcept
{
    if (firstSoundPos != noOnset && seekHead != INT64_MAX
        && (double) (firstSoundPos - (seekHead - inputLatency())) < 0.75 * block * seekRate)
        high.markStart (firstSoundPos);
}

// The high band's frame at this output sample: the input centred where a
// main frame made here is, heard centred where that frame's centre is.
void PhaseVocoderStretch::highFrame() noexcept
{
    const auto h = highHistory();
    const int half = high.frameSamples() / 2;
    int at = accumRead + block / 2 - half + (split ? interval : 0);
    while (at >= accumSize)
        at -= accumSize;
    high.frame (h, inputCount - inputLatency(), outputCount, currentRate, transpose, at);
}

void PhaseVocoderStretch::beginSplitFrame() noexcept
{
    for (size_t c = 0; c < history.size(); ++c)
        std::copy (history[c].begin(), history[c].end(), frameHistory[c].begin());
    frameHistoryWrite = historyWrite;
    frameInputCount = inputCount;
    frameOutputCount = outputCount;
    frameAccumRead = accumRead;
    frameTranspose = transpose;
    frameRate = currentRate;
    frameSteadyPoint = steadyPoint;
    nextStep = 0;
}

// Exchanges the live counters and history with the frame point's (vector
// swaps exchange pointers only), so a step reads the frame's moment.
void PhaseVocoderStretch::swapFrameContext() noexcept
{
    std::swap (history, frameHistory);
    std::swap (historyWrite, frameHistoryWrite);
    std::swap (inputCount, frameInputCount);
    std::swap (outputCount, frameOutputCount);
    std::swap (accumRead, frameAccumRead);
    std::swap (transpose, frameTranspose);
    std::swap (currentRate, frameRate);
    std::swap (steadyPoint, frameSteadyPoint);
}

void PhaseVocoderStretch::runSplitSteps (int upTo) noexcept
{
    upTo = std::min (upTo, frameSteps());
    while (nextStep < upTo)
    {
        swapFrameContext();
        frameStep (nextStep++);
        swapFrameContext();
    }
}

// Input position of the sharpest energy rise among the last `span` samples:
// 64-sample chunks, each against the mean of the four before it.
int64_t PhaseVocoderStretch::locateOnset (int span) const noexcept
{
    constexpr int chunk = 64;
    span = std::min (span, historySize - 4 * chunk) / chunk * chunk;
    float best = 0.0f;
    int bestChunk = 0;
    float before[4] = {};
    int filled = 0;
    int at = historyWrite - span - 4 * chunk;
    while (at < 0)
        at += historySize;
    for (int j = -4; j < span / chunk; ++j)
    {
        float e = 1.0e-20f;
        for (int k = 0; k < chunk; ++k)
        {
            for (const auto& h : history)
                e += h[(size_t) at] * h[(size_t) at];
            at = at + 1 == historySize ? 0 : at + 1;
        }
        if (j >= 0 && filled == 4)
        {
            const float ratio = e / (0.25f * (before[0] + before[1] + before[2] + before[3]));
            if (ratio > best)
            {
                best = ratio;
                bestChunk = j;
            }
        }
        before[(j + 4) % 4] = e;
        filled = std::min (filled + 1, 4);
    }
    // A rise of less than 9 dB is no onset: the window only moved onto it.
    if (best < 8.0f)
        return noOnset;
    return inputCount - span + (int64_t) bestChunk * chunk;
}

// True while the first sound after a seek has been written and is heard
// within three quarters of a block of frames after the seek: the material's
// own start, primed with silence.
bool PhaseVocoderStretch::startsMaterial() const noexcept
{
    return firstSoundPos != noOnset && firstSoundPos < inputCount
           && outputTimeOf ((double) firstSoundPos) - (double) seekOutput < 0.75 * block;
}

// Energy centre (samples after `from`) of the written input in
// [from, from + length).
float PhaseVocoderStretch::energyCentre (int64_t from, int length) const noexcept
{
    const int64_t available = std::min<int64_t> (length, inputCount - from);
    if (available <= 0 || inputCount - from > historySize)
        return 0.0f;
    int at = historyWrite - (int) (inputCount - from);
    while (at < 0)
        at += historySize;
    double sum = 0.0, weighted = 0.0;
    for (int k = 0; k < (int) available; ++k)
    {
        double e = 0.0;
        for (const auto& h : history)
            e += (double) h[(size_t) at] * h[(size_t) at];
        sum += e;
        weighted += e * k;
        at = at + 1 == historySize ? 0 : at + 1;
    }
    return sum > 0.0 ? (float) (weighted / sum) : 0.0f;
}

// Output index at which a frame centred on inputPos is (or would be)
// analysed: interpolated between recorded frames, extrapolated at the
// current rate beyond them.
double PhaseVocoderStretch::outputTimeOf (double inputPos) const noexcept
{
    if (markCount == 0)
        return (double) outputCount;
    const FrameMark& newest = marks[markNewest];
    if (inputPos >= (double) newest.input)
        return (double) newest.output + (inputPos - (double) newest.input) / currentRate;
    int later = markNewest;
    for (int n = 1; n < markCount; ++n)
    {
        const int earlier = (later + markCapacity - 1) % markCapacity;
        const FrameMark& a = marks[earlier];
        const FrameMark& b = marks[later];
        if (inputPos >= (double) a.input)
        {
            const double span = (double) (b.input - a.input);
            const double t = span > 0.0 ? (inputPos - (double) a.input) / span : 1.0;
            return (double) a.output + t * (double) (b.output - a.output);
        }
        later = earlier;
    }
    const FrameMark& oldest = marks[later];
    return (double) oldest.output + (inputPos - (double) oldest.input) / currentRate;
}

// Windowed, zero-phase spectrum of the block ending `delay` samples before
// the newest input sample.
void PhaseVocoderStretch::analyse (int channel, int delay, std::complex<float>* dest) noexcept
{
    const auto& h = history[(size_t) channel];
    float* t = fft.timeData();
    int at = historyWrite - block - delay;
    while (at < 0)
        at += historySize;
    for (int k = 0; k < block; ++k)
    {
        int j = k - centre;
        if (j < 0)
            j += block;
        t[j] = h[(size_t) at] * window[(size_t) k];
        at = at + 1 == historySize ? 0 : at + 1;
    }
    fft.forward();
    std::copy (fft.spectrum(), fft.spectrum() + bins, dest);
}
} // namespace qor
