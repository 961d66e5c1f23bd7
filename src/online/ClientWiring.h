#pragma once
// How the root's clients lean on one another once they are all attached: the live poll hands its realm, raid and
// world boss parts to their clients; cloud progress is the settlement sync as the gates see it; the store waits
// for the backup and the supplies sync, and after an action has the settlement, realm, raids and sentinels read
// again; a queued content refresh waits for the raid, backup, realm and world boss requests. The root calls it
// once, after attaching every client; a client that is missing is left out.

#include "engine/core/Entity.h"

namespace online {

void WireClients(engine::Entity& root);

}  // namespace online
