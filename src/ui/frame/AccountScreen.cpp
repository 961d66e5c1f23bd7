#include "ui/frame/AccountScreen.h"

#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

constexpr Color kPlaceholderInk{.55f, .65f, .76f, 1};
constexpr const char* kSignInText = "Sign in to enter your tallory.";
constexpr float kRowHeight = 82;

std::string T(std::string_view text) { return Locale020::T(text); }

std::shared_ptr<engine::Texture> LoadArt(std::string_view name) {
    auto* graphics = engine::Graphics::Current();
    return graphics ? graphics->Textures().Load(name) : nullptr;
}

// Distance of point p to the segment a-b.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    const glm::vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool AccountForm::Valid() const {
    if (Trimmed(loginEmail).empty() || loginPassword.empty()) return false;
    if (!CreatingAccount) return true;
    const std::size_t name = CharacterCount(Trimmed(signupName));
    return name >= kNameMinimum && name <= kNameMaximum && CharacterCount(loginPassword) >= kPasswordMinimum &&
           signupRepeat == loginPassword;
}

std::string AccountForm::StatusLine(const std::string& clientStatus) const {
    if (CreatingAccount && !signupRepeat.empty() && signupRepeat != loginPassword) return "Passwords do not match.";
    if (CreatingAccount && CharacterCount(Trimmed(signupName)) > kNameMaximum)
        return "Keeper names can have up to 24 characters.";
    return clientStatus;
}

void AccountForm::ClearPasswords() {
    loginPassword.clear();
    signupRepeat.clear();
}

void AccountScreen::Draw() {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    AccountBackdrop();
    if (!chat) return;
    const Panel panel = Measure(*chat);
    ServicePanel018({panel.x, panel.top, panel.width, panel.height});
    const float w = panel.width - 65;
    const Rect view{panel.x + 18, panel.top + 19, panel.width - 36, panel.height - 38};
    const Rect content{0, 0, panel.width - 53, panel.limit - 38};
    gui::ScrollScope scroll(view, ui.accountScroll, content, {.horizontalBar = gui::BarMode::Never});
    Tabs(*chat, w);
    const float y = Rows(w);
    RememberRow(*chat, y, w);
    Submit(*chat, y, w);
    Alternatives(*chat, y, w);
}

AccountScreen::Panel AccountScreen::Measure(const online::ChatClient& chat) const {
    const auto& l = ui.layout;
    const float top = engine::Screen::KeyboardVisible() ? 8.0f
                      : l.portrait                      ? std::clamp(l.H * 0.3f, 205.0f, 340.0f)
                                                        : 24.0f;
    const float width = std::min(l.W - 28, 442.0f);
    const float limit = (form.CreatingAccount ? 686.0f : 522.0f) + (chat.CanPlayOffline() ? 55.0f : 0.0f);
    return {(l.W - width) / 2, top, width, std::min(l.H - top - 18, limit), limit};
}

void AccountScreen::AccountBackdrop() {
    if (!accountBackdrop) accountBackdrop = LoadArt("Art/UI018/account-background");
    ui.DrawBackdrop(accountBackdrop, {.025f, .035f, .11f, 1});
}

void AccountScreen::ServicePanel018(const Rect& rect) {
    if (!serviceFrame) serviceFrame = LoadArt("Art/UI018/service-frame");
    if (serviceFrame) gui::DrawNineSlice(rect, *serviceFrame, {40, 40, 40, 40});
    else gui::FillRect(rect, {.08f, .12f, .23f, .94f}, 16);
}

void AccountScreen::Tabs(online::ChatClient& chat, float w) {
    const float width = w * 0.5f - 3;
    if (Action018({4, 0, width, 46}, T("Sign In"), !chat.Busy, form.CreatingAccount ? "button-blue" : "button-teal")) {
        form.CreatingAccount = false;
        chat.Status = kSignInText;
        gui::DropFocus();
        ui.accountScroll = {0, 0};
    }
    if (Action018({w * 0.5f + 7, 0, width, 46}, T("Create Account"), !chat.Busy,
                  form.CreatingAccount ? "button-teal" : "button-blue")) {
        form.CreatingAccount = true;
        chat.Status.clear();
        gui::DropFocus();
        ui.accountScroll = {0, 0};
    }
}

float AccountScreen::Rows(float w) {
    float y = 61;
    if (form.CreatingAccount)
        form.signupName = AccountRow018(y, w, form.signupName, "Keeper name", "3–24 characters", "signup-name", false);
    form.loginEmail = AccountRow018(y, w, form.loginEmail, "Email address", "keeper@example.com", "email", false);
    form.loginPassword = AccountRow018(y, w, form.loginPassword, "Password",
                                       form.CreatingAccount ? "At least 8 characters" : "Your password",
                                       "login-password", true);
    if (form.CreatingAccount)
        form.signupRepeat = AccountRow018(y, w, form.signupRepeat, "Confirm password", "Repeat your password",
                                          "signup-repeat", true);
    return y;
}

std::string AccountScreen::AccountRow018(float& y, float width, const std::string& value, const char* label,
                                         const char* placeholder, const char* field, bool secure) {
    gui::Style style = ui.styles.body;
    style.align = engine::TextAlign::MiddleLeft;
    style.wrap = false;
    style.richText = false;
    style.size = 18;
    gui::DrawLabel({6, y, width - 4, 25}, T(label), style);
    std::string result = AccountInput({4, y + 28, width, 45}, value, placeholder, field, secure);
    y += kRowHeight;
    return result;
}

std::string AccountScreen::AccountInput(const Rect& rect, const std::string& value, const char* placeholder,
                                        const char* field, bool secure) {
    if (!fieldBuilt) {
        fieldBuilt = true;
        accountField018 = ui.styles.card;
        accountField018.normal.background =
            Bevel017({.035f, .07f, .14f, .99f}, {.02f, .045f, .11f, .99f}, {.45f, .52f, .65f, 1});
    }
    gui::Style text = ui.styles.body;
    text.align = engine::TextAlign::MiddleLeft;
    text.richText = false;
    text.wrap = false;
    text.clip = true;
    text.size = 18;
    text.padding = gui::Edges::Sides(15, 0);
    text.SetBackground(nullptr);
    text.SetTextColor(Color::White());
    gui::DrawBox(rect, {}, accountField018);
    if (value.empty() && gui::FocusedName() != field) {
        gui::Style hint = text;
        hint.SetTextColor(kPlaceholderInk);
        gui::DrawLabel(rect, T(placeholder), hint);
    }
    gui::NameNextControl(field);
    return gui::EditText(rect, value, text,
                         {.maxLength = secure ? kSecureLimit : kPlainLimit, .mask = secure ? "•" : ""});
}

void AccountScreen::RememberRow(online::ChatClient& chat, float y, float w) {
    const Rect tile{4, y, 33, 33};
    gui::FillRect(tile, {.02f, .045f, .11f, .95f}, 8);
    if (chat.Remember) DrawAccountCheck018(tile);
    gui::Style label = ui.styles.body;
    label.size = 17;
    label.align = engine::TextAlign::MiddleLeft;
    label.wrap = false;
    gui::DrawLabel({47, y, w - 47, 33}, T("Remember me"), label);
    const gui::EnabledScope enabled(!chat.Busy);
    if (gui::PushButton({4, y, w, 33}, {}, gui::EmptyStyle())) chat.Remember = !chat.Remember;
}

void AccountScreen::Submit(online::ChatClient& chat, float y, float w) {
    const std::string label = chat.Busy              ? T("Please wait…")
                              : form.CreatingAccount ? T("Create My Tallory")
                                                     : T("Enter Tallory");
    if (!Action018({4, y + 43, w, 54}, label, !chat.Busy && form.Valid(), "button-gold")) return;
    gui::DropFocus();
    if (form.CreatingAccount) chat.Signup(Trimmed(form.signupName), Trimmed(form.loginEmail), form.loginPassword);
    else chat.Login(Trimmed(form.loginEmail), form.loginPassword);
    form.ClearPasswords();
}

void AccountScreen::Alternatives(online::ChatClient& chat, float y, float w) {
    gui::Style caption = ui.styles.body;
    caption.size = 13;
    caption.align = engine::TextAlign::MiddleCenter;
    caption.wrap = false;
    gui::DrawLabel({4, y + 101, w, 25}, T("—  OR  —"), caption);
    if (Action018({4, y + 128, w, 49}, T("Continue with Google"), !chat.Busy, "button-blue")) {
        gui::DropFocus();
        chat.GoogleLogin(false);
    }
    gui::Style status = ui.styles.body;
    status.size = 14;
    status.align = engine::TextAlign::MiddleCenter;
    status.richText = false;
    gui::DrawLabel({8, y + 186, w - 8, 59}, T(form.StatusLine(chat.Status)), status);
    if (chat.CanPlayOffline() && Action018({4, y + 250, w, 45}, T("Retry Saved Sign-in"), !chat.Busy, "button-blue"))
        chat.RetrySession();
}

void AccountScreen::DrawAccountCheck018(const Rect& rect) {
    if (!accountCheck018) {
        engine::Image image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const glm::vec2 p{static_cast<float>(x), static_cast<float>(y)};
                const float d = std::min(SegmentDistance(p, {7, 16}, {13, 10}), SegmentDistance(p, {13, 10}, {25, 24}));
                image.Set(x, y, engine::ToRgba8({1, 1, 1, std::clamp(2 - d, 0.0f, 1.0f)}));
            }
        accountCheck018 = std::make_shared<engine::Texture>(std::move(image));
    }
    gui::DrawPicture(rect, *accountCheck018);
}

bool AccountScreen::Action018(const Rect& rect, const std::string& label, bool enabled, const char* art) {
    gui::Style style = std::string_view(art) == "button-gold" ? ui.styles.primary : ui.styles.button;
    if (auto texture = LoadArt(std::string("Art/UI018/") + art)) {
        style.SetBackground(texture);
        style.border = {};
    }
    style.align = engine::TextAlign::MiddleCenter;
    style.margin = {};
    const Color tint = gui::Tint();
    if (!enabled) gui::SetTint({tint.r * .6f, tint.g * .6f, tint.b * .6f, tint.a});
    const gui::EnabledScope scope(enabled);
    const bool clicked = gui::PushButton(rect, label, style);
    gui::SetTint(tint);
    return clicked;
}

}  // namespace ui
