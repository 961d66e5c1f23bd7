/*
 * Shows a chat message as written or translated, from a memory cache keyed by account, language,
 * channel, id and text. Display, Label and Toggle all build their key through Key, which also
 * empties the cache once the account or language has changed. Toggle flips a message that is
 * already cached; otherwise it starts Translate, one request at a time, with the busy key marking
 * the message in progress.
 */
#include "online/translation/ChatTranslationClient.h"

#include "online/GameHost.h"
#include "online/account/ChatClient.h"

#include <algorithm>

namespace online {

void ChatTranslationClient::Awake() { app = GetComponent<GameHost>(); }

std::string ChatTranslationClient::Language() const {
    if (!app || !app->Chat || !app->Chat->Profile) return "en";
    const auto& language = app->Chat->Profile->language;
    return std::find(Codes.begin(), Codes.end(), language) != Codes.end() ? language : "en";
}

std::string ChatTranslationClient::LanguageName() const {
    // Codes and Names are parallel arrays. Language falls back to "en", so the index stays in
    // range as long as Codes contains "en".
    const auto at = std::find(Codes.begin(), Codes.end(), Language()) - Codes.begin();
    return std::string(Names[static_cast<std::size_t>(at)]);
}

// Account 7 reading in "en" gets "7:en:world:12:hello" for message 12 of channel "world". With the
// text in the key, an edited message no longer finds its old translation.
std::string ChatTranslationClient::Key(const std::string& channel, int id, const std::string& text) {
    const std::string account = std::to_string(app ? app->AccountId() : 0);
    const std::string current = account + ":" + Language();
    if (current != scope) {
        cache.clear();
        originals.clear();
        scope = current;
        ++Revision;
    }
    return current + ":" + channel + ":" + std::to_string(id) + ":" + text;
}

std::string ChatTranslationClient::Display(const std::string& channel, int id, const std::string& text) {
    const auto key = Key(channel, id, text);
    if (originals.contains(key)) return text;
    const auto found = cache.find(key);
    return found != cache.end() ? found->second : text;
}

std::string ChatTranslationClient::Label(const std::string& channel, int id, const std::string& text) {
    const auto key = Key(channel, id, text);
    if (busy == key) return "Translating…";
    if (!cache.contains(key) || originals.contains(key)) return "Translate · " + LanguageName();
    return "Show original";
}

void ChatTranslationClient::Toggle(const std::string& channel, int id, const std::string& text) {
    const auto key = Key(channel, id, text);
    if (cache.contains(key)) {
        // A successful erase brings the translation back; when nothing was erased, the translation
        // was showing, so the original is chosen.
        if (!originals.erase(key)) originals.insert(key);
        ++Revision;
        return;
    }
    if (busy.empty()) StartRoutine(Translate(channel, id, key));
}

base::Routine ChatTranslationClient::Translate(std::string channel, int id, std::string key) {
    busy = key;
    struct Release {  // also when the routine is stopped on the way
        std::string& busy;
        ~Release() { busy.clear(); }
    } release{busy};
    const std::string language = Language();
    const auto reply = co_await Post<protocol::TranslationReply>(
        "/chat/translate", protocol::TranslationRequest{.channel = channel, .message = id}, kRules);
    busy.clear();  // the buttons come back before the notice
    // The key was built for the language at the start, so a reply that arrives after a switch is
    // dropped.
    if (reply.stale || Language() != language) co_return;
    if (reply.Succeeded(kRules) && reply.record->language == language && !reply.record->translated.empty()) {
        // A full cache is emptied whole, and the choices in originals go with the entries they
        // refer to.
        if (cache.size() >= kCacheLimit) {
            cache.clear();
            originals.clear();
        }
        cache[key] = reply.record->translated;
        originals.erase(key);
        ++Revision;
        if (app && app->Chat) ++app->Chat->Revision;
        co_return;
    }
    if (app) app->Notice(reply.FailureText(kUnavailable));
}

}  // namespace online
