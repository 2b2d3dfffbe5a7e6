#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qor
{
// The plug-in's own version, as the update check compares it.
juce::String ownVersion();

// The maker's web site (a build setting); empty in builds without one, which
// make no request.
juce::String siteAddress();

// True when `found` is a newer version than `own`: dotted integers compared
// position by position, a missing position counting as 0.
bool isNewerVersion (const juce::String& own, const juce::String& found);

// The version the manifest lists for this product ("products"[i]."id" ==
// "qo-r", the last such entry winning); empty when it lists none or the
// text is not such a manifest.
juce::String manifestVersion (const juce::String& json);

// The manifest's address on a site.
juce::URL manifestUrl (const juce::String& site);

// Fetches the manifest on the calling thread; the listed version when it is
// newer than `own`, else empty (offline, time-out, HTTP failure, bad text).
juce::String fetchNewerVersion (const juce::URL& manifest, const juce::String& own, int timeoutMs = 4000);

// One attempt on a detached thread. When a newer version is found,
// `onNewer` is called with it on the message thread; it must hold only weak
// references to whatever it touches, since its owner may be gone by then.
void startUpdateCheck (const juce::URL& manifest, std::function<void (const juce::String&)> onNewer);
} // namespace qor
