/*
 * Moves the interface between pages and keeps the history, the revision and the realm selection in
 * step. Open pushes a frame of the page being left and Back pops one; with no frame left, Back
 * falls through to Close. Each change of page raises NavigationRevision and clears confirm.
 * BrowsingRealm decides where Close lands, so the ways home clear it first.
 */
#include "ui/frame/Navigation.h"

#include <algorithm>

namespace ui {

void RealmSelection::ClearSelection() {
    mapSearchOpen = false;
    mapTargetKind = -1;
    realmPlayer = -1;
    realmMode = 0;
    realmTile = {-1, -1};
    realmDragging = false;
}

void RealmSelection::CenterOn(int x, int y) {
    realmCentered = true;
    realmCenter = {static_cast<float>(x), static_cast<float>(y)};
    // Only ever zooms in: 0.5 becomes 1, while 2 stays 2.
    realmZoom = std::max(realmZoom, 1.0f);
}

void RealmSelection::ShowSettlement(int player, int x, int y) {
    CenterOn(x, y);
    realmPlayer = player;
    realmTile = {x, y};
}

void Navigation::Open(const std::string& page) {
    if (page == Page) return;
    if (hooks) {
        hooks->SuppressWorldPointer();
        hooks->EndTyping();
    }
    if (Page == kWorld || page == kWorld) realm.ClearSelection();
    ++NavigationRevision;
    if (page == kWorld) {
        BrowsingRealm = true;
        // The map is a root: entering it drops the history, while leaving it for a page pushes a
        // "World" frame that Back returns to.
        history.clear();
    } else if (!Page.empty()) {
        history.push_back({Page, Selected, scroll, invitation, editingFormation});
    }
    Previous = Page;
    Page = page;
    scroll = {0, 0};
    confirm.clear();
    if (hooks) hooks->Opened(page);
}

void Navigation::Close() {
    if (hooks) {
        hooks->SuppressWorldPointer();
        hooks->EndTyping();
    }
    ++NavigationRevision;
    Page = BrowsingRealm ? kWorld : "";
    confirm.clear();
    history.clear();
    realm.ClearSelection();
    realm.realmPinched = false;
}

void Navigation::Back() {
    if (hooks && hooks->BattleActive()) return;
    if (hooks) hooks->EndTyping();
    if (Page == kWorld) {
        // One layer goes per call: first the search tray and target card together, then the
        // selection, and with nothing selected the player travels home.
        if (realm.mapSearchOpen || realm.mapTargetKind >= 0) {
            realm.mapSearchOpen = false;
            realm.mapTargetKind = -1;
        } else if (realm.Empty()) {
            ReturnToTallory();
        } else {
            realm.ClearSelection();
        }
        return;
    }
    if (history.empty()) {
        Close();
        return;
    }
    ++NavigationRevision;
    // Copied out, because pop_back destroys the element.
    const NavigationFrame frame = history.back();
    history.pop_back();
    Page = frame.page;
    Selected = frame.selected;
    scroll = frame.scroll;
    invitation = frame.invitation;
    editingFormation = frame.editingFormation;
    confirm.clear();
    if (hooks) hooks->Returned(Page);
}

void OpenFormation(Navigation& nav, int lodge, int usable) {
    nav.Open("Formation");
    nav.formationSlot = 0;
    nav.swapSlot = -1;
    // Set after Open, which saves the old value in the history frame. With 3 usable lodges, 5
    // becomes 2; with 0, the inner max keeps the upper bound at 0.
    nav.editingFormation = std::clamp(lodge, 0, std::max(0, usable - 1));
}

void Navigation::ReturnToTallory() {
    if (hooks && !hooks->TravelHome()) return;
    // Must precede Close, which would otherwise land on the map again.
    BrowsingRealm = false;
    Close();
}

void Navigation::OpenBuilding(int i) {
    Open("Building");
    Selected = i;
}

void Navigation::ResetNavigation() {
    BrowsingRealm = false;
    Close();
}

void Navigation::ResetAccountNavigation() {
    if (hooks) hooks->ResetSafety020();
    BrowsingRealm = false;
    Close();
    realm.legendSelected = -1;
    realm.realmZoom = 1;
    realm.realmPlayer = -1;
    realm.realmMode = 0;
    realm.legendArchive = false;
    realm.realmCentered = false;
    realm.realmCenter = {64, 64};
    realm.realmTile = {-1, -1};
}

}  // namespace ui
