/*
 * Turns the pictures held by the profile photo client into textures and draws them as portraits,
 * with a cut from a character sprite to fall back on. KeeperAvatar and AvatarSettings both go
 * through TextureOf, whose map holds one texture per living picture, so a photo is uploaded again
 * when the client hands over another picture object, not on every pass. The client is looked up at
 * each use and may be absent; the settings block then ends after the portrait.
 */
#include "ui/frame/KeeperPortraits.h"

#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "online/GameHost.h"
#include "online/avatar/AvatarClient.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

constexpr engine::Color kFrameFill{0.12f, 0.23f, 0.34f, 1};
constexpr float kHeadFrom = 0.52f;

}  // namespace

online::AvatarClient* KeeperPortraits::Avatars() const {
    return ui.app ? ui.app->Find<online::AvatarClient>() : nullptr;
}

std::shared_ptr<engine::Texture> KeeperPortraits::TextureOf(const std::shared_ptr<const engine::Image>& picture) {
    if (!picture) return nullptr;
    // The map does not keep pictures alive. Entries whose picture is gone are dropped first,
    // before a new picture at the same address could find the old texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.first.expired(); });
    auto& slot = textures_[picture.get()];
    // A fresh slot has no texture yet, and the weak pointer confirms that the entry belongs to
    // this very picture.
    if (!slot.second || slot.first.lock() != picture) {
        slot.first = picture;
        // The texture gets a copy of the pixels, as the picture itself is const and shared.
        slot.second = std::make_shared<engine::Texture>(engine::Image(*picture));
    }
    return slot.second;
}

void KeeperPortraits::KeeperAvatar(const Rect& rect, int player) {
    online::AvatarClient* avatars = Avatars();
    if (auto texture = TextureOf(avatars ? avatars->Get(player) : nullptr))
        gui::DrawPicture(rect, *texture, {.mode = engine::ScaleMode::ScaleAndCrop});
    else
        HeadArt(rect, kDefaultFigure);
}

void KeeperPortraits::HeadArt(const Rect& rect, int figure) {
    const auto sprite = world::MobileArt::Get("residents", figure);
    if (!sprite || !sprite->texture) return;
    const float w = static_cast<float>(sprite->texture->Width()), h = static_cast<float>(sprite->texture->Height());
    if (w <= 0 || h <= 0) return;
    const Rect& r = sprite->rect;
    // Pixels become fractions of the texture, with y counted from the bottom. A sprite 200 high at
    // y 0 is drawn from pixel 104 up, 96 pixels in all.
    gui::DrawPicture(rect, *sprite->texture,
                     {.uv = {r.x / w, (r.y + r.height * kHeadFrom) / h, r.width / w, r.height * (1 - kHeadFrom) / h}});
}

void KeeperPortraits::AvatarSettings() {
    online::AvatarClient* avatars = Avatars();
    ui.kit.Text(Locale020::T("PROFILE PHOTO"), ui.styles.subtitle);
    const Rect row = gui::Reserve(100, 140, {.stretchWidth = true});
    const Rect frame{row.x + (row.width - 134) / 2, row.y + 4, 134, 134};
    ui.kit.Surface(frame, kFrameFill, TalloryUI::gold);
    const Rect picture{frame.x + 3, frame.y + 3, 128, 128};
    // A preview goes before the stored photo, so the player sees the new choice before saving it.
    if (auto preview = TextureOf(avatars ? avatars->Preview : nullptr))
        gui::DrawPicture(picture, *preview, {.mode = engine::ScaleMode::ScaleAndCrop});
    else
        KeeperAvatar(picture, ui.app->AccountId());
    if (!avatars) return;
    // Read once before the buttons, so a press on one does not change how the others look in this
    // pass.
    const bool idle = !avatars->Busy;
    if (ui.kit.Btn("CHOOSE PHOTO", {}, idle)) avatars->Pick();
    if (avatars->draft) {
        if (ui.kit.Btn("SAVE PHOTO", {}, idle)) avatars->SavePhoto(false);
        if (ui.kit.Btn("CANCEL PHOTO", {}, idle)) avatars->Discard();
    }
    if (ui.kit.Btn("USE DEFAULT AVATAR", {}, idle)) avatars->SavePhoto(true);
    ui.kit.Text(Locale020::T(avatars->Status), ui.styles.small);
}

}  // namespace ui
