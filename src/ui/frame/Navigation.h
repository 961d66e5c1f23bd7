#pragma once
// Which page is open and how the player got there: the open page with its per-page state, the history of pages
// that Back returns to, and the revision that clients compare before changing the page on a late reply.

#include <glm/vec2.hpp>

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

struct Navigation {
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

    // Opens a page; the page already open does nothing.
    void Open(const std::string& page);
    // Leaves every page: back to the realm map while browsing it, else to the world.
    void Close();
    // One step back through the history; with none, Close.
    void Back();
    // A full reset, for entering or leaving an account.
    void ResetAccountNavigation();
};

}  // namespace ui
