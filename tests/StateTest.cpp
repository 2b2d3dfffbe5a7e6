/*
 * These tests check saving and restoring the processor's state. getStateInformation writes a blob
 * that readStateBlob splits into a version, a truncation flag and tagged sections, one of them
 * "TREE"; writeStateBlob builds a blob from such sections. A good blob must restore every
 * parameter and editor property and write back the same bytes, and sections with unknown tags must
 * be skipped. Any blob that is rejected must leave the current state byte for byte as it was. A
 * tree that is accepted but holds non-numbers or out-of-range values gets defaults or clamped
 * values.
 */
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "plugin/StateFormat.h"

#include <gtest/gtest.h>

namespace
{
// Values are given and read in the parameter's plain units, not the normalised 0 to 1 range, so
// the expected numbers below are the ones a user would see.
void setPlain (QORProcessor& p, const char* id, float plain) { qor::setPlainValue (p.apvts, id, plain); }

float plain (QORProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// A processor whose state differs from the defaults in every kind of value.
void customise (QORProcessor& p)
{
    setPlain (p, "mode", 0);
    setPlain (p, "speed", 37.5f);
    setPlain (p, "pitch", -7.25f);
    setPlain (p, "learnq", 21);
    setPlain (p, "rev", 1);
    setPlain (p, "input", 0);
    setPlain (p, "locut", 250);
    setPlain (p, "out", -3.5f);
    // These editor settings are properties on the state tree rather than parameters, so they only
    // survive if the tree itself is saved and restored.
    p.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    p.apvts.state.setProperty ("skin", 1, nullptr);
    // The points are compared as text after loading, so this string must come back character for
    // character.
    p.apvts.state.setProperty ("motPts", "0.000000,0.000,0.000;1.000000,12.000,0.000", nullptr);
}

juce::MemoryBlock stateOf (QORProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

TEST (State, RoundTripRestoresParametersAndEditorProperties)
{
    QORProcessor a;
    customise (a);
    const auto blob = stateOf (a);

    QORProcessor b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    // customise never sets "mix", so it is checked at its default on both processors.
    for (const char* id : { "mode", "speed", "pitch", "learnq", "rev", "input", "locut", "out", "mix" })
        EXPECT_FLOAT_EQ (plain (b, id), plain (a, id)) << id;
    EXPECT_EQ ((double) b.apvts.state["uiScale"], 1.25);
    EXPECT_EQ ((int) b.apvts.state["skin"], 1);
    EXPECT_EQ (b.apvts.state["motPts"].toString(), a.apvts.state["motPts"].toString());

    // A second round trip gives the same bytes.
    EXPECT_EQ (stateOf (b), blob);
}

TEST (State, CarriesAVersionedHeader)
{
    QORProcessor a;
    const auto blob = stateOf (a);
    qor::ParsedState parsed;
    // readStateBlob returns false when the blob cannot be parsed; find looks up a section by its
    // four-character tag and gives nullptr when no section has that tag.
    ASSERT_TRUE (qor::readStateBlob (blob.getData(), blob.getSize(), parsed));
    EXPECT_EQ (parsed.version, qor::kStateVersion);
    EXPECT_FALSE (parsed.truncated);
    EXPECT_NE (parsed.find ("TREE"), nullptr);
}

TEST (State, UnknownSectionsAreSkipped)
{
    QORProcessor a;
    customise (a);
    const auto blob = stateOf (a);
    qor::ParsedState parsed;
    ASSERT_TRUE (qor::readStateBlob (blob.getData(), blob.getSize(), parsed));

    qor::StateSection extra { "ZZZZ", juce::MemoryBlock ("future", 6) };
    // The unknown section comes both before and after the tree, and twice under the same tag, so
    // the reader must step over it wherever it sits and however often it appears.
    const auto withExtra = qor::writeStateBlob ({ extra, *parsed.find ("TREE"), extra });

    QORProcessor b;
    b.setStateInformation (withExtra.getData(), (int) withExtra.getSize());
    EXPECT_FLOAT_EQ (plain (b, "speed"), plain (a, "speed"));
}

// Bad blobs leave the current state exactly as it was.
struct BadBlob
{
    const char* what;
    // make is given a valid blob from a default processor, so a case can derive its bad bytes from
    // real data.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

juce::MemoryBlock treeBlob (const juce::String& xml)
{
    // The blob's own framing is valid and holds only a tree section, so only the XML inside is
    // under test.
    qor::StateSection s { "TREE", juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()) };
    return qor::writeStateBlob ({ s });
}

class BadState : public ::testing::TestWithParam<BadBlob> {};

TEST_P (BadState, LeavesTheCurrentStateUntouched)
{
    QORProcessor donor;
    const auto valid = stateOf (donor);

    QORProcessor p;
    customise (p);
    // The snapshot is taken after customise, so a bad blob that resets anything to a default shows
    // up as a difference.
    const auto before = stateOf (p);

    const auto bad = GetParam().make (valid);
    p.setStateInformation (bad.getData(), (int) bad.getSize());
    EXPECT_EQ (stateOf (p), before) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P (
    Table, BadState,
    ::testing::Values (
        BadBlob { "empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
        BadBlob { "magic only", [] (const juce::MemoryBlock&) { return juce::MemoryBlock ("QORSTATE", 8); } },
        BadBlob { "truncated in the tree",
                  [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); } },
        BadBlob { "truncated by one byte",
                  [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), v.getSize() - 1); } },
        BadBlob { "garbage",
                  [] (const juce::MemoryBlock&)
                  {
                      juce::MemoryBlock b (4096);
                      juce::Random r (7);
                      // A fixed seed makes the garbage the same on every run.
                      r.fillBitsRandomly (b.getData(), b.getSize());
                      return b;
                  } },
        BadBlob { "another plug-in's XML",
                  [] (const juce::MemoryBlock&)
                  {
                      const juce::String s ("<?xml version=\"1.0\"?><PARAMS><PARAM id=\"speed\" value=\"50\"/></PARAMS>");
                      return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8());
                  } },
        BadBlob { "version 0",
                  [] (const juce::MemoryBlock& v)
                  {
                      auto b = v;
                      // This zeroes the byte just after the eight bytes of magic, which this case
                      // treats as the version.
                      static_cast<char*> (b.getData())[8] = 0;
                      return b;
                  } },
        BadBlob { "tree of another type", [] (const juce::MemoryBlock&) { return treeBlob ("<OTHER speed=\"5\"/>"); } },
        BadBlob { "tree that is not XML", [] (const juce::MemoryBlock&) { return treeBlob ("PARAMS speed=5"); } }));

TEST (State, NonNumbersAndMissingParametersFallBackToDefaults)
{
    QORProcessor p;
    customise (p);
    // This tree is accepted, unlike the BadState cases. "1e999" overflows a float to infinity and
    // falls back to its default like "nan", while -400 is clamped to the range's bottom of -24.
    // Parameters the tree leaves out take their defaults, not the values customise gave them.
    const auto blob = treeBlob ("<PARAMS><PARAM id=\"speed\" value=\"nan\"/><PARAM id=\"pitch\" value=\"1e999\"/>"
                                "<PARAM id=\"out\" value=\"-400\"/><PARAM id=\"mix\" value=\"50\"/></PARAMS>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (plain (p, "speed"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "pitch"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "out"), -24.0f);   // clamped
    EXPECT_FLOAT_EQ (plain (p, "mix"), 50.0f);
    EXPECT_FLOAT_EQ (plain (p, "mode"), 1.0f);    // missing: default
    EXPECT_FLOAT_EQ (plain (p, "locut"), 20.0f);
    // Editor properties are not carried over from the state before loading: a tree without uiScale
    // leaves none.
    EXPECT_FALSE (p.apvts.state.hasProperty ("uiScale"));
}
} // namespace
