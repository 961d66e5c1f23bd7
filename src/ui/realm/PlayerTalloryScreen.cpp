/*
 * Draws the page of one player's settlement from the raid client's current profile, or a loading
 * text with a retry button while there is none. Each pass works on one copy of the profile and one
 * reading of the clock, handed down through the header, the relation band, the defence and the
 * actions. RelationOf decides both the text of the band and which buttons follow. The inspected
 * player and slot are kept between passes, and the slot is clamped to the shown team before
 * Defence uses it as an index. Attacks leave through the raid client's March, once the checks in
 * SendButtons hold.
 */
#include "ui/realm/PlayerTalloryScreen.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "protocol/Raid.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/Lodges.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <string>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Reached from a balance of 50,000 upward. The rules text in RivalActions states the same 5,000,
// so the two must change together.
constexpr int kRiskCap = 5000;

// The cast cuts the fraction instead of rounding: 1999.9 is grouped as 1999.
std::string Whole(double value) { return Grouped(static_cast<long long>(value)); }

// May be null, so callers test the result before they use it.
online::RaidClient* Raid(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::RaidClient>() : nullptr; }

// Checks the app, the game and its state together, so a caller with a non-null result can read
// game->S without another test.
core::GameService* Game(const TalloryUI& ui) {
    return ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr;
}

// Defence uses creature ids as positions in the catalogue's list, so an id must pass this test
// before it gets there.
bool ValidCreature(int id) { return id >= 0 && id < core::MonsterCatalog::Count(); }

}  // namespace

// The order decides overlapping cases: a guildmate under protection is shown as a guildmate, and a
// practice account never shows the countdown. Protection ends at the very moment protectedUntil
// equals now.
Relation RelationOf(const protocol::RaidProfile& p, int viewer, double now) {
    if (p.id == viewer) return Relation::Own;
    if (p.friendly) return Relation::Guildmate;
    if (p.practice) return Relation::Practice;
    if (p.protectedUntil > now) return Relation::Protected;
    return Relation::Rival;
}

// The result has four entries whatever the wallet's length: missing balances stay 0 and extra ones
// are ignored. Integer division drops the remainder, so 9 gives 0, 1,239 gives 123, and 60,000
// gives 6,000, which is capped to 5,000. A negative balance gives 0.
std::vector<int> ResourcesAtRisk(const std::vector<int>& wallet) {
    std::vector<int> risk(4, 0);
    for (std::size_t i = 0; i < risk.size() && i < wallet.size(); ++i)
        risk[i] = std::clamp(wallet[i] / 10, 0, kRiskCap);
    return risk;
}

// The size is cast to int before the subtraction, so an empty defence gives -1 and then 0 instead
// of wrapping around. Slot 4 remembered against a defence of three becomes 2. Because an empty
// defence also yields 0, the result alone does not prove that the slot has an entry.
int ClampedDefenceSlot(int remembered, bool newPlayer, std::size_t defence) {
    const int last = std::max(0, static_cast<int>(defence) - 1);
    return std::clamp(newPlayer ? 0 : remembered, 0, last);
}

void PlayerTalloryScreen::PlayerTalloryContent018() {
    auto* raid = Raid(ui);
    if (!raid || !raid->Profile) {
        Loading();
        return;
    }
    // A copy: a reply or a button below may replace the client's profile within this pass.
    const protocol::RaidProfile p = *raid->Profile;
    // One reading serves the whole pass, so the band and the send buttons cannot disagree when
    // protection runs out between them.
    const double now = raid->Now();
    // This must come before inspectedPlayer018 is overwritten, because the comparison with the old
    // id is what detects a newly shown player.
    inspectedCreature018 = ClampedDefenceSlot(inspectedCreature018, inspectedPlayer018 != p.id, p.team.size());
    inspectedPlayer018 = p.id;

    Header(p);
    gui::Gap(8);
    RelationBand(p, now);
    Defence(p);
    gui::Gap(10);
    const Relation relation = RelationOf(p, ui.app->AccountId(), now);
    if (relation == Relation::Own) {
        if (ui.kit.Btn("Arrange Your Squad"))
            if (auto* game = Game(ui)) OpenFormation(ui, game->S->selectedFormation);
    } else if (relation == Relation::Guildmate) {
        if (ui.kit.Btn("Help Guild Construction")) {
            ui.nav.guildTab = "Aid";
            ui.Open("Guild activities");
        }
    } else {
        // Practice and protected settlements come here as well as rivals. SendButtons checks the
        // protection time itself and disables sending while it lasts.
        RivalActions(p, now);
    }
    // The practice flag is tested directly because RelationOf reports a friendly practice account
    // as a guildmate.
    if (relation != Relation::Own && !p.practice) {
        if (ui.kit.Btn("Private Message"))
            if (auto* community = ui.app->Find<online::CommunityClient>()) community->OpenPrivate(p.id, p.name);
        if (ui.kit.Btn("REPORT / BLOCK PLAYER")) ui.OpenSafety020(p.id, p.name, "profile", 0);
    }
    if (p.practice)
        ui.kit.Text(Locale020::T("Practice account · Finite resource stock · Never attacks players"), ui.styles.small);
    // Read from the client after the buttons have run, so a status changed by a click in this pass
    // can already show.
    ui.kit.Text(Locale020::T(raid->Status), ui.styles.small);
}

void PlayerTalloryScreen::Loading() {
    auto* raid = Raid(ui);
    ui.kit.Text(Locale020::T("Opening player tallory…"), ui.styles.subtitle);
    if (!raid) return;
    ui.kit.Text(Locale020::T(raid->Status), ui.styles.small);
    // Repeats the request for the id last asked for, and is disabled while the client is busy with
    // an action.
    if (ui.kit.Btn("Retry", {}, !raid->ActionBusy())) raid->Inspect(raid->RequestedProfile);
}

// Everything is placed by fixed offsets inside the 316 units reserved here. The lowest line ends
// at 305, so a taller row needs a larger reservation too.
void PlayerTalloryScreen::Header(const protocol::RaidProfile& p) {
    const Rect card = gui::Reserve(0, 316, {.stretchWidth = true});
    const float x = card.x, y = card.y, w = card.width;
    ui.kit.ServicePanel018(card);
    ui.portraits.KeeperAvatar({x + 16, y + 24, 105, 114}, p.id);
    gui::Style name = ui.kit.Label018(22, TextAlign::MiddleLeft);
    // The name colour comes from the realm's list of bases, not from the profile. Without realm
    // state or a matching base the label keeps its default colour, and a base with an empty colour
    // gives white.
    const auto* realm = ui.app->Find<online::RealmClient>();
    if (realm && realm->State)
        for (const auto& base : realm->State->bases)
            if (base.id == p.id) name.SetTextColor(RankColor(base.nameColor.empty() ? "#FFFFFF" : base.nameColor));
    // Names, guild names and roles are the players' own text, drawn as they come.
    ui.kit.Label({x + 136, y + 18, w - 153, 60}, p.name, name);
    std::string guild = p.guildRole ? *p.guildRole : Locale020::T("Independent");
    if (p.guild >= 1) guild += " · " + p.guildName;
    ui.kit.Label({x + 137, y + 82, w - 155, 49}, guild, ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Label({x + 137, y + 134, w - 155, 27}, Locale020::F("Tallory Manor {0}", std::to_string(p.manor)),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    ui.kit.Label({x + 137, y + 166, w - 155, 25},
                 Locale020::F("X: {0}   Y: {1}", std::to_string(p.x), std::to_string(p.y)),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    // The 47 is a margin of 17 on both sides and a gap of 13 between the tiles: a card 347 wide
    // gives two tiles of 150.
    const float tw = (w - 47) / 2;
    const std::string tiles[2] = {"Tallory Power\n" + Whole(p.basePower), "Squad Power\n" + Whole(p.power)};
    for (int i = 0; i < 2; ++i) {
        const Rect tile{x + 17 + (tw + 13) * static_cast<float>(i), y + 207, tw, 64};
        ui.kit.Tile018(tile);
        ui.kit.Label(tile, tiles[i], ui.kit.Label018(17, TextAlign::MiddleCenter));
    }
    ui.kit.Label({x + 18, y + 280, w - 36, 25}, Locale020::T("Tallory power includes all creatures and buildings"),
                 ui.kit.Label018(12, TextAlign::MiddleCenter));
}

void PlayerTalloryScreen::RelationBand(const protocol::RaidProfile& p, double now) {
    const Rect band = gui::Reserve(0, 45, {.stretchWidth = true});
    ui.kit.FrameBand018(band);
    std::string label;
    switch (RelationOf(p, ui.app->AccountId(), now)) {
    case Relation::Own: label = Locale020::T("Your Tallory"); break;
    case Relation::Guildmate: label = Locale020::T("Guildmate · Protected"); break;
    case Relation::Practice: label = Locale020::T("Raid Practice"); break;
    // RelationOf returns this case only while protectedUntil is later than now, so the remaining
    // time is above zero.
    case Relation::Protected:
        label = Locale020::F("Protected · {0}", Duration(p.protectedUntil - now));
        break;
    case Relation::Rival: label = Locale020::T("Rival Tallory"); break;
    }
    ui.kit.Label(band, label, ui.kit.Label018(19, TextAlign::MiddleCenter));
}

void PlayerTalloryScreen::Defence(const protocol::RaidProfile& p) {
    const Rect card = gui::Reserve(0, 268, {.stretchWidth = true});
    const float x = card.x, y = card.y, w = card.width;
    ui.kit.ServicePanel018(card);
    ui.kit.Label({x + 17, y + 17, w - 34, 31}, Locale020::T("Five-Creature Defense"),
                 ui.kit.Label018(23, TextAlign::MiddleCenter));
    // The 54 is two margins of 17 and four gaps of 5: a card 354 wide gives slots of 60.
    const float sw = (w - 54) / 5;
    const auto& team = p.team;
    for (int i = 0; i < 5; ++i) {
        const float sx = x + 17 + (sw + 5) * static_cast<float>(i);
        const Rect slot{sx, y + 87, sw, 94};
        ui.kit.Label({sx, slot.y - 28, sw, 24}, Locale020::T(i < 2 ? "Front" : "Back"),
                     ui.kit.Label018(12, TextAlign::MiddleCenter));
        ui.kit.Tile018(slot);
        // A team shorter than five or an id outside the catalogue gives a dash. The continue below
        // also skips the button, so such a slot cannot be chosen by a click.
        const bool filled = i < static_cast<int>(team.size()) && ValidCreature(team[static_cast<std::size_t>(i)].id);
        if (!filled) {
            ui.kit.Label(slot, "—", ui.kit.Label018(21, TextAlign::MiddleCenter));
            continue;
        }
        const auto& entry = team[static_cast<std::size_t>(i)];
        ui.kit.CreaturePicture({sx + 3, y + 90, sw - 6, 66}, entry.id);
        ui.kit.Label({sx, y + 155, sw, 24}, Locale020::F("Lv {0}", std::to_string(entry.level)),
                     ui.kit.Label018(12, TextAlign::MiddleCenter));
        if (i == inspectedCreature018) ui.kit.Bar({sx + 6, y + 177, sw - 12, 3}, 1, TalloryUI::gold);
        // The click is handled after the gold bar was drawn: the details below use the new slot at
        // once, while the bar moves on the next pass.
        if (gui::PushButton(slot, {}, gui::EmptyStyle())) inspectedCreature018 = i;
    }
    // An empty team still has slot 0 selected, so the index has to be checked before use.
    if (team.empty() || inspectedCreature018 >= static_cast<int>(team.size())) return;
    const auto& chosen = team[static_cast<std::size_t>(inspectedCreature018)];
    // The selected slot can hold an unknown creature even though it cannot be clicked, since slot
    // 0 is the default for a new player.
    if (!ValidCreature(chosen.id)) return;
    const auto& def = core::MonsterCatalog::All()[static_cast<std::size_t>(chosen.id)];
    ui.kit.Label({x + 18, y + 188, w - 36, 30}, def.name + " · " + Locale020::T(def.Role()),
                 ui.kit.Label018(16, TextAlign::MiddleCenter));
    ui.kit.Label({x + 18, y + 224, w - 36, 25},
                 Locale020::F("ATK {0}   DEF {1}   HP {2}", Whole(chosen.attack), Whole(chosen.defense),
                              Whole(chosen.hp)),
                 ui.kit.Label018(15, TextAlign::MiddleCenter));
}

void PlayerTalloryScreen::RivalActions(const protocol::RaidProfile& p, double now) {
    HuntFormationChooser018(ui);
    ProfileReadiness018(p.power);
    ui.kit.Text(Locale020::T("Win: take 10% of their resources. Lose: they take 10% of yours. Maximum 5,000 of each. "
                             "Premium items are protected."),
                ui.styles.small);
    ui.kit.Text(Locale020::T("Estimated victory loot"), ui.styles.subtitle);
    PlayerRaidLoot018(p.loot);
    ui.kit.Text(Locale020::T("Your resources at risk"), ui.styles.subtitle);
    const auto* game = Game(ui);
    // The risk is worked out from the viewer's own wallet, unlike the loot above, which comes with
    // the profile. Without game state an empty wallet goes in and four zeros are shown.
    PlayerRaidLoot018(ResourcesAtRisk(game ? game->S->wallet : std::vector<int>{}));
    ui.kit.Text(Locale020::T("Actual loot depends on balances and storage when the battle resolves. Tallorys receive "
                             "five minutes of protection after a raid."),
                ui.styles.small);
    SendButtons(p, now);
}

void PlayerTalloryScreen::SendButtons(const protocol::RaidProfile& p, double now) {
    auto* raid = Raid(ui);
    const auto* game = Game(ui);
    // A pending formation request blocks sending, and so does an activity formation that is
    // already on the march. Without game state only the first can apply.
    const bool unavailable =
        FormationRequestBusy(ui) || (game && FormationMarching(ui, game->ActivityFormation()));
    const bool shielded = p.protectedUntil > now, full = FullActivitySquad(ui);
    // The first obstacle in this order names the button, so a squad of four facing a protected
    // player is told to arrange five creatures.
    const std::string label = !p.ready     ? Locale020::T("Waiting for Player Update")
                              : !full      ? Locale020::T("Arrange Five Creatures")
                              : unavailable ? Locale020::T("Squad Unavailable")
                              : shielded   ? Locale020::T("Player Protected")
                                           : Locale020::F("Send Squad · {0}", Duration(p.travel));
    // Repeats the conditions of the label, so a new obstacle must be added in both places. The
    // client test keeps both March calls below from a null pointer.
    const bool enabled = p.ready && full && !unavailable && !shielded && raid;
    const int id = p.id;
    if (ui.kit.Btn(label, {}, enabled)) raid->March(id, false);
    const bool inGuild = ui.app->Chat && ui.app->Chat->InGuild();
    // Outside a guild the left side of the condition is false and the button is not even drawn.
    // The second argument of March is what separates a rally from a single squad.
    if (inGuild && ui.kit.Btn("Start Guild Raid · 60s Rally", {}, enabled)) raid->March(id, true);
}

void PlayerTalloryScreen::ProfileReadiness018(int enemy) {
    const Rect card = gui::Reserve(0, 146, {.stretchWidth = true});
    const float x = card.x, y = card.y, w = card.width;
    ui.kit.ServicePanel018(card);
    const std::string label = DifficultyLabel(ui, static_cast<float>(enemy));
    gui::Style heading = ui.kit.Label018(20, TextAlign::MiddleLeft);
    // The tint is looked up by the untranslated label; translation happens only in the drawn text.
    heading.SetTextColor(CombatReadiness::Tint(label));
    ui.kit.Label({x + 19, y + 16, w - 38, 30}, Locale020::F("Estimated matchup · {0}", Locale020::T(label)), heading);
    const auto* game = Game(ui);
    ui.kit.Label({x + 20, y + 52, w - 40, 27},
                 Locale020::F("Squad {0} / Enemy {1}", Whole(game ? game->ActivityPower() : 0), Whole(enemy)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    gui::Style note = ui.kit.Label018(13, TextAlign::UpperLeft);
    note.wrap = true;
    ui.kit.Label({x + 20, y + 85, w - 40, 46},
                 Locale020::T("Power is an estimate. Skills, Sentinels, allies and defense changes can affect the "
                              "result."),
                 note);
}

// Four tiles are drawn even when the amounts are absent or too few; the missing ones show 0.
void PlayerTalloryScreen::PlayerRaidLoot018(const std::optional<std::vector<int>>& amounts) {
    const Rect row = gui::Reserve(0, 91, {.stretchWidth = true});
    // The 18 is three gaps of 6, so a row 418 wide gives tiles of 100.
    const float tw = (row.width - 18) / 4;
    for (int i = 0; i < 4; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int amount = amounts && index < amounts->size() ? (*amounts)[index] : 0;
        ObjectiveReward018(ui, {row.x + (tw + 6) * static_cast<float>(i), row.y, tw, 81}, nullptr, amount, i);
    }
}

}  // namespace ui
