/*
 * Finds the user's default state file and stores a ValueTree there as XML text or loads one from
 * it.
 */
#include "plugin/DefaultState.h"

#include "plugin/SafeText.h"

namespace qor
{
juce::File defaultStateLocation()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Brightfen")
        .getChildFile ("QO-R")
        .getChildFile ("default.state");
}

bool writeStateXmlFile (const juce::ValueTree& tree, const juce::File& file)
{
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    // createDirectory also succeeds when the folder already exists, so only a folder that cannot
    // be made stops the write.
    if (! file.getParentDirectory().createDirectory())
        return false;
    // replaceWithText writes to a temporary file first, so a failed write
    // keeps the previous content.
    return file.replaceWithText (xml->toString(), false, false, "\r\n");
}

juce::ValueTree readStateXmlFile (const juce::File& file, const juce::Identifier& expectedType)
{
    juce::String text;
    if (! readTextFile (file, text))
        return {};
    const auto xml = juce::parseXML (text);
    // A file whose root tag differs from the expected type is refused rather than restored.
    if (xml == nullptr || ! xml->hasTagName (expectedType.toString()))
        return {};
    return juce::ValueTree::fromXml (*xml);
}
} // namespace qor
