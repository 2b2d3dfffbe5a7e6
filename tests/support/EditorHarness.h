/*
 * This test harness drives the plugin editor without a window. EditorTestAccess hands out
 * references to the editor's private components, layout and state, and mimics the update answer
 * arriving. The free helpers build synthetic mouse events, click buttons, paint a component into
 * an image and pump the message loop so posted messages land. EditorFixture owns a processor,
 * opens an editor in SetUp and closes it in TearDown, with helpers that read and write parameters
 * in the processor's state tree.
 */
#pragma once

// A real processor with its editor, painted headless, and synthesized mouse
// and key input for the editor's components.
#include "editor/EditorHints.h"
#include "editor/EditorMath.h"
#include "editor/EditorShown.h"
#include "editor/PluginEditor.h"
#include "host/RepaintRecorder.h"
#include "editor/ParamAccess.h"

#include <gtest/gtest.h>

#include <memory>

// Reaches the editor's private parts for the tests.
class EditorTestAccess
{
public:
    explicit EditorTestAccess (QOREditor& e) : ed (e) {}
    QOREditor& ed;

    qor::ui::Lcd& lcd() { return ed.lcd; }
    // Any name not listed falls through to the sidechain amount knob, so a misspelt name returns
    // that knob rather than failing.
    QOREditor::TypeInKnob& knob (const juce::String& name)
    {
        if (name == "speed") return ed.speedKnob;
        if (name == "pitch") return ed.pitchKnob;
        if (name == "glide") return ed.glideKnob;
        if (name == "mix") return ed.mixKnob;
        if (name == "out") return ed.outKnob;
        if (name == "sat") return ed.satKnob;
        if (name == "comp") return ed.compKnob;
        if (name == "tone") return ed.toneKnob;
        return ed.scAmountKnob;
    }
    juce::TextButton& recBtn() { return ed.recBtn; }
    juce::TextButton& rewBtn() { return ed.rewBtn; }
    juce::TextButton& ffBtn() { return ed.ffBtn; }
    juce::TextButton& tapeBtn() { return ed.tapeBtn; }
    juce::TextButton& hintBtn() { return ed.hintBtn; }
    QOREditor::LedBtn& stepLockLed() { return ed.stepLockLed; }
    QOREditor::ScrubTick& scrubTick() { return ed.scrubTick; }
    QOREditor::FlavorSwitch& flavorSwitch() { return ed.flavorSwitch; }
    QOREditor::CutSlider& cutSlider() { return ed.cutSlider; }
    juce::ComboBox& gridBox() { return ed.gridBox; }
    juce::ComboBox& rangeBox() { return ed.rangeBox; }
    juce::ComboBox& scDriveBox() { return ed.scDriveBox; }
    bool hintsShown() const { return ed.hintWindow != nullptr; }
    // With no hint window open this returns an empty string instead of asking the window.
    juce::String tipAt (juce::Point<int> p) { return ed.hintWindow != nullptr ? ed.hintWindow->tipAt (p) : juce::String(); }
    bool stepDials() const { return ed.stepDials; }
    // The texts and the sidechain word's colour the editor paints itself.
    QOREditor::Shown painted() const { return ed.shownNow(); }
    const qor::ui::EditorLayout& layout() const { return ed.layout; }
    juce::Rectangle<int> waveRect() const { return ed.waveRect; }
    juce::Rectangle<int> laneRect() const { return ed.laneRect; }
    int laneGrid() const { return ed.lanes.gridIndex; }
    int laneRangeMo() const { return ed.lanes.lanes.laneRange[0]; }
    qor::ClipBay& bay() { return ed.bay; }
    qor::LaneEditor& lanes() { return ed.lanes; }
    DragChip& dragChip() { return ed.dragChip; }
    // What the update check's answer does when it reaches the message thread.
    void announceUpdate (const juce::String& version)
    {
        ed.latestVersion = version;
        ed.updateAvailable.store (true);
        ed.repaint();
    }
    juce::Rectangle<int> menuButton() const { return ed.menuBtn.getBounds(); }
    MotionChip& motionChip() { return ed.motionChip; }
    juce::Component* component (const char* name)
    {
        // Only direct children are searched, matched by title. The first match is returned, or
        // null if none has that title.
        for (auto* c : ed.getChildren())
            if (c->getTitle() == name)
                return c;
        return nullptr;
    }
};

using qor::RepaintRecorder;

namespace qor::test
{
// The event names the component as both target and originator, and stamps the event time and press
// time alike. downAt defaults to the origin, so a release or drag must pass the real press point,
// as clickButton does.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {},
                                 int clicks = 1, juce::Point<int> downAt = {}, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.toFloat(), now, clicks, dragged);
}

// Lets posted messages (a text field's return and escape keys) arrive.
inline void deliverMessages()
{
    // The loop runs for 20 ms, long enough for already posted messages to be handled.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A press and release in the middle of a button.
inline void clickButton (juce::Button& b)
{
    const auto centre = b.getLocalBounds().getCentre();
    // Calling through Component& reaches the button's protected mouse handlers via the public base
    // interface.
    juce::Component& c = b;
    c.mouseDown (mouseAt (b, centre));
    c.mouseUp (mouseAt (b, centre, {}, 1, centre));
}

inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    // The image size is the component size scaled and rounded, e.g. 400×300 at 1.5 gives 600×450.
    // It starts transparent, and the transform scales painting to match.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * scale),
                       juce::roundToInt (c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

// The processor with an open editor, in a fresh state tree.
struct EditorFixture : ::testing::Test
{
    QORProcessor proc;
    std::unique_ptr<QOREditor> editor;
    std::unique_ptr<EditorTestAccess> parts;

    void SetUp() override { open(); }
    void TearDown() override { close(); }

    // open and close can also be called mid-test to reopen an editor on the same processor.
    void open()
    {
        editor = std::make_unique<QOREditor> (proc);
        editor->setVisible (true);
        parts = std::make_unique<EditorTestAccess> (*editor);
    }
    void close()
    {
        // parts holds a reference to the editor, so it goes first.
        parts.reset();
        editor.reset();
    }
    float raw (const char* id) { return qor::ui::rawParam (proc.apvts, id); }
    void set (const char* id, float v) { qor::ui::writeParam (proc.apvts, id, v); }
};
} // namespace qor::test
