#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qor
{
// The user's default settings: "default.state" in Brightfen/QO-R inside the
// user application data folder, the state tree as XML text with CR LF ends.
juce::File defaultStateLocation();

// Writes the tree; leaves the old file (or none) when it cannot.
bool writeStateXmlFile (const juce::ValueTree& tree, const juce::File& file);

// The tree stored in the file, or an invalid tree when the file is missing,
// unreadable or not a tree of the given type.
juce::ValueTree readStateXmlFile (const juce::File& file, const juce::Identifier& expectedType);
} // namespace qor
