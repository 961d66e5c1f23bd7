#pragma once
// The world HUD: the player's home screen over the world view while no page is open. It shows the wallet, the
// keeper's level, power and name, and round buttons that open the other pages by name. Between passes it keeps
// only the header's texts and the power they show, each with the inputs it was worked out from; its hit test
// tells the world view which points it covers.

#include "protocol/Campaign.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"
#include "ui/widgets/HudLayout.h"

#include "base/Kept.h"
#include "core/GameState.h"
#include "core/MonsterCatalog.h"

#include "engine/gui/Gui.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TalloryUI;

class HudScreen : public Screen {
public:
    explicit HudScreen(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    bool Covers(float x, float y) const override { return HudBlocks018(x, y, false); }

    // Whether the point (interface units) lies on a HUD element, of the home layout or of the realm map's.
    bool HudBlocks018(float x, float y, bool realm) const;
    // What the home layout's hit test reads besides the point: two equal layouts cover the same points.
    struct Layout {
        float W = 0, H = 0;
        bool guild = false;
        bool operator==(const Layout&) const = default;
    };
    Layout CurrentLayout() const;
    // A period has something to claim.
    static bool ObjectiveReady018(const std::optional<protocol::ObjectivePeriod>& period);
    bool QuestRewardReady018() const;
    // Guild rallies the player may still join, as the area that owns the marches reports them.
    int JoinableRallies() const;
    // The player attacks, marches with or defends against some march, so the realm map shows its banner.
    bool HasOwnMarch() const;
    // The raid shortcut's caption for that many joinable rallies, on the realm map or at home.
    static std::string RaidLabel(int rallies, bool map);

    // Where the home's buttons stand in this pass; drawing and the hit test both read it.
    HomeHudLayout Buttons() const;
    // Whether a point lies where a label drawn under the HUD would be hidden: in the header's or the bottom bar's
    // band, or on what a button draws, its picture and its caption (the builder counter under "Build" included).
    // The hit test's wider areas around the buttons hide nothing: a label there stays by what it names.
    std::function<bool(float, float)> HidesLabels() const;
    // The header's band and the bottom bar's (chat line and bottom buttons), which span the screen.
    static constexpr float kHeaderBand = 176, kBottomBand = 143;
    // The amount of wallet cell i: the store's moonstones whenever it has answered, else the wallet's.
    static int WalletCell(int i, const std::vector<int>& wallet, const std::optional<protocol::CommerceReply>& commerce);
    // The width the wallet and the keeper plate are laid out in: the screen's, at most 700 units.
    float HeaderWidth() const;
    // The top of the notice strip: in its band below the header, or over the wallet while the guide's panel
    // stands in that band.
    float NoticeTop() const;
    // The header and the chat line, which the realm map's HUD shares.
    // "Help all" stands at the place given, where the home's or the realm map's layout puts it; none outside a guild.
    void CompactHudHeader(const std::optional<engine::Rect>& helpAll);
    void CompactChatPreview(const engine::Rect& r);

private:
    void Wallet();
    void KeeperPlate();
    void HudAvatar018(const engine::Rect& r);
    void RaidJoinShortcut(const engine::Rect& r);
    void HelpAll(const engine::Rect& r);
    void BuildButton(const engine::Rect& r);
    void BuilderBadge(const engine::Rect& r);
    void RightColumn(const HomeHudLayout& buttons);
    void HalloweenShortcut019(const engine::Rect& r);
    void BottomBar(const HomeHudLayout& buttons);
    void QuestHud018(const engine::Rect& r);
    void AdminAssists();
    void ReturnToTallory();
    // An invisible button over the rectangle.
    static bool Tap(const engine::Rect& r, engine::gui::CallSite site = engine::gui::CallSite::current());

    TalloryUI& ui;
    // The settlement's power, worked out again when the buildings' share, a creature or the catalogue changes.
    base::Kept<int, int, std::optional<std::vector<core::MonsterState>>,
               std::shared_ptr<const std::vector<core::MonsterDef>>>
        power_;
    // The header's texts, each from its amount and the language (through its revision).
    std::array<base::Kept<std::string, int, int>, 6> walletTexts_;
    base::Kept<std::string, int, int> levelText_, powerText_;
};

}  // namespace ui
