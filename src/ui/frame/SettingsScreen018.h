#pragma once
// The page "Settings" and its sections ("Settings / " followed by a section title): the profile row, the six
// section rows, the privacy entry and, for administrators, the administration page; each section draws its
// blocks, most of which belong to other screens (account, languages, notifications, saved progress, app updates,
// profile photo). The sound and visual-quality controls and the support section are this screen's own.

#include "engine/render/Batch2D.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/Screen.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

class TalloryUI;
class AccountSettings;

// Blocks of the settings that the social screens draw: the chat language and the notification settings.
struct SocialSettingsBlocks {
    std::function<void()> chatLanguage;
    std::function<void()> notifications;
};

class SettingsScreen018 final : public Screen {
public:
    static constexpr std::array<std::string_view, 6> SettingsTitles018 = {
        "Tallory", "Language", "Notifications", "Save & Updates", "Support", "Account"};
    static constexpr std::array<std::string_view, 6> SettingsDescriptions018 = {
        "Sound and visual quality",          "Interface and chat languages",
        "Phone alerts and Tallory updates",  "Backups, content and app updates",
        "Help and feature requests",         "Google connection, password and sign out"};
    static constexpr std::string_view kPrefix = "Settings / ";
    // The section that the profile row opens.
    static constexpr std::string_view kProfile = "Profile";
    // Slider moves this small are not stored.
    static constexpr float kVolumeStep = 0.005f;

    SettingsScreen018(TalloryUI& owner, AccountSettings& account) : ui(owner), account_(account) {}
    void Draw() override;

    static bool IsSettingsPage018(const std::string& page);
    // The heading of a settings page: "Settings" on the root page, else the section title.
    static std::string Heading(const std::string& page);
    // The percentage shown for a volume (ties to even on the hundredfold value).
    static int Percent(float volume);
    // The caption of the privacy entry: " · NEW" while a moderator warning is unseen.
    static std::string PrivacyCaption(bool unseenWarning);

    // Cell `index` of the settings icon atlas.
    static void SettingsIcon018(const engine::Rect& rect, int index);
    // The sound block of the section "Tallory".
    void AudioControls020();

    SocialSettingsBlocks social;

private:
    void Root();
    void Section(std::string_view title);
    void ProfileRow();
    void SectionRow(int index);
    void TalloryQuality();
    void SaveAndUpdates();
    void Support();
    void Profile();
    bool UnseenWarning() const;
    void VolumeSlider(std::string_view label, float volume, const std::function<void(float)>& store);

    TalloryUI& ui;
    AccountSettings& account_;
    LinkAttempt mail_;  // the support mail last asked for
};

}  // namespace ui
