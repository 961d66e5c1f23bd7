#include "ui/frame/Navigation.h"

namespace ui {

namespace {
constexpr const char* kWorldPage = "World";
}

void Navigation::Open(const std::string& page) {
    if (page == Page) return;
    ++NavigationRevision;
    if (page == kWorldPage) {
        BrowsingRealm = true;
        history.clear();
    } else if (!Page.empty()) {
        history.push_back({Page, Selected, scroll, invitation, editingFormation});
    }
    Previous = Page;
    Page = page;
}

void Navigation::Close() {
    ++NavigationRevision;
    Page = BrowsingRealm ? kWorldPage : "";
    confirm.clear();
    history.clear();
}

void Navigation::Back() {
    if (history.empty()) {
        Close();
        return;
    }
    ++NavigationRevision;
    const NavigationFrame frame = history.back();
    history.pop_back();
    Page = frame.page;
    Selected = frame.selected;
    scroll = frame.scroll;
    invitation = frame.invitation;
    editingFormation = frame.editingFormation;
    confirm.clear();
}

void Navigation::ResetAccountNavigation() {
    BrowsingRealm = false;
    Close();
}

}  // namespace ui
