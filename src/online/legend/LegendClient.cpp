/*
 * Adds the legendary encounters' rules to the march client it derives from. Act builds an action
 * with a fresh nonce and passes it to Dispatch; the overrides say which actions need supplies,
 * what follows acceptance and which reply entries are kept. Featured and Progress look things up
 * in the inherited State.
 */
#include "online/legend/LegendClient.h"

#include "base/Crypto.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/StoredSettings.h"
#include "online/GameHost.h"
#include "online/Hooks.h"

#include <algorithm>

namespace online {

using protocol::LegendaryAction;
using protocol::LegendaryReply;
using protocol::LegendarySite;

namespace {

bool EndsWith(const std::string& text, std::string_view end) {
    // The size test must come first: for a shorter text the unsigned subtraction would wrap around
    // and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool KnownCreature(int creature) { return creature >= 0 && creature < core::MonsterCatalog::Count(); }

}  // namespace

LegendClient::LegendClient() : LegendClient(engine::StoredSettings::Shared()) {}

LegendClient::LegendClient(engine::StoredSettings& settings) : MarchActionClient(kMarch, settings) {}

double LegendClient::Now() const { return app && app->Game ? app->Game->Now : 0; }

const LegendarySite* LegendClient::Featured() const {
    return State && !State->sites.empty() ? &State->sites.front() : nullptr;
}

// Null means either no state yet or no entry for this creature. The pointer is valid only while
// State keeps its lists.
const LegendarySite* LegendClient::Progress(int creature) const {
    if (!State) return nullptr;
    const auto& list = State->Collection();
    const auto found = std::find_if(list.begin(), list.end(), [creature](const auto& s) { return s.creature == creature; });
    return found == list.end() ? nullptr : &*found;
}

void LegendClient::Act(const std::string& path, int creature, int march, bool rally) {
    if (!MayAct()) return;
    LegendaryAction action{.creature = creature, .march = march, .slot = app->Game->ActivityFormation(),
                           .rally = rally, .nonce = base::NewGuid(), .path = path};
    Dispatch(std::move(action));
}

// A claim is sent without the supplies step; only the two paths that send a march ask for it.
bool LegendClient::NeedsSupplies(const LegendaryAction& action) const {
    return action.path == kStart || action.path == kJoin;
}

void LegendClient::Accepted(const LegendaryAction& action, int navigation) {
    if (EndsWith(action.path, "start") || EndsWith(action.path, "join")) {
        MarchStarted(navigation);
        app->Notice(std::string(kAssigned));
    } else {
        // Any path not ending in "start" or "join" is handled as a claim and has no march to
        // follow.
        if (app->UI) app->UI->Open("Legends");
        app->Notice(std::string(kClaimed));
    }
}

void LegendClient::CleanReply(LegendaryReply& reply) const {
    // Both lists are filtered because Progress may read either. If the first site is dropped, the
    // next one moves to the front, the place Featured reads.
    const auto unknown = [](const LegendarySite& site) { return !KnownCreature(site.creature); };
    std::erase_if(reply.sites, unknown);
    if (reply.collection) std::erase_if(*reply.collection, unknown);
    std::erase_if(reply.reports, [](const auto& report) { return !KnownCreature(report.creature); });
}

}  // namespace online
