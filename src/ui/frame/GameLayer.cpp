// The game layer of the interface: the HUD or the open page through the router, the shared page frame with its
// confirmation card, the item detail popup, navigation's side effects, and whether the interface covers a point.

#include "core/AdminService.h"
#include "core/GameService.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "online/realm/RealmClient.h"
#include "online/safety/SafetyClient020.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/SafetyScreen020.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {
// A page's notice stands below the heading band of every page, clear of its title and its back and close buttons.
constexpr float kNoticeY = 128;
// In layout units: while the garden is edited, the interface owns the strip above kGardenTop and
// the panel at the bottom with this gap over it.
constexpr float kGardenTop = 122, kGardenGap = 10;
constexpr int kHome = 0;
constexpr const char* kResetText =
    "Reset this profile? A checkpoint will preserve your current tallory. This starts a genuine new game.";
constexpr const char* kRestoreText = "Restore the most recent checkpoint? Current progress will be replaced.";
}  // namespace

// ---- Navigation entries ----------------------------------------------------------------------------------------

void TalloryUI::MarchStarted(int navigation) {
    // The marches are refreshed whatever happens to the page. The caller passes the navigation
    // revision it noted earlier; if the player has moved on since, the numbers differ and the open
    // page is left alone. A negative number asks for no navigation at all.
    if (refreshMarches) refreshMarches();
    if (navigation < 0 || navigation != nav.NavigationRevision) return;
    if (nav.BrowsingRealm) {
        nav.Close();
        return;
    }
    nav.marchTab018 = 0;
    ShowMarches();
}

void TalloryUI::OpenMarchNotification() {
    // With no provider bound, default facts choose the tab.
    const MarchFacts facts = marchFacts ? marchFacts() : MarchFacts{};
    OpenMarchTab(facts.joinableRallies, facts.playerInvolved);
}

void TalloryUI::OpenMarchTab(int joinableRallies, bool playerInvolved) {
    // Joinable rallies win over the player's own involvement: 2 rallies give tab 1 even when the
    // player is involved, none with involvement gives tab 0, and neither gives tab 2.
    nav.marchTab018 = joinableRallies > 0 ? 1 : playerInvolved ? 0 : 2;
    ShowMarches();
}

void TalloryUI::ShowMarches() {
    nav.Open("Marches");
    if (refreshMarches) refreshMarches();
}

// The order of the checks is the rule: a climb comes first, then the three encounter pages, then
// the world map if the player was browsing the realm, then any other origin. A raid replay without
// an origin leads to "Marches", and the empty string means the home screen.
std::string TalloryUI::BattleReturnPage018() const {
    const online::BattleHooks* battle = app ? app->Battle : nullptr;
    if (battle && battle->ClimbBattle()) return "Climb";
    const std::string origin = battle ? battle->BattleOrigin() : std::string();
    // A replay watched on an encounter page goes back to it, over the map as at home: the page holds the next
    // step (the shards, the capture, the next site), and leaving it still returns to the map.
    if (origin == "Legends" || origin == "World boss" || origin == "Frontier") return origin;
    // Outranks other origins: a battle begun from "Guild" returns to the map while the realm is
    // browsed, and to "Guild" otherwise.
    if (nav.BrowsingRealm) return Navigation::kWorld;
    if (!origin.empty()) return origin;
    return battle && battle->RaidReplay() ? "Marches" : "";
}

void TalloryUI::Transfer(int i, int r) {
    if (!app || !app->Game || !app->Game->S) return;
    const auto& residents = app->Game->S->residents;
    if (i < 0 || static_cast<std::size_t>(i) >= residents.size()) return;
    const int role = residents[static_cast<std::size_t>(i)].role;
    // A resident without a role (-1) moves at once, as does one who already has this role. Taking
    // someone away from another role has to be confirmed first.
    if (role == -1 || role == r) {
        app->Game->Role(i, r);
        return;
    }
    // Packs the request into text: resident 2 to role 5 becomes "role:2:5". ConfirmationCard
    // ignores this form, as it answers only to "reset" and "restore".
    nav.confirm = "role:" + std::to_string(i) + ":" + std::to_string(r);
}

void TalloryUI::OpenSpeedups(const std::string& kind, const std::string& item, int building) {
    if (entries.speedups) entries.speedups(kind, item, building);
    else nav.Open("Speed-ups");
}

void TalloryUI::OpenSentinelHut(int hut) {
    if (entries.sentinelHut) entries.sentinelHut(hut);
    else nav.Open("Sentinels");
}

void TalloryUI::FocusGuildBase(bool teleport) {
    nav.Open(Navigation::kWorld);
    if (entries.guildBase) entries.guildBase(teleport);
}

void TalloryUI::JoinHunt018(const protocol::RealmRally& rally) {
    if (entries.joinHunt) entries.joinHunt(rally);
    else nav.Open("Join raid");
}

void TalloryUI::frontierFilter019(int kind) {
    // The filter is set before the page opens. A kind out of range goes to the nearest end, so 7
    // becomes 5.
    if (entries.frontierFilter) entries.frontierFilter(std::clamp(kind, 0, 5));
    nav.Open("Frontier");
}

void TalloryUI::OpenFormation(int lodge) {
    // The qualifier is needed: a plain OpenFormation would find this member instead of the free
    // function. Without a game the total passed is 1.
    ui::OpenFormation(nav, lodge, app && app->Game ? app->Game->FormationTotal() : 1);
}

void TalloryUI::OpenPlayerTallory(int player) {
    nav.Open("Player tallory");
    if (entries.inspectPlayer) entries.inspectPlayer(player);
}

// Effects add up for a page and run in the order they were bound. They run only through Opened, so
// a later Refresh alone does not repeat them.
void TalloryUI::WhenOpened(const std::string& page, std::function<void()> effect) {
    openEffects_[page].push_back(std::move(effect));
}

// These run on every Refresh, and so on opening too, after the effects bound with WhenOpened.
void TalloryUI::WhenShown(const std::string& page, std::function<void()> refresh) {
    showEffects_[page].push_back(std::move(refresh));
}

void TalloryUI::SuppressWorldPointer() {
    if (auto* view = app ? app->Find<world::WorldView>() : nullptr) view->SuppressWorldPointer();
}

bool TalloryUI::BattleActive() const { return app && app->Battle && app->Battle->Active(); }

bool TalloryUI::TravelHome() { return app && app->Game && app->Game->Travel(kHome); }

void TalloryUI::ResetSafety020() {
    if (safety) safety->ResetSafety020();
}

// Stale state is cleared first, then the bound effects run, and Refresh comes last, so its
// requests start from the state those effects have set.
void TalloryUI::Opened(const std::string& page) {
    if (page == "VIP") vipSpending018 = false;
    if (page == "New request")
        if (auto* feedback = app ? app->Find<online::FeedbackClient>() : nullptr) feedback->Status.clear();
    // The updates list starts without the last conversation's line ("Private · only you and …").
    if (page == "Notifications")
        if (auto* community = app ? app->Find<online::CommunityClient>() : nullptr) community->Status.clear();
    if (app && app->Game && app->Game->S) {
        if (page == "Formation") nav.editingFormation = app->Game->S->selectedFormation;
        if (page == "Creatures") app->Game->AcknowledgeCreatureUpgrades();
    }
    // Loops over a copy, because an effect may bind another one for the same page, and the growing
    // vector would invalidate the loop's iterators.
    if (const auto effects = openEffects_.find(page); effects != openEffects_.end())
        for (const auto& effect : std::vector(effects->second)) effect();
    Refresh(page);
}

void TalloryUI::Refresh(const std::string& page) {
    if (page == "Privacy & Safety")
        if (auto* client = Safety020()) client->Refresh();
    if (page == "Halloween")
        if (auto* commerce = app ? app->Find<online::CommerceClient>() : nullptr) commerce->Refresh();
    if (page == "Guild")
        if (auto* realm = app ? app->Find<online::RealmClient>() : nullptr) realm->Refresh();
    if (page == "Requests")
        if (auto* feedback = app ? app->Find<online::FeedbackClient>() : nullptr)
            feedback->Refresh(false, false);  // the player's own, from the newest
    if (app && app->Chat) {
        // A guild member gets the own guild refreshed; on the same page a player without one gets
        // the guild list. The directory browses in either case.
        if (page == "Guild" && app->Chat->InGuild()) app->Chat->RefreshGuild();
        else if (page == "Guild" || page == "Guild directory") app->Chat->BrowseGuilds("", false);
    }
    // Copied for the same reason as in Opened.
    if (const auto effects = showEffects_.find(page); effects != showEffects_.end())
        for (const auto& effect : std::vector(effects->second)) effect();
}

// ---- Game layer ------------------------------------------------------------------------------------------------

void TalloryUI::GameLayer() {
    kit.noticeShown = {0, 0, 0, 0};
    // Must be copied before the guide begins, since FreePicture receives both the layout from
    // before that call and the one after it.
    const LayoutMeasures full = layout;
    if (guide) guide->WrennaBegin018();
    freePicture_ = FreePicture(full, layout, static_cast<float>(engine::Screen::Width()),
                               static_cast<float>(engine::Screen::Height()));
    // The order of these checks sets which mode wins: capture, battle, placing, garden, then home
    // or a page. Each mode returns early, so neither the keeper's room nor the item popup is
    // handled while it lasts.
    if (nav.Page == "Capture") {
        DrawSlot(Slot::Capture);
        return;
    }
    if (app->Battle && app->Battle->Active()) {
        DrawSlot(Slot::BattleHud);
        if (guide) guide->WrennaOverlay018();
        return;
    }
    if (app->World->Placing()) {
        DrawSlot(Slot::PlacementHud);
        if (guide) guide->WrennaOverlay018();
        return;
    }
    if (app->World->EditingGarden()) {
        DrawSlot(Slot::GardenHud);
        return;
    }
    if (nav.Page.empty()) {
        // The labels are drawn before the HUD, so the HUD lies on top where they overlap.
        DrawSlot(Slot::WorldLabels);
        DrawSlot(Slot::Hud);
    } else {
        {
            // While the item popup belongs to this page, the page is drawn with its controls
            // disabled. The scope ends before the popup is drawn, so its close button still works.
            const bool popup = !itemDetail020.empty() && itemDetailPage020 == nav.Page;
            const gui::EnabledScope controls(!popup);
            Overlay();
        }
        if (nav.Page != Navigation::kWorld) kit.HudNotice(kNoticeY);
    }
    if (guide) {
        guide->WrennaOverlay018();
        if (const auto room = guide->KeeperRoom018()) {
            const auto sw = static_cast<float>(engine::Screen::Width()), sh = static_cast<float>(engine::Screen::Height());
            const engine::Rect foot = ScreenPart(layout, {0, layout.H - WrennaGuide018::kHomeFoot, layout.W, WrennaGuide018::kHomeFoot}, sw, sh);
            // The guide reports its room in layout units, and ScreenPart converts it to the
            // screen. The building starts empty and is filled in only when the guide names one.
            keeperRoom_ = online::KeeperRoom{ScreenPart(layout, *room, sw, sh), foot.YMax(), std::nullopt};
            if (const auto building = guide->RoomBuilding018())
                keeperRoom_->building = ScreenPart(layout, *building, sw, sh);
        }
    }
    // Comes last so that the popup lies over the page and the guide.
    ItemDetailsOverlay020();
}

void TalloryUI::Overlay() {
    if (layout.portrait) {
        Modal = {0, 0, layout.W, layout.H};
    } else {
        // In landscape the panel is centred and at most 1030 wide: a layout of 1200 gives x = 85,
        // while one of 900 gives a width of 872 with 14 on each side.
        const float width = std::min(layout.W - 28, 1030.0f);
        Modal = {(layout.W - width) / 2, 20, width, layout.H - 40};
    }
    gui::FillRect({0, 0, layout.W, layout.H}, {0, 0, 0, .72f});
    gui::SetTint(engine::Color::White());
    const Slot slot = RouteFor(nav.Page, Route());
    // If DrawSlot reports that nothing was drawn, control falls through to the shared frame, so
    // the player still has a title and a way out.
    if (FullScreen(slot) && DrawSlot(slot)) return;
    kit.PageBackground(Modal);
    // These draw their own content on the page background, without the shared header and scroller.
    if (slot == Slot::PrivateChat || slot == Slot::Chat || slot == Slot::WorldMap) {
        if (DrawSlot(slot)) return;
    }
    // A full-screen slot that gets here has already been tried, so None keeps it from being looked
    // up again for the body.
    SharedFrame(FullScreen(slot) ? Slot::None : slot);
}

void TalloryUI::SharedFrame(Slot body) {
    const gui::AreaScope area({Modal.x + 16, Modal.y + 12, Modal.width - 32, Modal.height - 24});
    {
        const gui::RowScope header;
        if (gui::PushButton(gui::Reserve(44, 48, {.width = 44, .height = 48}), gui::Content("‹"), styles.button))
            nav.Back();
        gui::Style title = styles.title;
        title.size = 24;
        title.wrap = true;
        title.richText = false;
        title.SetTextColor(engine::Color::White());
        LocalizedGUI020::LayoutLabel(nav.Page, title, {.stretchWidth = true});
        if (gui::PushButton(gui::Reserve(44, 48, {.width = 44, .height = 48}), gui::Content("×"), styles.button))
            nav.Close();
    }
    // Stands outside the scroller, so the question stays in view however far the page is scrolled.
    ConfirmationCard();
    gui::Gap(16);
    const gui::LayoutScrollScope scroller(nav.scroll, {.horizontalBar = gui::BarMode::Never});
    // The area is 32 narrower than the panel and the column 56, which leaves 24 at the side of the
    // content: 1030 gives 998 and 974. The lower bound keeps a tiny panel from yielding a negative
    // width.
    const gui::ColumnScope column(gui::EmptyStyle(), {.width = std::max(0.0f, Modal.width - 56)});
    if (Screen* screen = router.At(body)) screen->Draw();
    gui::Gap(16);
}

void TalloryUI::ConfirmationCard() {
    if (nav.confirm != "reset" && nav.confirm != "restore") return;
    const Card card{kit};
    kit.Text(Locale020::T(nav.confirm == "reset" ? kResetText : kRestoreText));
    if (kit.Btn("Confirm")) {
        // Copied because the next line empties nav.confirm. Clearing before the run means that a
        // new question raised by the command is not wiped out.
        const std::string command = nav.confirm;
        nav.confirm.clear();
        if (app && app->Admin) app->Admin->Run(command, 0, "");
    }
    if (kit.Btn("Cancel")) nav.confirm.clear();
}

void TalloryUI::ItemDetailsOverlay020() {
    // The popup belongs to the page it was opened on, so on any other page its text and the hover
    // and held state are dropped.
    if (nav.Page != itemDetailPage020) {
        itemDetail020.clear();
        itemHover020.clear();
        itemHeld020.clear();
        return;
    }
    if (itemDetail020.empty()) return;
    const float w = std::min(layout.W - 28, 410.0f);
    // The panel ends 77 above the bottom of the layout: with a height of 800 it reaches from 503
    // to 723.
    const float x = (layout.W - w) / 2, y = layout.H - 220 - 77;
    kit.ServicePanel018({x, y, w, 220});
    gui::Style text = styles.body;
    text.size = 16;
    text.richText = false;
    // The text ends 50 before the right edge and the close button begins at 48, so they do not
    // overlap.
    LocalizedGUI020::Label(Rect{x + 18, y + 18, w - 68, 192}, itemDetail020, text);
    if (gui::PushButton({x + w - 48, y + 8, 38, 38}, gui::Content("×"), styles.button)) {
        itemHover020.clear();
        itemDetail020.clear();
        itemHoverAt020 = engine::Time::Unscaled();
    }
}

// ---- Pointer ---------------------------------------------------------------------------------------------------

LayoutMeasures TalloryUI::ScreenLayout() const {
    // Measured anew from the screen, so pointer tests do not depend on the layout member, which
    // belongs to the drawing pass.
    const glm::vec4 safe = engine::Screen::SafeArea();
    return MeasureLayout(safe.x, safe.y, safe.z, safe.w, static_cast<float>(engine::Screen::Height()));
}

glm::vec2 TalloryUI::ScreenGUI(float x, float y) const {
    const LayoutMeasures m = ScreenLayout();
    // The screen's y counts from the bottom and the interface's from the top, hence the flip. With
    // height 1000, safeY 50 and scale 2, y = 850 gives (1000 - 850 - 50) / 2 = 50.
    return {(x - m.safeX) / m.scale, (static_cast<float>(engine::Screen::Height()) - y - m.safeY) / m.scale};
}

// True means that the interface takes the pointer and the world must not. The first matching rule
// decides, so their order matters.
bool TalloryUI::Blocks(float x, float y) const {
    const glm::vec2 point = ScreenGUI(x, y);
    const float gx = point.x, gy = point.y;
    // Garden editing is settled before the guide or any page is asked: between the top strip and
    // the panel the pointer goes to the garden.
    if (app && app->World && app->World->EditingGarden())
        return gy < kGardenTop || gy > ScreenLayout().H - GardenPanelHeight018() - kGardenGap;
    if (guide && guide->WrennaBlocks018(gx, gy)) return true;
    // Before sign-in, and while any page is open, the whole screen counts as covered, including
    // the parts beside a landscape panel.
    if (!app || !app->LoggedIn() || !nav.Page.empty()) return true;
    if (app->Battle && app->Battle->Active()) return true;
    if (app->World && app->World->Placing()) return true;
    const Screen* hud = router.At(Slot::Hud);
    const Screen* labels = router.At(Slot::WorldLabels);
    if (labels && labels->Covers(gx, gy)) return true;
    // A deposit's label stands clear of what the HUD draws, though it may lie in the margin that the HUD's hit
    // test keeps round a button: a tap on its letters is the deposit's.
    if (labels && !labels->Labelled(gx, gy).empty()) return false;
    return hud && hud->Covers(gx, gy);
}

std::string TalloryUI::LabelledEntity(float x, float y) const {
    // The world's labels show on the home screen alone.
    const Screen* labels = router.At(Slot::WorldLabels);
    // With a page open there is no entity to report, even where a label would lie under the point.
    if (!labels || !nav.Page.empty()) return {};
    const glm::vec2 point = ScreenGUI(x, y);
    return labels->Labelled(point.x, point.y);
}

}  // namespace ui
