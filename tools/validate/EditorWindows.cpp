// The editor in real windows: opened and closed again and again through the
// plug-in's own interface while audio runs on another thread.
#include "validate/Checks.h"

#include "host/TimelineHost.h"
#include "validate/Signals.h"

#include <atomic>
#include <thread>

namespace qorvalidate
{
bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void checkEditorWindows (juce::AudioProcessor& p, Report& r, const Options& o, int cycles)
{
    r.run ("the editor opened and closed " + juce::String (cycles) + " times in a window while audio runs",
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

        juce::String problem;
        for (int i = 0; i < cycles && problem.isEmpty(); ++i)
        {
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
            if (w != 640 || (h != 700 && h != 632))
                problem = "the view reported " + juce::String (w) + " x " + juce::String (h) + " at opening "
                          + juce::String (i + 1);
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
