#include "editor/Companion.h"
#include "editor/EditorSettings.h"
#include "editor/PluginEditor.h"
#include "editor/UpdateCheck.h"

using namespace qor::ui;

void QOREditor::showSettingsMenu()
{
    const double scale = settings().getProperty ("uiScale", 1.0);
    juce::PopupMenu zoomMenu;
    for (int i = 0; i < 5; ++i)
        zoomMenu.addItem (101 + i, juce::String (juce::roundToInt (kZoomFactors[i] * 100)) + "%", true,
                          std::abs (kZoomFactors[i] - scale) < 0.01);

    juce::PopupMenu menu;
    if (updateAvailable.load())
    {
        menu.addSectionHeader ("UPDATE");
        menu.addItem (200, "v" + latestVersion + " available - open Brightfen Center");
    }
    menu.addSectionHeader ("SIZE");
    menu.addSubMenu ("Zoom", zoomMenu);
    menu.addSectionHeader ("FACE");
    menu.addItem (401, "Gunmetal", true, ! lnf.secondSkin());
    menu.addItem (402, "Brightfen", true, lnf.secondSkin());

    juce::Component::SafePointer<QOREditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuBtn), [self] (int result) {
        if (self == nullptr)
            return;
        if (result == 200)
            openBrightfenCenter();
        else if (result == 401 || result == 402)
            self->setSkin (result - 401);
        else if (result >= 101 && result <= 105)
        {
            const double factor = kZoomFactors[result - 101];
            self->settings().setProperty ("uiScale", factor, nullptr);
            self->applyScale ((float) factor);
        }
    });
}

void QOREditor::setSkin (int skin)
{
    settings().setProperty ("skin", skin, nullptr);
    lnf.setSkin (skin);
    applySkinButtons();
}

void QOREditor::applySkinButtons()
{
    using TB = juce::TextButton;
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
    for (auto* child : getChildren())
        child->repaint();
}

void QOREditor::startUpdateCheck()
{
    const auto site = qor::siteAddress();
    if (site.isEmpty())
        return;
    juce::Component::SafePointer<QOREditor> self (this);
    qor::startUpdateCheck (qor::manifestUrl (site), [self] (const juce::String& version) {
        if (self == nullptr)
            return;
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
    g.fillEllipse ((float) menuBtn.getRight() - 7, (float) menuBtn.getY() + 1, 6.0f, 6.0f);
}
