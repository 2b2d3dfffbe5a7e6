/*
 * Draws the editor. paint keeps a cached backdrop image of everything that depends only on the
 * background colour, size and pixel scale, and rebuilds it through paintBackdrop and paintFooter
 * when that key changes. It then layers the wave, the motion lanes, the knob captions and the
 * read-outs on top. shownNow turns the processor's parameter values and the editor's drag state
 * into a Shown bundle of texts, flags and a colour, which paint passes to paintReadouts. All
 * placement comes from the layout that resized computed.
 */
#include "editor/EditorMath.h"
#include "editor/EditorShown.h"
#include "editor/ParamAccess.h"
#include "editor/UpdateCheck.h"

#include <cmath>

using namespace qor::ui;
using J = juce::Justification;

QOREditor::Shown QOREditor::shownNow() const
{
    const auto& s = proc.apvts;
    const auto raw = [&s] (const char* id) { return (double) rawParam (s, id); };
    Shown v;
    v.captions[0] = "speed";
    // The pitch caption follows the knob's own value rather than a parameter, and shows plain
    // "pitch" within 0.05 of zero.
    const double pitch = pitchKnob.getValue();
    v.captions[1] = std::abs (pitch) < 0.05 ? juce::String ("pitch") : "pitch " + signedNum (pitch) + "st";
    // Below 0.005 the glide caption drops its number.
    v.captions[2] = raw ("glide") < 0.005 ? juce::String ("glide") : "glide " + numText (raw ("glide")) + "s";
    v.captions[3] = "mix " + numText (raw ("mix")) + "%";
    v.captions[4] = std::abs (raw ("out")) < 0.05 ? juce::String ("out") : "out " + signedNum (raw ("out")) + "db";
    v.tapeOn = raw ("tape") > 0.5;
    v.sat = "SAT " + numText (raw ("sat")) + "%";
    v.comp = "COMP " + numText (raw ("comp")) + "%";
    v.eqOn = raw ("eq") > 0.5;
    v.lowCutHz = (float) raw ("locut");
    v.highCutHz = (float) raw ("hicut");
    v.lowCut = lowCutText (v.lowCutHz);
    v.highCut = highCutText (v.highCutHz);
    v.tone = std::abs (raw ("tone")) < 0.05 ? juce::String ("TONE") : "TONE " + signedNum (raw ("tone"));
    // The sidechain counts as off only when the drive choice truncates to 0.
    v.scOff = (int) raw ("scdrive") == 0;
    // When the sidechain is on, the word brightens with the processor's duck level: 0 gives alpha
    // 0.55, 0.5 gives 0.775 and 1 gives full opacity.
    v.scWordColour = (v.scOff ? lnf.textDim.withAlpha (0.45f)
                              : lnf.highlight.withAlpha (0.55f + 0.45f * proc.duckLevel.load())).getARGB();
    v.amount = "AMOUNT " + signedNum (raw ("scamount")) + "%";
    v.thresh = "THRESH " + wholeNum (raw ("scthresh")) + "dB";
    v.knee = "KNEE " + numText (raw ("scknee"));
    v.dragOver = fileDragOver;
    return v;
}

void QOREditor::label (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setFont (lnf.courier (13.0f, true));
    g.setColour (lnf.textDim);
    // Captions are always drawn upper-cased, whatever case shownNow built them in.
    g.drawText (text.toUpperCase(), area, J::centred, true);
}

namespace
{
void drawPanel (juce::Graphics& g, const QORLookAndFeel& lnf, juce::Rectangle<int> area, const juce::String& word)
{
    // An empty area draws nothing.
    if (area.isEmpty())
        return;
    const auto r = area.toFloat();
    g.setColour (lnf.panelFill);
    g.fillRoundedRectangle (r, 9.0f);
    g.setColour (lnf.panelEdge);
    g.drawRoundedRectangle (r.reduced (0.5f), 9.0f, 1.0f);
    // The mask straddles the panel's top edge and is filled with the panel colour to hide the
    // border behind the caption. It is 6 units per character plus 12 wide, so "SHAPE" gets 42
    // units starting 14 in.
    const juce::Rectangle<int> mask (area.getX() + 14, area.getY() - 6, 6 * word.length() + 12, 12);
    g.setColour (lnf.panelFill);
    g.fillRect (mask);
    g.setFont (lnf.courier (9.0f, true));
    g.setColour (qor::fixedColour::panelCaption);
    g.drawText (word, mask, J::centred, false);
}
} // namespace

juce::Rectangle<int> QOREditor::ipsCaptionBox() const
{
    // Spans from the left of the 30 button to the right of the 7.5 button, just under them, so one
    // IPS caption labels all three.
    return { ips30Btn.getX(), ips30Btn.getBottom() - 1, ips75Btn.getRight() - ips30Btn.getX(), 10 };
}

// The layer that changes only with the skin, the window size and the
// pixel scale: background, glow, panels, title, seal and the footer's
// fixed texts. It is drawn once into an image at the device's resolution
// and copied on every paint.
void QOREditor::paintBackdrop (juce::Graphics& g)
{
    const auto& l = layout;
    const float W = (float) getWidth(), H = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (lnf.bgTop, 0.0f, 0.0f, lnf.bgBottom, 0.0f, H, false));
    g.fillAll();
    // Past its radius the glow is fully transparent: only its square is filled.
    const juce::Rectangle<float> glowArea (W / 2 - 260.0f, 40.0f - 260.0f, 520.0f, 520.0f);
    // A radial gradient centred at the top middle, 40 down, fading to clear at radius 260, which
    // is the distance to y 300.
    g.setGradientFill (juce::ColourGradient (lnf.glow.withAlpha (0.85f), W / 2, 40.0f,
                                             lnf.glow.withAlpha (0.0f), W / 2, 300.0f, true));
    g.fillRect (glowArea.getIntersection (getLocalBounds().toFloat()).getSmallestIntegerContainer());

    drawPanel (g, lnf, l.shapePanel, "SHAPE");
    drawPanel (g, lnf, l.motionPanel, "MOTION");

    g.setFont (lnf.courier (24.0f, true));
    g.setColour (lnf.text);
    g.drawText ("QO-R", l.title, J::centred, false);
    if (sealImage.isValid())
    {
        // The seal is drawn at 70 % opacity, then opacity is restored for what follows; an invalid
        // image is skipped.
        g.setOpacity (0.7f);
        g.drawImage (sealImage, l.seal.toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
    paintFooter (g);
}

void QOREditor::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The skin enters the key only through its top background colour, so two skins that share that
    // colour reuse the same backdrop.
    const BackdropKey key { lnf.bgTop.getARGB(), getWidth(), getHeight(), scale };
    if (! backdrop.isValid() || ! (key == backdropKey))
    {
        backdropKey = key;
        // The image is sized in physical pixels, at least 1 by 1: at scale 2 a 640 by 700 editor
        // gets 1280 by 1400. The scale transform lets paintBackdrop keep drawing in logical units.
        backdrop = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (getWidth() * scale)),
                                juce::jmax (1, juce::roundToInt (getHeight() * scale)), true);
        juce::Graphics layer (backdrop);
        layer.addTransform (juce::AffineTransform::scale (scale));
        paintBackdrop (layer);
    }
    g.setOpacity (1.0f);   // images are drawn at the context's opacity
    // At scale 1 the image maps pixel for pixel and is drawn directly; otherwise it is drawn
    // shrunk by 1 / scale to cover the logical bounds.
    if (scale == 1.0f)
        g.drawImageAt (backdrop, 0, 0);
    else
        g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / scale));

    // Everything after the backdrop is redrawn on each paint, with the read-outs last so they sit
    // on top.
    drawWave (g);
    drawMotion (g);

    const auto v = shownNow();
    const auto& l = layout;
    // The order matches captions 0 to 4 of Shown; the input toggle gets no caption.
    const juce::Rectangle<int> knobs[] = { l.speedKnob, l.pitchKnob, l.glideKnob, l.mixKnob, l.outKnob };
    for (int i = 0; i < 5; ++i)
        label (g, captionBox (knobs[i]), v.captions[i]);

    paintReadouts (g, v);
}

void QOREditor::paintReadouts (juce::Graphics& g, const Shown& v)
{
    const auto& l = layout;
    // On uses the plain dim text colour; off uses the same colour at the given alpha.
    const auto dim = [this] (bool on, float offAlpha) { return on ? lnf.textDim : lnf.textDim.withAlpha (offAlpha); };

    g.setFont (lnf.courier (12.0f, true));
    g.setColour (dim (v.tapeOn, 0.45f));
    g.drawText (v.sat, l.satReadout, J::centredRight, false);
    g.drawText (v.comp, l.compReadout, J::centredRight, false);
    g.setFont (lnf.courier (10.0f, true));
    g.setColour (dim (v.tapeOn, 0.5f));
    g.drawText ("IPS", ipsCaptionBox(), J::centred, false);

    g.setColour (dim (v.eqOn, 0.45f));
    {
        juce::Graphics::ScopedSaveState save (g);
        const auto c = l.filterWord.getCentre().toFloat();
        // Rotating a quarter turn counter-clockwise about the word's centre makes the 46-wide text
        // box run vertically inside the 14-wide slot. The saved state undoes the transform at the
        // end of the block.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, c.x, c.y));
        g.drawText ("FILTER", juce::Rectangle<float> (46.0f, 14.0f).withCentre (c), J::centred, false);
    }
    const auto row = l.cutRow;
    // The low and high cut values are inset 34 from the row's ends to clear the 30-wide slope
    // buttons there.
    g.drawText (v.lowCut, row.withTrimmedLeft (34), J::centredLeft, false);
    g.drawText ("CUT", row, J::centred, false);
    g.drawText (v.highCut, row.withTrimmedRight (34), J::centredRight, false);
    g.setFont (lnf.courier (12.0f, true));
    g.drawText (v.tone, l.toneReadout, J::centredRight, false);

    if (v.dragOver)
    {
        g.setColour (lnf.highlight.withAlpha (0.75f));
        // Uses the member waveRect, which resized copies from the layout, with a 2-unit margin.
        g.drawRoundedRectangle (waveRect.expanded (2).toFloat(), 5.0f, 2.0f);
    }

    g.setFont (lnf.courier (11.0f, true));
    g.setColour (juce::Colour (v.scWordColour));
    g.drawText ("SIDECHAIN", l.scWord, J::centredLeft, false);
    g.setFont (lnf.courier (10.0f, true));
    // The sidechain values are dimmed while the drive is off.
    g.setColour (dim (! v.scOff, 0.45f));
    g.drawText (v.amount, l.amountReadout, J::centredRight, false);
    g.drawText (v.thresh, l.threshReadout, J::centredRight, false);
    g.drawText (v.knee, l.kneeReadout, J::centredRight, false);
}

void QOREditor::paintFooter (juce::Graphics& g)
{
    const auto& l = layout;
    g.setColour (lnf.rule);
    // The rule spans the width, inset 18 on each side.
    g.drawHorizontalLine (l.separatorY, 18.0f, (float) getWidth() - 18.0f);
    g.setFont (lnf.courier (8.0f, true));
    g.setColour (lnf.caption);
    g.drawText ("SETUP", l.setupCaption, J::centredLeft, false);
    g.setFont (lnf.courier (10.0f, true));
    g.setColour (lnf.textDim.withAlpha (0.82f));
    g.drawText ("STEP LOCK", l.stepLockCaption, J::centredLeft, false);
    g.drawText ("SOURCE", l.sourceCaption, J::centredLeft, false);
    g.drawText ("TRIM SNAP", l.trimSnapCaption, J::centredLeft, false);
    g.drawText ("LEARN LEN", l.learnLenCaption, J::centredLeft, false);
    g.setFont (lnf.courier (9.0f, false));
    g.setColour (lnf.textDim.withAlpha (0.55f));
    g.drawText ("V" + qor::ownVersion(), l.version, J::centredLeft, false);
}
