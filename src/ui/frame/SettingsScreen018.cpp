/*
 * Draws the settings list and the section pages behind it, choosing between them by the page's
 * name. A row opens kPrefix followed by its title, and Draw cuts the prefix off again and gives
 * the rest to Section, so one title serves as caption, page name and key. The sound and quality
 * switches write straight to the game's state and then call Touch, while volumes go to the audio
 * object. Several sections only hand over to other parts of the interface, some through callbacks
 * that may be unset.
 */
#include "ui/frame/SettingsScreen018.h"

#include "base/Rounding.h"
#include "core/AdminService.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/safety/SafetyClient020.h"
#include "ui/frame/AccountPages.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"
#include "world/TalloryAudio020.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Taken from the title list, so a new title adds a row by itself. It also needs a description at
// the same index, a cell in the icon atlas and a branch in Section.
constexpr int kSections = static_cast<int>(SettingsScreen018::SettingsTitles018.size());

}  // namespace

bool SettingsScreen018::IsSettingsPage018(const std::string& page) {
    return page == "Settings" || page.starts_with(kPrefix);
}

// A page without the prefix is headed "Settings"; kPrefix followed by "Support" is headed
// "Support".
std::string SettingsScreen018::Heading(const std::string& page) {
    if (!page.starts_with(kPrefix)) return "Settings";
    const std::string section = page.substr(kPrefix.size());
    return section == kProfile ? std::string(kProfile) : section;
}

// Rounds where a cast would cut: 0.35f is slightly below 0.35 and gives 34.999…, which must show
// as 35 and not 34.
int SettingsScreen018::Percent(float volume) { return base::RoundToInt(static_cast<double>(volume) * 100); }

std::string SettingsScreen018::PrivacyCaption(bool unseenWarning) {
    return Locale020::T("PRIVACY & SAFETY") + (unseenWarning ? Locale020::T(" · NEW") : std::string());
}

// Each icon is a sixth of the atlas wide and takes the middle 60% of its height: index 2 covers u
// from 0.333 to 0.5 and v from 0.2 to 0.8. An index without a section, or an atlas that did not
// load, draws nothing.
void SettingsScreen018::SettingsIcon018(const Rect& rect, int index) {
    if (index < 0 || index >= kSections) return;
    if (auto atlas = world::LoadArt("Art/UI018/settings-icons"))
        gui::DrawPicture(rect, *atlas, {.uv = {static_cast<float>(index) / 6, 0.2f, 1.0f / 6, 0.6f}});
}

void SettingsScreen018::Draw() {
    // Kept as a string of its own for the whole pass, because Section gets a view into it and a
    // row may open another page meanwhile.
    const std::string page = ui.Page();
    ServicePage(ui, Heading(page), [&] {
        // A page other than "Settings" has to start with kPrefix: substr drops that many
        // characters unseen and throws on a shorter name.
        if (page == "Settings") Root();
        else Section(std::string_view(page).substr(kPrefix.size()));
    });
}

// ---- Root page ----

void SettingsScreen018::Root() {
    ProfileRow();
    gui::Gap(12);
    for (int i = 0; i < kSections; ++i) {
        SectionRow(i);
        gui::Gap(7);
    }
    // Stands outside the loop because its page has no settings prefix and is drawn by another
    // screen.
    if (ui.kit.Btn(PrivacyCaption(UnseenWarning()))) ui.Open("Privacy & Safety");
    gui::Style centred = ui.styles.small;
    centred.align = TextAlign::UpperCenter;
    ui.kit.Text(Locale020::T("Your Tallory is backed up automatically while connected."), centred);
    if (core::AdminService::Allowed() && ui.kit.Btn("Admin / Testing")) ui.Open("Admin / Testing");
}

// Uses the same test, seen == 0, that puts the "I HAVE READ THIS" button on a warning, so the
// caption's NEW and that button agree. Missing records count as nothing new.
bool SettingsScreen018::UnseenWarning() const {
    const auto* safety = ui.Safety020();
    if (!safety || !safety->State) return false;
    const auto& warnings = safety->State->warnings;
    return std::any_of(warnings.begin(), warnings.end(), [](const auto& w) { return w.seen == 0; });
}

void SettingsScreen018::ProfileRow() {
    const Rect row = gui::Reserve(100, 108, {.stretchWidth = true});
    ui.kit.SettingsRow018(row);
    ui.portraits.KeeperAvatar({row.x + 14, row.y + 18, 72, 72}, ui.app->AccountId());
    const auto* chat = ui.app->Chat;
    std::string name = Locale020::T("Keeper Profile");
    // Prefers the display name, then the account's name; the translated "Keeper Profile" stays
    // only while no profile is loaded.
    if (chat && chat->Profile)
        name = chat->Profile->displayName.empty() ? chat->Profile->name : chat->Profile->displayName;
    gui::Style title = ui.kit.Label018(21, TextAlign::MiddleLeft);
    // A long name is cut on one line and does not run into the arrow: in a row 500 wide the label
    // ends at 460, where the arrow's box begins.
    title.wrap = false;
    title.clip = true;
    LocalizedGUI020::Label({row.x + 100, row.y + 24, row.width - 140, 30}, name, title);
    LocalizedGUI020::Label({row.x + 100, row.y + 56, row.width - 140, 26}, Locale020::T("Profile & avatar"),
                           ui.kit.Label018(15, TextAlign::MiddleLeft));
    LocalizedGUI020::Label({row.x + row.width - 40, row.y, 28, row.height}, ">",
                           ui.kit.Label018(28, TextAlign::MiddleCenter));
    // An unstyled button over the whole row, so a tap anywhere on it opens the page.
    if (gui::PushButton(row, {}, gui::EmptyStyle())) ui.Open(std::string(kPrefix) + std::string(kProfile));
}

// The index must be from 0 to kSections - 1, as Root's loop supplies it; it is used on both text
// lists without a check.
void SettingsScreen018::SectionRow(int index) {
    const auto i = static_cast<std::size_t>(index);
    const Rect row = gui::Reserve(100, 83, {.stretchWidth = true});
    ui.kit.SettingsRow018(row);
    SettingsIcon018({row.x + 14, row.y + 12, 57, 59}, index);
    gui::Style title = ui.kit.Label018(21, TextAlign::MiddleLeft);
    title.wrap = false;
    LocalizedGUI020::Label({row.x + 85, row.y + 11, row.width - 125, 29}, Locale020::T(SettingsTitles018[i]), title);
    gui::Style description = ui.kit.Label018(13, TextAlign::UpperLeft);
    description.wrap = true;
    LocalizedGUI020::Label({row.x + 85, row.y + 39, row.width - 125, 33}, Locale020::T(SettingsDescriptions018[i]),
                           description);
    LocalizedGUI020::Label({row.x + row.width - 38, row.y, 26, row.height}, ">",
                           ui.kit.Label018(25, TextAlign::MiddleCenter));
    // Opens the page under the untranslated title, although the row shows the translated one, so
    // that the comparisons in Section hold in every language.
    if (gui::PushButton(row, {}, gui::EmptyStyle())) ui.Open(std::string(kPrefix) + std::string(SettingsTitles018[i]));
}

// ---- Sections ----

void SettingsScreen018::Section(std::string_view title) {
    // A title that matches no branch leaves the page with its heading and an empty body, and so
    // does a section whose callback is unset.
    if (title == "Tallory") {
        TalloryQuality();
    } else if (title == "Language") {
        ui.picker.InterfaceLanguage020();
        gui::Gap(20);
        if (social.chatLanguage) social.chatLanguage();
    } else if (title == "Notifications") {
        if (social.notifications) social.notifications();
    } else if (title == "Save & Updates") {
        SaveAndUpdates();
    } else if (title == "Support") {
        Support();
    } else if (title == kProfile) {
        Profile();
    } else if (title == "Account") {
        account_.Draw();
    }
}

void SettingsScreen018::TalloryQuality() {
    ui.kit.Text(Locale020::T("Make your Tallory comfortable."), ui.styles.small);
    AudioControls020();
    const auto game = ui.app->Game;
    const bool high = game->S->highQuality;
    if (ui.kit.Btn(high ? "Visual quality: High" : "Visual quality: Low")) {
        game->S->highQuality = !high;
        // The variable high still holds the value from before the press, so its negation is the
        // new setting for both the game state and the renderer. Without a current renderer only
        // the state changes.
        if (auto* graphics = engine::Graphics::Current()) graphics->SetAntiAliasing(!high);
        game->Touch("");
    }
    ui.kit.Text(Locale020::T("Drag to look around and pinch to zoom. Tap buildings to manage them. Use Build to move "
                      "buildings or edit roads and decorations. Walking ends after the opening chapter."), ui.styles.small);
}

void SettingsScreen018::AudioControls020() {
    auto* audio = ui.app->Find<world::TalloryAudio020>();
    // The music switch and both sliders need the audio object and disappear without it. The
    // effects switch is kept in the game state and is drawn either way, which splits the audio
    // test into two parts.
    if (audio) {
        if (ui.kit.Btn(audio->Music() ? "Music: On" : "Music: Off")) audio->SetMusic(!audio->Music());
        VolumeSlider("Music volume · {0}%", audio->MusicVolume(), [audio](float v) { audio->SetVolume(true, v); });
    }
    const auto game = ui.app->Game;
    const bool sound = game->S->sound;
    if (ui.kit.Btn(sound ? "Sound effects: On" : "Sound effects: Off")) {
        game->S->sound = !sound;
        game->Touch("");
    }
    if (audio)
        VolumeSlider("Effects volume · {0}%", audio->EffectVolume(),
                     [audio](float v) { audio->SetVolume(false, v); });
}

void SettingsScreen018::VolumeSlider(std::string_view label, float volume, const std::function<void(float)>& store) {
    ui.kit.Text(Locale020::F(label, Percent(volume)), ui.styles.small);
    const float moved = gui::Slider(gui::Reserve(100, 32, {.stretchWidth = true}), volume, 0, 1);
    // Stores only a real move, so a slider at rest does not write its volume in every pass. The
    // label above was drawn from the old value and catches up in the next pass.
    if (std::abs(moved - volume) > kVolumeStep) store(std::clamp(moved, 0.0f, 1.0f));
}

void SettingsScreen018::SaveAndUpdates() {
    ui.readiness.CloudSettings();
    if (ui.kit.Btn("SAVE ON THIS DEVICE")) {
        ui.app->Save();
        // Save reports failure through SaveError, so the notice appears only if that is empty
        // afterwards.
        if (ui.app->SaveError.empty()) ui.app->Notice("Tallory saved.");
    }
    ui.updates.UpdateSettings();
}

void SettingsScreen018::Support() {
    const std::string address = SupportAddress();
    ui.kit.Text(Locale020::T("QUILLMOOR TALLORY SUPPORT"), ui.styles.subtitle);
    ui.kit.Text(Locale020::F("Contact {0} for help with your account or game.", address));
    const bool mailFailed = mail_.Failed();  // the button below may change it after this pass was measured
    if (ui.kit.Btn("EMAIL SUPPORT")) mail_.Open(SupportMailLink(address));
    if (mailFailed) ui.kit.Text(Locale020::F(kMailNotOpened, address), ui.styles.small);
    const auto* chat = ui.app->Chat;
    // The tests run from left to right, so the button is not even drawn without a loaded profile
    // that may send requests.
    if (chat && chat->Profile && chat->Profile->canRequest && ui.kit.Btn("FEATURE & ISSUE REQUESTS"))
        ui.Open("Requests");
    ui.kit.Text(Locale020::T("Include a description and screenshots of the problem. Never share your password."), ui.styles.small);
}

void SettingsScreen018::Profile() {
    if (ui.kit.Btn("VIEW KEEPER PROFILE")) ui.Open("Profile");
    ui.portraits.AvatarSettings();
}

}  // namespace ui
