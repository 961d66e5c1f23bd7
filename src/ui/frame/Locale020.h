#pragma once
// The interface language and its translation table. Every text the player sees is written in English in the code
// and passes through `T` (a plain text) or `F` (a format with numbered slots) as it is drawn; both answer the text
// in the current language, or the English text when no translation is known. A table key with slots ("{0} base
// production") also translates texts that fill those slots, through an anchored pattern whose slots match lazily
// and never cross a line feed; a captured text that is itself a key is translated in its place. Player-made texts
// and language names are never translated.
//
// One static object, main thread only.

#include "base/Format.h"
#include "base/Json.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
class FontLibrary;
}  // namespace engine

namespace ui {

class Locale020 {
public:
    // One table entry: the English text exactly as the code writes it (without outer white space) and its
    // translation, which carries the same slots in any order.
    struct Row {
        std::string key;
        std::string value;
        JSON_FIELDS(key, value);
    };

    // The root of a translation resource: {"entries": [{"key": ..., "value": ...}, ...]}.
    struct Table {
        std::vector<Row> entries;
        JSON_FIELDS(entries);
    };

    // A table key with slots, compiled for matching whole texts.
    struct Pattern {
        // One slot of the key: its number as written, then the literal text that follows it.
        struct Slot {
            std::string number;
            std::string literal;
        };
        std::string source;
        std::string value;
        std::string anchor;  // the longest literal piece of the key
        std::string head;    // the literal text before the first slot
        std::vector<Slot> slots;
        std::size_t count = 0;  // highest slot number + 1
        std::size_t words = 0;  // the words of the key's literal text

        // The arguments of a text that the key's shape matches as a whole, or none when it does not match or the
        // match runs out of time.
        std::optional<std::vector<std::string>> Match(std::string_view text,
                                                      std::chrono::steady_clock::duration limit) const;
    };

    static constexpr std::array<std::string_view, 12> Codes = {"en", "es",    "pt-BR", "fr", "de", "ja",
                                                               "ko", "zh-CN", "zh-TW", "ru", "id", "ar"};
    static constexpr std::array<std::string_view, 12> Names = {
        "English", "Español",  "Português (Brasil)", "Français", "Deutsch",          "日本語",
        "한국어",  "简体中文", "繁體中文",           "Русский",  "Bahasa Indonesia", "العربية"};
    // The own names of the six chat translation languages, which are never translated either.
    static constexpr std::array<std::string_view, 6> ChatLanguageNames = {"English",   "Español", "Français",
                                                                          "Português", "Deutsch", "Italiano"};

    static constexpr std::string_view kSetting = "quillmoor.interface020";
    static constexpr std::size_t kCacheLimit = 2048;
    static constexpr std::chrono::milliseconds kMatchLimit{20};
    // A key may end with a note on its meaning after this mark, for a text that English writes alike in two
    // meanings ("GATHERING|a rally's squads assembling"), so that each meaning has its own translation. The note is
    // never shown: without a translation the text before the mark is.
    static constexpr std::string_view kMeaningMark = "|";

    // Loads the stored language on first use.
    static void Ensure();
    // Switches the interface language; a code outside `Codes` means "en". The current code does nothing.
    static void Set(std::string_view code);
    // Back to the state before first use: no language read, no table, the fonts forgotten (tests).
    static void Reset();

    static std::string T(std::string_view source);
    static std::string F(std::string_view format, std::span<const base::FormatArg> values);
    template <class... A>
    static std::string F(std::string_view format, const A&... values) {
        const base::FormatArg list[] = {base::FormatArg(values)..., base::FormatArg(false)};
        return F(format, std::span<const base::FormatArg>(list, sizeof...(A)));
    }

    // The leading white space of `source`, `text`, then the trailing white space of `source`; an all-white-space
    // source is kept whole before `text`.
    static std::string PreserveWhitespace(std::string_view source, std::string_view text);

    // The font of a language (empty: the current one), or null when its resource is missing.
    static std::shared_ptr<const engine::Font> FontFor(std::string_view code = {});
    // Loads the language fonts through the interface's font library, which then shares them with its fallbacks,
    // instead of a library of their own (null: their own again). Forgets the fonts loaded so far.
    static void UseFonts(engine::FontLibrary* library);
    // The font that can draw a text.
    static std::shared_ptr<const engine::Font> FontForText(std::string_view text);
    // The font resource key of a language code, and the code whose font draws a text.
    static std::string FontKey(std::string_view code);
    static std::string ScriptCode(std::string_view text);
    // The text holds a character of the Arabic block.
    static bool Arabic(std::string_view text);

    static const std::string& Language() { return language_; }
    static int Revision() { return revision_; }
    // Results of `T` kept for texts that are no exact key.
    static std::size_t CachedCount() { return cache.size(); }
    // The code's own name, or the code itself when it is unknown.
    static std::string_view NameOf(std::string_view code);

    // A key's pattern, or none when the key has no slot.
    static std::optional<Pattern> Compile(std::string_view key, std::string_view value);

private:
    static void Load(std::string_view code);
    static std::optional<std::string> TranslateByPattern(std::string_view source, std::string_view trimmed);
    static std::optional<std::vector<std::string>> SlotValues(const Pattern& pattern, std::vector<std::string> captures);
    static bool IsLanguageName(std::string_view trimmed);

    static inline std::map<std::string, std::string, std::less<>> words;
    static inline std::map<std::string, std::string, std::less<>> cache;
    static inline std::map<std::string, std::shared_ptr<const engine::Font>, std::less<>> fonts;
    static inline std::vector<Pattern> patterns;
    static inline engine::FontLibrary* fontLibrary = nullptr;
    static inline std::string language_;
    static inline int revision_ = 0;
};

}  // namespace ui
