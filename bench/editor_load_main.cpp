// qor-editor-load: the message thread's CPU while the editor is open in a
// real window, idle and while a clip plays on the own transport (audio on
// its own thread at real-time pace), as % of one core. Needs a display:
//   tools/validate/with-display.sh build/release/bench/qor-editor-load [seconds]
#include "editor/PluginEditor.h"
#include "editor/ParamAccess.h"
#include "validate/RealWindow.h"

#include <sys/resource.h>

#include <cstdio>

namespace
{
double threadCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The message thread's CPU over a stretch of the host's own event loop.
struct Stretch
{
    double cpu0 = 0, wall0 = 0, percent = 0;
    void begin()
    {
        cpu0 = threadCpuSeconds();
        wall0 = juce::Time::getMillisecondCounterHiRes();
    }
    void end()
    {
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
        percent = 100.0 * (threadCpuSeconds() - cpu0) / wall;
    }
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceSystem;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::fprintf (stderr, "qor-editor-load: no display (run it under tools/validate/with-display.sh)\n");
        return 2;
    }
    const double seconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 10.0;

    QORProcessor proc;
    juce::Random rng (3);
    juce::AudioBuffer<float> clip (2, 30 * 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < clip.getNumSamples(); ++i)
            clip.setSample (c, i, 0.3f * std::sin ((float) i * 0.02f) * (rng.nextFloat() * 0.5f + 0.5f));
    proc.loadClipBuffer (std::move (clip), 48000.0);
    for (int i = 0; i < qor::kLaneSize; ++i)
        proc.motionLane[(size_t) i].store (4.0f * std::sin ((float) i * 0.05f));
    proc.motionLaneRev.fetch_add (1);
    qor::ui::writeParam (proc.apvts, "motion", 1.0f);

    qorvalidate::AudioThread audio (proc);
    std::unique_ptr<juce::AudioProcessorEditor> editor (proc.createEditorIfNeeded());
    {
        qorvalidate::HostWindow window (*editor);
        // The event loop a host runs (it sleeps in the system until there is
        // work); the phases are timed from inside it.
        Stretch idle, playing;
        const int ms = (int) (seconds * 1000.0);
        juce::Timer::callAfterDelay (500, [&] {
            idle.begin();
            juce::Timer::callAfterDelay (ms, [&] {
                idle.end();
                proc.transportCmd.exchange (1);   // the own transport plays the clip
                juce::Timer::callAfterDelay (300, [&] {
                    playing.begin();
                    juce::Timer::callAfterDelay (ms, [&] {
                        playing.end();
                        juce::MessageManager::getInstance()->stopDispatchLoop();
                    });
                });
            });
        });
        juce::MessageManager::getInstance()->runDispatchLoop();
        std::printf ("editor open, %.0f s each: idle %.2f %% of one core, clip playing %.2f %%\n", seconds, idle.percent,
                     playing.percent);
    }
    proc.editorBeingDeleted (editor.get());
    return 0;
}
