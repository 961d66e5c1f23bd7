#pragma once
// Chooses the one screen that draws the open page. The order of the table is fixed here, with the conditions that
// depend on the guide, the guild and the guild tab; the screens themselves come from the areas, which provide one
// screen a slot at start-up. A page that no full-screen screen takes is drawn over the page background
// (chats and the realm map) or in the shared page frame, whose body may be provided too.

#include "ui/frame/Screen.h"

#include <array>
#include <memory>
#include <string>

namespace ui {

// Every place a screen can be provided for. The first block is the router's table in its order.
enum class Slot {
    SafetyPage, Halloween, Vip, Climb, Store, Shop, Building, Marches, JoinRaid, Objectives, CreatureDetail,
    Settings, Research, Bag, Speedups, Layouts, Creatures, GuildSettings, GuildCommunity, Social, Services,
    GuildHub, Communication, Construction, Encounter, Keeper, Resident,
    // drawn over the page background
    PrivateChat, Chat, WorldMap,
    // bodies of the shared page frame
    Regions, Admin, Password, ChatLanguage, Arena, GuildActivities,
    // bodies of an area's own frame (the social frame's player card)
    PlayerTallory,
    // the game layer outside pages
    Capture, BattleHud, PlacementHud, GardenHud, WorldLabels, Hud,
    // none: the shared frame with an empty column
    None,
};
inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::None);

// What the choice of a screen depends on besides the page name.
struct RouteContext {
    bool tutorialActive = false;  // the guide's lessons run
    bool inGuild = false;
    std::string guildTab = "Aid";
};

// The slot that draws `page` (never "" or "Capture", which the GUI pass draws itself).
Slot RouteFor(const std::string& page, const RouteContext& context);
// Full-screen slots lay themselves out over the whole interface; the others draw inside the page rectangle.
bool FullScreen(Slot slot);

class PageRouter {
public:
    void Provide(Slot slot, std::unique_ptr<Screen> screen) { screens_[Index(slot)] = std::move(screen); }
    // The screen provided for the slot, or null.
    Screen* At(Slot slot) const { return slot == Slot::None ? nullptr : screens_[Index(slot)].get(); }
    // Every screen forgets what the last account typed into it.
    void ForgetAccount() {
        for (const auto& screen : screens_)
            if (screen) screen->ForgetAccount();
    }

private:
    static std::size_t Index(Slot slot) { return static_cast<std::size_t>(slot); }
    std::array<std::unique_ptr<Screen>, kSlotCount> screens_;
};

}  // namespace ui
