/*
 * Looks for the companion bundle in each given folder and launches the first one found. Failing
 * that, it opens the web site, and it reports which of the two opened, if either.
 */
#include "editor/Companion.h"

namespace qor
{
juce::Array<juce::File> companionFolders()
{
#if JUCE_MAC
    return { juce::File ("/Applications"), juce::File ("~/Applications") };
#else
    return {};
#endif
}

CompanionOpened openCompanion (const CompanionLauncher& launcher, const juce::String& site,
                               const juce::Array<juce::File>& folders)
{
    for (const auto& folder : folders)
    {
        const auto app = folder.getChildFile ("Brightfen Center.app");
        // A bundle that exists but fails to launch falls through to the next folder, and only
        // after all folders to the site.
        if (app.exists() && launcher.launchApp (app))
            return CompanionOpened::application;
    }
    if (site.isNotEmpty() && launcher.openInBrowser (juce::URL (site)))
        return CompanionOpened::website;
    return CompanionOpened::nothing;
}
} // namespace qor
