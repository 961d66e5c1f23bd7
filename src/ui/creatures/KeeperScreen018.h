#pragma once
// The keeper pages in one frame: "Summoner" (the Moon Summoner: summons with pact charms, the drawn creatures and
// the chances), "Profile" (the keeper's level, victories and links) and "Power" (where Tallory Power comes from).

#include "engine/gui/Gui.h"
#include "ui/frame/Screen.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

class KeeperScreen018 final : public Screen {
public:
    explicit KeeperScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;
    void ForgetAccount() override;

    std::vector<int> summonResults;
    int summoned = -1;
    bool editingName = false;  // the display-name editor of the profile is open
    std::string renameDraft;

private:
    using IconDrawer = std::function<void(const engine::Rect&)>;

    TalloryUI& ui;
    int keeperAccount018 = -1;

    void Summoner018(float w);
    void SummonStage(float w, int moon);
    void Charms(float w);
    void SummonButtons(float w);
    void Results(float w);
    void Chances(float w);
    void SummonShards018(int count);

    void KeeperProfile018(float w);
    void RenameEditor();
    void PowerBreakdown018(float w);
    void KeeperLink018(float w, std::string_view title, std::string_view detail, const IconDrawer& icon,
                       const std::function<void()>& action);
    void PowerSource018(float w, std::string_view name, long long value, const IconDrawer& icon);
};

}  // namespace ui::creatures
