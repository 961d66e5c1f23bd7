#include "ui/frame/TalloryUI.h"

#include "core/SaveStore.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace ui {

namespace gui = engine::gui;

namespace {
constexpr float kPortraitWidth = 480, kLandscapeWidth = 1280, kLandscapeHeight = 800, kMinimumHeight = 420;
constexpr float kMinimumScale = 0.1f;
}  // namespace

LayoutMeasures MeasureLayout(float x, float y, float width, float height, float screenHeight, float keyboard) {
    LayoutMeasures m;
    m.safeX = x;
    m.safeY = screenHeight - (y + height);
    m.portrait = width < height;
    m.scale = m.portrait ? width / kPortraitWidth : std::min(width / kLandscapeWidth, height / kLandscapeHeight);
    if (m.scale <= 0) m.scale = 1;  // a window of no size still lays out
    m.W = width / m.scale;
    m.H = std::max(height - keyboard, kMinimumHeight) / m.scale;
    return m;
}

TalloryUI::TalloryUI() : account(*this) {}
TalloryUI::~TalloryUI() = default;

void TalloryUI::Awake() { app = GetComponent<online::GameHost>(); }

void TalloryUI::LayoutSize() {
    const glm::vec4 safe = engine::Screen::SafeArea();
    layout = MeasureLayout(safe.x, safe.y, safe.z, safe.w, static_cast<float>(engine::Screen::Height()));
}

void TalloryUI::ApplyGuiMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(layout.safeX, layout.safeY, 0));
    gui::SetMatrix(glm::scale(m, glm::vec3(layout.scale, layout.scale, 1)));
}

void TalloryUI::DrawBackdrop(const std::shared_ptr<engine::Texture>& texture, engine::Color fill) const {
    {
        const gui::PixelScope pixels;
        const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::Width()),
                                  static_cast<float>(engine::Screen::Height())};
        gui::FillRect(screen, fill);
        if (texture) gui::DrawPicture(screen, *texture, {.mode = engine::ScaleMode::ScaleAndCrop});
    }
    ApplyGuiMatrix();
}

// ---- Input step ----

void TalloryUI::Update() {
    if (app && app->Battle && app->Battle->Active()) return;
    if (engine::Screen::KeyboardVisible()) lastKeyboardAt = engine::Time::Unscaled();
    if (engine::Input::BackPressed() && engine::Time::Unscaled() - lastKeyboardAt < kKeyboardBackGuard) return;
    DragScroll();
    if (engine::Input::BackPressed()) BackStep();
}

void TalloryUI::DragScroll() {
    if (engine::Input::TouchCount() != 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return;
    const float d = touch.deltaPosition.y / std::max(layout.scale, kMinimumScale);
    if (app && !app->LoggedIn()) accountScroll.y = std::max(0.0f, accountScroll.y + d);
    else if (!nav.Page.empty() && nav.Page != "World") nav.scroll.y = std::max(0.0f, nav.scroll.y + d);
}

void TalloryUI::BackStep() {
    if (!nav.confirm.empty()) nav.confirm.clear();
    else nav.Back();
}

void TalloryUI::MarchStarted() {
    if (nav.BrowsingRealm) nav.Close();
    else nav.Open("Marches");
}

// ---- GUI pass ----

void TalloryUI::OnGui() {
    if (!app || !app->Game || !app->World || !app->World->HasCamera()) return;
    styles.StylesV2(gui::CurrentSkin());
    LayoutSize();
    styles.PagePalette();
    DrawPageBleed0181();
    ApplyGuiMatrix();
    gui::SetTint(engine::Color::White());
    DrawGate();  // with no gate, the world and its HUD show
    gui::SetMatrix(glm::mat4(1));
}

bool TalloryUI::DrawGate() {
    // Gates in their fixed order; the screens of the earlier gates (language picker, privacy, recovery, save
    // problem, clock, content and cloud) join here as they are built.
    if (!app->LoggedIn() || ReviewLogin) {
        account.Draw();
        return true;
    }
    return false;
}

void TalloryUI::DrawPageBleed0181() {
    if (app->Battle && app->Battle->Active()) return;
    const bool recovery = app->Saves && app->Saves->RecoveryRequired();
    if (nav.Page.empty() && app->LoggedIn() && !ReviewLogin && !recovery && app->SaveError.empty()) return;
    if (nav.Page != "World" && nav.Page != "Capture" && !pageBackdrop_) {
        if (auto* graphics = engine::Graphics::Current())
            pageBackdrop_ = graphics->Textures().Load("Art/UI018/research-background");
    }
    const bool art = nav.Page != "World" && nav.Page != "Capture";
    DrawBackdrop(art ? pageBackdrop_ : nullptr, {.025f, .035f, .11f, 1});
}

// ---- Pointer ----

bool TalloryUI::Blocks(float x, float y) const {
    const glm::vec4 safe = engine::Screen::SafeArea();
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    const LayoutMeasures m = MeasureLayout(safe.x, safe.y, safe.z, safe.w, screenHeight);
    const float gy = (screenHeight - y - m.safeY) / m.scale;
    if (app && app->World && app->World->EditingGarden())
        return gy < 122 || gy > m.H - GardenPanelHeight018() - 10;
    (void)x;
    if (!app || !app->LoggedIn() || !nav.Page.empty()) return true;
    if (app->Battle && app->Battle->Active()) return true;
    return app->World && app->World->Placing();
}

}  // namespace ui
