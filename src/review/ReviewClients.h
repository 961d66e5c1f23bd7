#pragma once
// The game's clients as the tours reach them: found on the game's object, or the tour ends there.

#include "online/GameHost.h"
#include "review/ReviewFixtures.h"
#include "review/ReviewRunner.h"

#include <string>

namespace review {

// The client of type T; `name` says in the failure which one the tour needed.
template <class T>
T& Client(online::GameHost& app, const char* name) {
    auto* client = app.Find<T>();
    if (!client) throw ReviewFailure(std::string("the tour needs the ") + name);
    return *client;
}

// Puts the commerce reply of the fixture resource `fixture` into the commerce client, as if it had just arrived,
// so that the store and the shared market show its offers.
void LoadCommerce(online::GameHost& app, const char* fixture);

// The guild tour's fixture, read from the resources.
GuildReviewFixture155 ReadGuildFixture();

// Puts the fixture guild's advancement (power, technologies, shop) into the guild advancement client.
void LoadGuildAdvancement(online::GameHost& app);

}  // namespace review
