#pragma once
// Which page is open and how the player got there: the open page with its per-page state, the history of pages
// that Back returns to, and the revision that clients compare before changing the page on a late reply. What opening
// a page does beyond that (ending text entry, refreshing the page's client) goes through `NavigationHooks`, which
// the interface implements; every caller of Open, Close and Back gets the same behaviour.

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ui {

// A page as it was left, restored by Back.
struct NavigationFrame {
    std::string page;
    int selected = 0;
    glm::vec2 scroll{0, 0};
    bool invitation = false;
    int editingFormation = 0;
};

// The realm map's selection, which navigation clears as the player comes and goes.
struct RealmSelection {
    bool mapSearchOpen = false;
    int mapSearchKind = 4;  // the search tray's kind and minimum level stay as the player left them
    int mapSearchLevel = 1;
    int mapTargetKind = -1;  // -1: no target card
    int realmPlayer = -1;
    int realmMode = 0;
    glm::ivec2 realmTile{-1, -1};
    bool realmDragging = false, realmPinched = false, realmCentered = false;
    float realmZoom = 1;
    glm::vec2 realmCenter{64, 64};
    int legendSelected = -1;
    bool legendArchive = false;

    // Nothing is selected on the map.
    bool Empty() const { return realmMode <= 0 && realmTile.x < 0; }
    // Closes the search tray and the target card and drops the selection and any drag.
    void ClearSelection();
    // Centres the camera on a tile, at zoom 1 or closer.
    void CenterOn(int x, int y);
    // Centres on a settlement's tile and selects the settlement and its tile.
    void ShowSettlement(int player, int x, int y);
};

// What navigation asks of the rest of the interface.
class NavigationHooks {
public:
    virtual ~NavigationHooks() = default;
    // The world drops its press or drag and ignores the pointer for the rest of the frame.
    virtual void SuppressWorldPointer() = 0;
    // Native and in-place text entry end.
    virtual void EndTyping() = 0;
    // After the page changed to `page` by Open: its client refreshes and its own state resets.
    virtual void Opened(const std::string& page) = 0;
    // After Back returned to `page`: its client refreshes, and the state it was left in stays.
    virtual void Returned(const std::string& page) = 0;
    virtual bool BattleActive() const = 0;
    // Travels home; false when the rules refuse.
    virtual bool TravelHome() = 0;
    // The player-safety page's drafts are forgotten.
    virtual void ResetSafety020() = 0;
};

struct Navigation {
    static constexpr const char* kWorld = "World";

    std::string Page;
    std::string Previous;
    int Selected = 0;
    bool invitation = false;
    int editingFormation = 0;
    glm::vec2 scroll{0, 0};
    std::string confirm;
    std::vector<NavigationFrame> history;
    int NavigationRevision = 0;
    bool BrowsingRealm = false;
    RealmSelection realm;
    int marchTab018 = 0;  // marches screen: 0 active marches, 1 guild rallies, 2 reports
    std::string guildTab = "Aid";
    NavigationHooks* hooks = nullptr;
    // The squad editor's selected slot and the slot waiting for a second tap to swap (-1: none).
    int formationSlot = 0;
    int swapSlot = -1;

    bool IsOpen() const { return !Page.empty(); }
    // Opens a page; the page already open does nothing.
    void Open(const std::string& page);
    // Leaves every page: back to the realm map while browsing it, else to the world.
    void Close();
    // One step back: the realm map's own layers first, then the history; with none, Close. Nothing in a battle.
    void Back();
    // Travels home and closes every page; stays when travel is refused.
    void ReturnToTallory();
    // Opens "Building" showing building i.
    void OpenBuilding(int i);
    // Leaves the realm and closes every page.
    void ResetNavigation();
    // A full reset, for entering or leaving an account.
    void ResetAccountNavigation();
};

// Opens the squad editor on one lodge (clamped to the usable lodges), at its first slot.
void OpenFormation(Navigation& nav, int lodge, int usable);

}  // namespace ui
