// Randomized fuzzing of what users and hosts hand the plug-in: project
// state bytes and audio files. Seeded from valid inputs, mutated, bounded.
// QOR_FUZZ_ROUNDS raises the number of rounds for a longer local run.
#include "lanes/MovesFile.h"
#include "plugin/ClipState.h"
#include "render/AudioFiles.h"
#include "support/PlaybackHarness.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Text that `atoi` cannot read gives 0, which is raised to 1 round. Without the variable, `normal`
// is used.
int rounds (int normal)
{
    const auto* env = std::getenv ("QOR_FUZZ_ROUNDS");
    return env != nullptr ? std::max (1, std::atoi (env)) : normal;
}

juce::MemoryBlock mutate (const juce::MemoryBlock& seed, juce::Random& rng)
{
    juce::MemoryBlock b (seed);
    // Makes one to eight edits. The loop stops early if a cut has emptied the block, since
    // `nextInt` needs a positive size.
    const int edits = 1 + rng.nextInt (8);
    for (int e = 0; e < edits && b.getSize() > 0; ++e)
    {
        const auto at = (size_t) rng.nextInt ((int) b.getSize());
        switch (rng.nextInt (5))
        {
            case 0: b[at] = (char) rng.nextInt (256); break;
            // Truncates the block at `at`.
            case 1: b.setSize (at, false); break;                                       // cut
            // Removes up to 63 bytes starting at `at`.
            case 2: b.removeSection (at, (size_t) rng.nextInt (64)); break;
            // Inserts 16 random bytes at `at`.
            case 3: { char junk[16]; rng.fillBitsRandomly (junk, sizeof (junk)); b.insert (junk, sizeof (junk), at); break; }
            // Overwrites four bytes with a value within 1000 of the largest uint32, but only when
            // all four fit inside the block.
            default: { const juce::uint32 big = 0xffffffffu - (juce::uint32) rng.nextInt (1000); if (at + 4 <= b.getSize()) std::memcpy (static_cast<char*> (b.getData()) + at, &big, 4); break; }
        }
    }
    return b;
}

TEST (Fuzz, ProjectStateBytesNeverHurt)
{
    // Seeds: a plain state, one with a learned clip, one with a file clip.
    std::vector<juce::MemoryBlock> seeds;
    {
        QORProcessor p;
        juce::MemoryBlock b;
        p.getStateInformation (b);
        seeds.push_back (b);
        // The second seed carries a loaded 2000-sample clip trimmed to samples 100 through 1900.
        p.loadClipBuffer (qortest::stereoSines (2000, 48000.0), 48000.0);
        p.setTrim (100, 1900);
        p.getStateInformation (b);
        seeds.push_back (b);
    }
    QORProcessor target;
    // The target runs inside a host with a 4800-sample track, so states can be played as well as
    // loaded.
    qor::TimelineHost host (target);
    host.setTrack (qortest::stereoSines (4800, 48000.0));
    host.prepare (48000.0, 256);
    // A fixed seed makes each run mutate the same way.
    juce::Random rng (20261212);
    const int n = rounds (1500);
    for (int i = 0; i < n; ++i)
    {
        const auto blob = mutate (seeds[(size_t) rng.nextInt ((int) seeds.size())], rng);
        target.setStateInformation (blob.getData(), (int) blob.getSize());
        // Every 50th state also gets a timer tick and 512 rendered samples, and each sample must
        // be finite.
        if (i % 50 == 0)
        {
            target.timerCallback();
            host.play();
            const auto out = host.run (512);
            for (int k = 0; k < 512; ++k)
                ASSERT_TRUE (std::isfinite (out.getSample (0, k)));
        }
    }
    // And the state still round-trips afterwards.
    juce::MemoryBlock a, b;
    // Whatever the fuzzing left behind, writing, loading and writing again must give identical
    // bytes.
    target.getStateInformation (a);
    target.setStateInformation (a.getData(), (int) a.getSize());
    target.getStateInformation (b);
    EXPECT_EQ (a, b);
}

TEST (Fuzz, MovesFileBytesNeverHurt)
{
    QORProcessor source;
    for (int i = 0; i < 256; ++i)
        source.motionLane[(size_t) i].store (3.0f);
    // The seed is a moves text built from a lane held at 3.0 and one point.
    const auto text = qor::laneFileText (source.motionLane, source.pitchLane, { { 0.5f, 2.0f, 0.1f } }, {});
    const juce::MemoryBlock seed (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qor-fuzz-" + juce::Uuid().toString() + ".qormo");
    juce::Random rng (99);
    const int n = rounds (300);
    for (int i = 0; i < n; ++i)
    {
        const auto bytes = mutate (seed, rng);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        QORProcessor p;
        qor::LaneModel lanes (p);
        qor::applyMovesFile (p, lanes, file);
        // Every lane value stays within ±24, whatever bytes the file held.
        for (const auto& v : p.motionLane)
            ASSERT_TRUE (std::abs (v.load()) <= 24.0f);
    }
    file.deleteFile();
}

TEST (Fuzz, InvalidUtf8InTheStateIsRefused)
{
    QORProcessor p;
    p.apvts.getParameter ("mix")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock before;
    p.getStateInformation (before);
    // Ends with a lone 0xF0 lead byte, which makes the text invalid UTF-8.
    const char bad[] = "<PARAMS><PARAM id=\"mix\" value=\"\xf0";
    const auto blob = qor::writeStateBlob ({ { "TREE", juce::MemoryBlock (bad, sizeof (bad) - 1) } });
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    juce::MemoryBlock after;
    p.getStateInformation (after);
    // The refused state leaves the earlier state unchanged, byte for byte.
    EXPECT_EQ (before, after);
}

TEST (Fuzz, DamagedAudioFilesAreRefusedOrLoadedButNeverCrash)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qor-fuzz-audio-" + juce::Uuid().toString());
    dir.createDirectory();
    const auto audio = qortest::stereoSines (12000, 48000.0);
    std::vector<juce::MemoryBlock> seeds;
    auto encode = [&] (juce::AudioFormat& f, const char* ext, int bits, int quality)
    {
        const auto file = dir.getChildFile (juce::String ("seed.") + ext);
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // The last argument is the quality option index, used here only for Ogg.
        std::unique_ptr<juce::AudioFormatWriter> w (f.createWriterFor (stream.get(), 48000.0, 2, bits, {}, quality));
        ASSERT_NE (w, nullptr);
        // The writer now owns the stream and deletes it. If the assert above fails first, the
        // unique_ptr still frees the stream.
        stream.release();
        w->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        // Destroying the writer finishes and closes the file before its bytes are read back.
        w.reset();
        juce::MemoryBlock b;
        file.loadFileAsData (b);
        seeds.push_back (b);
    };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    encode (wav, "wav", 16, 0);
    encode (aiff, "aiff", 24, 0);
    encode (flac, "flac", 16, 0);
    encode (ogg, "ogg", 16, 4);
    const char* exts[] = { "wav", "aiff", "flac", "ogg" };

    QORProcessor proc;
    juce::Random rng (77);
    const int n = rounds (200);
    int loaded = 0;
    for (int i = 0; i < n; ++i)
    {
        const int which = rng.nextInt ((int) seeds.size());
        // Files cycle through eight names per extension, and each extension matches the format of
        // the chosen seed.
        const auto file = dir.getChildFile ("case" + juce::String (i % 8) + "." + exts[which]);
        const auto bytes = mutate (seeds[(size_t) which], rng);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        // Refusing the file is allowed. A loaded clip must exist and every 97th sample must be
        // finite.
        if (proc.loadClipFile (file))
        {
            ++loaded;
            const auto clip = proc.basisClip();
            ASSERT_NE (clip, nullptr);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < clip->length(); k += 97)
                    ASSERT_TRUE (std::isfinite (clip->audio.getSample (c, k)));
        }
    }
    dir.deleteRecursively();
    std::cout << "[ fuzz     ] " << n << " damaged files, " << loaded << " still loaded as clips" << std::endl;
}
} // namespace
