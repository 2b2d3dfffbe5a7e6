/*
 * A slider with a hidden text field. A double click fills the field with the current value to two
 * decimals and shows it. Return or losing focus commits it, and escape hides it without applying.
 * commit parses the kept numeric characters and hands the number to onTypedValue when set,
 * otherwise to setValue. snapValue passes drag values through stepRule.
 */
#include "editor/controls/TypeInKnob.h"

#include "editor/EditorMath.h"

namespace qor::ui
{
TypeInKnob::TypeInKnob()
{
    entry.setJustification (juce::Justification::centred);
    // At most 12 characters, all from kNumericChars.
    entry.setInputRestrictions (12, kNumericChars);
    entry.setSelectAllWhenFocused (true);
    entry.onReturnKey = [this] { commit (true); };
    entry.onFocusLost = [this] { commit (true); };
    // Once hidden, any later focus loss reaches commit, which returns because the field is no
    // longer visible, so escape never applies the text.
    entry.onEscapeKey = [this] { entry.setVisible (false); };
    entry.setTitle ("Type a value");
    addChildComponent (entry);
}

void TypeInKnob::commit (bool apply)
{
    if (! entry.isVisible())
        return;
    // Hiding first means a second trigger, such as focus lost after return, finds the field
    // hidden, so each opening applies at most once.
    entry.setVisible (false);
    if (! apply)
        return;
    const auto kept = numericChars (entry.getText());
    // Input with no numeric characters closes the field and leaves the value unchanged.
    if (kept.isEmpty())
        return;
    const double v = kept.getDoubleValue();
    if (onTypedValue)
        onTypedValue (v);
    else
        setValue (v, juce::sendNotificationSync);
}

void TypeInKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    entry.setText (juce::String (getValue(), 2), false);
    entry.setVisible (true);
    entry.toFront (false);
    // Focus is taken only while the knob is on screen.
    if (isShowing())
        entry.grabKeyboardFocus();
}

void TypeInKnob::resized()
{
    juce::Slider::resized();
    // The field is 66 px wide, or the width minus 6 on knobs narrower than 72 px (60 gives 54). It
    // is 22 px tall and centred.
    const int w = getWidth() < 72 ? getWidth() - 6 : 66;
    entry.setBounds (getLocalBounds().withSizeKeepingCentre (w, 22));
}

double TypeInKnob::snapValue (double value, juce::Slider::DragMode)
{
    return stepRule ? stepRule (value) : value;
}
} // namespace qor::ui
