/*
 * Holds the two skins' colour sets. skinIndex folds any requested number into 0 or 1, and
 * paletteFor returns that skin's 19 colours in Palette's field order.
 */
#include "editor/Palette.h"

namespace qor
{
// Any value below 1, negatives included, gives 0. Every value from 1 up, e.g. 7, gives 1.
int skinIndex (int requested) noexcept { return requested < 1 ? 0 : 1; }

Palette paletteFor (int skin)
{
    using C = juce::Colour;
    if (skinIndex (skin) == 0)
        return { C (0xff2b2e33), C (0xff121417), C (0xff3c4046), C (0xff484d54), C (0xff1a1c20),
                 C (0xffe8eaec), C (0xff8f959c), C (0xff9fc0dd), C (0xff566b7e), C (0x339fc0dd),
                 C (0xff0e1116), C (0xfff0a850), C (0xff5a5f66), C (0xff24272b), C (0xff59626d),
                 C (0xff15181d), C (0xff23272d), C (0xff1c2026), C (0xff5b626b) };
    return { C (0xff2a486b), C (0xff14263c), C (0xff315278), C (0xff456285), C (0xff182b42),
             C (0xffece4d2), C (0xffa4a59d), C (0xffe9dfc6), C (0xff6e86a3), C (0x33e9dfc6),
             C (0xff0b1624), C (0xfff0a850), C (0xff546c8a), C (0xff20334c), C (0xff6d87a5),
             C (0xff1b334f), C (0xff2b4a6f), C (0xff25405e), C (0xff647c97) };
}
} // namespace qor
