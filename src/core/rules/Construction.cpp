// Construction and builders: prices, times, level limits, builder accounting and the build command.

#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"

#include "base/Crypto.h"

#include <algorithm>

namespace core {

// Prices, times and checks a building upgrade, then starts it. Build asks BuildBlock for a reason
// to refuse, pays BuildCost and writes the target level and finish time into the building; Advance
// later turns the target into the level. A target above zero marks a building as under
// construction, and such buildings share the builders with lands whose finish time is still ahead.
// The free LanternHut grant is tested alike in BuildCost and BuildBlock, so the two conditions
// have to change together.
Cost GameService::BuildCost(int i) const {
    const auto* b = BuildingAt(i);
    if (!b || i >= Building::Count) return {};
    if (i == Building::LanternHut && b->level == 0 && S->sentinelHutGrant > 0) return {};
    const long long m = b->level == 0 ? 1 : 3LL * b->level * b->level;
    // The factor is 1 for the first level and then three times the square of the current level, so
    // going from level 4 to 5 costs 48 times the base. It is capped before the cast because from
    // level 26755 on it would no longer fit an int.
    const auto base = BalancedBuildingCost018(Catalog::Buildings[static_cast<std::size_t>(i)].cost,
                                              static_cast<int>(std::min<long long>(m, 2147483647)));
    const auto& content = ContentCatalog::Current();
    return ScaledCost(base, content.buildCostMultiplier * (1 - Research.buildCost / 100));
}

Cost GameService::BalancedBuildingCost018(const Cost& base, int m) {
    // Pools the four basic supplies and splits the total evenly, whatever the base mix was; a
    // remainder goes to coins, then wood, then stone. A base sum of 10 with m = 3 gives 30, so q
    // is 7 and r is 2: 8 coins, 8 wood, 7 stone, 7 food.
    const long long t =
        static_cast<long long>(m) * (static_cast<long long>(base.coins) + base.wood + base.stone + base.food);
    const long long q = t / 4, r = t % 4;
    const auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 2147483647)); };
    return {clamp(q + (r > 0)),
            clamp(q + (r > 1)),
            clamp(q + (r == 3)),
            clamp(q),
            clamp(static_cast<long long>(m) * base.essence),
            clamp(static_cast<long long>(m) * base.gems)};
}

float GameService::LevelBuildSeconds(int target) {
    static constexpr float kSeconds[] = {10, 30, 120, 600, 1800, 7200, 21600, 43200, 86400, 172800};
    if (target <= 0) target = 1;
    if (target <= 10) return kSeconds[target - 1];
    // Continues the table without a jump: the formula would also give 172800 for level 10, and
    // level 11 takes 187200 seconds.
    return 14400.0f * static_cast<float>(target) + 28800.0f;
}

float GameService::BuildSeconds(int i) const {
    const auto* b = BuildingAt(i);
    const int level = b ? b->level : 0;
    return LevelBuildSeconds(level + 1) * ContentCatalog::Current().buildTimeMultiplier /
           (1 + Research.buildTime / 100);
}

double GameService::BuildDuration(int i) const {
    const auto* b = BuildingAt(i);
    // The length stored by Build wins, so research gained during a job does not alter it.
    return b && b->duration > 0 ? b->duration : static_cast<double>(BuildSeconds(i));
}

int GameService::ManorRequirement(int building, int manorLevel) {
    if (building < 1 || building > 10) return 0;
    // Buildings the Manor has not opened yet are exempt; the rest of this range must match its
    // level, so a Manor at 4 needs them at 4 before it goes to 5.
    if (Catalog::Buildings[static_cast<std::size_t>(building)].hall > manorLevel) return 0;
    return std::min(manorLevel, 100);
}

int GameService::RequiredManor(int i) const {
    if (i < 0 || i >= Building::Count) return 0;
    const int hall = Catalog::Buildings[static_cast<std::size_t>(i)].hall;
    if (i == Building::Manor) return std::max(hall, 1);
    const auto* b = BuildingAt(i);
    return std::max(hall, (b ? b->level : 0) + 1);
}

int GameService::BuilderTotal() const { return std::clamp(EntitledBuilders, 2, 5); }

int GameService::BuildersBusy() const {
    int busy = 0;
    for (const auto& b : S->buildings) busy += b.target > 0;
    for (const auto& land : S->lands) busy += land.finish > Now;
    return busy;
}

int GameService::BuildersAvailable() const { return std::max(0, BuilderTotal() - BuildersBusy()); }

// An empty text means no objection, but it is also the answer for an unknown index, which is why
// Build checks the range itself.
std::string GameService::BuildBlock(int i) const {
    const auto* b = BuildingAt(i);
    if (!b || i >= Building::Count) return "";
    if (b->target > 0) return "Construction already underway.";
    if (i == Building::LanternHut && b->level == 0 && S->sentinelHutGrant > 0) return "";
    const int limit = BuildingLimit(i);
    if (b->level >= limit) return "Maximum building level " + std::to_string(limit) + " reached.";
    const int lodge = BuildingFormation(i);
    if ((i == Building::FormationLodge4 || i == Building::FormationLodge5) && lodge >= FormationTotal())
        return "Unlock this squad slot in the shop first.";
    const int manor = ManorLevel();
    if (i == Building::Manor) {
        int remaining = 0;
        for (int n = 1; n < Building::Count; ++n) {
            const int nLodge = BuildingFormation(n);
            if ((n == Building::FormationLodge4 || n == Building::FormationLodge5) && nLodge >= FormationTotal())
                continue;
            const auto* other = BuildingAt(n);
            if ((other ? other->level : 0) < ManorRequirement(n, manor)) ++remaining;
        }
        if (remaining > 0)
            return "Before Manor level " + std::to_string(manor + 1) + ", bring the starting buildings to level " +
                   std::to_string(manor) + ". " + std::to_string(remaining) + " building(s) remaining.";
    }
    if (manor < RequiredManor(i))
        return "Upgrade Tallory Manor to level " + std::to_string(RequiredManor(i)) + " first.";
    if (BuildersAvailable() == 0) return "All builders are busy. Wait for construction to finish.";
    return "";
}

bool GameService::Build(int i) {
    if (Authority020) return Send(Action("build", i));
    if (i < 0 || i >= Building::Count || i >= static_cast<int>(S->buildings.size())) return false;
    const auto block = BuildBlock(i);
    if (!block.empty()) return Reject(block);
    if (!Pay(BuildCost(i))) return false;
    // Own reference to the state, so that b stays valid even if S is replaced during the calls
    // below.
    const StatePtr state = S;
    auto& b = state->buildings[static_cast<std::size_t>(i)];
    b.target = b.level + 1;
    b.duration = BuildSeconds(i);
    b.finish = Now + b.duration;
    b.jobId = base::NewGuid();
    b.helpSeconds = 0;
    // Finishing at Now and advancing by zero seconds sends the job through the normal completion
    // in Advance.
    if (InstantBuild && AdminService::Allowed()) {
        b.finish = Now;
        Advance(0);
    }
    Touch("Construction started: " + std::string(Catalog::Buildings[static_cast<std::size_t>(i)].name));
    return true;
}

}  // namespace core
