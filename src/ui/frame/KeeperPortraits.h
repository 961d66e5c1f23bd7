#pragma once
// Players as square portraits: their uploaded profile photo when one is known, otherwise the head of the default
// keeper figure; and the settings block where the player picks, saves, cancels or removes their own photo.

#include "engine/render/Batch2D.h"

#include <map>
#include <memory>

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace online {
class AvatarClient;
}

namespace ui {

class TalloryUI;

class KeeperPortraits {
public:
    static constexpr int kDefaultFigure = 6;

    explicit KeeperPortraits(TalloryUI& owner) : ui(owner) {}

    // The root's profile photo client; null when there is none.
    online::AvatarClient* Avatars() const;
    // The player's photo, scaled to cover the rectangle and cropped; the keeper's head while there is none.
    void KeeperAvatar(const engine::Rect& rect, int player);
    // The upper 48 % of a character figure.
    void HeadArt(const engine::Rect& rect, int figure);
    // The profile photo block of the settings.
    void AvatarSettings();

private:
    // The texture of a decoded picture, made once per picture.
    std::shared_ptr<engine::Texture> TextureOf(const std::shared_ptr<const engine::Image>& picture);
    TalloryUI& ui;
    std::map<const engine::Image*, std::pair<std::weak_ptr<const engine::Image>, std::shared_ptr<engine::Texture>>>
        textures_;
};

}  // namespace ui
