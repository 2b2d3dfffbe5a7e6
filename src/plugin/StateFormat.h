#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace qor
{
// The host project state is a small container of tagged sections:
//
//   "QORSTATE"              8 bytes magic
//   version                 uint32, little endian
//   { tag[4], size uint32 LE, size bytes }...
//
// Readers skip sections they do not know, so later versions can add
// sections (the clip) without breaking older projects, and a damaged
// section at the end costs only that section.
inline constexpr char kStateMagic[] = "QORSTATE";
inline constexpr juce::uint32 kStateVersion = 1;
inline constexpr char kTreeSectionTag[] = "TREE";
inline constexpr char kClipSectionTag[] = "CLIP";
inline constexpr char kLaneSectionTag[] = "LANE";

struct StateSection
{
    juce::String tag;        // exactly four ASCII characters
    juce::MemoryBlock data;
};

juce::MemoryBlock writeStateBlob (const std::vector<StateSection>& sections);

struct ParsedState
{
    juce::uint32 version = 0;
    std::vector<StateSection> sections;   // the complete sections, in order
    bool truncated = false;               // a section ran past the end of the data

    const StateSection* find (const char* tag) const;
};

// False when the data is not one of our state blobs at all.
bool readStateBlob (const void* data, size_t size, ParsedState& out);
} // namespace qor
