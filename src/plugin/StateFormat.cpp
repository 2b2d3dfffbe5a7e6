/*
 * Writes and reads the tagged-section container laid out in the header. writeStateBlob emits the
 * magic, the version, then each section as its four tag bytes, a little-endian length and the
 * data, in the order given. readStateBlob checks the magic and a nonzero version, then walks the
 * sections one after another, copying each complete one and stopping with truncated set at the
 * first that does not fit. ParsedState::find returns the first section whose tag matches, so a
 * repeated tag is shadowed by its earlier copy.
 */
#include "plugin/StateFormat.h"

#include <cstring>

namespace qor
{
namespace
{
constexpr size_t kMagicSize = 8;
// The header is the 8 magic bytes plus the 4-byte version, so 12 bytes; anything shorter is
// refused outright.
constexpr size_t kHeaderSize = kMagicSize + 4;
constexpr size_t kSectionHeaderSize = 8;

void putU32 (juce::MemoryOutputStream& out, juce::uint32 v)
{
    out.writeInt ((int) v);   // JUCE streams write little endian
}

// Built byte by byte so the result does not depend on the machine's byte order, matching the
// little-endian bytes putU32 writes.
juce::uint32 getU32 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16)
           | ((juce::uint32) p[3] << 24);
}
} // namespace

juce::MemoryBlock writeStateBlob (const std::vector<StateSection>& sections)
{
    juce::MemoryOutputStream out;
    out.write (kStateMagic, kMagicSize);
    putU32 (out, kStateVersion);
    for (const auto& s : sections)
    {
        // Only four bytes of the tag are written, so a longer tag would be cut and a shorter one
        // would read past its text in release builds.
        jassert (s.tag.length() == 4);
        out.write (s.tag.toRawUTF8(), 4);
        putU32 (out, (juce::uint32) s.data.getSize());
        out.write (s.data.getData(), s.data.getSize());
    }
    return out.getMemoryBlock();
}

const StateSection* ParsedState::find (const char* tag) const
{
    for (const auto& s : sections)
        if (s.tag == tag)
            return &s;
    return nullptr;
}

bool readStateBlob (const void* data, size_t size, ParsedState& out)
{
    // Reset first, so a refused blob leaves no sections from an earlier read.
    out = {};
    if (data == nullptr || size < kHeaderSize || std::memcmp (data, kStateMagic, kMagicSize) != 0)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    out.version = getU32 (bytes + kMagicSize);
    if (out.version == 0)
        return false;

    size_t at = kHeaderSize;
    while (at < size)
    {
        // This check comes first, so the subtraction on the next lines cannot wrap below zero.
        if (size - at < kSectionHeaderSize)
        {
            out.truncated = true;
            break;
        }
        const auto length = (size_t) getU32 (bytes + at + 4);
        // Compared as a remainder rather than at plus length, which cannot overflow; e.g. size 20,
        // at 12, length 10 leaves 20 - 12 - 8 = 0 < 10, so the read stops as truncated.
        if (size - at - kSectionHeaderSize < length)
        {
            out.truncated = true;
            break;
        }
        StateSection s;
        s.tag = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + at), 4);
        s.data.append (bytes + at + kSectionHeaderSize, length);
        out.sections.push_back (std::move (s));
        at += kSectionHeaderSize + length;
    }
    // A truncated blob still returns true with the sections read so far.
    return true;
}
} // namespace qor
