/*
 * Runs a loaded state through ordered steps that change it in place: repairs first, then
 * version-independent fill-ins, then version steps that each demand an exact version and the
 * expected list sizes. A version step whose demands are not met does nothing, so the later ones,
 * which test for the next version, do nothing either. The fill-ins run at the current version too,
 * guarded by flags or by tests for what is missing. Placement works on squares in the home: supply
 * sites, decorations and new buildings each search around what stands there already, which makes
 * the order of the steps part of the result.
 */
#include "core/SaveMigration.h"

#include "base/Crypto.h"
#include "core/Catalog.h"
#include "core/GameTables.h"
#include "core/MonsterCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace core {
namespace {

// Indices into the creature list. They are the same five, 0 to 4, that FillCreatures marks as
// owned, so the starting squad holds no creature the player lacks.
constexpr std::array<int, 5> kStartingTeam{1, 4, 0, 2, 3};
constexpr std::array<float, 5> kTreeX{-20, -14, 13, 26, 31};
constexpr std::array<float, 4> kTreeZ{-16, -11, 14, 18};
constexpr float kSiteEdge = 1.4f;
constexpr int kSiteCount = 8;
constexpr int kRoad = 0, kMoonpine = 4, kBlossomTree = 5, kGardenRock = 6, kLantern = 7;

// A slot of -1 holds no creature. All five slots are written out because SeparateLodges skips a
// lodge whose team is not exactly five long.
CreatureFormation EmptyLodge() { return CreatureFormation{.team = {-1, -1, -1, -1, -1}}; }

// A level 0 building with a target counts as present, so sites and default decorations keep off
// its ground before its first level is finished.
bool Present(const BuildingState& b) { return b.level != 0 || b.target != 0; }

// Where a building stands: its stored point once placed, else its catalogue default. A building beyond the
// catalogue that was never placed stands nowhere.
std::optional<Point3> BuildingPoint(const GameState& state, std::size_t id) {
    const auto& b = state.buildings[id];
    if (b.positioned) return Point3{b.x, 0, b.z};
    if (id < Catalog::Buildings.size()) return Point3{Catalog::Buildings[id].x, 0, Catalog::Buildings[id].z};
    return std::nullopt;
}

// The point of supply site n at home: the saved site when there is one, else the fixed point.
Point3 SitePoint(const GameState& state, int n) {
    if (state.resourceSites && n < static_cast<int>(state.resourceSites->size()))
        return (*state.resourceSites)[static_cast<std::size_t>(n)];
    // Also reached when the saved list is shorter than n + 1, so a short list never causes a read
    // past its end.
    return GameTables::NodePosition(n);
}

// Home sites are matched by their full id, for example "0-node-3" for n = 3; ids with another
// prefix do not count.
bool SiteCollected(const GameState& state, int n) {
    const std::string id = "0-node-" + std::to_string(n);
    return std::find(state.gathered.begin(), state.gathered.end(), id) != state.gathered.end();
}

bool HitsDecoration(const GameState& state, Point3 point, float edge) {
    // Garden entries are pointers that may be null, and a null entry blocks nothing.
    for (const auto& item : state.garden)
        if (item && GameTables::Overlap(point, edge, {item->x, 0, item->z}, GameTables::GardenSize(item->kind)))
            return true;
    return false;
}

bool HitsUncollectedSite(const GameState& state, Point3 point, float edge) {
    for (int n = 0; n < kSiteCount; ++n)
        if (!SiteCollected(state, n) && GameTables::Overlap(point, edge, SitePoint(state, n), kSiteEdge)) return true;
    return false;
}

// A building footprint of `edge` at `point` is clear of the buildings that `blocks` selects (never `self`),
// the decorations and the uncollected supply sites.
template <class Blocks>
bool BuildingSpotFree(const GameState& state, Point3 point, float edge, std::size_t self, Blocks blocks) {
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        // Skipping `self` lets a building be placed although its own entry already exists in the
        // list.
        if (i == self || !blocks(i)) continue;
        const auto at = BuildingPoint(state, i);
        if (at && GameTables::Overlap(point, edge, *at, GameTables::BuildingSize(static_cast<int>(i)))) return false;
    }
    return !HitsDecoration(state, point, edge) && !HitsUncollectedSite(state, point, edge);
}

// The first whole-unit point of the home search order where `free` holds.
template <class Free>
std::optional<Point3> FirstFreePoint(Free free) {
    // Rows run from low z to high z and each row from low x to high x: (-21, -17), (-20, -17) and
    // so on, over 36 rows of 53 points. The fixed order gives the same state the same spot each
    // time.
    for (int z = -17; z <= 18; ++z)
        for (int x = -21; x <= 31; ++x) {
            const Point3 point{static_cast<float>(x), 0, static_cast<float>(z)};
            if (free(point)) return point;
        }
    return std::nullopt;
}

void RepairBasics(GameState& s) {
    if (s.pactVersion == 0) s.pactVersion = 1;
    if (s.raidDebt.empty()) s.raidDebt.assign(4, 0);
}

// A missing list and an empty one mean the same to the journal repair.
bool Empty(const std::optional<std::vector<int>>& list) { return !list || list->empty(); }

// Clears from the inside out: the pending entry must be dropped before the last test, which
// removes the whole journal only when nothing is pending. A single field with content keeps the
// part it belongs to.
void RepairSuppliesJournal(GameState& s) {
    if (!s.raids) return;
    auto& raids = *s.raids;
    if (raids.seq == 0 && raids.baseline && raids.baseline->empty()) raids.baseline.reset();
    if (raids.pending) {
        const auto& p = *raids.pending;
        if (p.stream.empty() && p.nonce.empty() && p.seq == 0 && p.manor == 0 && !p.initial && Empty(p.balance) &&
            Empty(p.delta) && (!p.team || p.team->empty()))
            raids.pending.reset();
    }
    if (raids.stream.empty() && raids.seq == 0 && raids.lastReport == 0 && Empty(raids.baseline) && !raids.pending)
        s.raids.reset();
}

// The running totals at this moment become the claim marks. The flag makes this happen once;
// without it every later upgrade would move the marks up to the current totals.
void StartContracts(GameState& s) {
    if (s.quest <= 8 || s.contractsStarted) return;
    s.woodClaim = s.woodGathered;
    s.killsClaim = s.kills;
    s.essenceClaim = s.essenceCollected;
    s.contractsStarted = true;
}

// The bounds are inclusive. Sites are tested against each other with an edge of 2.4 instead of
// 1.4, so two sites need more room than their footprints take.
bool SiteUsable(const GameState& s, const std::vector<Point3>& found, Point3 candidate) {
    if (candidate.x < -23 || candidate.x > 33 || candidate.z < -19 || candidate.z > 20) return false;
    for (std::size_t i = 0; i < s.buildings.size(); ++i) {
        if (!Present(s.buildings[i])) continue;
        const auto at = BuildingPoint(s, i);
        if (at && GameTables::Overlap(candidate, kSiteEdge, *at, GameTables::BuildingSize(static_cast<int>(i))))
            return false;
    }
    if (HitsDecoration(s, candidate, kSiteEdge)) return false;
    for (const auto& site : found)
        if (GameTables::Overlap(candidate, 2.4f, site, 2.4f)) return false;
    return true;
}

// Searches square rings of growing radius around the fixed point, so the result is on the nearest
// ring with a usable point. Radius 0 is the fixed point itself, radius 1 its eight neighbours. A
// default point comes back when no ring has one.
Point3 FindSite(const GameState& s, const std::vector<Point3>& found, int n) {
    const Point3 p = GameTables::NodePosition(n);
    for (int r = 0; r <= 57; ++r)
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                // Keeps only the rim of the square, since inner offsets were tried at a smaller
                // radius: at r = 2, (1, 0) is skipped and (2, -1) is tried.
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                const Point3 candidate{p.x + static_cast<float>(dx), p.y, p.z + static_cast<float>(dz)};
                if (SiteUsable(s, found, candidate)) return candidate;
            }
    return Point3{};
}

void PlaceResourceSites(GameState& s) {
    if (s.resourceSites && !s.resourceSites->empty()) return;
    std::vector<Point3> found;
    found.reserve(kSiteCount);
    // Each search gets the sites found so far and avoids them. The position in the list is the
    // site number that SitePoint and SiteCollected use, so the order must stay.
    for (int n = 0; n < kSiteCount; ++n) found.push_back(FindSite(s, found, n));
    s.resourceSites = std::move(found);
}

// A site known only from its cooldown would otherwise count as uncollected and block the building
// searches that follow. Ids already in the list are not added twice.
void RecordGatheredNodes(GameState& s) {
    for (const auto& cooldown : s.cooldowns) {
        if (cooldown.id.find("-node-") == std::string::npos) continue;
        if (std::find(s.gathered.begin(), s.gathered.end(), cooldown.id) == s.gathered.end())
            s.gathered.push_back(cooldown.id);
    }
}

void FillCreatures(GameState& s) {
    const int count = MonsterCatalog::Count();
    if (!s.monsters) {
        // A negative catalogue count becomes an empty list instead of a huge size.
        std::vector<MonsterState> monsters(static_cast<std::size_t>(std::max(0, count)));
        for (std::size_t i = 0; i < monsters.size() && i < 5; ++i) monsters[i].owned = true;
        s.team = std::vector<int>(kStartingTeam.begin(), kStartingTeam.end());
        // With exactly six residents, the first five hand their levels to the creatures of the
        // same index, raised to at least 1.
        if (s.residents.size() == 6)
            for (std::size_t i = 0; i < monsters.size() && i < 5; ++i)
                monsters[i].level = std::max(1, s.residents[i].level);
        s.monsters = std::move(monsters);
    }
    // Grows a list of more than 174 entries to the catalogue's length. With a catalogue of 200, a
    // list of 180 becomes 200, while one of 150 keeps its size. The list is never shortened here.
    if (s.monsters->size() > 174 && static_cast<int>(s.monsters->size()) < count)
        s.monsters->resize(static_cast<std::size_t>(count));
}

// Replaces the garden once. AddDefault skips an occupied spot, so what is laid first wins: the
// roads, then the trees, then rocks and lanterns.
void LayDefaultGarden(GameState& s) {
    if (s.gardenInitialized) return;
    s.garden.clear();
    for (int x = -18; x <= 28; ++x) SaveMigration::AddDefault(s, kRoad, static_cast<float>(x), -2);
    // The crossing at (0, -2) is already laid by the row above.
    for (int z = -16; z <= 18; ++z)
        if (z != -2) SaveMigration::AddDefault(s, kRoad, 0, static_cast<float>(z));
    for (const float x : kTreeX)
        for (const float z : kTreeZ) {
            // For example, -20 + -16 = -36 divides by 3 and gives a blossom tree; -20 + -11 = -31
            // does not and gives a moonpine.
            const bool blossom = static_cast<int>(x + z) % 3 == 0;
            SaveMigration::AddDefault(s, blossom ? kBlossomTree : kMoonpine, x, z);
        }
    SaveMigration::AddDefault(s, kGardenRock, -17, 4);
    SaveMigration::AddDefault(s, kGardenRock, 22, -13);
    SaveMigration::AddDefault(s, kLantern, 3, -5);
    SaveMigration::AddDefault(s, kLantern, -3, -5);
    s.gardenInitialized = true;
}

void SettleMarketAndJobs(GameState& s) {
    if (s.buildings.size() <= 10) return;
    auto& market = s.buildings[Building::NightMarket];
    // Without a wallet of eight entries the stock stays where it is, so nothing is lost.
    if (market.stock > 0 && s.wallet.size() == 8) {
        const double crowns = std::floor(market.stock) + static_cast<double>(s.wallet[0]);
        // The sum is capped while still a double, so the cast cannot overflow. A stock of 12.7 and
        // 500 crowns give 512; the fraction is dropped.
        s.wallet[0] = static_cast<int>(std::min(10000000.0, crowns));
        market.stock = 0;
    }
    for (auto& resident : s.residents)
        if (resident.role == Building::NightMarket) resident.role = -1;
    for (auto& b : s.buildings) {
        // Jobs that already have an id keep it and their duration, so a repeated upgrade does not
        // change them.
        if (b.target <= 0 || (b.jobId && !b.jobId->empty())) continue;
        b.jobId = base::NewGuid();
        // The time left when the state was saved, at least 1: finish 1000 and savedUtc 940 give
        // 60, finish 900 gives 1.
        b.duration = std::max(1.0, b.finish - s.savedUtc);
    }
}

// Must follow FillCreatures, which may have just set the squad that goes into the first lodge. A
// missing squad gives that lodge an empty team.
void FillLodges(GameState& s) {
    if (s.formations && !s.formations->empty()) return;
    s.formations = std::vector<CreatureFormation>{CreatureFormation{.team = s.team.value_or(std::vector<int>{})},
                                                  EmptyLodge(), EmptyLodge()};
    s.selectedFormation = 0;
}

// Version 3 -> 4: lodges II and III, placed at the first free points of the home.
void AddLodgesTwoAndThree(GameState& s) {
    if (s.version != 3 || s.buildings.size() != 11) return;
    s.buildings.resize(13);
    const int lodgeLevel = s.buildings[Building::FormationLodge].level;
    for (const int id : {Building::FormationLodge2, Building::FormationLodge3}) {
        const auto self = static_cast<std::size_t>(id);
        const auto point = FirstFreePoint([&](Point3 p) {
            // Lodge II counts as standing once placed, even at level 0, so lodge III never takes its square.
            return BuildingSpotFree(s, p, GameTables::BuildingSize(id), self, [&](std::size_t i) {
                return s.buildings[i].level > 0 || (i == Building::FormationLodge2 && s.buildings[i].positioned);
            });
        });
        // With no free point the lodge keeps its default entry, and the version still moves on.
        if (!point) continue;
        BuildingState lodge;
        lodge.x = point->x;
        lodge.z = point->z;
        lodge.positioned = true;
        lodge.level = lodgeLevel;
        s.buildings[self] = lodge;
    }
    s.version = 4;
}

// Version 4 -> 5: the selected lodge holds the squad and no creature stands in two lodges.
void SeparateLodges(GameState& s) {
    if (s.version != 4 || !s.formations || s.formations->size() != 3 || s.selectedFormation < 0 ||
        s.selectedFormation > 2 || !s.team || s.team->size() != 5)
        return;
    auto& lodges = *s.formations;
    lodges[static_cast<std::size_t>(s.selectedFormation)].team = *s.team;
    // Starts with the squad, which therefore wins every conflict; after it, the lodge with the
    // lower index wins. With squad {1, 4, 0, 2, 3}, another lodge of {4, 7, -1, 7, 9} becomes {-1,
    // 7, -1, -1, 9}.
    std::vector<int> used(s.team->begin(), s.team->end());
    for (std::size_t l = 0; l < lodges.size(); ++l) {
        if (static_cast<int>(l) == s.selectedFormation || lodges[l].team.size() != 5) continue;
        for (int& slot : lodges[l].team) {
            if (slot < 0 || std::find(used.begin(), used.end(), slot) != used.end())
                slot = -1;
            else
                used.push_back(slot);
        }
    }
    s.version = 5;
}

// Version 5 -> 6: the sentinel huts and the infirmary, with a Lantern Hut granted for the Watchtower's level.
void AddSentinelHuts(GameState& s) {
    if (s.version != 5 || s.buildings.size() != 13) return;
    s.sentinelHutGrant = std::min(10, s.buildings[Building::Watchtower].level);
    s.buildings.resize(18);
    s.version = 6;
    // Needs the list already grown to 18 entries. If no spot is free, the grant stays stored in
    // the state.
    DurerovuMigration::PlaceGrant(s);
}

// Version 6 -> 7: the observatory and lodges IV and V.
void AddObservatoryAndLodges(GameState& s) {
    if (s.version != 6 || s.buildings.size() != 18 || !s.formations || s.formations->size() != 3) return;
    s.buildings.resize(21);
    s.formations->push_back(EmptyLodge());
    s.formations->push_back(EmptyLodge());
    s.version = 7;
}

}  // namespace

// A version outside the range is returned untouched, and a wrong building count at version 1 or 2
// ends the upgrade before the fill-ins. Their order matters: sites come before the garden that
// avoids them, creatures before the lodges that take the squad, and both sites and garden before
// new buildings look for room.
GameState& SaveMigration::Upgrade(GameState& s) {
    if (s.version < 1 || s.version > CurrentVersion) return s;
    RepairBasics(s);
    RepairSuppliesJournal(s);
    if (s.version == 1) {
        if (s.buildings.size() != 9) return s;
        s.buildings.resize(10);
        s.climbFloor = 1;
        s.version = 2;
    }
    if (s.version == 2) {
        if (s.buildings.size() != 10) return s;
        s.buildings.resize(11);
        s.version = 3;
    }
    StartContracts(s);
    PlaceResourceSites(s);
    RecordGatheredNodes(s);
    FillCreatures(s);
    LayDefaultGarden(s);
    SettleMarketAndJobs(s);
    FillLodges(s);
    AddLodgesTwoAndThree(s);
    SeparateLodges(s);
    AddSentinelHuts(s);
    AddObservatoryAndLodges(s);
    return s;
}

// Two squares collide when they are closer than half the sum of their edges on both axes. For a
// decoration of edge 1 and a site of 1.4 the reach is 1.2: 1 apart on both axes collides, 2 apart
// on either does not. Touching edges are allowed because the comparison is strict. An occupied
// spot is skipped silently.
void SaveMigration::AddDefault(GameState& s, int kind, float x, float z) {
    const float size = GameTables::GardenSize(kind);
    const auto near = [&](Point3 at, float reach) {
        return std::fabs(x - at.x) < reach && std::fabs(z - at.z) < reach;
    };
    for (std::size_t i = 0; i < s.buildings.size(); ++i) {
        if (!Present(s.buildings[i])) continue;
        const auto at = BuildingPoint(s, i);
        if (at && near(*at, (GameTables::BuildingSize(static_cast<int>(i)) + size) * 0.5f)) return;
    }
    for (int n = 0; n < kSiteCount; ++n) {
        // A damaged file may hold fewer sites; only the sites it has are tested.
        if (s.resourceSites && n >= static_cast<int>(s.resourceSites->size())) break;
        if (near(SitePoint(s, n), (size + kSiteEdge) * 0.5f)) return;
    }
    for (const auto& item : s.garden)
        if (item && near({item->x, 0, item->z}, (GameTables::GardenSize(item->kind) + size) * 0.5f)) return;
    s.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = kind, .x = x, .z = z}));
}

// Does nothing without a grant or when the list has no Lantern Hut entry. Buildings with a level
// or a running target block the search.
void DurerovuMigration::PlaceGrant(GameState& s) {
    if (s.sentinelHutGrant <= 0 || s.buildings.size() <= Building::LanternHut) return;
    const float edge = GameTables::BuildingSize(Building::LanternHut);
    const auto point = FirstFreePoint([&](Point3 p) {
        return BuildingSpotFree(s, p, edge, Building::LanternHut,
                                [&](std::size_t i) { return s.buildings[i].level > 0 || s.buildings[i].target > 0; });
    });
    if (!point) return;
    BuildingState hut;
    hut.x = point->x;
    hut.z = point->z;
    hut.positioned = true;
    hut.level = s.sentinelHutGrant;
    s.buildings[Building::LanternHut] = hut;
    // Cleared only after the hut is written, so a search without result keeps the grant and a
    // second call cannot place it twice.
    s.sentinelHutGrant = 0;
}

}  // namespace core
