#pragma once
// The battle scene: it stages every fight of the game in an engine scene of its own, apart from the world view.
// Local fights against a world enemy or a climb floor step the core's combat simulator and show what it reports;
// fights that the server decided are replayed from their battle record, event by event on the battle clock. The
// battle HUD draws over the scene and drives it through the operations below.

#include "core/Combat.h"
#include "core/LocalBattle.h"
#include "engine/core/Component.h"
#include "engine/render/Scene.h"
#include "online/Hooks.h"
#include "world/Art.h"
#include "world/WorldView.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online {
class GameHost;
}

namespace world {

// A creature in a battle: its fighting state (as the simulator keeps it) and its figure on the stage.
struct BattleUnit : core::CombatUnit {
    float pulse = 0;           // seconds of hurt flash left
    float visualHeight = 2.15f;
    float actionUntil = 0;     // frame time until which the acting pose shows
    engine::NodeId root;       // the unit's object on the stage
    engine::NodeId art;        // its creature sprite
    glm::vec3 home{0.0f};      // rest position
};

// A floating damage number, rising and fading over its one-second life.
struct BattleDamage {
    glm::vec3 position{0.0f};
    int amount = 0;
    float born = 0;  // frame time of creation
    bool enemy = false;
};

// A glowing spark flying in a short arc from the acting unit to its target, bursting into seven sparks.
struct BattleSpell {
    engine::NodeId node;
    glm::vec3 start{0.0f}, end{0.0f};
    float age = 0;
    bool burst = false;
    engine::Color color;
    engine::Material material;  // what the sparks' materials are copied from
};

struct SpellSpark {
    engine::NodeId node;
    glm::vec3 velocity{0.0f};
    float age = 0;
};

// A small sentinel beside a unit whose squad marched with support troops.
struct SentinelVisual {
    const BattleUnit* unit = nullptr;  // units live in a deque, which keeps their addresses while it grows
    engine::NodeId art;
    int tier = 0;
};

class BattleController final : public engine::Component, public online::BattleHooks {
public:
    enum Phases { Formation = 0, Fighting = 1, Won = 2, Lost = 3 };
    static constexpr float kTimeLimit = core::CombatSim::TimeLimit;
    static constexpr int kMaxUnits = 30;
    static constexpr int kPortraitLayer = 30;

    BattleController();
    ~BattleController() override;

    void Start() override;
    void Update() override;
    void OnPause(bool paused) override;

    // ---- start operations ---------------------------------------------------------------------------------------
    // A fight against a world enemy, opening on the squad review. In server-owned mode the server decides it:
    // "Enter Battle" sends it there, and the server's record replaces the review.
    bool Begin(const WorldEntity& enemy);
    bool BeginClimb();
    void StartAutoClimb();
    bool BeginArena(std::shared_ptr<const core::ArenaReply> reply) override;
    void StartFight() override;
    void Leave() override;
    bool Active() const override { return active_; }
    bool AwaitingServerFight() const override { return serverReview_ && serverAsked_; }
    // The squad review of a world fight that the server will decide.
    bool ServerReview() const { return serverReview_; }
    int BattlePhase() const override { return Phase; }

    // ---- during a battle ----------------------------------------------------------------------------------------
    void ToggleRow(BattleUnit& unit);
    void UseSkill(BattleUnit& unit);
    int SidePower(bool enemy) const;
    int LevelOf(const BattleUnit& unit) const;
    bool OwnSide(const BattleUnit& unit) const;
    std::vector<core::BattleReward018> ResultRewards() const;
    bool WorldBossReplay() const { return PvP && arenaReplay && arenaReplay->boss; }
    // The replay of a fight against a world enemy that the server decided for the settlement it owns: it reads as
    // the keeper's own fight, with what the server paid for it.
    bool WorldFightReplay() const { return PvP && arenaReplay && WorldFight(*arenaReplay); }
    // A record of no march, climb or encounter kind that names no attacking player: a world fight.
    static bool WorldFight(const core::ArenaReply& record);
    bool RaidReplay() const override { return PvP && arenaReplay && arenaReplay->raid; }
    bool ClimbBattle() const override { return Climb; }
    std::string BattleOrigin() const override { return OriginPage; }
    // The index of a unit in `Units`; -1 when it is none of them.
    int IndexOf(const BattleUnit& unit) const;
    // The march result text of a raid record.
    static std::string MarchResult(const core::ArenaReply& record);

    // ---- state --------------------------------------------------------------------------------------------------
    std::deque<BattleUnit> Units;
    std::vector<BattleDamage> Damage;
    int Phase = Formation;
    bool AutoSkills = true;
    float Speed = 1;
    float Elapsed = 0;
    float Clock = 0;
    std::string Encounter;
    std::string Status;
    bool Boss = false;
    engine::Camera Cam;
    int Floor = 0;
    core::BattleRewards Reward;  // what the fight pays when won
    bool Climb = false;
    bool PvP = false;
    bool AutoClimb = false;
    double NextFloorAt = 0;
    int Revision = 0;
    std::string OriginPage;

    online::GameHost* app = nullptr;
    std::string arenaName;  // the name of this battle's scene, new at every set-up
    engine::NodeId stage, cameraNode, backdrop;
    std::optional<WorldEntity> encounter;  // a copy: the world's list may be rebuilt meanwhile
    bool paid = false;
    std::shared_ptr<const core::ArenaReply> arenaReplay;
    int replayIndex = 0;
    core::CombatSim sim;  // the local fight's rules; unused in replays
    std::vector<BattleSpell> spells;
    std::vector<SpellSpark> sparks;
    std::vector<SentinelVisual> guards;

    // The battle's scene while one is set up; none otherwise.
    engine::Scene* Arena() { return arena_.get(); }

private:
    // What both start operations share, with the battle's title.
    void SetUp(const std::string& title);
    // "Enter Battle" on a server-decided review: the fight goes to the server, once.
    void AskServer();
    // Takes a fight that the device decides into the scene: its rewards, its simulator and a unit for each fighter.
    void Stage(core::LocalBattle battle);
    void AddSquad();
    BattleUnit& AddUnit(int creature, bool enemy, int slot, float health, float attack, float defense);
    void Arrange();
    void RallyLayout();
    void Place(BattleUnit& unit, glm::vec3 home);
    void Framing();
    // Moves the picture that the view frames into toward the one the interface leaves it (on a `w` by `h` screen).
    void FollowPicture(int w, int h);
    // The squads' extent along the camera's right and up: every creature from its feet to the marks over it.
    struct FieldBox {
        float left, right, low, high;
    };
    FieldBox Field() const;
    // Frames the usual view into `picture` (fractions of the screen, y from the bottom) of a screen of that aspect,
    // as the usual view frames the whole screen.
    void FitPicture(const engine::Rect& picture, float aspect);
    // On a portrait screen shorter than the usual view is made for, widens and moves the view so that the squads
    // keep to the band that the overlay's title and card panel leave them.
    void KeepBetweenBands(int w, int h, float aspect);
    // Widens and moves the view so that every creature stands in `field` (fractions of the screen, y from the
    // bottom) of a screen of that aspect; never closer than the usual view.
    void FitField(const engine::Rect& field, float aspect);
    void Finish(bool win);
    void StepUnits(float dt, float now);
    void StepLocal(float dt);
    void StepReplay(float dt);
    void ApplyEvent(const core::ArenaEvent& event);
    void ShowEffects();
    void FromSim();
    void Lunge(BattleUnit& from, const BattleUnit& to);
    void AddDamage(const BattleUnit& target, float raise, int amount);
    void Impact(const BattleUnit& source, const BattleUnit& target, engine::Color color);
    void AddSentinelVisual(BattleUnit& unit, int tier);
    void StepSpells(float dt);
    void StepGuards();
    void RetireArena();
    void SaveGame();
    void ResumeWorld(bool pause);
    core::GameService* Game() const;

    bool active_ = false;
    bool serverReview_ = false, serverAsked_ = false;
    std::unique_ptr<engine::Scene> arena_;
    std::unique_ptr<engine::Scene> retired_;  // the previous battle's scene, freed on the next frame
    int viewHandle_ = 0;
    engine::Rect picture_{0, 0, 1, 1};  // the part of the screen the view is framed into
    glm::ivec2 framedScreen_{0, 0};
    engine::Material sparkMaterial_;
};

// The rarity colour of a creature.
engine::Color RarityColor(int creature);

}  // namespace world
