// Decorations and road tiles of the home: testing a spot, buying or taking from the store, moving and storing.

#include "core/GameService.h"

#include "base/Json.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {
namespace {

std::string ItemJson(const GardenItem& item) { return base::ToJson(item); }

Point3 Rounded(Point3 p) { return {base::RoundEven(p.x), 0, base::RoundEven(p.z)}; }

}  // namespace

bool GameService::GardenClear(int kind, Point3 point, std::string& reason, const GardenPtr& moving) const {
    reason.clear();
    if (kind < 0 || kind >= GardenKinds || std::isnan(point.x) || std::isnan(point.z) ||
        !InsideLand(point, GardenSize(kind))) {
        reason = "Keep it inside your home land.";
        return false;
    }
    const float size = GardenSize(kind);
    for (int id = 0; id < static_cast<int>(S->buildings.size()) && id < Building::Count; ++id) {
        const auto& b = S->buildings[static_cast<std::size_t>(id)];
        if (b.level <= 0 && b.target <= 0) continue;
        const Point3 at = BuildingPosition(id);
        const bool hit = IsRoad(kind) ? RoadBuildingOverlap(at, BuildingSize(id), point)
                                      : Overlap(point, size, at, BuildingSize(id));
        if (hit) {
            reason = "A building occupies this space.";
            return false;
        }
    }
    for (const auto& item : S->garden) {
        if (!item || item == moving) continue;
        if (Overlap(point, size, {item->x, 0, item->z}, GardenSize(item->kind))) {
            reason = "Clear the existing decoration first.";
            return false;
        }
    }
    for (int site = 0; site < 8; ++site) {
        if (SiteBlocks(site, point, size)) {
            reason = "Collect these starter supplies first.";
            return false;
        }
    }
    return true;
}

int GameService::StoredGarden021(int kind) const {
    const auto& store = S->gardenStorage021;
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
    if (store.size() < GardenKinds) store.resize(GardenKinds, 0);
    auto& count = store[static_cast<std::size_t>(item->kind)];
    count = count < std::numeric_limits<int>::max() ? count + 1 : count;
    const GardenPtr keep = item;  // the caller's pointer may be the list's own entry
    garden.erase(at);
    Touch(std::string(GardenNames[static_cast<std::size_t>(keep->kind)]) + " stored");
    return true;
}

}  // namespace core
