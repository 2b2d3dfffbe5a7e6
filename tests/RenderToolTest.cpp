/*
 * Tests the command-line render tool at two levels: in-process calls to qor::parseRenderArgs and
 * qor::normalisedFromText, and end-to-end runs of the built executable at QOR_RENDER_PATH through
 * runTool. The end-to-end fixtures write a short 48 kHz stereo WAV into temporary files, run the
 * tool on it, then read back the rendered, exported or painted file and measure length, level,
 * pitch or pixels. Pitch is estimated by zeroCrossingHz, and levels use the qortest helpers.
 * RenderToolOutputs works in its own scratch folder and checks that each refused command leaves
 * the existing files there as they were.
 */
#include "plugin/PluginProcessor.h"
#include "render/AudioFiles.h"
#include "render/ParamText.h"
#include "render/RenderOptions.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{
// One row of the argument table: a label for failure messages, a space-separated command line,
// whether parsing should succeed, and a fragment the error must contain when it fails.
struct ArgsCase
{
    const char* what;
    const char* args;
    bool ok;
    const char* errorContains;
};

class RenderArgs : public ::testing::TestWithParam<ArgsCase> {};

// The command line is split on single spaces with no quote characters, so no case may use a path
// that contains a space. The error fragment is only checked for rows that should fail.
TEST_P (RenderArgs, AreParsedOrRefusedClearly)
{
    const auto c = GetParam();
    const auto r = qor::parseRenderArgs (juce::StringArray::fromTokens (c.args, " ", ""));
    EXPECT_EQ (r.ok(), c.ok) << c.what << ": " << r.error;
    if (! c.ok)
    {
        EXPECT_TRUE (r.error.contains (c.errorContains)) << c.what << ": " << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, RenderArgs,
    ::testing::Values (ArgsCase { "minimal", "in.wav -o out.wav", true, "" },
                       ArgsCase { "everything", "in.wav -o out.wav --block 64 --tempo 93.5 --rate 44100 "
                                                "--sidechain sc.wav --set speed=50 --set mode=Independent",
                                  true, "" },
                       ArgsCase { "list", "--list-params", true, "" },
                       ArgsCase { "no input", "-o out.wav", false, "no input" },
                       ArgsCase { "no output", "in.wav", false, "no output" },
                       ArgsCase { "dangling option", "in.wav -o", false, "needs a value" },
                       ArgsCase { "block zero", "in.wav -o o.wav --block 0", false, "--block" },
                       ArgsCase { "block fraction", "in.wav -o o.wav --block 12.5", false, "--block" },
                       ArgsCase { "tempo text", "in.wav -o o.wav --tempo fast", false, "--tempo" },
                       ArgsCase { "rate too low", "in.wav -o o.wav --rate 100", false, "--rate" },
                       ArgsCase { "set without value", "in.wav -o o.wav --set speed=", false, "ID=VALUE" },
                       ArgsCase { "set without id", "in.wav -o o.wav --set =3", false, "ID=VALUE" },
                       ArgsCase { "unknown option", "in.wav -o o.wav --fast", false, "unknown option" },
                       ArgsCase { "two inputs", "a.wav b.wav -o o.wav", false, "unexpected" },
                       ArgsCase { "learn", "in.wav -o o.wav --learn 2:6.5", true, "" },
                       ArgsCase { "learn backwards", "in.wav -o o.wav --learn 6:2", false, "--learn" },
                       ArgsCase { "learn without colon", "in.wav -o o.wav --learn 2", false, "--learn" },
                       ArgsCase { "learn and clip", "in.wav -o o.wav --learn 1:2 --clip c.wav", false, "one of them" },
                       ArgsCase { "clip through the VST3", "in.wav -o o.wav --clip c.wav --vst3 x.vst3", false, "in-process" },
                       ArgsCase { "audition without clip", "in.wav -o o.wav --transport play", false, "needs a clip" },
                       ArgsCase { "audition", "in.wav -o o.wav --clip c.wav --transport play", true, "" },
                       ArgsCase { "transport stop", "in.wav -o o.wav --clip c.wav --transport stop", false, "--transport" },
                       ArgsCase { "export", "in.wav -o o.wav --learn 1:3 --export e.wav --moves m.qormo", true, "" },
                       ArgsCase { "export without clip", "in.wav -o o.wav --export e.wav", false, "needs a clip" },
                       ArgsCase { "trim", "in.wav -o o.wav --learn 1:5 --trim 0.5:2", true, "" },
                       ArgsCase { "trim backwards", "in.wav -o o.wav --learn 1:5 --trim 2:1", false, "--trim" },
                       ArgsCase { "trim without colon", "in.wav -o o.wav --learn 1:5 --trim 2", false, "--trim" },
                       ArgsCase { "playhead", "--clip c.wav --snapshot s.png --playhead 0.4", true, "" },
                       ArgsCase { "playhead past the end", "--clip c.wav --snapshot s.png --playhead 1.5", false, "--playhead" },
                       ArgsCase { "moves through the VST3", "in.wav -o o.wav --moves m.qormo --vst3 x.vst3", false, "in-process" },
                       ArgsCase { "snapshot alone", "--snapshot s.png", true, "" },
                       ArgsCase { "snapshot of a state", "--snapshot s.png --scale 1.5 --skin brightfen --panel closed "
                                                         "--clip c.wav --set speed=50", true, "" },
                       ArgsCase { "snapshot after a render", "in.wav -o o.wav --learn 1:2 --snapshot s.png", true, "" },
                       ArgsCase { "snapshot learn without input", "--snapshot s.png --learn 1:2", false, "input file" },
                       ArgsCase { "snapshot not png", "--snapshot s.jpg", false, ".png" },
                       ArgsCase { "snapshot scale", "--snapshot s.png --scale 2", false, "--scale" },
                       ArgsCase { "snapshot skin", "--snapshot s.png --skin pink", false, "--skin" },
                       ArgsCase { "snapshot panel", "--snapshot s.png --panel half", false, "--panel" },
                       ArgsCase { "snapshot through the VST3", "in.wav --snapshot s.png --vst3 x.vst3", false, "in-process" }));

TEST (RenderArgs, KeepSettingsInOrder)
{
    // The second setting is one token with spaces around the '='. The test expects them trimmed
    // from both id and value, and expects a repeated id kept as a second entry in command-line
    // order rather than merged.
    const auto r = qor::parseRenderArgs ({ "in.wav", "-o", "o.wav", "--set", "speed=50", "--set", "speed = -20" });
    ASSERT_TRUE (r.ok());
    ASSERT_EQ (r.options.settings.size(), 2u);
    EXPECT_EQ (r.options.settings[1].first, "speed");
    EXPECT_EQ (r.options.settings[1].second, "-20");
}

// One text-to-value case: the parameter id, the text typed for it, whether it is accepted, and the
// plain (denormalised) value it must land on.
struct TextCase
{
    const char* id;
    const char* text;
    bool ok;
    float plain;
};

class ParamTextCases : public ::testing::TestWithParam<TextCase> {};

// A fresh processor supplies the real parameter objects, so ranges, units and choice lists come
// from the plug-in itself. The result is checked after converting back with convertFrom0to1,
// within 1e-3.
TEST_P (ParamTextCases, ConvertToTheParameterValue)
{
    const auto c = GetParam();
    QORProcessor proc;
    auto* p = dynamic_cast<juce::RangedAudioParameter*> (proc.apvts.getParameter (c.id));
    ASSERT_NE (p, nullptr);
    juce::String error;
    const auto v = qor::normalisedFromText (*p, c.text, error);
    ASSERT_EQ (v.has_value(), c.ok) << c.id << "=" << c.text << " " << error;
    if (c.ok)
        EXPECT_NEAR (p->convertFrom0to1 (*v), c.plain, 1.0e-3f) << c.id << "=" << c.text;
    else
        EXPECT_TRUE (error.isNotEmpty());
}

// "-100" lands on -75 and "99" on 12, so out-of-range numbers are clamped to the range ends rather
// than refused. For "mode", a case-insensitive choice name or an index in range is accepted, while
// "2" and an unknown name are refused. For a choice parameter, the plain value is the choice's
// index.
INSTANTIATE_TEST_SUITE_P (
    Table, ParamTextCases,
    ::testing::Values (TextCase { "speed", "50", true, 50.0f }, TextCase { "speed", "-100", true, -75.0f },
                       TextCase { "speed", "fast", false, 0 }, TextCase { "speed", "", false, 0 },
                       TextCase { "mode", "Independent", true, 0.0f }, TextCase { "mode", "varispeed", true, 1.0f },
                       TextCase { "mode", "1", true, 1.0f }, TextCase { "mode", "2", false, 0 },
                       TextCase { "mode", "Tape", false, 0 }, TextCase { "learnq", "1/2T", true, 21.0f },
                       TextCase { "input", "off", true, 0.0f }, TextCase { "rev", "on", true, 1.0f },
                       TextCase { "rev", "maybe", false, 0 }, TextCase { "out", "99", true, 12.0f },
                       TextCase { "locut", "250", true, 250.0f }));

// The built tool, run as a user would.
struct ToolRun
{
    // Stays -1 when the process could not be started, so a test that asserts exit code 0 also
    // fails on a missing executable.
    int exitCode = -1;
    juce::String output;
};

// withErrors: the error stream is in the output too.
ToolRun runTool (const juce::StringArray& args, bool withErrors = false)
{
    // The executable path is fixed at build time; the caller's arguments follow it unchanged.
    juce::StringArray cmd { QOR_RENDER_PATH };
    cmd.addArray (args);
    juce::ChildProcess child;
    ToolRun r;
    // Standard error is only captured when asked for, so by default only standard output reaches
    // r.output.
    if (! child.start (cmd, juce::ChildProcess::wantStdOut | (withErrors ? juce::ChildProcess::wantStdErr : 0)))
        return r;
    // Output is read to the end of the stream first, then the wait gives the process up to 120 s
    // to exit before its code is taken.
    r.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    r.exitCode = (int) child.getExitCode();
    return r;
}

ToolRun runToolWithErrors (const juce::StringArray& args) { return runTool (args, true); }

TEST (RenderTool, ListsExactlyTheParameters)
{
    const auto r = runTool ({ "--list-params" });
    ASSERT_EQ (r.exitCode, 0);
    // trimEnd drops the final line break, so the trailing newline does not count as a 34th, empty
    // line.
    auto lines = juce::StringArray::fromLines (r.output.trimEnd());
    ASSERT_EQ (lines.size(), 33);
    // Each line is tab-separated: index, id, display name, accepted range or choices, and default.
    // The checks pin the first, second, tenth and last of the 33 lines.
    EXPECT_EQ (lines[0], "0\tmode\tMode\tone of: Independent, Varispeed\tdefault Varispeed");
    EXPECT_EQ (lines[1], "1\tspeed\tSpeed\t-75 ... 300 %\tdefault 0 %");
    EXPECT_EQ (lines[9], "9\trev\tReverse\ton or off\tdefault Off");
    EXPECT_EQ (lines[32], "32\tscresp\tSidechain Response\tone of: Fast, Med, Slow\tdefault Med");
}

TEST (ParamText, AcceptsTheUnitTheListShowsAndSaysWhatItClampsTo)
{
    QORProcessor p;
    auto& speed = *p.apvts.getParameter ("speed");
    juce::String error, warning;
    // "50%" is accepted because it carries the same unit the listing shows for speed.
    auto v = qor::normalisedFromText (speed, "50%", error, &warning);
    ASSERT_TRUE (v.has_value()) << error;
    EXPECT_NEAR (speed.convertFrom0to1 (*v), 50.0f, 0.01f);
    EXPECT_TRUE (warning.isEmpty());
    // 1000 is above the 300 % ceiling, so it is clamped and a warning naming the value used is
    // written. The value itself is still returned, not refused.
    v = qor::normalisedFromText (speed, "1000", error, &warning);
    ASSERT_TRUE (v.has_value());
    EXPECT_NEAR (speed.convertFrom0to1 (*v), 300.0f, 0.01f);
    EXPECT_TRUE (warning.contains ("using 300")) << warning;
    // A different unit is refused outright. The warning pointer is optional, so this call passes
    // none.
    EXPECT_FALSE (qor::normalisedFromText (speed, "50 dB", error).has_value());
}

class RenderToolFiles : public ::testing::Test
{
protected:
    // Both temporary files carry a .wav extension because the tool picks the audio format from the
    // extension.
    juce::TemporaryFile in { ".wav" }, out { ".wav" };
    // 24000 samples at 48 kHz, half a second. The tests below compare their output lengths against
    // this count.
    juce::AudioBuffer<float> track = qortest::stereoSines (24000, 48000.0);

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (qor::writeWavFile (in.getFile(), track, 48000.0, error)) << error;
    }

    // Reads the tool's output back and also checks that the tool kept the 48 kHz rate. It uses
    // EXPECT, not ASSERT, so a read failure still returns the empty buffer to the caller.
    juce::AudioBuffer<float> rendered()
    {
        qor::LoadedAudio a;
        juce::String error;
        EXPECT_TRUE (qor::readAudioFile (out.getFile(), a, error)) << error;
        EXPECT_EQ (a.sampleRate, 48000.0);
        return a.audio;
    }
};

// The editor painted headless: the picture's size follows zoom and panel,
// its colours the skin, and it combines with a learn and a render.
TEST_F (RenderToolFiles, PaintsTheEditorIntoAPng)
{
    juce::TemporaryFile png (".png");
    // Sizes scale with zoom: 640x700 at 1 becomes 960x1050 at 1.5. At 0.75 the width is 480, while
    // the closed panel gives 474, which is 632 units high before scaling. "bottom" is the skin's
    // colour expected near the bottom-right corner.
    const struct { const char* scale; const char* skin; const char* panel; int w, h; juce::uint32 bottom; } cases[] = {
        { "1", "gunmetal", "open", 640, 700, 0xff121417 },
        { "1.5", "brightfen", "open", 960, 1050, 0xff14263c },
        { "0.75", "brightfen", "closed", 480, 474, 0xff14263c },
    };
    for (const auto& c : cases)
    {
        const auto r = runTool ({ "--snapshot", png.getFile().getFullPathName(), "--scale", c.scale, "--skin", c.skin,
                                  "--panel", c.panel, "--set", "speed=50", "-q" });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
        ASSERT_TRUE (image.isValid()) << c.scale;
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
        // The pixel is taken 8 from the right edge on the last row. Only red and blue are
        // compared, with a combined tolerance of 6.
        const auto bottom = image.getPixelAt (image.getWidth() - 8, image.getHeight() - 1);
        EXPECT_LE (std::abs (bottom.getRed() - juce::Colour (c.bottom).getRed())
                       + std::abs (bottom.getBlue() - juce::Colour (c.bottom).getBlue()), 6) << c.skin;
    }
    // A snapshot requested together with a learn and a render must still paint the PNG, and the
    // audio must keep the input's full length.
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--learn", "0.1:0.4",
                              "--snapshot", png.getFile().getFullPathName(), "-q" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (png.getFile()).isValid());
    EXPECT_EQ (rendered().getNumSamples(), track.getNumSamples());
}

TEST_F (RenderToolFiles, PassesTheTrackThroughWithDefaults)
{
    // 100 divides 24000 evenly, so the file is processed as 240 whole blocks.
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--block", "100" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto audio = rendered();
    ASSERT_EQ (audio.getNumSamples(), track.getNumSamples());
    // From the very first sample: the engine settled before the file began.
    EXPECT_LT (qortest::maxAbsDiff (audio.getReadPointer (1), track.getReadPointer (1), 24000), 1.0e-7f);
}

TEST_F (RenderToolFiles, RunsOnUntilAClipPastTheInputsEndHasPlayedOut)
{
    // Learned from 0.25 s to the end (0.5 s), played at half speed: the clip
    // is heard until about 0.75 s, past the input's end.
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--learn", "0.25:0.5",
                              "--set", "speed=-50", "--quiet" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto audio = rendered();
    // 0.75 s is 36000 samples, so requiring more than 34000 shows the output ran beyond the
    // input's 24000.
    EXPECT_GT (audio.getNumSamples(), 34000);
    // Samples 30000 to 32000 lie after the input has ended (0.625 to 0.667 s), so signal there can
    // only come from the slowed clip.
    EXPECT_GT (qortest::rms (audio.getReadPointer (0, 30000), 2000), 0.05f);
}

TEST_F (RenderToolFiles, AppliesParameterSettings)
{
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--set", "out=-6" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto audio = rendered();
    // -6 dB is a gain of 10^(-6/20) = 10^-0.3, about 0.501. The comparison starts at sample 960
    // (20 ms) and uses 20000 samples of channel 0.
    const float expected = qortest::rms (track.getReadPointer (0, 960), 20000) * std::pow (10.0f, -0.3f);
    EXPECT_NEAR (qortest::rms (audio.getReadPointer (0, 960), 20000), expected, 1.0e-4f);
}

// Counts upward crossings, which happen once per cycle, and divides by the span's duration. For
// example, 73 crossings in 8000 samples at 48 kHz give 73 * 48000 / 8000 = 438 Hz. Both the
// input's sign and the span must be nonzero.
double zeroCrossingHz (const float* x, int from, int to, double rate)
{
    int count = 0;
    for (int i = from + 1; i < to; ++i)
        count += x[i - 1] < 0.0f && x[i] >= 0.0f;
    return count * rate / (to - from);
}

TEST_F (RenderToolFiles, LearnsASectionAndPlaysItAtTapeSpeed)
{
    // A 6 s track at 48 kHz. The single section passed to toneTrack is the 440 Hz part the check
    // below expects at half pitch.
    const auto song = qortest::toneTrack (288000, { { 48000, 144000 } });
    juce::String error;
    ASSERT_TRUE (qor::writeWavFile (in.getFile(), song, 48000.0, error));
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--learn", "0.5:3.5",
                              "--set", "speed=-50" });
    ASSERT_EQ (r.exitCode, 0);
    const auto audio = rendered();
    // Half speed: the 440 Hz section is heard at 220 Hz, and for twice as long.
    EXPECT_NEAR (zeroCrossingHz (audio.getReadPointer (0), 60000, 200000, 48000.0), 220.0, 3.0);
    EXPECT_GT (qortest::rms (audio.getReadPointer (0, 200000), 30000), 0.1f);
}

TEST_F (RenderToolFiles, AuditionsAClipOnTheOwnTransport)
{
    // The input file is also loaded as the clip. --transport play auditions it on the plug-in's
    // own transport instead of learning a section of the track.
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--clip",
                              in.getFile().getFullPathName(), "--transport", "play", "--set", "speed=100" });
    ASSERT_EQ (r.exitCode, 0);
    const auto audio = rendered();
    // speed=100 plays at double rate, so the 880 Hz check expects the clip's tone an octave up.
    EXPECT_NEAR (audio.getNumSamples(), 12000, 1024);   // half of the clip's 24000 samples
    EXPECT_NEAR (zeroCrossingHz (audio.getReadPointer (0), 2000, 10000, 48000.0), 880.0, 10.0);
}

TEST_F (RenderToolFiles, ExportsWhatThePlugInPlays)
{
    juce::TemporaryFile exported (".wav");
    // Without --transport, the clip itself is written to the export file as the plug-in plays it,
    // here at half speed.
    const auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--clip",
                              in.getFile().getFullPathName(), "--set", "speed=-50", "--export", exported.getFile().getFullPathName() });
    ASSERT_EQ (r.exitCode, 0);
    qor::LoadedAudio a;
    juce::String error;
    ASSERT_TRUE (qor::readAudioFile (exported.getFile(), a, error)) << error;
    EXPECT_EQ (a.audio.getNumSamples(), 48000);   // 24000 samples at half speed
    EXPECT_NEAR (zeroCrossingHz (a.audio.getReadPointer (0), 2000, 40000, 48000.0), 220.0, 3.0);
}

TEST_F (RenderToolFiles, AppliesAMovesFileAndRefusesABadOne)
{
    juce::TemporaryFile moves (".qormo");
    // A moves file: a header line, 512 values (the first 256 at 12, the rest at 0), then MPTS and
    // PPTS sections that are left empty.
    juce::String text ("QORMOTION2\n");
    for (int i = 0; i < 512; ++i)
        text << (i < 256 ? "12.000\n" : "0.000\n");
    text << "MPTS\n\nPPTS\n\n";
    moves.getFile().replaceWithText (text);
    juce::TemporaryFile exported (".wav");
    auto r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--clip",
                        in.getFile().getFullPathName(), "--moves", moves.getFile().getFullPathName(), "--export",
                        exported.getFile().getFullPathName() });
    ASSERT_EQ (r.exitCode, 0);
    qor::LoadedAudio a;
    juce::String error;
    ASSERT_TRUE (qor::readAudioFile (exported.getFile(), a, error)) << error;
    // Double speed halves the 24000-sample clip. The expected 12000 - 2 with a tolerance of 2
    // allows 11998 to 12000 samples.
    EXPECT_NEAR (a.audio.getNumSamples(), 12000 - 2, 2);   // MOTION +12 everywhere: double speed, tape path

    // The same file rewritten with a lowercase header and a single value must make the tool exit
    // with a nonzero code.
    moves.getFile().replaceWithText ("qormotion2\n1\n");
    r = runTool ({ in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--clip",
                   in.getFile().getFullPathName(), "--moves", moves.getFile().getFullPathName() });
    EXPECT_NE (r.exitCode, 0);
}

TEST_F (RenderToolFiles, RefusesBadInputWithANonZeroExit)
{
    juce::TemporaryFile garbage (".wav");
    garbage.getFile().replaceWithText ("RIFF....not audio");
    // Six failures: a missing input, a file that is not audio despite its name, an unknown
    // parameter id, an unknown choice, an unloadable VST3 path, and an unknown option.
    for (const auto& args : { juce::StringArray { "missing.wav", "-o", out.getFile().getFullPathName() },
                              juce::StringArray { garbage.getFile().getFullPathName(), "-o", out.getFile().getFullPathName() },
                              juce::StringArray { in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--set", "nope=1" },
                              juce::StringArray { in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--set", "mode=Tape" },
                              juce::StringArray { in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "--vst3", "/nowhere.vst3" },
                              juce::StringArray { "--bogus" } })
    {
        const auto r = runTool (args);
        EXPECT_NE (r.exitCode, 0) << args.joinIntoString (" ");
    }
}
// Outputs are never lost or clobbered: each bad case fails with its exit
// code and message before anything at any target changes.
struct BadOutputCase
{
    // Used as the printed parameter and as the generated test name, so it must be a valid
    // identifier.
    const char* name;
    // Builds the command line from the scratch folder and its in.wav, since their paths exist only
    // once SetUp has run.
    std::function<juce::StringArray (const juce::File& dir, const juce::File& in)> args;
    // The cases expect 2 for the standard-output and --bits refusals and 1 for the others.
    int exitCode;
    const char* message;
};

// Makes gtest print the case name instead of the bytes of the struct, which holds a std::function.
void PrintTo (const BadOutputCase& c, std::ostream* os) { *os << c.name; }

class RenderToolOutputs : public ::testing::TestWithParam<BadOutputCase>
{
protected:
    // The temporary file is only used for its unique path, which SetUp turns into a folder.
    // TearDown deletes that folder recursively.
    juce::TemporaryFile tempDir;
    juce::File dir;

    void SetUp() override
    {
        dir = tempDir.getFile();
        // Each test gets a folder holding a valid input, a text file "keep.wav" that must survive,
        // and an empty subfolder used as a bad output target.
        ASSERT_TRUE (dir.createDirectory());
        juce::String error;
        ASSERT_TRUE (qor::writeWavFile (dir.getChildFile ("in.wav"), qortest::stereoSines (24000, 48000.0), 48000.0, error));
        ASSERT_TRUE (dir.getChildFile ("keep.wav").replaceWithText ("precious"));
        ASSERT_TRUE (dir.getChildFile ("empty").createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }
};

TEST_P (RenderToolOutputs, FailBeforeTouchingAnyTarget)
{
    const auto& c = GetParam();
    // Standard error is captured too, because the refusal messages checked below may be printed
    // there.
    const auto r = runToolWithErrors (c.args (dir, dir.getChildFile ("in.wav")));
    EXPECT_EQ (r.exitCode, c.exitCode) << r.output;
    EXPECT_TRUE (r.output.contains (c.message)) << r.output;
    EXPECT_EQ (dir.getChildFile ("keep.wav").loadFileAsString(), "precious");
    EXPECT_TRUE (dir.getChildFile ("empty").isDirectory());
    juce::Array<juce::File> leftovers;
    // The wildcard ".*" only matches names that begin with a dot. It finds hidden partial files in
    // the top folder, while in.wav and keep.wav do not match.
    dir.findChildFiles (leftovers, juce::File::findFiles, false, ".*");
    EXPECT_TRUE (leftovers.isEmpty()) << "a partial file was left behind";
}

juce::String path (const juce::File& f) { return f.getFullPathName(); }

// The last argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderToolOutputs,
    ::testing::Values (
        BadOutputCase { "a_directory", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("empty")) }; }, 1, "is a directory" },
        BadOutputCase { "standard_output", [] (auto, auto in) { return juce::StringArray { path (in), "-o", "-" }; }, 2, "standard output" },
        BadOutputCase { "unknown_type", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("o.mp3")) }; }, 1, ".wav, .aif, .aiff or .flac" },
        BadOutputCase { "missing_folder", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("nope/o.wav")) }; }, 1, "does not exist" },
        BadOutputCase { "export_to_a_missing_folder", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("keep.wav")), "--learn", "0:0.4", "--export", path (d.getChildFile ("nope/e.wav")) }; }, 1, "does not exist" },
        BadOutputCase { "float_flac", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("o.flac")), "--bits", "32f" }; }, 1, "32-bit float needs a .wav" },
        BadOutputCase { "bad_bits", [] (auto d, auto in) { return juce::StringArray { path (in), "-o", path (d.getChildFile ("o.wav")), "--bits", "12" }; }, 2, "--bits takes 16, 24 or 32f" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Uses the parameterised fixture only for its scratch folder and never calls GetParam.
TEST_F (RenderToolOutputs, RefusesMoreThanTwoChannelsAndTruncatedFiles)
{
    // Six channels: refused with its count, not silently cut to two.
    juce::AudioBuffer<float> six (6, 4800);
    six.clear();
    {
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (dir.getChildFile ("six.wav"));
        // On success the writer takes the stream over, hence the release just below. If creation
        // fails, the unique_ptr still owns the stream and deletes it.
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (stream.get(), 48000.0, 6, 16, {}, 0));
        ASSERT_NE (w, nullptr);
        stream.release();
        // The writer is destroyed at the end of this block, which completes the file's header
        // before the tool reads it.
        ASSERT_TRUE (w->writeFromAudioSampleBuffer (six, 0, 4800));
    }
    // keep.wav is the output target in both refusals, so the content check at the end shows a
    // refused input never touches the output.
    auto r = runToolWithErrors ({ path (dir.getChildFile ("six.wav")), "-o", path (dir.getChildFile ("keep.wav")) });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.output.contains ("6 channels")) << r.output;

    // A header that promises far more than the file holds.
    juce::MemoryBlock bytes;
    dir.getChildFile ("in.wav").loadFileAsData (bytes);
    // Halving the bytes keeps the header, which still declares the full data length.
    bytes.setSize (bytes.getSize() / 2);
    ASSERT_TRUE (dir.getChildFile ("cut.wav").replaceWithData (bytes.getData(), bytes.getSize()));
    r = runToolWithErrors ({ path (dir.getChildFile ("cut.wav")), "-o", path (dir.getChildFile ("keep.wav")) });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.output.contains ("truncated")) << r.output;
    EXPECT_EQ (dir.getChildFile ("keep.wav").loadFileAsString(), "precious");
}

// The output type follows the extension; float WAVs carry a complete header.
TEST_F (RenderToolOutputs, WritesWavAiffAndFlacAtTheirDepths)
{
    const auto in = path (dir.getChildFile ("in.wav"));
    // With no --bits, .wav comes out at 32 bits (float, per the comment above) and .aiff at 24.
    // --bits 16 gives 16 for both .wav and .flac. Every file must keep all 24000 samples.
    for (const auto& [name, bits, depth] : { std::tuple<const char*, const char*, int> { "o.wav", "", 32 }, { "o16.wav", "16", 16 },
                                             { "o.aiff", "", 24 }, { "o.flac", "16", 16 } })
    {
        juce::StringArray args { in, "-o", path (dir.getChildFile (name)) };
        if (juce::String (bits).isNotEmpty())
            args.addArray ({ "--bits", bits });
        const auto r = runToolWithErrors (args);
        ASSERT_EQ (r.exitCode, 0) << name << r.output;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (dir.getChildFile (name)));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ ((int) reader->bitsPerSample, depth) << name;
        EXPECT_EQ (reader->lengthInSamples, 24000) << name;
    }
    juce::MemoryBlock wav;
    dir.getChildFile ("o.wav").loadFileAsData (wav);
    // Offsets follow the standard WAV layout: the 12-byte RIFF header, then "fmt " at 12 and its
    // size at 16.
    const auto* b = static_cast<const unsigned char*> (wav.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) b + 12, 4), "fmt ");
    // 18 is 16 bytes of format data plus the 2-byte extension size. The fmt chunk therefore ends
    // at 20 + 18 = 38, where "fact" must start.
    EXPECT_EQ (b[16], 18);   // fmt with its extension size
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) b + 38, 4), "fact");
}
} // namespace
