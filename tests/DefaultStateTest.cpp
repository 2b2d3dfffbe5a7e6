/*
 * These tests cover the per-user default state file that a new QORProcessor loads when it is
 * constructed. They check where the file lives and its exact XML text format, and that a new
 * instance picks it up. They also check that a project restore overrides it and that a truncated
 * file is ignored. SetUp and TearDown delete the file through a throwaway instance, so no test
 * inherits another's saved default.
 */
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
class DefaultState : public ::testing::Test
{
protected:
    // Any saved default would change what every later QORProcessor starts with, so the file is
    // removed both before and after each test.
    void SetUp() override { QORProcessor().clearDefault(); }
    void TearDown() override { QORProcessor().clearDefault(); }

    static void setPlain (QORProcessor& p, const char* id, float v) { qor::setPlainValue (p.apvts, id, v); }
};

// The file is default.state, two folder levels below the user application-data directory. The test
// also requires the path to sit in the test run's own config area.
TEST_F (DefaultState, LivesInTheMakersFolder)
{
    QORProcessor p;
    const auto f = p.defaultStateFile();
    EXPECT_EQ (f.getFileName(), "default.state");
    EXPECT_EQ (f.getParentDirectory().getFileName(), "QO-R");
    EXPECT_EQ (f.getParentDirectory().getParentDirectory().getFileName(), "Brightfen");
    EXPECT_TRUE (f.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
    // The test run's own home, never the user's real default file.
    EXPECT_TRUE (f.getFullPathName().contains ("qor-tests-config-")) << f.getFullPathName();
}

// The second save replaces the first, so the file must hold speed 50, not 25.
TEST_F (DefaultState, SavingTwiceKeepsTheSecondAsXmlWithCrLf)
{
    QORProcessor p;
    setPlain (p, "speed", 25.0f);
    p.saveCurrentAsDefault();
    setPlain (p, "speed", 50.0f);
    p.saveCurrentAsDefault();

    const auto f = p.defaultStateFile();
    ASSERT_TRUE (f.existsAsFile());
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // After every CRLF is removed, no bare LF may remain, which proves all line breaks are CRLF. A
    // first byte of 0xef would mean a UTF-8 byte-order mark.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_NE ((unsigned char) bytes[0], 0xef);   // no byte-order mark

    const auto xml = juce::parseXML (f);
    ASSERT_NE (xml, nullptr);
    auto* speed = xml->getChildByAttribute ("id", "speed");
    ASSERT_NE (speed, nullptr);
    EXPECT_NEAR (speed->getDoubleAttribute ("value"), 50.0, 1.0e-4);
}

TEST_F (DefaultState, ClearingWhenAbsentIsHarmless)
{
    QORProcessor p;
    EXPECT_FALSE (p.defaultStateFile().exists());
    p.clearDefault();
    p.clearDefault();
    EXPECT_FALSE (p.defaultStateFile().exists());
}

// The default carries both a parameter and a plain state property (skin). Once the default is
// cleared, the next instance falls back to the built-in mix of 100.
TEST_F (DefaultState, ANewInstanceStartsFromIt)
{
    {
        QORProcessor p;
        setPlain (p, "mix", 40.0f);
        p.apvts.state.setProperty ("skin", 1, nullptr);
        p.saveCurrentAsDefault();
    }
    QORProcessor fresh;
    EXPECT_FLOAT_EQ (fresh.apvts.getRawParameterValue ("mix")->load(), 40.0f);
    EXPECT_EQ ((int) fresh.apvts.state["skin"], 1);

    fresh.clearDefault();
    QORProcessor plain;
    EXPECT_FLOAT_EQ (plain.apvts.getRawParameterValue ("mix")->load(), 100.0f);
}

// The default is applied at construction, and setStateInformation then overwrites it, so the
// project's 70 wins over the default's 40.
TEST_F (DefaultState, AProjectRestoreStillWinsOverIt)
{
    juce::MemoryBlock project;
    {
        QORProcessor p;
        setPlain (p, "mix", 70.0f);
        p.getStateInformation (project);
        setPlain (p, "mix", 40.0f);
        p.saveCurrentAsDefault();
    }
    QORProcessor restored;
    restored.setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("mix")->load(), 70.0f);
}

TEST_F (DefaultState, ACorruptFileIsIgnored)
{
    QORProcessor p;
    // The folder is created first because clearDefault in SetUp may have left it missing.
    ASSERT_TRUE (p.defaultStateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (p.defaultStateFile().replaceWithText ("<PARAMS><PARAM id=\"mix\" value=\"4"));
    QORProcessor fresh;
    // The XML is cut off inside an attribute, so the new instance keeps the built-in mix of 100
    // rather than a partial value.
    EXPECT_FLOAT_EQ (fresh.apvts.getRawParameterValue ("mix")->load(), 100.0f);
}
} // namespace
