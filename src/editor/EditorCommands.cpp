/*
 * Editor actions that change the speed parameter or the zoom. A nudge or a typed value is written
 * straight to the parameter, while every zoom change goes through applyScale.
 */
#include "editor/EditorMath.h"
#include "editor/EditorSettings.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

using namespace qor::ui;

void QOREditor::nudgeSpeed (int direction)
{
    const bool st = (int) rawParam (proc.apvts, "unit") == 1;
    writeParam (proc.apvts, "speed", (float) nudgedSpeed (rawParam (proc.apvts, "speed"), direction, st));
    lcd.repaint();
}

void QOREditor::applyTypedText (const juce::String& text)
{
    // Text that typedSpeed cannot read leaves the speed untouched.
    if (const auto speed = typedSpeed (text, (int) rawParam (proc.apvts, "unit") == 1))
        writeParam (proc.apvts, "speed", (float) *speed);
}

// The zoom goes through the editor's scale factor, which the framework
// expects to own the editor's transform (hosts set theirs there too).
void QOREditor::applyScale (float scale)
{
    zoomFactor = (float) juce::jlimit (kZoomMin, kZoomMax, (double) scale);
    // The host's factor is kept apart in hostScale, so host and zoom changes multiply rather than
    // overwrite each other: host 2 with zoom 1.25 scales by 2.5.
    juce::AudioProcessorEditor::setScaleFactor (hostScale * zoomFactor);
    setSize (kEditorWidth, motionOpen ? kHeightOpen : kHeightClosed);
}

void QOREditor::setScaleFactor (float hostFactor)
{
    hostScale = hostFactor;
    applyScale (zoomFactor);
}

void QOREditor::toggleMotionPanel()
{
    motionOpen = ! motionOpen;
    settings().setProperty ("motionOpen", motionOpen, nullptr);
    applyScale ((float) clampedScale (settings().getProperty ("uiScale", 1.0)));
    repaint();
}
