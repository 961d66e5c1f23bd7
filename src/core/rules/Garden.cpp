// Decorations and road tiles of the home: testing a spot, buying or taking from the store, moving and storing.

#include "core/GameService.h"

#include "base/Json.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {
namespace {

// Places, moves, stores and rearranges the decorations and road tiles of the home. GardenClear
// decides whether a spot is free, and AddGarden and MoveGarden round the point before they ask it,
// so the tested spot is the one that gets saved. Items are looked up by pointer, not by content,
// so two equal decorations remain distinct. What leaves the ground is counted per kind in
// gardenStorage021, and AddGarden uses that stock before it charges. Layouts are first planned
// without touching the state, then paid and applied.
std::string ItemJson(const GardenItem& item) { return base::ToJson(item); }

Point3 Rounded(Point3 p) { return {base::RoundEven(p.x), 0, base::RoundEven(p.z)}; }

}  // namespace

bool GameService::GardenBuildingBlocks(int kind, Point3 point) const {
    const float size = GardenSize(kind);
    for (int id = 0; id < static_cast<int>(S->buildings.size()) && id < Building::Count; ++id) {
        const auto& b = S->buildings[static_cast<std::size_t>(id)];
        // A building under construction holds its ground even at level 0; one that was never
        // started leaves the land free.
        if (b.level <= 0 && b.target <= 0) continue;
        const Point3 at = BuildingPosition(id);
        const bool hit = IsRoad(kind) ? RoadBuildingOverlap(at, BuildingSize(id), point)
                                      : Overlap(point, size, at, BuildingSize(id));
        if (hit) return true;
    }
    return false;
}

bool GameService::GardenSiteBlocks(Point3 point, float size) const {
    for (int site = 0; site < 8; ++site)
        if (SiteBlocks(site, point, size)) return true;
    return false;
}

bool GameService::GardenClear(int kind, Point3 point, std::string& reason, const GardenPtr& moving) const {
    reason.clear();
    // The kind is checked before GardenSize sees it. NaN gets its own test because ordered
    // comparisons with it come out false, which could let it slip through a range check.
    if (kind < 0 || kind >= GardenKinds || std::isnan(point.x) || std::isnan(point.z) ||
        !InsideLand(point, GardenSize(kind))) {
        reason = "Keep it inside your home land.";
        return false;
    }
    const float size = GardenSize(kind);
    if (GardenBuildingBlocks(kind, point)) {
        reason = "A building occupies this space.";
        return false;
    }
    for (const auto& item : S->garden) {
        // The item being moved does not block itself, which lets it shift by less than its own
        // size.
        if (!item || item == moving) continue;
        if (Overlap(point, size, {item->x, 0, item->z}, GardenSize(item->kind))) {
            reason = "Clear the existing decoration first.";
            return false;
        }
    }
    if (GardenSiteBlocks(point, size)) {
        reason = "Collect these starter supplies first.";
        return false;
    }
    return true;
}

int GameService::StoredGarden021(int kind) const {
    const auto& store = S->gardenStorage021;
    // The stored list may be shorter than the number of kinds; a missing entry counts as none.
    if (kind < 0 || kind >= static_cast<int>(store.size())) return 0;
    return store[static_cast<std::size_t>(kind)];
}

int GameService::GardenCost021(int kind) const {
    if (kind < 0 || kind >= GardenKinds) return 0;
    return StoredGarden021(kind) > 0 ? 0 : GardenPrices[static_cast<std::size_t>(kind)];
}

bool GameService::AddGarden(int kind, Point3 point) {
    if (Authority020) {
        auto action = Action("addGarden", kind);
        action.x = point.x;
        action.z = point.z;
        return Send(action);
    }
    if (S->garden.size() >= GardenLimit) return Reject("Your tallory has reached its decoration limit.");
    const Point3 at = Rounded(point);
    if (S->zone != 0) return Reject("Edit your home tallory.");
    std::string reason;
    if (!GardenClear(kind, at, reason)) return Reject(reason);
    const StatePtr state = S;
    // Read before anything changes, so that the price of 0 and the count taken below rest on the
    // same stock. A positive count also proves that the list reaches this kind.
    const bool stored = StoredGarden021(kind) > 0;
    if (!Pay({GardenCost021(kind), 0, 0, 0, 0, 0})) return false;
    if (stored) state->gardenStorage021[static_cast<std::size_t>(kind)] -= 1;
    state->garden.push_back(std::make_shared<GardenItem>(GardenItem{kind, at.x, at.z}));
    Touch(std::string(GardenNames[static_cast<std::size_t>(kind)]) + " placed");
    return true;
}

GardenPtr GameService::GardenAt(Point3 point) const {
    GardenPtr best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& item : S->garden) {
        if (!item || !Overlap({item->x, 0, item->z}, GardenSize(item->kind), point, 0.5f)) continue;
        const float distance = std::hypot(item->x - point.x, item->z - point.z);
        // Several items can overlap the point; the nearest centre wins, and on a tie the earlier
        // one in the list.
        if (!best || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

bool GameService::MoveGarden(const GardenPtr& item, Point3 point) {
    const auto& garden = S->garden;
    const auto at = item ? std::find(garden.begin(), garden.end(), item) : garden.end();
    if (Authority020) {
        // An item that is not in the list is sent as -1. The JSON below is taken while the item
        // still has its old place.
        auto action = Action("moveGarden", at == garden.end() ? -1 : static_cast<int>(at - garden.begin()));
        if (item) action.target = ItemJson(*item);
        action.x = point.x;
        action.z = point.z;
        return Send(action);
    }
    if (S->zone != 0 || !item || at == garden.end()) return false;
    const Point3 to = Rounded(point);
    std::string reason;
    if (!GardenClear(item->kind, to, reason, item)) return Reject(reason);
    item->x = to.x;
    item->z = to.z;
    Touch(std::string(GardenNames[static_cast<std::size_t>(item->kind)]) + " moved");
    return true;
}

// With nothing at the point, GardenAt gives null, which the other overload rejects.
bool GameService::RemoveGarden(Point3 point) { return RemoveGarden(GardenAt(point)); }

bool GameService::RemoveGarden(const GardenPtr& item) {
    auto& garden = S->garden;
    const auto at = item ? std::find(garden.begin(), garden.end(), item) : garden.end();
    if (!item || S->zone != 0 || at == garden.end()) return Reject("Select the decoration again.");
    if (Authority020) {
        auto action = Action("removeGarden", static_cast<int>(at - garden.begin()));
        action.target = ItemJson(*item);
        return Send(action);
    }
    if (item->kind < 0 || item->kind >= GardenKinds) return Reject("Select the decoration again.");
    auto& store = S->gardenStorage021;
    // Brings a short list up to the full number of kinds before it is indexed; existing counts are
    // kept.
    if (store.size() < GardenKinds) store.resize(GardenKinds, 0);
    auto& count = store[static_cast<std::size_t>(item->kind)];
    // Stays at the int maximum instead of overflowing.
    count = count < std::numeric_limits<int>::max() ? count + 1 : count;
    const auto kind = static_cast<std::size_t>(item->kind);  // the caller's pointer may be the list's own entry
    garden.erase(at);
    Touch(std::string(GardenNames[kind]) + " stored");
    return true;
}

int GardenLayoutPlan::Changed() const {
    // A move counts if its coordinates differ from the item's own, so a plan that leaves
    // everything where it stands gives 0 and ApplyGardenLayout refuses it before charging.
    int changed = static_cast<int>(stored.size());
    for (const auto& [item, at] : moves) changed += item->x != at.x || item->z != at.z;
    return changed;
}

int GameService::GardenLayoutPrice(int layout) {
    if (layout < 0 || layout >= static_cast<int>(GardenLayouts.size())) return 0;
    return GardenLayouts[static_cast<std::size_t>(layout)].price;
}

std::vector<std::pair<int, Point3>> GameService::GardenLayoutSpots(int layout) {
    std::vector<std::pair<int, Point3>> spots;
    if (layout < 0 || layout >= static_cast<int>(GardenLayouts.size())) return spots;
    for (const auto& row : GardenLayouts[static_cast<std::size_t>(layout)].rows)
        for (int i = 0; i < row.count; ++i) {
            const auto step = static_cast<float>(i);
            // A row with x 2, dx 3 and count 3 gives x 2, 5 and 8. The order matters, because
            // PlanGardenLayout hands out decorations spot by spot.
            spots.emplace_back(row.group, Point3{row.x + row.dx * step, 0, row.z + row.dz * step});
        }
    return spots;
}

// Each spot takes the first decoration of its group that has no spot yet, when that decoration fits there: inside
// the land, clear of buildings, starter supplies, roads and the decorations already given a spot. A spot that
// does not fit stays empty. A decoration left without a spot keeps its place unless a moved one now covers it;
// then it goes to storage.
GardenLayoutPlan GameService::PlanGardenLayout(int layout) const {
    GardenLayoutPlan plan;
    std::vector<GardenPtr> waiting, roads;
    for (const auto& item : S->garden) {
        // This range check is what allows GardenGroups, and later the storage in
        // ApplyGardenLayout, to be indexed by kind without another test.
        if (!item || item->kind < 0 || item->kind >= GardenKinds) continue;
        (IsRoad(item->kind) ? roads : waiting).push_back(item);
    }
    // One overlap test for two kinds of list: position turns an entry into its place and kind,
    // with placed serving planned moves and resting serving items where they stand.
    const auto covered = [](Point3 at, float size, const auto& others, auto position) {
        return std::any_of(others.begin(), others.end(), [&](const auto& other) {
            const auto& [where, kind] = position(other);
            return Overlap(at, size, where, GardenSize(kind));
        });
    };
    const auto placed = [](const std::pair<GardenPtr, Point3>& move) {
        return std::pair<Point3, int>{move.second, move.first->kind};
    };
    const auto resting = [](const GardenPtr& item) {
        return std::pair<Point3, int>{Point3{item->x, 0, item->z}, item->kind};
    };
    for (const auto& [group, at] : GardenLayoutSpots(layout)) {
        const auto next = std::find_if(waiting.begin(), waiting.end(), [group = group](const GardenPtr& item) {
            return GardenGroups[static_cast<std::size_t>(item->kind)] == group;
        });
        if (next == waiting.end()) continue;
        const int kind = (*next)->kind;
        const float size = GardenSize(kind);
        // When the spot does not fit, the decoration stays in waiting and may take a later spot of
        // its group. The old places of waiting items are no obstacle here, since those items may
        // move as well; the leftovers are checked at the end.
        if (!InsideLand(at, size) || GardenBuildingBlocks(kind, at) || GardenSiteBlocks(at, size) ||
            covered(at, size, roads, resting) || covered(at, size, plan.moves, placed))
            continue;
        // Recorded before the erase, which invalidates next.
        plan.moves.emplace_back(*next, at);
        waiting.erase(next);
    }
    // Runs after the spots are given out, because a later move could still cover an item that
    // looked clear before.
    for (const auto& item : waiting)
        if (covered({item->x, 0, item->z}, GardenSize(item->kind), plan.moves, placed)) plan.stored.push_back(item);
    return plan;
}

bool GameService::ApplyGardenLayout(int layout) {
    if (Authority020) {
        auto action = Action("gardenLayout", layout);
        action.value = GardenLayoutPrice(layout);
        return Send(action);
    }
    if (layout < 0 || layout >= static_cast<int>(GardenLayouts.size())) return Reject("Choose a layout again.");
    if (S->zone != 0) return Reject("Edit your home tallory.");
    const auto plan = PlanGardenLayout(layout);
    // Both refusals come before Pay, so a layout that would change nothing costs nothing.
    if (plan.moves.empty()) return Reject("Place trees, lamps or features to arrange first.");
    if (plan.Changed() == 0) return Reject("Your decorations already follow this layout.");
    const StatePtr state = S;
    if (!Pay({GardenLayoutPrice(layout), 0, 0, 0, 0, 0})) return false;
    // The plan shares its items with the garden list, so writing here moves the real ones.
    for (const auto& [item, at] : plan.moves) {
        item->x = at.x;
        item->z = at.z;
    }
    auto& store = state->gardenStorage021;
    if (store.size() < GardenKinds) store.resize(GardenKinds, 0);
    for (const auto& item : plan.stored) {
        auto& count = store[static_cast<std::size_t>(item->kind)];
        count = count < std::numeric_limits<int>::max() ? count + 1 : count;
        // Removes the entry by pointer; the plan still holds the item, so it lives on until the
        // plan is gone.
        std::erase(state->garden, item);
    }
    Touch(std::string(GardenLayouts[static_cast<std::size_t>(layout)].name) + " applied");
    return true;
}

}  // namespace core
