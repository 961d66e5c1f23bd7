/*
 * Answers whether a client should poll in this frame, from the open page, the account and the
 * caller's own next time. The short Due gathers these from the host and the clock, and the long
 * one decides, with Visible looking the page up in the policy that is loaded on first use. The
 * caller must raise next once it polls, since Due only ever lowers it to 0.
 */
#include "online/polling/ScreenPolling020.h"

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"

#include <algorithm>
#include <stdexcept>

namespace online {

namespace {

bool Lists(const std::vector<std::string>& pages, std::string_view page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

}  // namespace

const PollPolicy020& ScreenPolling020::Policy() {
    // If loading throws, the static stays uninitialized and the next call tries again.
    static const PollPolicy020 policy = [] {
        const auto text = engine::Resources::Text(kResource);
        if (!text) throw std::runtime_error("Missing polling policy");
        return base::FromJson<PollPolicy020>(*text);
    }();
    return policy;
}

bool ScreenPolling020::Visible(std::string_view group, std::string_view page) {
    const auto& groups = Policy().groups;
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == group; });
    if (found == groups.end()) throw std::invalid_argument("Unknown poll group: " + std::string(group));
    return Lists(found->pages, page);
}

float ScreenPolling020::LiveInterval(std::string_view page) {
    const auto& policy = Policy();
    return Lists(policy.livePages, page) ? policy.liveActiveSeconds : policy.liveBackgroundSeconds;
}

bool ScreenPolling020::Due(const GameHost& app, std::string_view group, bool ready, bool pending, float& next) {
    const std::string page = app.UI ? app.UI->Page() : std::string();
    return Due(group, page, app.AccountId(), ready, pending, static_cast<float>(engine::Time::Unscaled()), next);
}

bool ScreenPolling020::Due(std::string_view group, std::string_view page, int account, bool ready, bool pending,
                           float now, float& next) {
    const bool visible = Visible(group, page);
    if (account != owner) {
        previous.reset();
        owner = account;
        next = 0;
    }
    // Arriving on a page of the group skips the remaining wait: with next at 40 and now at 33,
    // next drops to 0 and the poll is due at once.
    if (visible && previous != page) next = 0;
    previous = std::string(page);
    // Off the group's pages, a client with data and nothing pending is not due however late it is,
    // unless next is 0.
    return now >= next && (pending || visible || !ready || next <= 0);
}

}  // namespace online
