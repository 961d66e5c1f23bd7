#pragma once
// The troop services: one full-screen page for "Sentinels" (training in the four huts), "Infirmary" (healing the
// injured) and "Airship" (voyages of the squad lodges' airships). All three share one frame: the wallet row, a
// framed panel with a heading and a close button, a scrolling body, a back button and a status line. Sentinel
// figures come from the sentinel client's last reply, voyages from the commerce client's; orders go through them.

#include "protocol/Commerce.h"
#include "protocol/Sentinel.h"
#include "ui/frame/Screen.h"
#include "ui/widgets/ServiceControls.h"

#include "engine/gui/Gui.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TalloryUI;

class ServicesScreen018 : public Screen {
public:
    static constexpr int kHuts = 4;
    static constexpr int kForms = 5;
    static constexpr int kMaxOrder = 2000;
    static constexpr int kHealCrowns = 5, kHealFood = 10;
    static constexpr std::array<std::string_view, kHuts> kHutLabels{"Lantern", "Moon", "Star", "Crown"};
    // `SentinelForms`: form k opens at hut level 2k + 2.
    static constexpr std::array<std::string_view, kForms> SentinelForms = protocol::kSentinelForms;

    explicit ServicesScreen018(TalloryUI& ui) : ui(ui), controls(ui) {}

    void Draw() override;
    bool TakeScroll(const engine::Touch& touch) override;

    // Selects training hut 0-3 (clamped), shows its current form and asks for fresh figures.
    void OpenSentinelHut(int hut);
    // The page shows the airship of the selected squad lodge again.
    void OpenAirship();

    // ---- rules of the page ---------------------------------------------------------------------------------
    // The form on the stage: the hut's own (clamped) without a preview, else the preview (at most the last form).
    static int ShownForm(int preview, int hutTier);
    // Stats of the stage are scaled by 2^(shown - tier).
    static float PreviewFactor(int shown, int hutTier);
    static int FormLevel(int form) { return 2 * form + 2; }
    // The heading of the open page.
    static std::string Heading(const std::string& page, const std::optional<protocol::SentinelReply>& reply, int hut);
    // Exactly four huts make a loaded reply.
    static bool HutsLoaded(const std::optional<protocol::SentinelReply>& reply);
    // The text shown while the huts are not loaded: the client's status, else whether a reply is still awaited.
    static std::string NotLoadedText(const std::string& status, const std::optional<protocol::SentinelReply>& reply);
    static int TrainingLimit(const protocol::SentinelHut& hut);
    static int HealingLimit(const protocol::SentinelReply& reply);
    // Crowns and food for healing that many, indexed like the wallet.
    static std::vector<int> HealingCost(int quantity);
    // The cost of one sentinel times the quantity; empty for a missing cost.
    static std::vector<int> Times(const std::vector<int>& cost, int quantity);
    // The note under the forms when a preview is shown; "" when the stage shows the hut's own form.
    static std::string PreviewNote(int shown, const protocol::SentinelHut& hut);
    // The gold training button's caption.
    static std::string TrainCaption(bool ordering, int limit, int seconds, int quantity);
    // Power as the stage shows it.
    static float Power(float factor, const protocol::SentinelHut& hut);

    // The lodge the ferry shows: the chosen one, else the selected squad, within the lodges.
    static int FerrySlot(int airshipSlot, int selectedFormation, int formationTotal);
    // The state on a lodge's tab.
    static std::string LodgeState(const protocol::AirshipVoyage* voyage, double now, bool hasAirship);
    // The lodges that have an airship: those the reply lists as free to sail and those whose airship is away,
    // else, without a list, those whose lodge stands.
    static std::vector<int> AirshipLodges(const protocol::AirshipReply& airship, const std::vector<int>& lodgeLevels);
    // A voyage that carries no rewards record.
    static bool RouteMissing(const protocol::AirshipRoute& route) { return route == protocol::AirshipRoute{}; }
    // One tile of a route's rewards: a wallet resource and its amount, or a supply item and its count.
    struct CargoTile {
        int resource = -1;  // wallet slot; -1 for an item
        std::string item;
        int amount = 0;
        bool operator==(const CargoTile&) const = default;
    };
    // What the route brings, as the cargo grants it: every resource with a positive amount in slot order (the
    // route's Moon Stones added to their slot), then each supply item.
    static std::vector<CargoTile> CargoTiles(const protocol::AirshipRoute& route);
    // The hint under the launch button.
    static std::string LaunchHint(bool built, bool available, int manor, bool complete, bool affordable);

    // The shared controls, which the speed-ups page draws too.
    ServiceControls018& Controls() { return controls; }

    int sentinelHut = 0;
    int previewSentinelTier = -1;
    int trainSentinels = 10;
    int healSentinels = 10;
    int airshipSlot0181 = -1;
    int ferryRoute018 = 0;

private:
    void Frame();
    void Status(const engine::Rect& r);

    void TrainingBody018();
    void HutRow();
    void Summary(const protocol::SentinelHut& h);
    void Stage(const protocol::SentinelHut& h);
    void Forms(const protocol::SentinelHut& h);
    void TrainingActions(const protocol::SentinelReply& reply, const protocol::SentinelHut& h);
    void TrainingJob(const protocol::SentinelReply& reply, const protocol::SentinelHut& h);
    void TrainingOrder(const protocol::SentinelReply& reply, const protocol::SentinelHut& h);

    void InfirmaryBody018();
    void InfirmaryBanner();
    void InjuredHuts(const protocol::SentinelReply& reply);
    void HealingJob(const protocol::SentinelReply& reply);
    void HealingOrder(const protocol::SentinelReply& reply);

    void FerryBody018();
    bool SavedVoyage();
    void LodgeTabs(const std::vector<protocol::AirshipVoyage>& voyages, const std::vector<int>& lodges, int slot);
    void FlyingLodge(const protocol::AirshipVoyage& voyage, const protocol::AirshipRoute& route, int slot);
    void FreeLodge(const std::vector<protocol::AirshipRoute>& routes, const protocol::AirshipRoute& route, int slot,
                   bool built);
    void FerryCargo018(const protocol::AirshipRoute& route);
    void CargoRow(const std::vector<CargoTile>& tiles, std::size_t first, std::size_t count, float tileWidth);
    void CargoTileContent(const engine::Rect& t, const CargoTile& tile);
    void FerryTeam018(const std::vector<core::ArenaCreature>& team, int lodge);
    void LoadingRow(std::string_view text);

    // A gold or plain button filling a layout row of that height, inset at both sides.
    bool RowButton(float height, float inset, std::string_view caption, bool enabled, bool gold,
                   float buttonHeight = 0);
    void SentinelPicture(const engine::Rect& r, int form);
    void OpenHutBuilding(int building);

    TalloryUI& ui;
    ServiceControls018 controls;
    // The airship picture, loaded on first use.
    std::shared_ptr<engine::Texture> ferryArt;
};

}  // namespace ui
