/*
 * Gives the shared root pointer its one definition, starting as null.
 */
#include "online/GameHost.h"

namespace online {

GameHost* GameHost::Instance = nullptr;

}  // namespace online
