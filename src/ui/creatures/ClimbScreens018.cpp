#include "ui/creatures/ClimbScreens018.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/climb/ClimbClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <algorithm>
#include <array>
#include <set>

namespace ui::creatures {

namespace gui = engine::gui;
using core::MonsterCatalog;

namespace {

// Places for five foes and five of the player's creatures: x is the centre as a share of the
// column's width, y the top edge as a share of the screen's height. The drawing loops count to
// five, so the tables must keep that length.
constexpr std::array<float, 5> kFoeX{.36f, .62f, .28f, .52f, .70f}, kFoeY{.20f, .21f, .30f, .34f, .29f};
constexpr std::array<float, 5> kOwnX{.40f, .66f, .22f, .50f, .77f}, kOwnY{.46f, .50f, .56f, .60f, .58f};
// Both reward tables are indexed by the kind passed to ClimbRewardTile018, in the same order as
// the amounts in HallMilestone; change all three together. Kinds 2 and 4, like 3 and 5, share name
// and picture and differ in the minutes shown.
constexpr std::array<const char*, 6> kRewardNames{"Moon Stones",        "Each resource",      "Building speed-ups",
                                                  "Training speed-ups", "Building speed-ups", "Training speed-ups"};
constexpr std::array<const char*, 6> kRewardArt{"", "supplies", "building", "training", "building", "training"};
// The squad button is short, so its caption is smaller than its width alone would give.
constexpr float kSquadCaption = 12;

}  // namespace

// True for five different creatures that all exist in the saved list and are owned. The set drops
// repeats, so a team of 1, 2, 2, 3, 4 leaves four ids and fails. The range test must come before
// the index into monsters.
bool ClimbScreens018::FullSelectedSquad() const {
    const auto* game = Game(ui);
    if (!game || !game->S->team || game->S->team->size() != 5 || !game->S->monsters) return false;
    const auto& team = *game->S->team;
    const std::set<int> distinct(team.begin(), team.end());
    if (distinct.size() != 5) return false;
    const int count = static_cast<int>(game->S->monsters->size());
    return std::all_of(team.begin(), team.end(), [&](int id) {
        return id >= 0 && id < count && (*game->S->monsters)[static_cast<std::size_t>(id)].owned;
    });
}

void ClimbScreens018::Draw() {
    if (!Game(ui) || !Climb018(ui)) return;
    ui.Modal = {0, 0, ui.layout.W, ui.layout.H};
    if (ui.nav.Page == "Climb rankings") {
        ClimbRankings018();
        return;
    }
    // The hall is drawn over the scene, so the scene then goes without its controls and no battle
    // button lies beneath the panel.
    ClimbScene018(ui.nav.Page == "Climb");
    if (ui.nav.Page == "Climb rewards") ClimbHall018();
}

// How far the lower rows must move up so that the stage ladder, with its gap, ends above the
// bottom buttons. It is 0 once 0.145 * H covers ladder, gap and bottom row together. The reward
// tile, the ladder and the squad button all subtract it, which keeps their spacing.
float ClimbScreens018::LowerRise(float H) {
    return std::max(0.0f, 0.855f * H + kLadderHeight + kLadderGap - (H - kBottomRow));
}

void ClimbScreens018::ClimbScene018(bool controls) {
    auto& game = *Game(ui);
    auto& climb = *Climb018(ui);
    const float W = ui.layout.W, H = ui.layout.H;
    const auto [b, c] = PageColumn(ui);
    if (!climbScene018) climbScene018 = world::LoadArt("Art/UI018/climb-environment");
    if (!climbFooter018) climbFooter018 = world::LoadArt("Art/UI018/climb-footer");
    const float scale = ui.layout.scale;
    // The picture reaches past the safe area to the screen's edges. The insets are divided by the
    // scale to match layout units: an inset of 40 at scale 2 starts it at -20 and makes it 40
    // wider.
    if (climbScene018 && gui::IsRepaint())
        gui::DrawPicture({-ui.layout.safeX / scale, -ui.layout.safeY / scale, W + 2 * ui.layout.safeX / scale,
                          H + 2 * ui.layout.safeY / scale},
                         *climbScene018, {.mode = engine::ScaleMode::ScaleAndCrop});
    // Until the client has a State, the saved floor stands in; the max keeps a floor of 0 from
    // giving -1.
    const int cleared = climb.State ? climb.State->cleared : std::max(0, game.S->climbFloor - 1);
    const int s = cleared + 1;
    ui.kit.Heading018({b + 18, 27, c - 95, 47}, "Moonlit Climb", 27);
    ui.kit.ShadowText({b + 20, 72, c - 100, 22}, Locale020::F("STAGE {0}  ·  POWER {1}", s, Compact(game.SquadPower())),
                      12, {.8f, .9f, 1, 1}, TextAlign::MiddleLeft);
    if (controls) {
        if (ui.kit.PictureButton018({b + c - 75, 100, 65, 78}, "reward-button", "Rewards", climb.HasRewards()))
            ui.nav.Open("Climb rewards");
        if (ui.kit.PictureButton018({b + c - 75, 181, 65, 78}, "rank-button", "Rankings"))
            ui.nav.Open("Climb rankings");
    }
    constexpr std::array<int, 4> bases{0, 100, 150, 170}, pools{100, 50, 20, 5};
    // Every 25 cleared stages move on to the next band of foes, up to the fourth: 24 cleared is
    // band 0, 25 is band 1, and 75 or more stay in band 3.
    const auto band = static_cast<std::size_t>(std::min(3, cleared / 25));
    for (std::size_t i = 0; i < 5; ++i) {
        // With 30 cleared, s is 31 in band 1, and 100 + 217 % 50 starts the row at 117, so the
        // foes are 117 to 121. The five numbers before the remainder are consecutive and no pool
        // is smaller than five, so no foe appears twice.
        const int foe = bases[band] + (7 * s + static_cast<int>(i)) % pools[band];
        if (foe < MonsterCatalog::Count())
            Creature(ui, {b + c * kFoeX[i] - 0.082f * c, H * kFoeY[i], 0.164f * c, 0.1f * H}, foe);
    }
    if (game.S->team)
        for (std::size_t i = 0; i < 5 && i < game.S->team->size(); ++i) {
            const int id = (*game.S->team)[i];
            // An id outside the catalog leaves its place empty, and the other creatures keep
            // theirs.
            if (id >= 0 && id < MonsterCatalog::Count())
                Creature(ui, {b + c * kOwnX[i] - 0.15f * c, H * kOwnY[i], 0.3f * c, 0.18f * H}, id, 1);
        }
    // Drawn after the creatures so that it lies over them. The lowest creature box ends at 0.60 +
    // 0.18 of the height, just where the footer begins.
    if (climbFooter018 && gui::IsRepaint()) gui::DrawPicture({0, 0.78f * H, W, 0.22f * H}, *climbFooter018);
    const float rise = LowerRise(H);
    const Rect tile{b + 12, 0.735f * H - rise, 0.64f * c, 85};
    ui.kit.Tile018(tile);
    Label(ui, {b + 21, tile.y + 3, 0.64f * c - 18, 20}, Locale020::F("STAGE {0} REWARDS", s), 12);
    // Pairs of icon slot and amount for the next stage. Stage 10 shows 200, 35 and 70, and, as a
    // multiple of 5, a fourth reward of 2. The columns share the tile's width, so a fourth one
    // makes them all narrower.
    std::vector<std::pair<int, int>> rewards{{0, 15 * s + 50}, {4, 3 * s + 5}, {3, 5 * s + 20}};
    if (s % 5 == 0) rewards.emplace_back(6, 2);
    const float ew = (0.64f * c - 14) / static_cast<float>(rewards.size());
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        ui.kit.Icon({b + 20 + ew * static_cast<float>(i), tile.y + 24, ew - 6, 36}, rewards[i].first);
        Label(ui, {b + 17 + ew * static_cast<float>(i), tile.y + 60, ew, 20}, N0(rewards[i].second), 12,
              TextAlign::MiddleCenter);
    }
    for (int k = 1; k <= 3; ++k) {
        const Rect box{c * 0.4f + b + 76.0f * static_cast<float>(k - 1), 0.855f * H - rise, 62, kLadderHeight};
        // Boxes that would pass the column's right edge are left out. The third ends at 0.4 * c +
        // 214, so it needs a column of at least 365; one of 360 shows two.
        if (box.XMax() > b + c - 5) break;
        auto style = k == 1 ? ui.styles.primary : ui.styles.button;
        style.size = 18;
        style.align = TextAlign::MiddleCenter;
        gui::DrawBox(box, gui::Content(std::to_string(cleared + k)), style);
        if (k < 3) Label(ui, {box.XMax() + 2, box.y, 12, 33}, "›", 25, TextAlign::MiddleCenter);
    }
    if (controls) Controls(b, c);
}

void ClimbScreens018::Controls(float b, float c) {
    auto& climb = *Climb018(ui);
    const float H = ui.layout.H;
    const float y = H - kBottomRow;
    if (ui.kit.Action018({b + 12, y, 52, 52}, "‹")) ui.nav.Back();
    if (ui.kit.Action018({b + c - 64, y, 52, 52}, "Home")) ui.nav.ReturnToTallory();
    const char* main = climb.Busy ? "Opening…" : climb.Auto ? "Stop auto" : climbAuto018 ? "Start auto" : "Battle";
    // A running auto-battle can be stopped even when the squad is no longer complete, while
    // starting a battle needs the full five. Both wait for a State and for the client to be idle.
    const bool enabled = !climb.Busy && (climb.Auto || FullSelectedSquad()) && climb.State.has_value();
    if (ui.kit.GoldAction018({b + 78, y, c - 236, 52}, main, {}, enabled)) {
        if (climb.Auto)
            climb.StopAuto();
        else
            climb.Battle(climbAuto018);
    }
    // Two flags make up this switch: climb.Auto is a run in progress, climbAuto018 the choice for
    // the next press of the main button. Switching off during a run must clear both, or the choice
    // alone would keep the switch on. Switching on starts nothing by itself.
    const bool on = climb.Auto || climbAuto018;
    if (ui.kit.Action018({b + c - 147, y + 3, 76, 45}, on ? "Auto ON" : "Auto OFF", {}, !climb.Busy, on)) {
        if (climb.Auto) {
            climbAuto018 = false;
            climb.StopAuto();
        } else {
            climbAuto018 = !climbAuto018;
        }
    }
    if (ui.kit.Action018({b + c - 152, 0.75f * H - LowerRise(H), 135, 32}, "Arrange squad", {}, true, false,
                         kSquadCaption))
        ui.nav.Open("Formation");
    // Offered for as long as there is no State, since the main button is disabled then; during a
    // request it shows the connection caption and takes no press.
    if (!climb.State &&
        ui.kit.Action018({b + c / 2 - 115, 0.41f * H, 230, 45}, climb.Busy ? "Connecting…" : "RETRY CLIMB", {},
                         !climb.Busy))
        climb.Refresh();
    // The client's own message comes first. Without one, the line tells about the running
    // auto-battle, or else gives the reason stored with the last one; if that is empty too,
    // nothing is drawn.
    std::string line = climb.Status;
    if (line.empty() && climb.State && climb.State->autoBattle)
        line = climb.Auto ? T("Auto-battle runs while away · stops at first defeat") : climb.State->autoBattle->reason;
    if (!line.empty()) Label(ui, {b + 20, H - 27, c - 40, 25}, T(line), 11, TextAlign::MiddleCenter);
}

void ClimbScreens018::ClimbHall018() {
    auto& climb = *Climb018(ui);
    const float W = ui.layout.W, H = ui.layout.H;
    gui::FillRect({0, 0, W, H}, {.06f, .09f, .22f, .68f});
    // The panel keeps the frame's proportions unless the screen is too low: W = 400 gives 384 by
    // 622, provided H is at least 687. The heights inside are shares of h so that they follow the
    // frame picture.
    const float w = std::min(W - 16, 590.0f), h = std::min(H - 65, 1.62f * w);
    const float x = (W - w) / 2, y = (H - h) / 2;
    // Narrows the modal area from the full screen, set in Draw, to the panel itself.
    ui.Modal = {x, y, w, h};
    if (!hallFrame018) hallFrame018 = world::LoadArt("Art/UI018/hall-frame");
    if (hallFrame018 && gui::IsRepaint()) gui::DrawPicture(ui.Modal, *hallFrame018);
    ui.kit.Heading018({x + 15, y + 0.095f * h, w - 30, 55}, "Hall of Fame", 30, TextAlign::MiddleCenter);
    ui.kit.ShadowText({x + 15, y + 0.166f * h, w - 30, 28}, T("Server-wide rewards"), 20, {.55f, .93f, 1, 1});
    Label(ui, {x + 25, y + 0.225f * h, w - 50, 28}, T("Moon Stones · Resources · Speed-ups"), 12,
          TextAlign::MiddleCenter);
    if (ui.kit.Action018({x + w - 51, y + 18, 35, 35}, "×")) ui.nav.Back();
    HallMilestones(climb, {x + 20, y + 0.296f * h, w - 40, 0.61f * h});
    HallFooter(climb, x, w, y + h - 47);
}

void ClimbScreens018::HallMilestones(online::ClimbClient& climb, const Rect& list) {
    const float x = list.x - 20, w = list.width + 40;
    // A copy, because a press on Claim inside the loop calls the client, and the loop must not
    // depend on what that does to State.
    const auto milestones = climb.State ? climb.State->milestones : std::vector<protocol::ClimbMilestone018>{};
    if (milestones.empty()) {
        auto style = ui.kit.Label018(17, TextAlign::MiddleCenter);
        style.wrap = true;
        ui.kit.Label({x + 32, list.y + 25, w - 64, 105},
                     T(climb.State ? "Clear Stage 10 to unlock the first reward for everyone on this server."
                                   : "Connecting to Climb…"),
                     style);
        return;
    }
    // Aims at three milestones in view, within limits that leave room for their contents: a list
    // 480 high gives 160 each, one 300 high gives 142, and the rest is reached by scrolling.
    const float t = std::clamp(list.height / 3, 142.0f, 165.0f);
    const float contentHeight = std::max(list.height, t * static_cast<float>(milestones.size()));
    // Positions up to CloseScrollView count from the top left of the content, which is why the
    // rows start at 0. The two calls must stay paired, so do not return from inside the loop.
    ui.nav.scroll = gui::OpenScrollView(list, ui.nav.scroll, {0, 0, w - 52, contentHeight});
    for (std::size_t i = 0; i < milestones.size(); ++i)
        HallMilestone(climb, milestones[i], {0, t * static_cast<float>(i), w - 54, t});
    gui::CloseScrollView();
}

// One milestone in a band `r.height` tall: who cleared the stage first, the claim, and the six reward tiles.
void ClimbScreens018::HallMilestone(online::ClimbClient& climb, const protocol::ClimbMilestone018& m, const Rect& r) {
    const float rw = r.width, t = r.height, top = r.y;
    ui.kit.Tile018({0, top, rw, t - 5});
    ui.kit.WaveBanner017({3, top + 3, rw - 6, 27});
    ui.kit.Heading018({12, top + 3, rw - 24, 26}, Locale020::F("Stage {0} cleared", m.stage), 17);
    if (m.player > 0) ui.portraits.KeeperAvatar({9, top + 33, 37, 37}, m.player);
    Label(ui, {55, top + 31, rw - 157, 43}, m.name, 13);
    // Locked for a claimed milestone and during any request, so a second press cannot send the
    // same claim while the first is under way.
    if (ui.kit.Action018({rw - 97, top + 35, 87, 35}, m.claimed ? "Claimed" : "Claim", {},
                         !m.claimed && !climb.Busy, true))
        climb.Claim(m.stage);
    // Six tiles with gaps of 2 start at 7 and end 8 short of the right edge. The height follows
    // the band: 142 leaves 57, while 165 would leave 80 and is held at 63.
    const float tw = (rw - 25) / 6, th = std::min(63.0f, t - 85);
    const std::array<std::string, 6> amounts{m.reward.moon,      m.reward.resources, m.reward.building1,
                                             m.reward.training1, m.reward.building5, m.reward.training5};
    for (int k = 0; k < 6; ++k)
        ClimbRewardTile018({7 + (tw + 2) * static_cast<float>(k), top + 76, tw, th}, k,
                           amounts[static_cast<std::size_t>(k)]);
}

// The pager of 25 milestones a page, and the rule under the list.
void ClimbScreens018::HallFooter(online::ClimbClient& climb, float x, float w, float fy) {
    // With 25 milestones or fewer there is nothing to page, and the note below takes the full
    // width. For a total of 60 the offsets are 0, 25 and 50; at 50 the forward button is off,
    // since 75 is past the total.
    const bool pager = climb.State && climb.State->total > 25;
    if (pager) {
        const int offset = climb.State->offset;
        if (ui.kit.Action018({x + 25, fy, 47, 30}, "‹", {}, offset > 0 && !climb.Busy)) {
            climb.Page(offset - 25);
            // A new page starts at its top; otherwise it would open at the old page's scroll
            // position.
            ui.nav.scroll = {0, 0};
        }
        if (ui.kit.Action018({x + w - 72, fy, 47, 30}, "›", {}, offset + 25 < climb.State->total && !climb.Busy)) {
            climb.Page(offset + 25);
            ui.nav.scroll = {0, 0};
        }
    }
    const bool reserves = climb.State && !climb.State->reserves.empty();
    Label(ui, pager ? Rect{x + 76, fy, w - 152, 34} : Rect{x + 25, fy, w - 50, 34},
          T(reserves ? "Extra rewards are saved until your wallet has room." : "Everyone can claim each milestone once."),
          11, TextAlign::MiddleCenter);
}

// Kind 0 draws the Gems icon, so its entry in kRewardArt is not read. Kinds 2 and 3 count
// speed-ups of one minute, 4 and 5 of five. On tiles under 60 wide the caption shrinks to size 10
// to fit.
void ClimbScreens018::ClimbRewardTile018(const Rect& r, int kind, const std::string& amount) {
    ui.kit.Tile018(r);
    const Rect picture{r.x + 3, r.y + 3, r.width - 6, r.height - 26};
    if (kind == 0)
        ui.kit.Icon(picture, core::Slot(core::Resource::Gems));
    else if (auto art = world::LoadArt(std::string("Art/Shop016/") + kRewardArt[static_cast<std::size_t>(kind)]);
             art && gui::IsRepaint())
        gui::DrawPicture(picture, *art, {.mode = engine::ScaleMode::ScaleToFit});
    const std::string prefix = kind == 2 || kind == 3 ? "1m ×" : kind >= 4 ? "5m ×" : "";
    Label(ui, {r.x + 1, r.y + r.height - 25, r.width - 2, 22},
          kind == 1 ? Locale020::F("{0} each", Amount018(amount)) : prefix + Amount018(amount), r.width < 60 ? 10.0f : 12.0f,
          TextAlign::MiddleCenter);
    // A tap spells out what the small tile shortens: the full name, the amount as it was received,
    // and the minutes in words.
    if (Tap(r) && ui.app) {
        const std::string suffix = kind == 2 || kind == 3 ? " × " + T("1 minute")
                                   : kind >= 4            ? " × " + T("5 minutes")
                                                          : std::string();
        ui.app->Notice(T(kRewardNames[static_cast<std::size_t>(kind)]) + ": " + amount + suffix);
    }
}

void ClimbScreens018::ClimbRankings018() {
    auto& climb = *Climb018(ui);
    const float W = ui.layout.W, H = ui.layout.H;
    ui.kit.Art018({0, 0, W, H}, "rankings-background", engine::ScaleMode::ScaleAndCrop);
    const auto [b, c] = PageColumn(ui, 650);
    ui.kit.ShadowText({b + 20, 27, c - 80, 42}, T("Climb Rankings"), 29, kWhite, TextAlign::MiddleLeft);
    if (ui.kit.Action018({b + c - 57, 24, 39, 39}, "×")) ui.nav.Back();
    // With no State the list is empty: the leader's banner is left out, but headings and the
    // player's own row still appear. The banner takes the first row as the leader, so it relies on
    // the order in which the client holds them.
    const auto rows = climb.State ? climb.State->rankings : std::vector<protocol::ClimbRank018>{};
    if (!rows.empty()) {
        const float bh = 0.27f * H, bw = 0.8f * bh;
        const float lx = b + c / 2 - bw / 2, ly = 0.08f * H;
        ui.kit.Art018({lx, ly, bw, bh}, "leader-banner", engine::ScaleMode::StretchToFill);
        ui.portraits.KeeperAvatar({lx + 0.36f * bw, ly + 0.22f * bh, 0.28f * bw, 0.215f * bh}, rows.front().player);
        auto title = ui.kit.Label018(14, TextAlign::MiddleCenter);
        title.wrap = false;
        title.SetTextColor({.29f, .16f, .03f, 1});
        ui.kit.Label({lx + 0.12f * bw, ly + 0.025f * bh, 0.76f * bw, 0.09f * bh}, T("Quillmoor Tallory"), title);
        Label(ui, {lx + 0.19f * bw, ly + 0.47f * bh, 0.62f * bw, 0.115f * bh}, rows.front().name, 14,
              TextAlign::MiddleCenter);
        Label(ui, {lx + 0.2f * bw, ly + 0.59f * bh, 0.6f * bw, 0.07f * bh},
              Locale020::F("Stage {0}", rows.front().cleared), 14, TextAlign::MiddleCenter);
    }
    const float hy = 0.34f * H;
    Label(ui, {b + 19, hy, 64, 31}, T("Rank"), 14, TextAlign::MiddleCenter);
    Label(ui, {b + 104, hy, c - 209, 31}, T("Keeper"), 14);
    Label(ui, {b + c - 90, hy, 70, 31}, T("Stage"), 14, TextAlign::MiddleCenter);
    // Ends at H - 103, which leaves 11 above the player's own row at H - 92.
    const Rect list{b + 12, hy + 37, c - 24, H - hy - 140};
    // The rankings keep a scroll position of their own, apart from the shared one in ui.nav that
    // the hall uses and resets.
    rankingScroll = gui::OpenScrollView(
        list, rankingScroll, {0, 0, c - 38, std::max(list.height, 68.0f * static_cast<float>(rows.size()))});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Rect row{0, 68.0f * static_cast<float>(i), c - 38, 61};
        RankRow018(row, rows[i].rank, rows[i].player, rows[i].name, rows[i].cleared, false);
        const int player = rows[i].player;
        // An invisible button over the whole row, drawn after it, makes the row open that player's
        // page. Rows without a positive player id cannot be pressed.
        if (player > 0 && gui::PushButton(row, {}, gui::EmptyStyle())) ui.OpenPlayerTallory(player);
    }
    gui::CloseScrollView();
    const auto* chat = ui.app->Chat;
    const std::string own = chat && chat->Profile ? chat->Profile->DisplayName() : T("Your Keeper");
    // The player's own row stays outside the scroll view, so it can be seen at any scroll
    // position. Rank 0, used while there is no State, appears as a dash.
    RankRow018({b + 12, H - 92, c - 24, 60}, climb.State ? climb.State->rank : 0, ui.app->AccountId(), own,
               climb.State ? climb.State->cleared : 0, true);
    Label(ui, {b + 20, H - 27, c - 40, 23}, T("Your highest cleared stage · Five-creature Climb"), 11,
          TextAlign::MiddleCenter);
}

void ClimbScreens018::RankRow018(const Rect& r, int rank, int player, std::string_view name, int stage, bool own) {
    static constexpr std::array<engine::Color, 3> kRankInk{{{1, .86f, .35f, 1}, {.82f, .9f, 1, 1}, {.92f, .63f, .41f, 1}}};
    // The three medal styles are built on first use and kept, so later changes to ui.styles.card
    // do not reach them.
    if (!rankingStyles018) {
        static constexpr std::array<engine::Color, 3> kMedals{{{1, .85f, .4f, 1}, {.8f, .88f, 1, 1}, {.93f, .7f, .54f, 1}}};
        rankingStyles018.emplace();
        for (std::size_t i = 0; i < kMedals.size(); ++i) {
            const auto m = kMedals[i];
            // The bevel's darker end lies 35% of the way from the medal colour to a deep blue: for
            // the first medal, red falls from 1 to about 0.74 and green from 0.85 to about 0.66.
            const engine::Color low{m.r + .35f * (.25f - m.r), m.g + .35f * (.32f - m.g), m.b + .35f * (.62f - m.b), 1};
            (*rankingStyles018)[i] = ui.styles.card;
            (*rankingStyles018)[i].SetBackground(Bevel017(m, low, m));
        }
    }
    // The player's own row gets the plain tile and banner even at ranks 1 to 3, though its number
    // still takes the medal ink. The range test also protects the index rank - 1.
    if (!own && rank >= 1 && rank <= 3)
        gui::DrawBox(r, gui::Content(), (*rankingStyles018)[static_cast<std::size_t>(rank - 1)]);
    else
        ui.kit.Tile018(r);
    if (own) ui.kit.WaveBanner017({r.x + 2, r.y + 2, r.width - 4, r.height - 4}, true);
    ui.kit.ShadowText({r.x + 4, r.y + 10, 50, 40}, rank > 0 ? std::to_string(rank) : "—", 20,
                      rank >= 1 && rank <= 3 ? kRankInk[static_cast<std::size_t>(rank - 1)] : kWhite);
    ui.portraits.KeeperAvatar({r.x + 58, r.y + 7, 46, 46}, player);
    Label(ui, {r.x + 115, r.y + 5, r.width - 194, r.height - 10}, name, 15);
    Label(ui, {r.x + r.width - 70, r.y + 5, 60, r.height - 10}, N0(stage), 18, TextAlign::MiddleCenter);
}

}  // namespace ui::creatures
