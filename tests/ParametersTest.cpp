/*
 * Checks every host parameter against a fixed table: order, ID, name, label, default, range or
 * choice count, and JUCE parameter class. Defaults are compared in plain units, both through the
 * parameter and through the raw value in the state. The speed parameter gets separate tests, which
 * show its normalised value is linear in semitones and that out-of-range values clamp. Other tests
 * fix the order of several choice lists and the text the host displays.
 */
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The JUCE parameter class a table row must turn out to be.
enum class Kind { Float, Choice, Bool };

struct ParamRow
{
    const char* id;
    const char* name;
    Kind kind;
    // For this table, 0 means either the field does not apply or the range has no step.
    float start, end, interval, skew;   // floats only
    float def;                          // plain value (choice index, 0/1)
    int numChoices;                     // choices only
    const char* label;
};

// The parameter table, in host order.
const ParamRow kTable[] = {
    { "mode", "Mode", Kind::Choice, 0, 0, 0, 0, 1, 2, "" },
    { "speed", "Speed", Kind::Float, -75, 300, 0, 0, 0, 0, "%" },
    { "pitch", "Pitch Trim", Kind::Float, -24, 24, 0.01f, 1, 0, 0, "st" },
    { "unit", "Display", Kind::Choice, 0, 0, 0, 0, 0, 2, "" },
    { "learnq", "Learn End Quantize", Kind::Choice, 0, 0, 0, 0, 0, 25, "" },
    { "learnlen", "Learn Length", Kind::Choice, 0, 0, 0, 0, 0, 14, "" },
    { "glide", "Glide", Kind::Float, 0, 4, 0.01f, 0.5f, 0, 0, "s" },
    { "scrub", "Scrub Speed", Kind::Float, 0.25f, 8, 0.01f, 0.4f, 1.2f, 0, "x" },
    { "mix", "Mix", Kind::Float, 0, 100, 0.1f, 1, 100, 0, "%" },
    { "rev", "Reverse", Kind::Bool, 0, 0, 0, 0, 0, 0, "" },
    { "source", "Learn Source", Kind::Choice, 0, 0, 0, 0, 0, 2, "" },
    { "trimq", "Trim Snap", Kind::Choice, 0, 0, 0, 0, 0, 20, "" },
    { "motion", "Motion", Kind::Bool, 0, 0, 0, 0, 0, 0, "" },
    { "plane", "Pitch Lane", Kind::Bool, 0, 0, 0, 0, 0, 0, "" },
    { "eq", "Filter", Kind::Bool, 0, 0, 0, 0, 0, 0, "" },
    { "locut", "Low Cut", Kind::Float, 20, 2000, 1, 0.35f, 20, 0, "Hz" },
    { "hicut", "High Cut", Kind::Float, 1000, 20000, 1, 0.5f, 20000, 0, "Hz" },
    { "loslope", "Low Cut Slope", Kind::Choice, 0, 0, 0, 0, 1, 5, "" },
    { "hislope", "High Cut Slope", Kind::Choice, 0, 0, 0, 0, 1, 5, "" },
    { "tone", "Tone", Kind::Float, -100, 100, 0.1f, 1, 0, 0, "%" },
    { "tonemode", "Tone Mode", Kind::Choice, 0, 0, 0, 0, 0, 2, "" },
    { "tape", "Tape", Kind::Bool, 0, 0, 0, 0, 0, 0, "" },
    { "tapemode", "Tape Flavor", Kind::Choice, 0, 0, 0, 0, 0, 3, "" },
    { "ips", "Tape Speed", Kind::Choice, 0, 0, 0, 0, 1, 3, "" },
    { "sat", "Saturation", Kind::Float, 0, 100, 0.1f, 1, 35, 0, "%" },
    { "comp", "Compression", Kind::Float, 0, 100, 0.1f, 1, 25, 0, "%" },
    { "input", "Input", Kind::Bool, 0, 0, 0, 0, 1, 0, "" },
    { "out", "Out", Kind::Float, -24, 12, 0.1f, 1, 0, 0, "" },
    { "scdrive", "Sidechain Drives", Kind::Choice, 0, 0, 0, 0, 0, 4, "" },
    { "scamount", "Sidechain Amount", Kind::Float, -100, 100, 1, 1, 0, 0, "%" },
    { "scthresh", "Sidechain Threshold", Kind::Float, -60, 0, 0.1f, 1, -18, 0, "dB" },
    { "scknee", "Sidechain Knee", Kind::Float, 0, 24, 0.1f, 1, 6, 0, "dB" },
    { "scresp", "Sidechain Response", Kind::Choice, 0, 0, 0, 0, 1, 3, "" },
};

// The count is checked twice, against the table and against the literal 33, so adding a row to
// both still breaks the test.
TEST (Parameters, MatchTheTableInHostOrder)
{
    QORProcessor proc;
    const auto& params = proc.getParameters();
    ASSERT_EQ (params.size(), (int) std::size (kTable));
    ASSERT_EQ (params.size(), 33);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = kTable[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        // convertFrom0to1 maps the normalised default back to plain units, so def is compared in
        // plain units, such as 100 for mix or -18 for scthresh.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.def);
        EXPECT_FLOAT_EQ (proc.apvts.getRawParameterValue (row.id)->load(), row.def);

        switch (row.kind)
        {
            case Kind::Float:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr);
                EXPECT_FLOAT_EQ (f->range.start, row.start);
                EXPECT_FLOAT_EQ (f->range.end, row.end);
                // Speed's interval and skew are not compared, because the SpeedMapping cases below
                // check its mapping directly.
                if (juce::String (row.id) != "speed")
                {
                    EXPECT_FLOAT_EQ (f->range.interval, row.interval);
                    EXPECT_FLOAT_EQ (f->range.skew, row.skew);
                    EXPECT_FALSE (f->range.symmetricSkew);
                }
                break;
            }
            case Kind::Choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                EXPECT_EQ (c->choices.size(), row.numChoices);
                break;
            }
            case Kind::Bool:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
        }
    }
}

// These lists are not in size order. Index 9 of the learn quantize list is 1/8, straight after
// 1/2, and 1/4 never appears.
TEST (Parameters, ChoiceListsKeepTheirOddOrder)
{
    const auto q = qor::learnQuantizeChoices();
    EXPECT_EQ (q[8], "1/2");
    EXPECT_EQ (q[9], "1/8");
    EXPECT_FALSE (q.contains ("1/4"));
    EXPECT_EQ (q[24], "1/16T");
    EXPECT_EQ (qor::learnLengthChoices()[13], "32 Bars");
    EXPECT_EQ (qor::trimSnapChoices()[8], "Bar");
    EXPECT_EQ (qor::trimSnapChoices()[19], "1/2T");
}

struct SpeedCase
{
    float normalised;
    float percent;
};

class SpeedMapping : public ::testing::TestWithParam<SpeedCase> {};

// Normalised 0 to 1 spans ratios 0.25 to 4, which is -24 to +24 semitones or 48 semitones in all.
// So 0.75 is +12 semitones, a ratio of 2, which is +100 %, and 0.25 is -12 semitones, which is -50
// %. Each case is checked in both directions.
TEST_P (SpeedMapping, IsLinearInSemitonesBothWays)
{
    const auto c = GetParam();
    EXPECT_NEAR (qor::speedFromNormalised (c.normalised), c.percent, 1.0e-3f);
    EXPECT_NEAR (qor::normalisedFromSpeed (c.percent), c.normalised, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Table, SpeedMapping,
                          ::testing::Values (SpeedCase { 0.0f, -75.0f }, SpeedCase { 0.5f, 0.0f },
                                             SpeedCase { 1.0f, 300.0f }, SpeedCase { 0.75f, 100.0f },
                                             SpeedCase { 0.25f, -50.0f },
                                             // one semitone up: 2^(1/12) - 1
                                             SpeedCase { 0.5f + 1.0f / 48.0f, 5.946309f }));

// Typed percentages clamp to the nearer end without snapping to steps. Setting 500 % through the
// parameter itself stores 300.
TEST (SpeedMapping, TypedValuesOutsideTheRangeClampToTheNearerEnd)
{
    EXPECT_FLOAT_EQ (qor::snapSpeed (-90.0f), -75.0f);
    EXPECT_FLOAT_EQ (qor::snapSpeed (450.0f), 300.0f);
    EXPECT_FLOAT_EQ (qor::snapSpeed (12.345f), 12.345f);   // no stepping
    EXPECT_NEAR (qor::normalisedFromSpeed (-1000.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (qor::normalisedFromSpeed (1000.0f), 1.0f, 1.0e-6f);

    QORProcessor proc;
    auto* speed = proc.apvts.getParameter ("speed");
    speed->setValueNotifyingHost (speed->convertTo0to1 (500.0f));
    EXPECT_FLOAT_EQ (proc.apvts.getRawParameterValue ("speed")->load(), 300.0f);
}

TEST (Parameters, HostTextUsesTheFrameworkDefaults)
{
    QORProcessor proc;
    auto text = [&] (const char* id, float plain)
    {
        auto* p = proc.apvts.getParameter (id);
        return p->getText (p->convertTo0to1 (plain), 100);
    };
    EXPECT_EQ (text ("mode", 0), "Independent");
    EXPECT_EQ (text ("pitch", 1.5f), "1.50");
    EXPECT_EQ (text ("locut", 100.0f), "100");
    EXPECT_EQ (text ("learnq", 21), "1/2T");
}
} // namespace
