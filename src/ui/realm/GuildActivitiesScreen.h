#pragma once
// The body of "Guild activities" on a tab other than aid and hunt: everything the guild does together in one
// column. The raven hunts (today's allowance, the open hunt rallies to join, the last results), the guild's other
// rallies (raids, world boss, frontier and legendary encounters) that are gathering or marching, the lodge that
// would go, and the ways into the aid, hunt and marches pages.

#include "protocol/Realm.h"
#include "ui/frame/Screen.h"

#include <vector>

namespace ui {

class TalloryUI;
class JoinRallyScreen;
class MarchesScreen;

// The hunt rallies still open or marching, in the server's order.
std::vector<protocol::RealmRally> OpenHunts(const std::vector<protocol::RealmRally>& rallies);
// The first `limit` finished hunts, in the server's order.
std::vector<protocol::RealmRally> FinishedHunts(const std::vector<protocol::RealmRally>& rallies, std::size_t limit);
// A hunt rally the player can still join: not joined, room for a squad, not yet departed.
bool HuntJoinable(const protocol::RealmRally& rally, double now);

class GuildActivitiesScreen final : public Screen {
public:
    GuildActivitiesScreen(TalloryUI& ui, MarchesScreen& marches, JoinRallyScreen& join)
        : ui(ui), marches_(marches), join_(join) {}
    void Draw() override { GuildActivitiesPage(); }
    void GuildActivitiesPage();

private:
    void Overview(const protocol::RealmGuild& guild);
    void RavenHunts(const protocol::RealmGuild& guild, double now);
    void HuntCard(const protocol::RealmRally& rally, double now);
    void GuildRallies();
    void Statuses(const std::string& action, const std::string& status);
    TalloryUI& ui;
    MarchesScreen& marches_;
    JoinRallyScreen& join_;
};

}  // namespace ui
