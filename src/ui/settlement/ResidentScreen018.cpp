/*
 * Draws three pages inside one frame: the list of residents, one resident in detail, and the
 * tutorial journal, whose body is in ResidentJournal.cpp. Draw picks the body by ui.nav.Page
 * between a fixed header and footer. What must last from frame to frame lives in ui.nav: the page,
 * the selected resident, the scroll position, the invitation flag and a pending transfer question.
 * Widgets are drawn and polled in the same call, and a press acts at once through the game
 * service, the world view or the UI root. The order of calls is therefore also the layout and the
 * order in which state changes are seen.
 */
#include "ui/settlement/ResidentScreen018.h"

#include "base/Format.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "world/WorldView.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <charconv>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr Color kUnmetTint{.64f, .67f, .78f, 1};
// The highest building id that Workplaces considers, itself included.
constexpr int kLastWorkplace = 8;
// Picks the message in ResidentTraining018 and limits nothing; the limit in force comes from
// TrainingCap.
constexpr int kMaximumLevel = 50;

// Does no range check. Callers clamp the index first or take it from Resident() or a fixed loop.
const core::ResidentDef& Def(int r) { return core::Catalog::Residents[static_cast<std::size_t>(r)]; }

// A zone without a catalog name gets a numbered one, such as "Zone 7".
std::string ZoneName(int zone) {
    const auto names = core::Catalog::ZoneNames();
    return zone >= 0 && zone < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(zone)]
                                                                : "Zone " + std::to_string(zone);
}

// Gives an empty text for an id outside the catalog, -1 for no workplace included.
std::string BuildingName(int b) {
    return b >= 0 && b < core::Building::Count ? std::string(core::Catalog::Buildings[static_cast<std::size_t>(b)].name)
                                               : std::string();
}

// "role:<resident>:<building>" split into its two numbers; false when the text has another form.
bool ParseTransfer(const std::string& confirm, int& resident, int& building) {
    if (!confirm.starts_with("role:")) return false;
    // Skips the five characters of the prefix: "role:3:5" leaves "3:5", which gives resident 3 and
    // building 5.
    const std::string_view rest = std::string_view(confirm).substr(5);
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    const auto first = std::from_chars(rest.data(), rest.data() + colon, resident);
    const auto second = std::from_chars(rest.data() + colon + 1, rest.data() + rest.size(), building);
    // from_chars stops at the first character that is no digit and still reports success.
    // Comparing the end pointers is what rejects "role:3x:5" or trailing text. The outputs may
    // already be written when the result is false, so callers must go by the result.
    return first.ec == std::errc() && second.ec == std::errc() && first.ptr == rest.data() + colon &&
           second.ptr == rest.data() + rest.size();
}

}  // namespace

// ---- words and choices ----------------------------------------------------------------------------------------

bool ResidentScreen018::ResidentPage018(const std::string& page, bool tutorialActive) {
    // "Quests" counts as a page of this screen just while the tutorial runs.
    return page == "Residents" || page == "Resident" || (page == "Quests" && tutorialActive);
}

// Gives the zone where a resident is met. Indices without a case, 0 and 2 among them, fall to zone
// 0.
int ResidentScreen018::MeetingZone(int r) {
    switch (r) {
    case 3:
    case 4: return 1;
    case 1:
    case 5: return 2;
    default: return 0;
    }
}

std::string ResidentScreen018::WorkplaceLabel(const core::GameService& game, int r, int b) {
    // Tested first, as the resident's own workplace would otherwise offer to replace them with
    // themselves.
    if (game.S->residents[static_cast<std::size_t>(r)].role == b) return "Currently Assigned";
    const int worker = game.Worker(b);
    // A negative worker means that the place is free.
    if (worker < 0) return "Assign";
    return Locale020::F("Replace {0}", Locale020::T(Def(std::clamp(worker, 0, kResidents - 1)).name));
}

// Reads the same flag that Meet tests before it recruits, so the wording goes with the action.
// Meet also needs the resident to be present and near.
std::string ResidentScreen018::InvitationLabel(int r, bool invitation) {
    const std::string name(Def(std::clamp(r, 0, kResidents - 1)).name);
    return invitation ? "Welcome " + name : "Find in " + ZoneName(MeetingZone(r));
}

std::vector<int> ResidentScreen018::Workplaces(const core::GameService& game) {
    std::vector<int> out;
    const auto& buildings = game.S->buildings;
    // Lists, by ascending id, the buildings that stand and have an output. One still at level 0 is
    // left out even while its first construction runs.
    for (int b = 0; b <= kLastWorkplace && b < static_cast<int>(buildings.size()); ++b)
        if (buildings[static_cast<std::size_t>(b)].level > 0 &&
            core::Catalog::Buildings[static_cast<std::size_t>(b)].output >= 0)
            out.push_back(b);
    return out;
}

// ---- frame ----------------------------------------------------------------------------------------------------

void ResidentScreen018::Draw() {
    if (!ui.app || !ui.app->Game) return;
    const float W = ui.layout.W, H = ui.layout.H;
    const float m = std::min(W, 620.0f), x = (W - m) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.FrameBand018({x + 5, 20, m - 10, 73});
    ui.kit.Heading018({x + 21, 34, m - 85, 44}, Title(), 29, TextAlign::MiddleLeft);
    if (ui.kit.Action018({x + m - 62, 35, 43, 43}, "×")) ui.nav.Back();
    {
        // The scopes end with this block, in reverse order, before Footer is called. The footer
        // therefore stays in place while the body scrolls.
        const gui::AreaScope area({x + 14, 104, m - 28, BodyHeight()});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        // The column is 16 narrower than the area around it: at m = 620 it is 576 in 592.
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = m - 44});
        const std::string& page = ui.nav.Page;
        if (page == "Residents") TownResidents018();
        else if (page == "Resident") ResidentDetail018();
        else TutorialJournal018();
        // Space after the last item; InvitationStage counts it too when it fits the stage to the
        // view.
        gui::Gap(kBodyFoot);
    }
    Footer(x, m);
}

std::string ResidentScreen018::Title() const {
    // Uses the same fallback as Draw: a page that is neither of the resident pages is titled as
    // the journal.
    const std::string& page = ui.nav.Page;
    if (page == "Residents") return "Town Residents";
    if (page == "Resident") return std::string(Def(Resident()).name);
    return "Tallory Journal";
}

void ResidentScreen018::Footer(float x, float m) {
    const float H = ui.layout.H;
    ui.kit.FrameBand018({x + 4, H - 87, m - 8, 82});
    if (ui.kit.Action018({x + 16, H - 69, 95, 47}, "‹ Back")) ui.nav.Back();
    const std::string& page = ui.nav.Page;
    if (page == "Residents" && ui.kit.Action018({x + m - 188, H - 69, 171, 47}, "Creatures")) ui.Open("Creatures");
    // The label and the press both go by the current game state: JournalActionText018 words what
    // JournalAction018 will do.
    if (page == "Quests" &&
        ui.kit.GoldAction018({x + 125, H - 69, m - 141, 47}, JournalActionText018(*ui.app->Game)))
        JournalAction018();
}

void ResidentScreen018::Note(std::string_view key) { ui.kit.KeeperNote018(Locale020::T(key)); }

void ResidentScreen018::Band(float height, std::string_view key, float size) {
    const Rect r = gui::Reserve(100, height, {.stretchWidth = true});
    ui.kit.Heading018(r, key, size, TextAlign::MiddleCenter);
}

// ---- residents list -------------------------------------------------------------------------------------------

int ResidentScreen018::Resident() const { return std::clamp(ui.nav.Selected, 0, kResidents - 1); }

void ResidentScreen018::TownResidents018() {
    const auto& residents = ui.app->Game->S->residents;
    const auto recruited = std::count_if(residents.begin(), residents.end(), [](const auto& r) { return r.recruited; });
    Band(47, Locale020::F("{0} / 6 recruited", static_cast<int>(recruited)), 23);
    // Three rows of two cards show residents 0 to 5, matching the fixed 6 in the heading.
    for (int row = 0; row < 3; ++row) {
        const Rect band = gui::Reserve(100, 281, {.stretchWidth = true});
        const float w = (band.width - 10) / 2;
        ResidentCard({band.x, band.y + 5, w, 270}, row * 2);
        ResidentCard({band.x + w + 10, band.y + 5, w, 270}, row * 2 + 1);
    }
    Note("Residents help your Tallory produce resources. Your five-creature squads take part in battles.");
}

void ResidentScreen018::ResidentCard(const Rect& r, int resident) {
    const auto& state = ui.app->Game->S->residents[static_cast<std::size_t>(resident)];
    // Dims the panel and the portrait of a resident not yet recruited. The tint is put back before
    // the name band, so the texts keep their full colour.
    const Color before = gui::Tint();
    if (!state.recruited) gui::SetTint(kUnmetTint);
    ui.kit.ServicePanel018(r);
    ui.kit.ArtIn({r.x + 8, r.y + 8, r.width - 16, 184}, false, resident);
    gui::SetTint(before);
    ui.kit.FrameBand018({r.x + 6, r.y + 196, r.width - 12, 34});
    ui.kit.Label({r.x + 6, r.y + 196, r.width - 12, 34}, Locale020::T(Def(resident).name),
                 ui.kit.Label018(22, TextAlign::MiddleCenter));
    const std::string level =
        state.recruited ? Locale020::F("Level {0}", state.level) : Locale020::T("Not recruited");
    ui.kit.Label({r.x + 6, r.y + 230, r.width - 12, 20}, level, ui.kit.Label018(14, TextAlign::MiddleCenter));
    std::string work = Locale020::T("Tap to meet");
    if (state.recruited)
        work = state.role >= 0 ? Locale020::T(BuildingName(state.role)) : Locale020::T("Available for work");
    ui.kit.Label({r.x + 6, r.y + 250, r.width - 12, 18}, work, ui.kit.Label018(12, TextAlign::MiddleCenter));
    // An invisible button over the whole card, so a tap on the portrait or on any caption opens
    // the resident.
    if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) ui.OpenResident(resident, false);
}

// ---- one resident ---------------------------------------------------------------------------------------------

void ResidentScreen018::ResidentDetail018() {
    const int r = Resident();
    const bool recruited = ui.app->Game->S->residents[static_cast<std::size_t>(r)].recruited;
    // A recruited resident gets the full stage; otherwise the height depends on what the
    // invitation below needs.
    Stage(r, recruited ? kStageHeight : InvitationStage(r));
    StatTiles(r);
    if (!recruited) {
        Invitation(r);
        // Training and work are for recruited residents, so the page ends here for the others.
        return;
    }
    ResidentTraining018(r);
    WorkAssignment(r);
}

float ResidentScreen018::InvitationStage(int r) const {
    // A view too short for the whole invitation (the guide docked below the page) takes height from the stage, so
    // that the resident shows whole, face and all, above the button that the guide points at.
    float rest = kStatRow + kInvitationButton + kBodyFoot;
    // Translates each note as Note does, so the height is measured on the text that will be drawn.
    for (const std::string& note : InvitationNotes(r)) rest += ui.kit.KeeperNoteHeight(Locale020::T(note)) + kNoteGap;
    // The stage takes what is left of the view, within its two limits. When even the least stage
    // does not fit, the page is longer than the view and scrolls.
    return std::clamp(BodyHeight() - rest, kLeastStage, kStageHeight);
}

// The body starts at 104 and ends 98 above the bottom. At H = 800 it is 598 high and ends at 702,
// 11 short of the footer band at 713. A change to the header or footer must be carried over here.
float ResidentScreen018::BodyHeight() const { return ui.layout.H - 202; }

void ResidentScreen018::Stage(int r, float height) {
    const Rect stage = gui::Reserve(100, height, {.stretchWidth = true});
    ui.kit.Art018(stage, "building-stage", engine::ScaleMode::ScaleAndCrop);
    ui.kit.ArtIn({stage.x + 15, stage.y + 3, stage.width - 30, height - 53}, false, r);
    const Rect band{stage.x, stage.y + stage.height - 51, stage.width, 51};
    ui.kit.FrameBand018(band);
    ui.kit.Label(band, Locale020::T(Def(r).title) + " · " + Locale020::T(Def(r).affinity),
                 ui.kit.Label018(18, TextAlign::MiddleCenter));
}

void ResidentScreen018::StatTiles(int r) {
    const auto& game = *ui.app->Game;
    const auto& def = Def(r);
    // Level is shown as stored, while the other three pass the catalog's base value through Stat.
    // The order must match the captions below.
    const int values[] = {game.S->residents[static_cast<std::size_t>(r)].level, game.Stat(r, def.attack),
                          game.Stat(r, def.defense), game.Stat(r, def.health)};
    const char* captions[] = {"Level", "Attack", "Defense", "Health"};
    const Rect row = gui::Reserve(100, kStatRow, {.stretchWidth = true});
    // Four tiles with three gaps of 5 fill the row.
    const float w = (row.width - 15) / 4;
    for (int i = 0; i < 4; ++i) {
        const Rect tile{row.x + static_cast<float>(i) * (w + 5), row.y + 5, w, 73};
        ui.kit.Tile018(tile);
        ui.kit.Label({tile.x, tile.y + 6, tile.width, 20}, Locale020::T(captions[i]),
                     ui.kit.Label018(14, TextAlign::MiddleCenter));
        ui.kit.Label({tile.x, tile.y + 28, tile.width, 38}, Grouped(values[i]),
                     ui.kit.Label018(23, TextAlign::MiddleCenter));
    }
}

// The one source of the invitation's texts: InvitationStage measures them and Invitation draws
// them, so the two cannot drift apart.
std::array<std::string, 2> ResidentScreen018::InvitationNotes(int r) {
    const auto& def = Def(r);
    const std::string name = Locale020::T(def.name), place = Locale020::T(ZoneName(MeetingZone(r)));
    return {Locale020::T(def.description),
            Locale020::F("Invitation: 1 Pact Charm + 10 Food. Meet {0} in {1}.", name, place)};
}

void ResidentScreen018::Invitation(int r) {
    for (const std::string& note : InvitationNotes(r)) Note(note);
    if (ui.kit.GoldAction018(gui::Reserve(100, kInvitationButton, {.stretchWidth = true}),
                             InvitationLabel(r, ui.nav.invitation)))
        Meet(r);
}

void ResidentScreen018::Meet(int r) {
    auto* world = ui.app->Find<world::WorldView>();
    std::optional<world::WorldEntity> found;
    if (world)
        for (const auto& entity : world->Entities)
            if (entity.kind == "resident" && entity.index == r) {
                // Kept as a copy, so the entity can still be used after the loop and after the
                // screen has been closed.
                found = entity;
                break;
            }
    const auto game = ui.app->Game;
    // Recruits on the spot when the invitation is open and the resident is in the world. Under
    // Management() distance does not count; otherwise the player must stand closer than kReach.
    // found is set just when world is not null, so testing it first also guards the calls on
    // world.
    if (found && ui.nav.invitation &&
        (world->Management() ||
         glm::distance(world->scene.WorldPosition(world->Player), found->pos) < kReach)) {
        game->Recruit(r, game->S->zone);
        return;
    }
    const int zone = MeetingZone(r);
    // Closes the page first, then sends the player towards the resident. If the resident is not
    // among the world's entities, a notice names the zone to travel to.
    ui.Close();
    if (found) world->Approach(*found);
    else
        ui.app->Notice(Locale020::F("Travel to {0} first.", Locale020::T(ZoneName(zone))));
}

void ResidentScreen018::ResidentTraining018(int r) {
    const auto& game = *ui.app->Game;
    const int level = game.S->residents[static_cast<std::size_t>(r)].level;
    const int cap = game.TrainingCap();
    const core::Cost cost = game.TrainingCost(r);
    // The taller panel has room for the price tiles and the button, the lower one for a single
    // message. The test must agree with the one that returns early below.
    const Rect panel = gui::Reserve(100, level < cap ? 277 : 175, {.stretchWidth = true});
    ui.kit.ServicePanel018(panel);
    ui.kit.Heading018({panel.x + 24, panel.y + 14, panel.width - 48, 36}, "Training", 25, TextAlign::MiddleLeft);
    const int manor = game.S->buildings[core::Building::Manor].level;
    ui.kit.Label({panel.x + 24, panel.y + 52, panel.width - 48, 24},
                 Locale020::F("Manor {0} · Resident level limit {1}", manor, cap),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    // Tells two limits apart: at level 50 training is over for good, while a resident at level 10
    // under a cap of 10 is told to upgrade the Manor.
    if (level >= cap) {
        const char* text =
            level >= kMaximumLevel ? "Maximum resident level reached." : "Upgrade Tallory Manor to train further.";
        ui.kit.Label({panel.x + 24, panel.y + 84, panel.width - 48, 70}, Locale020::T(text),
                     ui.kit.Label018(20, TextAlign::MiddleCenter));
        gui::Gap(7);
        return;
    }
    const core::Resource parts[] = {core::Resource::Coins, core::Resource::Food, core::Resource::Essence};
    // In the same order as parts, since one index reads both.
    const int amounts[] = {cost.coins, cost.food, cost.essence};
    // Takes the two gaps of 7 off the three tiles evenly: a panel of 576 leaves 528, which gives
    // tiles of about 171.3.
    const float w = (panel.width - 48) / 3 - 14.0f / 3;
    for (int i = 0; i < 3; ++i) {
        const Rect tile{panel.x + 24 + static_cast<float>(i) * (w + 7), panel.y + 84, w, 114};
        ui.kit.Tile018(tile);
        const int slot = core::Slot(parts[i]);
        ui.kit.Icon({tile.x + tile.width / 2 - 20, tile.y + 8, 40, 40}, slot);
        ui.kit.Label({tile.x, tile.y + 52, tile.width, 28}, Grouped(amounts[i]),
                     ui.kit.Label018(20, TextAlign::MiddleCenter));
        ui.kit.Label({tile.x, tile.y + 82, tile.width, 20},
                     Locale020::F("Have {0}", Grouped(game.S->wallet[static_cast<std::size_t>(slot)])),
                     ui.kit.Label018(11, TextAlign::MiddleCenter));
    }
    const std::string label = "Level Up · " + std::to_string(level) + " → " + std::to_string(level + 1);
    if (ui.kit.GoldAction018({panel.x + 24, panel.y + 210, panel.width - 48, 52}, label, {}, game.CanPay(cost)))
        ui.app->Game->Train(r);
    gui::Gap(7);
}

// ---- work assignment ------------------------------------------------------------------------------------------

void ResidentScreen018::WorkAssignment(int r) {
    Band(52, "Work Assignment", 24);
    // Comes before the cards, so an answer given here already counts when their buttons are drawn
    // in the same pass.
    TransferConfirmation(r);
    const auto places = Workplaces(*ui.app->Game);
    for (const int b : places) WorkplaceCard(r, b);
    if (places.empty()) Note("Build a production facility to give this resident a workplace.");
    // The role is tested before the button call, so a resident without work gets no release button
    // and no space is reserved for one.
    if (ui.app->Game->S->residents[static_cast<std::size_t>(r)].role >= 0 &&
        ui.kit.Action018(gui::Reserve(100, 52, {.stretchWidth = true}), "Release from Workplace")) {
        ui.app->Game->Role(r, -1);
        // Releasing the resident also drops a transfer question still open, which would otherwise
        // stay on the page.
        ui.nav.confirm.clear();
    }
}

void ResidentScreen018::TransferConfirmation(int r) {
    // Other texts in confirm draw nothing here.
    if (!ui.nav.confirm.starts_with("role:")) return;
    Note(
        Locale020::F("Transfer {0} from the current workplace? The previous workplace will be released. A resident "
                     "already at the new workplace will rest.",
                     Locale020::T(Def(r).name)));
    const Rect row = gui::Reserve(100, 49, {.stretchWidth = true});
    const float w = row.width / 2 - 5;
    if (ui.kit.GoldAction018({row.x, row.y, w, 49}, "Confirm Transfer")) {
        // The pair comes from the stored question and not from r, so what is carried out is what
        // was asked. If the text does not parse, the question closes and no role changes.
        int resident = -1, building = -1;
        if (ParseTransfer(ui.nav.confirm, resident, building)) ui.app->Game->Role(resident, building);
        ui.nav.confirm.clear();
    }
    if (ui.kit.Action018({row.x + row.width - w, row.y, w, 49}, "Cancel")) ui.nav.confirm.clear();
    gui::Gap(7);
}

void ResidentScreen018::WorkplaceCard(int r, int b) {
    const auto& game = *ui.app->Game;
    const Rect card = gui::Reserve(100, 137, {.stretchWidth = true});
    ui.kit.ServicePanel018(card);
    ui.kit.ArtIn({card.x + 12, card.y + 15, 88, 106}, true, b);
    const float tx = card.x + 112, tw = card.width - 124;
    ui.kit.Label({tx, card.y + 12, tw, 28}, Locale020::T(BuildingName(b)), ui.kit.Label018(19, TextAlign::MiddleLeft));
    // The resident's own trade earns the higher bonus; any other workplace shows +50%.
    const bool own = Def(r).job == b;
    ui.kit.Label({tx, card.y + 40, tw, 22}, Locale020::F("{0} base production", own ? "+100%" : "+50%"),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    const int role = game.S->residents[static_cast<std::size_t>(r)].role;
    // While a question is pending, whatever its kind, the workplace buttons are off, so a second
    // choice cannot overwrite it.
    const bool enabled = role != b && ui.nav.confirm.empty();
    // Tells the guide which building the next button stands for. The mark must be taken back right
    // after the call, or later buttons would be drawn under the same building.
    SetWorkplaceTarget(b);
    const bool pressed = ui.kit.Action018({tx, card.y + 74, tw, 49}, WorkplaceLabel(game, r, b), {}, enabled);
    SetWorkplaceTarget(-1);
    if (pressed) {
        const int worker = game.Worker(b);
        // A free workplace is passed on at once. One held by somebody else is asked about first:
        // resident 2 choosing building 5 stores "role:2:5". TransferConfirmation has already run
        // in this pass, so the question appears with the next draw.
        if (worker < 0 || worker == r) ui.Transfer(r, b);
        else ui.nav.confirm = "role:" + std::to_string(r) + ":" + std::to_string(b);
    }
    gui::Gap(7);
}

void ResidentScreen018::SetWorkplaceTarget(int b) {
    // Has no effect when the current guide is not Wrenna's.
    if (auto* wrenna = dynamic_cast<WrennaGuide018*>(ui.guide)) wrenna->wrennaWorkplace018 = b;
}

}  // namespace ui
