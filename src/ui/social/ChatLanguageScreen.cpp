/*
 * Draws two settings sections in immediate mode, one choosing the language chat is translated into
 * and one for phone notifications. Each pass reads the current choice straight from the online
 * clients, so no state is kept here that could go stale. Both sections find their clients through
 * `ui.app` and draw nothing at all when one is absent. A tap only hands a request to a client, and
 * the changed caption shows once that client's own state has changed.
 */
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"

namespace ui {

void ChatLanguageScreen018::Draw() { ChatLanguageSettings(ui); }

void ChatLanguageSettings(TalloryUI& ui) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    auto* translation = ui.app ? ui.app->Find<online::ChatTranslationClient>() : nullptr;
    if (!chat || !translation) return;
    ui.kit.Text(Locale020::T("CHAT LANGUAGE"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Read World, Guild and private messages in your language. Tap Translate under a message; "
                             "Show original switches back."),
                ui.styles.small);
    // `Codes` and `Names` are read by the same index, so they must keep the same order and length.
    for (std::size_t i = 0; i < online::ChatTranslationClient::Codes.size(); ++i) {
        const std::string code(online::ChatTranslationClient::Codes[i]);
        const std::string name(online::ChatTranslationClient::Names[i]);
        const bool current = translation->Language() == code;
        // The dot follows the client's language, not the last tap, so it moves only when the
        // client reports the new one. The reply callback holds `ui` by reference and the
        // `translation` pointer, so both must outlive the request. It asks for the language name
        // when the reply arrives, and a failed save brings no notice here.
        if (ui.kit.Btn(current ? "● " + name : name, {}, !chat->Busy))
            chat->SetLanguage(code, [&ui, translation](bool ok) {
                if (ok) ui.app->Notice("Chat language saved: " + translation->LanguageName());
            });
    }
    ui.kit.Text(Locale020::T("Translations use the server’s translation engine for English, Español, Français, "
                             "Português and Italiano. Messages keep their original text."),
                ui.styles.small);
}

void NotificationSettings(TalloryUI& ui) {
    auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
    if (!community) return;
    ui.kit.Text(Locale020::T("NOTIFICATIONS"), ui.styles.subtitle);
    // The caption tells the state while notifications are on and makes an offer while they are
    // off; the tap toggles in both cases.
    if (ui.kit.Btn(community->PhoneNotifications() ? "PHONE NOTIFICATIONS: ON" : "ENABLE PHONE NOTIFICATIONS"))
        community->ToggleNotifications();
    ui.kit.Text(Locale020::T("Private messages, completed buildings, raids, guild bulletins and full resource storage."),
                ui.styles.small);
    if (ui.kit.Btn("VIEW TALLORY UPDATES")) community->OpenNotifications();
    ui.kit.Text(Locale020::T(community->Status), ui.styles.small);
}

}  // namespace ui
