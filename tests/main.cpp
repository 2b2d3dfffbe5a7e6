#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// The framework's message manager and singletons for the whole run, and a
// private home folder so no test reads or writes the user's defaults (the
// framework places application data under the home folder).
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // One folder per test process: ctest runs processes side by side, and a
        // shared folder would let one test's default file overwrite another's.
        settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("qor-tests-config-" + juce::Uuid().toString());
        settings.createDirectory();
        setenv ("HOME", settings.getFullPathName().toRawUTF8(), 1);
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
