#include "ui/frame/Locale020.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "engine/core/Resources.h"
#include "engine/core/StoredSettings.h"
#include "engine/text/Font.h"

#include <algorithm>

namespace ui {
namespace {

namespace utf8 = base::utf8;

constexpr std::string_view kBullet = "\u2022";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasAsciiLetter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsAsciiLetter); }

// Latin words and the spaces, hyphens and apostrophes between them, with no digit, sign or other script.
bool OnlyWords(std::string_view text) {
    return HasAsciiLetter(text) && std::all_of(text.begin(), text.end(), [](char c) {
               return IsAsciiLetter(c) || c == ' ' || c == '-' || c == '\'';
           });
}

bool AnyCodePointIn(std::string_view text, char32_t first, char32_t last) {
    for (const char32_t c : utf8::CodePoints(text)) {
        if (c >= first && c <= last) return true;
    }
    return false;
}

// The fonts of the languages, from the font resources, while the interface lends no library of its own.
std::unique_ptr<engine::FontLibrary>& OwnFonts() {
    static std::unique_ptr<engine::FontLibrary> library;
    return library;
}

engine::FontLibrary& OwnFontLibrary() {
    auto& library = OwnFonts();
    if (!library) {
        const auto read = [](std::string_view path) -> std::optional<std::string> {
            if (const auto bytes = engine::Resources::Bytes(path)) return *bytes;
            return std::nullopt;
        };
        library = std::make_unique<engine::FontLibrary>(read, std::string{}, std::vector<std::string>{});
    }
    return *library;
}

}  // namespace

void Locale020::Ensure() {
    if (language_.empty()) Set(engine::StoredSettings::Shared().GetString(kSetting, "en"));
}

void Locale020::Set(std::string_view requested) {
    const bool known = std::find(Codes.begin(), Codes.end(), requested) != Codes.end();
    const std::string code(known ? requested : "en");
    if (code == language_) return;
    language_ = code;
    Load(code);
    engine::StoredSettings::Shared().SetString(kSetting, code);
    ++revision_;
}

void Locale020::Reset() {
    language_.clear();
    words.clear();
    cache.clear();
    patterns.clear();
    UseFonts(nullptr);
    ++revision_;
}

void Locale020::Load(std::string_view code) {
    words.clear();
    cache.clear();
    patterns.clear();
    const std::string name = "Locale020/" + std::string(code);
    const auto text = engine::Resources::Text(name);
    if (!text) return;
    std::string error;
    const auto table = base::TryFromJson<Table>(*text, &error);
    if (!table) {
        base::Log::Warning(name + " is not a translation table (" + error + "); texts stay in English");
        return;
    }
    for (const Row& row : table->entries) {
        words.insert_or_assign(row.key, row.value);
        if (auto pattern = Compile(row.key, row.value)) patterns.push_back(std::move(*pattern));
    }
    std::stable_sort(patterns.begin(), patterns.end(), [](const Pattern& a, const Pattern& b) {
        return utf8::Utf16Length(a.anchor) > utf8::Utf16Length(b.anchor);
    });
}

std::string Locale020::T(std::string_view source) {
    Ensure();
    const std::string_view trimmed = utf8::Trim(source);
    if (const std::size_t mark = trimmed.find(kMeaningMark); mark != std::string_view::npos) {
        const auto word = language_ == "en" ? words.end() : words.find(trimmed);
        return PreserveWhitespace(source, word != words.end() ? std::string_view(word->second) : trimmed.substr(0, mark));
    }
    if (source.empty() || language_ == "en") return std::string(source);
    if (IsLanguageName(trimmed)) return std::string(source);
    if (const auto word = words.find(trimmed); word != words.end()) return PreserveWhitespace(source, word->second);
    if (const auto cached = cache.find(source); cached != cache.end()) return cached->second;
    std::string result = TranslateByPattern(source, trimmed).value_or(std::string(source));
    if (cache.size() > kCacheLimit) cache.clear();
    cache.emplace(std::string(source), result);
    return result;
}

std::optional<std::string> Locale020::TranslateByPattern(std::string_view source, std::string_view trimmed) {
    if (!HasAsciiLetter(source)) return std::nullopt;
    for (const Pattern& pattern : patterns) {
        if (utf8::Utf16Length(pattern.anchor) <= 1 || source.find(pattern.anchor) == std::string_view::npos) continue;
        auto captures = pattern.Match(trimmed, kMatchLimit);
        if (!captures) continue;
        const auto arguments = SlotValues(pattern, std::move(*captures));
        if (!arguments) continue;
        const std::vector<base::FormatArg> values(arguments->begin(), arguments->end());
        if (const auto formatted = base::TryFormatComposite(pattern.value, values)) {
            return PreserveWhitespace(source, *formatted);
        }
    }
    return std::nullopt;
}

// A capture stands for a value: a number or a sign, a text that translates itself (a name such as "Apothecary",
// or "working at Apothecary", which takes its translation's place, even where it reads the same), or any run of words beside a literal text of
// two or more words. Beside one word ("Day {0}") an untranslatable run of words is the rest of a fixed text that
// merely begins with it ("Day Shield"), which stays whole rather than half translated. Each capture is shorter
// than the text it came from, so the translation of captures ends.
std::optional<std::vector<std::string>> Locale020::SlotValues(const Pattern& pattern,
                                                               std::vector<std::string> captures) {
    for (std::string& capture : captures) {
        if (!HasAsciiLetter(capture)) continue;  // a number or a sign
        std::string translated = T(capture);
        // A key that reads the same in this language (a name such as "Rowan") is still a known text.
        const bool known = translated != capture || words.contains(utf8::Trim(capture));
        if (!known && pattern.words < 2 && OnlyWords(utf8::Trim(capture))) return std::nullopt;
        capture = std::move(translated);
    }
    return captures;
}

bool Locale020::IsLanguageName(std::string_view trimmed) {
    std::string_view rest = trimmed;
    while (true) {
        if (rest.starts_with(kBullet)) {
            rest.remove_prefix(kBullet.size());
        } else if (rest.starts_with(' ')) {
            rest.remove_prefix(1);
        } else {
            break;
        }
    }
    return std::find(Names.begin(), Names.end(), rest) != Names.end() ||
           std::find(ChatLanguageNames.begin(), ChatLanguageNames.end(), rest) != ChatLanguageNames.end();
}

std::string Locale020::F(std::string_view format, std::span<const base::FormatArg> values) {
    Ensure();
    const auto word = words.find(utf8::Trim(format));
    if (word != words.end()) {
        if (auto translated = base::TryFormatComposite(PreserveWhitespace(format, word->second), values)) {
            return std::move(*translated);
        }
    }
    if (auto english = base::TryFormatComposite(format, values)) return std::move(*english);
    // A format that does not fit its own values is shown as written rather than losing the label.
    return std::string(format);
}

std::string Locale020::PreserveWhitespace(std::string_view source, std::string_view text) {
    const std::string_view trimmedStart = utf8::TrimStart(source);
    if (trimmedStart.empty()) return std::string(source) + std::string(text);
    const std::string_view trimmed = utf8::TrimEnd(trimmedStart);
    const std::string_view leading = source.substr(0, source.size() - trimmedStart.size());
    const std::string_view trailing = trimmedStart.substr(trimmed.size());
    std::string out;
    out.reserve(leading.size() + text.size() + trailing.size());
    out.append(leading).append(text).append(trailing);
    return out;
}

std::string Locale020::FontKey(std::string_view code) {
    if (code == "ar") return "notosansarabic";
    if (code == "ja" || code == "ko" || code.starts_with("zh-")) return std::string(code);
    return "notosans";
}

std::string Locale020::ScriptCode(std::string_view text) {
    Ensure();
    if (Arabic(text)) return "ar";
    if (AnyCodePointIn(text, 0xAC00, 0xD7AF)) return "ko";
    if (AnyCodePointIn(text, 0x3040, 0x30FF)) return "ja";
    if (AnyCodePointIn(text, 0x4E00, 0x9FFF)) return language_.starts_with("zh") ? language_ : "zh-CN";
    return "en";
}

std::shared_ptr<const engine::Font> Locale020::FontFor(std::string_view code) {
    Ensure();
    const std::string key = FontKey(code.empty() ? std::string_view(language_) : code);
    if (const auto known = fonts.find(key); known != fonts.end()) return known->second;
    engine::FontLibrary& library = fontLibrary ? *fontLibrary : OwnFontLibrary();
    std::shared_ptr<const engine::Font> font = library.Load("Fonts/Locale020/" + key);
    fonts.emplace(key, font);
    return font;
}

void Locale020::UseFonts(engine::FontLibrary* library) {
    fontLibrary = library;
    fonts.clear();
    OwnFonts().reset();
}

std::shared_ptr<const engine::Font> Locale020::FontForText(std::string_view text) { return FontFor(ScriptCode(text)); }

bool Locale020::Arabic(std::string_view text) { return AnyCodePointIn(text, 0x0600, 0x06FF); }

std::string_view Locale020::NameOf(std::string_view code) {
    for (std::size_t i = 0; i < Codes.size(); ++i) {
        if (Codes[i] == code) return Names[i];
    }
    return code;
}

}  // namespace ui
