#pragma once
// The body of "Player tallory": another player's settlement as the raid service reports it, with the relation to
// the viewer, the five creatures of the defence and, for a rival, the matchup, the loot rules and the send buttons.
// The social frame draws the heading and the footer around it; the profile is always the raid client's current one.

#include "engine/render/Geometry.h"
#include "ui/frame/Screen.h"

#include <optional>
#include <vector>

namespace protocol {
struct RaidProfile;
}

namespace ui {

class TalloryUI;

// How the viewer stands to a shown settlement, first match in this order.
enum class Relation { Own, Guildmate, Practice, Protected, Rival };
Relation RelationOf(const protocol::RaidProfile& p, int viewer, double now);
// The four basic resources a lost raid could cost: a tenth of each, at most 5,000.
std::vector<int> ResourcesAtRisk(const std::vector<int>& wallet);
// The defence slot to show: 0 for a newly shown player, else the remembered one, within the defence.
int ClampedDefenceSlot(int remembered, bool newPlayer, std::size_t defence);

class PlayerTalloryScreen final : public Screen {
public:
    explicit PlayerTalloryScreen(TalloryUI& ui) : ui(ui) {}
    void Draw() override { PlayerTalloryContent018(); }
    void PlayerTalloryContent018();
    // The matchup card of the activity squad against an enemy power.
    void ProfileReadiness018(int enemy);
    // Four loot tiles of crowns, timber, stone and food.
    void PlayerRaidLoot018(const std::optional<std::vector<int>>& amounts);

    int inspectedPlayer018 = -1;
    int inspectedCreature018 = 0;

private:
    void Loading();
    void Header(const protocol::RaidProfile& p);
    void RelationBand(const protocol::RaidProfile& p, double now);
    void Defence(const protocol::RaidProfile& p);
    void RivalActions(const protocol::RaidProfile& p, double now);
    void SendButtons(const protocol::RaidProfile& p, double now);
    TalloryUI& ui;
};

}  // namespace ui
