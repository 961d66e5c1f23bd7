#pragma once
// Where the operator's web pages and support live: the policy, terms and administration pages on the game
// server's web host, and the support address
// (which the root takes from `QUILLMOOR_SUPPORT` when it is set).

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view kPrivacyPage = "/quillmoor/privacy.html";
inline constexpr std::string_view kTermsPage = "/quillmoor/terms.html";
inline constexpr std::string_view kAdminPage = "/quillmoor/admin.html";

// The address of a page of the operator's web host; empty while no server is known.
std::string OperatorPage(std::string_view path);
inline constexpr std::string_view kPageNotOpened = "This page could not be opened.";

// The operator's page that a button last opened in the system browser, and what to tell the player about it.
class OperatorPageLink {
public:
    void Open(std::string_view path);
    // Empty while the page opens or once it has; else that it could not open: no server is known yet, no browser
    // could be started, or the system found nothing to open it with.
    std::string Notice() const;

private:
    bool refused_ = false;
    std::shared_ptr<std::atomic<bool>> failed_;
};
std::string SupportAddress();

}  // namespace ui
