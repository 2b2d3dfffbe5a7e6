/*
 * Renders the clip through the processor when a drag starts on the card, then polls at 30 Hz until
 * the result with the matching generation arrives. The finished file is handed to the host on a
 * later mouse move of the same drag, or copied to the chosen target for "Save as...". purpose
 * records why the render was asked for, and mouseUp drops a drag purpose so a late result goes
 * unused. handOver and chooseTarget are replaceable callbacks given defaults here.
 */
#include "export/DragChip.h"

#include "export/ExportFile.h"
#include "plugin/PluginProcessor.h"

DragChip::DragChip (QORProcessor& processor) : proc (processor)
{
    folder = qor::exportFolder();
    setTooltip ("DRAG the clip out onto any track: it renders exactly what you hear - speed, pitch, lanes, mix, "
                "filter and tape baked in - as a 32-bit WAV. Right-click to save it as a file instead.");
    // The false argument does not let the host move the file.
    handOver = [this] (const juce::File& file)
    { juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this); };
    // The chooser is held as a member so it outlives the asynchronous dialog.
    chooseTarget = [this] (std::function<void (const juce::File&)> done)
    {
        chooser = std::make_unique<juce::FileChooser> ("Save the rendered clip", juce::File(), "*.wav");
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [done] (const juce::FileChooser& fc) { done (fc.getResult()); });
    };
}

DragChip::~DragChip()
{
    // Stopping the timer first means no callback can reach a destroyed card.
    stopTimer();
}

void DragChip::paint (juce::Graphics& g)
{
    if (proc.hasClip.load() == 0)
        return;
    const auto c = look.colours();
    const auto bounds = getLocalBounds().toFloat();
    // The card is inset 1.5 px on each side, and its size is clamped so a tiny component never
    // gets a negative rectangle.
    const juce::Rectangle<float> card (bounds.getX() + 1.5f, bounds.getY() + 1.5f, std::max (bounds.getWidth() - 3.0f, 0.0f),
                                       std::max (bounds.getHeight() - 3.0f, 0.0f));
    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (card.translated (0.0f, 1.5f), 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff272b31), card.getCentreX(), card.getY(), c.panel,
                                             card.getCentreX(), card.getBottom(), false));
    g.fillRoundedRectangle (card, 4.0f);
    g.setColour (c.edge);
    g.drawRoundedRectangle (card, 4.0f, 1.2f);

    g.setColour (c.textDim.withAlpha (0.6f));
    for (float dy : { -6.0f, -1.0f, 4.0f })
        g.fillEllipse (card.getX() + 6.0f, card.getCentreY() + dy, 2.2f, 2.2f);

    // The label, or the render's progress as a bar under "RENDER".
    const auto label = card.withTrimmedLeft (12.0f).withTrimmedRight (4.0f);
    g.setFont (look.font (11.0f, true));
    if (rendering())
    {
        const float done = juce::jlimit (0.0f, 1.0f, proc.exportProgress());
        const auto track = label.withTrimmedTop (label.getHeight() - 6.0f).withTrimmedBottom (3.0f);
        g.setColour (c.edge);
        g.fillRect (track);
        g.setColour (c.amber);
        g.fillRect (track.withWidth (track.getWidth() * done));
        g.drawText ("RENDER", label.withTrimmedBottom (5.0f), juce::Justification::centred, false);
        return;
    }
    g.setColour (c.text);
    g.drawText ("DRAG OUT", label, juce::Justification::centred, false);
}

void DragChip::mouseDown (const juce::MouseEvent& e)
{
    // Only a popup-menu click with a clip present opens the menu. The SafePointer covers the card
    // being deleted before a choice is made.
    if (! e.mods.isPopupMenu() || proc.hasClip.load() == 0)
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Save as...");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<DragChip> (this)] (int id)
                        {
                            if (safe != nullptr && id == 1)
                                safe->saveAs();
                        });
}

void DragChip::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || proc.hasClip.load() == 0)
        return;
    // The first drag event only starts the render. Clearing readyFile keeps an earlier drag's file
    // from being handed over.
    if (! dragging)
    {
        dragging = true;
        readyFile = juce::File();
        startRender (Purpose::drag);
        return;
    }
    // The host's drag has to start from a drag of ours: hand the file over on
    // the first move after the render is done.
    if (readyFile.existsAsFile())
    {
        const auto file = readyFile;
        readyFile = juce::File();
        handOver (file);
    }
}

void DragChip::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    readyFile = juce::File();
    if (purpose == Purpose::drag)
        purpose = Purpose::none;   // a render still running finishes into the folder, unused
}

void DragChip::saveAs()
{
    chooseTarget ([safe = juce::Component::SafePointer<DragChip> (this)] (const juce::File& target)
                  {
                      // A cancelled chooser yields an empty File, which is ignored. The target's
                      // extension is forced to .wav.
                      if (safe == nullptr || target == juce::File())
                          return;
                      safe->saveTarget = target.withFileExtension ("wav");
                      safe->startRender (Purpose::save);
                  });
}

void DragChip::startRender (Purpose why)
{
    purpose = why;
    pendingGen = proc.startExportRender (folder);
    // A generation of 0 starts no polling, so rendering() stays false.
    if (pendingGen != 0)
        startTimerHz (30);
    repaint();
}

void DragChip::timerCallback()
{
    repaint();
    const auto result = proc.latestExport();
    // Only the result carrying this card's generation counts. Polling continues while any export
    // is still running.
    const bool arrived = result != nullptr && result->generation == pendingGen;
    // Nothing running and our render never arrived (no clip any more, or no
    // memory for it): give up quietly.
    if (! arrived && proc.exportRunning())
        return;
    stopTimer();
    pendingGen = 0;
    finish (arrived ? result->file : juce::File());
}

void DragChip::finish (const juce::File& file)
{
    // exchange clears purpose before acting, so each result is used at most once.
    const auto why = std::exchange (purpose, Purpose::none);
    if (! file.existsAsFile())
        return;
    // A drag result is kept only while the mouse is still held. Otherwise the file stays in the
    // folder.
    if (why == Purpose::drag && dragging)
        readyFile = file;
    else if (why == Purpose::save)
        file.copyFileTo (saveTarget);
}
