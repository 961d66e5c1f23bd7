#pragma once
// Before an order that spends resources on the server: waits until the server's settlement holds every local
// change (the settlement sync has sent what it journaled), and answers whether it does. Without a settlement sync
// (a local game) there is nothing to wait for.

#include "base/Routine.h"

namespace online {

class GameHost;

base::Task<bool> SuppliesInSync(GameHost* app);

}  // namespace online
