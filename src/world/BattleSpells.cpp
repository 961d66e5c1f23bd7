// The small animated things of the battle stage: the impact spark that flies from the acting unit to its target and
// bursts into seven sparks, and the support guards beside units whose squads marched with sentinels.

#include "core/GameService.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "world/BattleController.h"
#include "world/TalloryAudio020.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace world {

using engine::Color;
using engine::NodeId;

namespace {

// The flying node outlives its flight so that its trail can finish: it lands at 0.24, the last bit
// of trail has faded by 0.40 (0.24 + 0.16), and the node goes after 0.6. The burst sparks count
// their own 0.5 from the landing.
constexpr float kFlight = 0.24f, kSpellLife = 0.6f, kSparkLife = 0.5f;
constexpr int kSparks = 7;
constexpr Color kFallen{0.5f, 0.6f, 0.7f, 0.25f};

// Alpha is scaled with the other channels and nothing is clamped, so a factor above 1 can push a
// channel past 1.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

// Every spark is the same small sphere: one mesh serves them all, so no impact uploads geometry.
const std::shared_ptr<engine::Mesh>& SparkMesh() {
    static const auto mesh = engine::MakePrimitive(engine::PrimitiveKind::Sphere);
    return mesh;
}

}  // namespace

// Starts one spark and leaves its motion to StepSpells. Both end points are copied from the units'
// home positions, one unit up, so a unit that moves later does not bend a flight already under
// way.
void BattleController::Impact(const BattleUnit& source, const BattleUnit& target, Color color) {
    if (!arena_) return;
    // The sound counts as special when skillAt lies more than 6 ahead of Clock: 20 against 13 is
    // special, 20 against 14 is not. The audio may drop the sound as too soon after the last; the
    // spark flies all the same.
    if (auto* audio = app ? app->Find<TalloryAudio020>() : nullptr) audio->Impact(source.skillAt - Clock > 6);
    auto& scene = *arena_;
    const NodeId node = scene.Create("Arcane spark", stage);
    auto& sphere = *scene.Get(node);
    sphere.position = source.home + glm::vec3(0, 1, 0);
    sphere.scale = glm::vec3(0.17f);
    // Each spark gets its own copy of the material, so tinting it leaves sparkMaterial_ and the
    // sparks in flight as they are.
    auto material = std::make_shared<engine::Material>(sparkMaterial_);
    material->color = color;
    material->emission = true;
    material->emissionColor = Scaled(color, 1.8f);
    sphere.mesh = engine::MeshRenderer{.mesh = SparkMesh(),
                                       .material = std::move(material)};
    sphere.trail = engine::TrailRenderer{.time = 0.16f,
                                         .startWidth = 0.12f,
                                         .endWidth = 0,
                                         .startColor = color,
                                         .endColor = {color.r, color.g, color.b, 0},
                                         .order = 2000};
    spells.push_back({node, sphere.position, target.home + glm::vec3(0, 1, 0), 0, false, color, sparkMaterial_});
}

// Advances the flying sparks first and the burst sparks second, so sparks born in this call
// already take their first step in it. It uses arena_ unchecked: call it only while the stage
// exists.
void BattleController::StepSpells(float dt) {
    auto& scene = *arena_;
    for (auto& spell : spells) {
        spell.age += dt;
        auto* node = scene.Get(spell.node);
        // An entry whose node has gone is only skipped here; the erase after the loop drops it, so
        // the list never changes while it is walked.
        if (!node) continue;
        if (spell.age < kFlight) {
            const float a = spell.age / kFlight;
            // A straight line plus half a sine wave of height: at age 0.12, a is 0.5 and the spark
            // is halfway, lifted by the full 0.4. The lift is zero at both ends, so the spark
            // meets the target point without a jump.
            node->position = spell.start + (spell.end - spell.start) * a +
                             glm::vec3(0, 1, 0) * 0.4f * std::sin(std::numbers::pi_v<float> * a);
        } else if (!spell.burst) {
            // The flag makes the burst happen once, in the first step at or past the flight time,
            // even when a long dt skips the rest of the flight.
            spell.burst = true;
            node->position = spell.end;
            if (node->mesh) node->mesh->enabled = false;  // the trail fades on
            for (int i = 0; i < kSparks; ++i) {
                // The sparks hang under the spell's parent, not under the spell, so they survive
                // when the spell's node is destroyed.
                const NodeId id = scene.Create("Spell sparks", scene.Parent(spell.node));
                auto& spark = *scene.Get(id);
                spark.position = spell.end;
                spark.scale = glm::vec3(0.09f);
                auto material = std::make_shared<engine::Material>(spell.material);
                material->color = spell.color;
                material->emission = true;
                material->emissionColor = spell.color;
                spark.mesh = engine::MeshRenderer{.mesh = SparkMesh(),
                                                  .material = std::move(material)};
                // Spreads the sparks evenly round a circle in the XY plane, about 51 degrees
                // apart, each starting at speed 2.6.
                const float theta = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / kSparks;
                sparks.push_back({id, glm::vec3(std::cos(theta), std::sin(theta), 0) * 2.6f, 0});
            }
        }
        if (spell.age > kSpellLife) scene.Destroy(spell.node);
    }
    std::erase_if(spells, [&](const BattleSpell& s) { return !scene.Valid(s.node); });
    // Exponential drag gives the same slowing however the time is cut into frames: two steps of
    // 0.01 multiply to the same factor as one of 0.02.
    const float drag = std::exp(-4 * dt);
    for (auto& spark : sparks) {
        spark.age += dt;
        auto* node = scene.Get(spark.node);
        if (!node) continue;
        node->position += spark.velocity * dt;
        spark.velocity *= drag;
        // Shrinks to half size at age 0.25 and to nothing at 0.5, just when the spark is
        // destroyed. This also replaces the 0.09 scale given at the burst.
        node->scale = glm::vec3(0.1f * std::max(0.0f, 1 - 2 * spark.age));
        if (spark.age > kSparkLife) scene.Destroy(spark.node);
    }
    std::erase_if(sparks, [&](const SpellSpark& s) { return !scene.Valid(s.node); });
}

// The guard is a child of the unit's root and so moves with it, standing on opposite sides for the
// two armies. The list keeps a plain pointer to the unit, which must stay at its address as long
// as the entry is used. The camera's rotation is taken once, here.
void BattleController::AddSentinelVisual(BattleUnit& unit, int tier) {
    auto& scene = *arena_;
    const NodeId id = scene.Create("Durerovu support guard", unit.root);
    auto& guard = *scene.Get(id);
    guard.position = {unit.enemy ? 0.5f : -0.5f, 0, -0.5f};
    guard.rotation = Cam.rotation;
    guard.scale = glm::vec3(0.45f);
    if (const auto sprite = ExpansionArt::Soldier(tier, false)) guard.sprite = engine::SpriteRenderer{.sprite = *sprite};
    guards.push_back({&unit, id, tier});
}

// Refreshes picture, tint and drawing order of each guard from the unit it belongs to. A guard
// whose picture was not available at creation gets its sprite here as soon as there is one.
void BattleController::StepGuards() {
    auto& scene = *arena_;
    const float t = static_cast<float>(engine::Time::Elapsed());
    for (const auto& g : guards) {
        auto* node = scene.Get(g.art);
        if (!g.unit || !node || !scene.Valid(g.unit->root)) continue;
        const bool alive = g.unit->Alive();
        // The sine changes sign about every 0.63 s, which swaps the two poses; adding the slot
        // keeps neighbouring guards out of step. A fallen unit's guard stays in the standing pose.
        const bool marching = alive && std::sin(5 * t + static_cast<float>(g.unit->slot)) > 0;
        if (const auto sprite = ExpansionArt::Soldier(g.tier, marching)) {
            if (!node->sprite) node->sprite = engine::SpriteRenderer{};
            node->sprite->sprite = *sprite;
        }
        if (!node->sprite) continue;
        node->sprite->color = alive ? Color::White() : kFallen;
        const auto* art = scene.Get(g.unit->art);
        // One above the unit's own art, read anew each time so that the guard follows when the
        // unit's order changes; without unit art the order is 1.
        node->sprite->order = (art && art->sprite ? art->sprite->order : 0) + 1;
    }
}

}  // namespace world
