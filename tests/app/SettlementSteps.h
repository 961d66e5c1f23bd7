#pragma once
// What a keeper does in the tallory once the guide is over, each by pointer as a player would: claims objectives,
// buys a land and makes it home, sends the airship, uses what it brings on a construction, raises and heals
// sentinels, and decorates. Each step checks the wallet and the state that the game's own server holds, and names
// itself when it fails.

#include "Player.h"

#include "core/GameState.h"

namespace playtest {

// The settlement as the game's own server holds it now.
core::GameState Held(Player& p);

void ClaimObjectives(Player& p);
void BuyALandAndMakeItHome(Player& p);
void SendTheAirship(Player& p);
void SpeedUpAConstruction(Player& p);
void TrainAndHealSentinels(Player& p);
void Decorate(Player& p);

}  // namespace playtest
