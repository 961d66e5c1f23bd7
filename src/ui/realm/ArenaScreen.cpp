/*
 * Draws the Arena page in one pass: fixed texts, two buttons that lead to other pages, then the
 * squad's cards. A pressed button changes the page and returns at once, so nothing more of this
 * one is drawn in that pass. The cards read the team and monsters from the game state and pass the
 * tapped slot and creature on through `ui.nav`.
 */
#include "ui/realm/ArenaScreen.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace gui = engine::gui;

void ArenaScreen::ArenaPage() {
    ui.kit.Text(Locale020::T("TALLORY RAIDS"), ui.styles.title);
    ui.kit.Text(Locale020::T("Send five creatures across the realm to attack a rival tallory. Guildmates are protected. "
                             "The winning tallory takes supplies from the losing tallory."),
                ui.styles.body);
    if (ui.kit.Btn("OPEN THE REALM MAP")) {
        ui.Open(Navigation::kWorld);
        return;
    }
    if (ui.kit.Btn("MARCHES & BATTLE REPORTS")) {
        ui.ShowMarches();
        return;
    }
    ui.kit.Text(Locale020::T("Your current five-creature team is saved automatically while online."), ui.styles.small);
    TeamCards();
}

void ArenaScreen::TeamCards() {
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    const auto& state = *ui.app->Game->S;
    const std::vector<int> team = state.team.value_or(std::vector<int>{});
    const auto& monsters = state.monsters;
    // An id below `known` is a valid index into both the catalogue and `monsters`; without
    // `monsters` it is 0 and no card is drawn.
    const int known = std::min(core::MonsterCatalog::Count(), monsters ? static_cast<int>(monsters->size()) : 0);
    const engine::Rect row = gui::Reserve(0, 110, {.stretchWidth = true});
    // A `Modal` 400 wide gives cards of 66; in a row of 360 the four gaps then take 7.5 each.
    const float w = std::max(0.0f, (ui.Modal.width - 70) / 5);
    const float gap = std::max(0.0f, (row.width - 5 * w) / 4);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, team.size()); ++i) {
        const int id = team[i];
        // A skipped creature leaves its place empty, since the position follows `i`.
        if (id < 0 || id >= known) continue;
        const engine::Rect card{row.x + (w + gap) * static_cast<float>(i), row.y, w, row.height};
        const int rarity = std::clamp(core::MonsterCatalog::All()[static_cast<std::size_t>(id)].rarity, 0, 4);
        const auto c = core::MonsterCatalog::Colors[static_cast<std::size_t>(rarity)];
        // Moves the colour 40% of the way to white: 0.5 becomes 0.7.
        const engine::Color fill{c.r + (1 - c.r) * 0.4f, c.g + (1 - c.g) * 0.4f, c.b + (1 - c.b) * 0.4f, 1};
        const int slot = static_cast<int>(i);
        ui.kit.Surface(card, fill, slot == ui.nav.formationSlot ? TalloryUI::gold : engine::Color::White());
        ui.kit.CreaturePicture({card.x, card.y + 10, w, 76}, id);
        ui.kit.ShadowText({card.x, card.y + 83, w, 22},
                          Locale020::F("Lv {0}", std::to_string((*monsters)[static_cast<std::size_t>(id)].level)), 12,
                          engine::Color::White());
        if (gui::PushButton(card, {}, gui::EmptyStyle())) {
            ui.nav.formationSlot = slot;
            ui.Open("Creature");
            // Set after `Open`, so that this choice is the one that stands.
            ui.nav.Selected = id;
            return;
        }
    }
    ui.kit.Text(Locale020::T("Front row: first two · Back row: last three"), ui.styles.small);
}

}  // namespace ui
