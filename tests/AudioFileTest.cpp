// Audio files dropped as clips: every format this platform decodes, and
// damaged files that must be refused quietly.
#include "support/LearnHarness.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using qortest::kRate;

// One folder per test process, removed when the process ends.
struct TempFolder
{
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("qor-audio-files-" + juce::Uuid().toString());
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

juce::File tempDir()
{
    // A function-local static: the folder is made on first use and its destructor removes it when
    // the process ends.
    static const TempFolder folder;
    return folder.dir;
}

bool writeWith (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                int bits, int quality = 0)
{
    // Deleted first because a FileOutputStream opened on an existing file writes after its old
    // contents.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), bits, {}, quality));
    if (writer == nullptr)
        return false;
    // On success the writer owns the stream, so the unique_ptr gives it up; on failure the early
    // return lets the unique_ptr delete it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

struct FormatCase
{
    const char* name;
    const char* ext;
};

class ClipFileFormats : public qortest::LearnHarness, public ::testing::WithParamInterface<FormatCase> {};

TEST_P (ClipFileFormats, LoadAsStereoClipsAtTheSessionRate)
{
    useTrack (qortest::silence (4800));
    // 44100 samples written at 44.1 kHz, one second of a 441 Hz tone in both channels.
    const auto audio = qortest::stereoSines (44100, 44100.0, 441.0, 441.0, 0.5f);
    const auto file = tempDir().getChildFile (juce::String ("clip.") + GetParam().ext);
    const juce::String name (GetParam().name);
    if (name == "MP3")
    {
        const auto wav = tempDir().getChildFile ("for-mp3.wav");
        juce::WavAudioFormat w;
        ASSERT_TRUE (writeWith (w, wav, audio, 44100.0, 16));
        juce::ChildProcess lame;
        // The encoder is an external program; when it cannot be started the case is skipped rather
        // than failed.
        if (! lame.start (juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() }))
            GTEST_SKIP() << "lame is not installed";
        // Waits up to 30 s; the file check below catches an encode that did not finish.
        lame.waitForProcessToFinish (30000);
        ASSERT_TRUE (file.existsAsFile());
    }
    else
    {
        std::unique_ptr<juce::AudioFormat> format;
        if (name == "WAV") format = std::make_unique<juce::WavAudioFormat>();
        if (name == "AIFF") format = std::make_unique<juce::AiffAudioFormat>();
        if (name == "FLAC") format = std::make_unique<juce::FlacAudioFormat>();
        if (name == "Ogg") format = std::make_unique<juce::OggVorbisAudioFormat>();
        ASSERT_NE (format, nullptr);
        // Ogg is written at 16 bits with quality index 8, every other format at 24 bits.
        ASSERT_TRUE (writeWith (*format, file, audio, 44100.0, name == "Ogg" ? 16 : 24, name == "Ogg" ? 8 : 0));
    }

    ASSERT_TRUE (proc.loadClipFile (file)) << name;
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_TRUE (clip->fromFile);
    // MP3 encoders add a little padding at the start.
    EXPECT_NEAR (clip->length(), 48000, name == "MP3" ? 4000 : 0);
    EXPECT_NEAR (proc.clipSeconds.load(), clip->length() / kRate, 1.0e-6);

    // The tone keeps its pitch through decoding and resampling: 441 Hz.
    ASSERT_GE (clip->length(), 43200);
    // Rising crossings from sample 4800 to 43200 span 38400 samples, 0.8 s at 48 kHz, so 441 Hz
    // gives 352.8 crossings, allowed to miss by 2.
    EXPECT_NEAR (qortest::risingCrossings (clip->audio.getReadPointer (0), 4800, 43200), 441 * 0.8, 2) << name;
}

INSTANTIATE_TEST_SUITE_P (Formats, ClipFileFormats,
                          ::testing::Values (FormatCase { "WAV", "wav" }, FormatCase { "AIFF", "aiff" },
                                             FormatCase { "FLAC", "flac" }, FormatCase { "Ogg", "ogg" },
                                             FormatCase { "MP3", "mp3" }),
                          [] (const auto& info) { return std::string (info.param.name); });

class ClipFiles : public qortest::LearnHarness
{
protected:
    // Every ClipFiles test starts from a 4800-sample silent track.
    void SetUp() override { useTrack (qortest::silence (4800)); }

    juce::File wav (const char* name, const juce::AudioBuffer<float>& audio, double rate = kRate)
    {
        const auto f = tempDir().getChildFile (name);
        juce::WavAudioFormat w;
        EXPECT_TRUE (writeWith (w, f, audio, rate, 16));
        return f;
    }
};

TEST_F (ClipFiles, AMonoFileFillsBothChannels)
{
    juce::AudioBuffer<float> mono (1, 24000);
    for (int i = 0; i < 24000; ++i)
        mono.setSample (0, i, 0.25f * std::sin (i * 0.01f));
    ASSERT_TRUE (proc.loadClipFile (wav ("mono.wav", mono)));
    auto clip = proc.basisClip();
    // Every seventh sample is compared, which is enough to show the mono channel copied to both
    // sides.
    for (int i = 0; i < clip->length(); i += 7)
        ASSERT_EQ (clip->audio.getSample (0, i), clip->audio.getSample (1, i));
}

TEST_F (ClipFiles, ASecondAt44k1BecomesExactly48000Samples)
{
    ASSERT_TRUE (proc.loadClipFile (wav ("one-second.wav", qortest::stereoSines (44100, 44100.0), 44100.0)));
    // 44100 samples at 44.1 kHz must become exactly one second at the session rate, with no sample
    // gained or lost in resampling.
    EXPECT_EQ (proc.basisClip()->length(), 48000);
    EXPECT_FLOAT_EQ (proc.clipSeconds.load(), 1.0f);
}

TEST_F (ClipFiles, FilesLongerThanTwoMinutesAreCut)
{
    // 125 s at 8 kHz is 1,000,000 samples, with one nonzero sample at the start; the clip is
    // expected to come out at 120 s.
    juce::AudioBuffer<float> tiny (2, 125 * 8000);
    tiny.clear();
    tiny.setSample (0, 0, 0.5f);
    ASSERT_TRUE (proc.loadClipFile (wav ("long.wav", tiny, 8000.0)));
    EXPECT_NEAR (proc.clipSeconds.load(), 120.0f, 1.0e-3f);
}

TEST_F (ClipFiles, BadFilesAreRefusedQuietlyAndChangeNothing)
{
    ASSERT_TRUE (proc.loadClipFile (wav ("good.wav", qortest::stereoSines (24000, kRate))));
    const int gen = proc.basisGen.load();

    // About 0.19 s of audio, which loadClipFile is expected to refuse.
    const auto shortFile = wav ("short.wav", qortest::stereoSines ((int) (0.19 * kRate), kRate));
    const auto full = wav ("full.wav", qortest::stereoSines (96000, kRate));
    juce::MemoryBlock bytes;
    full.loadFileAsData (bytes);
    const auto truncated = tempDir().getChildFile ("truncated.wav");
    // Only the first half of the bytes of a 96000-sample WAV.
    truncated.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto headerOnly = tempDir().getChildFile ("header.wav");
    // Only the first 44 bytes of the same WAV.
    headerOnly.replaceWithData (bytes.getData(), 44);
    const auto garbage = tempDir().getChildFile ("garbage.flac");
    juce::MemoryBlock noise (20000);
    // A fixed seed makes the noise the same on every run.
    juce::Random (3).fillBitsRandomly (noise.getData(), noise.getSize());
    garbage.replaceWithData (noise.getData(), noise.getSize());
    const auto m4a = tempDir().getChildFile ("clip.m4a");
    m4a.replaceWithData (noise.getData(), 4000);
    const auto caf = tempDir().getChildFile ("clip.caf");
    caf.replaceWithText ("caff");
    const auto empty = tempDir().getChildFile ("empty.ogg");
    empty.replaceWithText ("");

    // Each damaged file, and one that does not exist, must return false.
    for (const auto& f : { shortFile, truncated, headerOnly, garbage, m4a, caf, empty, tempDir().getChildFile ("missing.wav") })
        EXPECT_FALSE (proc.loadClipFile (f)) << f.getFileName();
    // basisGen unchanged and hasClip still 1: the good clip loaded first is still in place.
    EXPECT_EQ (proc.basisGen.load(), gen);
    EXPECT_EQ (proc.hasClip.load(), 1);
}
} // namespace
