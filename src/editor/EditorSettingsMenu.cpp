/*
 * Builds the editor's settings popup and carries out the choice made in it. settingsMenuState
 * takes a snapshot of the values the menu needs. showSettingsMenu builds the menu from that
 * snapshot and shows it without blocking, and the picked id comes back to applySettingsChoice.
 * applySettingsChoice fills a table of editor actions and lets runSettingsChoice dispatch the id
 * to one of them. Separately, a background update check sets a version string and a flag, and
 * paintOverChildren turns that flag into a dot on the menu button.
 */
#include "editor/Companion.h"
#include "editor/EditorSettings.h"
#include "editor/PluginEditor.h"
#include "editor/SettingsMenu.h"
#include "editor/UpdateCheck.h"

using namespace qor::ui;

qor::SettingsMenuState QOREditor::settingsMenuState() const
{
    qor::SettingsMenuState state;
    state.updateAvailable = updateAvailable.load();
    state.latestVersion = latestVersion;
    // When the settings hold no stored scale, the menu shows a scale of 1.0.
    state.uiScale = settings().getProperty ("uiScale", 1.0);
    state.secondSkin = lnf.secondSkin();
    state.hasDefault = proc.defaultStateFile().existsAsFile();
    // Move items are numbered from kMovesFirstId, and the same numbering is what state.moves.apply
    // later receives.
    state.moves = qor::movesMenu (qor::SettingsMenuState::kMovesFirstId);
    return state;
}

void QOREditor::showSettingsMenu()
{
    // The snapshot lives in a shared_ptr that the async callback copies, so the state the menu was
    // built from is still alive when the choice arrives.
    auto state = std::make_shared<qor::SettingsMenuState> (settingsMenuState());
    // If the editor is deleted while the menu is open, the SafePointer turns null and the callback
    // does nothing.
    juce::Component::SafePointer<QOREditor> self (this);
    qor::buildSettingsMenu (*state).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuBtn),
                                                   [self, state] (int result) {
                                                       if (self != nullptr)
                                                           self->applySettingsChoice (result, *state);
                                                   });
}

void QOREditor::applySettingsChoice (int id, const qor::SettingsMenuState& state)
{
    qor::SettingsActions actions;
    actions.openCenter = [] { openBrightfenCenter(); };
    actions.skin = [this] (int k) { setSkin (k); };
    actions.zoom = [this] (double factor) {
        settings().setProperty ("uiScale", factor, nullptr);
        applyScale ((float) factor);
    };
    actions.saveDefault = [this] { proc.saveCurrentAsDefault(); };
    actions.clearDefault = [this] { proc.clearDefault(); };
    // This captures state by reference, so the action is only valid while this call runs and must
    // not be stored.
    actions.move = [this, &state] (int moveId) {
        // The range box is refreshed and the editor repainted only when apply reports that a move
        // was applied.
        if (state.moves.apply (moveId, proc, lanes.lanes))
        {
            refreshRangeBox();
            repaint();
        }
    };
    qor::runSettingsChoice (id, state, actions);
}

void QOREditor::setSkin (int skin)
{
    settings().setProperty ("skin", skin, nullptr);
    // The order matters: store the skin, switch the look-and-feel palette, then recolour the
    // buttons, which read that new palette.
    lnf.setSkin (skin);
    applySkinButtons();
}

void QOREditor::applySkinButtons()
{
    using TB = juce::TextButton;
    // Sets the fill a button shows when toggled on. The text colour is set only when one is given;
    // otherwise the button keeps its current on-text colour.
    const auto onColours = [] (TB& b, juce::Colour fill, std::optional<juce::Colour> text = std::nullopt) {
        b.setColour (TB::buttonOnColourId, fill);
        if (text)
            b.setColour (TB::textColourOnId, *text);
    };
    onColours (tapeBtn, lnf.accent.withAlpha (0.5f), lnf.highlight);
    for (auto* b : { &ips30Btn, &ips15Btn, &ips75Btn })
        onColours (*b, lnf.accent.withAlpha (0.4f));
    onColours (reverseBtn, lnf.amber.withAlpha (0.35f), lnf.amber);
    onColours (playBtn, lnf.accent.withAlpha (0.45f));
    onColours (stopBtn, lnf.accent.withAlpha (0.3f));
    onColours (motionTabBtn, lnf.amber.withAlpha (0.3f), lnf.amber);
    onColours (pitchTabBtn, lnf.accent.withAlpha (0.45f), lnf.highlight);
    onColours (hintBtn, lnf.accent.withAlpha (0.4f));
    repaint();
    // Each child is repainted as well, so every control redraws with the new palette.
    for (auto* child : getChildren())
        child->repaint();
}

void QOREditor::startUpdateCheck()
{
    const auto site = qor::siteAddress();
    // Without a site address no check starts, so the update dot never appears.
    if (site.isEmpty())
        return;
    juce::Component::SafePointer<QOREditor> self (this);
    qor::startUpdateCheck (qor::manifestUrl (site), [self] (const juce::String& version) {
        if (self == nullptr)
            return;
        // The version is stored before the flag is set. The repaint then lets paintOverChildren
        // draw the dot.
        self->latestVersion = version;
        self->updateAvailable.store (true);
        self->repaint();
    });
}

void QOREditor::openBrightfenCenter()
{
    qor::openCompanion (qor::CompanionLauncher(), qor::siteAddress());
}

void QOREditor::paintOverChildren (juce::Graphics& g)
{
    if (! updateAvailable.load() || ! menuBtn.isVisible())
        return;
    g.setColour (lnf.amber);
    // Draws a 6 px dot in the button's top-right corner. For example, a button with right edge 200
    // and top 10 gives a dot at x 193, y 11.
    g.fillEllipse ((float) menuBtn.getRight() - 7, (float) menuBtn.getY() + 1, 6.0f, 6.0f);
}
