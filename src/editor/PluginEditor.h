#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "clipbay/ClipBay.h"
#include "editor/EditorLayout.h"
#include "editor/Lcd.h"
#include "editor/SettingsMenu.h"
#include "editor/QORLookAndFeel.h"
#include "editor/controls/CutSlider.h"
#include "editor/controls/FlavorSwitch.h"
#include "editor/controls/LedBtn.h"
#include "editor/controls/PanelButtons.h"
#include "editor/controls/ScrubTick.h"
#include "editor/controls/TypeInKnob.h"
#include "export/DragChip.h"
#include "lanes/LaneEditor.h"
#include "lanes/MotionChip.h"
#include "plugin/PluginProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

// The plug-in's window: a fixed logical size of 640 x 700 (motion panel
// open) or 632 (closed), drawn through a zoom transform, refreshed from the
// engine 30 times a second.
class QOREditor : public juce::AudioProcessorEditor,
                  public juce::FileDragAndDropTarget,
                  private juce::Timer
{
public:
    using Lcd = qor::ui::Lcd;
    using TypeInKnob = qor::ui::TypeInKnob;
    using ScrubTick = qor::ui::ScrubTick;
    using FlavorSwitch = qor::ui::FlavorSwitch;
    using CutSlider = qor::ui::CutSlider;
    using LedBtn = qor::ui::LedBtn;
    using DiscBtn = qor::ui::DiscBtn;
    using MenuBtn = qor::ui::MenuBtn;
    class HintWindow;

    explicit QOREditor (QORProcessor&);
    ~QOREditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Files: audio becomes the clip, a moves file loads the lanes.
    bool isInterestedInFileDrag (const juce::StringArray& files) override { return qor::isClipBayDrop (files); }
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    // The lane graph takes presses inside it; the clip bay gets the rest.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void toggleMotionPanel();
    void applyScale (float scale);
    // The host's own scale factor; the zoom is applied on top of it.
    void setScaleFactor (float hostFactor) override;
    bool isMotionOpen() const noexcept { return motionOpen; }
    float zoom() const noexcept { return zoomFactor; }

    void nudgeSpeed (int direction);
    void applyTypedText (const juce::String& text);
    void updateHints();
    void showSettingsMenu();
    // What a chosen settings-menu item does (the menu's result handler).
    void applySettingsChoice (int id, const qor::SettingsMenuState& state);
    qor::SettingsMenuState settingsMenuState() const;
    void applySkinButtons();
    void setSkin (int skin);   // stores "skin", re-colours everything
    void startUpdateCheck();
    static void openBrightfenCenter();

    // The clip bay and the lane graph, drawn inside the painting order.
    void drawWave (juce::Graphics& g) { bay.paint (g, viewLook().colours(), lnf.courier (12.0f, true)); }
    void drawMotion (juce::Graphics& g) { lanes.paint (g, viewLook().colours(), lnf.courier (9.0f, false)); }
    void refreshRangeBox();
    void loadPts() { lanes.lanes.loadPts(); }
    // The palette and fonts, for the parts that paint with them.
    qor::ViewLook viewLook() const;

    // Draws a knob caption (upper-cased, centred).
    void label (juce::Graphics&, juce::Rectangle<int>, const juce::String&);

    // One refresh from the engine's state (the 30 Hz timer's work).
    void refresh() { timerCallback(); }
    // Brings running animations (the flavor switch) to their end.
    void settleAnimations() { for (int i = 0; i < 8; ++i) flavorSwitch.step(); }

    QORProcessor& proc;
    QORLookAndFeel lnf;

private:
    friend class EditorTestAccess;
    struct Shown;

    void timerCallback() override;
    void buildParameterBoxes();
    void buildKnobs();
    void buildFilterAndTape();
    void buildTransport();
    void buildLaneRow();
    void buildLaneBox (juce::ComboBox&, const juce::StringArray&, const char* key, int def, int& member);
    void setHintTexts();
    void setStepRules();
    void setAccessibleNames();
    void showSlopeLadder (juce::TextButton&, const char* paramId);
    void repaintChanged();
    void repaintViews();
    Shown shownNow() const;
    void paintReadouts (juce::Graphics&, const Shown&);
    void paintFooter (juce::Graphics&);
    void paintBackdrop (juce::Graphics&);
    juce::Rectangle<int> ipsCaptionBox() const;
    juce::ValueTree settings() const { return proc.apvts.state; }

    Lcd lcd { *this };
    TypeInKnob speedKnob, pitchKnob, glideKnob, mixKnob, outKnob;
    juce::ToggleButton inputToggle;
    juce::ComboBox sourceBox, trimSnapBox, learnLenBox;
    juce::TextButton recBtn { "REC" };
    LedBtn stepLockLed, filterLed;
    juce::TextButton loSlopeBtn { "12" }, hiSlopeBtn { "12" }, toneModeBtn { "TILT" };
    TypeInKnob toneKnob;
    CutSlider cutSlider { *this };
    juce::TextButton returnBtn { "|<" }, rewBtn { "<<" }, playBtn { "PLAY" }, stopBtn { "STOP" }, ffBtn { ">>" };
    juce::TextButton reverseBtn { "REVERSE" }, tapeBtn { "TAPE" };
    juce::TextButton ips30Btn { "30" }, ips15Btn { "15" }, ips75Btn { "7.5" };
    TypeInKnob satKnob, compKnob;
    FlavorSwitch flavorSwitch { *this };
    DragChip dragChip { proc };
    juce::Rectangle<int> waveRect, laneRect;
    qor::ClipBay bay { proc };
    qor::LaneEditor lanes { proc };
    bool motionOpen = true;
    juce::ComboBox gridBox, snapBox, rangeBox;
    std::atomic<bool> updateAvailable { false };
    juce::String latestVersion;
    DiscBtn panelDisc { *this };
    juce::TextButton clipClrBtn { "CLR" }, motionTabBtn { "MOTION" }, pitchTabBtn { "PITCH" }, laneClrBtn { "CLR" };
    LedBtn motionLed, pitchLed;
    MotionChip motionChip { proc, lanes.lanes };
    juce::TextButton hintBtn { "?" };
    std::unique_ptr<HintWindow> hintWindow;
    bool stepDials = true;
    MenuBtn menuBtn { *this };
    ScrubTick scrubTick { *this };

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> knobAttachments;
    std::vector<std::unique_ptr<ComboBoxAttachment>> boxAttachments;
    std::unique_ptr<ButtonAttachment> eqAttachment, tapeAttachment, revAttachment, inputAttachment;
    std::unique_ptr<ButtonAttachment> motionAttachment, planeAttachment;

    juce::ComboBox scDriveBox, scRespBox;
    TypeInKnob scAmountKnob, scThreshKnob, scKneeKnob;
    std::vector<std::unique_ptr<SliderAttachment>> scKnobAttachments;
    std::vector<std::unique_ptr<ComboBoxAttachment>> scBoxAttachments;

    qor::ui::EditorLayout layout;
    juce::Image sealImage;
    struct BackdropKey
    {
        juce::uint32 skin = 0;
        int width = 0, height = 0;
        float scale = 0.0f;
        bool operator== (const BackdropKey& o) const
        {
            return skin == o.skin && width == o.width && height == o.height && scale == o.scale;
        }
    };
    BackdropKey backdropKey;
    juce::Image backdrop;   // the fixed layer at the device's resolution
    bool fileDragOver = false;

    // Timer state: what was last asked to be painted, so only changes repaint.
    int lastTapeMode = -1;
    juce::String lastBay, lastLanes, lastChips;
    float lastBayPlayX = -1.0f, lastLanePlayX = -1.0f;
    bool pitchDragging = false;
    float zoomFactor = 1.0f, hostScale = 1.0f;
    bool recLit = false;
    std::unique_ptr<Shown> lastShown;
    Lcd::Shown lastLcd;
    juce::String lastScrub;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QOREditor)
};
