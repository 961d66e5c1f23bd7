#pragma once
// Where the operator's web pages and support live: the policy, terms and administration pages on the game
// server's web host, and the support address
// (which the root takes from `QUILLMOOR_SUPPORT` when it is set).

#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view kPrivacyPage = "/quillmoor/privacy.html";
inline constexpr std::string_view kTermsPage = "/quillmoor/terms.html";
inline constexpr std::string_view kAdminPage = "/quillmoor/admin.html";

// The address of a page of the operator's web host; empty while no server is known.
std::string OperatorPage(std::string_view path);
inline constexpr std::string_view kPageNotOpened = "This page could not be opened.";

// Opens the operator's page in the system browser. Returns what to tell the player: empty when the page was handed
// to the browser, else why nothing opens (no server is known yet, or no browser could be started).
std::string OpenOperatorPage(std::string_view path);
std::string SupportAddress();

}  // namespace ui
