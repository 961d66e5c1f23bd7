#include "world/BattleController.h"

#include "base/Crypto.h"
#include "base/Rounding.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "world/TalloryAudio020.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace world {

using engine::Color;
using engine::NodeId;

namespace {

constexpr Color kFallen{0.5f, 0.6f, 0.7f, 0.25f};
constexpr Color kHurt{1, 0.65f, 0.65f, 1};
constexpr Color kWarded{0.65f, 0.86f, 1, 1};
// In portrait the field sits between the overlay's side-power bands and its card panel: at this size the back-row
// foes' names stay below the bands and the own back row's feet stay above the panel.
constexpr float kPortraitSize = 10;
// On a wide screen the title and the foot panel take a larger share of the height: a wider view keeps both back rows
// between the side-power bands and the panel, with the far row's names below the bands.
constexpr float kLandscapeSize = 10.6f, kLandscapeLift = 0.08f;
constexpr glm::vec3 kCameraAt{0, 16.38f, -11.47f};
// The overlay's title with its side-power bands and its card panel keep their height in interface units, 540 of
// which span a portrait screen, while a shorter screen gives up height: the squads keep below the one and above the
// other, from the marks over them to their feet.
constexpr float kPortraitUnitsWide = 540, kBandsHigh = 134, kPanelHigh = 278;
// How fast the view follows a change of the picture it is left, as the world camera follows the keeper.
constexpr float kFramingRate = 3;

int SortOrder(float z) { return base::RoundToInt(-20.0 * static_cast<double>(z)); }

float Now() { return static_cast<float>(engine::Time::Elapsed()); }

}  // namespace

Color RarityColor(int creature) {
    const int rarity =
        core::MonsterCatalog::Known(creature) ? core::MonsterCatalog::Definition(creature).rarity : 0;
    const auto& c = core::MonsterCatalog::Colors[static_cast<std::size_t>(
        std::clamp(rarity, 0, static_cast<int>(core::MonsterCatalog::Colors.size()) - 1))];
    return {c.r, c.g, c.b, c.a};
}

BattleController::BattleController() = default;

BattleController::~BattleController() {
    if (auto* graphics = engine::Graphics::Current(); graphics && viewHandle_) graphics->RemoveView(viewHandle_);
}

void BattleController::Start() { app = GetComponent<online::GameHost>(); }

core::GameService* BattleController::Game() const { return app ? app->Game.get() : nullptr; }

void BattleController::SaveGame() {
    if (app) app->Save();
}

void BattleController::ResumeWorld(bool pause) {
    if (!app) return;
    if (auto* view = app->Find<WorldView>()) view->Suspend(pause);
}

int BattleController::IndexOf(const BattleUnit& unit) const {
    for (std::size_t i = 0; i < Units.size(); ++i)
        if (&Units[i] == &unit) return static_cast<int>(i);
    return -1;
}

// ---- set-up ---------------------------------------------------------------------------------------------------------

void BattleController::SetUp(const std::string& title) {
    ++Revision;
    // The server's record of a reviewed fight keeps the page the review was opened from.
    if (!serverReview_) OriginPage = app && app->UI ? app->UI->Page() : std::string();
    serverReview_ = serverAsked_ = false;
    Encounter = title;
    Phase = Formation;
    Clock = Elapsed = 0;
    paid = false;
    active_ = true;
    Units.clear();
    Damage.clear();
    spells.clear();
    sparks.clear();
    guards.clear();
    if (app && app->UI) app->UI->Close();
    ResumeWorld(true);

    RetireArena();
    arena_ = std::make_unique<engine::Scene>();
    arenaName = "Quillmoor · Creature Arena · " + base::NewGuid();
    arena_->ambient = Color::FromHex("#9aa9c4");
    stage = arena_->Create("Creature battle stage");

    Cam = engine::Camera{};
    Cam.SetEuler({55, 0, 0});
    Cam.position = kCameraAt;
    Cam.orthographicSize = kPortraitSize;
    Cam.cullingMask = ~(1u << kPortraitLayer);
    Cam.clearColor = {0.1f, 0.24f, 0.28f, 1};
    cameraNode = arena_->Create("Battle camera", stage);
    arena_->Get(cameraNode)->position = Cam.position;
    arena_->Get(cameraNode)->rotation = Cam.rotation;

    backdrop = arena_->Create("Battle backdrop", cameraNode);
    auto& quad = *arena_->Get(backdrop);
    quad.position = {0, 0, 35};
    auto material = std::make_shared<engine::Material>();
    material->shading = engine::Shading::Unlit;
    material->texture = LoadArt("Art/Mobile/battle-garden");
    quad.mesh = engine::MeshRenderer{.mesh = engine::MakePrimitive(engine::PrimitiveKind::Quad),
                                     .material = std::move(material),
                                     .order = -32000};
    if (auto* graphics = engine::Graphics::Current()) viewHandle_ = graphics->AddView(*arena_, Cam, 5);
    Framing();
    Status = "Two creatures in front. Three in back. Tap to swap rows.";
}

void BattleController::RetireArena() {
    if (auto* graphics = engine::Graphics::Current(); graphics && viewHandle_) graphics->RemoveView(viewHandle_);
    viewHandle_ = 0;
    // The scene may still be in use by the caller's pass (a button in the HUD, the battle's own step): it is
    // freed on the next frame instead of now.
    if (arena_) retired_ = std::move(arena_);
    stage = cameraNode = backdrop = {};
}

void BattleController::Framing() {
    if (!arena_) return;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const bool wide = h <= w;
    Cam.orthographicSize = wide ? kLandscapeSize : kPortraitSize;
    Cam.position = kCameraAt - (wide ? kLandscapeLift : 0.0f) * Cam.Up();
    const float aspect = Cam.Aspect(w, h);
    if (!wide) KeepBetweenBands(w, h, aspect);
    FollowPicture(w, h);
    FitPicture(picture_, aspect);
    if (auto* node = arena_->Get(cameraNode)) node->position = Cam.position;
    auto* quad = arena_->Get(backdrop);
    if (!quad || !quad->mesh) return;
    quad->scale = {2 * Cam.orthographicSize * aspect, 2 * Cam.orthographicSize, 1};
    auto& material = *quad->mesh->material;
    if (!material.texture) return;
    const float q = aspect;
    const float t = static_cast<float>(material.texture->Width()) / static_cast<float>(std::max(1, material.texture->Height()));
    material.tiling = q < t ? glm::vec2(q / t, 1) : glm::vec2(1, t / q);
    material.offset = (glm::vec2(1) - material.tiling) * 0.5f;
}

void BattleController::FollowPicture(int w, int h) {
    const engine::Rect target = app && app->UI ? app->UI->FreePicture() : engine::Rect{0, 0, 1, 1};
    // The review opens framed for its picture and a turned screen is framed anew at once; once the fight runs, the
    // view eases into the picture it is left as the review's panels go.
    const glm::ivec2 screen{w, h};
    const float k = std::clamp(1 - std::exp(-kFramingRate * engine::Time::Delta()), 0.0f, 1.0f);
    const auto ease = [k](float from, float to) { return std::abs(to - from) < 1e-4f ? to : from + (to - from) * k; };
    if (Phase == Formation || screen != framedScreen_) {
        picture_ = target;
    } else {
        picture_ = {ease(picture_.x, target.x), ease(picture_.y, target.y), ease(picture_.width, target.width),
                    ease(picture_.height, target.height)};
    }
    framedScreen_ = screen;
}

BattleController::FieldBox BattleController::Field() const {
    // What each creature needs around its rest position: half its height to either side, a little below its feet
    // for the shadow, and up to where the overlay hangs its health bar.
    constexpr float kHalfWidth = 0.5f, kBelowFeet = 0.2f, kMarkRaise = 0.85f;
    const glm::vec3 right = Cam.Right(), up = Cam.Up();
    FieldBox box{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const auto& u : Units) {
        const float x = glm::dot(u.home, right), y = glm::dot(u.home, up);
        box.left = std::min(box.left, x - kHalfWidth * u.visualHeight);
        box.right = std::max(box.right, x + kHalfWidth * u.visualHeight);
        box.low = std::min(box.low, y - kBelowFeet);
        box.high = std::max(box.high, y + kMarkRaise * u.visualHeight);
    }
    return box;
}

void BattleController::FitPicture(const engine::Rect& picture, float aspect) {
    constexpr float kLeast = 0.05f;
    const bool whole = picture.x <= 0 && picture.y <= 0 && picture.width >= 1 && picture.height >= 1;
    if (whole || Units.empty() || aspect <= 0) return;
    // Where the usual view shows the squads, in fractions of the screen.
    const FieldBox box = Field();
    const float size = Cam.orthographicSize;
    const float across = glm::dot(Cam.position, Cam.Right()), upward = glm::dot(Cam.position, Cam.Up());
    const float left = 0.5f + (box.left - across) / (2 * size * aspect);
    const float right = 0.5f + (box.right - across) / (2 * size * aspect);
    const float low = 0.5f + (box.low - upward) / (2 * size), high = 0.5f + (box.high - upward) / (2 * size);
    // What stands over the scene keeps to the picture's top and foot as it keeps to the screen's, so the field
    // keeps its distance to both edges and gives up the height that the picture lost.
    const float top = 1 - picture.y - picture.height;
    const float bottom = low + picture.y;
    // Across, the field moves with the picture's middle; it keeps its width while the picture leaves its usual
    // margin beside it, or half its width where that margin is wider.
    const float width = right - left;
    const float margin = std::clamp(std::min(left, 1 - right), 0.0f, width / 2);
    const float fitted = std::max(kLeast, std::min(width, picture.width - 2 * margin));
    const float middle = picture.x + picture.width * (left + right) / 2;
    FitField({middle - fitted / 2, bottom, fitted, std::max(kLeast, high - top - bottom)}, aspect);
}

void BattleController::KeepBetweenBands(int w, int h, float aspect) {
    if (Units.empty() || aspect <= 0) return;
    const float units = kPortraitUnitsWide * static_cast<float>(h) / static_cast<float>(w);
    const float foot = kPanelHigh / units, room = 1 - (kBandsHigh + kPanelHigh) / units;
    if (room <= 0) return;
    const FieldBox box = Field();
    const float size = Cam.orthographicSize;
    const float across = glm::dot(Cam.position, Cam.Right()), upward = glm::dot(Cam.position, Cam.Up());
    const float low = 0.5f + (box.low - upward) / (2 * size), high = 0.5f + (box.high - upward) / (2 * size);
    if (low >= foot && high <= foot + room) return;
    const float left = 0.5f + (box.left - across) / (2 * size * aspect);
    const float right = 0.5f + (box.right - across) / (2 * size * aspect);
    FitField({left, foot, right - left, room}, aspect);
}

void BattleController::FitField(const engine::Rect& field, float aspect) {
    if (Units.empty() || field.width <= 0 || field.height <= 0 || aspect <= 0) return;
    const FieldBox box = Field();
    const glm::vec3 right = Cam.Right(), up = Cam.Up();
    const float size = std::max({Cam.orthographicSize, (box.high - box.low) / (2 * field.height),
                                 (box.right - box.left) / (2 * field.width * aspect)});
    // The field's middle goes to the middle of its part of the screen.
    const float across = (box.left + box.right) / 2 - (field.x + field.width / 2 - 0.5f) * 2 * size * aspect;
    const float upward = (box.low + box.high) / 2 - (field.y + field.height / 2 - 0.5f) * 2 * size;
    Cam.orthographicSize = size;
    Cam.position += right * (across - glm::dot(Cam.position, right)) + up * (upward - glm::dot(Cam.position, up));
}

BattleUnit& BattleController::AddUnit(int creature, bool enemy, int slot, float health, float attack, float defense) {
    const bool known = core::MonsterCatalog::Known(creature);
    const auto* def = known ? &core::MonsterCatalog::Definition(creature) : nullptr;
    BattleUnit unit;
    unit.resident = creature;
    unit.slot = slot;
    unit.enemy = enemy;
    unit.back = slot > 1;
    unit.name = def ? def->name : std::string();
    unit.hp = unit.maxHP = unit.startHp = health;
    unit.attack = attack;
    unit.defense = defense;
    if (!enemy) {
        const auto* game = Game();
        const auto& monsters = game ? game->S->monsters : std::nullopt;
        if (monsters && creature >= 0 && creature < static_cast<int>(monsters->size())) {
            unit.abilityLevel = (*monsters)[static_cast<std::size_t>(creature)].abilityMastery;
            unit.level = (*monsters)[static_cast<std::size_t>(creature)].level;
        }
        unit.potency = game ? game->SpecialPotency(creature) : 1;
    }
    unit.visualHeight = creature == core::MonsterCatalog::WorldBossId ? 5 : def && def->rarity > 2 ? 2.45f : 2.15f;

    auto& scene = *arena_;
    unit.root = scene.Create(unit.name.empty() ? "Creature" : unit.name, stage);
    if (auto* view = app ? app->Find<WorldView>() : nullptr) {
        view->BattleShadow(scene, unit.root);
        for (const NodeId child : scene.Children(unit.root))
            if (auto* shadow = scene.Get(child); shadow && shadow->sprite) {
                shadow->rotation = engine::EulerDegrees({90, 0, 0});
                shadow->scale = {1.8f, 1, 1};
                shadow->sprite->order = -300;
            }
    }
    unit.art = scene.Create("Animated creature", unit.root);
    auto& art = *scene.Get(unit.art);
    art.rotation = Cam.rotation;
    art.scale = glm::vec3(unit.visualHeight / 2.5f);
    if (const auto sprite = CreatureArt::Get(creature, enemy ? 0 : 1)) art.sprite = engine::SpriteRenderer{.sprite = *sprite};
    Units.push_back(std::move(unit));
    return Units.back();
}

void BattleController::AddSquad() {
    for (const auto& u : sim.Units)
        if (!u.enemy) AddUnit(u.resident, false, u.slot, u.maxHP, u.attack, u.defense);
}

void BattleController::Place(BattleUnit& unit, glm::vec3 home) {
    unit.home = home;
    if (auto* root = arena_ ? arena_->Get(unit.root) : nullptr) root->position = home;
    if (auto* art = arena_ ? arena_->Get(unit.art) : nullptr; art && art->sprite)
        art->sprite->order = 100 + SortOrder(home.z);
}

void BattleController::Arrange() {
    for (const bool enemy : {false, true})
        for (const bool back : {false, true}) {
            std::vector<BattleUnit*> line;
            for (auto& u : Units)
                if (u.enemy == enemy && u.back == back) line.push_back(&u);
            std::stable_sort(line.begin(), line.end(), [](const BattleUnit* a, const BattleUnit* b) { return a->slot < b->slot; });
            const float n = static_cast<float>(line.size());
            for (std::size_t j = 0; j < line.size(); ++j) {
                const float x = (static_cast<float>(j) - (n - 1) / 2) * 2.2f + (enemy ? 0.5f : -0.5f);
                const float z = (back ? 4.8f : 2.0f) * (enemy ? 1.0f : -1.0f);
                Place(*line[j], {x, 0, z});
            }
        }
}

// ---- starting, ending and leaving -----------------------------------------------------------------------------------

void BattleController::StartFight() {
    if (!active_ || Phase != Formation) return;
    if (serverReview_) {
        AskServer();
        return;
    }
    Phase = Fighting;
    Status = PvP ? "The squads clash" : Climb ? "The climb begins" : "The battle begins";
    for (auto& u : Units) {
        u.nextAttack = 0.06f * static_cast<float>(u.slot) + (u.enemy ? 0.85f : 0.7f);
        u.skillAt = 5 + 0.7f * static_cast<float>(u.slot);
    }
    if (!PvP) {
        sim.Start();
        sim.Status = Status;
    }
}

void BattleController::Finish(bool win) {
    if (Phase != Fighting) return;
    Phase = win ? Won : Lost;
    NextFloorAt = engine::Time::Unscaled() + 4;
    if (win) {
        if (!paid) {
            paid = true;
            if (auto* game = Game()) {
                if (Climb) game->RewardClimb(Floor);
                else if (encounter) game->Kill(encounter->id, Boss);
            }
        }
        Status = "Your creatures held the field.";
    } else {
        AutoClimb = false;
        Status = "Train, evolve or change your formation. No supplies lost.";
    }
    SaveGame();
}

void BattleController::Leave() {
    AutoClimb = false;
    if (!active_) return;
    if (Phase == Fighting) Finish(false);
    serverReview_ = serverAsked_ = false;
    Units.clear();
    spells.clear();
    sparks.clear();
    guards.clear();
    active_ = false;
    RetireArena();
    ResumeWorld(false);
    SaveGame();
}

void BattleController::OnPause(bool paused) {
    if (paused) AutoClimb = false;
}

void BattleController::ToggleRow(BattleUnit& unit) {
    if (Phase != Formation || PvP || serverAsked_ || unit.enemy || !active_) return;
    BattleUnit* partner = nullptr;
    for (auto& u : Units)
        if (!u.enemy && u.back != unit.back) {
            partner = &u;
            break;
        }
    if (!partner) return;
    std::swap(unit.slot, partner->slot);
    unit.back = !unit.back;
    partner->back = !partner->back;
    for (BattleUnit* u : {&unit, partner}) {
        const int index = IndexOf(*u);
        if (index >= 0 && index < static_cast<int>(sim.Units.size())) {
            sim.Units[static_cast<std::size_t>(index)].slot = u->slot;
            sim.Units[static_cast<std::size_t>(index)].back = u->back;
        }
    }
    if (auto* game = Game()) game->TeamSlot(unit.resident, unit.slot);
    Arrange();
    SaveGame();
}

int BattleController::SidePower(bool enemy) const {
    // The stats are single precision: a unit whose power is a half in decimals may come out a few units in the last
    // place either side of it. Within that blur it counts as the half it is, which then goes to the even neighbour.
    constexpr double kBlur = 4.0 * std::numeric_limits<float>::epsilon();
    long long total = 0;
    for (const auto& u : Units) {
        if (u.enemy != enemy) continue;
        double power = 10.0 * static_cast<double>(u.attack) + 8.0 * static_cast<double>(u.defense) +
                       0.5 * static_cast<double>(u.maxHP);
        if (const double half = std::floor(power) + 0.5; std::abs(power - half) <= kBlur * std::abs(power))
            power = half;
        total += base::RoundToInt(power);
    }
    return static_cast<int>(std::clamp<long long>(total, 0, 2000000000));
}

int BattleController::LevelOf(const BattleUnit& unit) const {
    if (PvP) {
        const int i = IndexOf(unit);
        if (!arenaReplay || i < 0 || i >= static_cast<int>(arenaReplay->units.size())) return 1;
        return arenaReplay->units[static_cast<std::size_t>(i)].level;
    }
    const auto* game = Game();
    if (unit.enemy) return Climb && game ? (game->S->climbFloor - 1) / 2 + 1 : 1;
    const auto& monsters = game ? game->S->monsters : std::nullopt;
    if (!monsters || unit.resident < 0 || unit.resident >= static_cast<int>(monsters->size())) return 1;
    return (*monsters)[static_cast<std::size_t>(unit.resident)].level;
}

bool BattleController::OwnSide(const BattleUnit& unit) const {
    if (!PvP) return !unit.enemy;
    const bool defended = arenaReplay && arenaReplay->raid && !arenaReplay->attacking;
    return unit.enemy == defended;
}

// ---- per-frame step -------------------------------------------------------------------------------------------------

void BattleController::Update() {
    retired_.reset();
    if (!active_ || !arena_) return;
    Framing();
    const float now = Now();
    std::erase_if(Damage, [now](const BattleDamage& d) { return now - d.born > 1; });
    const float frame = engine::Time::Delta();
    StepUnits(frame, now);
    StepSpells(frame);
    StepGuards();
    arena_->StepTrails(now);
    if (Phase == Won && AutoClimb && engine::Time::Unscaled() >= NextFloorAt) {
        Leave();
        StartAutoClimb();
        return;
    }
    if (Phase != Fighting) return;
    const float dt = Speed * std::min(frame, 0.1f);
    if (PvP) StepReplay(dt);
    else StepLocal(dt);
}

void BattleController::StepUnits(float dt, float now) {
    auto& scene = *arena_;
    const float pull = std::clamp(1 - std::exp(-9 * dt), 0.0f, 1.0f);
    for (auto& u : Units) {
        u.pulse = std::max(0.0f, u.pulse - dt);
        if (auto* root = scene.Get(u.root)) root->position += (u.home - root->position) * pull;
        auto* art = scene.Get(u.art);
        if (!art) continue;
        const int pose = (u.enemy ? 0 : 1) + (now < u.actionUntil ? 2 : 0);
        if (!art->sprite) {
            if (const auto sprite = CreatureArt::Get(u.resident, pose)) art->sprite = engine::SpriteRenderer{.sprite = *sprite};
        } else if (const auto sprite = CreatureArt::Get(u.resident, pose)) {
            art->sprite->sprite = *sprite;
        }
        if (art->sprite)
            art->sprite->color = !u.Alive() ? kFallen : u.pulse > 0 ? kHurt : Clock < u.wardUntil ? kWarded : Color::White();
        const float s = std::sin(2.5f * now + static_cast<float>(u.slot));
        const float h = u.visualHeight / 2.5f;
        art->position = u.Alive() ? glm::vec3(0, 0.035f * s, 0) : glm::vec3(0);
        art->scale = {h * (1 - 0.01f * s), h * (1 + 0.014f * s), h};
    }
}

}  // namespace world
