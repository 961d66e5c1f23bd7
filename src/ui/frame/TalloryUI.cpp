/*
 * Joins the frame's input step and its GUI pass around shared state: the navigation, the layout of
 * the last pass and the text entry. Update first drops secrets of a changed session, then passes
 * input to the battle HUD, or to the map, the scrolling and the back key. OnGui builds the styles,
 * measures the screen and lets GateFor choose from the facts that Conditions gathers; DrawGate
 * draws the result. Awake has to find the host first, because without it OnGui draws nothing. The
 * static rectangle functions turn interface units into screen fractions for the scene behind the
 * interface.
 */
#include "ui/frame/TalloryUI.h"

#include "core/AdminService.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Entity.h"
#include "engine/core/Input.h"
#include "engine/core/Messages.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/cloud/CloudProgress.h"
#include "online/content/RemoteContent.h"
#include "online/safety/SafetyClient020.h"
#include "ui/frame/AdminPage.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PlacementCover.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace ui {

namespace gui = engine::gui;

namespace {
constexpr float kPortraitWidth = 480, kLandscapeWidth = 1280, kLandscapeHeight = 800, kMinimumHeight = 420;
// Floor for divisions by the layout scale when pixels are turned into interface units.
constexpr float kMinimumScale = 0.1f;

// The keyboard scrolls the open page as a desktop player expects: the arrows a few rows, Page Up and Page Down most
// of a screen, Home and End to its ends (the page's scroll view holds the position within its content). A text
// field with the keyboard keeps the keys for its caret.
void KeyScroll(TalloryUI& ui) {
    if (ui.nav.Page.empty() || ui.nav.Page == "World" || gui::HasFocus()) return;
    using engine::Input;
    using engine::Key;
    constexpr float kArrowStep = 120, kFarEnd = 1e6f;
    // A page step keeps a fifth of the screen in view: with H at 800 it moves 640 units.
    const float screen = 0.8f * ui.layout.H;
    float& y = ui.nav.scroll.y;
    if (Input::GetKeyDown(Key::Down)) y += kArrowStep;
    if (Input::GetKeyDown(Key::Up)) y -= kArrowStep;
    if (Input::GetKeyDown(Key::PageDown)) y += screen;
    if (Input::GetKeyDown(Key::PageUp)) y -= screen;
    if (Input::GetKeyDown(Key::End)) y = kFarEnd;
    if (Input::GetKeyDown(Key::Home)) y = 0;
    y = std::max(0.0f, y);
}
}  // namespace

LayoutMeasures MeasureLayout(float x, float y, float width, float height, float screenHeight, float keyboard) {
    LayoutMeasures m;
    m.safeX = x;
    // The safe area counts from the bottom and the interface from the top: on a screen of 2340
    // pixels, y 60 and height 2200 give a top inset of 80.
    m.safeY = screenHeight - (y + height);
    m.portrait = width < height;
    // Portrait fixes the width at 480 units, so 1080 pixels give scale 2.25. Landscape takes the
    // smaller ratio so that at least 1280 x 800 units fit: 1920 x 1080 gives min(1.5, 1.35) =
    // 1.35, an area of about 1422 x 800. A square counts as landscape.
    m.scale = m.portrait ? width / kPortraitWidth : std::min(width / kLandscapeWidth, height / kLandscapeHeight);
    if (m.scale <= 0) m.scale = 1;  // a window of no size still lays out
    m.W = width / m.scale;
    // The minimum applies to pixels, before the division, so a tall keyboard cannot shrink the
    // height to zero or below.
    m.H = std::max(height - keyboard, kMinimumHeight) / m.scale;
    return m;
}

TalloryUI::TalloryUI()
    : look(*this), account(*this), picker(*this), readiness(*this), portraits(*this), updates(*this) {
    ProvideFramePages();
    wrenna_ = std::make_unique<WrennaGuide018>(*this);
    guide = wrenna_.get();
}

// The router owns the screens. Each raw pointer is taken before the move, which leaves the local
// pointer null. The password page comes before the account settings and those before the settings
// screen, since each is built with a reference to the one before.
void TalloryUI::ProvideFramePages() {
    auto safetyPage = std::make_unique<SafetyScreen020>(*this);
    safety = safetyPage.get();
    router.Provide(Slot::SafetyPage, std::move(safetyPage));
    auto passwordPage = std::make_unique<PasswordPage>(*this);
    password = passwordPage.get();
    router.Provide(Slot::Password, std::move(passwordPage));
    accountSettings_ = std::make_unique<AccountSettings>(*this, *password);
    auto settingsScreen = std::make_unique<SettingsScreen018>(*this, *accountSettings_);
    settings = settingsScreen.get();
    router.Provide(Slot::Settings, std::move(settingsScreen));
    router.Provide(Slot::Regions, std::make_unique<RegionsPage>(*this));
    router.Provide(Slot::Admin, std::make_unique<AdminPage>(*this));
    nav.hooks = this;
}

TalloryUI::~TalloryUI() {
    // Detaches navigation first, so that it cannot call back into a component being destroyed. The
    // listener captures this and has to go for the same reason.
    nav.hooks = nullptr;
    if (nativeListener_) engine::Messages::Unlisten(nativeListener_);
}

void TalloryUI::Awake() {
    app = GetComponent<online::GameHost>();
    nativeListener_ = engine::Messages::Listen(GetEntity().Name(), std::string(NativeText018::kReceiver),
                                               [this](const std::string& json) {
                                                   // Text accepted from the native editor counts as
                                                   // keyboard activity, so it also starts the guard
                                                   // time against the keyboard's own back press.
                                                   // Without a host the account number is 0.
                                                   if (entry.native.OnNativeText018(json, app ? app->AccountId() : 0))
                                                       lastKeyboardAt = engine::Time::Unscaled();
                                               });
}

void TalloryUI::LayoutSize() {
    const glm::vec4 safe = engine::Screen::SafeArea();
    layout = MeasureLayout(safe.x, safe.y, safe.z, safe.w, static_cast<float>(engine::Screen::Height()));
}

void TalloryUI::ApplyGuiMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(layout.safeX, layout.safeY, 0));
    // Scaling is applied to a point first and the offset second, so the offset stays in pixels:
    // with safeY 80 and scale 2.25, a unit height of 100 lands at 305.
    gui::SetMatrix(glm::scale(m, glm::vec3(layout.scale, layout.scale, 1)));
}

void TalloryUI::DrawBackdrop(const std::shared_ptr<engine::Texture>& texture, engine::Color fill) const {
    {
        const gui::PixelScope pixels;
        const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::Width()),
                                  static_cast<float>(engine::Screen::Height())};
        // The fill goes under the picture, so the screen is covered even when no texture was
        // loaded.
        gui::FillRect(screen, fill);
        if (texture) gui::DrawPicture(screen, *texture, {.uv = BackdropCrop(*texture, screen)});
    }
    ApplyGuiMatrix();
}

engine::Rect TalloryUI::BackdropCrop(const engine::Texture& texture, const engine::Rect& screen) {
    // The picture covers the rectangle, centred from top to bottom. What a narrow rectangle cuts off at the sides is
    // taken from the left: the page backdrops carry their moon in the upper left of the sky, where on a tall screen
    // it would shine through the page's headings.
    const float tw = std::max(1.0f, static_cast<float>(texture.Width()));
    const float th = std::max(1.0f, static_cast<float>(texture.Height()));
    // The larger ratio makes the picture cover both sides. A 1600 x 900 picture on 1080 x 2340 is
    // scaled by 2.6, so u is 1080 / 4160, about 0.26, v is 1, and the part shown starts at about
    // 0.74 from the left.
    const float scale = std::max(screen.width / tw, screen.height / th);
    const float u = std::min(1.0f, screen.width / (tw * scale)), v = std::min(1.0f, screen.height / (th * scale));
    return {1 - u, (1 - v) / 2, u, v};
}

engine::Rect TalloryUI::InterfaceRect(const engine::Rect& r) const {
    // Undoes ApplyGuiMatrix: the group's rectangle goes to screen pixels, then loses the safe-area
    // offset and the scale.
    const engine::Rect pixels = gui::ToScreen(r);
    const float k = std::max(layout.scale, kMinimumScale);
    return {(pixels.x - layout.safeX) / k, (pixels.y - layout.safeY) / k, pixels.width / k, pixels.height / k};
}

// ---- Input step ----

void TalloryUI::Update() {
    // Runs before the early returns below, so a session that changes during a battle still clears
    // what was typed.
    ForgetTypedSecrets();
    if (guide) guide->UpdateWrenna018();
    // A battle takes the whole input step, even if no HUD is provided: dragging, key scrolling and
    // the back key do nothing behind it.
    if (app && app->Battle && app->Battle->Active()) {
        if (Screen* battle = router.At(Slot::BattleHud)) battle->Step();
        return;
    }
    if (engine::Screen::KeyboardVisible()) lastKeyboardAt = engine::Time::Unscaled();
    // Ends the whole step, not just the back action. With keyboard activity at 10.0 seconds, a
    // back press at 10.4 is dropped and one at 10.7 counts.
    if (engine::Input::BackPressed() && engine::Time::Unscaled() - lastKeyboardAt < kKeyboardBackGuard) return;
    if (nav.Page == "World")
        if (Screen* map = router.At(Slot::WorldMap)) map->Step();
    DragScroll();
    KeyScroll(*this);
    if (engine::Input::BackPressed()) BackStep();
}

void TalloryUI::DragScroll() {
    if (engine::Input::TouchCount() != 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return;
    // Finger movement is in pixels and scroll positions are in units: at scale 2.25, 45 pixels
    // scroll 20 units. Only the lower end is limited here.
    const float d = touch.deltaPosition.y / std::max(layout.scale, kMinimumScale);
    if (app && !app->LoggedIn()) {
        // The gates drag their own lists.
        accountScroll.y = std::max(0.0f, accountScroll.y + d);
        return;
    }
    if (nav.Page.empty() || nav.Page == "World" || vipSpending018) return;
    // The screen of the open page may use the move first (tab strips, quantity controls), then the text boxes.
    if (Screen* screen = router.At(RouteFor(nav.Page, Route())); screen && screen->TakeScroll(touch)) return;
    if (entry.ScrollEntry(touch)) return;
    nav.scroll.y = std::max(0.0f, nav.scroll.y + d);
}

// Each press undoes one layer and returns, from the innermost to the page itself; changing the
// order would let back leave a page under an open popup.
void TalloryUI::BackStep() {
    // Escape while typing ends the typing first; the page stays.
    if (gui::HasFocus()) {
        gui::DropFocus();
        return;
    }
    // The language picker stands over every other screen, so back leaves it first.
    if (languagePicker020) {
        languagePicker020 = false;
        return;
    }
    if (vipSpending018) {
        vipSpending018 = false;
        return;
    }
    if (!nav.confirm.empty()) {
        nav.confirm.clear();
        return;
    }
    // The open screen may use the press for a state of its own, such as an inner view, before
    // navigation leaves the page.
    if (!nav.Page.empty())
        if (Screen* screen = router.At(RouteFor(nav.Page, Route())); screen && screen->TakeBack()) return;
    nav.Back();
}

void TalloryUI::ForgetTypedSecrets() {
    const int id = app ? app->AccountId() : 0;
    const std::string session = app && app->Chat ? app->Chat->token : std::string();
    // Called every frame, so the unchanged case leaves at once. Both stored values start empty,
    // which means that starting signed out clears nothing.
    if (id == secretsAccount_ && session == secretsSession_) return;
    // A changed password hands the same account a new token: the typed secrets go, the page's notice stays.
    const bool renewed = id == secretsAccount_ && !secretsSession_.empty() && !session.empty();
    if (id != secretsAccount_) router.ForgetAccount();
    // A session that ended (signed out, or refused by the server) comes back through "Sign In": the e-mail is kept
    // for it, and a keeper name typed for an account that exists now is not.
    if (!secretsSession_.empty() && session.empty()) {
        account.form.CreatingAccount = false;
        account.form.signupName.clear();
    }
    secretsAccount_ = id;
    secretsSession_ = session;
    account.form.ClearPasswords();
    if (renewed) password->ClearFields();
    else password->Clear();
    safety->deletePassword020.clear();
    safety->deleteConfirm020.clear();
}

online::SafetyClient020* TalloryUI::Safety020() const {
    return app ? app->Find<online::SafetyClient020>() : nullptr;
}

void TalloryUI::UseLanguage(const std::string& code) {
    // A code outside the known list is ignored and the current language stays.
    for (const std::string_view known : Locale020::Codes)
        if (known == code) Locale020::Set(code);
}

void TalloryUI::OpenBuilding(int building) { nav.OpenBuilding(building); }

void TalloryUI::OpenResident(int resident, bool invitation) {
    // The page is opened first, so the selection and the invitation flag set afterwards hold
    // whatever Open does to them.
    nav.Open("Resident");
    nav.Selected = resident;
    nav.invitation = invitation;
}

// ---- GUI pass ----

void TalloryUI::OnGui() {
    // Conditions and the drawing below use app without checking it again, so this return has to
    // stay in front of them.
    if (!app || !app->Game || !app->World || !app->World->HasCamera()) return;
    styles.StylesV2(gui::CurrentSkin());
    picker.ApplyLocaleStyles020();
    LayoutSize();
    styles.PagePalette();
    entry.BeginPass();
    // The sign-in screen lays its own backdrop over the whole screen.
    if (GateFor(Conditions()) != Gate::Account) DrawPageBleed0181();
    // Needed even though DrawBackdrop sets the same transform, because the backdrop is skipped for
    // the account gate and in several other states.
    ApplyGuiMatrix();
    gui::SetTint(engine::Color::White());
    freePicture_ = {0, 0, 1, 1};  // a gate covers the scene; the game layer tells what it leaves
    keeperRoom_.reset();
    DrawGate();  // with no gate, the world and its HUD show
    gui::SetMatrix(glm::mat4(1));
}

// The order of the tests is the priority. Test mode skips the safety, clock, content and cloud
// gates but not recovery or a save error. The three readiness gates also need a ready account
// numbered 1 or higher: account 7 with the clock ready but content and cloud not ready gets
// Content, and Cloud only after that.
Gate GateFor(const GateConditions& c) {
    const bool online = !c.testMode;
    const bool readiness = online && c.accountReady && c.accountId >= 1;
    if (c.languagePicker) return Gate::LanguagePicker;
    if (online && c.safetyRequired) return Gate::Safety;
    if (c.accountId >= 1 && c.recoveryRequired) return Gate::Recovery;
    if (c.saveError) return Gate::SaveProblem;
    if (readiness && !c.clockReady) return Gate::Clock;
    if (readiness && !c.contentReady) return Gate::Content;
    if (readiness && !c.cloudReady) return Gate::Cloud;
    if (!c.loggedIn || c.reviewLogin) return Gate::Account;
    return Gate::Game;
}

// An absent client counts differently by gate: no safety client means nothing is required, while
// an absent clock, content or cloud client counts as not ready and holds its gate closed once the
// account is ready.
GateConditions TalloryUI::Conditions() const {
    const auto* content = app->Find<online::RemoteContent>();
    const auto* cloud = app->Find<online::CloudProgress>();
    const auto* safetyClient = Safety020();
    return {.languagePicker = languagePicker020,
            .testMode = app->TestMode(),
            .safetyRequired = safetyClient && safetyClient->Required(),
            .accountId = app->AccountId(),
            .recoveryRequired = app->Saves && app->Saves->RecoveryRequired(),
            .saveError = !app->SaveError.empty(),
            .accountReady = app->Chat && app->Chat->AccountReady(),
            .clockReady = app->Clock && app->Clock->Ready(),
            .contentReady = content && content->Ready,
            .cloudReady = cloud && cloud->Ready,
            .loggedIn = app->LoggedIn(),
            .reviewLogin = ReviewLogin};
}

bool TalloryUI::DrawGate() {
    switch (GateFor(Conditions())) {
    case Gate::LanguagePicker: picker.Draw(); break;
    case Gate::Safety: safety->DrawGate(); break;
    case Gate::Recovery: readiness.RecoveryScreen018(); break;
    case Gate::SaveProblem: readiness.SaveProblemScreen(); break;
    case Gate::Clock: readiness.ClockScreen(); break;
    case Gate::Content: readiness.ContentScreen(); break;
    case Gate::Cloud: readiness.CloudScreen(); break;
    case Gate::Account: account.Draw(); break;
    case Gate::Game: GameLayer(); return false;
    }
    return true;
}

// Without a game or chat client the context keeps its defaults, so a page can be routed before
// either exists.
RouteContext TalloryUI::Route() const {
    RouteContext context;
    if (app && app->Game) context.tutorialActive = app->Game->TutorialActive018();
    if (app && app->Chat) context.inGuild = app->Chat->InGuild();
    context.guildTab = nav.guildTab;
    return context;
}

bool TalloryUI::DrawSlot(Slot slot) {
    Screen* screen = router.At(slot);
    if (!screen) return false;
    screen->Draw();
    return true;
}

void TalloryUI::DrawPageBleed0181() {
    if (app->Battle && app->Battle->Active()) return;
    const bool recovery = app->Saves && app->Saves->RecoveryRequired();
    // With no page open and no gate condition tested here, the world itself is the background, so
    // nothing is painted over it.
    if (nav.Page.empty() && app->LoggedIn() && !ReviewLogin && !recovery && app->SaveError.empty()) return;
    std::shared_ptr<engine::Texture> art;
    if (nav.Page != "World" && nav.Page != "Capture") {
        const bool store = nav.Page == "Store";
        // A reference to the stored picture, so a load is kept for later passes. While it is still
        // null, each pass that needs it tries again.
        auto& backdrop = store ? storeBackdrop_ : pageBackdrop_;
        auto* graphics = engine::Graphics::Current();
        if (!backdrop && graphics)
            backdrop = graphics->Textures().Load(store ? "Art/UI018/store-background" : "Art/UI018/research-background");
        art = backdrop;
    }
    DrawBackdrop(art, {.025f, .035f, .11f, 1});
}

// ---- Pointer ----

engine::Rect TalloryUI::EditViewport(const LayoutMeasures& m, float top, float bottom, float screenWidth,
                                     float screenHeight) {
    constexpr float kSmallestView = 100;
    const float sw = std::max(1.0f, screenWidth), sh = std::max(1.0f, screenHeight);
    // The lower edge is fixed by the bottom band and the view grows upwards from it. On 1080 x
    // 2340 without insets, scale 2.25 and H 1040, bands of 112 and 240 give y = 540 / 2340, about
    // 0.23, and height = 688 * 2.25 / 2340, about 0.66. At least 100 units of height remain when
    // the bands leave less.
    return {m.safeX / sw, (sh - m.safeY - (m.H - bottom) * m.scale) / sh, m.W * m.scale / sw,
            std::max(kSmallestView, m.H - bottom - top) * m.scale / sh};
}

engine::Rect TalloryUI::EditViewport0181(bool garden) const {
    // The two foot heights are 10 units more than what GardenPanelHeight018 returns for the open
    // and closed catalogue, so they need to change together with it.
    constexpr float kGardenTop = 122, kGardenOpen = 492, kGardenClosed = 242;
    const auto sw = static_cast<float>(engine::Screen::Width()), sh = static_cast<float>(engine::Screen::Height());
    const LayoutMeasures m = ScreenLayout();
    // On a wide screen the panels at the foot stand over the world, which shows beside them down to the bottom.
    if (!m.portrait) return EditViewport(m, garden ? kGardenTop : kPlacementTopBand, 0, sw, sh);
    if (garden) return EditViewport(m, kGardenTop, gardenCatalog0181 ? kGardenOpen : kGardenClosed, sw, sh);
    return EditViewport(m, kPlacementTopBand, kPlacementBottomBand, sw, sh);
}

engine::Rect TalloryUI::FreePicture(const LayoutMeasures& full, const LayoutMeasures& free, float screenWidth,
                                   float screenHeight) {
    const float sw = std::max(1.0f, screenWidth), sh = std::max(1.0f, screenHeight);
    // Both strips use the scale of the full layout. If the free area is 960 of 1280 units wide at
    // scale 1 on 1280 pixels, side is 0.25 and the picture keeps the left 0.75. The clamps keep
    // the result within the screen.
    const float foot = std::clamp((full.H - free.H) * full.scale / sh, 0.0f, 1.0f);
    const float side = std::clamp((full.W - free.W) * full.scale / sw, 0.0f, 1.0f);
    return {0, foot, 1 - side, 1 - foot};
}

engine::Rect TalloryUI::ScreenPart(const LayoutMeasures& m, const engine::Rect& r, float screenWidth,
                                   float screenHeight) {
    const float sw = std::max(1.0f, screenWidth), sh = std::max(1.0f, screenHeight);
    // The rectangle's lower edge, YMax from the top, becomes y from the bottom.
    return {(m.safeX + r.x * m.scale) / sw, (sh - m.safeY - r.YMax() * m.scale) / sh, r.width * m.scale / sw,
            r.height * m.scale / sh};
}

bool TalloryUI::PlacementBlocks(float x, float y) const {
    // Both tests below work in interface units, so the pixel point is converted once. The guide is
    // asked first, as it can block land that the placement bands leave free.
    const glm::vec2 point = ScreenGUI(x, y);
    const float gx = point.x, gy = point.y;
    if (guide && guide->WrennaBlocks018(gx, gy)) return true;
    return PlacementHudCovers(ScreenLayout(), gx, gy);
}

}  // namespace ui
