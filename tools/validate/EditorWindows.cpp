// The plug-in's editor in real windows: opened and closed again and again
// while a host thread keeps processing, with scale changes that make the
// view ask the host's window for a new size.
#include "validate/Checks.h"
#include "validate/RealWindow.h"

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

namespace qorvalidate
{
namespace
{
// A project state holding the editor's zoom and panel settings, made by the
// engine in this process in the plug-in's own state format and wrapped as the
// framework's VST3 hosting stores a plug-in's component state.
juce::MemoryBlock stateWithLook (double zoom, bool panelOpen)
{
    QORProcessor engine;
    engine.apvts.state.setProperty ("uiScale", zoom, nullptr);
    engine.apvts.state.setProperty ("motionOpen", panelOpen, nullptr);
    juce::MemoryBlock blob;
    engine.getStateInformation (blob);
    juce::XmlElement hosted ("VST3PluginState");
    hosted.createNewChildElement ("IComponent")->addTextElement (blob.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hosted, wrapped);
    return wrapped;
}

struct Look
{
    double zoom;
    bool open;
    int width, height;
};
const Look looks[] = { { 1.0, true, 640, 700 }, { 1.25, false, 800, 790 }, { 0.75, true, 480, 525 },
                       { 1.5, true, 960, 1050 }, { 0.9, false, 576, 569 } };
} // namespace

void checkEditorWindows (juce::AudioProcessor& p, Report& r, int cycles)
{
    r.run ("editor opened and closed " + juce::String (cycles) + " times in real windows while audio runs",
           [&]() -> juce::String
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            return "no display to open windows on (run under a display server, e.g. Xvfb)";
        if (! p.hasEditor())
            return "the plug-in reports no editor";

        std::vector<juce::MemoryBlock> states;
        for (const auto& look : looks)
            states.push_back (stateWithLook (look.zoom, look.open));

        AudioThread audio (p);
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            // Each opening restores a project with another zoom and panel: the
            // view must report the size they make.
            const auto& look = looks[(size_t) cycle % std::size (looks)];
            const auto& state = states[(size_t) cycle % std::size (looks)];
            p.setStateInformation (state.getData(), (int) state.getSize());
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
            if (editor == nullptr)
                return "no editor at cycle " + juce::String (cycle);
            {
                HostWindow window (*editor);
                pump (30);
                const auto base = editor->getLocalBounds();
                if (std::abs (base.getWidth() - look.width) > 1 || std::abs (base.getHeight() - look.height) > 1)
                    return "at zoom " + juce::String (look.zoom) + (look.open ? " (panel open)" : " (panel closed)")
                           + " the view reported " + base.toString() + ", not " + juce::String (look.width) + " x "
                           + juce::String (look.height);
                if (window.getLocalBounds() != base)
                    return "the host window did not take the editor's size";

                // Every fifth opening the host scales the view: the plug-in
                // must report its new size, and the window must follow.
                if (cycle % 5 == 2)
                {
                    editor->setScaleFactor (1.5f);
                    const auto scaled = waitForResize (*editor, base);
                    if (std::abs (scaled.getWidth() - juce::roundToInt (base.getWidth() * 1.5f)) > 2)
                        return "at scale 1.5 the view reported " + scaled.toString() + " (from " + base.toString() + ")";
                    if (window.getLocalBounds() != scaled)
                        return "the host window did not follow the view's new size";
                    editor->setScaleFactor (1.0f);
                    const auto back = waitForResize (*editor, scaled);   // within a unit: zoomed sizes round
                    if (std::abs (back.getWidth() - base.getWidth()) > 1 || std::abs (back.getHeight() - base.getHeight()) > 1)
                        return "back at scale 1 the view reported " + back.toString() + " (was " + base.toString() + ")";
                }
            }
            editor.reset();
            pump (5);
        }
        if (audio.blocks() < cycles)
            return "audio stalled while the editor opened (" + juce::String (audio.blocks()) + " blocks)";
        return {};
    });
}
} // namespace qorvalidate
