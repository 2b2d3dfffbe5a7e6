/*
 * Looks online for a newer release. startUpdateCheck runs fetchNewerVersion on a background
 * thread. That function downloads the manifest, picks this product's version with manifestVersion
 * and compares it to ownVersion with isNewerVersion. Only a strictly newer version is handed back,
 * on the message thread. ownVersion and siteAddress come from build macros.
 */
#include "editor/UpdateCheck.h"

#include <juce_events/juce_events.h>

namespace qor
{
juce::String ownVersion()
{
    return JucePlugin_VersionString;
}

juce::String siteAddress()
{
    return QOR_SITE_URL;
}

bool isNewerVersion (const juce::String& own, const juce::String& found)
{
    // For example, "1.2" against "1.10" is newer because 2 < 10 at the second position. "1.2"
    // against "1.2.0" is equal, so false. Non-numeric pieces count as 0.
    const auto a = juce::StringArray::fromTokens (own.trim(), ".", "");
    const auto b = juce::StringArray::fromTokens (found.trim(), ".", "");
    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const int x = i < a.size() ? a[i].getIntValue() : 0;
        const int y = i < b.size() ? b[i].getIntValue() : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

juce::String manifestVersion (const juce::String& json)
{
    const auto parsed = juce::JSON::parse (json);
    // getArray gives null when the property is missing or not an array, which includes unparsable
    // text.
    const auto* products = parsed.getProperty ("products", {}).getArray();
    if (products == nullptr)
        return {};
    juce::String version;
    for (const auto& product : *products)
        if (product.getProperty ("id", {}).toString() == "qo-r")
            version = product.getProperty ("version", {}).toString();
    return version;
}

juce::URL manifestUrl (const juce::String& site)
{
    // Trailing slashes are trimmed, so "site/" and "site" give the same address.
    return juce::URL (site.trimCharactersAtEnd ("/") + "/center/manifest.json");
}

juce::String fetchNewerVersion (const juce::URL& manifest, const juce::String& own, int timeoutMs)
{
    int status = 0;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (timeoutMs)
                             .withStatusCode (&status);
    const auto stream = manifest.createInputStream (options);
    // A status of 400 or above counts as failure even if a body arrived.
    if (stream == nullptr || status >= 400)
        return {};
    const auto found = manifestVersion (stream->readEntireStreamAsString());
    return found.isNotEmpty() && isNewerVersion (own, found) ? found : juce::String();
}

void startUpdateCheck (const juce::URL& manifest, std::function<void (const juce::String&)> onNewer)
{
    // The lambda captures its own copies of the URL and the callback, and nothing waits for the
    // thread.
    juce::Thread::launch ([manifest, onNewer = std::move (onNewer)]
    {
        const auto newer = fetchNewerVersion (manifest, ownVersion());
        if (newer.isNotEmpty())
            juce::MessageManager::callAsync ([onNewer, newer] { onNewer (newer); });
    });
}
} // namespace qor
