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

// A link that a button last handed to the system (a page for the browser, an address for the mail program), and
// whether it could not open: it was refused or no opener could be started, or the opener later found nothing to
// open it with.
class LinkAttempt {
public:
    // An empty link is refused.
    void Open(const std::string& url);
    bool Failed() const { return refused_ || (failed_ && failed_->load()); }

private:
    bool refused_ = false;
    std::shared_ptr<std::atomic<bool>> failed_;
};

// The operator's page that a button last opened in the system browser, and what to tell the player about it.
class OperatorPageLink {
public:
    void Open(std::string_view path);
    // Empty while the page opens or once it has; else that it could not open: no server is known yet, no browser
    // could be started, or the system found nothing to open it with.
    std::string Notice() const { return link_.Failed() ? std::string(kPageNotOpened) : std::string(); }

private:
    LinkAttempt link_;
};
std::string SupportAddress();
// The mail link that writes to the support address.
std::string SupportMailLink(std::string_view address);
inline constexpr std::string_view kMailNotOpened = "No mail program could open the message. Write to {0}.";

}  // namespace ui
