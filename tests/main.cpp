#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// The framework's message manager and singletons for the whole run, and a
// private settings folder so no test reads or writes the user's defaults.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        settings = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qor-tests-config")
                       .getNonexistentSibling();
        settings.createDirectory();
        setenv ("XDG_CONFIG_HOME", settings.getFullPathName().toRawUTF8(), 1);
        juceSystem = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juceSystem.reset();
        settings.deleteRecursively();
    }

private:
    juce::File settings;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceSystem;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
