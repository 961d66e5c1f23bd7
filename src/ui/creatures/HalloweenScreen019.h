#pragma once
// The page "Halloween" of the seasonal creature event: before Wrenna is owned, her fifty tasks with a group filter,
// a shard claim per finished task, "Collect All" and her summon; once she is owned, her five star offers.

#include "ui/frame/Screen.h"

#include <array>
#include <string_view>

namespace protocol {
struct CreatureEventReply019;
}
namespace ui {
class TalloryUI;
}

namespace ui::creatures {

class HalloweenScreen019 final : public Screen {
public:
    static constexpr std::array<std::string_view, 8> eventGroups019{"All",     "Crowns",  "Timber",    "Stone",
                                                                    "Food",    "Airship", "Summoning", "Adventure"};
    explicit HalloweenScreen019(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    int eventGroup019 = 0;

private:
    TalloryUI& ui;

    void Connecting();
    void Hero(const protocol::CreatureEventReply019& event, float w);
    void ShardBand(const protocol::CreatureEventReply019& event, float w);
    void GroupFilter(float w);
    void Tasks(const protocol::CreatureEventReply019& event, float w);
    void Ascension(const protocol::CreatureEventReply019& event, float w);
    void WrennaOffer019(int star, const protocol::CreatureEventReply019& event, float w);
    void Footer(float g, float d);
};

}  // namespace ui::creatures
