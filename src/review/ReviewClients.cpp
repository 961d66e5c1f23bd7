/*
 * Fills the commerce and guild advancement clients from JSON resources instead of from a server. A
 * missing resource or client raises ReviewFailure, which ends the tour.
 */
#include "review/ReviewClients.h"

#include "base/Json.h"
#include "base/Time.h"
#include "engine/core/Resources.h"
#include "online/commerce/CommerceClient.h"
#include "online/guild/GuildAdvancementClient.h"

namespace review {

void LoadCommerce(online::GameHost& app, const char* fixture) {
    const auto text = engine::Resources::Text(fixture);
    if (!text) throw ReviewFailure(std::string("the store fixture ") + fixture + " is missing");
    auto& commerce = Client<online::CommerceClient>(app, "commerce client");
    commerce.State = base::FromJson<protocol::CommerceReply>(*text);
    // The client's server clock runs from the reply's time, as it does for every reply it receives.
    if (commerce.State->now >= online::MonotonicClock::kEarliest)
        commerce.serverClock.Accept(commerce.State->now, base::MonotonicSeconds());
}

GuildReviewFixture155 ReadGuildFixture() {
    const auto text = engine::Resources::Text(kGuildFixture);
    if (!text) throw ReviewFailure(std::string("the guild fixture ") + kGuildFixture + " is missing");
    return base::FromJson<GuildReviewFixture155>(*text);
}

// Uses only the guild half of the fixture; a tour that needs the sentinels calls ReadGuildFixture
// itself.
void LoadGuildAdvancement(online::GameHost& app) {
    Client<online::GuildAdvancementClient>(app, "guild advancement client").State = ReadGuildFixture().guild;
}

}  // namespace review
