#pragma once

// What the real-window checks share: a host's plug-in window, pumping the
// message loop, and a thread that processes audio meanwhile.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace qorvalidate
{
// A host's plug-in window: a top-level window that takes the size the
// editor reports.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& e) : editor (e)
    {
        addAndMakeVisible (editor);
        fit();
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { removeChildComponent (&editor); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            fit();
    }

    // The editor's size on screen, its zoom transform included.
    void fit()
    {
        const auto shown = editor.getBoundsInParent();
        setSize (std::max (shown.getWidth(), 1), std::max (shown.getHeight(), 1));
    }

private:
    juce::AudioProcessorEditor& editor;
};

inline void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Pumps until the editor's size differs from `from`, for at most a second.
inline juce::Rectangle<int> waitForResize (juce::Component& c, juce::Rectangle<int> from)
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
} // namespace qorvalidate
