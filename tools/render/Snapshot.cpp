/*
 * Paints the plug-in editor offscreen and saves it as a PNG. paintEditor builds a temporary editor
 * on the processor, applies the zoom, skin and panel choices, and settles animations so the
 * picture holds no mid-transition frame. It then paints through a scale transform into an image of
 * the zoomed size. writeEditorSnapshot writes that image to a hidden '.part' sibling and moves it
 * over the target, deleting the partial file on any failure, so an earlier PNG is not left half
 * overwritten.
 */
#include "render/Snapshot.h"

#include "editor/EditorSettings.h"
#include "editor/PluginEditor.h"

namespace qor
{
juce::Image paintEditor (QORProcessor& processor, const SnapshotOptions& options)
{
    const double scale = ui::clampedScale (options.scale);
    // The clamped zoom goes into the state tree before the editor is built, and it stays there
    // after this call.
    processor.apvts.state.setProperty ("uiScale", scale, nullptr);
    QOREditor editor (processor);
    if (options.skin >= 0)
        editor.setSkin (options.skin);
    if (options.panel >= 0 && editor.isMotionOpen() != (options.panel == 1))
        editor.toggleMotionPanel();
    editor.settleAnimations();
    editor.refresh();

    juce::Image image (juce::Image::ARGB, juce::roundToInt (editor.getWidth() * scale),
                       juce::roundToInt (editor.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    editor.paintEntireComponent (g, true);
    return image;
}

bool writeEditorSnapshot (QORProcessor& processor, const SnapshotOptions& options, const juce::File& png,
                          juce::String& error)
{
    const auto image = paintEditor (processor, options);
    const auto temporary = png.getSiblingFile ("." + png.getFileName() + ".part");
    {
        juce::FileOutputStream out (temporary);
        juce::PNGImageFormat format;
        if (! out.openedOk() || ! out.truncate().wasOk() || ! format.writeImageToStream (image, out))
        {
            error = "cannot write " + png.getFullPathName();
            temporary.deleteFile();
            return false;
        }
    }
    if (! temporary.moveFileTo (png))
    {
        error = "cannot write " + png.getFullPathName();
        temporary.deleteFile();
        return false;
    }
    return true;
}
} // namespace qor
