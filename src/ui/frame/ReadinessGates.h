#pragma once
// The screens that stand between the player and the game while something the game needs is not in order: the
// save needs recovery, the last save failed, the server time is not known yet, the game content is not ready, or
// the server does not hold the settlement yet (with the migration review when this device is ahead of it). Each
// draws one centred status panel and at most two buttons, changes nothing of its own and goes away by itself once
// its condition clears. The saved-progress block of the settings belongs here too.

#include "engine/render/Batch2D.h"
#include "ui/frame/OperatorLinks.h"

#include <string>

namespace ui {

class TalloryUI;

class ReadinessGates {
public:
    explicit ReadinessGates(TalloryUI& owner) : ui(owner) {}

    void RecoveryScreen018();
    void SaveProblemScreen();
    void ClockScreen();
    void ContentScreen();
    void CloudScreen();
    // The saved-progress block of the settings section "Save & Updates".
    void CloudSettings();

private:
    OperatorPageLink pageLink_;  // the administration page last asked for
    void MigrationReview();
    void BackupConnection();
    // A centred status text in the content rectangle's column, `top` below its top.
    void Status(const engine::Rect& content, float top, float height, const std::string& text, float size);
    void SignOut(const engine::Rect& r, bool enabled, const char* caption = "Sign Out");

    TalloryUI& ui;
};

}  // namespace ui
