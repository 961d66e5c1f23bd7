/*
 * Shows the daily or the weekly objectives from the campaign client's state, with a card for each,
 * a completion chest and a button that collects everything. The weeklyObjectives flag picks the
 * period; Draw handles the tabs first and then copies that period, so the cards, the chest and the
 * footer work on the same data throughout a pass. Claims go to the campaign client with the
 * period's name and an objective's id, and the page changes when the client's state does. The
 * static rules at the top decide titles, order, rewards and what can be claimed without touching
 * the interface.
 */
#include "ui/settlement/ObjectivesScreen018.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <array>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::ObjectiveGrant;
using protocol::ObjectivePeriod;
using protocol::ObjectiveProgress;

namespace {

// Indexed by objective id. The same ids choose the picture in IconCell and the destination in
// ObjectiveGo018, so the three have to change together.
constexpr std::array<const char*, 5> kTitles{"Collect resources", "Level up a creature", "Join a guild raid",
                                             "Start a raid", "Donate to your guild"};
// Crowns, essence and charms are resource indices, and a resource's index is also its icon cell,
// which is why IconCell can return kCharms. The last two are used as icon cells only.
constexpr int kCrowns = 0, kEssence = 4, kCharms = 6, kRaidIcon = 11, kFoodIcon = 3;

// Sort rank: 0 ready to claim, 1 in progress, 2 claimed. Claimed is tested first because a claimed
// objective normally has its target reached too and would otherwise rank as ready.
int StateKey(const ObjectiveProgress& q) {
    if (q.claimed) return 2;
    return q.progress >= q.target ? 0 : 1;
}

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

std::string ObjectivesScreen018::Title(int id) { return kTitles[static_cast<std::size_t>(std::clamp(id, 0, 4))]; }

// A cell of -1 tells CardIcon to draw a creature instead. Ids 2 and 3 and any unknown id share the
// raid icon.
int ObjectivesScreen018::IconCell(int id) {
    switch (id) {
    case 0: return kFoodIcon;
    case 1: return -1;
    case 4: return kCharms;
    default: return kRaidIcon;
    }
}

// Progress beyond the target still counts, and a target of 0 is met from the start.
bool ObjectivesScreen018::Claimable(const ObjectiveProgress& quest) {
    return !quest.claimed && quest.progress >= quest.target;
}

// Sorts a copy and leaves the period as it was. With objective 0 claimed, 1 at 5 of 10 and 2 at 3
// of 3, the order is 2, 1, 0. Ties go by id, so cards keep their places until a state changes.
std::vector<ObjectiveProgress> ObjectivesScreen018::Ordered(const ObjectivePeriod& period) {
    auto quests = period.quests;
    std::stable_sort(quests.begin(), quests.end(), [](const auto& a, const auto& b) {
        const int ka = StateKey(a), kb = StateKey(b);
        return ka != kb ? ka < kb : a.id < b.id;
    });
    return quests;
}

// The chest counts by its own flags, so it can be the one thing left when every objective is
// claimed.
bool ObjectivesScreen018::AnythingToClaim(const ObjectivePeriod& period) {
    return std::any_of(period.quests.begin(), period.quests.end(), Claimable) ||
           (period.chestReady && !period.chestClaimed);
}

// The preset amounts stand in for an empty reward list on the screen only: a claim sends the
// period and the id, never an amount.
std::vector<ObjectiveGrant> ObjectivesScreen018::Shown(const std::vector<ObjectiveGrant>& grants, bool weekly, bool chest) {
    if (!grants.empty()) return grants;
    if (chest) return {{.resource = kCrowns, .amount = weekly ? 5000 : 1000}, {.resource = kCharms, .amount = weekly ? 10 : 3}};
    return {{.resource = kCrowns, .amount = weekly ? 750 : 250}, {.resource = kEssence, .amount = weekly ? 20 : 5}};
}

// Tiles are 5 units apart and at most 58 wide. In a width of 300, four tiles would have 71.25 each
// and are held to 58, while six get about 45.8. Zero tiles return early, which also avoids
// dividing by zero.
std::vector<Rect> ObjectivesScreen018::GrantTiles(const Rect& r, int n) {
    std::vector<Rect> tiles;
    if (n <= 0) return tiles;
    const float w = std::min(58.0f, (r.width - 5 * static_cast<float>(n - 1)) / static_cast<float>(n));
    for (int i = 0; i < n; ++i) tiles.push_back({r.x + (w + 5) * static_cast<float>(i), r.y, w, r.height});
    return tiles;
}

// ---- page -----------------------------------------------------------------------------------------------------

const ObjectivePeriod* ObjectivesScreen018::Period() const {
    // The pointer leads into the client's state and holds only until that state is replaced, so
    // Draw copies what it points to. It is null without a client, before the first state, or when
    // the state lacks this period.
    const auto* campaign = ui.app->Find<online::CampaignClient>();
    if (!campaign || !campaign->State) return nullptr;
    const auto& period = weeklyObjectives ? campaign->State->weekly : campaign->State->daily;
    return period ? &*period : nullptr;
}

void ObjectivesScreen018::Draw() {
    if (!ui.app || !ui.app->Game) return;
    const float W = ui.layout.W, H = ui.layout.H;
    const float c = std::min(W, 620.0f), f = (W - c) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({f + 21, 28, c - 86, 48}, "Tallory Objectives", 29, TextAlign::MiddleLeft);
    if (ui.kit.Action018({f + c - 61, 32, 43, 43}, "×")) ui.nav.Back();
    // A press here changes the period and the scroll position before either is read below, so the
    // new tab already shows in this pass.
    Tabs(f, c);
    // Copied: a claim's reply replaces the client's state in the middle of the pass.
    const auto* shown = Period();
    // The optional holds its own copy, and the pointers passed on below lead into that copy.
    const std::optional<ObjectivePeriod> period = shown ? std::optional(*shown) : std::nullopt;
    ResetLine(f, c, period ? &*period : nullptr);
    {
        // The area ends 90 units above the bottom, clear of the footer's buttons. The braces close
        // the column, the scroll and the area before Footer, which places itself by the screen's
        // coordinates.
        const gui::AreaScope area({f + 14, 190, c - 28, H - 280});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = c - 44});
        if (period) {
            // The period's own name is handed on with each card, so a claim names the period the
            // card was drawn from.
            for (const auto& quest : Ordered(*period)) ObjectiveCard(period->period, quest);
            ChestCard(*period);
            StatusLine();
        } else {
            Waiting();
        }
        gui::Gap(15);
    }
    Footer(f, c, period ? &*period : nullptr);
}

void ObjectivesScreen018::Tabs(float f, float c) {
    const float w = (c - 48) / 2;
    if (ui.kit.Action018({f + 17, 91, w, 49}, "Daily", {}, true, !weeklyObjectives)) {
        // The lists differ in content, so the scroll position of one is not kept for the other.
        weeklyObjectives = false;
        ui.nav.scroll = {0, 0};
    }
    if (ui.kit.Action018({f + 31 + w, 91, w, 49}, "Weekly", {}, true, weeklyObjectives)) {
        weeklyObjectives = true;
        ui.nav.scroll = {0, 0};
    }
}

void ObjectivesScreen018::ResetLine(float f, float c, const ObjectivePeriod* period) {
    // The reset time and the game's clock are compared in the same seconds. Once the reset has
    // passed, the difference is held at zero until a newer period arrives: a reset at 5000 shows
    // an hour at 1400 and nothing left at 5100.
    const double now = ui.app->Game->Now;
    const std::string text =
        period ? Locale020::F("Resets in {0} · UTC", Duration(std::max(0.0, period->reset - now)))
               : Locale020::T("Loading saved objectives…");
    ui.kit.Label({f + 22, 150, c - 44, 29}, text, ui.kit.Label018(14, TextAlign::MiddleRight));
}

void ObjectivesScreen018::StatusLine() {
    const auto* campaign = ui.app->Find<online::CampaignClient>();
    if (campaign && !campaign->Status.empty()) ui.kit.Text(Locale020::T(campaign->Status), ui.styles.small);
}

void ObjectivesScreen018::Waiting() {
    // The keeper's note fills in only while the client has no status of its own; otherwise
    // StatusLine shows that text in its place.
    const auto* status = ui.app->Find<online::CampaignClient>();
    if (!status || status->Status.empty())
        ui.kit.KeeperNote018(Locale020::T("Waiting for the daily and weekly objectives from the realm."));
    StatusLine();
    auto* campaign = ui.app->Find<online::CampaignClient>();
    // The button is enabled only when there is a client that is not busy, and the call behind it
    // depends on that.
    if (ui.kit.Btn("Retry", {}, campaign && !campaign->Busy)) campaign->RefreshRewardsSoon();
}

// ---- cards ----------------------------------------------------------------------------------------------------

void ObjectivesScreen018::ObjectiveCard(const std::string& period, const ObjectiveProgress& quest) {
    // The card's height is fixed, and everything inside is placed from this rectangle's corner. A
    // change to the height has to leave room for the button, which ends 203 units down.
    const Rect r = gui::Reserve(100, 213, {.stretchWidth = true});
    ui.kit.ServicePanel018(r);
    CardIcon({r.x + 15, r.y + 22, 67, 68}, quest.id);
    ui.kit.Label({r.x + 94, r.y + 17, r.width - 110, 33}, Locale020::T(Title(quest.id)),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // Progress is cut off at the target in the text, so 7 of 5 reads as 5 / 5.
    ui.kit.Label({r.x + 94, r.y + 54, r.width - 111, 24},
                 Grouped(std::min(quest.progress, quest.target)) + " / " + Grouped(quest.target),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Bar({r.x + 96, r.y + 85, r.width - 116, 7},
               static_cast<float>(quest.progress) / static_cast<float>(std::max(1, quest.target)), TalloryUI::gold);
    ObjectiveGrants018({r.x + 18, r.y + 99, r.width - 36, 54}, quest.rewards, false);
    const Rect button{r.x + r.width - 150, r.y + 166, 129, 37};
    const bool done = quest.progress >= quest.target;
    auto* campaign = ui.app->Find<online::CampaignClient>();
    // One button spot, three cases: claimed shows a disabled caption, unfinished leads to where
    // the objective can be done, and finished claims it unless another action is under way.
    if (quest.claimed) {
        ui.kit.Action018(button, "Claimed", {}, false, done);
    } else if (!done) {
        if (ui.kit.Action018(button, "Go")) ObjectiveGo018(quest.id);
    } else if (ui.kit.Action018(button, "Claim", {}, campaign && !campaign->ActionBusy(), true)) {
        campaign->Claim(period, quest.id);
    }
    gui::Gap(9);
}

void ObjectivesScreen018::CardIcon(const Rect& r, int id) {
    const int cell = IconCell(id);
    if (cell >= 0) {
        ui.kit.Icon(r, cell);
        return;
    }
    // The first filled place in the team gives the picture; negative entries are skipped, so a
    // team of -1, 7, 3 shows creature 7. Without a team or a filled place, creature 0 is shown.
    int creature = 0;
    if (const auto& team = ui.app->Game->S->team)
        if (const auto first = std::find_if(team->begin(), team->end(), [](int c) { return c >= 0; });
            first != team->end())
            creature = *first;
    ui.kit.CreaturePicture(r, creature);
}

void ObjectivesScreen018::ChestCard(const ObjectivePeriod& period) {
    const Rect r = gui::Reserve(100, 286, {.stretchWidth = true});
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 17, r.y + 16, r.width - 34, 33},
                      weeklyObjectives ? "Weekly Completion Chest" : "Daily Completion Chest", 20, TextAlign::MiddleLeft);
    ui.kit.Art018({r.x + 15, r.y + 52, 93, 91}, "quest-chest");
    // Counts claimed rewards, not finished objectives: five objectives done but three claimed read
    // 3 / 5 and fill the bar to 0.6.
    const auto claimed = static_cast<int>(
        std::count_if(period.quests.begin(), period.quests.end(), [](const auto& q) { return q.claimed; }));
    const int total = static_cast<int>(period.quests.size());
    ui.kit.Label({r.x + 121, r.y + 63, r.width - 142, 29}, Locale020::F("{0} / {1} rewards claimed", claimed, total),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Bar({r.x + 122, r.y + 105, r.width - 143, 10},
               static_cast<float>(claimed) / static_cast<float>(std::max(1, total)), TalloryUI::gold);
    ObjectiveGrants018({r.x + 18, r.y + 155, r.width - 36, 57}, period.chestRewards, true);
    auto* campaign = ui.app->Find<online::CampaignClient>();
    // Whether the chest may be opened comes from the period's own flag and is not worked out from
    // the count above. The claim passes kChest where an objective's id would go.
    const bool enabled = campaign && !campaign->ActionBusy() && !period.chestClaimed && period.chestReady;
    if (ui.kit.GoldAction018({r.x + 99, r.y + 233, r.width - 198, 40},
                             period.chestClaimed ? "Chest Claimed" : "Claim Chest", {}, enabled))
        campaign->Claim(period.period, kChest);
    gui::Gap(9);
}

void ObjectivesScreen018::ObjectiveGrants018(const Rect& r, const std::vector<ObjectiveGrant>& grants, bool chest) {
    const auto shown = Shown(grants, weeklyObjectives, chest);
    // One tile for each grant in the same order, so the loop below can use one index for both
    // lists.
    const auto tiles = GrantTiles(r, static_cast<int>(shown.size()));
    const auto* commerce = ui.app->Find<online::CommerceClient>();
    const protocol::CommerceReply* reply = commerce && commerce->State ? &*commerce->State : nullptr;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& grant = shown[i];
        // A grant names either an item or a resource. An item is looked up in the commerce reply
        // and stays null if it is not found there; its resource is then passed as -1 so that it is
        // not taken for a resource reward.
        const auto* item = grant.item.empty() ? nullptr : FindItem(reply, grant.item);
        const Rect& tile = tiles[i];
        MarketReward017(ui, tile, item, grant.amount, grant.item.empty() ? grant.resource : -1);
        if (item && item->seconds > 0)
            ui.kit.Label({tile.x + 1, r.y - 2, tile.width - 2, 17}, SupplyDuration016(item->seconds),
                         ui.kit.Label018(10, TextAlign::UpperLeft));
    }
}

// ---- footer and going ------------------------------------------------------------------------------------------

void ObjectivesScreen018::Footer(float f, float c, const ObjectivePeriod* period) {
    const float H = ui.layout.H;
    if (ui.kit.Action018({f + 17, H - 71, 105, 47}, "Back")) ui.nav.Back();
    auto* campaign = ui.app->Find<online::CampaignClient>();
    const bool busy = campaign && campaign->ActionBusy();
    // Collecting covers just the period on screen, so a reward waiting under the other tab does
    // not enable the button.
    const bool enabled = campaign && period && !busy && AnythingToClaim(*period);
    if (ui.kit.GoldAction018({f + 135, H - 71, c - 152, 47}, busy ? "Collecting…" : "Collect All", {}, enabled))
        campaign->CollectAll(period->period);
}

void ObjectivesScreen018::ObjectiveGo018(int id) {
    // Without a chat client the player counts as outside a guild, and the guild objectives then
    // lead to the directory or the world map.
    const bool guild = ui.app->Chat && ui.app->Chat->InGuild();
    switch (id) {
    case 0: ui.nav.ReturnToTallory(); break;
    case 1: ui.Open("Creatures"); break;
    case 2:
        if (!guild) {
            ui.Open("Guild directory");
            break;
        }
        // The tab is chosen before the page opens, as with guildTab below, so that the page comes
        // up on it.
        ui.nav.marchTab018 = 1;
        ui.ShowMarches();
        break;
    case 3:
        if (guild) {
            ui.nav.guildTab = "Hunt";
            ui.Open("Guild activities");
        } else {
            ui.Open("World");  // opening the map clears its search, so the tray is set after
            ui.nav.realm.mapSearchKind = 4;
            ui.nav.realm.mapSearchOpen = true;
        }
        break;
    case 4:
        if (!guild) {
            ui.Open("Guild directory");
            break;
        }
        // Asks for fresh guild data before the page opens; without that client the page still
        // opens.
        if (auto* advancement = ui.app->Find<online::GuildAdvancementClient>()) advancement->Refresh();
        ui.Open("Guild research");
        break;
    default: break;
    }
}

}  // namespace ui
