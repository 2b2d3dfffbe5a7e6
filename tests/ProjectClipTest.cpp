// The clip travels with the host project.
#include "plugin/ClipState.h"
#include "support/LearnHarness.h"

namespace
{
using qortest::kRate;

class ProjectClip : public qortest::LearnHarness
{
protected:
    // Serialises the processor's whole state into a fresh block, which the tests restore or pick
    // apart.
    juce::MemoryBlock save()
    {
        juce::MemoryBlock b;
        proc.getStateInformation (b);
        return b;
    }
};

TEST_F (ProjectClip, ALearnedClipRoundTripsBitExactAtItsSpot)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    // Arming a relearn before playing the section lets the timer tick that follows adopt a
    // learned, not loaded, clip.
    proc.armRelearn();
    playSection (24000, 144000);
    proc.timerCallback();
    // The trim, the speed and the learned audio are all set before saving, so the blob must carry
    // each of them.
    proc.setTrim (2400, 60000);
    setPlain ("speed", 25.0f);
    const auto blob = save();
    const auto original = proc.basisClip();

    QORProcessor restored;
    // The restored processor gets its own host and is prepared before the state arrives.
    qor::TimelineHost other (restored);
    other.prepare (kRate, 256);
    const int gen = restored.basisGen.load();
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    // A restore must advance the basis generation, so anything tracking it sees a new clip.
    EXPECT_GT (restored.basisGen.load(), gen);
    EXPECT_EQ (restored.hasClip.load(), 1);
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("speed")->load(), 25.0f);
    EXPECT_EQ (restored.trimStart.load(), 2400);
    EXPECT_EQ (restored.trimEnd.load(), 60000);
    EXPECT_NEAR (restored.bodySeconds.load(), proc.bodySeconds.load(), 1.0e-6f);

    const auto clip = restored.basisClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->pinPos, original->pinPos);
    EXPECT_FALSE (clip->fromFile);
    ASSERT_EQ (clip->length(), original->length());
    // Both channels are compared byte for byte over the full length: the round trip must be exact,
    // not merely close.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (clip->audio.getReadPointer (c), original->audio.getReadPointer (c),
                                sizeof (float) * (size_t) clip->length()),
                   0);
    EXPECT_EQ (restored.clipTimelineStart(), original->pinPos);

    restored.timerCallback();
    // The played clip is the trimmed span: 60000 - 2400 = 57600 samples. It only appears after the
    // timer tick.
    EXPECT_EQ (restored.playedClip()->length(), 60000 - 2400);
}

TEST_F (ProjectClip, AFileClipKeepsItsPlacement)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.loadClipBuffer (qortest::stereoSines (48000, kRate), kRate);
    playSection (24000, 96000);
    const auto spot = proc.clipTimelineStart();
    ASSERT_NE (spot, qor::kNoPin);

    const auto blob = save();
    QORProcessor restored;
    // This restore runs with no host and no prepare. The file clip and its spot must still come
    // back.
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_NE (restored.basisClip(), nullptr);
    EXPECT_TRUE (restored.basisClip()->fromFile);
    EXPECT_EQ (restored.clipTimelineStart(), spot);
}

TEST_F (ProjectClip, AProjectWithoutAClipClearsTheClip)
{
    useTrack (qortest::silence (4800));
    QORProcessor empty;
    juce::MemoryBlock blob;
    empty.getStateInformation (blob);
    proc.loadClipBuffer (qortest::stereoSines (48000, kRate), kRate);
    // The blob from a processor that never had a clip overwrites the loaded one, so hasClip drops
    // to 0.
    proc.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (proc.hasClip.load(), 0);
}

struct Damage
{
    const char* what;
    std::function<void (juce::MemoryBlock&)> apply;   // applied to the clip section's bytes
};

class DamagedClip : public ProjectClip, public ::testing::WithParamInterface<Damage> {};

TEST_P (DamagedClip, RestoresTheParametersAndDropsOnlyTheClip)
{
    useTrack (qortest::silence (4800));
    proc.loadClipBuffer (qortest::stereoSines (24000, kRate), kRate);
    setPlain ("mix", 40.0f);
    const auto blob = save();
    qor::ParsedState parsed;
    ASSERT_TRUE (qor::readStateBlob (blob.getData(), blob.getSize(), parsed));
    // The state blob is split into named sections. Only CLIP is damaged, and TREE is written back
    // untouched.
    auto clip = *parsed.find ("CLIP");
    GetParam().apply (clip.data);
    auto damaged = qor::writeStateBlob ({ *parsed.find ("TREE"), clip });
    // The "cut off" case has a no-op apply and instead drops the last 1000 bytes of the rewritten
    // blob.
    if (juce::String (GetParam().what) == "cut off")
        damaged.setSize (damaged.getSize() - 1000);

    QORProcessor restored;
    // The restored processor holds a clip of its own first, so the checks show a clip being
    // dropped, not one never loaded.
    restored.loadClipBuffer (qortest::stereoSines (24000, kRate), kRate);
    restored.setStateInformation (damaged.getData(), (int) damaged.getSize());
    // The mix value must survive each kind of damage, so a bad CLIP section cannot cost the
    // parameters.
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("mix")->load(), 40.0f) << GetParam().what;
    EXPECT_EQ (restored.hasClip.load(), 0) << GetParam().what;
    EXPECT_EQ (restored.basisClip(), nullptr) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, DamagedClip,
    ::testing::Values (Damage { "cut off", [] (juce::MemoryBlock&) {} },
                       Damage { "flipped sample bit", [] (juce::MemoryBlock& b) { b[200] = (char) (b[200] ^ 0x10); } },
                       Damage { "absurd length",
                                [] (juce::MemoryBlock& b)
                                {
                                    const juce::uint32 huge = 0xfffffff0u;
                                    // Writes 0xfffffff0 over four bytes at offset 57 of the clip
                                    // section.
                                    std::memcpy (static_cast<char*> (b.getData()) + 57, &huge, 4);
                                } },
                       Damage { "future version", [] (juce::MemoryBlock& b) { b[0] = 9; } },
                       Damage { "empty", [] (juce::MemoryBlock& b) { b.setSize (0); } }));

TEST (ClipState, SixtySecondsOfStereoCostsFourBytesPerSample)
{
    qor::StoredClip clip;
    clip.basisRate = 48000.0;
    clip.audio.setSize (2, 60 * 48000);
    clip.audio.clear();
    const auto bytes = qor::encodeClip (clip);
    // Traced: 60 * 48000 = 2,880,000 frames * 2 channels * 4 bytes = 23,040,000, plus 65 bytes,
    // gives 23,040,065.
    EXPECT_EQ (bytes.getSize(), 60u * 48000u * 2u * 4u + 65u);
    qor::StoredClip back;
    EXPECT_TRUE (qor::decodeClip (bytes, back));
    EXPECT_EQ (back.audio.getNumSamples(), 60 * 48000);
}
} // namespace
