#pragma once
// What the clients need of the interface, the world view and the battle scene, declared here so that the arrows
// point one way: TalloryUI, WorldView and BattleController implement these, and a test passes a fake.

#include "engine/render/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace core {
struct ArenaReply;
}

namespace online {

// A part of the screen that the interface leaves the keeper: `room` (fractions, y from the bottom), and the strip
// at the screen's foot (a fraction of its height) that the interface's bars cover, so that the land may end above
// it while the view brings him there. `building`, the building the interface wants shown beside him, as it stands on
// the screen now (fractions, y from the bottom), is to stand in the room with him where both fit.
struct KeeperRoom {
    engine::Rect room;
    float foot = 0;
    std::optional<engine::Rect> building;
};

class InterfaceHooks {
public:
    virtual ~InterfaceHooks() = default;
    // The name of the open page; empty when the world HUD shows.
    virtual const std::string& Page() const = 0;
    // Grows whenever the player navigates; a client that changes the page on a reply compares it first.
    virtual int NavigationRevision() const = 0;
    virtual void Open(const std::string& page) = 0;
    // Leaves every page (and its history).
    virtual void Close() = 0;
    // Leaves every page and the realm map: the world takes the whole screen (placement and decoration editing).
    virtual void ResetNavigation() { Close(); }
    // The page of a building, with that building selected.
    virtual void OpenBuilding(int building) = 0;
    // The page of a resident; `invitation` when the keeper met the resident in the world.
    virtual void OpenResident(int resident, bool invitation) = 0;
    // True when the interface covers the screen point (x, y from the bottom-left, in pixels).
    virtual bool Blocks(float x, float y) const = 0;
    // The same test while a building is being placed: the placement HUD's bands (and the guide's panel).
    virtual bool PlacementBlocks(float x, float y) const = 0;
    // The id of the world entity whose label the interface shows at the screen point (x, y from the bottom-left,
    // in pixels), so that a tap on the label goes to what it names; empty where no label stands.
    virtual std::string LabelledEntity(float x, float y) const {
        (void)x;
        (void)y;
        return {};
    }
    virtual void ResetAccountNavigation() = 0;
    // A march sent at navigation revision `navigation` has left: the realm screens show it, unless the player has
    // moved on since (another revision, or a negative one).
    virtual void MarchStarted(int navigation) = 0;
    // Switches the interface to the language of that code when it is one of the interface's languages.
    virtual void UseLanguage(const std::string& code) { (void)code; }
    // Where updates and phone notifications lead; an interface without these pages ignores them.
    virtual void ReturnToTallory() {}
    virtual void OpenMarchNotification() { Open("Marches"); }
    // The part of the screen (fractions, y from the bottom) the world camera draws into while decorations are
    // edited (`garden`) or a building is placed: what the editing HUD's bands leave free.
    virtual engine::Rect EditViewport0181(bool garden) const {
        (void)garden;
        return {0, 0, 1, 1};
    }
    // The part of the screen (fractions, y from the bottom) that the interface leaves to the scene under it: all of
    // it, less the strip that a panel docked at its foot or its side takes. A scene frames itself into this picture
    // as it would into the whole screen.
    virtual engine::Rect FreePicture() const { return {0, 0, 1, 1}; }
    // Where the keeper stands clear of what the interface lays over the world, while the usual view may leave him
    // beneath it; none: he may stand anywhere.
    virtual std::optional<KeeperRoom> KeeperRoom() const { return std::nullopt; }
    // The realm map's visible tile window as a query ("?mx0=..&my0=..&mx1=..&my1=.."); empty off the map.
    virtual std::string RealmQuery() const { return {}; }
    // The player is looking around the realm map; no battle replay opens over it.
    virtual bool BrowsingRealm() const { return false; }
};

class WorldHooks {
public:
    virtual ~WorldHooks() = default;
    virtual bool HasCamera() const = 0;
    // Builds the zone again; `preserveView` keeps the camera where it is.
    virtual void Rebuild(bool preserveView) = 0;
    virtual bool EditingGarden() const = 0;
    // Binds the open garden editor's selection and pending edit to a replaced state; `redraw` builds the zone anew.
    virtual void RebindGardenSelection021(bool redraw) = 0;
    virtual void EndGarden() = 0;
    virtual bool Placing() const = 0;
    virtual void CancelPlacement() = 0;
};

class BattleHooks {
public:
    virtual ~BattleHooks() = default;
    virtual bool Active() const = 0;
    // 0 arranged, 1 fighting, 2 won, 3 lost.
    virtual int BattlePhase() const = 0;
    // Starts an arranged fight; nothing in another phase.
    virtual void StartFight() = 0;
    // Replays a server-decided fight; false (nothing changes) when a battle runs or the record is not playable.
    virtual bool BeginArena(std::shared_ptr<const core::ArenaReply> reply) = 0;
    virtual void Leave() = 0;
    // The squad review of a fight that the server decides was confirmed and waits for the server's record, which
    // `BeginArena` then takes in its place.
    virtual bool AwaitingServerFight() const { return false; }
    // The fight is a climb battle, a replay of a raid, and the page it was started from ("" = none).
    virtual bool ClimbBattle() const = 0;
    virtual bool RaidReplay() const = 0;
    virtual std::string BattleOrigin() const = 0;
};

}  // namespace online
