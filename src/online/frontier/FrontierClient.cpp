/*
 * Supplies the frontier's own parts of the march client it derives from. Act fills in an action
 * and hands it to Dispatch, while Accepted and CleanReply override hooks of the base. FindSite
 * reads the State inherited from there.
 */
#include "online/frontier/FrontierClient.h"

#include "base/Crypto.h"
#include "core/GameService.h"
#include "engine/core/StoredSettings.h"
#include "online/GameHost.h"
#include "online/Hooks.h"

#include <algorithm>

namespace online {

using protocol::FrontierAction;
using protocol::FrontierReply;
using protocol::FrontierSite;

FrontierClient::FrontierClient() : FrontierClient(engine::StoredSettings::Shared()) {}

FrontierClient::FrontierClient(engine::StoredSettings& settings) : MarchActionClient(kMarch, settings) {}

int FrontierClient::Carry(const FrontierSite& site) {
    // A capacity of zero or less counts as not given: tier 2 then allows 600, so a stock of 1000
    // yields 600 and one of 450 yields 450. Negative stock yields 0.
    const int capacity = site.capacity > 0 ? site.capacity : site.tier * 300;
    return std::max(0, std::min(site.stock, capacity));
}

// The pointer leads into State, so it must not be kept once State is replaced or reset.
const FrontierSite* FrontierClient::FindSite(int id) const {
    if (!State) return nullptr;
    const auto found = std::find_if(State->sites.begin(), State->sites.end(), [id](const auto& s) { return s.id == id; });
    return found == State->sites.end() ? nullptr : &*found;
}

void FrontierClient::Act(const std::string& path, int site, int march, int slot) {
    if (!MayAct()) return;
    FrontierAction action{.site = site, .march = march, .path = path};
    const auto& state = *app->Game->S;
    if (slot < 0) {
        action.slot = app->Game->ActivityFormation();
    } else {
        action.slot = slot;
        // A slot past the end of the formations is still sent, but without a team.
        if (state.formations && slot < static_cast<int>(state.formations->size()))
            action.lodgeTeam = (*state.formations)[static_cast<std::size_t>(slot)].team;
    }
    action.nonce = base::NewGuid();
    Dispatch(std::move(action));
}

void FrontierClient::Accepted(const FrontierAction&, int navigation) {
    MarchStarted(navigation);
    app->Notice(std::string(kAssigned));
}

void FrontierClient::CleanReply(FrontierReply& reply) const {
    // Kinds 0 to 5 stay and 6 goes; tier 0 is accepted, id 0 is not.
    std::erase_if(reply.sites, [](const FrontierSite& site) {
        return site.id <= 0 || site.kind < 0 || site.kind > kGuildEnemy || site.tier < 0;
    });
    std::erase_if(reply.reports, [](const auto& report) { return report.kind < 0 || report.kind > kGuildEnemy; });
}

}  // namespace online
