#pragma once
// The two full-screen pages "Creatures" (the collection: cards thirty to a page, filtered by collection, rarity,
// squad lodge and element) and "Formation" (the squad editor of one lodge: its stage of five slots, the element
// bonus and the creatures that may join it). They share one frame.

#include "engine/render/Geometry.h"
#include "ui/frame/Screen.h"

#include <vector>

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

class CreatureScreens018 final : public Screen {
public:
    explicit CreatureScreens018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    // Roster filters; they last as long as the interface.
    bool ownedOnly = true;
    int creatureFilter = -1;
    int rosterSquad = -2;
    int elementFilter = -1;
    int creaturePage = 0;
    // Squad editor state.
    int formationElement = -1;
    bool formationInfo017 = false;

    // Where a card's corner labels stand ("Lv 3" or "Shards" at the top left, "2 spare" at the top right, the shard
    // count at the foot): within the frame of the card art, clear of its rim, its corner ornaments and its crest,
    // at any size of card. The art is stretched over the card, so its frame keeps to the same fractions of the
    // card's width and height.
    struct CornerLabels {
        engine::Rect left, right, foot;
    };
    static CornerLabels CardCorners(const engine::Rect& card);

    // The room of the collection's grid on a page `H` high with a column `width` wide: the scroll view's height,
    // whether the filters scroll with the cards, and the cards' size (`fit` of the usual `fullCard` width). With
    // `squadInView` (the guide docked under the page, teaching the squad) the cards shrink so that two rows show.
    struct RosterRoom {
        float view = 0;
        bool headScrolls = false;
        float fullCard = 0;
        float fit = 1;
    };
    static RosterRoom MeasureRoster(float width, float H, bool squadInView);

private:
    TalloryUI& ui;
    float gridTop_ = 0;  // where the grid starts within the scroll view

    void RosterScreen018(float left, float width);
    // The count line and the filters in `head`, from its top.
    void RosterFilters(const engine::Rect& head);
    // The creatures that pass the filters, in the order the cards show them.
    std::vector<int> RosterList(const std::vector<int>& lodges, const std::vector<char>& shards) const;
    void RosterCards(float width, const RosterRoom& room, const std::vector<int>& list, const std::vector<int>& lodges);
    void Card(float x, float y, float cw, float ch, int id, int lodge);
    void Paging(int pages, float width);
    void RosterFooter(float left, float width);

    void FormationScreen018(float left, float width);
    void Stage(int lodge, bool marching, bool locked, float width, float height);
    void SwapRule(int lodge, int slot);
    void BonusRow(int lodge, float width);
    void Candidates(int lodge, bool locked, float width);
    void FormationFooter(int lodge, bool usable, bool marching, bool locked, float left, float width);
    // The element bonus card of a team, in a column of the given width.
    void ElementSummary(const std::vector<int>& team, float width);
    void ResetPage();
    // Scrolls the page to the grid's first row.
    void ShowGridTop();
};

}  // namespace ui::creatures
