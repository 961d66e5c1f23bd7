#pragma once
// The matchup rules that the realm pages share (the label of a power ratio, the difficulty of a foe), and the
// dispatch card that a chosen map target shows: the lodge that goes, its sentinels, its power against the foe, the
// rules, the send buttons and the strip of lodges. The lodge helpers are the shared ones of ui/widgets.

#include "engine/render/Geometry.h"
#include "ui/widgets/Lodges.h"
#include "ui/widgets/Squads.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Texture;
}

namespace protocol {
struct FrontierSite;
struct LegendarySite;
struct RaidMarch;
struct RaidProfile;
}  // namespace protocol

namespace ui {

class TalloryUI;

// The matchup label of the activity squad against an enemy power.
std::string DifficultyLabel(const TalloryUI& ui, float enemy);
// A legendary creature's shards toward its capture as the pact service counts them; none until it has answered.
std::optional<int> LegendShards(const TalloryUI& ui, int creature);
// "Connecting…" until the pact service has answered, else the count and the shards a capture needs.
std::string LegendShardText(const TalloryUI& ui, int creature);
// Opens another player's settlement page and inspects that player.
void OpenPlayerTallory(TalloryUI& ui, int player);

// The kind names of frontier sites.
std::string FrontierName(int kind);
// A frontier site's name as the server gives it, in the player's language; a name the server does not give every
// site of a kind is shown as it is.
std::string FrontierSiteName(const std::string& name);
// The name of a march's target in the player's language: a frontier site or a raven hunt by the server's names,
// a settlement or a creature as it is named.
std::string MarchTargetName(const protocol::RaidMarch& m);

class DispatchCard {
public:
    explicit DispatchCard(TalloryUI& ui) : ui(ui) {}
    // Draws the card for the one target given; `closeTarget` is the map's target kind, set to -1 to close.
    void DispatchCard018(const protocol::FrontierSite* site, const protocol::LegendarySite* legend,
                         const protocol::RaidProfile* raid, bool rally, int& closeTarget);
    engine::Rect DispatchRect018() const;
    // The lodge strip: five tiles; chooses the harvest lodge when harvesting, else the activity lodge.
    void DispatchSquads018(const engine::Rect& bounds, bool harvesting);

private:
    // The one target of the card and the lodge that would march to it.
    struct Target {
        const protocol::FrontierSite* site = nullptr;
        const protocol::LegendarySite* legend = nullptr;
        const protocol::RaidProfile* raid = nullptr;
        bool rally = false;
        bool harvest = false;
        int lodge = 0;
    };
    struct Readiness {
        bool full = false;  // the lodge holds five creatures
        bool marching = false;
        bool requesting = false;
        double raidNow = 0;
    };

    void Frame(const engine::Rect& r);
    std::string Title(const Target& t) const;
    void PowerRow(const Target& t, const engine::Rect& row);
    std::string Rule(const Target& t) const;
    Readiness ReadinessOf(const Target& t) const;
    std::string Status(const Target& t, const Readiness& r) const;
    bool CanSend(const Target& t, const Readiness& r) const;
    bool Send(const Target& t, const engine::Rect& send, bool canSend);
    void Lodge(float x, float y, float w, float ch, int lodge);
    void Sentinels(const engine::Rect& row);

    TalloryUI& ui;
    std::shared_ptr<engine::Texture> dispatchFrame018;
};

}  // namespace ui
