/*
 * Builds the settings popup from a SettingsMenuState snapshot and maps a chosen id back to one
 * SettingsActions callback. Zoom item ids are kZoomFirstItem plus an index into kZoomFactors, so
 * building and decoding share that offset.
 */
#include "editor/SettingsMenu.h"

#include "editor/EditorSettings.h"

#include <cmath>

namespace qor
{
using ui::kZoomFactors;

double zoomFactorForItem (int id) noexcept
{
    // For example, id 103 gives index 2. Ids below the first item or past the table give 0, which
    // the caller reads as not a zoom item.
    const int index = id - kZoomFirstItem;
    return index >= 0 && index < (int) std::size (kZoomFactors) ? kZoomFactors[index] : 0.0;
}

juce::PopupMenu buildSettingsMenu (const SettingsMenuState& state)
{
    juce::PopupMenu zoom;
    for (int i = 0; i < (int) std::size (kZoomFactors); ++i)
        zoom.addItem (kZoomFirstItem + i, juce::String (juce::roundToInt (kZoomFactors[i] * 100.0)) + "%", true,
                      std::abs (kZoomFactors[i] - state.uiScale) < 0.01);

    juce::PopupMenu menu;
    if (state.updateAvailable)
    {
        menu.addSectionHeader ("UPDATE");
        menu.addItem (kUpdateItem, "v" + state.latestVersion + " available - open Brightfen Center");
    }
    menu.addSectionHeader ("SIZE");
    menu.addSubMenu ("Zoom", zoom);
    menu.addSectionHeader ("FACE");
    menu.addItem (kSkinFirstItem, "Gunmetal", true, ! state.secondSkin);
    menu.addItem (kSkinFirstItem + 1, "Brightfen", true, state.secondSkin);
    state.moves.addTo (menu);
    menu.addSectionHeader ("DEFAULTS");
    menu.addItem (kSaveDefaultItem, "Save as default");
    menu.addItem (kClearDefaultItem, "Clear default", state.hasDefault);
    return menu;
}

void runSettingsChoice (int id, const SettingsMenuState& state, const SettingsActions& actions)
{
    // An unset std::function is skipped, so a missing action does nothing.
    auto call = [] (const auto& f, auto... args)
    {
        if (f)
            f (args...);
    };
    // The fixed ids are tested before the moves. A dismissed menu's 0 gives zoom factor 0 and
    // matches none of the fixed ids.
    if (id == kUpdateItem)
        call (actions.openCenter);
    else if (const double factor = zoomFactorForItem (id); factor > 0.0)
        call (actions.zoom, factor);
    else if (id == kSkinFirstItem || id == kSkinFirstItem + 1)
        call (actions.skin, id - kSkinFirstItem);
    else if (id == kSaveDefaultItem)
        call (actions.saveDefault);
    else if (id == kClearDefaultItem)
        call (actions.clearDefault);
    else if (state.moves.owns (id))
        call (actions.move, id);
}
} // namespace qor
