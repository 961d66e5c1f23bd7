#pragma once
// What navigation and other areas set of the social and guild pages: the tab that "Guild activities" opens on.

#include <string>

namespace ui {

struct SocialState {
    std::string guildTab = "Aid";  // "Aid" or "Hunt"
};

}  // namespace ui
