/*
 * Computes what the transport display shows and paints it. shown() turns parameters and processor
 * atomics into strings and hover flags. paint draws those strings into the cells laid out by
 * resized. The editor's timer compares successive shown() results to decide when to repaint, so
 * any state-dependent text paint uses has to pass through shown(); otherwise it can go stale. The
 * meter text "4/4" and the cell layout are fixed.
 */
#include "editor/Lcd.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace qor::ui
{
bool Lcd::keyHovered (juce::Rectangle<int> key) const
{
    // Only ask for the pointer's position when it is over the display at all.
    return isMouseOver (false) && key.contains (getMouseXYRelative());
}

Lcd::Shown Lcd::shown() const
{
    const auto& state = editor.proc.apvts;
    const auto& engine = editor.proc;
    const bool playing = engine.hostPlaying.load() != 0 || engine.transportState.load() == 1;
    double speed = rawParam (state, "speed");
    // Speed is a percent change: speed 50 gives a ratio of 1.5.
    double ratio = speed / 100.0 + 1.0, st = speedToSemitones (speed);
    // While motion is on and playing, the live semitones from the engine replace the parameter
    // value. For example, st 12 gives ratio 2^(12/12) = 2 and speed 100.
    if (rawParam (state, "motion") > 0.5f && playing)
    {
        st = engine.speedSt.load();
        ratio = std::pow (2.0, st / 12.0);
        speed = (ratio - 1.0) * 100.0;
    }
    const bool stUnits = (int) rawParam (state, "unit") == 1;
    const bool varispeed = (int) rawParam (state, "mode") == 1;
    const double bpm = engine.hostBpm.load();

    Shown s;
    // The elapsed time is the clip length times the play fraction; for example, 8 s at 0.25 shows
    // 2 s.
    s.time = clipTimeText ((double) engine.clipSeconds.load() * engine.playFrac.load());
    if (engine.hasClip.load() != 0)
        s.timeSub = barsText (engine.bodySeconds.load(), bpm);
    else
        s.timeSub = engine.learning.load() != 0 ? "listening..." : (engine.armed.load() != 0 ? "armed" : "no clip");
    s.mode = varispeed ? "Varispeed" : "Independent";
    s.value = signedNum (stUnits ? st : speed);
    s.unit = stUnits ? "st" : "%";
    // The tempo is the host tempo scaled by the ratio: 120 BPM at ratio 1.5 shows 180.
    s.tempo = numText (ratio * bpm);
    s.tempoSub = "from " + numText (bpm);
    const double pitch = rawParam (state, "pitch");
    // The trim line appears only in independent mode and when |pitch| is at least 0.05. Otherwise
    // meterSub stays empty and paint skips that line.
    if (! varispeed && std::abs (pitch) >= 0.05)
        s.meterSub = "trim " + signedNum (pitch);
    s.hoverMinus = keyHovered (cell.minus);
    s.hoverPlus = keyHovered (cell.plus);
    return s;
}

namespace
{
// The upper part keeps the height minus half of it, plus 2. For a height of 30 that is 17,
// overlapping the lower half by 2 px. For 31 the upper part is 18 and the lower half starts at
// y+15 and is 16 tall.
juce::Rectangle<int> upperPart (juce::Rectangle<int> c) { return c.withHeight (c.getHeight() - c.getHeight() / 2 + 2); }
juce::Rectangle<int> lowerHalf (juce::Rectangle<int> c)
{
    return { c.getX(), c.getY() + c.getHeight() / 2, c.getWidth(), c.getHeight() - c.getHeight() / 2 };
}
} // namespace

void Lcd::paint (juce::Graphics& g)
{
    const auto& lnf = editor.lnf;
    const auto s = shown();
    const auto b = getLocalBounds().toFloat();
    using J = juce::Justification;

    g.setColour (lnf.lcdBg);
    g.fillRoundedRectangle (b, 5.0f);
    // A white sheen fades from faint to clear over the top half of the display.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x14ffffff), 0.0f, 0.0f,
                                             juce::Colour (0x00ffffff), 0.0f, b.getHeight() / 2, false));
    g.fillRoundedRectangle (b, 5.0f);
    g.setColour (lnf.edge);
    g.drawRoundedRectangle (b.reduced (0.5f), 5.0f, 1.0f);

    g.setColour (lnf.edge.withAlpha (0.5f));
    // Dividers sit at the right edges of the time, speed and tempo cells, inset 6 px at the top
    // and bottom.
    for (auto c : { cell.time, cell.speed, cell.tempo })
        g.drawVerticalLine (c.getRight(), 6.0f, b.getHeight() - 6.0f);

    const auto upper = [&] (juce::Rectangle<int> c, const juce::String& t, float size)
    {
        g.setFont (lnf.courier (size, true));
        g.setColour (lnf.text);
        g.drawText (t, upperPart (c), J::centred, false);
    };
    const auto lower = [&] (juce::Rectangle<int> c, const juce::String& t)
    {
        g.setFont (lnf.courier (11.0f, false));
        g.setColour (lnf.textDim);
        g.drawText (t, lowerHalf (c), J::centred, false);
    };

    upper (cell.time, s.time, 21.0f);
    lower (cell.time, s.timeSub);

    g.setFont (lnf.courier (15.0f, true));
    g.setColour (lnf.text);
    g.drawText (s.mode, cell.mode.withTrimmedTop (4), J::centred, false);

    g.setFont (lnf.courier (25.0f, true));
    g.setColour (lnf.amber);
    // The value is right-justified so its digits sit against the unit cell whatever its width.
    g.drawText (s.value, cell.value.withHeight (cell.value.getHeight() - 2), J::centredRight, false);

    g.setFont (lnf.courier (13.0f, true));
    g.setColour (lnf.amber.withAlpha (0.85f));
    g.drawText (s.unit, cell.unit.withHeight (cell.unit.getHeight() - 5), J::centred, false);

    const auto key = [&] (juce::Rectangle<int> c, const char* sign, bool hover)
    {
        // A hovered key gets a stronger fill and full-strength amber text.
        g.setColour (lnf.edge.withAlpha (hover ? 0.9f : 0.55f));
        g.fillRoundedRectangle ((float) c.getX() + 3, (float) c.getY() + 5, (float) c.getWidth() - 6,
                                (float) c.getHeight() - 10, 3.0f);
        g.setFont (lnf.courier (17.0f, true));
        g.setColour (lnf.amber.withAlpha (hover ? 1.0f : 0.85f));
        g.drawText (sign, c.withHeight (c.getHeight() - 2), J::centred, false);
    };
    key (cell.minus, "-", s.hoverMinus);
    key (cell.plus, "+", s.hoverPlus);

    upper (cell.tempo, s.tempo, 19.0f);
    lower (cell.tempo, s.tempoSub);
    // The meter always reads "4/4", and its lower line is drawn only when a trim is shown.
    upper (cell.meter, "4/4", 19.0f);
    if (s.meterSub.isNotEmpty())
        lower (cell.meter, s.meterSub);
}
} // namespace qor::ui
