#include "SettlementSteps.h"

#include "GuideSteps.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/campaign/CampaignClient.h"
#include "online/commerce/CommerceClient.h"
#include "server/GameServer.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <string>

namespace playtest {

namespace {

constexpr int kCrowns = 0, kTimber = 1, kMoon = 5;

void Check(Player& p, bool holds, const std::string& what) {
    if (!holds) p.Fail(what);
}

std::string Wallet(const std::vector<int>& wallet) { return fmt::format("[{}]", fmt::join(wallet, ", ")); }

// The wallet the server holds against what it held before, less `spent` and plus `gained` (both by slot).
void CheckWallet(Player& p, const std::vector<int>& before, const std::vector<int>& change, const std::string& step) {
    const auto now = Held(p).wallet;
    std::vector<int> wanted = before;
    for (std::size_t i = 0; i < change.size() && i < wanted.size(); ++i) wanted[i] += change[i];
    if (now != wanted)
        p.Fail(fmt::format("{}: the server's wallet is {}, not {} (before {})", step, Wallet(now), Wallet(wanted),
                           Wallet(before)));
    if (p.Game().Game->S->wallet != now) p.Until([&] { return p.Game().Game->S->wallet == Held(p).wallet; },
                                                 step + ": the game showing the server's wallet");
}

const protocol::ObjectivePeriod* Daily(Player& p) {
    const auto* campaign = p.Game().Find<online::CampaignClient>();
    return campaign && campaign->State && campaign->State->daily ? &*campaign->State->daily : nullptr;
}

int Claimed(Player& p) {
    const auto* daily = Daily(p);
    return daily ? static_cast<int>(std::count_if(daily->quests.begin(), daily->quests.end(),
                                                  [](const auto& q) { return q.claimed; }))
                 : 0;
}

bool QuestReached(Player& p, int quest) {
    const auto* daily = Daily(p);
    return daily && quest < static_cast<int>(daily->quests.size()) &&
           daily->quests[static_cast<std::size_t>(quest)].progress >= daily->quests[static_cast<std::size_t>(quest)].target;
}

// A HUD button tapped until its page opens (the airship's button floats up and down).
void OpenFromHud(Player& p, std::string_view caption, std::string_view page) {
    const std::string step = fmt::format("the HUD's {} button opening its page", caption);
    for (int tries = 0; Interface(p).Page() != page; ++tries) {
        if (tries >= 5) p.Fail(step);
        p.TapText(caption, step);
        for (int frame = 0; frame < 20 && Interface(p).Page() != page; ++frame) p.Frame();
    }
}

// The building's page, opened from its card in the build list.
void OpenBuilding(Player& p, std::string_view name) {
    OpenFromHud(p, "Build", "Build");
    const std::string step = fmt::format("the {} card in the build list", name);
    p.Frames(3);
    for (int turn = 0; turn < 30 && !Under(p, name, "Manage") && !Under(p, name, "Build") &&
                       !Under(p, name, "View Construction");
         ++turn) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.Platform().Window(), &w, &h);
        p.Wheel({w / 2.0f, h / 2.0f}, -1);
        p.Frames(2);
    }
    for (const char* caption : {"Manage", "Build", "View Construction"})
        if (const auto at = Under(p, name, caption)) {
            p.Tap(*at);
            p.Until([&] { return Interface(p).Page() == "Building"; }, step + " opening its page");
            return;
        }
    p.Fail(step);
}

void CollectFrom(Player& p, std::string_view building, int resource) {
    const auto& game = *p.Game().Game;
    const int before = game.S->wallet[static_cast<std::size_t>(resource)];
    OpenBuilding(p, building);
    p.ScrollToAndTap("Collect", fmt::format("the {}'s Collect button", building));
    p.Until([&] { return game.S->wallet[static_cast<std::size_t>(resource)] > before; },
            fmt::format("the {}'s stock reaching the wallet", building));
    Interface(p).Close();
}

void TrainTheFirstCreature(Player& p) {
    const auto& game = *p.Game().Game;
    const int id = game.S->team->front();
    const auto level = [&] { return (*game.S->monsters)[static_cast<std::size_t>(id)].level; };
    const int before = level();
    OpenFromHud(p, "Creatures", "Creatures");
    p.TapText(core::MonsterCatalog::Definition(id).name, "the squad leader's card in the creature list");
    p.ScrollToAndTap("Train · Level", "the creature's Train button", Match::Start);
    p.Until([&] { return level() > before; }, "the creature's level rising");
    Interface(p).Close();
}

int SupplyCount(Player& p, std::string_view item) {
    const auto* commerce = p.Game().Find<online::CommerceClient>();
    if (!commerce || !commerce->State) return 0;
    for (const auto& stack : commerce->State->inventory)
        if (stack.ItemId() == item) return stack.count;
    return 0;
}

std::vector<protocol::AirshipVoyage> Voyages(const online::CommerceClient& commerce) {
    return commerce.State && commerce.State->airship ? commerce.State->airship->Voyages()
                                                     : std::vector<protocol::AirshipVoyage>{};
}

}  // namespace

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
    TrainTheFirstCreature(p);
    OpenFromHud(p, "Quests", "Quests");
    p.Until([&] { return Interface(p).Page() == "Quests" && QuestReached(p, 0) && QuestReached(p, 1); },
            "the collection and the training counting toward the daily objectives", 40);
    auto before = Held(p).wallet;
    p.TapText("Claim", "a finished objective's Claim button");
    p.Until([&] { return Claimed(p) == 1; }, "the first objective claimed");
    CheckWallet(p, before, {250, 0, 0, 0, 5}, "the first objective's reward");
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
    p.Until([&] { return campaign->State && campaign->State->landCost.size() == 4; }, "the land prices arriving");
    const auto cost = campaign->State->landCost;
    const auto before = Held(p).wallet;
    p.ScrollToAndTap("Unlock Home Land", "the first land's Unlock button");
    p.Until([&] { return !Held(p).lands.empty(); }, "the land bought on the server");
    CheckWallet(p, before, {-cost[0], -cost[1], -cost[2], -cost[3]}, "the land's price");
    const auto land = Held(p).lands.front();
    Check(p, land.finish - land.started == 86400, "the land taking a day to prepare");
    Interface(p).Close();

    LetTimePass(p, 86400 + 60);
    OpenFromHud(p, "Build", "Build");
    p.TapText("Choose Home Land", "the build list's home lands button");
    p.ScrollToAndTap("Make This My Home", "the prepared land's Make This My Home button");
    p.Until([&] { return Held(p).homeTheme == land.element + 1; }, "the prepared land becoming home on the server");
    p.Until([&] { return !Interface(p).nav.IsOpen(); }, "the home page closing on the new home");
}

void SendTheAirship(Player& p) {
    OpenFromHud(p, "Airship", "Airship");
    auto* commerce = p.Game().Find<online::CommerceClient>();
    p.Until([&] { return commerce->State && commerce->State->airship; }, "the airship lodge loading");
    const auto before = Held(p).wallet;
    p.ScrollToAndTap("Launch Airship", "the airship's Launch button");
    p.Until([&] { return !Voyages(*commerce).empty() && !commerce->ActionBusy(); }, "the airship leaving");
    const auto route = Voyages(*commerce).front().rewards;
    std::vector<int> price(route.cost.size());
    std::transform(route.cost.begin(), route.cost.end(), price.begin(), [](int c) { return -c; });
    CheckWallet(p, before, price, "the voyage's price");
    Interface(p).Close();

    LetTimePass(p, route.seconds + 60.0);
    OpenFromHud(p, "Airship", "Airship");
    const auto landed = Held(p).wallet;
    const int speedups = SupplyCount(p, "building_5");
    p.ScrollToAndTap("Collect Cargo", "the airship's Collect Cargo button");
    p.Until([&] { return Voyages(*commerce).empty() && !commerce->ActionBusy(); }, "the cargo collected");
    std::vector<int> gained(route.resources.begin(), route.resources.end());
    gained.resize(landed.size(), 0);
    gained[kMoon] += route.moon;
    CheckWallet(p, landed, gained, "the airship's cargo");
    Check(p, SupplyCount(p, "building_5") == speedups + 1, "the cargo's speed-up reaching the inventory");
    Interface(p).Close();
}

void SpeedUpAConstruction(Player& p) {
    const auto& game = *p.Game().Game;
    OpenBuilding(p, "Watchtower");
    p.ScrollToAndTap("Upgrade to Level", "the Watchtower's upgrade button", Match::Start);
    const auto watchtower = [&] { return Held(p).buildings[core::Building::Watchtower]; };
    p.Until([&] { return watchtower().target > watchtower().level; }, "the Watchtower's upgrade starting");
    Interface(p).Close();
    const double finish = watchtower().finish;
    const int owned = SupplyCount(p, "building_5");

    OpenFromHud(p, "Bag", "Bag");
    p.TapText("Speed-ups", "the inventory's Speed-ups tab");
    p.TapText("Choose active timer", "the speed-up's Choose active timer button");
    p.Until([&] { return Interface(p).Page() == "Speed-ups"; }, "the speed-ups page opening");
    p.TapText("5m · " + std::to_string(owned) + " owned", "the five-minute speed-up on the Watchtower's timer");
    p.ScrollToAndTap("Use 1 × 5m", "the speed-up's Use button");
    p.Until([&] { return SupplyCount(p, "building_5") == owned - 1; }, "the speed-up used");
    const auto after = watchtower();
    Check(p, after.target <= after.level, fmt::format("the upgrade finishing (finish {} then {})", finish, after.finish));
    p.Until([&] { return game.S->buildings[core::Building::Watchtower].level == after.level; },
            "the game showing the finished Watchtower");
    Interface(p).Close();
}

void Decorate(Player& p) {
    OpenFromHud(p, "Build", "Build");
    p.TapText("Roads & Decorations", "the build list's decorations button");
    auto* view = dynamic_cast<world::WorldView*>(p.Game().World);
    p.Until([&] { return view && view->EditingGarden(); }, "the decoration editor opening");
    p.Until([&] { return p.Sees("Catalog") || p.Sees("Hide list"); }, "the decoration catalogue button");
    if (p.Sees("Catalog")) p.TapText("Catalog", "the decoration catalogue button");
    p.TapText("Trees", "the catalogue's Trees tab");
    p.TapText("Moonpine", "the Moonpine in the catalogue");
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
    const int price = before.wallet[kCrowns] - Held(p).wallet[kCrowns];
    Check(p, price > 0, "the Moonpine costing Crowns");
    CheckWallet(p, before.wallet, {-price}, "the Moonpine's price");
    p.TapText("Done", "the decoration editor's Done button");
    p.Until([&] { return !view->EditingGarden(); }, "the decoration editor closing");
}

}  // namespace playtest
