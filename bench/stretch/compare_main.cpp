// qor-stretch-compare: quality and speed of our stretcher beside Rubber Band
// R2 and R3 in real-time mode, on the same signals. Prints a markdown table.
//   qor-stretch-compare MUSIC.wav SPEECH.wav [--ours-only]
//   qor-stretch-compare --attacks DRUMS.wav BAND.wav SPEECH.wav [--ours-only]
//   qor-stretch-compare --pair IN.wav OUT.wav TIME_RATIO [PITCH_FACTOR]
//   qor-stretch-compare --render IN.wav OUT.wav TIME_RATIO SEMITONES
// (the second form: attack rise, pre-echo, onsets found, holes, loudness and
// alias levels at the usual speeds and pitches; the third: the same measures
// of any rendering against its source, e.g. a reference made another way).
#include "stretch/AttackTable.h"
#include "stretch/Engines.h"
#include "stretch/Measures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace
{
// load rejects files whose rate differs from this by more than 1 Hz.
constexpr double kRate = 48000.0;

// Four equal sines of 0.2 each, the same in both channels. They are the frequencies in the
// partials list below, so partialModulationDepth watches exactly these.
juce::AudioBuffer<float> chord (int n)
{
    juce::AudioBuffer<float> b (2, n);
    const double f[] = { 220.0, 277.18, 329.63, 440.0 };
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (double fr : f)
            s += 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * fr * i / kRate);
        b.setSample (0, i, (float) s);
        b.setSample (1, i, (float) s);
    }
    return b;
}

// A bright steady tone: `f0` with 40 harmonics falling as 1/k (a
// sawtooth's spectrum), whose partials above the crossover lie closer than
// the short frames resolve well.
juce::AudioBuffer<float> sawtooth (int n, double f0)
{
    // With 40 harmonics at amplitude 0.3 / k, a 110 Hz fundamental reaches 4.4 kHz.
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (int k = 1; k <= 40; ++k)
            s += 0.3 / k * std::sin (2.0 * juce::MathConstants<double>::pi * f0 * k * i / kRate);
        b.setSample (0, i, (float) s);
        b.setSample (1, i, (float) s);
    }
    return b;
}

// Harmonics `from` to `to` of `f0`, moved by `semitones`.
std::vector<double> harmonics (double f0, int from, int to, double semitones)
{
    std::vector<double> f;
    for (int k = from; k <= to; ++k)
        f.push_back (f0 * k * std::pow (2.0, semitones / 12.0));
    return f;
}

// The fixed seed gives the same click train on every run. A click starts every `every` samples,
// beginning at `every`, as long as 200 samples remain. Each click is 96 samples of noise decaying
// with a 24-sample time constant. The start positions are appended to `at`.
juce::AudioBuffer<float> clicks (int n, int every, std::vector<int>& at)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    juce::Random rng (9);
    for (int p = every; p + 200 < n; p += every)
    {
        at.push_back (p);
        for (int k = 0; k < 96; ++k)   // 2 ms decaying noise
        {
            const float v = (rng.nextFloat() * 2.0f - 1.0f) * 0.8f * std::exp (-k / 24.0f);
            b.setSample (0, p + k, v);
            b.setSample (1, p + k, v);
        }
    }
    return b;
}

bool load (const char* path, juce::AudioBuffer<float>& out)
{
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (path)));
    if (r == nullptr || std::abs (r->sampleRate - kRate) > 1.0)
    {
        std::cerr << "qor-stretch-compare: " << path << (r == nullptr ? ": not a readable audio file\n" : ": not at 48 kHz\n");
        return false;
    }
    // At most 20 s is read. The buffer is always stereo, filled from the file's first two
    // channels.
    const int n = (int) std::min<juce::int64> (r->lengthInSamples, (juce::int64) (20 * kRate));
    out.setSize (2, n);
    r->read (&out, 0, n, 0, true, true);
    // With a one-channel file, the right channel is set to a copy of the left.
    if (r->numChannels == 1)
        out.copyFrom (1, 0, out, 0, 0, n);
    return true;
}

// Wall-clock seconds spent in f, from a steady clock.
double seconds (const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
}
} // namespace

// Ours, then (unless only ours) Rubber Band R3 and R2.
std::vector<std::unique_ptr<qorbench::Engine>> enginesFor (bool oursOnly)
{
    // The push order here is the column order of every table.
    std::vector<std::unique_ptr<qorbench::Engine>> engines;
    engines.push_back (qorbench::makeOurs());
    if (! oursOnly)
    {
        engines.push_back (qorbench::makeRubberBand (true));
        engines.push_back (qorbench::makeRubberBand (false));
    }
    return engines;
}

int attackMain (int argc, char** argv)
{
    // The flag is recognised only as the sixth argument; five arguments means three files without
    // the flag.
    const bool oursOnly = argc == 6 && juce::String (argv[5]) == "--ours-only";
    std::vector<qorbench::Material> materials (3);
    // Any other argument count leaves loaded false, so it falls to the usage message. The loop
    // stops at the first file that fails to load.
    bool loaded = argc == 5 || oursOnly;
    for (int i = 0; i < 3 && loaded; ++i)
    {
        materials[(size_t) i].name = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 2]).getFileNameWithoutExtension().toStdString();
        loaded = load (argv[i + 2], materials[(size_t) i].audio);
    }
    if (! loaded)
    {
        std::cerr << "usage: qor-stretch-compare --attacks DRUMS.wav BAND.wav SPEECH.wav [--ours-only] (any three 48 kHz files; the table names them)\n";
        return 2;
    }
    auto engines = enginesFor (oursOnly);
    qorbench::printAttackTable (engines, materials);
    return 0;
}

// Held material (an organ's chords under a melody): how much its upper band
// (1.5 to 4 kHz) wavers, at the speeds and pitches of use.
int steadyMain (int argc, char** argv)
{
    const bool oursOnly = argc == 4 && juce::String (argv[3]) == "--ours-only";
    juce::AudioBuffer<float> in;
    if ((argc != 3 && ! oursOnly) || ! load (argv[2], in))
    {
        std::cerr << "usage: qor-stretch-compare --steady HELD.wav [--ours-only] (a 48 kHz file)\n";
        return 2;
    }
    auto engines = enginesFor (oursOnly);
    // The input's own band step is printed as the baseline for the rows.
    std::printf ("Band level step between 20 ms frames, 1.5-4 kHz, mean dB (input: %.2f)\n\n",
                 qorbench::bandLevelStepDb (in, 1500.0, 4000.0, kRate));
    qorbench::printTableHead (engines, "| setting |", 1);
    struct Setting { const char* label; double timeRatio, semitones; };
    for (auto s : { Setting { "speed -33", 1.5, 0.0 }, Setting { "speed +50", 1.0 / 1.5, 0.0 },
                    Setting { "pitch +7", 1.0, 7.0 }, Setting { "pitch -7", 1.0, -7.0 } })
    {
        std::printf ("| %s |", s.label);
        for (auto& e : engines)
            std::printf (" %.2f |", qorbench::bandLevelStepDb (e->run (in, s.timeRatio, s.semitones), 1500.0, 4000.0, kRate));
        std::printf ("\n");
        std::fflush (stdout);
    }
    return 0;
}

int pairMain (int argc, char** argv)
{
    juce::AudioBuffer<float> in, out;
    // The ratio is parsed only when it was given; the 0.0 default fails the ratio > 0 check below.
    const double ratio = argc >= 5 ? juce::String (argv[4]).getDoubleValue() : 0.0;
    const double pitchFactor = argc == 6 ? juce::String (argv[5]).getDoubleValue() : 1.0;
    // Non-positive ratios or factors are rejected before any file is loaded.
    if (argc < 5 || argc > 6 || ratio <= 0.0 || pitchFactor <= 0.0 || ! load (argv[2], in) || ! load (argv[3], out))
    {
        std::cerr << "usage: qor-stretch-compare --pair IN.wav OUT.wav TIME_RATIO [PITCH_FACTOR] (48 kHz files, "
                     "ratio and factor > 0; with a factor, also the onsets found with the output's band moved by it)\n";
        return 2;
    }
    qorbench::printPairFigures (in, out, ratio, pitchFactor);
    return 0;
}

// Our stretcher's rendering of a file, to listen to or to measure apart
// (aligned with the input's timeline, 32-bit float).
int renderMain (int argc, char** argv)
{
    juce::AudioBuffer<float> in;
    const double ratio = argc == 6 ? juce::String (argv[4]).getDoubleValue() : 0.0;
    if (argc != 6 || ratio <= 0.0 || ! load (argv[2], in))
    {
        std::cerr << "usage: qor-stretch-compare --render IN.wav OUT.wav TIME_RATIO SEMITONES (a 48 kHz file, ratio > 0)\n";
        return 2;
    }
    const auto out = qorbench::makeOurs()->run (in, ratio, juce::String (argv[5]).getDoubleValue());
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
    // Deleted first so that the new stream does not open at the end of an old file's data.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (stream != nullptr)
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), kRate, 2, 32, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "qor-stretch-compare: cannot write " << argv[3] << "\n";
        return 1;
    }
    // The stream is released because the writer now deletes it; keeping the unique_ptr would
    // delete it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples()) ? 0 : 1;
}

int main (int argc, char** argv)
{
    // The first argument picks the mode; anything else falls through to the default MUSIC SPEECH
    // comparison.
    if (argc > 1 && juce::String (argv[1]) == "--render")
        return renderMain (argc, argv);
    if (argc > 1 && juce::String (argv[1]) == "--attacks")
        return attackMain (argc, argv);
    if (argc > 1 && juce::String (argv[1]) == "--pair")
        return pairMain (argc, argv);
    if (argc > 1 && juce::String (argv[1]) == "--steady")
        return steadyMain (argc, argv);
    juce::AudioBuffer<float> music, speech;
    const bool oursOnly = argc == 4 && juce::String (argv[3]) == "--ours-only";
    if ((argc != 3 && ! oursOnly) || ! load (argv[1], music) || ! load (argv[2], speech))
    {
        std::cerr << "usage: qor-stretch-compare MUSIC.wav SPEECH.wav [--ours-only] (48 kHz files)\n";
        return 2;
    }

    auto engines = enginesFor (oursOnly);

    // Both synthetic signals are 8 s long, which is 384000 samples.
    const auto steady = chord ((int) (8 * kRate));
    std::vector<int> clickAt;
    // A click every 12000 samples (0.25 s), at 12000, 24000, … up to 372000: 31 clicks in all.
    const auto train = clicks ((int) (8 * kRate), (int) (0.25 * kRate), clickAt);

    qorbench::printTableHead (engines, "| measure |", 1);
    auto row = [&] (const char* label, const std::function<double (qorbench::Engine&)>& measure)
    {
        std::printf ("| %s |", label);
        for (auto& e : engines)
            std::printf (" %.2f |", measure (*e));
        std::printf ("\n");
        std::fflush (stdout);
    };

    const std::vector<double> partials { 220.0, 277.18, 329.63, 440.0 };
    // At ×1.5 the output is 12 s long. The window from sample 48000 to 480000 covers 1 s to 10 s
    // of it.
    row ("phasiness: chord x1.5 time, AM depth %", [&] (qorbench::Engine& e)
    { return qorbench::partialModulationDepth (e.run (steady, 1.5, 0.0), partials, 48000, 480000, kRate); });
    std::vector<double> up7;
    for (double f : partials)
        up7.push_back (f * std::pow (2.0, 7.0 / 12.0));
    // The pitch-only output keeps the input's 8 s. The measured span runs from 1 s to 7 s, at the
    // partials moved up by 7 st.
    row ("phasiness: chord +7 st, AM depth %", [&] (qorbench::Engine& e)
    { return qorbench::partialModulationDepth (e.run (steady, 1.0, 7.0), up7, 48000, 336000, kRate); });

    struct SawCase { const char* label; double f0, timeRatio, semitones; int from, to, end; };
    // from and to are harmonic numbers, and end is the last output sample measured. At ×0.67 the
    // output is only 256000 samples long, so end is 200000.
    const SawCase sawCases[] = { { "phasiness: sawtooth 110 Hz x1.5 time, partials 1.5-2.2 kHz, AM depth %", 110.0, 1.5, 0.0, 14, 20, 480000 },
                                 { "phasiness: sawtooth 110 Hz x0.67 time, partials 1.5-2.2 kHz, AM depth %", 110.0, 1.0 / 1.5, 0.0, 14, 20, 200000 },
                                 { "phasiness: sawtooth 110 Hz +7 st, partials 2.3-3.3 kHz, AM depth %", 110.0, 1.0, 7.0, 14, 20, 336000 },
                                 { "phasiness: sawtooth 110 Hz +12 st, partials 1.8-2.6 kHz, AM depth %", 110.0, 1.0, 12.0, 8, 12, 336000 },
                                 { "phasiness: sawtooth 55 Hz x1.5 time, partials 1.5-2.2 kHz, AM depth %", 55.0, 1.5, 0.0, 28, 40, 480000 },
                                 { "phasiness: sawtooth 80 Hz -7 st, partials 1.3-1.9 kHz, AM depth %", 80.0, 1.0, -7.0, 24, 36, 336000 },
                                 { "phasiness: sawtooth 100 Hz +3 st, partials 1.8-2.6 kHz, AM depth %", 100.0, 1.0, 3.0, 15, 22, 336000 },
                                 { "phasiness: sawtooth 100 Hz -3 st, partials 1.3-1.9 kHz, AM depth %", 100.0, 1.0, -3.0, 15, 22, 336000 } };
    for (const auto& c : sawCases)
    {
        const auto saw = sawtooth ((int) (8 * kRate), c.f0);
        row (c.label, [&] (qorbench::Engine& e)
        { return qorbench::partialModulationDepth (e.run (saw, c.timeRatio, c.semitones), harmonics (c.f0, c.from, c.to, c.semitones), 48000, c.end, kRate); });
    }

    for (double ratio : { 2.0, 0.5 })
    {
        const std::string label = "transients: clicks x" + juce::String (ratio).toStdString() + " time, spread ms";
        row (label.c_str(), [&] (qorbench::Engine& e)
        {
            std::vector<int> expected;
            for (int p : clickAt)
                expected.push_back ((int) std::lround (p * ratio) + 24);
            return qorbench::clickSpreadMs (e.run (train, ratio, 0.0), expected, kRate);
        });
    }

    struct Material { const char* name; const juce::AudioBuffer<float>* audio; };
    for (auto m : { Material { "music", &music }, Material { "speech", &speech } })
    {
        const int n = m.audio->getNumSamples();
        const std::string stretchLabel = std::string ("LSD dB: ") + m.name + " x2 then x0.5";
        // A round trip through the engine, x2 then x0.5, compared with the original. 12000 samples
        // (0.25 s) are left out at each end.
        row (stretchLabel.c_str(), [&] (qorbench::Engine& e)
        { return qorbench::logSpectralDistance (*m.audio, e.run (e.run (*m.audio, 2.0, 0.0), 0.5, 0.0), 12000, n - 12000, kRate); });
        const std::string pitchLabel = std::string ("LSD dB: ") + m.name + " +7 st then -7 st";
        row (pitchLabel.c_str(), [&] (qorbench::Engine& e)
        { return qorbench::logSpectralDistance (*m.audio, e.run (e.run (*m.audio, 1.0, 7.0), 1.0, -7.0), 12000, n - 12000, kRate); });
    }

    for (double ratio : { 2.0, 1.0, 0.5 })
        for (double st : { 0.0, 7.0 })
        {
            // The label shows the playback rate 1 / ratio, so ratio 2 is printed as rate 0.5.
            const std::string label = "CPU x real time: rate " + juce::String (1.0 / ratio).toStdString()
                                      + (st != 0.0 ? ", +7 st" : ", 0 st");
            row (label.c_str(), [&] (qorbench::Engine& e)
            {
                const double cpu = seconds ([&] { e.run (music, ratio, st); });
                // Real-time factor: output duration over processing time. For example, 20 s of
                // music at ratio 2 is 40 s of output, and 0.5 s of processing gives 80.
                return music.getNumSamples() * ratio / kRate / cpu;
            });
        }
    return 0;
}
