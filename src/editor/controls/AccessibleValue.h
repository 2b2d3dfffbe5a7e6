/*
 * Adapters that expose a component's value to JUCE accessibility through callbacks rather than a
 * stored copy. AccessibleNumber is an adjustable number; AccessibleText is read-only text.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qor::ui
{
// A numeric value for screen readers, read and written through functions.
class AccessibleNumber : public juce::AccessibilityValueInterface
{
public:
    AccessibleNumber (std::function<double()> get, std::function<void (double)> set,
                      AccessibleValueRange range, std::function<juce::String()> text = {})
        : getter (std::move (get)), setter (std::move (set)), valueRange (range), texter (std::move (text)) {}

    // Built without a setter, the number reports read-only and setValue drops writes.
    bool isReadOnly() const override { return setter == nullptr; }
    double getCurrentValue() const override { return getter(); }
    void setValue (double v) override { if (setter) setter (v); }
    AccessibleValueRange getRange() const override { return valueRange; }
    juce::String getCurrentValueAsString() const override
    {
        // Without a text callback the value shows two decimals, e.g. 0.5 gives "0.50".
        return texter ? texter() : juce::String (getter(), 2);
    }
    // Parses the leading number; text without one gives 0, which is passed on to setValue.
    void setValueAsString (const juce::String& text) override { setValue (text.getDoubleValue()); }

private:
    std::function<double()> getter;
    std::function<void (double)> setter;
    AccessibleValueRange valueRange;
    std::function<juce::String()> texter;
};

// A read-only text value for screen readers.
class AccessibleText : public juce::AccessibilityTextValueInterface
{
public:
    explicit AccessibleText (std::function<juce::String()> text) : texter (std::move (text)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return texter(); }
    // Writes are dropped, matching isReadOnly.
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> texter;
};
} // namespace qor::ui
