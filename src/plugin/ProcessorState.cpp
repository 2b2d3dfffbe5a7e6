// The project state (parameters, lanes, clip) and the default settings file.
#include "plugin/PluginProcessor.h"

#include "lanes/LanePoints.h"
#include "lanes/LaneState.h"
#include "plugin/DefaultState.h"
#include "plugin/Parameters.h"
#include "plugin/SafeText.h"
#include "plugin/StateFormat.h"

void QORProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    qor::StateSection tree;
    tree.tag = qor::kTreeSectionTag;
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    tree.data.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The lanes as they stand, beside the points they were drawn from: a
    // loaded move need not be one the points can redraw.
    qor::StateSection lanes;
    lanes.tag = qor::kLaneSectionTag;
    lanes.data = qor::encodeLaneRasters (motionLane, pitchLane);

    // The tree last but for the clip: a blob cut short loses the tree and is
    // refused whole, as before the lanes had a section.
    std::vector<qor::StateSection> sections { lanes, tree };
    writeClipSection (sections);
    destData = qor::writeStateBlob (sections);
}

void QORProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    qor::ParsedState parsed;
    if (! qor::readStateBlob (data, (size_t) sizeInBytes, parsed))
        return;

    const auto* section = parsed.find (qor::kTreeSectionTag);
    if (section == nullptr)
        return;

    juce::String text;
    if (! qor::textFromUtf8 (section->data.getData(), section->data.getSize(), text))
        return;
    const auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    restoreTree (juce::ValueTree::fromXml (*xml));
    // Projects from before the stored rasters keep the redraw from the points.
    if (const auto* lanes = parsed.find (qor::kLaneSectionTag);
        lanes != nullptr && qor::decodeLaneRasters (lanes->data, motionLane, pitchLane))
    {
        motionLaneRev.fetch_add (1);
        pitchLaneRev.fetch_add (1);
    }
    restoreClipSection (parsed.find (qor::kClipSectionTag));
}

void QORProcessor::restoreTree (const juce::ValueTree& tree)
{
    // A restore is complete: a parameter missing from the tree, or stored as
    // something that is not a finite number, returns to its default. Values
    // out of range are clamped by the parameters themselves.
    auto clean = tree.createCopy();
    for (const char* id : qor::kParamIds)
    {
        auto* param = apvts.getParameter (id);
        auto child = clean.getChildWithProperty ("id", juce::String (id));
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", juce::String (id), nullptr);
            clean.appendChild (child, nullptr);
        }
        const auto value = child.getProperty ("value");
        const double number = value;
        if (value.isVoid() || ! std::isfinite (number))
            child.setProperty ("value", param->convertFrom0to1 (param->getDefaultValue()), nullptr);
    }
    apvts.replaceState (clean);

    // The rasters follow the restored points, and an open editor reloads them.
    std::vector<qor::LanePt> pts;
    qor::readPtsText (apvts.state["motPts"].toString(), pts);
    qor::rasterizeInto (pts, motionLane);
    qor::readPtsText (apvts.state["pitPts"].toString(), pts);
    qor::rasterizeInto (pts, pitchLane);
    motionLaneRev.fetch_add (1);
    pitchLaneRev.fetch_add (1);
}

//==============================================================================
juce::File QORProcessor::defaultStateFile() const
{
    return qor::defaultStateLocation();
}

void QORProcessor::saveCurrentAsDefault()
{
    qor::writeStateXmlFile (apvts.copyState(), defaultStateFile());
}

void QORProcessor::clearDefault()
{
    defaultStateFile().deleteFile();
}
