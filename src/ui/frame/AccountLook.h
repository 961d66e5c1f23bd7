#pragma once
// The look shared by the sign-in screen, the gate screens, the password page and the deletion controls: the
// account backdrop, the centred status panel with its heading, the account input field and the check mark.

#include "engine/gui/Style.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

class TalloryUI;

class AccountLook {
public:
    static constexpr std::size_t kSecureLimit = 128, kPlainLimit = 254;
    static constexpr engine::Color kPlaceholderInk{.55f, .65f, .76f, 1};

    explicit AccountLook(TalloryUI& owner) : ui(owner) {}

    // The full-screen account background in screen pixels; the interface's transform is restored afterwards. On a
    // wide screen the title stands in the left half, beside the panels.
    void AccountBackdrop();
    // The left edge of a panel that wide: centred on a tall screen, centred in the right half on a wide one.
    float PanelLeft(float width) const;
    // The backdrop and a centred framed panel of that height with the heading; returns the content rectangle.
    engine::Rect AccountStatusFrame018(std::string_view heading, float height);
    // The account input field: the placeholder while empty, bullets for a secure value; returns the edited value.
    std::string AccountInput(const engine::Rect& rect, const std::string& value, std::string_view placeholder,
                             std::string_view field, bool secure);
    void DrawAccountCheck018(const engine::Rect& rect);

private:
    void SideTitle();

    TalloryUI& ui;
    std::shared_ptr<engine::Texture> accountBackdrop, accountTitle;
    std::shared_ptr<engine::Texture> accountCheck018;
    engine::gui::Style accountField018;
    bool fieldBuilt = false;
};

}  // namespace ui
