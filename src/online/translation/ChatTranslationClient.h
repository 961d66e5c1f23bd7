#pragma once
// Translates single chat and private messages on the player's request: the server answers with the text in the
// player's chat language. Translations of the current account and language stay in memory (at most 512), and
// each message can switch between its translation and its original text. A server without a translation engine
// refuses, and the refusal is shown as a notice while the original stays.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "protocol/ChatTranslation.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace online {

class GameHost;

class ChatTranslationClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 40, .contentCheck = ContentCheck::OnEveryReply};
    static constexpr auto& Codes = protocol::kChatLanguages;
    static constexpr auto& Names = protocol::kChatLanguageNames;
    static constexpr std::string_view kUnavailable = "Translation unavailable. Your original message is still shown.";
    static constexpr std::size_t kCacheLimit = 512;

    std::map<std::string, std::string> cache;
    std::set<std::string> originals;
    std::string busy;
    std::string scope;
    int Revision = 0;

    std::string Language() const;
    std::string LanguageName() const;
    std::string Display(const std::string& channel, int id, const std::string& text);
    std::string Label(const std::string& channel, int id, const std::string& text);
    bool Busy() const { return !busy.empty(); }
    void Toggle(const std::string& channel, int id, const std::string& text);
    std::string Key(const std::string& channel, int id, const std::string& text);

    void Awake() override;

private:
    GameHost* app = nullptr;
    base::Routine Translate(std::string channel, int id, std::string key);
};

}  // namespace online
