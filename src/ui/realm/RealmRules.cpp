// The realm pages' rules that depend on nothing but their arguments: settlement names and tags, the even grid of
// taps, the matchup labels, frontier kind and site names, the rally join rules, the raid loot text and march parties.

#include "base/Rounding.h"
#include "core/Catalog.h"
#include "protocol/Frontier.h"
#include "protocol/Raid.h"
#include "ui/frame/Locale020.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"

#include <algorithm>

namespace ui {

// "Oakford - {AB}" splits into "Oakford" and "{AB}": the braces stay with the tag. The last
// separator counts, and a text with nothing before it is kept whole as the name.
RealmName SplitRealmName(const std::string& name) {
    if (name.empty() || name.back() != '}') return {name, {}};
    const std::size_t at = name.rfind(" - {");
    if (at == std::string::npos || at < 1) return {name, {}};
    return {name.substr(0, at), name.substr(at + 3)};
}

// Halving, rounding and doubling lands on an even tile: 6.8 gives 6 and 7.4 gives 8. With a size
// of 100 the highest result is 98, and a size below 2 gives 0.
int SnapRealmTile(float q, int size) {
    const int v = 2 * static_cast<int>(base::RoundEven(q / 2));
    return std::clamp(v, 0, std::max(0, size - 2));
}

std::string FrontierSiteName(const std::string& name) {
    for (std::size_t i = 0; i < protocol::kFrontierSiteNames.size(); ++i) {
        if (name == protocol::kFrontierSiteNames[i]) return Locale020::T(protocol::kFrontierSiteNames[i]);
    }
    return name;
}

std::string MarchTargetName(const protocol::RaidMarch& m) {
    if (m.frontier) return FrontierSiteName(m.defenderName);
    if (m.hunt) return Locale020::F("Raven Hunt · Tier {0}", m.tier);
    return m.defenderName;
}

// Returns the first reason that forbids joining; an empty string means the player may join. The
// null test must stay first because the later ones read the march.
std::string RallyJoinBlock018(const protocol::RaidMarch* m, int player, int guild, double now, bool complete,
                              bool marching, bool busy) {
    if (!m) return "This rally is no longer available.";
    if (guild <= 0 || guild != m->rallyGuild) return "Only members of this guild can join.";
    // Joining closes at the exact moment now reaches created.
    if (now >= m->created) return "This rally has already departed.";
    if (InRaidParty(*m, player)) return "You already have a squad in this rally.";
    // Four members still leave room for one more; five fill the rally.
    if (m->members.size() > 4) return "This rally already has five squads.";
    if (busy) return "Preparing your squad…";
    if (marching) return "This squad is marching. Choose another below.";
    if (!complete) return "Arrange five creatures in an available lodge first.";
    return {};
}

// Lists four resources in catalogue order, with 0 for amounts the vector lacks.
std::string RaidLootText(const std::vector<int>& amounts) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) text += " · ";
        text += std::to_string(i < amounts.size() ? amounts[i] : 0) + " " + std::string(core::Catalog::ResourceNames[i]);
    }
    return text;
}

// The leader is tested apart, so the answer holds even if the member list does not name them.
bool InRaidParty(const protocol::RaidMarch& march, int player) {
    if (march.attacker == player) return true;
    return std::any_of(march.members.begin(), march.members.end(),
                       [player](const protocol::RaidParty& party) { return party.id == player; });
}

}  // namespace ui
