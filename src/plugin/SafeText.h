#pragma once

#include <juce_core/juce_core.h>

namespace qor
{
// Text from bytes that came from outside (project state, files): false for
// anything that is not valid UTF-8, so malformed sequences never reach the
// framework's decoders, which may read past the end of such data.
bool textFromUtf8 (const void* data, size_t size, juce::String& out);

// A whole file as text, or false when it cannot be read or is not UTF-8.
bool readTextFile (const juce::File& file, juce::String& out);
} // namespace qor
