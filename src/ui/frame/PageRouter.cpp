/*
 * Maps a page name to the slot that draws it by testing names in a fixed order, where the first
 * match wins. RouteFor asks the full-screen table first and then tries the remaining names; a name
 * in neither gives Slot::None. Some names occur twice, and the context decides which entry takes
 * them, so reordering the tests can change the result.
 */
#include "ui/frame/PageRouter.h"

#include <initializer_list>
#include <string_view>

namespace ui {

namespace {

bool Any(const std::string& page, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        if (page == name) return true;
    return false;
}

Slot FullScreenFor(const std::string& page, const RouteContext& c) {
    const bool aidOrHunt = c.guildTab == "Aid" || c.guildTab == "Hunt";
    if (Any(page, {"Player safety", "Privacy & Safety"})) return Slot::SafetyPage;
    if (page == "Halloween") return Slot::Halloween;
    if (page == "VIP") return Slot::Vip;
    if (Any(page, {"Climb", "Climb rewards", "Climb rankings"})) return Slot::Climb;
    if (page == "Store") return Slot::Store;
    if (page == "Shop") return Slot::Shop;
    if (page == "Building") return Slot::Building;
    if (page == "Marches") return Slot::Marches;
    if (page == "Join raid") return Slot::JoinRaid;
    // During the guide's lessons this test fails, and "Quests" falls through to Slot::Resident
    // further down.
    if (page == "Quests" && !c.tutorialActive) return Slot::Objectives;
    if (page == "Creature") return Slot::CreatureDetail;
    // Subpages share the screen: "Settings / " followed by anything matches, but a longer word
    // that merely starts with "Settings" does not.
    if (page == "Settings" || page.starts_with("Settings / ")) return Slot::Settings;
    if (page == "Research") return Slot::Research;
    if (page == "Bag") return Slot::Bag;
    if (page == "Speed-ups") return Slot::Speedups;
    if (page == "Tallory layouts") return Slot::Layouts;
    if (Any(page, {"Creatures", "Formation"})) return Slot::Creatures;
    if (page == "Guild settings") return Slot::GuildSettings;
    // On a guild tab other than "Aid" or "Hunt", "Guild activities" matches nothing in this table
    // and RouteFor gives it Slot::GuildActivities.
    if (page == "Guild members" || (page == "Guild activities" && aidOrHunt)) return Slot::GuildCommunity;
    // Must stay ahead of the GuildHub test, which takes "Guild" without asking about membership: a
    // player outside a guild gets Social here, a member goes on to GuildHub.
    if (Any(page, {"Guild directory", "Guild invitation", "Player tallory", "Notifications"}) ||
        (page == "Guild" && !c.inGuild))
        return Slot::Social;
    if (Any(page, {"Sentinels", "Infirmary", "Airship"})) return Slot::Services;
    if (Any(page, {"Guild", "Guild research", "Guild gifts", "Guild shop"})) return Slot::GuildHub;
    if (Any(page, {"Inbox", "Requests", "New request", "Request details"})) return Slot::Communication;
    if (Any(page, {"Build", "Builders", "Expansions"})) return Slot::Construction;
    if (Any(page, {"Legends", "World boss", "Frontier"})) return Slot::Encounter;
    if (Any(page, {"Summoner", "Profile", "Power"})) return Slot::Keeper;
    if (Any(page, {"Residents", "Resident", "Quests"})) return Slot::Resident;
    return Slot::None;
}

}  // namespace

Slot RouteFor(const std::string& page, const RouteContext& context) {
    if (const Slot slot = FullScreenFor(page, context); slot != Slot::None) return slot;
    if (page == "Private chat") return Slot::PrivateChat;
    if (page == "Chat") return Slot::Chat;
    if (page == "World") return Slot::WorldMap;
    if (page == "Regions") return Slot::Regions;
    if (page == "Admin / Testing") return Slot::Admin;
    if (page == "Change password") return Slot::Password;
    if (page == "Chat language") return Slot::ChatLanguage;
    if (page == "Arena") return Slot::Arena;
    if (page == "Guild activities") return Slot::GuildActivities;
    return Slot::None;
}

// Rests on the order of the enum: slots declared before PrivateChat are full-screen, so a new
// slot's position there decides its layout. Slot::None comes last and is not full-screen.
bool FullScreen(Slot slot) { return slot < Slot::PrivateChat; }

}  // namespace ui
