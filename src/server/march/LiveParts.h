#pragma once
// The realm's parts of the live poll: the realm around the map's view, the raid state and the world boss, each
// under a revision that is the digest of the part without its clock, so that the revision changes with the view
// and with every timed event (an arrival, a spawn) and an unchanged poll sends nothing but the revisions.

namespace server {

class Community;
class Raids;
class World;
class WorldBoss;
class Store;

void AddRealmLiveParts(Community& community, const Store& store, const Raids& raids, const World& world,
                       const WorldBoss& boss);

}  // namespace server
