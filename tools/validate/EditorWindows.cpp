// The plug-in's editor in real windows: opened and closed again and again
// while a host thread keeps processing, with scale changes that make the
// view ask the host's window for a new size.
#include "validate/Checks.h"
#include "validate/RealWindow.h"

#include <atomic>
#include <thread>

namespace qorvalidate
{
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
