// The plug-in's editor in real windows: opened and closed again and again
// while a host thread keeps processing, with scale changes that make the
// view ask the host's window for a new size.
#include "validate/Checks.h"

#include <atomic>
#include <thread>

namespace qorvalidate
{
namespace
{
// A host's plug-in window: a top-level window that takes the size the
// editor reports.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& e) : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (std::max (editor.getWidth(), 1), std::max (editor.getHeight(), 1));
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { removeChildComponent (&editor); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (std::max (editor.getWidth(), 1), std::max (editor.getHeight(), 1));
    }

private:
    juce::AudioProcessorEditor& editor;
};

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Pumps until the editor's size differs from `from`, for at most a second.
juce::Rectangle<int> waitForResize (juce::Component& c, juce::Rectangle<int> from)
{
    for (int waited = 0; c.getLocalBounds() == from && waited < 1000; waited += 10)
        pump (10);
    return c.getLocalBounds();
}

// Processes blocks at roughly real time on its own thread until stopped.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p) : proc (p)
    {
        proc.setPlayConfigDetails (2, 2, 48000.0, 512);
        proc.prepareToPlay (48000.0, 512);
        worker = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        worker.join();
        proc.releaseResources();
    }

    int blocks() const noexcept { return processed.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (std::max (proc.getTotalNumInputChannels(), proc.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        juce::Random rng (7);
        while (running)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, 0.2f * (rng.nextFloat() - 0.5f));
            proc.processBlock (buffer, midi);
            processed.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    juce::AudioProcessor& proc;
    std::atomic<bool> running { true };
    std::atomic<int> processed { 0 };
    std::thread worker;
};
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

        AudioThread audio (p);
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
            if (editor == nullptr)
                return "no editor at cycle " + juce::String (cycle);
            {
                HostWindow window (*editor);
                pump (30);
                const auto base = editor->getLocalBounds();
                if (base.getWidth() < 200 || base.getHeight() < 200)
                    return "the editor's window is " + base.toString() + " at cycle " + juce::String (cycle);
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
                    if (waitForResize (*editor, scaled) != base)
                        return "back at scale 1 the view reported " + editor->getLocalBounds().toString();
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
