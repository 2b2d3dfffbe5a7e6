/*
 * Signal measures for the comparison tables. Goertzel magnitudes of chosen partials over sliding
 * Hann windows give their amplitude-modulation depth, and the energy-weighted time spread around
 * given positions gives click smearing. Framed FFT spectra give the log-spectral distance between
 * two signals and the frame-to-frame level step of one band. Each measure returns a mean over the
 * frames or positions that qualified. clickSpreadMs, logSpectralDistance and bandLevelStepDb
 * return 0 when none qualified.
 */
#include "stretch/Measures.h"

#include "dsp/stretch/HannWindow.h"
#include "dsp/stretch/RealFft.h"

#include <algorithm>
#include <cmath>

namespace qorbench
{
namespace
{
// A Hann-windowed Goertzel recurrence at an arbitrary frequency, which need not be a bin centre.
// The magnitude comes from the last two states as sqrt(s1² + s2² - coeff·s1·s2); max() keeps
// rounding from making the root negative.
double goertzelMagnitude (const float* x, int n, double freq, double sampleRate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * freq / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / n);
        const double s0 = x[i] * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2));
}
} // namespace

double partialModulationDepth (const juce::AudioBuffer<float>& x, const std::vector<double>& freqs, int from, int to,
                               double sampleRate)
{
    // At 48 kHz the 4096-sample windows span about 85 ms and start every 512 samples.
    constexpr int window = 4096, hop = 512;
    double total = 0.0;
    for (double f : freqs)
    {
        std::vector<double> mags;
        // Only channel 0 is read.
        for (int at = from; at + window <= to; at += hop)
            mags.push_back (goertzelMagnitude (x.getReadPointer (0, at), window, f, sampleRate));
        // A partial with fewer than four frames adds nothing to total but still counts in the
        // divisor at the end.
        if (mags.size() < 4)
            continue;
        std::vector<double> sorted = mags;
        std::sort (sorted.begin(), sorted.end());
        double mean = 0.0;
        for (double m : mags)
            mean += m;
        mean /= (double) mags.size();
        // The percentiles are taken by index: with 20 frames, lo is sorted[1] and hi is
        // sorted[19].
        const double lo = sorted[sorted.size() * 5 / 100], hi = sorted[sorted.size() * 95 / 100];
        // Depth = 100 × (p95 - p5) / mean. For example, lo 9, hi 11 and mean 10 give 20 %.
        total += mean > 0.0 ? 100.0 * (hi - lo) / mean : 0.0;
    }
    return total / (double) freqs.size();
}

double clickSpreadMs (const juce::AudioBuffer<float>& x, const std::vector<int>& positions, double sampleRate)
{
    // 40 ms on each side: 1920 samples at 48 kHz.
    const int half = (int) (0.04 * sampleRate);
    double total = 0.0;
    int counted = 0;
    for (int p : positions)
    {
        // Positions whose ±40 ms span would leave the buffer are skipped.
        if (p - half < 0 || p + half >= x.getNumSamples())
            continue;
        double sum = 0.0, weighted = 0.0, squared = 0.0;
        // The energy is summed over all channels. The first and second moments of its time offset
        // from p give the centroid and the variance.
        for (int k = p - half; k < p + half; ++k)
        {
            double e = 0.0;
            for (int c = 0; c < x.getNumChannels(); ++c)
                e += (double) x.getSample (c, k) * x.getSample (c, k);
            sum += e;
            weighted += e * (k - p);
            squared += e * (double) (k - p) * (k - p);
        }
        if (sum <= 0.0)
            continue;
        const double mean = weighted / sum;
        // The standard deviation is converted from samples to ms; for example, 480 samples at 48
        // kHz is 10 ms.
        total += std::sqrt (std::max (0.0, squared / sum - mean * mean)) * 1000.0 / sampleRate;
        ++counted;
    }
    return counted > 0 ? total / counted : 0.0;
}

double logSpectralDistance (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to,
                            double sampleRate)
{
    constexpr int n = 2048, hop = 512;
    qor::RealFft fa, fb;
    fa.setSize (n);
    fb.setSize (n);
    // At 48 kHz and n = 2048: lo = ceil(2.13) = 3 and hi = floor(682.7) = 682, so bins 3 to 681
    // are used.
    const int lo = (int) std::ceil (50.0 * n / sampleRate), hi = (int) (16000.0 * n / sampleRate);
    double total = 0.0;
    int frames = 0;
    // The span is clamped to the shorter signal, so neither buffer is read past its end.
    to = std::min ({ to, a.getNumSamples(), b.getNumSamples() });
    for (int at = from; at + n <= to; at += hop)
    {
        for (int k = 0; k < n; ++k)
        {
            const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * k / n);
            // Both signals are mixed to mono from channels 0 and 1 and then Hann-windowed.
            fa.timeData()[k] = 0.5f * (a.getSample (0, at + k) + a.getSample (1, at + k)) * w;
            fb.timeData()[k] = 0.5f * (b.getSample (0, at + k) + b.getSample (1, at + k)) * w;
        }
        fa.forward();
        fb.forward();
        double energy = 0.0;
        for (int k = lo; k < hi; ++k)
            energy += std::norm (fa.spectrum()[k]);
        // Only a's energy decides whether a frame is skipped.
        if (energy / (hi - lo) < 1.0e-6)   // about -60 dB per bin: skip near-silent frames
            continue;
        double d = 0.0;
        for (int k = lo; k < hi; ++k)
        {
            // The 1e-9 floor keeps the logarithm finite for empty bins.
            const double pa = 10.0 * std::log10 (std::norm (fa.spectrum()[k]) + 1.0e-9);
            const double pb = 10.0 * std::log10 (std::norm (fb.spectrum()[k]) + 1.0e-9);
            d += (pa - pb) * (pa - pb);
        }
        // Each frame adds the RMS of the per-bin dB differences; the result is the mean of these
        // over the frames that were kept.
        total += std::sqrt (d / (hi - lo));
        ++frames;
    }
    return frames > 0 ? total / frames : 0.0;
}

double bandLevelStepDb (const juce::AudioBuffer<float>& x, double loHz, double hiHz, double sampleRate)
{
    constexpr int n = 1024;
    // The hop is 960 samples at 48 kHz, so successive 1024-sample frames overlap by 64 samples.
    const int hop = (int) std::lround (0.02 * sampleRate);
    qor::RealFft f;
    f.setSize (n);
    // For 1.5 to 4 kHz at 48 kHz these are bins 32 to 85, and both ends are included in the sum.
    const int lo = (int) std::ceil (loHz * n / sampleRate), hi = (int) std::floor (hiHz * n / sampleRate);
    const auto window = qor::hannWindow (n);
    std::vector<double> levels;
    for (int at = 0; at + n <= x.getNumSamples(); at += hop)
    {
        for (int k = 0; k < n; ++k)
            f.timeData()[k] = 0.5f * (x.getSample (0, at + k) + x.getSample (x.getNumChannels() - 1, at + k)) * window[(size_t) k];
        f.forward();
        // The tiny floor keeps log10 finite for a silent frame.
        double e = 1.0e-20;
        for (int k = lo; k <= hi; ++k)
            e += std::norm (f.spectrum()[k]);
        levels.push_back (10.0 * std::log10 (e));
    }
    if (levels.size() < 2)
        return 0.0;
    const double top = *std::max_element (levels.begin(), levels.end());
    double sum = 0.0;
    int steps = 0;
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        if (levels[i] > top - 30.0 && levels[i + 1] > top - 30.0)
        {
            sum += std::abs (levels[i + 1] - levels[i]);
            ++steps;
        }
    return steps > 0 ? sum / steps : 0.0;
}
} // namespace qorbench
