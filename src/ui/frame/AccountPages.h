#pragma once
// The pages of the signed-in account: the account block of the settings (privacy entry, profile photo, Google
// link, password and sign-out), the page "Change password" and the page "Regions", where the player travels to
// another area of the content catalogue.

#include "ui/frame/Screen.h"

#include "engine/render/Geometry.h"

#include <string>

namespace core {
struct ContentArea;
}

namespace ui {

class TalloryUI;

// The body of the page "Change password".
class PasswordPage final : public Screen {
public:
    static constexpr std::size_t kMinimum = 8;

    explicit PasswordPage(TalloryUI& owner) : ui(owner) {}
    void Draw() override;
    // Empties the three fields and the notice.
    void Clear();
    // Empties the three fields and keeps the notice.
    void ClearFields();
    // Whether the typed fields may be sent (with or without a current password).
    bool CanSave(bool hasPassword) const;

    std::string currentPassword, newPassword, repeatPassword, passwordNotice;

private:
    // A full-width row with the account input field.
    std::string Row(const std::string& value, const char* placeholder, const char* field);
    TalloryUI& ui;
};

// The page "Regions": every area of the content catalogue, with the button that travels there.
class RegionsPage final : public Screen {
public:
    explicit RegionsPage(TalloryUI& owner) : ui(owner) {}
    void Draw() override;

private:
    // A travel that the server has still to carry out: the page closes once the keeper stands in that area, and
    // stays open when the server refuses (its notice says why) until the player moves on.
    struct PendingTravel {
        int zone = -1;
        int revision = -1;  // the navigation revision of the press
    };
    void Intro();
    void Region(const core::ContentArea& area);
    void Picture(const engine::Rect& r, const core::ContentArea& area);
    void Travel(int zone);
    // The keeper stands in the area that this page sent it to.
    bool Arrived() const;
    // The world is built anew around the keeper in the new area, and the page closes.
    void Arrive();
    TalloryUI& ui;
    PendingTravel pending_;
};

// The account block of the settings section "Account".
class AccountSettings {
public:
    AccountSettings(TalloryUI& owner, PasswordPage& password) : ui(owner), password_(password) {}
    void Draw();

private:
    TalloryUI& ui;
    PasswordPage& password_;
};

}  // namespace ui
