/*
 * Rebuilds a page of buttons and text fields on every pass, and a click becomes a command word
 * with an index and a text value, handed to the Admin object. What the player picked or typed
 * stays in the page's members between passes. Draw first asks whether the tools are allowed, then
 * shows a short set when the server owns the game and the full set otherwise. Restore and reset
 * run nothing here: they put their command word into nav.confirm, and the shared frame's
 * confirmation card runs it.
 */
#include "ui/frame/AdminPage.h"

#include "base/Format.h"
#include "core/AdminService.h"
#include "core/Balance.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;

namespace {

// The selection wraps at this count and then indexes Catalog::Residents directly, so it must not
// exceed the number of residents there.
constexpr int kResidents = 6;
constexpr int kZones = 3;

}  // namespace

// Without an Admin object the command is dropped silently and the buttons do nothing.
void AdminPage::Run(const std::string& command, int index, const std::string& value) {
    if (const auto admin = ui.app->Admin) admin->Run(command, index, value);
}

void AdminPage::Toggle(const char* caption, const char* command) {
    if (ui.kit.Btn(caption)) Run(command);
}

// The edited text is returned, not stored: the caller must assign it back on each pass, or the
// typing is lost. The name applies to the next control, so it has to be set directly before
// EditText.
std::string AdminPage::Field(const std::string& value, const char* name) {
    const engine::Rect r = gui::Reserve(100, 48, {.stretchWidth = true});
    gui::DrawBox(r, {}, gui::CurrentSkin().textField);
    gui::NameNextControl(name);
    return gui::EditText(r, value, gui::CurrentSkin().textField, {.maxLength = 16});
}

void AdminPage::Draw() {
    if (!core::AdminService::Allowed()) {
        ui.kit.Text(Locale020::T("Unavailable in this build."));
        return;
    }
    const std::string shown = pageLink_.Notice();  // the button below may change it after this pass was measured
    if (ui.kit.Btn("OPEN SERVER ADMIN PANEL")) pageLink_.Open(kAdminPage);
    if (!shown.empty()) ui.kit.Text(Locale020::T(shown), ui.styles.small);
    ui.kit.Text(Locale020::T("ADMIN TOOLS"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Tools apply to the currently signed-in tallory."), ui.styles.small);
    const auto game = ui.app->Game;
    // With a server-owned game the pass ends inside this branch, so grants, teleports, restore and
    // reset are not offered.
    if (game->ServerOwned020()) {
        ui.kit.Text(Locale020::T("Edit saved resources, buildings and creatures in the server Admin panel. Store test "
                          "purchases are recorded by the server."), ui.styles.small);
        Toggle(game->FreeShop ? "Free shop purchases: True" : "Free shop purchases: False", "free");
        if (ui.kit.Btn("Save checkpoint")) Run("backup");
        return;
    }
    Grants();
    Toggle(game->FreeShop ? "Free shop purchases: True" : "Free shop purchases: False", "free");
    Toggle(game->InstantBuild ? "Instant construction: True" : "Instant construction: False", "instant");
    Toggle(game->Invulnerable ? "Invulnerability: True" : "Invulnerability: False", "god");
    if (ui.kit.Btn("Restore health")) Run("health");
    if (ui.kit.Btn("Unlock all residents")) Run("unlock");
    Residents();
    if (ui.kit.Btn("Finish construction timers")) Run("finish");
    // The value is text in seconds: "300" is the caption's five minutes. The 0 only fills the
    // index.
    if (ui.kit.Btn("Advance production 5 minutes")) Run("advance", 0, "300");
    Teleports();
    if (ui.kit.Btn("Complete tutorial and prerequisites")) Run("skip");
    if (ui.kit.Btn("Save checkpoint")) Run("backup");
    // These words reach Admin unchanged through the confirmation card, which compares against the
    // same two spellings.
    if (ui.kit.Btn("Restore latest checkpoint")) ui.nav.confirm = "restore";
    if (ui.kit.Btn("Reset tutorial and save")) ui.nav.confirm = "reset";
    if (ui.kit.Btn("Export action log")) Run("export");
    if (ui.kit.Btn("Clear log")) Run("clear");
    Log();
}

void AdminPage::Grants() {
    const Card card(ui.kit);
    // The member is public, so it is brought into range before it indexes the names.
    resource = std::clamp(resource, 0, core::kResourceCount - 1);
    ui.kit.Text(Locale020::F("Resource: {0}",
                          Locale020::T(core::Catalog::ResourceNames[static_cast<std::size_t>(resource)])));
    // The label above is already drawn, so the new name appears on the next pass. After the last
    // resource the remainder leads back to 0.
    if (ui.kit.Btn("Next resource")) resource = (resource + 1) % core::kResourceCount;
    amount = Field(amount, "admin-amount");
    if (ui.kit.Btn("Grant amount (1–1,000,000)")) Run("grant", resource, amount);
    if (ui.kit.Btn("Grant test bundle")) Run("bundle");
}

void AdminPage::Residents() {
    const Card card(ui.kit);
    adminResident = std::clamp(adminResident, 0, kResidents - 1);
    const auto& resident = core::Catalog::Residents[static_cast<std::size_t>(adminResident)];
    if (ui.kit.Btn(Locale020::F("Selected: {0}", std::string(resident.name))))
        adminResident = (adminResident + 1) % kResidents;
    level = Field(level, "admin-level");
    if (ui.kit.Btn("Set resident level (1–20)")) Run("level", adminResident, level);
}

void AdminPage::Teleports() {
    const std::vector<std::string> zones = core::Catalog::ZoneNames();
    for (int zone = 0; zone < kZones; ++zone) {
        // A zone without a name in the catalogue still gets a button, labelled with its number.
        const std::string name = zone < static_cast<int>(zones.size()) ? zones[static_cast<std::size_t>(zone)]
                                                                        : std::to_string(zone);
        if (ui.kit.Btn(Locale020::F("Teleport: {0}", Locale020::T(name)))) {
            Run("teleport", zone);
            ui.nav.Close();
        }
    }
}

void AdminPage::Log() {
    ui.kit.Text(Locale020::T("ACTION LOG"), ui.styles.subtitle);
    const auto admin = ui.app->Admin;
    if (!admin) return;
    const auto& log = admin->Log();
    std::string lines;
    const std::size_t shown = std::min(log.size(), kLogLines);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) lines += '\n';
        // Newest first: with 40 entries and a limit of 30, i = 0 reads entry 39 and i = 29 reads
        // entry 10.
        lines += log[log.size() - 1 - i];
    }
    gui::Style small = ui.styles.small;
    // Changed on a copy, so the shared style keeps its setting and markup in a log entry shows as
    // plain characters.
    small.richText = false;
    ui.kit.Text(lines, small);
}

}  // namespace ui
