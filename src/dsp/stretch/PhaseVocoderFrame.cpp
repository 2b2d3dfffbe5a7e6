// One frame of the phase vocoder: analysis, phase decisions, transposition
// and overlap-add.
#include "dsp/stretch/PhaseVocoderStretch.h"

#include "dsp/stretch/DriftLevel.h"
#include "dsp/stretch/FastTrig.h"
#include "dsp/stretch/PeakRegions.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr float kTwoPi = 6.283185307179586f;
constexpr float kSilence = 1.0e-15f;
constexpr float kTransientRise = 30.0f;   // high-frequency content growth over one interval
// Steady: the high band's magnitudes moved by less than this against its
// energy over one interval (most of a held organ chord's frames; few of a
// band mix's, which mostly move by more than 0.1).
constexpr float kSteadyFlux = 0.01f;
} // namespace

// A frame is a fixed sequence of steps, each at most one FFT: two analyses
// per channel (at the input point and one interval earlier, so the frequency
// estimate never depends on the rate; at unit rate the earlier one is the
// last frame's and its step does nothing), the shared decisions, and one
// inverse transform and overlap-add per channel. Without split computation
// they all run at the frame's point; with it they are spread over the
// interval that follows.
void PhaseVocoderStretch::frameStep (int step) noexcept
{
    const int c = step % numChannels;
    if (step < numChannels)
    {
        // At unit rate the input one interval back is where the last frame
        // was analysed: its spectra serve as this frame's earlier ones.
        if (step == 0)
        {
            reusePrevious = analysedAt == inputCount - interval;
            if (reusePrevious)
                std::swap (specNow, specPrev);
        }
        analyse (c, 0, specNow[(size_t) c].data());
        if (step == numChannels - 1)
            analysedAt = inputCount;
    }
    else if (step < 2 * numChannels)
    {
        if (! reusePrevious)
            analyse (c, interval, specPrev[(size_t) c].data());
    }
    else if (step < 2 * numChannels + kBinSteps)
    {
        const int j = step - 2 * numChannels;
        measureBins (bins * j / kBinSteps, bins * (j + 1) / kBinSteps);
    }
    else if (step == 2 * numChannels + kBinSteps)
        frameSounds = decideFrame();
    else if (frameSounds)
        overlapAdd (step - 2 * numChannels - kBinSteps - 1, frameDelay);
}

// Magnitudes, phases and phase advances of bins [from, to), in order, with
// the frame's energy sums (which start at bin 0).
void PhaseVocoderStretch::measureBins (int from, int to) noexcept
{
    if (from == 0)
        frameEnergy = frameHfcNow = frameHfcPrev = frameFlux = frameHighEnergy = 0.0f;
    float energy = frameEnergy, hfcNow = frameHfcNow, hfcPrev = frameHfcPrev;
    float flux = frameFlux, highEnergy = frameHighEnergy;
    // Decisions come from the sum of the channels, shared by all of them.
    const float binHop = kTwoPi * (float) interval / (float) block;
    for (int b = from; b < to; ++b)
    {
        std::complex<float> now = specNow[0][(size_t) b], prev = specPrev[0][(size_t) b];
        for (int c = 1; c < numChannels; ++c)
        {
            now += specNow[(size_t) c][(size_t) b];
            prev += specPrev[(size_t) c][(size_t) b];
        }
        const float m = std::norm (now);
        magnitude[(size_t) b] = m;
        energy += m;
        hfcNow += m * (float) b;
        hfcPrev += std::norm (prev) * (float) b;
        if (high.lowWeight (b) < 1.0f)
        {
            const float p = std::norm (prev), d = std::sqrt (m) - std::sqrt (p);   // spectral flux
            flux += d * d;
            highEnergy += m + p;
        }

        const float phase = fastAtan2 (now.imag(), now.real());
        const float advance = wrapPhase (phase - fastAtan2 (prev.imag(), prev.real()) - binHop * (float) b);
        const float omegaHop = binHop * (float) b + advance;   // radians per interval
        phaseNow[(size_t) b] = phase;
        binFrequency[(size_t) b] = omegaHop / binHop;
        synthPhase[(size_t) b] = wrapPhase (synthPhase[(size_t) b] + transpose * omegaHop);
    }
    frameEnergy = energy;
    frameHfcNow = hfcNow;
    frameHfcPrev = hfcPrev;
    frameFlux = flux;
    frameHighEnergy = highEnergy;
}

bool PhaseVocoderStretch::decideFrame() noexcept
{
    const float energy = frameEnergy, hfcNow = frameHfcNow, hfcPrev = frameHfcPrev;

    // Silent input: nothing to add; phases start fresh when sound returns.
    if (energy < kSilence * (float) block)
    {
        if (++silentFrames >= 2)
        {
            freshPhases = true;
            return false;
        }
    }
    else
    {
        silentFrames = 0;
    }

    // A transient: high frequencies rising against both the input one
    // interval ago and the last frame (which may be further back at high
    // rates). Every frame whose window holds it resets its phases.
    const int64_t framePos = inputCount - inputLatency();
    const float hfcBefore = std::min (hfcPrev, framePos - lastFramePos > interval ? lastFrameHfc : hfcPrev);
    // At unit rate every frame already lands where the contract says, so a
    // reset would only add a seam.
    const bool identity = std::abs (currentRate - 1.0f) < 1.0e-3f;
    if (! identity && hfcNow > kTransientRise * hfcBefore && hfcNow > kSilence * (float) block)
    {
        const int span = (int) std::clamp<int64_t> (framePos - lastFramePos, interval, block / 2);
        const int64_t onset = locateOnset (span);
        if (onset != noOnset && (onsetPos == noOnset || onset > onsetPos + block / 8))
        {
            onsetPos = onset;
            anchorFixed = false;
        }
    }
    // The material's start after a priming seek is an onset whether or not
    // the frames saw it rise, anchored where it begins.
    if (! identity && startsMaterial())
    {
        onsetPos = firstSoundPos;
        onsetAnchor = 0.0f;
        anchorFixed = true;
        firstSoundPos = noOnset;
    }
    lastFramePos = framePos;
    lastFrameHfc = hfcNow;
    markNewest = (markNewest + 1) % markCapacity;
    marks[markNewest] = { outputCount, framePos };
    markCount = std::min (markCount + 1, markCapacity);
    const bool inTransient = onsetPos != noOnset && onsetPos >= framePos - block / 2 && onsetPos < framePos + block / 2;
    if (! inTransient && onsetPos != noOnset && onsetPos < framePos - block / 2)
        onsetPos = noOnset;

    // The attack is anchored at its energy centre over the first 10 ms, so
    // short bursts keep their centre where the rate puts it.
    constexpr int attackLength = 512;
    if (inTransient && ! anchorFixed)
    {
        onsetAnchor = energyCentre (onsetPos, attackLength);
        anchorFixed = inputCount - onsetPos >= attackLength;
    }
    if (freshPhases || inTransient)
    {
        std::copy (phaseNow.begin(), phaseNow.end(), synthPhase.begin());
        freshPhases = false;
    }

    findPeakRegions (magnitude.data(), bins, *std::max_element (magnitude.begin(), magnitude.end()) * 1.0e-10f, peaks,
                     regionStart);

    // Each region turns by its peak's phase correction and moves with the
    // transposition; the channels are built from them one by one.
    const int regions = (int) peaks.size();
    regionRotation.resize ((size_t) regions);   // within the capacity reserved for every bin
    regionShift.resize ((size_t) regions);
    regionGain.resize ((size_t) regions);
    for (int r = 0; r < regions; ++r)
    {
        const int p = peaks[(size_t) r];
        regionRotation[(size_t) r] = fastPhasor (synthPhase[(size_t) p] - phaseNow[(size_t) p]);
        regionShift[(size_t) r] = 0;
        regionGain[(size_t) r] = 1.0f;
        if (transpose != 1.0f)
        {
            // The whole-bin move nearest the one the peak's measured
            // frequency needs leaves the partial at most half a bin off
            // inside the frame; the level that costs is given back.
            const float move = binFrequency[(size_t) p] * (transpose - 1.0f);
            regionShift[(size_t) r] = (int) std::lround (move);
            regionGain[(size_t) r] = driftGain (driftTable, move - (float) regionShift[(size_t) r]);
        }
    }
    // A steady stretch is carried whole by the main frames: their long
    // window resolves partials the short frames cannot (a low bright
    // tone's, which beat there when stretched). It starts where the high
    // band's spectrum holds still over the interval and lasts until an
    // attack comes near: each change between the two carries the band with
    // other phases for a block, so a stretch that came and went with the
    // spectrum's movement (an organ's melody over held chords) would waver.
    frameWhole = steadyPoint && ! inTransient && (frameWhole || frameFlux < kSteadyFlux * frameHighEnergy);
    if (! frameWhole)
        followHighBandTurns();

    // Frames holding a transient place it where the rate puts it: their
    // content is delayed by (onset - centre) * (1 / rate - 1) samples, a
    // plain shift inside the frame (nothing wraps around). At most half a
    // block, so every frame keeps half its content: at the slowest rates the
    // frames far from the onset would otherwise be shifted empty (a hole).
    frameDelay = 0;
    if (inTransient)
    {
        const double anchor = (double) onsetPos + onsetAnchor;
        const double wanted = outputTimeOf (anchor) - (double) outputCount;   // relative to this frame
        frameDelay = (int) std::lround (wanted - (anchor - (double) framePos));
        frameDelay = std::clamp (frameDelay, -block / 2, block / 2);
    }
    return true;
}

// Inside the crossover both bands carry part of the same partials. Regions
// whose peak lies there turn as the high band's frame at this point turned
// that frequency, so the two parts add up in phase: turned each its own way
// they drift apart on anything that glides (voices, vibrato) and partly
// cancel, by up to 3 dB where the bands share a partial equally. Regions
// above the crossover are not heard from these frames but follow too, so
// that a steady stretch the main frames take over starts in phase with the
// high band it fades out (turned their own way, a sawtooth's partials dipped
// by up to 12 dB in the fade).
void PhaseVocoderStretch::followHighBandTurns() noexcept
{
    for (size_t r = 0; r < peaks.size(); ++r)
    {
        const int p = peaks[r];
        float turn = 0.0f;
        if (high.lowWeight (p) < 1.0f && high.bandTurn (p, turn))
        {
            regionRotation[r] = fastPhasor (turn);
            synthPhase[(size_t) p] = wrapPhase (phaseNow[(size_t) p] + turn);
        }
    }
}

void PhaseVocoderStretch::overlapAdd (int channel, int delay) noexcept
{
    auto* out = specOut[(size_t) channel].data();
    std::fill (out, out + bins, std::complex<float> {});
    const auto* in = specNow[(size_t) channel].data();
    const int regions = (int) peaks.size();
    for (int r = 0; r < regions; ++r)
    {
        const int shift = regionShift[(size_t) r];
        const std::complex<float> rotation = regionRotation[(size_t) r] * regionGain[(size_t) r];
        const int lo = std::max (regionStart[(size_t) r], -shift);
        const int hi = std::min (regionStart[(size_t) r + 1], bins - shift);
        for (int b = lo; b < hi; ++b)
            out[b + shift] += in[b] * (frameWhole ? rotation : rotation * high.lowWeight (b));
    }

    std::copy (specOut[(size_t) channel].begin(), specOut[(size_t) channel].end(), fft.spectrum());
    fft.inverse();
    const int at = ring.wrap (accumRead + (split ? interval : 0));
    ring.addFrame (channel, fft.timeData(), block, centre, delay, window.data(), outputScale, weightScale, at, frameWhole);
    if (currentRate > kHeardRateFrom)
    {
        // The analysed input's power, whole band, for measureHeardLevel.
        float power = 0.0f;
        for (int b = 0; b < bins; ++b)
            power += std::norm (in[b]) * (b == 0 || b == bins - 1 ? 1.0f : 2.0f);
        ring.addInputPower (power * powerScale, block, delay, window.data(), weightScale, at);
    }
}
} // namespace qor
