// The export render: lengths of each path, agreement with live playback,
// lanes, and the job on the pool.
#include "export/OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include "support/PlaybackHarness.h"

#include <thread>

namespace
{
using qortest::kRate;

qor::ClipHit clipOf (const juce::AudioBuffer<float>& audio)
{
    qor::ClipHit h;
    h.audio.makeCopyOf (audio);
    h.basisLen = audio.getNumSamples();
    return h;
}

struct LengthCase
{
    const char* what;
    int mode;
    float speed;
    bool motion;
    int clipLength;
    int expected;
};

class RenderLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P (RenderLength, FollowsThePath)
{
    const auto c = GetParam();
    qor::LaneRaster flat {};
    qor::RenderSettings s;
    s.mode = qor::playModeFromIndex (c.mode);
    s.speed = c.speed;
    s.motion = c.motion;
    s.motionLane = &flat;
    s.pitchLane = &flat;
    const auto out = qor::renderClip (clipOf (qortest::stereoSines (c.clipLength, kRate)), s);
    ASSERT_EQ (out.getNumChannels(), 2);
    EXPECT_EQ (out.getNumSamples(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P (
    Paths, RenderLength,
    ::testing::Values (LengthCase { "D: VARISPEED +100 %", 1, 100.0f, false, 48000, 24000 },
                       LengthCase { "C: INDEPENDENT -50 %", 0, -50.0f, false, 48000, 96000 },
                       LengthCase { "A: flat lane at 0", 1, 0.0f, true, 48000, 48000 - 4 },
                       // The lane path renders in pieces of 1024 until the stretcher's output
                       // reaches the clip's end: the first multiple of 1024 at or past N / ratio.
                       LengthCase { "B: lane on", 0, 0.0f, true, 48000, 47 * 1024 },
                       LengthCase { "B: lane on, +100 %", 0, 100.0f, true, 48000, 24 * 1024 },
                       LengthCase { "B: lane on, -50 %", 0, -50.0f, true, 48000, 94 * 1024 },
                       LengthCase { "A: a 3-sample clip", 1, 0.0f, true, 3, 1 },
                       LengthCase { "D: one sample", 1, 0.0f, false, 1, 1 }));

double hz (const juce::AudioBuffer<float>& x, int from, int to)
{
    return qortest::PlaybackHarness::frequency (x.getReadPointer (0), from, to, kRate);
}

class RenderVsLive : public qortest::PlaybackHarness
{
protected:
    // Plays the clip through the host at the current settings and returns
    // the output from the spot on.
    juce::AudioBuffer<float> playLive (const juce::AudioBuffer<float>& clip, int length)
    {
        useTrack (noise (length + 48000, 3));
        pinClip (clip, 24000);
        host.locate (24000);
        host.play();
        return host.run (length);
    }
};

struct SameCase
{
    float speed;
    int block;
};

void PrintTo (const SameCase& c, std::ostream* os) { *os << "speed " << c.speed << " block " << c.block; }

class VarispeedExport : public RenderVsLive, public ::testing::WithParamInterface<SameCase> {};

// The VARISPEED export holds what playback plays, sample for sample (past
// the wet's fade-in and before its hand-back to the track), at any speed and
// host block size.
TEST_P (VarispeedExport, IsWhatPlaybackPlays)
{
    const auto c = GetParam();
    const int N = 48000;
    const auto clip = noise (N, 17);
    useTrack (noise (5 * N, 3), c.block);
    pinClip (clip, 24000);
    setPlain ("mode", 1.0f);
    setPlain ("speed", c.speed);
    host.locate (0);
    host.play();
    const auto live = host.run (5 * N);
    const float speed = proc.apvts.getRawParameterValue ("speed")->load();   // as the knob holds it
    const auto exported = proc.renderCurrentClip (qor::PlayMode::varispeed, speed, 0.0f);
    const double ratio = qor::ratioFromSpeed (speed);
    const int heard = (int) std::ceil ((N - 4) / ratio);
    ASSERT_GE (exported.getNumSamples(), heard);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 3000; k < heard - 3000; ++k)
            ASSERT_NEAR (live.getSample (ch, 24000 + k), exported.getSample (ch, k), 2.0e-5f)
                << "speed " << c.speed << " block " << c.block << " sample " << k;
    // Past the end of the clip's reading the export is silent.
    for (int k = heard; k < exported.getNumSamples(); ++k)
        ASSERT_EQ (exported.getSample (0, k), 0.0f) << k;
}

INSTANTIATE_TEST_SUITE_P (SpeedsAndBlocks, VarispeedExport,
                          ::testing::Values (SameCase { -33.0f, 441 }, SameCase { 37.0f, 512 }, SameCase { 100.0f, 441 },
                                             SameCase { -50.0f, 512 }, SameCase { 0.0f, 100 }, SameCase { 250.0f, 4096 }));

struct IndependentSameCase
{
    float speed, pitch;
    int block;
};

void PrintTo (const IndependentSameCase& c, std::ostream* os)
{
    *os << "speed " << c.speed << " pitch " << c.pitch << " block " << c.block;
}

class IndependentExport : public RenderVsLive, public ::testing::WithParamInterface<IndependentSameCase> {};

// The INDEPENDENT export holds what playback plays at any host block size:
// whatever the host's blocks, the stretcher is fed the same units from the
// same seek. Where the two differ at all, it is more than 60 dB down.
TEST_P (IndependentExport, IsWhatPlaybackPlays)
{
    const auto c = GetParam();
    const int N = 48000;
    const auto clip = noise (N, 17);
    useTrack (qortest::silence (5 * N), c.block);
    pinClip (clip, 24000);
    setPlain ("mode", 0.0f);
    setPlain ("speed", c.speed);
    setPlain ("pitch", c.pitch);
    host.locate (0);
    host.play();
    const auto live = host.run (5 * N);
    const float speed = proc.apvts.getRawParameterValue ("speed")->load();
    const auto exported = proc.renderCurrentClip (qor::PlayMode::independent, speed, c.pitch);
    const int heard = (int) std::floor (N / qor::ratioFromSpeed (speed));
    ASSERT_GE (exported.getNumSamples(), heard - 1);
    double signal = 0.0, difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 3000; k < heard - 3000; ++k)
        {
            const double a = live.getSample (ch, 24000 + k), b = exported.getSample (ch, k);
            signal += b * b;
            difference += (a - b) * (a - b);
        }
    ASSERT_GT (signal, 0.0);
    EXPECT_LT (10.0 * std::log10 (difference / signal + 1.0e-30), -60.0);
}

INSTANTIATE_TEST_SUITE_P (SpeedsAndBlocks, IndependentExport,
                          ::testing::Values (IndependentSameCase { -33.0f, 0.0f, 441 }, IndependentSameCase { 37.0f, 0.0f, 512 },
                                             IndependentSameCase { -50.0f, 5.0f, 441 }, IndependentSameCase { 0.0f, 7.0f, 512 },
                                             IndependentSameCase { 100.0f, -3.0f, 64 }, IndependentSameCase { -50.0f, 0.0f, 4096 },
                                             IndependentSameCase { 37.0f, 2.0f, 1 }));

struct MatchCase
{
    const char* what;
    int mode;
    float speed, pitch;
    double expectedHz;
};

class RenderMatchesLive : public RenderVsLive, public ::testing::WithParamInterface<MatchCase> {};

TEST_P (RenderMatchesLive, InSpeedAndPitch)
{
    const auto c = GetParam();
    setPlain ("mode", (float) c.mode);
    setPlain ("speed", c.speed);
    setPlain ("pitch", c.pitch);
    setPlain ("input", 0.0f);
    const auto clip = qortest::stereoSines (96000, kRate, 440.0, 440.0);
    const auto live = playLive (clip, 96000);
    const auto rendered = proc.renderCurrentClip (qor::playModeFromIndex (c.mode), c.speed, c.pitch);
    ASSERT_GT (rendered.getNumSamples(), 40000);
    const double liveHz = hz (live, 12000, 40000), renderedHz = hz (rendered, 12000, 40000);
    EXPECT_NEAR (1200.0 * std::log2 (renderedHz / c.expectedHz), 0.0, 2.0) << c.what << " rendered " << renderedHz;
    EXPECT_NEAR (1200.0 * std::log2 (liveHz / renderedHz), 0.0, 2.0) << c.what << " live " << liveHz;
}

INSTANTIATE_TEST_SUITE_P (Settings, RenderMatchesLive,
                          ::testing::Values (MatchCase { "tape half speed", 1, -50.0f, 0.0f, 220.0 },
                                             MatchCase { "tape +25 %", 1, 25.0f, 0.0f, 550.0 },
                                             MatchCase { "independent +7 st", 0, 0.0f, 7.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
                                             MatchCase { "independent double speed", 0, 100.0f, 0.0f, 440.0 }));

// A clip of 440 Hz then 660 Hz, and a MOTION lane of 0 st over its first half
// and +12 st over its second: the clip plays at its own speed, then twice as
// fast (an octave up in VARISPEED). The render and the live playback hear the
// change at the same output time, 48000 samples in; the render ends 24000
// samples after that.
class MotionLaneMatchesLive : public RenderVsLive, public ::testing::WithParamInterface<int> {};

TEST_P (MotionLaneMatchesLive, BothHalves)
{
    const int mode = GetParam();
    setPlain ("mode", (float) mode);
    setPlain ("motion", 1.0f);
    setPlain ("input", 0.0f);
    auto clip = qortest::stereoSines (96000, kRate, 440.0, 440.0);
    const auto upper = qortest::stereoSines (48000, kRate, 660.0, 660.0);
    for (int c = 0; c < 2; ++c)
        clip.copyFrom (c, 48000, upper, c, 0, 48000);

    useTrack (noise (96000 + 48000, 3));
    pinClip (clip, 24000);
    // drawn after pinning: the pin restores a project, and lanes follow its points
    for (int k = 0; k < qor::kLaneSize; ++k)
        proc.motionLane[(size_t) k].store (k < 128 ? 0.0f : 12.0f);
    host.locate (24000);
    host.play();
    const auto live = host.run (96000);
    const auto rendered = proc.renderCurrentClip (qor::playModeFromIndex (mode), 0.0f, 0.0f);

    EXPECT_NEAR (rendered.getNumSamples(), 72000, 2048) << "mode " << mode;
    const double second = mode == 1 ? 1320.0 : 660.0;
    for (auto [from, to, expected] : { std::tuple { 8000, 40000, 440.0 }, std::tuple { 54000, 68000, second } })
    {
        EXPECT_NEAR (hz (rendered, from, to), expected, 1.0) << "render, mode " << mode << " from " << from;
        EXPECT_NEAR (hz (live, from, to), expected, 1.0) << "live, mode " << mode << " from " << from;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, MotionLaneMatchesLive, ::testing::Values (0, 1));

TEST_F (RenderVsLive, APitchLaneIsHeardOnlyInIndependentWithItsPowerOn)
{
    useTrack (noise (96000, 3));
    pinClip (qortest::stereoSines (96000, kRate, 440.0, 440.0), 24000);
    for (auto& v : proc.pitchLane)
        v.store (12.0f);
    auto render = [&] (int mode, bool plane)
    {
        setPlain ("plane", plane ? 1.0f : 0.0f);
        return hz (proc.renderCurrentClip (qor::playModeFromIndex (mode), 0.0f, 0.0f), 12000, 60000);
    };
    EXPECT_NEAR (render (0, true), 880.0, 1.0);
    EXPECT_NEAR (render (0, false), 440.0, 0.5);
    EXPECT_NEAR (render (1, true), 440.0, 0.5);
}

TEST_F (RenderVsLive, WithoutAClipThereIsNothingToRender)
{
    useTrack (qortest::silence (4800));
    EXPECT_EQ (proc.renderCurrentClip (qor::PlayMode::varispeed, 0.0f, 0.0f).getNumChannels(), 0);
    EXPECT_FALSE (proc.startExportRender());
}

TEST_F (RenderVsLive, TheJobUsesTheSettingsOfTheMomentAndHandsBackItsBuffer)
{
    useTrack (noise (96000, 3));
    pinClip (qortest::stereoSines (48000, kRate), 24000);
    setPlain ("speed", 100.0f);
    proc.exportRequest.store (1);
    EXPECT_EQ (proc.maybeStartExportRender(), 1);
    setPlain ("speed", -50.0f);   // too late for the running export
    std::shared_ptr<const qor::ExportResult> result;
    for (int i = 0; i < 2000 && result == nullptr; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        result = proc.latestExport();
    }
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->audio.getNumSamples(), 24000);
    EXPECT_EQ (result->sampleRate, kRate);
    EXPECT_EQ (proc.maybeStartExportRender(), 0);
}

// The drag-out file: a 32-bit float WAV at the processor's rate, named for
// what it holds, whose samples are exactly the export render's; files of
// ours older than a day are cleared from the folder when a new one is made.
TEST_F (RenderVsLive, TheExportFileHoldsExactlyTheRender)
{
    const auto folder = juce::File::createTempFile ("exports");
    folder.createDirectory();
    const auto stale = folder.getChildFile ("QO-R clip VARISPEED +0%.wav");
    stale.replaceWithText ("old");
    stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2));
    const auto foreign = folder.getChildFile ("someone else.wav");
    foreign.replaceWithText ("not ours");
    foreign.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2));

    useTrack (noise (96000, 3));
    pinClip (noise (30000, 11), 24000);
    setPlain ("mode", 0.0f);
    setPlain ("speed", -25.0f);
    setPlain ("pitch", 7.0f);
    setPlain ("tape", 1.0f);
    const int generation = proc.startExportRender (folder);
    ASSERT_GT (generation, 0);
    std::shared_ptr<const qor::ExportResult> result;
    for (int i = 0; i < 4000 && (result == nullptr || result->generation != generation); ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        result = proc.latestExport();
    }
    ASSERT_NE (result, nullptr);
    ASSERT_TRUE (result->file.existsAsFile());
    EXPECT_EQ (result->file.getParentDirectory(), folder);
    EXPECT_EQ (result->file.getFileName(), "QO-R clip INDEPENDENT -25% +7st.wav");
    EXPECT_FLOAT_EQ (proc.exportProgress(), 1.0f);
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (foreign.exists());

    const auto expected = proc.renderCurrentClip (qor::PlayMode::independent, proc.apvts.getRawParameterValue ("speed")->load(), 7.0f);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (result->file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, kRate);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    ASSERT_EQ (reader->numChannels, 2u);
    ASSERT_EQ ((int) reader->lengthInSamples, expected.getNumSamples());
    juce::AudioBuffer<float> read (2, expected.getNumSamples());
    reader->read (&read, 0, read.getNumSamples(), 0, true, true);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < read.getNumSamples(); ++k)
            ASSERT_EQ (read.getSample (ch, k), expected.getSample (ch, k)) << ch << " " << k;

    // A second export of the same settings gets a name of its own.
    const int second = proc.startExportRender (folder);
    for (int i = 0; i < 4000 && (result == nullptr || result->generation != second); ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        result = proc.latestExport();
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "QO-R clip*.wav"), 2);
    folder.deleteRecursively();
}

TEST (ExportJob, AProcessorGoingAwayMidRenderIsSafe)
{
    for (int round = 0; round < 3; ++round)
    {
        auto proc = std::make_unique<QORProcessor>();
        proc->loadClipBuffer (qortest::stereoSines (48000 * 60, kRate), kRate);
        proc->apvts.getParameter ("mode")->setValueNotifyingHost (0.0f);
        EXPECT_TRUE (proc->startExportRender());
        std::this_thread::sleep_for (std::chrono::milliseconds (20 * round));
        proc.reset();
    }
}
} // namespace

namespace
{
struct CancelCase
{
    const char* name;
    int mode;
    bool motion;
};

void PrintTo (const CancelCase& c, std::ostream* os) { *os << c.name; }

class ExportCancel : public ::testing::TestWithParam<CancelCase> {};

// Closing the plug-in while a long export renders does not wait for the
// render: the render reads the alive flag between pieces of its work. (A
// whole render of this clip takes seconds in this build; the bound is a
// liveness check, the release figure is measured separately.)
TEST_P (ExportCancel, ClosingThePluginStopsARunningRender)
{
    const auto c = GetParam();
    auto proc = std::make_unique<QORProcessor>();
    proc->loadClipBuffer (qortest::stereoSines (48000 * 120, kRate), kRate);
    qor::setPlainValue (proc->apvts, "mode", (float) c.mode);
    qor::setPlainValue (proc->apvts, "motion", c.motion ? 1.0f : 0.0f);
    qor::setPlainValue (proc->apvts, "speed", -30.0f);
    qor::setPlainValue (proc->apvts, "eq", 1.0f);
    qor::setPlainValue (proc->apvts, "locut", 200.0f);
    qor::setPlainValue (proc->apvts, "tape", 1.0f);
    ASSERT_TRUE (proc->startExportRender());
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const auto started = std::chrono::steady_clock::now();
    proc.reset();
    const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
    EXPECT_LT (ms, 500.0) << c.name;
}

// The pool deletes a finished job only after it has told its waiters the job
// is done, so a processor closed just as a short export finishes must leave
// the job something to report to. Closed at many moments around the end
// (the sanitizer builds see any use of a freed slot).
TEST (ExportClose, AtAnyMomentAroundTheEndOfARender)
{
    const auto clip = qortest::stereoSines (4800, kRate);
    for (int round = 0; round < 40; ++round)
    {
        auto proc = std::make_unique<QORProcessor>();
        auto copy = clip;
        proc->loadClipBuffer (std::move (copy), kRate);
        ASSERT_TRUE (proc->startExportRender());
        std::this_thread::sleep_for (std::chrono::microseconds (250 * (round % 12)));
        proc.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, ExportCancel,
                          ::testing::Values (CancelCase { "varispeed", 1, false }, CancelCase { "varispeed_lane", 1, true },
                                             CancelCase { "independent", 0, false },
                                             CancelCase { "independent_lane", 0, true }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
