#pragma once
// The sign-in and account creation gate: e-mail and password, or a new account with a keeper name, checked before
// the account client is asked, with the client's status line below.

#include "engine/gui/Style.h"

#include <string>

namespace online {
class ChatClient;
}

namespace ui {

class TalloryUI;

// What the player typed, and the checks made before a request.
struct AccountForm {
    static constexpr std::size_t kNameMinimum = 3, kNameMaximum = 24, kPasswordMinimum = 8;

    bool CreatingAccount = false;
    std::string loginEmail, loginPassword, signupName, signupRepeat;

    bool Valid() const;
    // The form's own message when it has one, else the client's status.
    std::string StatusLine(const std::string& clientStatus) const;
    // Passwords never outlive a submit or an account change.
    void ClearPasswords();
};

// White space trimmed from both ends.
std::string Trimmed(std::string_view text);
// Characters of a UTF-8 text (code points).
std::size_t CharacterCount(std::string_view text);

class AccountScreen {
public:
    explicit AccountScreen(TalloryUI& owner) : ui(owner) {}

    void Draw();

    AccountForm form;

private:
    struct Panel {
        float x, top, width, height, limit;
    };
    Panel Measure(const online::ChatClient& chat) const;
    void LanguageButton();
    void Tabs(online::ChatClient& chat, float w);
    float Rows(float w);
    std::string AccountRow018(float& y, float width, const std::string& value, const char* label,
                              const char* placeholder, const char* field, bool secure);
    void RememberRow(online::ChatClient& chat, float y, float w);
    void Submit(online::ChatClient& chat, float y, float w);
    void Alternatives(online::ChatClient& chat, float y, float w);

    float viewHeight_ = 0;  // of the form's scrolled view in the last pass

    TalloryUI& ui;
};

}  // namespace ui
