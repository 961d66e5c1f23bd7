/*
 * Plays out a fight between two sides whose units sit together in one list and are addressed by
 * their index in it. The units are added first, then the start gives each its timers; a unit added
 * later would keep zero timers and be due at once. Each step advances the clock, lets the units
 * act, and then decides the outcome, which is final once it leaves Running. Basic attacks and
 * damaging specials all pass through one damage routine, and every occurrence goes through one
 * reporting routine that feeds both the visual effects and the recorded events.
 */
#include "core/Combat.h"

#include "core/MonsterCatalog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

// An unknown creature is still added, only with an empty name. Level, evolution, ability level and
// potency keep their defaults unless the caller sets them through the returned index.
int CombatSim::Add(int creature, bool enemy, int slot, float health, float attack, float defense) {
    CombatUnit unit;
    unit.resident = creature;
    unit.enemy = enemy;
    unit.slot = slot;
    unit.back = slot > 1;
    unit.hp = unit.maxHP = unit.startHp = health;
    unit.attack = attack;
    unit.defense = defense;
    if (MonsterCatalog::Known(creature)) unit.name = MonsterCatalog::Definition(creature).name;
    Units.push_back(std::move(unit));
    return static_cast<int>(Units.size()) - 1;
}

void CombatSim::Start() {
    if (started_) return;
    started_ = true;
    for (auto& u : Units) {
        // The slot offset keeps a squad from striking all at once: in slot 2 a player's unit first
        // strikes at 0.12 + 0.7 = 0.82 s and a foe at 0.97 s.
        u.nextAttack = 0.06f * static_cast<float>(u.slot) + (u.enemy ? 0.85f : 0.7f);
        u.skillAt = 5 + 0.7f * static_cast<float>(u.slot);
    }
}

bool CombatSim::SideAlive(bool enemy) const {
    return std::any_of(Units.begin(), Units.end(), [&](const CombatUnit& u) { return u.enemy == enemy && u.Alive(); });
}

CombatOutcome CombatSim::Step(float dt) {
    if (!started_ || outcome_ != CombatOutcome::Running) return outcome_;
    Clock += std::max(0.0f, dt);
    Elapsed += std::max(0.0f, dt);
    // The list is fixed before anyone acts, so a unit felled earlier in this step still gets the
    // basic attack it was due. Its special does not fire, because UseSkill checks for life again.
    std::vector<int> acting;
    for (int i = 0; i < static_cast<int>(Units.size()); ++i)
        if (Units[static_cast<std::size_t>(i)].Alive()) acting.push_back(i);
    for (const int i : acting) {
        auto& u = Units[static_cast<std::size_t>(i)];
        // A stunned unit loses its turn only when its basic attack falls due, and until then its
        // special is held back too.
        if (u.stunTurns > 0) {
            if (Clock >= u.nextAttack) {
                --u.stunTurns;
                u.nextAttack = Clock + AttackInterval;
                Status = u.name + " · Stunned: turn skipped";
                Emit(CombatEffect::Kind::StunSkip, i, i, 0, false);
            }
            continue;
        }
        if ((u.enemy || AutoSkills) && Clock >= u.skillAt) UseSkill(i);
        auto& actor = Units[static_cast<std::size_t>(i)];
        if (Clock >= actor.nextAttack) {
            // The next attack counts from the current clock, not from the moment it was due, so a
            // long step gives one attack at most: a step of 4 s does not yield two.
            actor.nextAttack = Clock + AttackInterval;
            const int target = Target(!actor.enemy);
            // The target is -1 when the unit's own special has just felled the last foe; the
            // attack timer is spent all the same.
            if (target >= 0) Hit(i, target, actor.attack, false);
        }
    }
    // The foes are checked first, so a step in which both sides fall, or in which the last foe
    // falls as time runs out, is a win.
    if (!SideAlive(true))
        outcome_ = CombatOutcome::Won;
    else if (!SideAlive(false) || Elapsed >= TimeLimit)
        outcome_ = CombatOutcome::Lost;
    return outcome_;
}

CombatOutcome CombatSim::Run(float dt) {
    Start();
    // The time limit ends every fight; the bound only guards against a zero step.
    const int steps = static_cast<int>(TimeLimit / std::max(dt, 0.001f)) + 2;
    for (int i = 0; i < steps && outcome_ == CombatOutcome::Running; ++i) Step(dt);
    return outcome_;
}

// Prefers the front row, then the lowest slot, and returns -1 when nobody on that side lives. On
// equal slots the earlier unit in the list stays chosen.
int CombatSim::Target(bool enemySide) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(Units.size()); ++i) {
        const auto& u = Units[static_cast<std::size_t>(i)];
        if (u.enemy != enemySide || !u.Alive()) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const auto& b = Units[static_cast<std::size_t>(best)];
        if (u.back != b.back ? !u.back : u.slot < b.slot) best = i;
    }
    return best;
}

std::string CombatSim::SkillName(int index) const {
    const int id = Units[static_cast<std::size_t>(index)].resident;
    return MonsterCatalog::Known(id) ? MonsterCatalog::Definition(id).SkillName() : std::string();
}

void CombatSim::UseSkill(int index) {
    // A call that comes too early, or for a fallen or stunned unit, is dropped here before the
    // cooldown is touched, so the special is not lost.
    if (!started_ || outcome_ != CombatOutcome::Running || index < 0 || index >= static_cast<int>(Units.size())) return;
    auto& u = Units[static_cast<std::size_t>(index)];
    if (!u.Alive() || Clock < u.skillAt || u.stunTurns > 0) return;
    u.skillAt = Clock + SkillInterval;
    std::vector<int> foes = LivingFoes(u.enemy);
    if (foes.empty()) return;
    Status = u.name + " · " + SkillName(index);
    Emit(CombatEffect::Kind::Cast, index, index, 0, true);
    const float p = u.potency;
    const float a = u.attack;
    // This creature is picked out by id before the skill number is looked up, so its catalogue
    // skill has no effect here.
    if (u.resident == MonsterCatalog::WrennaId) {
        StunFrontSlots(index, std::move(foes), MonsterDef::StunTargets(u.abilityLevel));
        return;
    }
    // An unknown creature falls back to skill 0, the single heavy blow.
    const int skill = MonsterCatalog::Known(u.resident) ? MonsterCatalog::Definition(u.resident).skill : 0;
    switch (skill) {
        case 0:
            Hit(index, Weakest(foes), a * 2.4f * p, true);
            break;
        case 1:
            // Potency 1 lets 0.55 of the damage through; potency 1.2 lets 0.46 through.
            WardAllies(index, 1 - 0.45f * p);
            break;
        case 2:
            HealMostWounded(index, p);
            break;
        case 3:
            for (const int f : foes) Hit(index, f, p * a * 1.1f, true);
            break;
        default:
            for (const int f : FrontRowOr(foes)) Hit(index, f, p * a * 1.8f, true);
            break;
    }
}

std::vector<int> CombatSim::LivingFoes(bool enemy) const {
    std::vector<int> foes;
    for (int i = 0; i < static_cast<int>(Units.size()); ++i) {
        const auto& f = Units[static_cast<std::size_t>(i)];
        if (f.enemy != enemy && f.Alive()) foes.push_back(i);
    }
    return foes;
}

// The list must not be empty, which UseSkill ensures. Compares plain hit points, not the share of
// the maximum.
int CombatSim::Weakest(const std::vector<int>& foes) const {
    int weakest = foes.front();
    for (const int f : foes)
        if (Units[static_cast<std::size_t>(f)].hp < Units[static_cast<std::size_t>(weakest)].hp) weakest = f;
    return weakest;
}

std::vector<int> CombatSim::FrontRowOr(const std::vector<int>& foes) const {
    std::vector<int> front;
    for (const int f : foes)
        if (!Units[static_cast<std::size_t>(f)].back) front.push_back(f);
    return front.empty() ? foes : front;
}

// Takes its own copy of the list because it sorts it. Units in equal slots keep their list order,
// and a count above the number of foes stuns them all.
void CombatSim::StunFrontSlots(int caster, std::vector<int> foes, int count) {
    std::stable_sort(foes.begin(), foes.end(), [&](int x, int y) {
        return Units[static_cast<std::size_t>(x)].slot < Units[static_cast<std::size_t>(y)].slot;
    });
    const int n = std::min(static_cast<int>(foes.size()), count);
    for (int k = 0; k < n; ++k) {
        // Set rather than added, so repeated stuns do not pile up.
        Units[static_cast<std::size_t>(foes[static_cast<std::size_t>(k)])].stunTurns = 1;
        Emit(CombatEffect::Kind::Stun, caster, foes[static_cast<std::size_t>(k)], 0, true);
    }
}

void CombatSim::WardAllies(int caster, float factor) {
    const bool enemy = Units[static_cast<std::size_t>(caster)].enemy;
    for (int i = 0; i < static_cast<int>(Units.size()); ++i) {
        auto& ally = Units[static_cast<std::size_t>(i)];
        if (ally.enemy != enemy || !ally.Alive()) continue;
        // A new ward replaces the running one, restarting its time and taking over its factor,
        // even if that factor protects less.
        ally.wardUntil = Clock + WardSeconds;
        ally.wardFactor = factor;
        Emit(CombatEffect::Kind::Ward, caster, i, 0, true);
    }
}

// Picks the lowest share of health, caster included: 120 of 400 goes before 50 of 100. At 350 of
// 400 with potency 1 the heal of 100 stops at the maximum, and 50 is reported.
void CombatSim::HealMostWounded(int caster, float potency) {
    const bool enemy = Units[static_cast<std::size_t>(caster)].enemy;
    int wounded = -1;
    for (int i = 0; i < static_cast<int>(Units.size()); ++i) {
        const auto& ally = Units[static_cast<std::size_t>(i)];
        if (ally.enemy != enemy || !ally.Alive()) continue;
        // The clamp only keeps the index valid while no ally has been picked yet; the test below
        // does not read this unit then.
        const auto& best = Units[static_cast<std::size_t>(std::max(wounded, 0))];
        if (wounded < 0 || ally.hp / ally.maxHP < best.hp / best.maxHP) wounded = i;
    }
    if (wounded < 0) return;
    auto& ally = Units[static_cast<std::size_t>(wounded)];
    const float before = ally.hp;
    ally.hp = std::min(ally.maxHP, ally.hp + 0.25f * ally.maxHP * potency);
    Emit(CombatEffect::Kind::Heal, caster, wounded, ally.hp - before, true);
}

void CombatSim::Hit(int from, int to, float raw, bool skill) {
    auto& target = Units[static_cast<std::size_t>(to)];
    const float factor = Clock < target.wardUntil ? target.wardFactor : 1.0f;
    // The minimum of 2 applies before the ward, so a warded blow can do less. Raw 100 against
    // defense 50 gives 100 - 20 = 80, or 44 under a factor of 0.55.
    float damage = std::max(2.0f, raw - 0.4f * target.defense) * factor;
    if (!target.enemy && PlayerInvulnerable) damage = 0;
    const float before = target.hp;
    target.hp = std::max(0.0f, target.hp - damage);
    // Only health really lost is counted: a blow of 80 on a unit with 30 left adds 30 to both
    // totals.
    const float taken = std::max(0.0f, std::max(0.0f, before) - std::max(0.0f, target.hp));
    Units[static_cast<std::size_t>(from)].damageDealt += taken;
    target.damageTaken += taken;
    Emit(CombatEffect::Kind::Hit, from, to, taken, skill);
}

// Must be called after the change it reports, since the event stores the target's health as it is
// now. Casts reach the effects only, not the recorded events.
void CombatSim::Emit(CombatEffect::Kind kind, int source, int target, float amount, bool skill) {
    Effects.push_back({kind, source, target, amount, skill});
    if (kind == CombatEffect::Kind::Cast) return;
    ArenaEvent event;
    event.time = Clock;
    event.hp = Units[static_cast<std::size_t>(target)].hp;
    event.source = source;
    event.target = target;
    event.skill = skill;
    switch (kind) {
        case CombatEffect::Kind::Hit:
            event.kind = "hit";
            // Rounds up, so a blow of 0.3 is recorded as 1, and caps the value so that the
            // conversion stays within the range of int.
            event.amount = static_cast<int>(std::min(std::ceil(amount), 2.0e9f));
            break;
        case CombatEffect::Kind::Stun: event.kind = "stun"; break;
        case CombatEffect::Kind::StunSkip: event.kind = "stun_skip"; break;
        case CombatEffect::Kind::Ward: event.kind = "ward"; break;
        default:
            event.kind = "heal";
            event.amount = static_cast<int>(std::min(std::ceil(amount), 2.0e9f));
            break;
    }
    Events.push_back(std::move(event));
}

// Can be taken at any time; while the fight still runs, it reports no win. Health is the starting
// value, whereas attack and defense are read as they stand now.
ArenaReply CombatSim::Record() const {
    ArenaReply reply;
    reply.ok = true;
    reply.win = outcome_ == CombatOutcome::Won;
    reply.duration = Clock;
    for (const auto& u : Units) {
        ArenaCreature c;
        c.id = u.resident;
        c.level = u.level;
        c.evolution = u.evolution;
        c.slot = u.slot;
        c.hp = u.startHp;
        c.attack = u.attack;
        c.defense = u.defense;
        c.enemy = u.enemy;
        reply.units.push_back(c);
    }
    reply.events = Events;
    return reply;
}

}  // namespace core
