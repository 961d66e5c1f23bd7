#pragma once
// The battle replays that review tours play in the battle scene, fought by the server's own march fight (the
// combat simulator) with the fields its raid and world boss resolvers add.

#include "core/ArenaReply.h"

namespace app {

// An arena challenge that the player wins, short enough to watch at double speed and long enough to photograph.
core::ArenaReply ArenaReviewReplay();
// A raid on a practice settlement: still fighting after a few seconds, over well within the time limit.
core::ArenaReply RaidReviewReplay();
// A world boss fight of the five-creature squad led by the ultra creature against the boss of a million health.
core::ArenaReply BossReviewFight();

}  // namespace app
