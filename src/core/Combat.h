#pragma once
// The scene-free combat simulator: two sides of creatures fight in real time, every creature striking on its own
// timer and firing its special skill every few seconds, until one side has fallen or the time is up. The battle
// scene steps it once a frame and draws what it reports; the server runs the same rules to the end and sends the
// fight as a battle record, which the scene replays.

#include "core/ArenaReply.h"

#include <string>
#include <vector>

namespace core {

// One creature in a fight.
struct CombatUnit {
    int resident = 0;  // creature id
    int slot = 0;      // place in its squad, 0-4; slots 0 and 1 stand in front
    int level = 1;     // shown level (and written into the battle record)
    int evolution = 0;
    int stunTurns = 0;     // basic attacks still to be skipped
    int abilityLevel = 0;  // special-skill mastery
    float potency = 1;     // strength factor of the special
    float wardFactor = 0.55f;
    std::string name;
    bool enemy = false;  // the far side: the foes of a local fight, the defenders of a server fight
    bool back = false;
    float hp = 0;
    float maxHP = 0;
    float startHp = 0;
    float attack = 0;
    float defense = 0;
    float nextAttack = 0;  // battle-clock time of the next basic attack
    float skillAt = 0;     // battle-clock time from which the special is ready
    float wardUntil = 0;
    float damageDealt = 0;
    float damageTaken = 0;

    bool Alive() const { return hp > 0; }
};

// What happened in a step, for the scene's visuals: the scene takes the list and clears it.
struct CombatEffect {
    enum class Kind {
        Cast,      // the source fired its special (acting pose for 0.42 s)
        Hit,       // a blow; `amount` is the damage actually taken
        Stun,      // the target is stunned
        StunSkip,  // the target skipped a stunned turn
        Ward,      // the target is warded for 4 s
        Heal,      // the target regained `amount` health
    };
    Kind kind = Kind::Hit;
    int source = 0;  // indices into `CombatSim::Units`
    int target = 0;
    float amount = 0;
    bool skill = false;  // from the source's special
};

enum class CombatOutcome { Running, Won, Lost };

class CombatSim {
public:
    static constexpr float TimeLimit = 120;
    static constexpr float AttackInterval = 1.65f;
    static constexpr float SkillInterval = 8;
    static constexpr float WardSeconds = 4;

    std::vector<CombatUnit> Units;  // the player's side first, then the foes
    float Clock = 0;
    float Elapsed = 0;
    bool AutoSkills = true;           // the player's units fire their specials by themselves
    bool PlayerInvulnerable = false;  // the administrator's assist: blows to the player's side do nothing
    std::string Status;
    std::vector<CombatEffect> Effects;
    std::vector<ArenaEvent> Events;  // the fight as a battle record's events

    // Adds a unit and returns its index; `back` follows from the slot.
    int Add(int creature, bool enemy, int slot, float health, float attack, float defense);

    bool Started() const { return started_; }
    CombatOutcome Outcome() const { return outcome_; }

    // Begins the fight: staggered first attacks, specials ready after 5 s.
    void Start();
    // Advances the fight by `dt` battle seconds; does nothing before `Start` or after the end.
    CombatOutcome Step(float dt);
    // Runs the fight to its end in steps of `dt`.
    CombatOutcome Run(float dt = 1.0f / 30);
    // Fires the special of unit `index` when it lives, is not stunned and its special is ready.
    void UseSkill(int index);

    // The fight as the battle record that a server sends: the units as they started, the events, the length and
    // whether the near side (the player's, the attackers) won.
    ArenaReply Record() const;

private:
    void Hit(int from, int to, float raw, bool skill);
    // The specials' steps: the living units of the other side, the one with the fewest hit points, those not in
    // the back row (all when none is), and the effects on foes and allies.
    std::vector<int> LivingFoes(bool enemy) const;
    int Weakest(const std::vector<int>& foes) const;
    std::vector<int> FrontRowOr(const std::vector<int>& foes) const;
    void StunFrontSlots(int caster, std::vector<int> foes, int count);
    void WardAllies(int caster, float factor);
    void HealMostWounded(int caster, float potency);
    int Target(bool enemySide) const;
    void Emit(CombatEffect::Kind kind, int source, int target, float amount, bool skill);
    bool SideAlive(bool enemy) const;
    std::string SkillName(int index) const;

    bool started_ = false;
    CombatOutcome outcome_ = CombatOutcome::Running;
};

}  // namespace core
