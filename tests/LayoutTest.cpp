/*
 * Checks which bus layouts the processor accepts and the fixed facts it reports to a host. Each
 * table case names its channel sets by a small enum that setOf turns into a juce::AudioChannelSet.
 * The test builds a layout from them with one main input, an optional sidechain input and one
 * output, and compares isBusesLayoutSupported with the expected answer. The accepted cases pair
 * matching mono or stereo mains with a sidechain that is disabled, mono or stereo. The refused
 * ones mix main widths, use 5.1 on a main or side bus, or disable the mains. A second test checks
 * name, programs, MIDI, buses and latency.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Channel sets by name: the case table stays free of framework objects.
enum Ch { Off, Mono, Stereo, Surround };

Set setOf (Ch c)
{
    // Off leaves the switch and maps to a disabled set.
    switch (c)
    {
        case Mono: return Set::mono();
        case Stereo: return Set::stereo();
        case Surround: return Set::create5point1();
        case Off: break;
    }
    return Set::disabled();
}

struct LayoutCase
{
    const char* what;
    Ch in, out;
    // With hasSide false the layout has a single input bus, and side is not read.
    bool hasSide;
    Ch side;
    bool accepted;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (Layouts, AcceptMonoOrStereoMainsWithAnOptionalSidechain)
{
    const auto c = GetParam();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (setOf (c.in));
    if (c.hasSide)
        layout.inputBuses.add (setOf (c.side));
    layout.outputBuses.add (setOf (c.out));

    // A fresh processor for each case, so no earlier layout call carries over.
    QORProcessor proc;
    EXPECT_EQ (proc.isBusesLayoutSupported (layout), c.accepted) << c.what;
}

INSTANTIATE_TEST_SUITE_P (
    Table, Layouts,
    ::testing::Values (
        LayoutCase { "stereo, side disabled", Stereo, Stereo, true, Off, true },
        LayoutCase { "stereo, side mono", Stereo, Stereo, true, Mono, true },
        LayoutCase { "stereo, side stereo", Stereo, Stereo, true, Stereo, true },
        LayoutCase { "stereo, no side bus", Stereo, Stereo, false, Off, true },
        LayoutCase { "mono, side stereo", Mono, Mono, true, Stereo, true },
        LayoutCase { "mono in, stereo out", Mono, Stereo, true, Off, false },
        LayoutCase { "stereo in, mono out", Stereo, Mono, true, Off, false },
        LayoutCase { "5.1 main", Surround, Surround, true, Off, false },
        LayoutCase { "side 5.1", Stereo, Stereo, true, Surround, false },
        LayoutCase { "main disabled", Off, Off, true, Off, false }));

TEST (ProcessorFrame, HostFacingConstants)
{
    QORProcessor proc;
    EXPECT_EQ (proc.getName(), "QO-R");
    EXPECT_EQ (proc.getNumPrograms(), 1);
    EXPECT_EQ (proc.getCurrentProgram(), 0);
    EXPECT_EQ (proc.getProgramName (0), "Default");   // a program list entry needs a name
    EXPECT_FALSE (proc.acceptsMidi());
    EXPECT_FALSE (proc.producesMidi());
    EXPECT_TRUE (proc.hasEditor());
    EXPECT_EQ (proc.getTailLengthSeconds(), 0.0);

    // Two input buses, the main and a sidechain that starts disabled with a stereo default, and
    // one output.
    ASSERT_EQ (proc.getBusCount (true), 2);
    ASSERT_EQ (proc.getBusCount (false), 1);
    EXPECT_EQ (proc.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (proc.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (proc.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (proc.getBus (true, 0)->isEnabled());
    EXPECT_FALSE (proc.getBus (true, 1)->isEnabled());
    EXPECT_EQ (proc.getBus (true, 1)->getDefaultLayout(), Set::stereo());

    proc.prepareToPlay (48000.0, 256);
    EXPECT_EQ (proc.getLatencySamples(), 0);
}
} // namespace
