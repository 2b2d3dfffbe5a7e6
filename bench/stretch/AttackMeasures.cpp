/*
 * Compares a processed stereo buffer with its input and scores how it keeps attacks, where it
 * drops out, how its loudness changes and how much energy lands away from an expected tone. Attack
 * figures come from a high-passed mono RMS envelope with one entry per millisecond. Onsets found
 * in the input are mapped into the output by the time ratio plus a measured median lag, then
 * checked for presence, rise time and pre-echo. Holes are runs of 5 ms output windows far quieter
 * than the input windows they map to. Loudness uses gated 400 ms block power, optionally
 * K-weighted, and the spurious level sums Hann-windowed FFT power outside ±2 % of the expected
 * frequency.
 */
#include "stretch/AttackMeasures.h"

#include "dsp/stretch/RealFft.h"

#include <algorithm>
#include <cmath>

namespace qorbench
{
namespace
{
// Sorts a copy; for an even count it returns the upper of the two middle values, and 0 when empty.
double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// Averages the first and last channels, so a mono buffer passes through unchanged.
std::vector<float> monoSum (const juce::AudioBuffer<float>& x)
{
    std::vector<float> m ((size_t) x.getNumSamples());
    for (int i = 0; i < x.getNumSamples(); ++i)
        m[(size_t) i] = 0.5f * (x.getSample (0, i) + x.getSample (x.getNumChannels() - 1, i));
    return m;
}

// A new filter each call starts from zero state, so every pass is independent of the one before.
void filter (std::vector<float>& m, juce::IIRCoefficients c)
{
    juce::IIRFilter f;
    f.setCoefficients (c);
    f.processSamples (m.data(), (int) m.size());
}

// Mean power of `ms`-millisecond windows, one per `ms`.
std::vector<double> windowPower (const std::vector<float>& m, int window)
{
    // Non-overlapping windows; samples past the last whole window are dropped, so 1000 samples in
    // 240-sample windows give 4 values.
    std::vector<double> p;
    for (size_t at = 0; at + (size_t) window <= m.size(); at += (size_t) window)
    {
        double s = 0.0;
        for (int k = 0; k < window; ++k)
            s += (double) m[at + (size_t) k] * m[at + (size_t) k];
        p.push_back (s / window);
    }
    return p;
}
} // namespace

std::vector<double> highBandEnvelope (const juce::AudioBuffer<float>& x, double sampleRate, double edgeHz)
{
    auto m = monoSum (x);
    for (int k = 0; k < 2; ++k)   // 4th order
        filter (m, juce::IIRCoefficients::makeHighPass (sampleRate, edgeHz, 0.7071));
    // Samples per millisecond, 48 at 48 kHz; each entry is the RMS of a 2 ms window starting half
    // a millisecond in and stepped by 1 ms, so envelope indices are milliseconds.
    const int ms = (int) std::lround (sampleRate / 1000.0);
    std::vector<double> env;
    for (int at = ms / 2; at + 2 * ms <= (int) m.size(); at += ms)
    {
        double s = 0.0;
        for (int k = 0; k < 2 * ms; ++k)
            s += (double) m[(size_t) (at + k)] * m[(size_t) (at + k)];
        env.push_back (std::sqrt (s / (2 * ms)));
    }
    return env;
}

// Scans each millisecond that has 6 ms of history behind it and 30 ms ahead; strength, when given,
// gets one peak per onset in the same order.
std::vector<int> findOnsets (const std::vector<double>& env, std::vector<double>* strength)
{
    std::vector<int> onsets;
    if (strength != nullptr)
        strength->clear();
    const double loudest = env.empty() ? 0.0 : *std::max_element (env.begin(), env.end());
    // The quiet level is held no lower than 45 dB below the loudest entry (factor 0.0056), so
    // noise in near-silence cannot pass as a 9 dB rise (factor 2.818).
    const double floor = loudest * std::pow (10.0, -45.0 / 20.0);
    const double rise = std::pow (10.0, 9.0 / 20.0);
    int last = -1000;
    for (int t = 6; t + 30 < (int) env.size(); ++t)
    {
        const double before = std::max (*std::min_element (env.begin() + t - 6, env.begin() + t), floor);
        // A hit needs the level at t to reach 2.818 times the quietest of the previous 6 ms: with
        // before 0.01, 0.03 qualifies; it must also be kOnsetSpacingMs after the last hit's
        // detection point.
        if (env[(size_t) t] < rise * before || t - last < kOnsetSpacingMs)
            continue;
        // The onset is where the rise starts: the last millisecond at the low level.
        int start = t;
        // Walks back at most 6 ms while the previous entry is still above the quiet level.
        while (start > t - 6 && env[(size_t) start - 1] > before * 1.001)
            --start;
        onsets.push_back (start);
        if (strength != nullptr)
            strength->push_back (*std::max_element (env.begin() + t, env.begin() + t + 30));
        last = t;
    }
    return onsets;
}

AttackFigures measureAttacks (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                              double sampleRate, double outputBand)
{
    const auto envIn = highBandEnvelope (in, sampleRate);
    // The output's band edge scales by outputBand but stays under 0.4 of the rate, 19200 Hz at 48
    // kHz.
    const auto envOut = highBandEnvelope (out, sampleRate, std::min (kHighBandEdgeHz * outputBand, 0.4 * sampleRate));
    std::vector<double> peaks;
    const auto onsetsIn = findOnsets (envIn, &peaks);
    const auto onsetsOut = findOnsets (envOut);
    AttackFigures f;
    // No input onsets leaves every figure at its default.
    if (onsetsIn.empty())
        return f;
    const double loudest = *std::max_element (peaks.begin(), peaks.end());

    // The engine's own offset: the median distance from each input onset's
    // place to the nearest output onset within 50 ms (a constant delay is
    // not smearing; it is reported apart).
    std::vector<double> offsets;
    for (int t : onsetsIn)
    {
        // Each onset's place mapped into the output: 200 ms at ratio 1.5 expects 300 ms, and an
        // output onset at 306 gives +6; best starts at 1000, so with no output onset nothing is
        // added and the median lag is 0.
        const int expected = (int) std::lround (t * timeRatio);
        int best = 1000;
        for (int o : onsetsOut)
            if (std::abs (o - expected) < std::abs (best))
                best = o - expected;
        if (std::abs (best) <= 50)
            offsets.push_back (best);
    }
    const int lag = (int) std::lround (median (offsets));
    f.lagMs = lag;

    int found = 0, counted = 0, strongFound = 0, strongCounted = 0;
    std::vector<double> rises, preEchoes;
    for (size_t i = 0; i < onsetsIn.size(); ++i)
    {
        const int expected = (int) std::lround (onsetsIn[i] * timeRatio) + lag;
        // Hits too near either end are skipped so the search windows below stay inside envOut.
        if (expected < 40 || expected + 60 >= (int) envOut.size())
            continue;
        // Onsets brought closer than the detector's spacing (speeding up)
        // cannot all be found in the output: only the first of them counts.
        const bool countable = i == 0 || (onsetsIn[i] - onsetsIn[i - 1]) * timeRatio >= kOnsetSpacingMs - 6;
        // Found means some output onset lies within 20 ms of the expected place.
        const bool isFound = std::any_of (onsetsOut.begin(), onsetsOut.end(),
                                          [expected] (int o) { return std::abs (o - expected) <= 20; });
        counted += countable ? 1 : 0;
        found += countable && isFound ? 1 : 0;
        // Only hits at least a quarter of the loudest input peak feed the rise and pre-echo
        // figures.
        if (peaks[i] < loudest * 0.25)
            continue;
        strongCounted += countable ? 1 : 0;
        strongFound += countable && isFound ? 1 : 0;
        // The output's peak within 30 ms of where the hit belongs, its rise
        // traced back from there, its pre-echo measured before the hit.
        const auto top = std::max_element (envOut.begin() + expected - 10, envOut.begin() + expected + 30);
        const int tp = (int) (top - envOut.begin());
        // base is the lowest level in up to 40 ms before the peak, and p is the peak's height
        // above it.
        const double base = *std::min_element (envOut.begin() + std::max (0, tp - 40), top);
        const double p = *top - base;
        int t90 = tp, t10;
        // t90 stops at the first millisecond back from the peak below 90 % of p; t10 continues
        // back to the first at or below 10 %, no further than 40 ms before the peak.
        while (t90 > 0 && envOut[(size_t) t90] - base >= 0.9 * p)
            --t90;
        t10 = t90;
        while (t10 > tp - 40 && t10 > 0 && envOut[(size_t) t10] - base > 0.1 * p)
            --t10;
        // Interpolate inside the millisecond grid.
        auto cross = [&] (int t, double level)
        {
            const double a = envOut[(size_t) t] - base, b = envOut[(size_t) t + 1] - base;
            // Linear interpolation of where the level crosses between t and t+1: a 0.2, b 0.6 and
            // level 0.5 give t + 0.75; a step that does not rise returns t.
            return b > a ? t + std::clamp ((level - a) / (b - a), 0.0, 1.0) : (double) t;
        };
        rises.push_back (cross (t90, 0.9 * p) - cross (t10, 0.1 * p));
        double pre = 0.0;
        // 22 ms of output, from 25 to 4 ms before the expected place, taken as mean power relative
        // to the peak's square; 1e-12 floors the result at -120 dB.
        for (int t = expected - 25; t < expected - 3; ++t)
            pre += envOut[(size_t) t] * envOut[(size_t) t];
        preEchoes.push_back (10.0 * std::log10 (pre / 22.0 / (*top * *top) + 1.0e-12));
    }
    f.riseMs = median (rises);
    f.preEchoDb = median (preEchoes);
    // hits counts the strong, in-range hits that produced a rise time.
    f.hits = (int) rises.size();
    f.foundPercent = counted > 0 ? 100.0 * found / counted : 0.0;
    f.strongFoundPercent = strongCounted > 0 ? 100.0 * strongFound / strongCounted : 0.0;
    return f;
}

HoleFigures measureHoles (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                          double sampleRate)
{
    // 5 ms windows, 240 samples at 48 kHz.
    const int w = (int) std::lround (0.005 * sampleRate);
    const auto pIn = windowPower (monoSum (in), w);
    const auto pOut = windowPower (monoSum (out), w);
    const double loudest = pIn.empty() ? 0.0 : *std::max_element (pIn.begin(), pIn.end());
    HoleFigures h;
    int run = 0;
    auto close = [&]
    {
        // A run counts as a hole at 5 windows, 25 ms, or longer.
        if (run * 5 >= 25)
        {
            ++h.count;
            h.longestMs = std::max (h.longestMs, run * 5.0);
        }
        run = 0;
    };
    for (size_t t = 2; t < pOut.size(); ++t)
    {
        // The input around the mapped place: the quietest of the windows it spans.
        const double at = (double) t / timeRatio;
        // Output window t maps to input window t / timeRatio, and the span covers one output
        // window's worth: at ratio 2, t = 10 checks input windows 5 and 6.
        const size_t a = (size_t) std::floor (at), b = (size_t) std::ceil (at + 1.0 / timeRatio);
        // Stops once the span would reach the input's last window.
        if (b + 1 >= pIn.size())
            break;
        double ref = pIn[a];
        for (size_t k = a; k <= b; ++k)
            ref = std::min (ref, pIn[k]);
        // A hole window has input no more than 40 dB under the loudest input window, yet output
        // more than 20 dB under that input.
        if (ref > loudest * 1.0e-4 && pOut[t] < ref * 0.01)
            ++run;
        else
            close();
    }
    // Counts a run still open when the scan ends.
    close();
    return h;
}

double loudnessDifferenceDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double sampleRate,
                             bool weighted)
{
    // Integrated loudness as ITU-R BS.1770 measures it: each channel through
    // the K-weighting (the head's high shelf, then the RLB high-pass), power
    // summed over the channels in 400 ms blocks at 75 % overlap, blocks under
    // -70 LUFS dropped, then those 10 LU under the mean of the rest.
    auto loudness = [&] (const juce::AudioBuffer<float>& x)
    {
        const int n = x.getNumSamples();
        // Per-sample power is summed over all channels with equal weight.
        std::vector<double> power ((size_t) n, 0.0);
        for (int c = 0; c < x.getNumChannels(); ++c)
        {
            std::vector<float> m (x.getReadPointer (c), x.getReadPointer (c) + n);
            if (weighted)
            {
                // A shelf gain of 1.5849 is +4 dB in amplitude.
                filter (m, juce::IIRCoefficients::makeHighShelf (sampleRate, 1681.97, 0.7071, 1.5849f));
                filter (m, juce::IIRCoefficients::makeHighPass (sampleRate, 38.135, 0.5003));
            }
            for (int i = 0; i < n; ++i)
                power[(size_t) i] += (double) m[(size_t) i] * m[(size_t) i];
        }
        // 400 ms blocks stepped by 100 ms: 19200 and 4800 samples at 48 kHz.
        const int block = (int) (0.4 * sampleRate), step = block / 4;
        std::vector<double> blocks;
        for (int at = 0; at + block <= n; at += step)
        {
            double s = 0.0;
            for (int k = 0; k < block; ++k)
                s += power[(size_t) (at + k)];
            blocks.push_back (s / block);
        }
        auto gatedMean = [&blocks] (double gate)
        {
            double sum = 0.0;
            int count = 0;
            for (double v : blocks)
                if (v > gate)
                {
                    sum += v;
                    ++count;
                }
            // With no block above the gate the mean is 1e-20, -200 dB, which keeps the log finite.
            return count > 0 ? sum / count : 1.0e-20;
        };
        // The block power of -70 LUFS with the 0.691 offset undone; the relative gate below is 0.1
        // of the gated mean, 10 dB down.
        const double absoluteGate = std::pow (10.0, (-70.0 + 0.691) / 10.0);
        // The 0.691 offset is left out of the result; it cancels in the difference.
        return 10.0 * std::log10 (gatedMean (gatedMean (absoluteGate) * 0.1));
    };
    return loudness (out) - loudness (in);
}

double spuriousLevelDb (const juce::AudioBuffer<float>& out, double expectedHz, double referenceRms, int from, int to,
                        double sampleRate)
{
    // 8192-point Hann frames at 50 % overlap, taken from channel 0 only.
    constexpr int n = 8192;
    qor::RealFft fft;
    fft.setSize (n);
    double spurious = 0.0, windowSum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / n);
        // The window's energy, used below to turn bin power into the signal's mean square.
        windowSum += w * w;
    }
    int frames = 0;
    // Frames end at the earlier of `to` and the buffer's end; a shorter span gives no frame, and
    // the result is 0.
    for (int at = from; at + n <= std::min (to, out.getNumSamples()); at += n / 2, ++frames)
    {
        for (int k = 0; k < n; ++k)
        {
            const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * k / n);
            fft.timeData()[k] = out.getSample (0, at + k) * w;
        }
        fft.forward();
        for (int b = 1; b < n / 2; ++b)
        {
            const double hz = b * sampleRate / n;
            // Bins within 2 % of the expected frequency are left out: at 1000 Hz that is 980 to
            // 1020 Hz, with bins 5.86 Hz apart at 48 kHz.
            if (std::abs (hz - expectedHz) > 0.02 * expectedHz)
                spurious += 2.0 * std::norm (fft.spectrum()[b]) / (windowSum * n);
        }
    }
    if (frames == 0)
        return 0.0;
    // Mean spurious power per frame relative to the reference's square, in dB; 1e-20 floors it at
    // -200 dB.
    return 10.0 * std::log10 (spurious / frames / (referenceRms * referenceRms) + 1.0e-20);
}
} // namespace qorbench
