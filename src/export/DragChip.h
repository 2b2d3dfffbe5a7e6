#pragma once

#include "editor/ViewColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QORProcessor;

// The export card: shown while a clip exists. A drag that starts on it
// renders the clip as it is heard now (on the processor's pool, with the
// progress on the card) and hands the written file to the host as an
// external file drag. A right click offers "Save as..." for hosts that
// take no drags.
class DragChip : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit DragChip (QORProcessor& processor);
    ~DragChip() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    qor::ViewLook look;
    // Hands a finished file to the host: the framework's external drag by
    // default; tests see the file instead.
    std::function<void (const juce::File&)> handOver;
    // Asks where "Save as..." writes; calls back with the chosen file (or
    // none). A file chooser by default.
    std::function<void (std::function<void (const juce::File&)>)> chooseTarget;
    juce::File folder;   // where renders are written

    bool dragging = false;

    // A render was asked for and has not finished yet.
    bool rendering() const noexcept { return pendingGen != 0; }
    // Starts "Save as...": asks for the target, renders, copies.
    void saveAs();

private:
    enum class Purpose { none, drag, save };

    void startRender (Purpose why);
    void timerCallback() override;
    void finish (const juce::File& file);

    QORProcessor& proc;
    Purpose purpose = Purpose::none;
    int pendingGen = 0;
    juce::File readyFile;    // rendered for the drag in progress, not yet handed over
    juce::File saveTarget;
    std::unique_ptr<juce::FileChooser> chooser;
};
