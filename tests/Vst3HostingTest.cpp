// The built VST3, loaded through the framework's VST3 hosting as a DAW would.
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// The helper scans the built VST3 at QOR_VST3_PATH and instantiates the first description at 48
// kHz with 256-sample blocks. It returns null when the scan finds nothing, so callers assert
// non-null before use.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (QOR_VST3_PATH).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 256, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

TEST (Vst3, DescribesItselfWithItsNameVendorVersionAndCategory)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (QOR_VST3_PATH).getFullPathName());
    // The bundle must describe exactly one plugin type.
    ASSERT_EQ (types.size(), 1);
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "QO-R");
    EXPECT_EQ (d.manufacturerName, "Brightfen");
    EXPECT_EQ (d.version, "2.10.0");
    EXPECT_TRUE (d.category.contains ("Fx"));
    EXPECT_FALSE (d.isInstrument);
}

TEST (Vst3, ExposesTheParametersInOrderPlusTheHostBypass)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // The plugin's own parameters come first, and the host's bypass is the one extra at the end.
    ASSERT_EQ (params.size(), qor::kNumParams + 1);
    EXPECT_EQ (params[0]->getName (100), "Mode");
    EXPECT_EQ (params[1]->getName (100), "Speed");
    EXPECT_EQ (params[32]->getName (100), "Sidechain Response");
    EXPECT_EQ (params[1]->getText (0.75f, 100).getFloatValue(), 100.0f);
}

TEST (Vst3, StateRoundTripsThroughTheHostBoundary)
{
    auto a = loadBuiltPlugin();
    ASSERT_NE (a, nullptr);
    auto& pa = a->getParameters();
    // Each pair is a parameter index and a normalised value, set through the host wrapper as
    // automation would be.
    const std::vector<std::pair<int, float>> values { { 0, 0.0f }, { 1, 0.8125f }, { 2, 0.25f }, { 8, 0.4f }, { 26, 0.0f }, { 27, 0.3f } };
    for (auto [index, v] : values)
        pa[index]->setValueNotifyingHost (v);

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = loadBuiltPlugin();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    for (auto [index, v] : values)
        EXPECT_NEAR (b->getParameters()[index]->getValue(), pa[index]->getValue(), 1.0e-6f) << index;

    juce::MemoryBlock again;
    b->getStateInformation (again);
    // Byte-identical state after a restore shows that saving and loading are exact inverses across
    // the hosting layer.
    EXPECT_EQ (again, state);
}

TEST (Vst3, PassesAudioThroughOnAHostTimeline)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto track = qortest::stereoSines (24000, 48000.0);
    qor::TimelineHost host (*plugin);
    host.setTrack (track);
    host.prepare (48000.0, 256);
    host.play();
    const auto out = host.run (track.getNumSamples());
    ASSERT_EQ (out.getNumChannels(), 2);
    // The comparison starts at sample 960 (20 ms at 48 kHz). From there to the end of the track,
    // output must equal input exactly.
    EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (0, 960), track.getReadPointer (0, 960), 24000 - 960), 0.0f);
    plugin->releaseResources();
}
} // namespace
