#include "ui/realm/ArenaScreen.h"

#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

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
    auto& game = *ui.app->Game;
    const std::vector<int> team = game.ActivityTeam();
    const auto& monsters = game.S->monsters;
    const int count = monsters ? static_cast<int>(monsters->size()) : 0;
    const engine::Rect row = gui::Reserve(0, 120, {.stretchWidth = true});
    const float tw = (row.width - 24) / 5;
    for (int i = 0; i < 5; ++i) {
        const engine::Rect card{row.x + (tw + 6) * static_cast<float>(i), row.y, tw, row.height};
        const int id = i < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(i)] : -1;
        const bool known = id >= 0 && id < count;
        ui.kit.Tile018(card);
        if (known) {
            ui.kit.CreaturePicture({card.x + 3, card.y + 3, tw - 6, row.height - 30}, id);
            ui.kit.ShadowText({card.x, card.y + row.height - 26, tw, 22},
                              Locale020::F("Lv {0}", std::to_string((*monsters)[static_cast<std::size_t>(id)].level)),
                              12, engine::Color::White());
        } else {
            ui.kit.ShadowText(card, "+", 26, engine::Color::White());
        }
        if (known && gui::PushButton(card, {}, gui::EmptyStyle())) {
            ui.Open("Creature");
            ui.nav.Selected = id;
            return;
        }
    }
}

}  // namespace ui
