#pragma once
// The objectives screen: the page "Quests" once the founding lessons are over. It shows the daily or weekly
// objectives that the campaign client holds, with progress, rewards and a completion chest, and claims them through
// the client. It owns nothing but the tab it shows.

#include "engine/gui/Gui.h"
#include "protocol/Campaign.h"
#include "ui/frame/Screen.h"

#include <string>
#include <vector>

namespace ui {

class TalloryUI;

class ObjectivesScreen018 : public Screen {
public:
    static constexpr int kChest = 5;

    explicit ObjectivesScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // The objective's title (ids clamped to 0-4) and its card icon cell (-1: the squad's first creature).
    static std::string Title(int id);
    static int IconCell(int id);
    // The period's objectives in display order: claimable, in progress, claimed; then by id, stably.
    static std::vector<protocol::ObjectiveProgress> Ordered(const protocol::ObjectivePeriod& period);
    static bool Claimable(const protocol::ObjectiveProgress& quest);
    // Something in the period can be claimed now.
    static bool AnythingToClaim(const protocol::ObjectivePeriod& period);
    // The grants shown: the given ones, or the defaults of the tab and the card kind.
    static std::vector<protocol::ObjectiveGrant> Shown(const std::vector<protocol::ObjectiveGrant>& grants,
                                                       bool weekly, bool chest);
    // Tile rectangles of n grants in r.
    static std::vector<engine::Rect> GrantTiles(const engine::Rect& r, int n);

    bool weeklyObjectives = false;

private:
    const protocol::ObjectivePeriod* Period() const;
    void Tabs(float f, float c);
    void ResetLine(float f, float c, const protocol::ObjectivePeriod* period);
    void Waiting();
    void ObjectiveCard(const std::string& period, const protocol::ObjectiveProgress& quest);
    void CardIcon(const engine::Rect& r, int id);
    void ChestCard(const protocol::ObjectivePeriod& period);
    void ObjectiveGrants018(const engine::Rect& r, const std::vector<protocol::ObjectiveGrant>& grants, bool chest);
    void Footer(float f, float c, const protocol::ObjectivePeriod* period);
    void ObjectiveGo018(int id);
    void StatusLine();

    TalloryUI& ui;
};

}  // namespace ui
