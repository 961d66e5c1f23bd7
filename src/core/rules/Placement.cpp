// Home lands and building placement: the home's extent, whether a footprint fits and where it lands.

#include "core/GameService.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace core {

// Works out how far the home extends, decides whether a footprint may stand at a point, and moves
// buildings there. The home rectangle grows with each finished land, and CanPlace tests a
// footprint against that rectangle, then the other buildings, the garden and the deposits, where
// the first hit supplies the reason. Place rounds the point, asks CanPlace, starts a build if
// there is none yet and only then writes the position. Points are footprint centres, so sizes are
// halved to each side. With Authority020 set, SelectHome and Place hand the request to Send before
// any local check or change.
bool GameService::HasLand(int land) const {
    return std::any_of(S->lands.begin(), S->lands.end(),
                       [&](const ElementLand& l) { return l.element == land && l.finish <= Now; });
}

// Theme 0 means no land is chosen and theme n stands for land n - 1, so theme 3 gives element 2. A
// theme whose land is not finished also gives -1.
int GameService::HomeElement() const {
    const int theme = S->homeTheme;
    return theme > 0 && HasLand(theme - 1) ? theme - 1 : -1;
}

std::string GameService::HomeName() const {
    const int element = HomeElement();
    return element < 0 || element > 3 ? "Moonlit Tallory" : std::string(LandNames[static_cast<std::size_t>(element)]);
}

bool GameService::SelectHome(int theme) {
    if (Authority020) return Send(Action("home", theme));
    // The saved theme must name a land finished by the time of the save, which is the game clock.
    if (theme < 0 || theme > 4 || (theme > 0 && !HasLand(theme - 1)))
        return Reject("Finish unlocking this home land first.");
    // Stored before the message is built, because HomeName reads it back.
    S->homeTheme = theme;
    Touch(HomeName() + " is now your home.");
    return true;
}

HomeRect GameService::HomeBounds() const {
    int n = 0;
    for (int land = 0; land < 4; ++land) n += HasLand(land);
    const auto f = static_cast<float>(n);
    // Each finished land adds 4 units on both x sides and 3 on both z sides. With two lands the x
    // range is -32 to 42 and the z range is -26 to 27.
    return {-24 - 4 * f, -20 - 3 * f, 58 + 8 * f, 41 + 6 * f};
}

HomeRect GameService::HomeRenderBounds() const {
    const auto bounds = HomeBounds();
    float minX = bounds.x, minZ = bounds.z, maxX = bounds.x + bounds.width, maxZ = bounds.z + bounds.depth;
    // Widens the rectangle around one item. An infinite coordinate would otherwise stretch it to
    // the limits applied below.
    const auto take = [&](float x, float z, float margin) {
        if (!std::isfinite(x) || !std::isfinite(z)) return;
        minX = std::min(minX, x - margin);
        maxX = std::max(maxX, x + margin);
        minZ = std::min(minZ, z - margin);
        maxZ = std::max(maxZ, z + margin);
    };
    for (const auto& b : S->buildings)
        if (b.positioned && (b.level > 0 || b.target > 0)) take(b.x, b.z, 3);
    for (const auto& item : S->garden)
        if (item) take(item->x, item->z, 2);
    minX = std::max(minX, kAllLands.x);
    minZ = std::max(minZ, kAllLands.z);
    maxX = std::min(maxX, kAllLands.x + kAllLands.width);
    maxZ = std::min(maxZ, kAllLands.z + kAllLands.depth);
    return {minX, minZ, maxX - minX, maxZ - minZ};
}

// Edges are inclusive: a footprint of size 4 at x = 10 covers 8 to 12 and may touch the border. A
// NaN coordinate fails every comparison and so counts as outside.
bool GameService::InRect(Point3 p, float size, const HomeRect& r) {
    return r.x <= p.x - size / 2 && p.x + size / 2 <= r.x + r.width && r.z <= p.z - size / 2 &&
           p.z + size / 2 <= r.z + r.depth;
}

bool GameService::InsideLand(Point3 point, float size) const { return InRect(point, size, HomeBounds()); }

// A road tile is one unit wide, and it may enter the first 2 units of a footprint on its low z
// side. For a building of width 6 at z = 0, a road in line with it at z = -2 ends at -1.5 and is
// free, while one at z = -1 overlaps. The 0.03 lets edges touch.
bool GameService::RoadBuildingOverlap(Point3 b, float w, Point3 r) {
    return std::fabs(b.x - r.x) < (w + 1) / 2 - 0.03f && r.z + 0.5f > b.z - w / 2 + 2 + 0.03f &&
           r.z - 0.5f < b.z + w / 2 - 0.03f;
}

// A building that was never positioned reports its catalogue spot, and an unknown index reports
// the origin.
Point3 GameService::BuildingPosition(int building) const {
    const auto* b = BuildingAt(building);
    if (b && b->positioned) return {b->x, 0, b->z};
    if (building < 0 || building >= Building::Count) return {};
    const auto& def = Catalog::Buildings[static_cast<std::size_t>(building)];
    return {def.x, 0, def.z};
}

Point3 GameService::ResourcePosition(int site) const {
    if (S->zone == 0 && S->resourceSites && site >= 0 && site < static_cast<int>(S->resourceSites->size()))
        return (*S->resourceSites)[static_cast<std::size_t>(site)];
    return NodePosition(site);
}

// Looks at home deposits whatever zone the keeper is in. A gathered deposit is no longer available
// and stops blocking.
bool GameService::SiteBlocks(int site, Point3 point, float size) const {
    if (!Available("0-node-" + std::to_string(site))) return false;
    const auto& sites = S->resourceSites;
    const Point3 at =
        sites && site < static_cast<int>(sites->size()) ? (*sites)[static_cast<std::size_t>(site)] : NodePosition(site);
    return Overlap(point, size, at, 1.4f);
}

bool GameService::CanPlace(int id, Point3 point, std::string& reason) const {
    reason.clear();
    if (id < 0 || id >= Building::Count || std::isnan(point.x) || std::isnan(point.z) ||
        !InsideLand(point, BuildingSize(id))) {
        reason = "Keep the footprint inside your tallory.";
        return false;
    }
    const float size = BuildingSize(id);
    for (int other = 0; other < static_cast<int>(S->buildings.size()) && other < Building::Count; ++other) {
        // Skipped so that a building can be shifted onto part of its own footprint.
        if (other == id) continue;
        const auto& b = S->buildings[static_cast<std::size_t>(other)];
        // A building under construction has level 0 but a target above 0, and it already holds its
        // ground.
        if (b.level <= 0 && b.target <= 0) continue;
        if (Overlap(point, size, BuildingPosition(other), BuildingSize(other))) {
            reason = "Overlaps " + std::string(Catalog::Buildings[static_cast<std::size_t>(other)].name) + ".";
            return false;
        }
    }
    for (const auto& item : S->garden) {
        if (!item) continue;
        const Point3 at{item->x, 0, item->z};
        const bool hit = IsRoad(item->kind) ? RoadBuildingOverlap(point, size, at)
                                            : Overlap(point, size, at, GardenSize(item->kind));
        if (hit) {
            std::string name(
                item->kind >= 0 && item->kind < GardenKinds ? GardenNames[static_cast<std::size_t>(item->kind)] : "");
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            reason = "Remove the " + name + " here first.";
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

bool GameService::Place(int id, Point3 point) {
    if (Authority020) {
        auto action = Action("place", id);
        action.x = point.x;
        action.z = point.z;
        return Send(action);
    }
    if (S->zone != 0) return Reject("Place buildings at home.");
    // Rounded before the check, so that the spot CanPlace approves is exactly the spot stored
    // below.
    const Point3 rounded{base::RoundEven(point.x), 0, base::RoundEven(point.z)};
    std::string reason;
    if (!CanPlace(id, rounded, reason)) return Reject(reason);
    if (id >= static_cast<int>(S->buildings.size())) return false;  // a damaged state short of buildings
    const StatePtr state = S;
    auto& b = state->buildings[static_cast<std::size_t>(id)];
    // The grant replaces a paid build: the level rises above 0, so Build is skipped below. A grant
    // of 3 under a limit of 2 gives level 2, and the remainder is dropped.
    if (id == Building::LanternHut && b.level == 0 && state->sentinelHutGrant > 0) {
        b.level = std::min(state->sentinelHutGrant, BuildingLimit(id));
        state->sentinelHutGrant = 0;
    }
    // A building that stands or is under construction is only moved. If the build is refused, the
    // old position stays.
    if (b.level == 0 && b.target == 0 && !Build(id)) return false;
    // The build's events may have replaced the state; the placement belongs to the state it started on.
    b.positioned = true;
    b.x = rounded.x;
    b.z = rounded.z;
    Touch(std::string(Catalog::Buildings[static_cast<std::size_t>(id)].name) + " placed.");
    return true;
}

// Roads and buildings below level 1 do not stop a roamer. The home's border and the deposits are
// not tested here.
bool GameService::CanPlaceRoamer(Point3 point) const {
    for (int id = 0; id < static_cast<int>(S->buildings.size()) && id < Building::Count; ++id) {
        if (S->buildings[static_cast<std::size_t>(id)].level < 1) continue;
        if (Overlap(BuildingPosition(id), BuildingSize(id), point, 0.5f)) return false;
    }
    for (const auto& item : S->garden)
        if (item && !IsRoad(item->kind) && Overlap({item->x, 0, item->z}, GardenSize(item->kind), point, 0.5f))
            return false;
    return true;
}

}  // namespace core
