// The keeper's walk: keys, routes found by a breadth-first search over whole ground cells, using what it reaches,
// and the squad that follows it.

#include "base/Rounding.h"
#include "core/Catalog.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "world/WorldView.h"

#include "world/BattleController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace world {
namespace {

using engine::NodeId;

// Caps the cells one MoveTo call takes from its queue. The bounds in Walkable hold 58 by 42 whole
// cells, 2436 in all, so with these numbers a search runs out of cells before it meets the cap.
// Widening the bounds means checking this again.
constexpr int kSearchLimit = 3500;
// These distances depend on each other. A route aims 2.35 short of its target, and rounding to a
// whole cell can add about 0.71, which still falls inside the 3.3 at which FollowRoute acts. That
// in turn must stay below kUseDistance, or Interact would answer the arrival with another
// Approach.
constexpr float kApproachGap = 2.35f, kUseDistance = 3.6f, kNearestDistance = 3.4f, kReachDistance = 3.3f;

// Lower z gives a higher order, in steps of 0.05 units: z = 2 gives -40 and z = -1.5 gives 30.
int SortOrder(float z) { return base::RoundToInt(-20.0 * static_cast<double>(z)); }

// Moves `from` towards `to` by at most `step` without overshooting.
glm::vec3 Towards(glm::vec3 from, glm::vec3 to, float step) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Returns `to` itself once it is within one step, so callers land exactly on their goal. The
    // zero test keeps the division from running on a zero length.
    return length <= step || length == 0 ? to : from + d / length * step;
}

}  // namespace

// Looks the target up by id on each call because the entity list can be rebuilt. The pointer is
// good only until that happens, and null means no target is set or its entity is gone.
const WorldEntity* WorldView::Target() const {
    if (!targetId) return nullptr;
    for (const auto& entity : Entities)
        if (entity.id == *targetId) return &entity;
    return nullptr;
}

bool WorldView::Usable(const WorldEntity& entity) const {
    if (!scene.ActiveInHierarchy(entity.root)) return false;
    if (entity.kind != "resident") return true;
    const auto* state = State();
    // A negative index turns into a huge unsigned value, so the size test below also rejects it. A
    // resident with no matching record counts as usable.
    const auto i = static_cast<std::size_t>(entity.index);
    return !(state && i < state->residents.size() && state->residents[i].recruited);
}

bool WorldView::Walkable(glm::vec3 p) const {
    if (p.x < -23 || p.x > 34 || p.z < -20 || p.z > 21) return false;
    for (const glm::vec3& o : obstacles) {
        // Half the side of the blocked square. For an obstacle on whole coordinates, 0.65 blocks
        // just its own cell, while 1.65 blocks the three by three cells around it.
        float s = 0.65f;
        if (zone == 0) {
            const bool core = o.x >= -7 && o.x <= 7 && o.z >= -8 && o.z <= 11;
            const bool building = std::any_of(Entities.begin(), Entities.end(), [&](const WorldEntity& e) {
                const glm::vec3 d = e.pos - o;
                return e.kind == "building" && glm::dot(d, d) < 1e-10f;
            });
            if (core || building) s = 1.65f;
        }
        if (std::abs(p.x - o.x) < s && std::abs(p.z - o.z) < s) return false;
    }
    return true;
}

// Replaces the route but leaves targetId alone, so Approach can set a target before calling this
// and a plain ground move has to clear it first.
void WorldView::MoveTo(glm::vec3 d) {
    if (Management()) return;
    route.clear();
    manualView = false;
    Destination = {d.x, 0, d.z};
    using Cell = std::pair<int, int>;
    const glm::vec3 keeper = scene.WorldPosition(Player);
    const Cell s{base::RoundToInt(keeper.x), base::RoundToInt(keeper.z)};
    const Cell t{base::RoundToInt(d.x), base::RoundToInt(d.z)};
    std::deque<Cell> queue{s};
    // Maps each cell found to the one it was reached from, and doubles as the visited set. The
    // start is its own parent and is not tested with Walkable, so a keeper standing in a blocked
    // cell can still walk out to an open neighbour.
    std::map<Cell, Cell> from{{s, s}};
    Cell best = s;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int taken = 0; taken < kSearchLimit && !queue.empty(); ++taken) {
        const Cell c = queue.front();
        queue.pop_front();
        const long long dx = c.first - t.first, dz = c.second - t.second;
        // Remembers the cell closest to the goal in a straight line, so a blocked or out-of-bounds
        // goal still gives a route to the nearest place that can be reached. On a tie the earlier
        // cell wins, which is the one with no more steps.
        if (dx * dx + dz * dz < bestDistance) {
            bestDistance = dx * dx + dz * dz;
            best = c;
        }
        if (c == t) break;
        for (const Cell& step : {Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, 0}}) {
            const Cell n{c.first + step.first, c.second + step.second};
            if (from.contains(n) || !Walkable({static_cast<float>(n.first), 0, static_cast<float>(n.second)})) continue;
            from.emplace(n, c);
            queue.push_back(n);
        }
    }
    // Walks the parents back from the best cell, pushing to the front so the route reads from
    // start to end. The start cell is left out, so a search that got no closer gives an empty
    // route.
    for (Cell c = best; c != s; c = from.at(c))
        route.push_front({static_cast<float>(c.first), 0, static_cast<float>(c.second)});
    auto* mark = scene.Get(marker);
    if (route.empty()) {
        if (mark) mark->active = false;
        return;
    }
    // The requested point is replaced by the cell the route really ends on, so the marker shows
    // where the keeper will stop.
    Destination = route.back();
    if (mark) {
        scene.SetWorldPosition(marker, Destination + glm::vec3(0, 0.08f, 0));
        mark->active = true;
    }
}

void WorldView::Approach(const WorldEntity& entity) {
    // Management has no walking, and Interact skips its distance test there, so the two methods
    // cannot keep calling each other.
    if (Management()) {
        Interact(entity);
        return;
    }
    const WorldEntity target = entity;  // Interact may rebuild the list the reference points into
    targetId = target.id;
    const glm::vec3 keeper = scene.WorldPosition(Player);
    const glm::vec3 d = target.pos - keeper;
    const float length = glm::length(d);
    // With the keeper at x = 0 and the target at x = 10, the goal is 7.65, which MoveTo rounds to
    // cell 8. A keeper nearer than the gap is sent backwards, and one exactly on the target has no
    // direction to divide by, so the target's own position is used.
    MoveTo(length > 0 ? target.pos - d / length * kApproachGap : target.pos);
}

void WorldView::Interact(const WorldEntity& entity) {
    auto* game = Game();
    if (!game) return;
    const WorldEntity e = entity;  // a copy: using it may rebuild the zone
    // Out of range, the request becomes a walk. Approach stores the target and FollowRoute calls
    // back here on arrival.
    if (!Management() && glm::distance(scene.WorldPosition(Player), e.pos) > kUseDistance) {
        Approach(e);
        return;
    }
    auto* ui = app->UI;
    if (e.kind == "node") {
        game->Gather(e.id, e.resource);
        targetId.reset();
    } else if (e.kind == "building") {
        const auto& buildings = game->S->buildings;
        // The shop opens only once the market has been built to level 1; before that it gets the
        // ordinary building page. The size test must come before the indexing.
        const bool market = e.index == core::Building::NightMarket &&
                            static_cast<std::size_t>(e.index) < buildings.size() &&
                            buildings[static_cast<std::size_t>(e.index)].level >= 1;
        if (ui && market) ui->Open("Shop");
        else if (ui) ui->OpenBuilding(e.index);
    } else if (e.kind == "guide") {
        if (ui) ui->Open("Quests");
    } else if (e.kind == "resident") {
        if (ui) ui->OpenResident(e.index, true);
    } else if (e.kind == "gate") {
        game->Travel(e.index);
    } else if (e.kind == "enemy") {
        Hit(e);
    }
}

// An empty kind matches every entity. The result is null when nothing usable matches, and it
// points into Entities, so copy it before anything that may rebuild the list.
const WorldEntity* WorldView::Nearest(const std::string& kind) const {
    const glm::vec3 keeper = scene.WorldPosition(Player);
    const WorldEntity* nearest = nullptr;
    float best = 0;
    for (const auto& entity : Entities) {
        if ((!kind.empty() && entity.kind != kind) || !Usable(entity)) continue;
        const float d = glm::distance(entity.pos, keeper);
        if (!nearest || d < best) {
            nearest = &entity;
            best = d;
        }
    }
    return nearest;
}

void WorldView::InteractNearest() {
    const WorldEntity* nearest = Nearest("");
    if (!nearest) return;
    if (glm::distance(nearest->pos, scene.WorldPosition(Player)) < kNearestDistance)
        Interact(*nearest);
    else
        Approach(*nearest);
}

// Route and target are dropped on resuming as well as on pausing, so the keeper stands still
// afterwards instead of finishing an old errand.
void WorldView::Suspend(bool pause) {
    if (auto* root = scene.Get(zoneRoot)) root->active = !pause;
    if (auto* graphics = engine::Graphics::Current(); graphics && viewHandle_) graphics->SetViewEnabled(viewHandle_, !pause);
    suspended_ = pause;
    route.clear();
    targetId.reset();
}

void WorldView::BattleShadow(engine::Scene& stage, NodeId parent) {
    // The sprite is made on first use and then shared by later shadows.
    if (!softShadow) softShadow = SoftShadowSprite();
    const NodeId id = stage.Create("Contact shadow", parent);
    auto& node = *stage.Get(id);
    node.position = {0, 0.11f, 0};
    node.rotation = engine::EulerDegrees({90, 0, 0});
    node.scale = {1.8f * 0.85f, 0.85f, 1};
    node.sprite = engine::SpriteRenderer{.sprite = *softShadow, .order = -2000};
}

void WorldView::AttackNearest() {
    if (Management()) {
        if (app->UI) app->UI->Open("Climb");
        return;
    }
    const WorldEntity* nearest = Nearest("enemy");
    if (!nearest) return;
    // Copied so that the enemy's data does not depend on the list while Hit or Approach runs.
    const WorldEntity enemy = *nearest;
    targetId = enemy.id;
    if (glm::distance(enemy.pos, scene.WorldPosition(Player)) < kUseDistance) Hit(enemy);
    else Approach(enemy);
}

void WorldView::Hit(const WorldEntity& enemy) {
    auto* game = Game();
    if (!game || !game->Available(enemy.id)) return;
    auto* battle = app->Find<BattleController>();
    if (!battle) return;
    if (game->ServerOwned020()) {
        // The squad review opens once as the keeper reaches the enemy; leaving it does not open it again at once.
        if (requestedBattle_ == enemy.id) return;
        requestedBattle_ = enemy.id;
        // With target and route gone, FollowRoute has nothing left to act on in the next frame.
        targetId.reset();
        route.clear();
    }
    battle->Begin(enemy);
}

// ---- per-frame pieces ---------------------------------------------------------------------------------------------

void WorldView::Step(glm::vec3 to) { scene.SetWorldPosition(Player, to); }

void WorldView::WalkByKeys() {
    if (Management()) return;
    const float h = engine::Input::GetAxisRaw("Horizontal"), v = engine::Input::GetAxisRaw("Vertical");
    // Compares squares, so input shorter than 0.1 is ignored and does not cancel a route.
    if (h * h + v * v <= 0.01f) return;
    route.clear();
    targetId.reset();
    glm::vec3 direction{h, 0, v};
    const float length = glm::length(direction);
    // Diagonal input (1, 1) becomes about 0.71 on each axis, so diagonal walking is no faster than
    // straight.
    direction = length > 0.00001f ? direction / length : glm::vec3(0);
    const glm::vec3 next = scene.WorldPosition(Player) + direction * Game()->Balance.moveSpeed * engine::Time::Delta();
    // The move is taken whole or not at all; the keeper does not slide along an obstacle.
    if (Walkable(next)) Step(next);
}

void WorldView::FollowRoute() {
    if (Management()) return;
    if (!route.empty()) {
        const glm::vec3 keeper = scene.WorldPosition(Player);
        const glm::vec3 next = Towards(keeper, route.front(), Game()->Balance.moveSpeed * engine::Time::Delta());
        Step(next);
        // At most one route point is finished per call, so any part of the step left over at a
        // corner is not carried on.
        if (glm::distance(next, route.front()) < 0.04f) route.pop_front();
    }
    const WorldEntity* target = Target();
    if (!target || !Usable(*target)) return;
    // Tested even when the route is empty, since a keeper already close enough may have been given
    // no route at all.
    if (glm::distance(scene.WorldPosition(Player), target->pos) >= kReachDistance) return;
    route.clear();
    const WorldEntity reached = *target;
    Interact(reached);
    // Looked up again because Interact may have rebuilt the list or cleared the target. An enemy
    // stays targeted, so later calls reach Hit again while it is in range; other targets are used
    // once.
    const WorldEntity* still = Target();
    if (!(still && still->kind == "enemy")) targetId.reset();
}

void WorldView::SyncFollowers() {
    std::vector<int> wanted;
    // In management the wanted list stays empty, so the comparison below removes any followers
    // that are out.
    if (const auto* state = State(); state && !Management())
        for (int i = 0; i < 6 && static_cast<std::size_t>(i) < state->residents.size(); ++i)
            if (state->residents[static_cast<std::size_t>(i)].recruited &&
                state->residents[static_cast<std::size_t>(i)].role == -2)
                wanted.push_back(i);
    // Followers are rebuilt only when the list of ids changes, as rebuilding puts them all back at
    // the keeper's position.
    if (wanted == followerIds) return;
    for (const NodeId follower : followers) scene.Destroy(follower);
    followers.clear();
    followerIds.clear();
    const glm::vec3 keeper = scene.WorldPosition(Player);
    for (const int i : wanted) {
        const std::string name(core::Catalog::Residents[static_cast<std::size_t>(i)].name);
        const NodeId follower = scene.Create("Squad " + name, zoneRoot);
        scene.SetWorldPosition(follower, keeper);
        if (const auto art = Art(false, i)) Animate(Billboard(name, *art, keeper, 0.7f, follower), i == 4 ? 2 : 0);
        SoftShadow(keeper, 0.7f, follower);
        followers.push_back(follower);
        followerIds.push_back(i);
    }
}

void WorldView::MoveFollowers() {
    const glm::vec3 keeper = scene.WorldPosition(Player);
    const auto t = static_cast<float>(engine::Time::Elapsed());
    for (std::size_t k = 0; k < followers.size(); ++k) {
        const float fk = static_cast<float>(k);
        // Followers line up 1.8 behind in z and 1.4 apart: the first three stand at x offsets
        // -1.4, 0 and 1.4, and further ones extend the row to the right.
        const glm::vec3 goal = keeper + glm::vec3((fk - 1) * 1.4f, 0, -1.8f);
        const glm::vec3 next = Towards(scene.WorldPosition(followers[k]), goal, 6 * engine::Time::Delta());
        scene.SetWorldPosition(followers[k], next);
        for (const NodeId child : scene.Children(followers[k])) {
            auto* node = scene.Get(child);
            // Order -2000 marks a ground shadow, which must keep its order and not bob with the
            // figure.
            if (!node || !node->sprite || node->sprite->order == -2000) continue;
            node->sprite->order = SortOrder(next.z) + 4;
            // Adding the follower's number to the phase keeps the squad from bobbing in unison.
            node->position = {0, 0.06f * std::sin(4 * t + fk), 0};
        }
    }
}

void WorldView::PresentKeeper() {
    const glm::vec3 keeper = scene.WorldPosition(Player);
    // Movement is judged against the position at the previous call, so this has to run after the
    // frame's walking, and lastPos may be updated only once the flip below has used it.
    const bool moved = glm::distance(keeper, lastPos) > 0.001f;
    const auto t = static_cast<float>(engine::Time::Elapsed());
    if (auto* art = scene.Get(playerArt)) {
        art->position = {0, moved ? 0.13f * std::abs(std::sin(11 * t)) : 0.025f * std::sin(2 * t), 0};
        if (art->sprite) {
            // Facing changes only while moving, so a keeper who stops keeps looking the same way.
            if (moved) art->sprite->flipX = keeper.x < lastPos.x;
            // One more than the followers' offset, which puts the keeper ahead of a follower at
            // the same z.
            art->sprite->order = SortOrder(keeper.z) + 5;
        }
    }
    lastPos = keeper;
    if (auto* game = Game(); game && game->S) {
        game->S->x = keeper.x;
        game->S->z = keeper.z;
    }
}

void WorldView::Tap(glm::vec2 pointer) {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Ray ray = Cam.ScreenPointToRay(pointer, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    if (!hit || *hit <= 0) return;
    // A tap on an entity's label goes to that entity, however far the label stands from it (slid out from under a
    // HUD button that hides the entity itself).
    const std::string labelled = app->UI ? app->UI->LabelledEntity(pointer.x, pointer.y) : std::string();
    if (!labelled.empty())
        for (const auto& entity : Entities)
            if (entity.id == labelled && Usable(entity)) {
                Approach(entity);
                return;
            }
    const auto* state = State();
    const WorldEntity* winner = nullptr;
    // The pick radius is 9% of the screen width, about 115 pixels at a width of 1280. It shrinks
    // to each closer match, so the entity nearest the pointer wins.
    float best = 0.09f * static_cast<float>(w);
    for (const auto& entity : Entities) {
        if (!Usable(entity)) continue;
        if (entity.kind == "building") {
            const auto i = static_cast<std::size_t>(entity.index);
            if (i >= state->buildings.size() || (state->buildings[i].level == 0 && state->buildings[i].target == 0))
                continue;
        }
        const glm::vec3 anchor = entity.pos + glm::vec3(0, entity.kind == "building" ? 1.8f : 1.0f, 0);
        const glm::vec3 screen = Cam.WorldToScreenPoint(anchor, w, h);
        const float d = glm::distance(glm::vec2(screen.x, screen.y), pointer);
        if (d < best) {
            best = d;
            winner = &entity;
        }
    }
    // A building tapped directly opens its page from any distance, without a walk. Other entities
    // go through Approach.
    if (winner && winner->kind == "building") {
        const auto i = static_cast<std::size_t>(winner->index);
        const bool market = winner->index == core::Building::NightMarket && state->buildings[i].level >= 1;
        if (app->UI && market) app->UI->Open("Shop");
        else if (app->UI) app->UI->OpenBuilding(winner->index);
    } else if (winner) {
        Approach(*winner);
    } else if (!Management()) {
        // MoveTo keeps the target, so without this the keeper would still use the old one when
        // passing within reach.
        targetId.reset();
        MoveTo(ray.At(*hit));
    }
}

}  // namespace world
