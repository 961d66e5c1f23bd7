// Residents, the keeper, collecting production, world trips, gathering, cooldowns and the power figures.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {
namespace {

// Carries out what the keeper does with residents, supplies, health and travel, and adds up the
// power figures. The actions share one path: with Authority020 set they go to Send, otherwise they
// check their input, change the state and finish with Touch. Collect and Gather feed the wallet,
// the running totals and RecordObjective, while Recruit and Gather also give experience through
// XP. Gather and Available work together through the gathered list, and Cooldown adds timers that
// Available respects. Totals that could outgrow an int are summed in a wider type and clamped by
// Saturating.
constexpr std::array<int, 5> kDepositYield{0, 80, 60, 80, 25};  // by resource 1-4

// A world deposit is site 0-7 of an area: "<zone>-node-<site>". Any other id names nothing that can be gathered,
// and keeping them out holds the gathered list within what a save may carry.
bool DepositId(const std::string& id) {
    // The id must already contain "-node-", which Gather checks first. Without it the offset for
    // the site would be meaningless.
    const auto dash = id.find("-node-");
    const auto zone = id.substr(0, dash);
    const auto site = id.substr(dash + 6);
    if (zone.empty() || zone.size() > 2 || site.size() != 1 || site[0] < '0' || site[0] > '7') return false;
    if (!std::all_of(zone.begin(), zone.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // Gathered ids are compared as text, so each deposit may have just one spelling: "7-node-3"
    // passes, while "07-node-3" is refused.
    if (zone.size() > 1 && zone[0] == '0') return false;
    return std::stoi(zone) < static_cast<int>(ContentCatalog::Current().areas.size());
}

// Negative values become 0 and large ones stop at the int maximum. The addition must be done in
// long long before the call, or it would overflow first.
int Saturating(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

bool GameService::Recruit(int i, int zone) {
    // Only the resident's index is sent; the zone check below belongs to the local path.
    if (Authority020) return Send(Action("recruit", i));
    if (i < 0 || i >= 6 || i >= static_cast<int>(S->residents.size())) return false;
    const StatePtr state = S;
    auto& s = *state;
    auto& resident = s.residents[static_cast<std::size_t>(i)];
    if (s.wallet.size() < kResourceCount) return false;
    if (resident.recruited) return Reject("Already a resident of your tallory.");
    const int home = ResidentZones[static_cast<std::size_t>(i)];
    if (zone != home) {
        const auto names = Catalog::ZoneNames();
        const std::string name = home < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(home)] : "";
        return Reject("Meet this resident in " + name + ".");
    }
    auto& charms = s.wallet[Slot(Resource::Charms)];
    auto& food = s.wallet[Slot(Resource::Food)];
    // Both balances are tested before either is reduced, so a refusal costs nothing.
    if (charms < 1 || food < 10) return Reject("Invitation needs 1 pact charm and 10 food. Gather food or visit Shop.");
    charms -= 1;
    food -= 10;
    resident.recruited = true;
    // Runs over the whole list, recruited or not, at every successful invitation. Residents 2 and
    // 3 keep their row.
    for (int r = 0; r < static_cast<int>(s.residents.size()); ++r)
        if (r != 2 && r != 3) s.residents[static_cast<std::size_t>(r)].backRow = true;
    XP(20);
    Touch(std::string(Catalog::Residents[static_cast<std::size_t>(i)].name) + " has joined the tallory!");
    return true;
}

// Role -2 is the squad, -1 is resting, and 0 to 8 is the index of the building to work in.
bool GameService::Role(int i, int role) {
    if (Authority020) {
        auto action = Action("role", i);
        action.value = role;
        return Send(action);
    }
    if (i < 0 || i >= 6 || i >= static_cast<int>(S->residents.size()) || role < -2 || role > 8) return false;
    const StatePtr state = S;
    auto& s = *state;
    auto& resident = s.residents[static_cast<std::size_t>(i)];
    if (!resident.recruited) return false;
    if (role >= 0) {
        const auto* b = BuildingAt(role);
        if (!b || b->level <= 0 || Catalog::Buildings[static_cast<std::size_t>(role)].output < 0)
            return Reject("Build a production facility first.");
        const int worker = Worker(role);
        // A facility has one worker, so the previous one is sent to rest. Assigning the same
        // resident again leaves the role alone.
        if (worker >= 0 && worker != i) s.residents[static_cast<std::size_t>(worker)].role = -1;
    }
    if (role == -2 && resident.role != -2) {
        // The resident is not yet in the squad here, so the count covers the others: three members
        // leave room for a fourth, four do not.
        const auto squad =
            std::count_if(s.residents.begin(), s.residents.end(), [](const ResidentState& r) { return r.role == -2; });
        if (squad > 3) return Reject("Squad is full. Release a slot first.");
    }
    resident.role = role;
    // Set once and not cleared when the role changes later, so Objective(4) stays met.
    if (i == 0 && role == Building::Apothecary) s.assignedRowan = true;
    if (i == 2 && role == -2) s.bramSquad = true;
    Touch(std::string(Catalog::Residents[static_cast<std::size_t>(i)].name) + " is now " + RoleName(role) + ".");
    return true;
}

std::string GameService::RoleName(int role) {
    if (role == -2) return "in your squad";
    if (role == -1 || role < 0 || role >= Building::Count) return "resting";
    return "working at " + std::string(Catalog::Buildings[static_cast<std::size_t>(role)].name);
}

Cost GameService::TrainingCost(int i) const {
    if (i < 0 || i >= static_cast<int>(S->residents.size())) return {};
    const int level = S->residents[static_cast<std::size_t>(i)].level;
    // The factor grows by 6% a level, times the level, rounded up. Level 3 gives 1.1236 * 3 =
    // 3.37, so 4, and the cost is 80, 40 and 12 in the first, fourth and fifth slots.
    const float n = std::ceil(std::pow(1.06f, static_cast<float>(level - 1)) * static_cast<float>(level));
    // The cap keeps the largest product, 20 * 100000000, within an int.
    const int whole = n < 1.0e8f ? static_cast<int>(n) : 100000000;
    return {20 * whole, 0, 0, 10 * whole, 3 * whole, 0};
}

// Each Manor level allows five resident levels, so Manor level 3 allows 15, up to ResidentCap.
int GameService::TrainingCap() const { return std::min(ResidentCap, 5 * ManorLevel()); }

bool GameService::Train(int i) {
    if (Authority020) return Send(Action("trainResident", i));
    if (i < 0 || i >= static_cast<int>(S->residents.size()) || !S->residents[static_cast<std::size_t>(i)].recruited)
        return false;
    if (S->residents[static_cast<std::size_t>(i)].level >= TrainingCap())
        return Reject("At training cap. Upgrade Tallory Manor.");
    const StatePtr state = S;
    // The level rises only after the payment succeeds.
    if (!Pay(TrainingCost(i))) return false;
    state->residents[static_cast<std::size_t>(i)].level += 1;
    Touch("Training complete. Power increased.");
    return true;
}

// Each level above the first adds 12% of the base: base 50 at level 3 gives 62. An index outside
// the list is treated as level 1.
int GameService::Stat(int i, int base) const {
    const int level =
        i >= 0 && i < static_cast<int>(S->residents.size()) ? S->residents[static_cast<std::size_t>(i)].level : 1;
    const float value = static_cast<float>(base) * (1.0f + 0.12f * static_cast<float>(level - 1));
    return base::RoundToInt(base::RoundEven(value));
}

bool GameService::Collect(int i) {
    if (Authority020) return Send(Action("collect", i));
    const auto* found = BuildingAt(i);
    if (!found || i >= Building::Count) return false;
    const StatePtr state = S;
    auto& s = *state;
    auto& b = s.buildings[static_cast<std::size_t>(i)];
    const int r = Catalog::Buildings[static_cast<std::size_t>(i)].output;
    if (s.wallet.size() < kResourceCount) return false;
    // A stock that is not finite counts as empty, and the cap makes the cast to int below valid.
    const double stock = std::isfinite(b.stock) ? std::min(std::floor(b.stock), 1.0e9) : 0;
    const int w = static_cast<int>(std::max(0.0, stock));
    if (w >= 1 && r >= 0) {
        // Takes no more than the wallet can hold. A stock of 120.7 with room for 50 yields 50 and
        // leaves 70.7 in the building, so neither the surplus nor the fraction is lost.
        const int amount = std::min(w, std::max(0, Balance.maxWallet - s.wallet[static_cast<std::size_t>(r)]));
        if (amount == 0) return false;
        b.stock -= amount;
        Add(r, amount);
        RecordObjective("collect", amount);
        if (r == Slot(Resource::Wood)) s.woodGathered = Saturating(static_cast<long long>(s.woodGathered) + amount);
        if (r == Slot(Resource::Essence))
            s.essenceCollected = Saturating(static_cast<long long>(s.essenceCollected) + amount);
        Touch("Collected " + std::to_string(amount) + " " +
              std::string(Catalog::ResourceNames[static_cast<std::size_t>(r)]));
        return true;
    }
    return Reject("Production is running. Return shortly to collect stored supplies.");
}

int GameService::MaxHP() const { return Catalog::HeroMaxHP(S->level); }

void GameService::XP(int amount) {
    const StatePtr state = S;
    auto& s = *state;
    s.xp = Saturating(static_cast<long long>(s.xp) + std::max(0, amount));
    // One grant can raise several levels. Each pass subtracts the threshold of the level being
    // left, so that must happen before the level is raised, and the remainder carries over.
    while (s.level < 10000 && s.xp >= Catalog::LevelXP(s.level)) {
        s.xp -= Catalog::LevelXP(s.level);
        s.level += 1;
        s.hp = static_cast<float>(Catalog::HeroMaxHP(s.level));
        Message("Keeper level " + std::to_string(s.level) + "! Health restored.");
    }
}

bool GameService::Heal(bool well) {
    if (Authority020) {
        auto action = Action("heal");
        action.well = well;
        return Send(action);
    }
    const StatePtr state = S;
    auto& s = *state;
    const float max = static_cast<float>(MaxHP());
    if (s.wallet.size() < kResourceCount) return false;
    // Checked before a potion is taken, so that none is spent at full health.
    if (s.hp >= max) return Reject("Health is already full.");
    if (well) {
        if (s.zone != 0) return false;
        s.hp = max;
        Touch("Health restored.");
        return true;
    }
    auto& potions = s.wallet[Slot(Resource::Potions)];
    if (potions <= 0) return Reject("No potions left. Visit the shop or Moonwell.");
    potions -= 1;
    // A potion restores up to 90: with a maximum of 120, health 60 ends at 120, not 150.
    s.hp = std::min(max, s.hp + 90);
    Touch("Health restored.");
    return true;
}

bool GameService::Travel(int z) {
    if (Authority020) return Send(Action("travel", z));
    const auto& areas = ContentCatalog::Current().areas;
    if (z < 0 || z >= static_cast<int>(areas.size())) return false;
    const StatePtr state = S;
    auto& s = *state;
    // Leaving home needs the first nine chapters, 0 to 8, to be claimed. Going home skips this
    // test but not the Manor test below.
    if (z != 0 && s.quest <= 8) return Reject("Finish Wrenna's tutorial to unlock the trails.");
    const auto& area = areas[static_cast<std::size_t>(z)];
    if (ManorLevel() >= area.manor) {
        s.zone = z;
        s.x = 0;
        s.z = -3;
        Touch("Arrived in " + area.name);
        return true;
    }
    return Reject(area.name + " requires Manor level " + std::to_string(area.manor) + ".");
}

bool GameService::Gather(const std::string& id, int r) {
    if (Authority020) {
        auto action = Action("gather");
        action.target = id;
        return Send(action);
    }
    if (id.empty() || id.find("-node-") == std::string::npos || r < 1 || r > 4 || !Available(id)) return false;
    if (!DepositId(id) || S->wallet.size() < kResourceCount) return false;
    const StatePtr state = S;
    auto& s = *state;
    const int a = kDepositYield[static_cast<std::size_t>(r)];
    // A deposit is taken whole or not at all, unlike Collect, which takes what fits. It can be
    // gathered only once, so a partial take would lose the rest.
    if (Balance.maxWallet - a < s.wallet[static_cast<std::size_t>(r)])
        return Reject("Make room in your supplies before gathering this deposit.");
    Add(r, a);
    RecordObjective("collect", a);
    if (r == Slot(Resource::Wood)) s.woodGathered = Saturating(static_cast<long long>(s.woodGathered) + a);
    XP(3);
    // From here on Available refuses this id.
    s.gathered.push_back(id);
    Touch("+" + std::to_string(a) + " " + std::string(Catalog::ResourceNames[static_cast<std::size_t>(r)]));
    return true;
}

// A timer that ends exactly at Now is already over.
bool GameService::Available(const std::string& id) const {
    if (std::find(S->gathered.begin(), S->gathered.end(), id) != S->gathered.end()) return false;
    return std::none_of(S->cooldowns.begin(), S->cooldowns.end(),
                        [&](const CooldownState& c) { return c.id == id && c.until > Now; });
}

void GameService::Cooldown(const std::string& id, double seconds) {
    auto& cooldowns = S->cooldowns;
    // Expired enemy timers go too, so that the list stays within what a save may hold; deposit timers of old
    // saves stay for the upgrade, which turns them into gathered deposits.
    std::erase_if(cooldowns, [&](const CooldownState& c) {
        return c.id == id || (c.until <= Now && c.id.find("-node-") == std::string::npos);
    });
    // The old entry for this id was erased above, so an id has a single timer. A negative duration
    // counts as 0 and ends at once.
    cooldowns.push_back({id, Now + std::max(0.0, seconds)});
}

int GameService::TownPower() const {
    long long power = 0;
    for (const auto& b : S->buildings) power += 100LL * b.level;
    const auto* tower = BuildingAt(Building::Watchtower);
    // The Watchtower counts twice: at level 4 it adds 400 in the loop and 300 here.
    if (tower) power += 75LL * tower->level;
    return Saturating(power);
}

int GameService::TotalPower() const {
    return Saturating(static_cast<long long>(TownPower()) + CreatureCollectionPower());
}

int GameService::SquadPower() const {
    if (!S->team) return 0;
    long long power = 0;
    // Ids outside the monster catalogue add nothing, and a missing team gives 0.
    for (const int id : *S->team)
        if (id >= 0 && id < MonsterCatalog::Count()) power += TeamCreaturePower(id);
    return Saturating(power);
}

}  // namespace core
