/*
 * Each replay takes the same path: Side turns a list of creature ids and one stat line into a
 * team, the march code fights it out, Expect checks the outcome and length, and the remaining
 * reply fields are filled in by hand. A fight that ends differently or outside its time bounds
 * throws, so changed combat numbers show up as an error naming the replay.
 */
#include "app/ReplayFixtures.h"

#include "core/Combat.h"
#include "core/MonsterCatalog.h"
#include "server/march/Marches.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

// Filled by position below, so the field order matters: {6, 260, 42, 12} is level 6, 260 health,
// 42 attack and 12 defense.
struct Stats {
    int level;
    float hp, attack, defense;
};

// A creature's place in the list becomes its slot, and the whole side shares one stat line.
std::vector<core::ArenaCreature> Side(const std::vector<int>& ids, Stats stats, bool enemy) {
    std::vector<core::ArenaCreature> side;
    for (std::size_t slot = 0; slot < ids.size(); ++slot)
        side.push_back({.id = ids[slot], .level = stats.level, .slot = static_cast<int>(slot), .hp = stats.hp,
                        .attack = stats.attack, .defense = stats.defense, .enemy = enemy});
    return side;
}

server::MarchSquad Squad(int account, const std::string& name, std::vector<core::ArenaCreature> team) {
    return {.account = account, .name = name, .team = std::move(team)};
}

// The fight must have ended the way the tour shows it and last between `shortest` and `longest` seconds.
void Expect(const core::ArenaReply& fight, bool win, float shortest, float longest, const char* name) {
    // Both bounds are inclusive: with 6 and 30, a fight of exactly 30 s passes.
    if (fight.win != win || fight.duration < shortest || fight.duration > longest)
        throw std::runtime_error(std::string(name) + " ended " + (fight.win ? "won" : "lost") + " after " +
                                 std::to_string(fight.duration) + " s");
}

const std::vector<int> kStarterSquad{1, 4, 0, 2, 3};

}  // namespace

core::ArenaReply ArenaReviewReplay() {
    auto fight = server::Marches::Fight({Squad(0, "Moon Keeper", Side(kStarterSquad, {6, 260, 42, 12}, false))},
                                        Side({21, 33, 48, 9, 15}, {5, 180, 30, 9}, true));
    Expect(fight, true, 6, 30, "The arena replay");
    fight.opponent = "Lantern Duelist";
    fight.attacking = true;
    fight.rating = 1248;
    fight.delta = 18;
    return fight;
}

core::ArenaReply RaidReviewReplay() {
    auto fight =
        server::Marches::Fight({Squad(1, "Ivy Lantern", Side(kStarterSquad, {3, 240, 36, 10}, false))},
                               Side({24, 7, 18, 30, 11}, {2, 150, 22, 8}, true));
    Expect(fight, true, 4, 60, "The raid replay");
    fight.opponent = "Raid Practice";
    fight.raid = true;
    fight.attacking = true;
    fight.attacker = 1;
    fight.defender = 3;
    fight.loot = {2000, 2000, 2000, 2000};
    return fight;
}

core::ArenaReply BossReviewFight() {
    constexpr int kMaximum = 1000000;
    // The boss enters already hurt, at 967380 of 1000000 health, while the reply still reports the
    // full maximum.
    core::ArenaCreature boss{.id = core::MonsterCatalog::WorldBossId, .level = 60, .hp = kMaximum - 32620.0f,
                             .attack = 900, .defense = 120, .enemy = true};
    const auto squad = Side({core::MonsterCatalog::UltraId, 4, 0, 2, 3}, {25, 700, 160, 30}, false);
    auto fight = server::Marches::Fight({Squad(1, "Moon Keeper", squad)}, {boss});
    Expect(fight, false, 5, core::CombatSim::TimeLimit, "The world boss fight");
    // Relies on the units listing the squad first and the boss last: five creatures put the boss
    // at index 5, so any lower source is a squad member.
    const auto bossIndex = static_cast<int>(fight.units.size()) - 1;
    int dealt = 0;
    // Only positive amounts that the squad lands on the boss count as damage.
    for (const auto& blow : *fight.events)
        if (blow.target == bossIndex && blow.source < bossIndex && blow.amount > 0) dealt += blow.amount;
    fight.opponent = "Quilltory Dreadmaw";
    fight.boss = true;
    fight.attacking = true;
    fight.damage = dealt;
    fight.bossId = 1;
    fight.bossMaximum = kMaximum;
    return fight;
}

}  // namespace app
