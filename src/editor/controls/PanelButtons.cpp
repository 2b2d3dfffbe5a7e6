/*
 * EditorButton turns a mouse release inside its bounds, or space or return, into press(). Each
 * subclass sends that to the editor: the disc toggles the motion panel and the menu button opens
 * the settings menu. Both paint from editor state and colours on every repaint, so the disc's
 * arrow follows the panel however it was toggled.
 */
#include "editor/controls/PanelButtons.h"

#include "editor/PluginEditor.h"

namespace qor::ui
{
EditorButton::EditorButton (QOREditor& e) : editor (e)
{
    // Without keyboard focus, keyPressed would never receive space or return.
    setWantsKeyboardFocus (true);
}

void EditorButton::mouseUp (const juce::MouseEvent& e)
{
    // Pressing on release, and only inside, lets a drag off the button cancel the click.
    if (getLocalBounds().contains (e.getPosition()))
        press();
}

bool EditorButton::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to other handlers.
    if (key != juce::KeyPress::spaceKey && key != juce::KeyPress::returnKey)
        return false;
    press();
    return true;
}

void DiscBtn::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2, cy = (float) getHeight() / 2;
    juce::Path p;
    // The arrow points down when the panel is open and right when it is closed.
    if (editor.isMotionOpen())
        p.addTriangle (cx - 4, cy - 2.5f, cx + 4, cy - 2.5f, cx, cy + 3.5f);
    else
        p.addTriangle (cx - 2.5f, cy - 4, cx - 2.5f, cy + 4, cx + 3.5f, cy);
    g.setColour (editor.lnf.textDim);
    g.fillPath (p);
}

void DiscBtn::press()
{
    editor.toggleMotionPanel();
}

void MenuBtn::paint (juce::Graphics& g)
{
    const auto& lnf = editor.lnf;
    const auto r = juce::Rectangle<float> (1, 1, (float) getWidth() - 2, (float) getHeight() - 2);
    g.setColour (lnf.panel);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (lnf.edge);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    const float cx = (float) getWidth() / 2, cy = (float) getHeight() / 2;
    g.setColour (lnf.textDim);
    // Three 12 x 1.5 bars, 4 px apart, centred on the button.
    for (float dy : { -4.0f, 0.0f, 4.0f })
        g.fillRect (cx - 6, cy + dy - 0.75f, 12.0f, 1.5f);
}

void MenuBtn::press()
{
    editor.showSettingsMenu();
}
} // namespace qor::ui
