#pragma once
// The gates a client waits on before it sends an action, as the root's own clients answer them: the cloud
// backup before anything that spends (`CloudProgress::BeforeCommerce`), the settlement's wait before a server
// action (`AuthorityClient020::BeforeAction`) and whether the backup is ready. Each reads the client's `app` when
// asked, so a gate made in `Awake` follows the host it finds; without the client it answers false.

#include "online/Answers.h"

#include <functional>

namespace online {

class GameHost;

AnswerGate BackupGate(GameHost* const& app);
AnswerGate SettlementGate(GameHost* const& app);
std::function<bool()> BackupReady(GameHost* const& app);

}  // namespace online
