#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qor
{
// How the companion application and the web site are opened. The defaults
// launch the bundle and the default browser; tests put their own in.
struct CompanionLauncher
{
    std::function<bool (const juce::File&)> launchApp = [] (const juce::File& app) { return app.startAsProcess(); };
    std::function<bool (const juce::URL&)> openInBrowser = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
};

// Where the companion's bundle may be: the system's and the user's
// application folders on macOS; none elsewhere (there is no bundle to run).
juce::Array<juce::File> companionFolders();

enum class CompanionOpened { application, website, nothing };

// Launches "Brightfen Center.app" from the first folder that holds it; when
// none does or the launch fails, opens the site instead (nothing without one).
CompanionOpened openCompanion (const CompanionLauncher& launcher, const juce::String& site,
                               const juce::Array<juce::File>& folders = companionFolders());
} // namespace qor
