// The tutorial journal: the page "Quests" while Wrenna's founding lessons run.

#include "base/Format.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/campaign/CampaignClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/settlement/ResidentScreen018.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr int kShownRewards = 7;  // crowns to pact charms
constexpr Color kStepLine{.44f, .59f, .86f, 1};
constexpr Color kLaterStep{.35f, .43f, .68f, .6f};

// The objective's format with its two slots filled: what is done so far (at most `need`) and `need`.
std::string Progress(std::string_view format, int have, int need) {
    return Locale020::F(format, std::min(need, have), need);
}

}  // namespace

// ---- words ----------------------------------------------------------------------------------------------------

std::string ResidentScreen018::ObjectiveHint(const core::GameService& game) {
    // Mixes two kinds of text: plain keys, which Note translates when it draws them, and counters
    // already filled in by Progress or Locale020::F.
    const auto& s = *game.S;
    switch (game.TutorialStep018()) {
    case 0: return "Welcome home. Accept Wrenna's welcome gift.";
    case 1:
        return Progress("Gather fallen timber: {0} / {1}", s.woodGathered, 30);
    case 2: return "Meet Rowan beside the Manor.";
    case 3: return "Place an Apothecary in your tallory.";
    case 4: return "Assign Rowan to the Apothecary.";
    case 5:
        return Progress("Collect essence: {0} / {1}", s.essenceCollected, 3);
    case 6: return "Invite Bram on the east path to help your tallory.";
    case 7:
        // Until the squad is trained and confirmed the hint is what Wrenna teaches first, as the journal's button
        // and her bubble lead there before the shades.
        if (s.kills < 2 && (!game.TutorialTrainReady018() || !game.TutorialFormationReady018()))
            return WrennaGuide018::SquadLessonText018(game);
        return Progress("Banish shades: {0} / {1}", s.kills, 2);
    case 8: {
        // The order matters: a finished Manor comes before waiting supplies, and supplies before
        // the next building to complete.
        if (game.Ready()) return "Your Manor is ready. Claim your final chapter reward.";
        if (game.FoundingReady018()) return "Claim your construction supplies in the Tallory Journal.";
        const int o = game.FoundingObjective018();
        // An objective outside the catalog leaves the name empty instead of indexing past the
        // table.
        const std::string name = o >= 0 && o < core::Building::Count
                                     ? Locale020::T(core::Catalog::Buildings[static_cast<std::size_t>(o)].name)
                                     : std::string();
        return Locale020::F("Complete {0}. Supplies come from your Journal.", name);
    }
    default: return "The trails are open.";
    }
}

std::string ResidentScreen018::JournalActionText018(const core::GameService& game) {
    // The first match wins. The two reward states are tested before the step, so on the founding
    // step a reward that is ready is offered ahead of supplies and building.
    if (game.TutorialRewardClaimed018()) return "Continue";
    if (game.TutorialReady018()) return "Claim Reward";
    if (game.TutorialStep018() != kFoundingStep) return "Go to Objective";
    if (game.FoundingReady018()) return "Claim Supplies";
    const int o = game.FoundingObjective018();
    const auto& buildings = game.S->buildings;
    // A target above 0 marks work in progress, so the button offers a look at it and not a second
    // order.
    if (o >= 0 && o < static_cast<int>(buildings.size()) && buildings[static_cast<std::size_t>(o)].target > 0)
        return "View Construction";
    return o != core::Building::Manor ? "Place Building" : "Upgrade Manor";
}

// Returns the indices of the resources with a positive amount, in ascending order. The indices
// serve again for the amounts, icons and names in Rewards.
std::vector<int> ResidentScreen018::RewardSlots(const core::GameService& game, int step) {
    const auto amounts = game.TutorialRewards018(step);
    std::vector<int> slots;
    for (int i = 0; i < kShownRewards; ++i)
        if (amounts[static_cast<std::size_t>(i)] > 0) slots.push_back(i);
    return slots;
}

// Lays out n tiles, at most three to a row, relative to the grid's own corner, and centres a short
// last row. With n = 5 and w = 314 a tile is 100 wide; the first row starts at x = 0, 107 and 214.
// The second holds two tiles, 207 wide together, so they start at 53.5 and 160.5. Rows lie 134
// apart: y is 4, then 138.
std::vector<Rect> ResidentScreen018::RewardGrid(int n, float w) {
    std::vector<Rect> tiles;
    if (n <= 0) return tiles;
    const int k = std::min(3, n);
    const float tw = (w - 7 * static_cast<float>(k - 1)) / static_cast<float>(k);
    for (int i = 0; i < n; ++i) {
        const int row = i / k, inRow = std::min(k, n - row * k);
        const float rowWidth = tw * static_cast<float>(inRow) + 7 * static_cast<float>(inRow - 1);
        const float x0 = (w - rowWidth) / 2;
        tiles.push_back({x0 + static_cast<float>(i % k) * (tw + 7), static_cast<float>(row) * 134 + 4, tw, 125});
    }
    return tiles;
}

// ---- journal body ---------------------------------------------------------------------------------------------

void ResidentScreen018::TutorialJournal018() {
    const auto& game = *ui.app->Game;
    const int step = game.TutorialStep018();
    // The clamped step feeds the panel and the rewards, so a step past the last still shows the
    // last chapter. The unclamped one decides about the founding parts.
    const int n = std::clamp(step, 0, kSteps - 1);
    JournalStage(step);
    LessonText();
    StepPanel(n);
    Note(ObjectiveHint(game));
    if (step == kFoundingStep) FoundingChecklist018();
    Band(47, "Rewards", 25);
    Rewards(n);
    Note(game.TutorialReady018() ? "Your objective is complete. Claim your reward below."
                                 : "Follow the objective above to earn these chapter rewards.");
}

void ResidentScreen018::JournalStage(int step) {
    // The founding step gets a lower stage, 198 in all against 304, as its checklist follows
    // further down. The extra 48 holds the 46 high title band.
    const float b = step == kFoundingStep ? 150 : 256;
    const Rect area = gui::Reserve(100, b + 48, {.stretchWidth = true});
    ui.kit.Art018(area, "building-stage", engine::ScaleMode::ScaleAndCrop);
    // Sways the figure between 1.5 above and 3.5 below the top of the stage.
    const float bob = 1 + 2.5f * std::sin(1.4f * static_cast<float>(engine::Time::Unscaled()));
    ui.kit.Art018({area.x + 12, area.y + bob, area.width - 24, b}, "wrenna-guide");
    const Rect band{area.x, area.y + area.height - 46, area.width, 46};
    ui.kit.FrameBand018(band);
    ui.kit.Heading018(band, "A Home in the Dark", 23, TextAlign::MiddleCenter);
}

void ResidentScreen018::LessonText() {
    const auto& game = *ui.app->Game;
    const std::string title = Locale020::T(game.TutorialTitle018());
    gui::Style style = ui.kit.Label018(27, TextAlign::MiddleCenter);
    style.wrap = true;
    // Equals the width of the column that Draw opens, m - 44. The two must stay alike, or the
    // title is measured for other line breaks than it is drawn with.
    const float width = std::min(ui.layout.W, 620.0f) - 44;
    // Grows with a wrapped title but keeps at least 51 for a short one.
    const float height = std::max(51.0f, gui::MeasureHeight(gui::Content(title), style, width) + 12);
    ui.kit.Label(gui::Reserve(100, height, {.stretchWidth = true}), title, style);
    Note(game.TutorialDescription018());
}

void ResidentScreen018::StepPanel(int n) {
    const Rect panel = gui::Reserve(100, 106, {.stretchWidth = true});
    ui.kit.ServicePanel018(panel);
    ui.kit.Heading018({panel.x, panel.y + 8, panel.width, 36}, Locale020::F("Step {0} of {1}", n + 1, kSteps), 23,
                      TextAlign::MiddleCenter);
    gui::FillRect({panel.x + 30, panel.y + 72, panel.width - 60, 2}, kStepLine);
    // The steps share the width left after a margin of 22 on either side.
    const float slot = (panel.width - 44) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const Rect icon{panel.x + 22 + static_cast<float>(i) * slot, panel.y + 54, slot - 3, 33};
        // The tint is shared drawing state. It is saved for each icon and put back at once, so the
        // dimming of later steps does not spread to the gold bar or to whatever is drawn next.
        const Color before = gui::Tint();
        if (i > n) gui::SetTint(kLaterStep);
        ui.kit.JournalIcon018(icon, 0);
        gui::SetTint(before);
        // The bar is 6 narrower than the icon and starts 3 further in, so it sits centred below
        // the current step.
        if (i == n) gui::FillRect({icon.x + 3, icon.y + icon.height + 3, slot - 9, 3}, TalloryUI::gold);
    }
    gui::Gap(7);
}

void ResidentScreen018::Rewards(int n) {
    const auto& game = *ui.app->Game;
    const auto slots = RewardSlots(game, n);
    const auto amounts = game.TutorialRewards018(n);
    // One tile more than the resources, for the XP tile that closes the grid.
    const int count = static_cast<int>(slots.size()) + 1;
    // Rounds up to whole rows: 3 tiles take one row, 4 take two and reserve 268. The 134 here must
    // match the row distance in RewardGrid.
    const int rows = (count + 2) / 3;
    const Rect area = gui::Reserve(100, static_cast<float>(rows) * 134, {.stretchWidth = true});
    const auto grid = RewardGrid(count, area.width);
    const auto label = ui.kit.Label018(13, TextAlign::MiddleCenter);
    for (int i = 0; i < count; ++i) {
        const Rect& g = grid[static_cast<std::size_t>(i)];
        const Rect tile{area.x + g.x, area.y + g.y, g.width, g.height};
        ui.kit.Tile018(tile);
        const Rect icon{tile.x + (tile.width - 58) / 2, tile.y + 9, 58, 58};
        const Rect text{tile.x + 4, tile.y + 70, tile.width - 8, 50};
        // The last tile has no entry in slots, so it must be finished before the lookup below,
        // which would read past the end.
        if (i + 1 == count) {
            ui.kit.JournalIcon018(icon, 1);
            ui.kit.Label(text, Locale020::T("25 XP"), label);
            continue;
        }
        const int slot = slots[static_cast<std::size_t>(i)];
        ui.kit.Icon(icon, slot);
        ui.kit.Label(text,
                     Grouped(amounts[static_cast<std::size_t>(slot)]) + "\n" +
                         Locale020::T(core::Catalog::ResourceNames[static_cast<std::size_t>(slot)]),
                     label);
    }
}

void ResidentScreen018::JournalAction018() {
    const auto game = ui.app->Game;
    // Asked before the founding step, so that step's own chapter reward is claimed here and not
    // handed to FoundingAction018.
    if (game->TutorialReady018()) {
        // A refused claim leaves the page as it is, scroll position included.
        if (!game->ClaimTutorial018(true)) return;
        ui.nav.scroll = {0, 0};
        // Asked after the claim, as the claim may be what ends the tutorial. When it has ended,
        // the campaign client is told to refresh its rewards.
        if (!game->TutorialActive018())
            if (auto* campaign = ui.app->Find<online::CampaignClient>()) campaign->RefreshRewardsSoon();
        return;
    }
    if (game->TutorialStep018() == kFoundingStep) {
        FoundingAction018();
        return;
    }
    // With another guide, or none, the cast gives null and the press does nothing.
    if (auto* wrenna = dynamic_cast<WrennaGuide018*>(ui.guide)) wrenna->WrennaGo018();
}

}  // namespace ui
