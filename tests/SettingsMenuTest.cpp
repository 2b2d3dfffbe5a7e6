// The settings menu: its sections, ticks and the action of each item.
#include "editor/SettingsMenu.h"
#include "lanes/FactoryMoves.h"

#include <gtest/gtest.h>

namespace
{
// One flattened menu entry, with only the fields the tests check.
struct Item
{
    juce::String text;
    int id;
    bool ticked, enabled, header;
};

// The menu flattened, sub-menus inline.
std::vector<Item> flatten (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The second iterator argument walks into sub-menus, so their items appear in the list between
    // the parent menu's items.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.text, i.itemID, i.isTicked, i.isEnabled, i.isSectionHeader });
    }
    return items;
}

// Returns the first entry with exactly this text, or null. The pointer is into the caller's
// vector, so that vector must outlive it.
const Item* find (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

TEST (SettingsMenu, ShowsTheUpdateOnlyWhenAnnounced)
{
    qor::SettingsMenuState state;
    EXPECT_EQ (find (flatten (qor::buildSettingsMenu (state)), "UPDATE"), nullptr);
    state.updateAvailable = true;
    state.latestVersion = "2.11.0";
    const auto items = flatten (qor::buildSettingsMenu (state));
    ASSERT_NE (find (items, "v2.11.0 available - open Brightfen Center"), nullptr);
    // Choosing the update entry runs openCenter (see the action test below).
    EXPECT_EQ (find (items, "v2.11.0 available - open Brightfen Center")->id, 200);
    // When an update is announced, its section header comes first in the menu.
    EXPECT_EQ (items.front().text, "UPDATE");
}

TEST (SettingsMenu, TicksTheZoomInUseAndTheSkin)
{
    qor::SettingsMenuState state;
    state.uiScale = 1.25;
    state.secondSkin = true;
    const auto items = flatten (qor::buildSettingsMenu (state));
    for (auto [text, ticked] : { std::pair { "75%", false }, { "90%", false }, { "100%", false }, { "125%", true }, { "150%", false } })
    {
        ASSERT_NE (find (items, text), nullptr) << text;
        EXPECT_EQ (find (items, text)->ticked, ticked) << text;
    }
    EXPECT_FALSE (find (items, "Gunmetal")->ticked);
    EXPECT_TRUE (find (items, "Brightfen")->ticked);
    // With no saved default in the state, "Clear default" is shown but disabled.
    EXPECT_FALSE (find (items, "Clear default")->enabled);
    EXPECT_NE (find (items, "FACTORY"), nullptr);
    EXPECT_NE (find (items, qor::factoryMoves().front().name), nullptr);
}

TEST (SettingsMenu, EachChoiceRunsItsAction)
{
    qor::SettingsMenuState state;
    juce::StringArray log;
    qor::SettingsActions actions;
    actions.openCenter = [&] { log.add ("center"); };
    actions.zoom = [&] (double f) { log.add ("zoom " + juce::String (f)); };
    actions.skin = [&] (int k) { log.add ("skin " + juce::String (k)); };
    actions.saveDefault = [&] { log.add ("save"); };
    actions.clearDefault = [&] { log.add ("clear"); };
    actions.move = [&] (int id) { log.add ("move " + juce::String (id)); };
    // 101 and 105 map to the first and last zoom steps (0.75 and 1.5), and 402 maps to skin 1. Ids
    // 0, 106 and 999 must run no action, so the log expects seven entries for ten ids.
    for (int id : { 200, 101, 105, 402, 501, 502, 1000, 0, 106, 999 })
        qor::runSettingsChoice (id, state, actions);
    EXPECT_EQ (log, juce::StringArray ({ "center", "zoom 0.75", "zoom 1.5", "skin 1", "save", "clear", "move 1000" }));
}
} // namespace
