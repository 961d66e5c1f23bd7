/*
 * Plays settlement features through the interface by tapping captions, and checks the outcome
 * against what the local server has stored. Where a step spends or earns, it notes the server's
 * wallet first, taps, waits for the effect to show on the server or in an online client, and then
 * compares the wallet slot by slot. Small helpers open pages, find buttons and read state, and
 * Held supplies the server's side of the wallet checks. Order matters inside the steps: sentinels
 * are trained before they hunt and injured before they heal, and a speed-up must be owned before
 * it is used.
 */
#include "SettlementSteps.h"

#include "GuideSteps.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/campaign/CampaignClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/sentinel/SentinelClient.h"
#include "server/GameServer.h"
#include "server/sentinel/Sentinels.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <string>

namespace playtest {

namespace {

// Slots of the wallet vector. Prices and rewards below are lists in the same order; slot 3 is the
// food that PlaceBuilding charges last.
constexpr int kCrowns = 0, kTimber = 1, kStone = 2, kMoon = 5;

void Check(Player& p, bool holds, const std::string& what) {
    if (!holds) p.Fail(what);
}

std::string Wallet(const std::vector<int>& wallet) { return fmt::format("[{}]", fmt::join(wallet, ", ")); }

// The wallet the server holds against what it held before, less `spent` and plus `gained` (both by slot).
void CheckWallet(Player& p, const std::vector<int>& before, const std::vector<int>& change, const std::string& step) {
    // Slots past the end of `change` are expected to stay as they were, so a short list also
    // proves that nothing else moved. With [100, 50, 20] before and a change of {-30}, the server
    // must hold [70, 50, 20]. Entries beyond the wallet's own size are ignored.
    const auto now = Held(p).wallet;
    std::vector<int> wanted = before;
    for (std::size_t i = 0; i < change.size() && i < wanted.size(); ++i) wanted[i] += change[i];
    if (now != wanted)
        p.Fail(fmt::format("{}: the server's wallet is {}, not {} (before {})", step, Wallet(now), Wallet(wanted),
                           Wallet(before)));
    // The server is right by now, but the game may still show older amounts. The condition loads
    // the server's wallet again at each look, so it compares two current values and not a
    // remembered one.
    if (p.Game().Game->S->wallet != now) p.Until([&] { return p.Game().Game->S->wallet == Held(p).wallet; },
                                                 step + ": the game showing the server's wallet");
}

// Null until the campaign state with a daily period has arrived. The pointer leads into the
// client's own state, so callers fetch it anew for each look instead of keeping it across frames.
const protocol::ObjectivePeriod* Daily(Player& p) {
    const auto* campaign = p.Game().Find<online::CampaignClient>();
    return campaign && campaign->State && campaign->State->daily ? &*campaign->State->daily : nullptr;
}

// Gives 0 both when nothing is claimed and when the objectives are not loaded, so a wait for a
// count above 0 also covers the loading.
int Claimed(Player& p) {
    const auto* daily = Daily(p);
    return daily ? static_cast<int>(std::count_if(daily->quests.begin(), daily->quests.end(),
                                                  [](const auto& q) { return q.claimed; }))
                 : 0;
}

// An index past the list counts as not reached, which lets a caller poll before the quests have
// arrived. The index must not be negative.
bool QuestReached(Player& p, int quest) {
    const auto* daily = Daily(p);
    return daily && quest < static_cast<int>(daily->quests.size()) &&
           daily->quests[static_cast<std::size_t>(quest)].progress >= daily->quests[static_cast<std::size_t>(quest)].target;
}

// A HUD button tapped once: its page opens.
void OpenFromHud(Player& p, std::string_view caption, std::string_view page) {
    // The step's text serves both the tap and the wait, so a failure names the same button
    // whichever of the two goes wrong.
    const std::string step = fmt::format("the HUD's {} button opening its page", caption);
    p.TapText(caption, step);
    p.Until([&] { return Interface(p).Page() == page; }, step, 5);
}

// The button of a building's card in the build list, once the card shows whole: the nearest action below the
// name, within the card's height.
std::optional<glm::vec2> CardAction(Player& p, std::string_view name) {
    const auto head = p.Find(name);
    if (!head) return std::nullopt;
    // The limits scale with the layout: at scale 2 a card is 562 high, and a button must lie less
    // than 562 below the name and less than 140.5 to either side. Without them, the button of
    // another card could be taken while this card's own is still out of view.
    const float card = 281 * Interface(p).layout.scale;
    // Captions are tried in this order and the first that fits wins. Which one a card carries
    // depends on the building's state.
    for (const char* caption : {"Manage", "Build", "View Construction"})
        if (const auto at = Under(p, name, caption);
            at && at->y - head->Centre().y < card && std::abs(at->x - head->Centre().x) < card / 4)
            return at;
    return std::nullopt;
}

// The building's page, opened from its card in the build list.
void OpenBuilding(Player& p, std::string_view name) {
    OpenFromHud(p, "Build", "Build");
    const std::string step = fmt::format("the {} card in the build list", name);
    // The page name changes first; a few frames let the list lay itself out before its texts are
    // searched.
    p.Frames(3);
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    // Scrolls the list under the window's centre a little at a time, two frames after each turn so
    // that the search sees the moved cards. The turns go one way only, so the card must lie at or
    // beyond the place where the list opens. Forty turns bound the search.
    for (int turn = 0; turn < 40 && !CardAction(p, name); ++turn) {
        p.Wheel({w / 2.0f, h / 2.0f}, -2);
        p.Frames(2);
    }
    // The loop may have ended by running out of turns, so the position is looked up once more. The
    // tap below dereferences it and relies on Fail not returning.
    const auto at = CardAction(p, name);
    if (!at) p.Fail(step);
    p.Tap(*at);
    p.Until([&] { return Interface(p).Page() == "Building"; }, step + " opening its page");
}

void CollectFrom(Player& p, std::string_view building, int resource) {
    const auto& game = *p.Game().Game;
    // Read from the game's wallet, not the server's, so the wait ends only when the player would
    // see the gain. Any rise in the slot is enough, since the amount depends on how much has been
    // stored. The building must hold some stock, or the wait cannot end well.
    const int before = game.S->wallet[static_cast<std::size_t>(resource)];
    OpenBuilding(p, building);
    p.ScrollToAndTap("Collect", fmt::format("the {}'s Collect button", building));
    p.Until([&] { return game.S->wallet[static_cast<std::size_t>(resource)] > before; },
            fmt::format("the {}'s stock reaching the wallet", building));
    Interface(p).Close();
}

void TrainTheFirstCreature(Player& p) {
    const auto& game = *p.Game().Game;
    // The squad's first entry is a creature's id, which indexes both the owned creatures and the
    // catalogue. The squad must not be empty.
    const int id = game.S->team->front();
    // Goes through the game's state at each call, so the wait sees a new level even when the list
    // behind it has been replaced.
    const auto level = [&] { return (*game.S->monsters)[static_cast<std::size_t>(id)].level; };
    const int before = level();
    OpenFromHud(p, "Creatures", "Creatures");
    p.TapText(core::MonsterCatalog::Definition(id).name, "the squad leader's card in the creature list");
    // The caption goes on with a level, so only its beginning is matched.
    p.ScrollToAndTap("Train · Level", "the creature's Train button", Match::Start);
    p.Until([&] { return level() > before; }, "the creature's level rising");
    Interface(p).Close();
}

// An item that is not owned and an inventory that is not loaded both give 0. Only the first stack
// with the id is counted.
int SupplyCount(Player& p, std::string_view item) {
    const auto* commerce = p.Game().Find<online::CommerceClient>();
    if (!commerce || !commerce->State) return 0;
    for (const auto& stack : commerce->State->inventory)
        if (stack.ItemId() == item) return stack.count;
    return 0;
}

// Returns an empty list while the state or the airship is missing. An empty result therefore
// proves that no voyage is left only once the lodge has loaded.
std::vector<protocol::AirshipVoyage> Voyages(const online::CommerceClient& commerce) {
    return commerce.State && commerce.State->airship ? commerce.State->airship->Voyages()
                                                     : std::vector<protocol::AirshipVoyage>{};
}

// The account's sentinels as the server keeps them, finished jobs settled.
server::Sentinels::Book Troops(Player& p) {
    auto* local = p.Game().LocalServer();
    server::Sentinels::Book book;
    local->Storage().Write([&](SQLite::Database& db) {
        book = server::Sentinels::Load(db, p.Game().AccountId(), local->Clock().Now());
    });
    return book;
}

// The 30-minute healing tokens that the server keeps for the player.
int HealingTokens(Player& p) {
    auto* local = p.Game().LocalServer();
    int tokens = 0;
    local->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement q(db, "SELECT healing_tokens FROM guild_wallets WHERE player = ?");
        q.bind(1, p.Game().AccountId());
        // A player without a row in the table simply holds no tokens, so the count stays 0.
        if (q.executeStep()) tokens = q.getColumn(0).getInt();
    });
    return tokens;
}

// The training huts as the game last read them, once all four are known.
const protocol::SentinelReply* SentinelView(Player& p) {
    const auto* sentinels = p.Game().Find<online::SentinelClient>();
    return sentinels && sentinels->State && sentinels->State->huts && sentinels->State->huts->size() == 4
               ? &*sentinels->State
               : nullptr;
}

// A building that does not stand yet, placed from its page on a free spot of the land.
void PlaceBuilding(Player& p, std::string_view name, int building) {
    // The building must still be at level 0 with no construction running: the wait further down
    // looks for a target of exactly 1.
    OpenBuilding(p, name);
    p.ScrollToAndTap("Choose location", fmt::format("the {}'s Choose location button", name));
    p.Until([&] { return p.Sees("Place Building"); }, fmt::format("the {}'s placement opening", name));
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    // Tries up to 25 points on a grid of five columns and five rows, the rows running from 28% to
    // 48% of the height, until the editor reports clear ground. In a window of 1000 by 800, spot 7
    // is column 2 of row 1, at x = 2.5 * 1000 / 5 = 500 and y = 800 * 0.33 = 264.
    for (int spot = 0; !p.Sees("Clear ground · Ready to place"); ++spot) {
        if (spot >= 25) p.Fail(fmt::format("a free spot for the {}", name));
        p.Tap({(static_cast<float>(spot % 5) + 0.5f) * static_cast<float>(w) / 5,
               static_cast<float>(h) * (0.28f + 0.05f * static_cast<float>(spot / 5))});
        p.Frames(3);
    }
    // Both the wallet and the price are taken before the button is pressed; afterwards the wallet
    // has already paid.
    const auto before = Held(p).wallet;
    const auto cost = p.Game().Game->BuildCost(building);
    p.TapText("Place Building", fmt::format("the {}'s Place Building button", name));
    p.Until([&] { return Held(p).buildings[static_cast<std::size_t>(building)].target == 1; },
            fmt::format("the {}'s construction starting on the server", name));
    CheckWallet(p, before, {-cost.coins, -cost.wood, -cost.stone, -cost.food}, fmt::format("the {}'s price", name));
}

void UpgradeBuilding(Player& p, std::string_view name, int building) {
    // Loads the building from the server at each call, so the same lambda gives the level before
    // the tap and the target after it.
    const auto held = [&] { return Held(p).buildings[static_cast<std::size_t>(building)]; };
    const int level = held().level;
    OpenBuilding(p, name);
    // The caption names the next level as the server knows it. A page that shows another level has
    // no such button, and the step fails here.
    p.ScrollToAndTap(fmt::format("Upgrade to Level {}", level + 1), fmt::format("the {}'s upgrade button", name));
    p.Until([&] { return held().target == level + 1; }, fmt::format("the {}'s upgrade starting on the server", name));
    Interface(p).Close();
}

// A guild page opened from one of the tiles of the guild's home.
void OpenGuildFeature(Player& p, std::string_view feature, std::string_view page) {
    // The tile's caption and the page's name can differ: the Raven Hunt tile opens the page called
    // Guild activities.
    OpenFromHud(p, "Guild", "Guild");
    p.ScrollToAndTap(feature, fmt::format("the guild's {} tile", feature));
    p.Until([&] { return Interface(p).Page() == page; }, fmt::format("the guild's {} page opening", feature));
}

// The Lantern Hut raised to the level that training needs, and the infirmary built beside it.
void BuildHutAndInfirmary(Player& p) {
    PlaceBuilding(p, "Lantern Hut", core::Building::LanternHut);
    PlaceBuilding(p, "Durerovu Infirmary", core::Building::Infirmary);
    // One wait covers both constructions. Only the infirmary is checked here; the hut proves
    // itself below, when its page offers the second level.
    LetTimePass(p, 60);
    Check(p, Held(p).buildings[core::Building::Infirmary].level == 1, "the infirmary standing");
    // The second level costs three times the first: the crowns and stone that the workshops hold pay for it.
    CollectFrom(p, "Velvet Atelier", kCrowns);
    // Both collections must come before the upgrade, which could otherwise lack the crowns or
    // stone to start.
    CollectFrom(p, "Stoneworks", kStone);
    UpgradeBuilding(p, "Lantern Hut", core::Building::LanternHut);
    LetTimePass(p, 60);
    Check(p, Held(p).buildings[core::Building::LanternHut].level == 2, "the Lantern Hut at level 2");
}

int TrainSentinels(Player& p) {
    OpenBuilding(p, "Lantern Hut");
    p.ScrollToAndTap("Open Training Hut", "the Lantern Hut's training button");
    // Waiting for level 2 and not just for the page matters, because the client may still hold the
    // huts as read before the upgrade, with the older cost and time.
    p.Until([&] { return Interface(p).Page() == "Sentinels" && SentinelView(p) && SentinelView(p)->huts->front().level == 2; },
            "the training huts loading");
    // A copy, because the view points into client state that can be replaced while the training
    // starts. Its cost and seconds are needed until the end of the step.
    const auto hut = SentinelView(p)->huts->front();
    const auto before = Held(p).wallet;
    p.ScrollToAndTap("Train · ", "the Lantern Hut's Train button", Match::Start);
    p.Until([&] { return Troops(p).huts[0].training.has_value(); }, "the training starting on the server");
    // The quantity comes from the server's record of the job and not from the caption, so the
    // price and the time below follow what was really started.
    const int quantity = Troops(p).huts[0].training->quantity;
    Check(p, quantity == 10, fmt::format("ten sentinels in training, not {}", quantity));
    std::vector<int> price;
    // The cost is per sentinel. A cost of 4 in a slot and ten sentinels give a change of -40
    // there.
    for (std::size_t i = 0; i < 4; ++i) price.push_back(-quantity * hut.cost[i]);
    CheckWallet(p, before, price, "the training's price");
    p.Until([&] { return p.Sees(fmt::format("Training {}", quantity)); }, "the page showing the running training");
    Interface(p).Close();
    // The time is per sentinel too, with 30 seconds to spare: at 3 seconds each, ten need 30 and
    // the step waits 60.
    LetTimePass(p, hut.seconds * quantity + 30.0);
    Check(p, Troops(p).huts[0].total == quantity, "the trained sentinels housed in the hut");
    return quantity;
}

// A raven hunt with the guild: the hut's ready sentinels march beside the squad and a quarter come back injured.
void HuntWithSentinels(Player& p, int trained) {
    OpenGuildFeature(p, "Raven Hunt", "Guild activities");
    p.ScrollToAndTap("Start 60-second Rally", "the raven hunt's start button");
    // The start shows in the server's own count of deployed sentinels, which the rest of the step
    // follows out and back.
    p.Until([&] { return Troops(p).huts[0].deployed > 0; }, "the sentinels marching beside the hunt");
    const int marched = Troops(p).huts[0].deployed;
    Check(p, marched == trained, fmt::format("all {} sentinels marching, not {}", trained, marched));
    Interface(p).Close();
    // Twice the length of the rally, which leaves time for what follows it before the return is
    // looked for.
    LetTimePass(p, 120);
    p.Until([&] { return Troops(p).huts[0].deployed == 0; }, "the sentinels back from the hunt", 30);
    const int injured = Troops(p).huts[0].injured;
    // The expected number comes from the server's own rule because a quarter of ten is not a whole
    // number, and the rounding is settled there.
    Check(p, injured == server::Sentinels::InjuredOnReturn(marched),
          fmt::format("a quarter of {} sentinels back injured, not {}", marched, injured));
}

void HealSentinels(Player& p) {
    OpenBuilding(p, "Durerovu Infirmary");
    p.ScrollToAndTap("Open Infirmary", "the infirmary's page button");
    // The client's view must already contain the injured, since the Heal caption below is built
    // from their number.
    p.Until([&] { return Interface(p).Page() == "Infirmary" && SentinelView(p) && SentinelView(p)->injured > 0; },
            "the infirmary showing the injured sentinels");
    // Read before the treatment starts and used three times: in the caption, in the job's quantity
    // and in the price.
    const int injured = Troops(p).huts[0].injured;
    const auto before = Held(p).wallet;
    p.ScrollToAndTap(fmt::format("Heal {}", injured), "the infirmary's Heal button");
    p.Until([&] { return Troops(p).healing.has_value(); }, "the healing starting on the server");
    Check(p, Troops(p).healing->quantity == injured, "every injured sentinel in treatment");
    // Each injured sentinel costs 5 crowns and 10 food: three of them take 15 from slot 0 and 30
    // from slot 3, and leave timber and stone alone.
    CheckWallet(p, before, {-5 * injured, 0, 0, -10 * injured}, "the healing's price");
    // No 30-minute token is held yet: the speed-ups page finishes the treatment for Moon Stones.
    Check(p, p.Sees(fmt::format("30m token · {}", HealingTokens(p))), "the healing's token button");
    // Taken after the treatment has been paid for, so that the drop checked below belongs to the
    // finish alone.
    const int moon = Held(p).wallet[kMoon];
    p.TapText("Speed-ups", "the healing's Speed-ups button");
    p.Until([&] { return Interface(p).Page() == "Speed-ups"; }, "the healing's speed-ups opening");
    std::optional<playtest::Shown> finish;
    // The caption continues after the dot, so it is matched by its start. The condition also
    // stores what it found, which gives the tap below its position.
    p.Until([&] { return (finish = p.Find("Finish · ", Match::Start)).has_value(); }, "the healing's Finish button");
    p.Tap(finish->Centre());
    p.TapText("Confirm", "the Moon Stone finish's Confirm button");
    // Both parts are needed: the job must be gone and the injured must be back among the healthy.
    p.Until([&] { return !Troops(p).healing && Troops(p).huts[0].injured == 0; }, "the finish healing every sentinel");
    Check(p, Held(p).wallet[kMoon] < moon, "the finish costing Moon Stones");
    // One step back, not a close, because the infirmary page underneath is looked at next.
    Interface(p).nav.Back();
    p.Until([&] { return p.Sees("Your Guard Is Healthy"); }, "the infirmary showing the healed guard");
    Interface(p).Close();
}

}  // namespace

// Returns a copy loaded from storage at the server's present time. It does not follow later
// changes, so waits call it again at each look, and nothing may keep a reference into its
// temporary result.
core::GameState Held(Player& p) {
    auto* local = p.Game().LocalServer();
    if (!local) p.Fail("the local server answering");
    core::GameState state;
    local->Storage().Write([&](SQLite::Database& db) {
        state = local->SettlementBook().Load(db, p.Game().AccountId(), local->Clock().Now()).state;
    });
    return state;
}

void ClaimObjectives(Player& p) {
    LetTimePass(p, 2 * 3600);  // the workshops fill their stores
    CollectFrom(p, "Lumber Workshop", kTimber);
    // The collection and this training advance the two daily objectives that are claimed below, so
    // both must come before the Quests page is checked.
    TrainTheFirstCreature(p);
    OpenFromHud(p, "Quests", "Quests");
    p.Until([&] { return Interface(p).Page() == "Quests" && QuestReached(p, 0) && QuestReached(p, 1); },
            "the collection and the training counting toward the daily objectives", 40);
    auto before = Held(p).wallet;
    // Claims just one, which leaves the second for Collect All. The exact counts, 1 and then 2,
    // require that nothing was claimed earlier in the period.
    p.TapText("Claim", "a finished objective's Claim button");
    p.Until([&] { return Claimed(p) == 1; }, "the first objective claimed");
    CheckWallet(p, before, {250, 0, 0, 0, 5}, "the first objective's reward");
    // A new starting point: measured from the first one, the second reward would show as 500
    // crowns instead of 250.
    before = Held(p).wallet;
    p.TapText("Collect All", "the objectives' Collect All button");
    p.Until([&] { return Claimed(p) == 2; }, "the second objective claimed by Collect All");
    CheckWallet(p, before, {250, 0, 0, 0, 5}, "the second objective's reward");
    Interface(p).Close();
}

void BuyALandAndMakeItHome(Player& p) {
    OpenFromHud(p, "Build", "Build");
    p.TapText("Choose Home Land", "the build list's home lands button");
    const auto* campaign = p.Game().Find<online::CampaignClient>();
    // The prices must have all four slots before they are copied, as the wallet check below
    // indexes each of them.
    p.Until([&] { return campaign->State && campaign->State->landCost.size() == 4; }, "the land prices arriving");
    const auto cost = campaign->State->landCost;
    const auto before = Held(p).wallet;
    p.ScrollToAndTap("Unlock Home Land", "the first land's Unlock button");
    // Any land at all ends this wait, so the account must not own one beforehand.
    p.Until([&] { return !Held(p).lands.empty(); }, "the land bought on the server");
    CheckWallet(p, before, {-cost[0], -cost[1], -cost[2], -cost[3]}, "the land's price");
    // Copies the land out of the temporary state that Held returns; a reference would dangle after
    // this line.
    const auto land = Held(p).lands.front();
    Check(p, land.finish - land.started == 86400, "the land taking a day to prepare");
    Interface(p).Close();

    // A full day for the preparation and a minute to spare.
    LetTimePass(p, 86400 + 60);
    OpenFromHud(p, "Build", "Build");
    p.TapText("Choose Home Land", "the build list's home lands button");
    p.ScrollToAndTap("Make This My Home", "the prepared land's Make This My Home button");
    // Home themes are numbered one above the elements: a land of element 0 becomes theme 1.
    p.Until([&] { return Held(p).homeTheme == land.element + 1; }, "the prepared land becoming home on the server");
    p.Until([&] { return !Interface(p).nav.IsOpen(); }, "the home page closing on the new home");
}

void SendTheAirship(Player& p) {
    OpenFromHud(p, "Airship", "Airship");
    auto* commerce = p.Game().Find<online::CommerceClient>();
    p.Until([&] { return commerce->State && commerce->State->airship; }, "the airship lodge loading");
    const auto before = Held(p).wallet;
    p.ScrollToAndTap("Launch Airship", "the airship's Launch button");
    // The voyage must be listed and the client's action finished, so that the rewards read next
    // come from a completed launch.
    p.Until([&] { return !Voyages(*commerce).empty() && !commerce->ActionBusy(); }, "the airship leaving");
    // Copied now because the voyage leaves the list once its cargo is collected, while its rewards
    // are still needed for the last checks.
    const auto route = Voyages(*commerce).front().rewards;
    std::vector<int> price(route.cost.size());
    std::transform(route.cost.begin(), route.cost.end(), price.begin(), [](int c) { return -c; });
    CheckWallet(p, before, price, "the voyage's price");
    Interface(p).Close();

    LetTimePass(p, route.seconds + 60.0);
    OpenFromHud(p, "Airship", "Airship");
    // Taken after the voyage's time has passed and just before the collection, so the difference
    // is the cargo alone.
    const auto landed = Held(p).wallet;
    const int speedups = SupplyCount(p, "building_5");
    p.ScrollToAndTap("Collect Cargo", "the airship's Collect Cargo button");
    p.Until([&] { return Voyages(*commerce).empty() && !commerce->ActionBusy(); }, "the cargo collected");
    std::vector<int> gained(route.resources.begin(), route.resources.end());
    // Pads the cargo to the wallet's length. This must come before the next line, since the Moon
    // Stone slot may lie beyond the resources that the route lists.
    gained.resize(landed.size(), 0);
    gained[kMoon] += route.moon;
    CheckWallet(p, landed, gained, "the airship's cargo");
    Check(p, SupplyCount(p, "building_5") == speedups + 1, "the cargo's speed-up reaching the inventory");
    Interface(p).Close();
}

void SpeedUpAConstruction(Player& p) {
    const auto& game = *p.Game().Game;
    OpenBuilding(p, "Watchtower");
    // Matched by its beginning, because the Watchtower's present level is not known here.
    p.ScrollToAndTap("Upgrade to Level", "the Watchtower's upgrade button", Match::Start);
    const auto watchtower = [&] { return Held(p).buildings[core::Building::Watchtower]; };
    // A target above the level means that an upgrade is running; the same comparison, turned
    // round, tells below that it is done.
    p.Until([&] { return watchtower().target > watchtower().level; }, "the Watchtower's upgrade starting");
    Interface(p).Close();
    const double finish = watchtower().finish;
    // At least one five-minute speed-up must be owned by now; the airship's cargo brings one.
    const int owned = SupplyCount(p, "building_5");

    OpenFromHud(p, "Bag", "Bag");
    p.TapText("Speed-ups", "the inventory's Speed-ups tab");
    p.TapText("Choose active timer", "the speed-up's Choose active timer button");
    p.Until([&] { return Interface(p).Page() == "Speed-ups"; }, "the speed-ups page opening");
    // The caption contains the number owned, so the page must agree with the client's inventory
    // for the tap to find it.
    p.TapText("5m · " + std::to_string(owned) + " owned", "the five-minute speed-up on the Watchtower's timer");
    p.ScrollToAndTap("Use 1 × 5m", "the speed-up's Use button");
    p.Until([&] { return SupplyCount(p, "building_5") == owned - 1; }, "the speed-up used");
    const auto after = watchtower();
    // One speed-up must cover all the time left. The earlier finish time serves only the failure's
    // text.
    Check(p, after.target <= after.level, fmt::format("the upgrade finishing (finish {} then {})", finish, after.finish));
    p.Until([&] { return game.S->buildings[core::Building::Watchtower].level == after.level; },
            "the game showing the finished Watchtower");
    Interface(p).Close();
}

void TrainAndHealSentinels(Player& p) {
    // Each part leaves what the next one needs: a hut of level 2, then trained sentinels, then
    // injured ones.
    BuildHutAndInfirmary(p);
    const int trained = TrainSentinels(p);
    HuntWithSentinels(p, trained);
    HealSentinels(p);
}

void Decorate(Player& p) {
    OpenFromHud(p, "Build", "Build");
    p.TapText("Roads & Decorations", "the build list's decorations button");
    auto* view = dynamic_cast<world::WorldView*>(p.Game().World);
    // A world of another type gives a null view, which makes this wait fail by name before
    // anything dereferences it.
    p.Until([&] { return view && view->EditingGarden(); }, "the decoration editor opening");
    // The list may already be open, in which case the button reads Hide list and a tap would close
    // it. Hence the tap only on Catalog.
    p.Until([&] { return p.Sees("Catalog") || p.Sees("Hide list"); }, "the decoration catalogue button");
    if (p.Sees("Catalog")) p.TapText("Catalog", "the decoration catalogue button");
    p.TapText("Trees", "the catalogue's Trees tab");
    p.TapText("Moonpine", "the Moonpine in the catalogue");
    // The whole state is kept, since both the garden's size and the wallet are compared later.
    const auto before = Held(p);
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    // Taps on the land, row by row between the editor's bands, until one previews a decoration that fits.
    for (int spot = 0; !(view->GardenPending && view->GardenValid); ++spot) {
        if (spot >= 25) p.Fail("a free spot for the Moonpine");
        p.Tap({(static_cast<float>(spot % 5) + 0.5f) * static_cast<float>(w) / 5,
               static_cast<float>(h) * (0.22f + 0.05f * static_cast<float>(spot / 5))});
        p.Frames(3);
    }
    p.TapText("Place · ", "the decoration's Place button", Match::Start);
    p.Until([&] { return Held(p).garden.size() == before.garden.size() + 1; }, "the Moonpine placed on the server");
    // The price is measured and not known in advance. The wallet check that follows thus says
    // nothing new about crowns, but proves that no other slot changed and that the game shows the
    // same amounts.
    const int price = before.wallet[kCrowns] - Held(p).wallet[kCrowns];
    Check(p, price > 0, "the Moonpine costing Crowns");
    CheckWallet(p, before.wallet, {-price}, "the Moonpine's price");
    p.TapText("Done", "the decoration editor's Done button");
    p.Until([&] { return !view->EditingGarden(); }, "the decoration editor closing");
}

}  // namespace playtest
