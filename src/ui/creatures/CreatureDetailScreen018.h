#pragma once
// The page "Creature": one creature on its stage with rarity, element and stars, its power and stats, its skill,
// the shard panel with the capture, the talent cards and, once owned, training and evolution with their costs.

#include "ui/creatures/CaptureScene.h"
#include "ui/frame/Screen.h"

#include <memory>

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

class CreatureDetailScreen018 final : public Screen {
public:
    CreatureDetailScreen018(TalloryUI& ui, std::shared_ptr<CaptureState> capture)
        : ui(ui), capture_(std::move(capture)) {}
    void Draw() override;

    bool creatureSkill018 = false;
    bool creatureFocusEvolution018 = false;

private:
    TalloryUI& ui;
    std::shared_ptr<CaptureState> capture_;

    void Stage(int id, float w);
    void Power(int id, float w);
    void Stats(int id, float w);
    void Skill(int id, float w);
    void CreatureShardPanel018(int id, float w);
    void MasteryCards019(int id, float w);
    void TalentCard(int id, int card, int level, float w);
    void Undiscovered(int id);
    void Training(int id, float w);
    void Evolution(int id, float w);
    void Footer(int id, float left, float width);
};

}  // namespace ui::creatures
