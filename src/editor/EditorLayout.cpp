/*
 * Computes every rectangle of the editor for a window size by carving a content area, inset 18 on
 * each side, into horizontal bands from the top with slice and gap. Each band goes to a helper
 * that places that band's controls. The tape and filter groups are centred on the full content
 * width rather than their own rows, and the footer is anchored to the window's bottom edge with
 * fixed offsets instead of being sliced. The motion flag decides only whether a 4 + 64 unit lane
 * strip is inserted, which is why the open and closed heights differ by 68.
 */
#include "editor/EditorLayout.h"

#include <cmath>

namespace qor::ui
{
namespace
{
using R = juce::Rectangle<int>;

// Takes the next slice of at most `h` from the top of what is left.
R slice (R& rest, int h) { return rest.removeFromTop (juce::jmin (h, rest.getHeight())); }
// Discards up to h from the top. Like slice, it clamps to the remaining height, so a short window
// yields short or empty bands rather than rows past the bottom.
void gap (R& rest, int h) { rest.removeFromTop (juce::jmin (h, rest.getHeight())); }

// A w x h box centred in a slot horizontally, on the row's vertical centre.
R centredIn (R slot, int w, int h) { return R (w, h).withCentre (slot.getCentre()); }

// Places the header's buttons from its right edge leftwards: at width 640 the hint button is at x
// 596, the menu at 564 and the drag chip at 464. The title spans the whole editor width, so it
// centres on the window rather than on the header.
void layoutHeader (EditorLayout& l, R header)
{
    const int y = header.getY();
    l.title = { 0, y + 8, kEditorWidth, 26 };
    l.seal = { header.getX(), y + 9, 24, 24 };
    l.hintBtn = { header.getRight() - 26, y + 9, 26, 24 };
    l.menuBtn = { l.hintBtn.getX() - 6 - 26, y + 9, 26, 24 };
    l.dragChip = { l.menuBtn.getX() - 8 - 92, y + 7, 92, 28 };
}

// Splits the band into a 186-wide button column and, after 10 units, the display, which takes
// everything left (408 at width 640). Each button row exactly fills the column: 26+32+44+44+32
// plus four gaps of 2 is 186, and 26+74+78 plus two gaps of 4 is also 186.
void layoutTransport (EditorLayout& l, R block)
{
    auto left = block.removeFromLeft (186);
    block.removeFromLeft (10);
    l.lcd = block;
    auto top = left.withTrimmedTop (2).withHeight (30);
    int x = top.getX();
    // next captures x by reference and advances it past each box, so x must be reset to the row's
    // left edge before the second row is laid out, as is done below.
    const auto next = [&] (int w, int gapAfter, R row) { R r (x, row.getY(), w, row.getHeight()); x += w + gapAfter; return r; };
    l.returnBtn = next (26, 2, top);
    l.rewBtn = next (32, 2, top);
    l.playBtn = next (44, 2, top);
    l.stopBtn = next (44, 2, top);
    l.ffBtn = next (32, 2, top);
    const R second (left.getX(), top.getBottom() + 6, left.getWidth(), 24);
    x = second.getX();
    l.recBtn = next (26, 4, second);
    l.reverseBtn = next (74, 4, second);
    l.scrubTick = next (78, 4, second);
}

void layoutTape (EditorLayout& l, R row, R content)
{
    // The group is 492 wide, because the compression knob ends at offset 446 + 46, and it is
    // centred on the content width: at 640 that puts x0 at 74. Each item is centred vertically in
    // the row.
    const int x0 = content.getX() + (content.getWidth() - 492) / 2;
    const auto at = [&] (int dx, int w, int h) { return R (x0 + dx, row.getY() + (row.getHeight() - h) / 2, w, h); };
    l.flavorSwitch = at (0, 34, 44);
    l.tapeBtn = at (38, 70, 26);
    l.ips30Btn = at (122, 42, 26);
    l.ips15Btn = at (166, 42, 26);
    l.ips75Btn = at (210, 42, 26);
    l.satReadout = at (272, 52, 48);
    l.satKnob = at (324, 46, 46);
    l.compReadout = at (386, 60, 48);
    l.compKnob = at (446, 46, 46);
}

void layoutFilter (EditorLayout& l, R row, R content)
{
    // The group is 436 wide, ending with the tone-mode button at 390 + 46; at width 640, x0 is
    // 102.
    const int x0 = content.getX() + (content.getWidth() - 436) / 2, y = row.getY();
    l.filterLed = { x0, y + 6, 20, 20 };
    l.filterWord = { x0 + 22, y, 14, row.getHeight() };
    l.cutSlider = { x0 + 40, y, 232, 26 };
    l.loSlopeBtn = { x0 + 40, y + 29, 30, 15 };
    l.hiSlopeBtn = { x0 + 242, y + 29, 30, 15 };
    // The cut row sits under the slider with the same x and width, so the slope buttons land at
    // its two ends and the read-outs drawn into it can be inset to clear them.
    l.cutRow = { x0 + 40, y + 29, 232, 15 };
    l.toneReadout = { x0 + 288, y + 4, 58, 38 };
    l.toneKnob = { x0 + 346, y + 1, 42, 42 };
    l.toneModeBtn = { x0 + 390, y + 5, 46, 22 };
}

// Fills the row from both ends: the left items take 214 units and the right ones 308, so at width
// 640 the spare slot in the middle is 82 wide. A narrower row shrinks that slot first.
void layoutLaneRow (EditorLayout& l, R row)
{
    auto rest = row;
    // Lamps are 14 by 14, centred in their 16-wide slots.
    const auto lampIn = [] (R slot) { return R (14, 14).withCentre (slot.getCentre()); };
    l.panelDisc = rest.removeFromLeft (18);
    rest.removeFromLeft (2);
    l.motionLed = lampIn (rest.removeFromLeft (16));
    rest.removeFromLeft (2);
    l.motionTabBtn = rest.removeFromLeft (58);
    rest.removeFromLeft (6);
    l.pitchLed = lampIn (rest.removeFromLeft (16));
    rest.removeFromLeft (2);
    l.pitchTabBtn = rest.removeFromLeft (50);
    rest.removeFromLeft (4);
    l.laneClrBtn = rest.removeFromLeft (40);
    l.motionChip = rest.removeFromRight (64);
    rest.removeFromRight (4);
    l.rangeBox = rest.removeFromRight (62);
    rest.removeFromRight (4);
    l.snapBox = rest.removeFromRight (100);
    rest.removeFromRight (4);
    l.gridBox = rest.removeFromRight (70);
    l.spareSlot = rest;
}

void layoutKnobs (EditorLayout& l, R row)
{
    // Edges are rounded sixths of the row, so adjacent slots share an edge with no gap or overlap;
    // a 604-wide row gives slot widths 101, 100, 101, 101, 100, 101.
    const auto edge = [&] (int k) { return row.getX() + (int) std::lround (k * row.getWidth() / 6.0); };
    const auto slot = [&] (int k) { return R (edge (k - 1), row.getY(), edge (k) - edge (k - 1), row.getHeight()); };
    l.speedKnob = centredIn (slot (1), 100, 100);
    l.pitchKnob = centredIn (slot (2), 92, 100);
    l.glideKnob = centredIn (slot (3), 92, 100);
    l.mixKnob = centredIn (slot (4), 92, 100);
    // The fifth slot holds the input toggle, so the out knob takes the last slot.
    l.inputToggle = centredIn (slot (5), 60, 72);
    l.outKnob = centredIn (slot (6), 92, 100);
}

// The footer is placed by fixed offsets from the window bottom H rather than sliced, so it keeps
// its distance from the bottom when the motion panel changes the height. The response box
// stretches to end 18 from the right edge, since 520 + W - 538 is W - 18.
void layoutBottom (EditorLayout& l, int W, int H)
{
    l.scWord = { 18, H - 104, 78, 24 };
    l.scDriveBox = { 100, H - 102, 104, 20 };
    l.amountReadout = { 208, H - 104, 70, 24 };
    l.scAmountKnob = { 280, H - 108, 32, 32 };
    l.threshReadout = { 318, H - 104, 78, 24 };
    l.scThreshKnob = { 398, H - 108, 32, 32 };
    l.kneeReadout = { 436, H - 104, 42, 24 };
    l.scKneeKnob = { 480, H - 108, 32, 32 };
    l.scRespBox = { 520, H - 102, W - 538, 20 };
    l.separatorY = H - 54;
    l.setupCaption = { 18, H - 61, 60, 10 };
    // Caption x positions and widths match the boxes placed under them.
    const int xs[] = { 18, 134, 258, 352 }, ws[] = { 90, 116, 86, 90 };
    R* captions[] = { &l.stepLockCaption, &l.sourceCaption, &l.trimSnapCaption, &l.learnLenCaption };
    for (int i = 0; i < 4; ++i)
        *captions[i] = { xs[i], H - 47, ws[i], 10 };
    l.stepLockLed = { 18, H - 34, 20, 20 };
    l.sourceBox = { 134, H - 34, 116, 20 };
    l.trimSnapBox = { 258, H - 34, 86, 20 };
    l.learnLenBox = { 352, H - 34, 90, 20 };
    l.version = { 18, H - 13, 60, 10 };
}
} // namespace

EditorLayout layoutFor (int width, int height, bool motionOpen)
{
    EditorLayout l;
    // For a 640 by 700 open window the bands run: header 18-72, transport 80-144, tape 162-210,
    // filter 216-262, bay header 280-294, wave 294-350, lane row 368-386, lane strip 390-454 and
    // knobs 472-572. When closed, the knobs move up to 404-504.
    const R content = R (0, 0, width, height).reduced (18);
    auto rest = content;

    layoutHeader (l, slice (rest, 54));
    gap (rest, 8);
    layoutTransport (l, slice (rest, 64));
    gap (rest, 18);
    const auto tapeRow = slice (rest, 48);
    layoutTape (l, tapeRow, content);
    gap (rest, 6);
    const auto filterRow = slice (rest, 46);
    layoutFilter (l, filterRow, content);
    // The shape panel frames both the tape and filter rows, with 12 units above and below and 4
    // units of overhang on each side: at width 640 it is 14, 150, 612 by 124.
    l.shapePanel = R (content.getX() - 4, tapeRow.getY() - 12, content.getWidth() + 8,
                      filterRow.getBottom() + 12 - (tapeRow.getY() - 12));
    gap (rest, 18);
    l.bayHeader = slice (rest, 14);
    // The clear button is right-aligned in the bay header and 16 high, so it overhangs the 14-high
    // header by one unit at the top and bottom.
    l.clipClrBtn = { l.bayHeader.getRight() - 40, l.bayHeader.getY() - 1, 40, 16 };
    l.waveRect = slice (rest, 56);
    gap (rest, 18);
    const auto laneRow = slice (rest, 18);
    layoutLaneRow (l, laneRow);
    if (motionOpen)
    {
        gap (rest, 4);
        l.laneRect = slice (rest, 64);
    }
    // When closed, laneRect keeps its default empty rectangle, and the motion panel hugs just the
    // lane row: 42 high instead of 110.
    const int panelBottom = (motionOpen ? l.laneRect.getBottom() : laneRow.getBottom()) + 12;
    l.motionPanel = R (content.getX() - 4, laneRow.getY() - 12, content.getWidth() + 8, panelBottom - (laneRow.getY() - 12));
    gap (rest, 18);
    l.knobRow = slice (rest, 100);
    layoutKnobs (l, l.knobRow.withHeight (juce::jmax (l.knobRow.getHeight(), 0)));
    layoutBottom (l, width, height);
    return l;
}
} // namespace qor::ui
