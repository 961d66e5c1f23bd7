#pragma once
// The encounter screen: one full-screen frame (title band, scrolling body, bottom bar with the map and report
// buttons) for the three realm encounters, the legendary creature ("Legends"), the world boss ("World boss") and
// the frontier expeditions ("Frontier"), with the squad block that all three share.

#include "protocol/Legend.h"
#include "ui/frame/Screen.h"
#include "ui/widgets/ServiceControls.h"

#include <optional>
#include <string>

namespace online {
class WorldBossClient;
}

namespace protocol {
struct FrontierSite;
}

namespace ui {

class TalloryUI;
struct FrontierChoice;

class EncounterScreen final : public Screen {
public:
    EncounterScreen(TalloryUI& ui, FrontierChoice& frontier) : ui(ui), frontier_(frontier), controls_(ui) {}
    void Draw() override { EncounterScreen018(); }
    // A finger on the frontier page's level stepper moves the stepper, not the page.
    bool TakeScroll(const engine::Touch& touch) override;

    bool EncounterPage018() const;
    void EncounterScreen018();
    void EncounterSquad018();
    bool EncounterSquadReady018() const;
    void EncounterMap018(int x, int y);
    void EncounterReports018();

    void LegendEncounter018();
    // The legend page's rotation line; empty when the reply carries no rotation time, so no countdown is drawn.
    static std::string RotationLine(const std::optional<protocol::LegendaryRotation>& rotation, double now);
    void WorldBossEncounter018();
    void FrontierContent018();
    void HarvestSquad0191();
    bool HarvestReady0191() const;
    // Clears the frontier page's filters down to one site kind, for a task that sends the player there.
    void FilterFrontier(int kind);

    bool frontierFull = false;

private:
    void BottomBar(float L, float cw);
    void LegendArchive(int featured);
    void LegendCreature(int featured);
    // The pieces of a legendary creature's page, top to bottom.
    void LegendStage(int creature);
    void LegendShardCard(const protocol::LegendarySite& site, bool featured);
    // The featured creature's squad, its matched challenge and the attack and rally buttons.
    void LegendChallenge(const protocol::LegendarySite& site);
    // The creature's last ten encounters with their replays.
    void LegendReports(int creature);
    // The button into the capture scene of a won encounter; true when it was pressed and the page changed.
    bool MeetButton(int creature);
    void BossStage();
    void BossAttack(online::WorldBossClient& client);
    void BossRewards();
    void BossBattles(online::WorldBossClient& client);
    void FrontierKinds();
    void FrontierLevel();
    void FrontierCard(const protocol::FrontierSite& site);
    void LodgeTiles(int lodge);
    void Note(const std::string& text);

    TalloryUI& ui;
    FrontierChoice& frontier_;
    ServiceControls018 controls_;
};

}  // namespace ui
