#pragma once
// The in-app package updater as the interface drives it: the block of the settings section "Save & Updates" with
// the update preferences and the manual actions, and the banner of the settlement HUD that announces a new release
// and installs it with one tap. Both read the updater every pass and keep no state of their own.

namespace online {
class AppUpdates;
}

namespace ui {

class TalloryUI;

class UpdatePanels {
public:
    explicit UpdatePanels(TalloryUI& owner) : ui(owner) {}

    void UpdateSettings();
    void UpdateBanner();

private:
    void ReleaseAction(online::AppUpdates& updates);
    TalloryUI& ui;
};

}  // namespace ui
