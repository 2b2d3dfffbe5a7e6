#pragma once

#include "lanes/MovesMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qor
{
// What the settings menu shows: the announced update, the zoom and skin in
// use, the saved moves and whether a default is stored.
struct SettingsMenuState
{
    bool updateAvailable = false;
    juce::String latestVersion;
    double uiScale = 1.0;
    bool secondSkin = false;
    bool hasDefault = false;
    MovesMenu moves { {}, kMovesFirstId };

    static constexpr int kMovesFirstId = 1000;
};

// Item ids.
enum SettingsMenuId
{
    kUpdateItem = 200,
    kZoomFirstItem = 101,   // 101 ... 105
    kSkinFirstItem = 401,   // 401 Gunmetal, 402 Brightfen
    kSaveDefaultItem = 501,
    kClearDefaultItem = 502
};

// The zoom factor of a zoom item, 0 for any other id.
double zoomFactorForItem (int id) noexcept;

// UPDATE (only when announced), SIZE with its Zoom sub-menu, FACE, MOVES
// with the FACTORY section, and DEFAULTS.
juce::PopupMenu buildSettingsMenu (const SettingsMenuState& state);

// What each choice does.
struct SettingsActions
{
    std::function<void()> openCenter;
    std::function<void (double)> zoom;
    std::function<void (int)> skin;
    std::function<void()> saveDefault, clearDefault;
    std::function<void (int)> move;   // a MOVES item id
};

// Runs the action of a chosen id; a dismissed menu (0) or an unknown id does nothing.
void runSettingsChoice (int id, const SettingsMenuState& state, const SettingsActions& actions);
} // namespace qor
