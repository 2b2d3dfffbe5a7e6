/*
 * Sets up the editor's look and feel. It loads the bundled monospace font in two weights and
 * copies the active skin into the Palette base. It then mirrors that skin into JUCE colour ids, so
 * stock menus, text editors, buttons and combo boxes follow it. The draw overrides paint from the
 * palette fields. tooltipLayout is shared by getTooltipBounds and drawTooltip, so the size
 * reserved for a tip matches the text later drawn into it. The constructor calls setSkin (0), so a
 * palette is loaded before any painting.
 */
#include "editor/QORLookAndFeel.h"

#include <QorResources.h>

QORLookAndFeel::QORLookAndFeel()
{
    faces[0] = juce::Typeface::createSystemTypefaceFor (BinaryData::CourierPrimeRegular_otf,
                                                        (size_t) BinaryData::CourierPrimeRegular_otfSize);
    // The packaged font files name both weights alike (same family and style),
    // and the glyph cache tells fonts apart by those names only: the bold
    // weight is copied into a typeface of its own style name so that its
    // glyphs are not mistaken for the regular ones.
    const auto bold = juce::Typeface::createSystemTypefaceFor (BinaryData::CourierPrimeBold_otf,
                                                               (size_t) BinaryData::CourierPrimeBold_otfSize);
    auto* boldCopy = new juce::CustomTypeface();
    // Takes the regular face's family name so only the style differs, plus the bold face's ascent.
    // A space is the default for glyphs it lacks.
    boldCopy->setCharacteristics (faces[0]->getName(), "Bold", bold->getAscent(), L' ');
    // Copies 224 codes, 32 through 255. Characters outside the copied ranges fall back to the
    // default character.
    boldCopy->addGlyphsFromOtherTypeface (*bold, 32, 256 - 32);
    // Covers 0x2010 through 0x203F.
    boldCopy->addGlyphsFromOtherTypeface (*bold, 0x2010, 0x30);   // dashes, quotes, ellipsis
    faces[1] = boldCopy;
    setSkin (0);
}

void QORLookAndFeel::setSkin (int skin)
{
    // Assigning through the Palette base replaces only the colour fields and leaves the
    // LookAndFeel_V4 state alone.
    static_cast<qor::Palette&> (*this) = qor::paletteFor (skin);
    // Uses skinIndex, as paletteFor does, so the flag always agrees with the colours; setSkin (5)
    // gives skin 1 and second true.
    second = qor::skinIndex (skin) == 1;

    using juce::PopupMenu;
    using juce::TextEditor;
    // These ids are part of the look and feel, so they are reset on every skin change along with
    // the palette.
    setColour (PopupMenu::backgroundColourId, panel);
    setColour (PopupMenu::textColourId, text);
    setColour (PopupMenu::highlightedBackgroundColourId, accent.withAlpha (0.35f));
    setColour (PopupMenu::highlightedTextColourId, highlight);
    setColour (TextEditor::backgroundColourId, panel);
    setColour (TextEditor::textColourId, text);
    setColour (TextEditor::highlightColourId, accent.withAlpha (0.5f));
    setColour (TextEditor::focusedOutlineColourId, accent);
    setColour (juce::CaretComponent::caretColourId, highlight);
    setColour (juce::TextButton::buttonColourId, panel);
    setColour (juce::TextButton::textColourOffId, textDim);
    setColour (juce::TextButton::textColourOnId, text);
    setColour (juce::ComboBox::outlineColourId, edge);
}

juce::Font QORLookAndFeel::courier (float height, bool bold) const
{
    // Index 1 is the renamed bold copy.
    return juce::Font (faces[bold ? 1 : 0]).withHeight (height);
}

void QORLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (panel);
    g.setColour (edge);
    g.drawRect (0, 0, width, height, 1);
}

void QORLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox&)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (panel);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (edge);
    // The half-pixel inset puts the 1 px outline on pixel centres, and jmax stops a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.0f);
    juce::Path arrow;
    // A down-pointing triangle 7 px wide, inside the 16 px that positionComboBoxText leaves free
    // on the right.
    arrow.addTriangle (w - 14.5f, h / 2 - 2.0f, w - 7.5f, h / 2 - 2.0f, w - 11.0f, h / 2 + 2.5f);
    g.setColour (textDim);
    g.fillPath (arrow);
}

void QORLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 1, box.getWidth() - 24, box.getHeight() - 2);
    label.setFont (courier (13.0f, true));
    label.setColour (juce::Label::textColourId, text);
    label.setJustificationType (juce::Justification::centredLeft);
}

juce::TextLayout QORLookAndFeel::tooltipLayout (const juce::String& tip, float width) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.append (tip, courier (13.0f, false), text);
    juce::TextLayout layout;
    layout.createLayout (s, width);
    return layout;
}

juce::Rectangle<int> QORLookAndFeel::getTooltipBounds (const juce::String& tip, juce::Point<int> mouse,
                                                       juce::Rectangle<int> area)
{
    // Measured at a fixed 240 px wrap width, so long tips wrap instead of widening.
    const auto layout = tooltipLayout (tip, 240.0f);
    const auto lw = (int) std::ceil (layout.getWidth());
    const auto lh = (int) std::ceil (layout.getHeight());
    // Below a pointer in the upper half and right of one in the left half the tip sits beside it;
    // otherwise it flips, using the measured size. For example, mouse (50,50) in a 400x400 area
    // gives x 72, y 58. constrainedWithin then pulls the box back inside the area.
    const int y = mouse.y < area.getCentreY() ? mouse.y + 8 : mouse.y - lh - 22;
    const int x = mouse.x < area.getCentreX() ? mouse.x + 22 : mouse.x - lw - 30;
    // The padding of 18 and 14 matches drawTooltip's inset of 9 and 7 on each side.
    const int w = juce::jmin (lw + 18, area.getWidth());
    const int h = juce::jmin (lh + 14, area.getHeight());
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (area);
}

void QORLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (panel);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.0f);
    // Laid out again at the final width less padding. This wraps as measured unless the area
    // narrowed the box.
    tooltipLayout (tip, w - 18.0f).draw (g, { 9.0f, 7.0f, w - 18.0f, h - 14.0f });
}
