// The editor in real windows: opened and closed again and again through the
// plug-in's own interface while audio runs on another thread.
#include "validate/Checks.h"

#include "host/TimelineHost.h"
#include "plugin/PluginProcessor.h"
#include "validate/Signals.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <vector>
#include <thread>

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

struct Look { double zoom; bool open; int width, height; };
const Look looks[] = { { 1.0, true, 640, 700 }, { 1.25, false, 800, 790 }, { 0.75, true, 480, 525 },
                       { 1.5, true, 960, 1050 }, { 0.9, false, 576, 569 } };
} // namespace

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void checkEditorWindows (juce::AudioProcessor& p, Report& r, const Options& o, int cycles)
{
    r.run ("the editor opened and closed " + juce::String (cycles)
               + " times in a window at five zoom and panel settings while audio runs",
           [&]() -> juce::String
    {
        juce::Random rng (o.seed + 11);
        qor::TimelineHost host (p);
        host.setTrack (makeSignal (Signal::noise, 2, 48000, 48000.0, rng));
        host.setLoop (0, 48000);
        host.prepare (48000.0, 256);
        host.play();
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, 256);
            while (running.load())
            {
                host.process (256, &block);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (5));   // about a block's time
            }
        });

        std::vector<juce::MemoryBlock> states;
        for (const auto& look : looks)
            states.push_back (stateWithLook (look.zoom, look.open));

        juce::String problem;
        for (int i = 0; i < cycles && problem.isEmpty(); ++i)
        {
            // Each opening restores a project with another zoom and panel: the
            // view must report the size they make.
            const auto& look = looks[(size_t) i % std::size (looks)];
            const auto& state = states[(size_t) i % std::size (looks)];
            p.setStateInformation (state.getData(), (int) state.getSize());
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
            if (editor == nullptr)
            {
                problem = "no editor at opening " + juce::String (i + 1);
                break;
            }
            juce::DocumentWindow window ("QO-R", juce::Colours::black, 0);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            // Let the editor's timers tick and its window paint.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
            const auto w = editor->getWidth(), h = editor->getHeight();
            if (std::abs (w - look.width) > 1 || std::abs (h - look.height) > 1)
                problem = "at zoom " + juce::String (look.zoom) + (look.open ? " (panel open)" : " (panel closed)")
                          + " the view reported " + juce::String (w) + " x " + juce::String (h) + ", not "
                          + juce::String (look.width) + " x " + juce::String (look.height);
            window.setVisible (false);
            window.clearContentComponent();
            editor.reset();
        }
        running.store (false);
        audio.join();
        p.releaseResources();
        if (problem.isEmpty() && blocks.load() < cycles)
            problem = "audio did not run while the editor was open";
        return problem;
    });
}
} // namespace qorvalidate
