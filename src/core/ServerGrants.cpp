/*
 * Writes server results directly into a GameState, within the bounds that save validation sets.
 * Wallet and raidDebt act as a pair: RaidSupplies joins them into signed balances, and
 * ApplyRaidSupplies splits such balances again. The time correction depends on clockVersion still
 * being 0, so ApplyTrustedTime calls it before setting that to 1. Boss rewards use
 * bossRewardThrough as a high-water mark, which makes a repeated delivery harmless.
 */
#include "core/ServerGrants.h"

#include "core/GameTables.h"

namespace core {
namespace {

constexpr int kUltraId = 175;
constexpr std::size_t kEssence = 4, kCharms = 6;

bool FourWithin(const std::vector<int>& values, int low, int high) {
    return values.size() == 4 &&
           std::all_of(values.begin(), values.end(), [&](int v) { return v >= low && v <= high; });
}

}  // namespace

// Shifts running timers by the clock's lead, so the time left is kept. With the clock at 1000 and
// now at 900, a finish of 1030 becomes 930, still 30 away; one of 950 would become 850 and is
// raised to 900.
void ServerGrants::PullBackForTrustedTime(GameState& s, double& clock, double now) {
    if (s.clockVersion == 0 && now < clock) {
        const double gap = clock - now;
        for (auto& b : s.buildings)
            if (b.target > 0) b.finish = std::max(now, b.finish - gap);
        // Zero means no voyage; without this test the max would turn it into a finish time.
        if (s.voyageFinish > 0) s.voyageFinish = std::max(now, s.voyageFinish - gap);
        for (auto& cooldown : s.cooldowns) cooldown.until = std::max(now, cooldown.until - gap);
        clock = now;
    }
    // Runs whether or not the timers were shifted. Counters are only lowered: at 1700000000 the
    // day is 19675, so 19680 drops to it and 19670 stays.
    const double day = std::floor(now / 86400);
    if (day < s.pactMarketDay) s.pactMarketDay = static_cast<int>(day);
    if (day < s.contractCharmDay) s.contractCharmDay = static_cast<int>(day);
}

bool ServerGrants::RecoverCompletedBuildings(GameState& s, const std::vector<CompletedBuilding>& completed) {
    bool changed = false;
    for (const auto& entry : completed) {
        if (entry.building < 0 || entry.building >= static_cast<int>(s.buildings.size())) continue;
        // A level above the building's own limit would make every later save fail.
        if (entry.level < 1 || entry.level > GameTables::BuildingLimit(entry.building)) continue;
        auto& b = s.buildings[static_cast<std::size_t>(entry.building)];
        if (b.level >= entry.level) continue;
        b.level = entry.level;
        // The recorded level has reached the running job's goal, so the job ends here. A leftover
        // target would break the rule in ValidBuilding that a target is 0 or level + 1.
        if (b.target > 0 && b.level >= b.target) {
            b.jobId.reset();
            b.finish = b.duration = b.helpSeconds = 0;
            b.target = 0;
        }
        changed = true;
    }
    return changed;
}

std::array<int, 4> ServerGrants::RaidSupplies(const GameState& s) {
    const bool debt = s.raidDebt.size() == 4;
    std::array<int, 4> supplies{};
    for (std::size_t i = 0; i < 4; ++i) {
        const long long wallet = i < s.wallet.size() ? s.wallet[i] : 0;
        const long long owed = debt ? s.raidDebt[i] : 0;
        // The subtraction is done in 64 bits and clamped, so extreme values cannot overflow int.
        supplies[i] = static_cast<int>(std::clamp<long long>(wallet - owed, INT32_MIN, INT32_MAX));
    }
    return supplies;
}

void ServerGrants::ApplyRaidSupplies(GameState& s, const std::array<int, 4>& balances) {
    if (s.raidDebt.size() != 4) s.raidDebt.assign(4, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        // Clamping first keeps -b representable. A balance of -120 gives wallet 0 and debt 120;
        // 300 gives wallet 300 and debt 0.
        const int b = std::clamp(balances[i], -SupplyLimit, SupplyLimit);
        if (i < s.wallet.size()) s.wallet[i] = std::max(0, b);
        s.raidDebt[i] = std::max(0, -b);
    }
}

bool ServerGrants::ValidRaidSave(const GameState* s) {
    if (!s) return false;
    if (!FourWithin(s->raidDebt, 0, SupplyLimit)) return false;
    if (!s->raids) return true;
    const auto& raids = *s->raids;
    if (raids.seq < 0) return false;
    if (raids.baseline && !FourWithin(*raids.baseline, -SupplyLimit, SupplyLimit)) return false;
    if (raids.pending) {
        const auto& p = *raids.pending;
        if (!p.balance || p.balance->size() != 4 || !p.delta || p.delta->size() != 4) return false;
    }
    return true;
}

bool ServerGrants::ApplyBossReward(GameState& s, const BossReward* reward) {
    if (!reward || reward->id <= 0 || reward->id <= s.bossRewardThrough) return false;
    if (reward->essence != 5000 || reward->charms != 50) return false;
    if (s.wallet.size() <= kCharms) return false;
    // Both limits keep the result within 10000000: 9995000 + 5000 just fits, while 9999951 + 50
    // would be one over. A refusal leaves bossRewardThrough alone, so the same reward can be
    // applied once there is room.
    if (s.wallet[kEssence] > 9995000 || s.wallet[kCharms] >= 9999951) return false;
    s.wallet[kEssence] += 5000;
    s.wallet[kCharms] += reward->charms;
    s.bossRewardThrough = reward->id;
    return true;
}

bool ServerGrants::GrantBetaUltra(GameState& s, int place) {
    if (place < 1 || place > 100) return false;
    if (!s.monsters || s.monsters->size() <= kUltraId) return false;
    auto& ultra = (*s.monsters)[kUltraId];
    // Compared before the writes below, so repeating the same grant returns false.
    const bool changed = place != s.betaPlace || !ultra.owned || ultra.evolution != 5;
    s.betaPlace = place;
    ultra.owned = true;
    ultra.evolution = 5;
    return changed;
}

}  // namespace core
