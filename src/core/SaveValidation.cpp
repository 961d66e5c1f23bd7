// The one gate for every state that enters the game from outside memory: a pure predicate over an upgraded state.

#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/GameTables.h"
#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "core/ServerGrants.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace core {
namespace {

// The most that one wallet entry may hold. It equals ServerGrants::SupplyLimit, so balances that
// ApplyRaidSupplies has clamped still pass here.
constexpr int kWalletCap = 10000000;

// Both ends are included, and the wide parameters let int and size-derived values be compared
// without narrowing.
bool Within(long long value, long long low, long long high) { return value >= low && value <= high; }
// Inside [low, high]; NaN is never inside.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }
bool Real(double value) { return std::isfinite(value); }

// Lengths count UTF-16 units: a four-byte sequence is two of them, a continuation byte none.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        // Plain char may be signed, which would make the byte 0xF0 negative and the comparison
        // below false. The bytes C3 A9 count as one unit, F0 9F 98 80 as two.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Takes a copy because sorting reorders the list, while the order of the caller's team still
// matters. Equal values end up side by side, and an empty list counts as distinct.
template <class T>
bool AllDistinct(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

// A creature's id is its index in the list. The bounds are tested before the lookup, so -1 and ids
// past the end give false.
bool OwnedCreature(const std::vector<MonsterState>& monsters, int id) {
    return id >= 0 && id < static_cast<int>(monsters.size()) && monsters[static_cast<std::size_t>(id)].owned;
}

// An unrecruited resident may only have role -1. Role -2 counts towards a squad of at most four,
// and 0 to 8 name a building that takes one resident. Roles -2, 3, -1 and 5 pass together; a
// second 3 fails in AllDistinct.
bool ValidResidents(const GameState& s) {
    if (s.residents.size() != Catalog::Residents.size()) return false;
    int squad = 0;
    std::vector<int> workplaces;
    for (const auto& r : s.residents) {
        if (!Within(r.level, 1, GameTables::ResidentCap) || !Within(r.role, -2, 8)) return false;
        if (r.role != -1 && !r.recruited) return false;
        if (r.role == -2) ++squad;
        if (r.role >= 0) workplaces.push_back(r.role);
    }
    return squad <= 4 && AllDistinct(workplaces);
}

bool ValidBuilding(const BuildingState& b, int id) {
    const int limit = GameTables::BuildingLimit(id);
    if (b.level > limit || b.target > limit) return false;
    if (!Within(b.level, 0, 100) || !Within(b.target, 0, 100)) return false;
    // Target 0 means no work is under way; otherwise work leads exactly one level up. Level 3
    // accepts target 4 but not 5, and a building at its limit accepts only 0, since the target is
    // held to that limit too.
    if (b.target != 0 && b.target != b.level + 1) return false;
    if (!SaveStore::Finite(b.stock) || b.stock > 360000) return false;
    if (!SaveStore::Finite(b.finish) || !SaveStore::Finite(b.duration) || !SaveStore::Finite(b.helpSeconds))
        return false;
    if (b.helpSeconds > b.duration) return false;
    if (b.jobId && Utf16Length(*b.jobId) > 64) return false;
    // Coordinates matter only once the building is positioned. ValidGarden holds its items to the
    // same rectangle.
    if (b.positioned && (!InRange(b.x, -68, 78) || !InRange(b.z, -59, 60))) return false;
    return true;
}

bool ValidBuildings(const GameState& s) {
    if (s.buildings.size() != Building::Count) return false;
    for (std::size_t i = 0; i < s.buildings.size(); ++i)
        if (!ValidBuilding(s.buildings[i], static_cast<int>(i))) return false;
    if (s.buildings[Building::Manor].level < 1) return false;
    for (const auto& r : s.residents) {
        // Negative roles name no building, and the cast below would turn them into huge indexes.
        if (r.role < 0) continue;
        const auto workplace = static_cast<std::size_t>(r.role);
        // A workplace must stand at level 1 or higher, and a negative catalogue output rules a
        // building out as one.
        if (s.buildings[workplace].level < 1 || Catalog::Buildings[workplace].output < 0) return false;
    }
    return true;
}

bool ValidKeeper(const GameState& s) {
    if (!Within(s.quest, 0, Catalog::TutorialCount)) return false;
    // Signed on purpose: an empty area list gives an upper bound of -1, so no zone passes, where
    // an unsigned size would wrap round.
    const auto areas = static_cast<long long>(ContentCatalog::Current().areas.size());
    if (!Within(s.zone, 0, areas - 1)) return false;
    if (!Within(s.level, 1, 10000) || s.xp < 0) return false;
    // The health ceiling is derived from the level, so the level has to be checked first.
    if (!SaveStore::Finite(s.hp) || s.hp > static_cast<float>(Catalog::HeroMaxHP(s.level))) return false;
    if (!InRange(std::fabs(s.x), 0, 35) || !InRange(std::fabs(s.z), 0, 25)) return false;
    return SaveStore::Finite(s.savedUtc);
}

bool ValidCooldowns(const GameState& s) {
    if (s.cooldowns.size() > 100) return false;
    return std::all_of(s.cooldowns.begin(), s.cooldowns.end(),
                       [](const CooldownState& c) { return SaveStore::Finite(c.until); });
}

// A creature may fill only one slot across all five lodges; -1 marks an empty slot. The selected
// lodge must equal the team slot by slot, and as ValidCollection wants every team member owned,
// only the other lodges can have gaps. The monster list is read here without a null check, which
// ValidNewState makes beforehand.
bool ValidLodges(const GameState& s) {
    if (!s.formations || s.formations->size() != 5 || !Within(s.selectedFormation, 0, 4)) return false;
    std::vector<int> placed;
    for (const auto& lodge : *s.formations) {
        if (lodge.team.size() != 5) return false;
        for (const int id : lodge.team) {
            if (id == -1) continue;
            if (!OwnedCreature(*s.monsters, id)) return false;
            placed.push_back(id);
        }
    }
    if (!AllDistinct(placed)) return false;
    return s.team && (*s.formations)[static_cast<std::size_t>(s.selectedFormation)].team == *s.team;
}

bool ValidHome(const GameState& s) {
    if (!Within(s.homeTheme, 0, 4)) return false;
    if (s.homeTheme == 0) return true;
    // A theme is one above its element: theme 3 needs a land of element 2 that was finished by the
    // time of the save.
    return std::any_of(s.lands.begin(), s.lands.end(), [&](const ElementLand& land) {
        return land.element + 1 == s.homeTheme && land.finish <= s.savedUtc;
    });
}

bool ValidSites(const GameState& s) {
    if (!s.resourceSites || s.resourceSites->size() != 8) return false;
    return std::all_of(s.resourceSites->begin(), s.resourceSites->end(), [](const Point3& p) {
        return Real(p.x) && Real(p.z) && std::fabs(p.x) <= 34 && std::fabs(p.z) <= 21;
    });
}

bool ValidCollection(const GameState& s) {
    const auto count = static_cast<std::size_t>(MonsterCatalog::Count());
    // One entry per catalogue creature, owned or not, because ids serve as indexes into this list.
    if (s.monsters->size() != count) return false;
    for (const auto& m : *s.monsters) {
        if (!Within(m.level, 1, GameTables::CreatureLevelCap) || !Within(m.evolution, 0, 5) ||
            !Within(m.copies, 0, 1000000) || !Within(m.healthMastery, 0, 10) || !Within(m.defenseMastery, 0, 10) ||
            !Within(m.abilityMastery, 0, 10))
            return false;
    }
    if (!s.team || s.team->size() != 5 || !AllDistinct(*s.team)) return false;
    return std::all_of(s.team->begin(), s.team->end(), [&](int id) { return OwnedCreature(*s.monsters, id); });
}

bool ValidGathered(const GameState& s) {
    const auto areas = ContentCatalog::Current().areas.size();
    // Eight ids per area, so 10 areas allow at most 80.
    if (s.gathered.size() > 8 * areas) return false;
    return std::all_of(s.gathered.begin(), s.gathered.end(),
                       [](const std::string& id) { return Utf16Length(id) < 32; });
}

bool ValidGarden(const GameState& s) {
    if (s.garden.size() > 3000) return false;
    return std::all_of(s.garden.begin(), s.garden.end(), [](const GardenPtr& item) {
        return item && Within(item->kind, 0, GameTables::GardenKinds - 1) && InRange(item->x, -68, 78) &&
               InRange(item->z, -59, 60);
    });
}

}  // namespace

bool SaveMigration::ValidNewState(const GameState& s) {
    // This check must stay first, because ValidLodges and ValidCollection dereference the list.
    if (!s.monsters) return false;
    if (!ValidLodges(s)) return false;
    if (!ValidHome(s)) return false;
    if (s.masteryReceiptThrough < 0 || s.cloudRevision < 0 || s.adminCommandThrough < 0 || s.bossRewardThrough < 0 ||
        s.lastBossReport < 0)
        return false;
    if (!Within(s.betaPlace, 0, 100)) return false;
    if (!ValidSites(s)) return false;
    // RewardClimb stops raising the floor at the same 100000, so a long climb stays loadable.
    if (!Within(s.climbFloor, 1, 100000)) return false;
    if (!ValidCollection(s)) return false;
    return ValidGathered(s) && ValidGarden(s);
}

bool SaveStore::Valid(const GameState* state) {
    if (!state) return false;
    const GameState& s = *state;
    if (!GameTables::ValidTutorial018(s)) return false;
    if (!Within(s.tutorialLessons018, 0, 1) || !Within(s.foundingClaims018, 0, GameTables::FoundingMask018))
        return false;
    if (!ServerGrants::ValidRaidSave(&s)) return false;
    if (!SaveMigration::ValidNewState(s)) return false;
    if (!Finite(s.voyageFinish) || !Within(s.voyageTier, 0, 2) || s.voyagesCompleted < 0) return false;
    // Only the current version passes, so an older state has to be migrated before it is tested
    // here.
    if (s.version != SaveMigration::CurrentVersion || s.pactVersion != 1 || s.pactReceiptThrough < 0) return false;
    if (!Within(s.sentinelHutGrant, 0, 10)) return false;
    if (s.wallet.size() != kResourceCount ||
        !std::all_of(s.wallet.begin(), s.wallet.end(), [](int v) { return Within(v, 0, kWalletCap); }))
        return false;
    // ValidResidents must run first: it bounds the roles that ValidBuildings then uses as indexes.
    if (!ValidResidents(s) || !ValidBuildings(s)) return false;
    if (!ValidKeeper(s)) return false;
    return ValidCooldowns(s);
}

}  // namespace core
