#pragma once
// The one interface component of the game. Each frame it runs a small input step (drag scrolling and the back key);
// on each GUI event it measures the screen, then draws exactly one state: the first gate screen whose condition
// holds, or else the game layer. It owns the navigation state and the style sheet; screens are classes of their
// own that draw through it.

#include "engine/core/Component.h"
#include "online/Hooks.h"
#include "ui/frame/AccountLook.h"
#include "ui/frame/AccountPages.h"
#include "ui/frame/AccountScreen.h"
#include "ui/frame/AreaEntries.h"
#include "ui/frame/GuideHooks.h"
#include "ui/frame/Kit.h"
#include "ui/frame/KeeperPortraits.h"
#include "ui/frame/LanguagePicker020.h"
#include "ui/frame/Navigation.h"
#include "ui/frame/PageRouter.h"
#include "ui/frame/ReviewMembers.h"
#include "ui/frame/ReadinessGates.h"
#include "ui/frame/SafetyScreen020.h"
#include "ui/frame/SettingsScreen018.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/UpdatePanels.h"
#include "ui/frame/TextEntry.h"
#include "ui/frame/WrennaGuide018.h"

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace online {
class GameHost;
class SafetyClient020;
}  // namespace online

namespace ui {

// The measures of the interface for this pass (safe area, units, orientation).
struct LayoutMeasures {
    float scale = 1;      // pixels per interface unit
    float W = 480, H = 800;  // the interface area in units
    float safeX = 0, safeY = 0;  // top-left corner of the safe area in pixels from the top-left
    bool portrait = true;
};

// Measures a safe area (x, y from the bottom-left, width, height, in pixels) on a screen of that height, above an
// on-screen keyboard of `keyboard` pixels.
LayoutMeasures MeasureLayout(float x, float y, float width, float height, float screenHeight, float keyboard = 0);

// The full-screen states of the GUI pass, in their fixed order; `Game` is the game layer behind every gate.
enum class Gate { LanguagePicker, Safety, Recovery, SaveProblem, Clock, Content, Cloud, Account, Game };

// What the choice of a gate depends on.
struct GateConditions {
    bool languagePicker = false;
    bool testMode = false;
    bool safetyRequired = false;
    int accountId = 0;
    bool recoveryRequired = false;
    bool saveError = false;
    bool accountReady = false;  // the account client's account is ready
    bool clockReady = false, contentReady = false, cloudReady = false;
    bool loggedIn = false;
    bool reviewLogin = false;
};

// The first gate whose condition holds.
Gate GateFor(const GateConditions& c);

class TalloryUI final : public engine::Component, public online::InterfaceHooks, private NavigationHooks {
public:
    static constexpr engine::Color cream{.96f, .93f, .86f, 1};
    static constexpr engine::Color gold{.85f, .71f, .43f, 1};
    static constexpr engine::Color teal{.22f, .73f, .68f, 1};
    static constexpr engine::Color ink{.12f, .18f, .30f, 1};
    static constexpr engine::Color violet{.43f, .29f, .68f, 1};
    // A back press this soon after keyboard activity is the keyboard's own and is ignored.
    static constexpr double kKeyboardBackGuard = 0.6;
    // The placement HUD's top and bottom bands, which touches on the land do not reach through.
    static constexpr float kPlacementTopBand = 112, kPlacementBottomBand = 240;

    TalloryUI();
    ~TalloryUI() override;

    void Awake() override;
    void Update() override;
    void OnGui() override;

    const std::string& Page() const override { return nav.Page; }
    int NavigationRevision() const override { return nav.NavigationRevision; }
    void Open(const std::string& page) override { nav.Open(page); }
    void Close() override { nav.Close(); }
    void ResetNavigation() override { nav.ResetNavigation(); }
    void OpenBuilding(int building) override;
    void OpenResident(int resident, bool invitation) override;
    bool PlacementBlocks(float x, float y) const override;
    bool Blocks(float x, float y) const override;
    std::string LabelledEntity(float x, float y) const override;
    engine::Rect EditViewport0181(bool garden) const override;
    // What the last pass left to the scene: the interface area that the game layer's screens were given, once a
    // docked panel took its room, within the whole screen.
    engine::Rect FreePicture() const override { return freePicture_; }
    // The picture that a layout's interface area `free` leaves on the screen of the `full` layout: the screen less
    // the strips at the foot and the right that `free` gives up (fractions, y from the bottom).
    static engine::Rect FreePicture(const LayoutMeasures& full, const LayoutMeasures& free, float screenWidth,
                                    float screenHeight);
    // Where the last pass's guide kept the keeper a room over the home.
    std::optional<online::KeeperRoom> KeeperRoom() const override { return keeperRoom_; }
    // An interface rectangle of the layout on a screen of that pixel size (fractions, y from the bottom).
    static engine::Rect ScreenPart(const LayoutMeasures& m, const engine::Rect& r, float screenWidth,
                                   float screenHeight);
    // The viewport rectangle of a layout: the band heights in interface units on a screen of that pixel size.
    static engine::Rect EditViewport(const LayoutMeasures& m, float top, float bottom, float screenWidth,
                                     float screenHeight);
    void ResetAccountNavigation() override { nav.ResetAccountNavigation(); }
    // A march request sent at navigation revision `navigation` succeeded: the marches show it, unless the player
    // has moved on since.
    void MarchStarted(int navigation) override;
    bool BrowsingRealm() const override { return nav.BrowsingRealm; }
    // Opens the marches on the tab a march notification is about: guild rallies when one can be joined, else the
    // active marches when the player is in one, else the reports. The facts come from `marchFacts`.
    void OpenMarchNotification() override;
    void OpenMarchTab(int joinableRallies, bool playerInvolved);
    // What a march notification is about, set by the area that owns the raid client.
    struct MarchFacts {
        int joinableRallies = 0;
        bool playerInvolved = false;  // the player is in a march's party or is its defender
    };
    std::function<MarchFacts()> marchFacts;
    // The home HUD's compact header (wallet, keeper plate, updates, settings, raid shortcut, help-all at the place
    // given, none outside a guild) and its chat line, set by the area that owns the HUD; the realm map draws them
    // over its own controls too.
    std::function<void(const std::optional<engine::Rect>& helpAll)> compactHudHeader;
    std::function<void(const engine::Rect&)> compactChatPreview;
    // Whether a request that sends a squad out is pending, set by the area that owns the marches; none: false.
    std::function<bool()> formationRequestBusy;
    bool FormationRequestBusy() const { return formationRequestBusy && formationRequestBusy(); }
    // The realm map's visible tile window for realm requests, set by the area that owns the map.
    std::function<std::string()> realmQuery;
    std::string RealmQuery() const override { return realmQuery ? realmQuery() : std::string(); }
    // Opens the marches and refreshes them.
    void ShowMarches();
    // Where the battle result returns to.
    std::string BattleReturnPage018() const;
    // Asks to move resident i to role r: at once when it has no role or has r already, else through a
    // confirmation ("role:i:r") that the resident screen shows.
    void Transfer(int i, int r);
    // Registers what opening a page resets of an area's own state; runs after every Open of that page.
    void WhenOpened(const std::string& page, std::function<void()> effect);
    // Registers a refresh of an area's client for a page; runs after every Open of it and every Back to it.
    void WhenShown(const std::string& page, std::function<void()> refresh);
    // The marches' client refresh, set by the area that owns it.
    std::function<void()> refreshMarches;
    // Entries into pages of the areas, bound by their owners (AreaEntries.h).
    AreaEntries entries;
    void OpenSpeedups(const std::string& kind, const std::string& item, int building);
    void OpenSentinelHut(int hut);
    void FocusGuildBase(bool teleport);
    void JoinHunt018(const protocol::RealmRally& rally);
    // Opens "Frontier" on the sites of one kind (clamped to 0-5), with the page's other filters cleared.
    void frontierFilter019(int kind);
    void OpenFormation(int lodge);
    // Opens "Player tallory" (already open: stays) and inspects that player, so a tap on another player from an
    // open card replaces the shown settlement.
    void OpenPlayerTallory(int player);
    void UseLanguage(const std::string& code) override;

    // The root's privacy and safety client, looked up on every use; null when there is none.
    online::SafetyClient020* Safety020() const;
    // Opens the player safety page for one player, from a chat message, a conversation or a player card.
    void OpenSafety020(int peer, const std::string& name, const std::string& kind, int reference) {
        safety->OpenSafety020(peer, name, kind, reference);
    }

    // Measures the screen into `layout`.
    void LayoutSize();
    // The transform of the interface: safe-area offset, then the uniform scale.
    void ApplyGuiMatrix() const;
    // Draws a full-screen picture in raw pixels, covering the screen, then restores the interface's transform.
    void DrawBackdrop(const std::shared_ptr<engine::Texture>& texture, engine::Color fill) const;
    // The part of a backdrop picture (texture coordinates) that covers that screen.
    static engine::Rect BackdropCrop(const engine::Texture& texture, const engine::Rect& screen);

    // The rectangle of the open page, set by the router on every pass (full-screen screens may overwrite it).
    engine::Rect Modal{0, 0, 480, 800};
    // What decides between screens of one page name besides the name.
    RouteContext Route() const;

    // A rectangle of the current group in interface units from the top-left of the safe area.
    engine::Rect InterfaceRect(const engine::Rect& r) const;
    // A screen point in pixels from the bottom-left corner, as an interface point of the current layout.
    glm::vec2 ScreenGUI(float x, float y) const;
    // The layout of the screen as it is now, which input may see before the next frame measures it.
    LayoutMeasures ScreenLayout() const;

    online::GameHost* app = nullptr;
    Navigation nav;
    PageRouter router;
    LayoutMeasures layout;
    StyleSheet styles;
    // The widget kit every screen draws with (Kit.h).
    Kit kit{*this};
    // The tutorial guide, when one is attached.
    GuideHooks* guide = nullptr;
    // Text entry boxes and the native editor (TextEntry.h).
    TextEntry entry{*this};
    bool vipSpending018 = false;
    // The item detail popup: its text ("" = none) and the page it belongs to; hover and press tracking.
    std::string itemDetail020, itemDetailPage020, itemHover020, itemHeld020;
    double itemHoverAt020 = 0, itemHeldAt020 = 0;
    glm::vec2 itemPress020{0, 0};
    // Draws the item detail popup; it vanishes as soon as its page is left.
    void ItemDetailsOverlay020();
    bool ReviewLogin = false;
    // Members the review tours reach by name; each area binds its own (ReviewMembers.h).
    ReviewMembers review;

    // Review hooks: in test mode they set what a tour needs; outside it they change nothing. The frame owns the
    // scroll; the others reach the areas through the methods bound under the same names.
    void ReviewGuild014(const std::string& tab);
    void ReviewElementFilter(int element);
    void ReviewDraft013(const std::string& text, bool privateDraft);
    void ReviewScroll013(float y);
    void ReviewCapture015(int creature);
    void ReviewGarden015(int category);
    void ReviewCapture152(int creature, float elapsed);

    bool languagePicker020 = false;
    double lastKeyboardAt = -5;
    glm::vec2 accountScroll{0, 0};
    bool gardenCatalog0181 = true;

    float GardenPanelHeight018() const { return gardenCatalog0181 ? 482.0f : 232.0f; }

    // The look of the account screens, shared by the gates and the password and deletion controls.
    AccountLook look;
    AccountScreen account;
    LanguagePicker020 picker;
    ReadinessGates readiness;
    KeeperPortraits portraits;
    UpdatePanels updates;
    // Screens of the frame's own pages, which the router owns; the privacy and safety screen also draws the gate.
    SafetyScreen020* safety = nullptr;
    SettingsScreen018* settings = nullptr;
    PasswordPage* password = nullptr;

private:
    void ProvideFramePages();
    // The confirmation card of the two destructive administration commands.
    void ConfirmationCard();
    // Passwords typed for one account never reach the next: cleared whenever the account or its session changes.
    void ForgetTypedSecrets();
    GateConditions Conditions() const;
    // The first gate screen that applies draws and returns true; none: false.
    bool DrawGate();
    // The game behind the gates: a capture, a battle, placement or garden editing, else the HUD or the open page.
    void GameLayer();
    // Dims the world and draws the open page through the screen its name routes to.
    void Overlay();
    // The frame of pages that no full-screen screen draws: back, title, close, and a scrolling body.
    void SharedFrame(Slot body);
    // Draws the screen provided for the slot; false when no area provided one.
    bool DrawSlot(Slot slot);
    void DrawPageBleed0181();
    // The screen shown now for the per-frame input: the battle HUD in a battle, the realm map on page "World".
    Screen* SteppingScreen() const;
    void DragScroll();
    void BackStep();
    // Navigation's requests of the interface.
    void SuppressWorldPointer() override;
    void EndTyping() override { entry.EndChatTyping(); }
    void Opened(const std::string& page) override;
    void Returned(const std::string& page) override { Refresh(page); }
    // The refreshes of a page's clients, on opening it and on returning to it.
    void Refresh(const std::string& page);
    bool BattleActive() const override;
    bool TravelHome() override;
    void ResetSafety020() override;

    std::map<std::string, std::vector<std::function<void()>>, std::less<>> openEffects_, showEffects_;
    int nativeListener_ = 0;

    std::shared_ptr<engine::Texture> pageBackdrop_, storeBackdrop_;  // behind every other page; behind the store
    std::unique_ptr<AccountSettings> accountSettings_;
    std::unique_ptr<WrennaGuide018> wrenna_;
    int secretsAccount_ = 0;
    std::string secretsSession_;
    engine::Rect freePicture_{0, 0, 1, 1};
    std::optional<online::KeeperRoom> keeperRoom_;
};

}  // namespace ui
