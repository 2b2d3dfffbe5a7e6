// The product's own editor, in-process, in a real window: the motion panel
// and the zoom change the window's size, and the window follows.
#include "editor/PluginEditor.h"
#include "validate/Checks.h"
#include "validate/RealWindow.h"

namespace qorvalidate
{
namespace
{
// Pumps until the window's size differs from `from`, for at most a second.
juce::Rectangle<int> windowAfterChange (juce::Component& window, juce::Rectangle<int> from)
{
    for (int waited = 0; window.getLocalBounds() == from && waited < 1000; waited += 10)
        pump (10);
    return window.getLocalBounds();
}

juce::String expectSize (juce::Rectangle<int> got, int width, int height, const juce::String& what)
{
    if (std::abs (got.getWidth() - width) <= 1 && std::abs (got.getHeight() - height) <= 1)
        return {};
    return what + ": the window is " + juce::String (got.getWidth()) + " x " + juce::String (got.getHeight())
           + ", not " + juce::String (width) + " x " + juce::String (height);
}

// One opening: panel toggled, zoomed to 125 %, then both undone.
juce::String panelAndZoom (QOREditor& editor)
{
    HostWindow window (editor);
    pump (20);
    const bool open = editor.isMotionOpen();
    const int tall = open ? 700 : 632, other = open ? 632 : 700;
    auto size = window.getLocalBounds();
    if (auto e = expectSize (size, 640, tall, "opened"); e.isNotEmpty())
        return e;

    editor.toggleMotionPanel();
    size = windowAfterChange (window, size);
    if (auto e = expectSize (size, 640, other, "panel toggled"); e.isNotEmpty())
        return e;

    editor.applyScale (1.25f);
    size = windowAfterChange (window, size);
    if (auto e = expectSize (size, 800, juce::roundToInt (other * 1.25f), "zoomed to 125 %"); e.isNotEmpty())
        return e;

    editor.applyScale (1.0f);
    editor.toggleMotionPanel();
    size = windowAfterChange (window, size);
    return expectSize (size, 640, tall, "back");
}
} // namespace

void checkEditorResizes (Report& r, int cycles)
{
    r.run ("the editor's panel and zoom resize its real window while audio runs", [&]() -> juce::String
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            return "no display to open windows on (run under a display server, e.g. Xvfb)";
        QORProcessor proc;
        AudioThread audio (proc);
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            std::unique_ptr<juce::AudioProcessorEditor> opened (proc.createEditorIfNeeded());
            auto* editor = dynamic_cast<QOREditor*> (opened.get());
            if (editor == nullptr)
                return "the processor's editor is not the product's own";
            const auto outcome = panelAndZoom (*editor);
            proc.editorBeingDeleted (editor);   // as a host does before it deletes the editor
            if (outcome.isNotEmpty())
                return outcome;
        }
        return {};
    });
}
} // namespace qorvalidate
