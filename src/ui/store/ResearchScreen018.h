#pragma once
// The page "Research": the Observatory's tree as the server keeps it. Four category cards with their completion,
// the branch of one category, the detail card of a node with its costs, the reason it cannot start and its
// action, the researcher queue and a strip of the main resources.

#include "engine/gui/Style.h"
#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TalloryUI;

inline constexpr std::array<std::string_view, 4> ResearchCategories018{"Development", "Creatures", "Squads", "World"};
inline constexpr std::array<std::string_view, 12> researchIds017{"construction", "materials", "production", "vitality",
                                                                 "strength",     "training",  "drills",     "medicine",
                                                                 "housing",      "gathering", "tracking",   "voyages"};

class ResearchScreen018 final : public Screen {
public:
    explicit ResearchScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    // The back key closes the detail card, then the branch, before it leaves the page.
    bool TakeBack() override;
    bool Covers(float, float) const override { return true; }

    // The first reason the node cannot start with that wallet; empty when it can.
    static std::string ResearchBlock018(const protocol::ResearchReply& reply, const protocol::ResearchNode& node,
                                        const std::vector<int>* wallet);
    static std::vector<protocol::ResearchJob> ResearchJobs021(const protocol::ResearchReply* reply);
    static int ResearchPercent018(const std::vector<protocol::ResearchNode>& nodes);
    static std::string ResearchEffect(std::string_view key);
    static int IconOf(std::string_view node);

    void ResearchBack018();

    std::string researchCategory = "Development";
    bool researchTreeOpen017 = false;
    std::string researchNode;

private:
    void ResearchCategoriesPage018(const engine::Rect& r, const protocol::ResearchReply& reply);
    void ResearchBranch018(const engine::Rect& r, const protocol::ResearchReply& reply);
    void ResearchQueue018(const engine::Rect& r, const protocol::ResearchReply* reply);
    void ResearchDetail018(const protocol::ResearchReply& reply, const protocol::ResearchNode& node);
    void DetailHeading(const engine::Rect& card, const protocol::ResearchNode& node);
    void CategorySocket(const engine::Rect& card, const std::string& category);
    void UpgradePreview(const engine::Rect& card, const protocol::ResearchNode& node);
    void DetailCosts(const engine::Rect& card, const protocol::ResearchNode& node, const std::vector<int>* wallet);
    void DetailAction(const engine::Rect& card, const protocol::ResearchReply& reply, const protocol::ResearchNode& node,
                      const std::vector<int>* wallet);
    void Footer(float X, float P, const protocol::ResearchReply* reply);

    TalloryUI& ui;
    // The bevelled fill of the category cards' progress bars, built on first use.
    std::optional<engine::gui::Style> researchProgress018;
};

}  // namespace ui
