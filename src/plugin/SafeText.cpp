#include "plugin/SafeText.h"

namespace qor
{
bool textFromUtf8 (const void* data, size_t size, juce::String& out)
{
    if (size > (size_t) std::numeric_limits<int>::max() - 1)
        return false;
    if (size == 0)
    {
        out = {};
        return true;
    }
    // A terminated copy: the validator reads up to the terminator.
    juce::HeapBlock<char> copy (size + 1);
    std::memcpy (copy.get(), data, size);
    copy[size] = 0;
    if (std::memchr (copy.get(), 0, size) != nullptr)
        return false;   // embedded zero bytes are no text of ours
    if (! juce::CharPointer_UTF8::isValidString (copy.get(), (int) size + 1))
        return false;
    out = juce::String::fromUTF8 (copy.get(), (int) size);
    return true;
}

bool readTextFile (const juce::File& file, juce::String& out)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;
    return textFromUtf8 (bytes.getData(), bytes.getSize(), out);
}
} // namespace qor
