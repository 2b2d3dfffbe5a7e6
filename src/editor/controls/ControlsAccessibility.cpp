// What the custom controls tell screen readers: their role, and their value
// read from (and, where it makes sense, written to) the parameters.
#include "editor/controls/AccessibleValue.h"
#include "editor/controls/CutSlider.h"
#include "editor/controls/FlavorSwitch.h"
#include "editor/controls/PanelButtons.h"
#include "editor/controls/ScrubTick.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

namespace qor::ui
{
using juce::AccessibilityActionType;
using juce::AccessibilityActions;
using juce::AccessibilityHandler;
using juce::AccessibilityRole;

// The slider exposed to screen readers reads and writes the "scrub" parameter. Writes are clamped
// to 0.25 .. 8, the same range it reports, so a reader's entry cannot go past it. Its text comes
// from valueText, for example "2.0x".
std::unique_ptr<AccessibilityHandler> ScrubTick::createAccessibilityHandler()
{
    // The lambdas below keep this reference to the editor's parameter state and use it each time a
    // screen reader asks.
    auto& state = editor.proc.apvts;
    auto value = std::make_unique<AccessibleNumber> (
        [&state] { return (double) rawParam (state, "scrub"); },
        [&state, this] (double v) { writeParam (state, "scrub", (float) juce::jlimit (0.25, 8.0, v)); repaint(); },
        juce::AccessibilityValueInterface::AccessibleValueRange ({ 0.25, 8.0 }, 0.1),
        [this] { return valueText(); });
    return std::make_unique<AccessibilityHandler> (*this, AccessibilityRole::slider, AccessibilityActions(),
                                                   AccessibilityHandler::Interfaces { std::move (value) });
}

// The three flavors are exposed as a slider over 0 .. 2 with a step of 1. A written value is
// rounded and then clamped, so 1.6 becomes 2 and -3 becomes 0.
std::unique_ptr<AccessibilityHandler> FlavorSwitch::createAccessibilityHandler()
{
    auto& state = editor.proc.apvts;
    auto value = std::make_unique<AccessibleNumber> (
        [&state] { return (double) (int) rawParam (state, "tapemode"); },
        [&state] (double v) { writeParam (state, "tapemode", (float) juce::jlimit (0, 2, juce::roundToInt (v))); },
        juce::AccessibilityValueInterface::AccessibleValueRange ({ 0.0, 2.0 }, 1.0),
        [&state] {
            // Index order matches kNames in FlavorSwitch.cpp: 0 Smooth, 1 Classic, 2 Modern.
            const char* names[] = { "Smooth", "Classic", "Modern" };
            // The clamp keeps an out-of-range parameter from indexing past the three names.
            return juce::String (names[juce::jlimit (0, 2, (int) rawParam (state, "tapemode"))]);
        });
    return std::make_unique<AccessibilityHandler> (*this, AccessibilityRole::slider, AccessibilityActions(),
                                                   AccessibilityHandler::Interfaces { std::move (value) });
}

// The cut pair has nothing a reader can set. It is a group with read-only text that joins both
// handles, formatted by lowCutText and highCutText.
std::unique_ptr<AccessibilityHandler> CutSlider::createAccessibilityHandler()
{
    auto& state = editor.proc.apvts;
    auto value = std::make_unique<AccessibleText> ([&state] {
        return "low cut " + lowCutText (rawParam (state, "locut")) + ", high cut "
               + highCutText (rawParam (state, "hicut"));
    });
    return std::make_unique<AccessibilityHandler> (*this, AccessibilityRole::group, AccessibilityActions(),
                                                   AccessibilityHandler::Interfaces { std::move (value) });
}

// The press action calls the same press() as a click or a key. The text asks the editor whether
// the motion panel is open on every query, so it follows changes made elsewhere.
std::unique_ptr<AccessibilityHandler> DiscBtn::createAccessibilityHandler()
{
    auto value = std::make_unique<AccessibleText> ([this] {
        return editor.isMotionOpen() ? juce::String ("open") : juce::String ("closed");
    });
    return std::make_unique<AccessibilityHandler> (
        *this, AccessibilityRole::button,
        AccessibilityActions().addAction (AccessibilityActionType::press, [this] { press(); }),
        AccessibilityHandler::Interfaces { std::move (value) });
}

// Only a press action is offered, with no value text.
std::unique_ptr<AccessibilityHandler> MenuBtn::createAccessibilityHandler()
{
    return std::make_unique<AccessibilityHandler> (
        *this, AccessibilityRole::button,
        AccessibilityActions().addAction (AccessibilityActionType::press, [this] { press(); }));
}
} // namespace qor::ui
