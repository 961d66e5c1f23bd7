#pragma once
// The climb tower's three pages: the stage scene ("Climb") with the squad, the foes and the rewards of the next
// stage, manual and automatic battles; the hall of fame of server-wide milestones ("Climb rewards"); and the
// rankings by the highest cleared stage ("Climb rankings").

#include "engine/gui/Style.h"
#include "engine/render/Texture.h"
#include "ui/frame/Screen.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace online {
class ClimbClient;
}

namespace protocol {
struct ClimbMilestone018;
}

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

class ClimbScreens018 final : public Screen {
public:
    explicit ClimbScreens018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    bool climbAuto018 = false;
    // Five distinct owned creatures in the selected squad.
    bool FullSelectedSquad() const;
    // How far the stage's reward tile, the squad button and the stage ladder rise on a screen H units high, so
    // that the ladder keeps a gap above the bottom row of controls (none on a tall screen).
    static float LowerRise(float H);
    static constexpr float kBottomRow = 83, kLadderHeight = 33, kLadderGap = 4;

private:
    TalloryUI& ui;
    std::shared_ptr<engine::Texture> climbScene018, climbFooter018, hallFrame018;
    glm::vec2 rankingScroll{0, 0};
    // The row styles of ranks 1 to 3: gold, silver and bronze bevels, built on first use.
    std::optional<std::array<engine::gui::Style, 3>> rankingStyles018;

    void ClimbScene018(bool controls);
    void Controls(float b, float c);
    void ClimbHall018();
    void HallMilestones(online::ClimbClient& climb, const engine::Rect& list);
    void HallMilestone(online::ClimbClient& climb, const protocol::ClimbMilestone018& m, const engine::Rect& r);
    void HallFooter(online::ClimbClient& climb, float x, float w, float fy);
    void ClimbRankings018();
    void RankRow018(const engine::Rect& r, int rank, int player, std::string_view name, int stage, bool own);
    void ClimbRewardTile018(const engine::Rect& r, int kind, const std::string& amount);
};

}  // namespace ui::creatures
