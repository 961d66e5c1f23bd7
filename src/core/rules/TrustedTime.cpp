// Trusted time, server grants and raid supplies: the rules engine's own names for the server's applications.

#include "core/GameService.h"

namespace core {

void GameService::ApplyTrustedTime(double now) { ServerGrants::ApplyTrustedTime(*this, now); }

bool GameService::RecoverCompletedBuildings(const std::vector<CompletedBuilding>* completed) {
    return completed && ServerGrants::RecoverCompletedBuildings(*S, *completed);
}

std::array<int, 4> GameService::RaidSupplies() const { return ServerGrants::RaidSupplies(*S); }

void GameService::ApplyRaidSupplies(const std::array<int, 4>& balances) {
    ServerGrants::ApplyRaidSupplies(*S, balances);
}

bool GameService::ValidRaidSave(const GameState* state) { return ServerGrants::ValidRaidSave(state); }

bool GameService::ApplyBossReward(const BossReward* reward) { return ServerGrants::ApplyBossReward(*S, reward); }

bool GameService::GrantBetaUltra(int place) { return ServerGrants::GrantBetaUltra(*S, place); }

}  // namespace core
