#include "ui/frame/Locale020.h"

#include "LanguageTest.h"
#include "ui/frame/Formats.h"

#include "engine/core/Resources.h"
#include "engine/core/StoredSettings.h"
#include "engine/text/Font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::string TableJson(const Entries& entries) {
    Locale020::Table table;
    for (const auto& [key, value] : entries) table.entries.push_back({key, value});
    return base::ToJson(table);
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A hostile key: every slot can take any run of "a", and the tail never matches.
const std::string kHostileKey = "{0}aa{1}aa{2}aa{3}aa{4}!";

// A small resource root with a French fixture table, a damaged Spanish one and an English one, and a data folder
// whose stored language is French before anything reads it.
class LocaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("locale020-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        ::setenv("QUILLMOOR_DATA", (root_ / "data").c_str(), 1);
        const fs::path resources = root_ / "resources";
        WriteFile(resources / "Locale020/fr.json", TableJson({
                                                       {"Play", "Jouer"},
                                                       {"Settings", "Réglages"},
                                                       {"Settings", "Paramètres"},
                                                       {"◦ Deutsch", "◦ Allemand"},
                                                       {"{0} base production", "production de base {0}"},
                                                       {"{0} sent {1} gold", "{1} or envoyé par {0}"},
                                                       {"{0} of {1}", "{0} sur {1}"},
                                                       {"{0}/{1}", "{0} sur {1}"},
                                                       {"Open {{0}} chest", "Ouvrir le coffre {0}"},
                                                       {"{0:N0} crowns", "{0:N0} couronnes"},
                                                       {"Level {0} reached", "Niveau {0} atteint"},
                                                       {"Dawn breaks\n{0} rise", "L'aube se lève\n{0} se lèvent"},
                                                       {"{0} ★★ bonus", "prime ★★ {0}"},
                                                       {"{0} ★★", "★★ {0} !"},
                                                       {"Collect {0} crystals now", "Récoltez {1} maintenant"},
                                                       {"Collect {0}", "Récoltez {0}"},
                                                       {"Scout {0} reports", "Rapport {0"},
                                                       {"{0} left, {1} right", "{1} à droite, {0} à gauche"},
                                                       {"{0} gathered {1:N0} wood", "{0} a récolté {1:N0} bois"},
                                                       {"Pay {0}", "Payez {1}"},
                                                       {"Day {0}", "Jour {0}"},
                                                       {"{0}h {1}m", "{0} h {1} min"},
                                                       {"{0}m {1}s", "{0} min {1} s"},
                                                       {"{0}s", "{0} s"},
                                                       {"{0}h", "{0} h"},
                                                       {"{0} placed", "{0} posé"},
                                                       {"Herb Garden", "Jardin d'herbes"},
                                                       {"Rowan", "Rowan"},
                                                       {"GATHERING", "RÉCOLTE"},
                                                       {"GATHERING|squads join a rally", "RASSEMBLEMENT"},
                                                       {kHostileKey, "hostile"},
                                                   }));
        WriteFile(resources / "Locale020/es.json", "{\"entries\": [{\"key\": \"Play\", ");
        WriteFile(resources / "Locale020/en.json", TableJson({{"Play", "Start"}, {"{0} coins", "{0} gold coins"}}));
        engine::Resources::SetRoot(resources);
        engine::StoredSettings::Shared().SetString(Locale020::kSetting, "fr");
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        fs::remove_all(root_);
    }

private:
    fs::path root_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LocaleEnvironment);

// Makes `code` current with a freshly loaded table.
void UseFreshly(std::string_view code) {
    Locale020::Set(code == "en" ? "de" : "en");
    Locale020::Set(code);
}

std::string StoredLanguage() { return engine::StoredSettings::Shared().GetString(Locale020::kSetting); }

using Locale020Test = testing_support::LanguageTest;

TEST_F(Locale020Test, FirstUseLoadsTheStoredLanguage) {
    // Runs first in its process: nothing has read the setting yet.
    EXPECT_EQ(Locale020::T("Play"), "Jouer");
    EXPECT_EQ(Locale020::Language(), "fr");
    EXPECT_EQ(Locale020::NameOf(Locale020::Language()), "Français");
}

TEST_F(Locale020Test, SetChangesLanguageOnlyForANewKnownCode) {
    UseFreshly("fr");
    const int revision = Locale020::Revision();
    Locale020::Set("fr");
    EXPECT_EQ(Locale020::Revision(), revision);

    Locale020::Set("it");  // not an interface language: English
    EXPECT_EQ(Locale020::Language(), "en");
    EXPECT_EQ(StoredLanguage(), "en");
    EXPECT_EQ(Locale020::Revision(), revision + 1);
    Locale020::Set("xx");
    EXPECT_EQ(Locale020::Revision(), revision + 1);

    // No table for German, a damaged one for Spanish: texts stay English, yet the change counts.
    for (const std::string_view code : {"de", "es"}) {
        Locale020::Set(code);
        EXPECT_EQ(Locale020::Language(), code);
        EXPECT_EQ(StoredLanguage(), code);
        EXPECT_EQ(Locale020::T("Play"), "Play");
        EXPECT_EQ(Locale020::T("12 base production"), "12 base production");
    }
    EXPECT_EQ(Locale020::Revision(), revision + 3);
}

TEST_F(Locale020Test, EnglishTextsPassUnchangedButFormatsUseAnEnglishTable) {
    UseFreshly("en");
    EXPECT_EQ(Locale020::T("Play"), "Play");
    EXPECT_EQ(Locale020::T("5 coins"), "5 coins");
    EXPECT_EQ(Locale020::T(""), "");
    EXPECT_EQ(Locale020::F("{0} coins", 5), "5 gold coins");
}

TEST_F(Locale020Test, ExactKeysKeepTheirOuterWhiteSpace) {
    UseFreshly("fr");
    EXPECT_EQ(Locale020::T("Play"), "Jouer");
    EXPECT_EQ(Locale020::T("  Play  "), "  Jouer  ");
    EXPECT_EQ(Locale020::T("\tPlay\n"), "\tJouer\n");
    EXPECT_EQ(Locale020::T("Settings"), "Paramètres");  // the later duplicate wins
    EXPECT_EQ(Locale020::T(""), "");
    EXPECT_EQ(Locale020::T("   "), "   ");
    EXPECT_EQ(Locale020::T("Unknown text"), "Unknown text");
    EXPECT_EQ(Locale020::PreserveWhitespace("  ", "x"), "  x");
}

TEST_F(Locale020Test, EachMeaningOfOneEnglishTextHasItsOwnKey) {
    UseFreshly("fr");
    EXPECT_EQ(Locale020::T("GATHERING"), "RÉCOLTE");
    EXPECT_EQ(Locale020::T(" GATHERING|squads join a rally "), " RASSEMBLEMENT ");
    // A meaning the table lacks shows its English text without the note, not the plain key's translation.
    EXPECT_EQ(Locale020::T("GATHERING|a raid's loot"), "GATHERING");
    UseFreshly("en");
    EXPECT_EQ(Locale020::T("GATHERING|squads join a rally"), "GATHERING");
}

TEST_F(Locale020Test, LanguageNamesAreNeverTranslated) {
    UseFreshly("fr");
    for (const std::string_view name : {"• English", "Deutsch", "Italiano", " •• 日本語 ", "Português"}) {
        EXPECT_EQ(Locale020::T(name), name);
    }
    // Only the round bullet is set aside before the comparison.
    EXPECT_EQ(Locale020::T("◦ Deutsch"), "◦ Allemand");
}

TEST_F(Locale020Test, PatternsFillSlotsWithTheCapturedText) {
    UseFreshly("fr");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"+100% base production", "production de base +100%"},
        {"  +100% base production  ", "  production de base +100%  "},
        {"日本 base production", "production de base 日本"},
        {"\xC3 base production", "production de base \xC3"},
        {"Mira sent 40 gold", "40 or envoyé par Mira"},
        // Slots are lazy: the first takes as little as the rest allows.
        {"1 of 2 of x", "1 sur 2 of x"},
        // A captured text that is a key is translated in its place (the later of two rows).
        {"Play sent Settings gold", "Paramètres or envoyé par Jouer"},
        {"Herb Garden placed", "Jardin d'herbes posé"},
        // Beside a one-word literal only a value or a key fills a slot: a fixed text that merely begins or ends
        // with that word stays whole.
        {"Day 3", "Jour 3"},
        {"Day Shield", "Day Shield"},
        {"Mira placed", "Mira placed"},
        // A key that reads the same in French is a known text all the same.
        {"Rowan placed", "Rowan posé"},
        {"a of b", "a of b"},
        // A unit letter is no word: only counts fill the slots of a time.
        {"3h 5m", "3 h 5 min"},
        {"Search the realm", "Search the realm"},
        // The slot of "{0}/{1}" has one-character pieces: only the exact key is translated.
        {"3/4", "3/4"},
        {"{0}/{1}", "{0} sur {1}"},
        // Doubled braces are no slot; a slot with a format part is no slot either.
        {"Open 7 chest", "Open 7 chest"},
        {"Open {{0}} chest", "Ouvrir le coffre {0}"},
        {"1,000 crowns", "1,000 crowns"},
        {"Ada gathered 3 wood", "Ada gathered 3 wood"},
        // A slot never crosses a line feed; a line feed of the key itself matches.
        {"Level 4 reached", "Niveau 4 atteint"},
        {"Level 4\n5 reached", "Level 4\n5 reached"},
        {"Dawn breaks\nOwls rise", "L'aube se lève\nOwls se lèvent"},
        // Only texts with an ASCII letter are matched.
        {"5 ★★ bonus", "prime ★★ 5"},
        {"7 ★★", "7 ★★"},
        // The slot order of the value may differ from the key's.
        {"north left, south right", "south à droite, north à gauche"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Locale020::T(source), expected) << source;
        EXPECT_EQ(Locale020::T(source), expected) << source << " (cached)";
    }
}

TEST_F(Locale020Test, NumbersAndTimesAreWrittenAsTheLanguageWritesThem) {
    UseFreshly("fr");
    EXPECT_EQ(Grouped(1234567), "1\u00A0234\u00A0567");
    EXPECT_EQ(Grouped(-999), "-999");
    EXPECT_EQ(Compact(12345), "12,3K");
    EXPECT_EQ(Amount018("1234567"), "1,2M");
    EXPECT_EQ(Duration(599.5), "10 min 0 s");
    EXPECT_EQ(Duration(45), "45 s");
    EXPECT_EQ(Duration(7500), "2 h 5 min");
    EXPECT_EQ(Duration(90000), "1d 1h");  // a form the table lacks stays English
    EXPECT_EQ(UnitCount(3, TimeUnit::Hours), "3 h");
    UseFreshly("de");
    EXPECT_EQ(Grouped(12345), "12.345");
    UseFreshly("ja");
    EXPECT_EQ(Grouped(12345), "12,345");
    UseFreshly("en");
    EXPECT_EQ(Grouped(12345), "12,345");
    EXPECT_EQ(Duration(600), "10m 0s");
}

// Sets the local time zone for as long as it lives, then puts the earlier one back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* was = std::getenv("TZ")) previous_ = was;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(Locale020Test, DatesAreWrittenAsTheLanguageWritesThemInLocalTime) {
    const LocalZone zone("UTC");
    constexpr double afternoon = 1772719650.75;  // 5 March 2026, 14:07:30.75
    constexpr double midnight = 1767917159;      // 9 January 2026, 00:05:59
    struct Case {
        const char* language;
        std::string afternoon, midnight;
    };
    for (const Case& c : {Case{"en", "Mar 5 · 2:07 PM", "Jan 9 · 12:05 AM"},
                          Case{"de", "5. März · 14:07", "9. Jan. · 00:05"},
                          Case{"fr", "5 mars · 14:07", "9 janv. · 00:05"},
                          Case{"es", "5 mar · 14:07", "9 ene · 0:05"},
                          Case{"ru", "5 мар. · 14:07", "9 янв. · 00:05"},
                          Case{"id", "5 Mar · 14.07", "9 Jan · 00.05"},
                          Case{"ja", "3月5日 · 14:07", "1月9日 · 00:05"},
                          Case{"ko", "3월 5일 · 오후 2:07", "1월 9일 · 오전 12:05"}}) {
        UseFreshly(c.language);
        EXPECT_EQ(MonthDayTime(afternoon), c.afternoon) << c.language;
        EXPECT_EQ(MonthDayTime(midnight), c.midnight) << c.language;
    }
    for (const auto& [language, written] : {std::pair{"en", "03/05/2026 14:07"}, std::pair{"de", "05.03.2026 14:07"},
                                          std::pair{"ja", "2026/03/05 14:07"}, std::pair{"ko", "2026. 3. 5. 오후 2:07"},
                                          std::pair{"id", "05/03/2026 14.07"}}) {
        UseFreshly(language);
        EXPECT_EQ(ShortDateTime(afternoon), written) << language;
    }
    // The device's own zone decides the day and hour.
    const LocalZone tokyo("Asia/Tokyo");
    UseFreshly("de");
    EXPECT_EQ(MonthDayTime(midnight), "9. Jan. · 09:05");
}

TEST_F(Locale020Test, TheResultCacheIsDroppedWholeWhenFull) {
    UseFreshly("fr");
    EXPECT_EQ(Locale020::CachedCount(), 0u);
    EXPECT_EQ(Locale020::T("Play"), "Jouer");
    EXPECT_EQ(Locale020::CachedCount(), 0u);  // exact keys are not cached
    for (std::size_t i = 0; i <= Locale020::kCacheLimit; ++i) Locale020::T("Message " + std::to_string(i));
    EXPECT_EQ(Locale020::CachedCount(), Locale020::kCacheLimit + 1);
    EXPECT_EQ(Locale020::T("7 base production"), "production de base 7");
    EXPECT_EQ(Locale020::CachedCount(), 1u);
    UseFreshly("fr");
    EXPECT_EQ(Locale020::CachedCount(), 0u);  // a language change drops it too
}

TEST_F(Locale020Test, PatternsKeepTheirPiecesAndLongestAnchor) {
    const auto production = Locale020::Compile("{0} base production", "x");
    ASSERT_TRUE(production);
    EXPECT_EQ(production->anchor, " base production");
    EXPECT_EQ(production->count, 1u);

    const auto pair = Locale020::Compile("{0}/{1}", "x");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->anchor, "/");
    EXPECT_EQ(pair->slots.size(), 2u);
    EXPECT_EQ(pair->count, 2u);

    const auto gap = Locale020::Compile("{2} and {0}", "x");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->count, 3u);
    EXPECT_EQ(gap->Match("x and y", Locale020::kMatchLimit), (std::vector<std::string>{"y", "", "x"}));

    EXPECT_FALSE(Locale020::Compile("No slot {{0}} {0:N0} {x}", "x"));
}

TEST_F(Locale020Test, BadTranslatedFormatsFallBack) {
    UseFreshly("fr");
    // The longest anchor names a slot its key lacks: the next pattern serves, its capture untranslated.
    EXPECT_EQ(Locale020::T("Collect 5 crystals now"), "Récoltez 5 crystals now");
    // A malformed value and no other pattern: the English text.
    EXPECT_EQ(Locale020::T("Scout 3 reports"), "Scout 3 reports");
    // F falls back on the English format with the same values.
    EXPECT_EQ(Locale020::F("Pay {0}", 12), "Pay 12");
    EXPECT_EQ(Locale020::F("Scout {0} reports", "two"), "Scout two reports");
    // An English format that cannot take its values is shown as written.
    EXPECT_EQ(Locale020::F("Pay {1}", 12), "Pay {1}");
}

TEST_F(Locale020Test, FormatsTranslateThenFillSlots) {
    UseFreshly("fr");
    EXPECT_EQ(Locale020::F("{0} sent {1} gold", "Mira", 40), "40 or envoyé par Mira");
    EXPECT_EQ(Locale020::F(" {0:N0} crowns ", 12345), " 12,345 couronnes ");
    EXPECT_EQ(Locale020::F("{0} gathered {1:N0} wood", "Ada", 1500.0), "Ada a récolté 1,500 bois");
    // Untranslated formats keep alignment, format parts and doubled braces; values are never read as formats.
    EXPECT_EQ(Locale020::F("[{0,4}|{1,-3}] {{x}} {2:0.#}", 7, "a", 2.0), "[   7|a  ] {x} 2");
    EXPECT_EQ(Locale020::F("{0} base production", "{1}"), "production de base {1}");
}

TEST_F(Locale020Test, AHostilePatternIsCutOffByTheTimeLimit) {
    UseFreshly("fr");
    const std::string text(100'000, 'a');
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Locale020::T(text), text);
    const auto spent = std::chrono::steady_clock::now() - started;
    EXPECT_LT(spent, std::chrono::milliseconds(500));

    const auto hostile = Locale020::Compile(kHostileKey, "x");
    ASSERT_TRUE(hostile);
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(hostile->Match(text, std::chrono::milliseconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(200));
    // Given time, a short hostile text is decided, and a fitting one matches.
    EXPECT_FALSE(hostile->Match(std::string(40, 'a'), std::chrono::seconds(5)));
    EXPECT_EQ(hostile->Match("aaaaaaaaaa!", std::chrono::seconds(5)), (std::vector<std::string>{"", "", "", "", "aa"}));
}

TEST_F(Locale020Test, FontsFollowTheScriptOfTheText) {
    UseFreshly("fr");
    const std::vector<std::pair<std::string, std::string>> codes = {
        {"Play", "en"},      {"Русский", "en"}, {"العربية", "ar"}, {"한국어", "ko"},
        {"日本語", "zh-CN"}, {"日本ご", "ja"},  {"", "en"},        {"简体中文 and 한", "ko"},
    };
    for (const auto& [text, code] : codes) EXPECT_EQ(Locale020::ScriptCode(text), code) << text;
    Locale020::Set("zh-TW");
    EXPECT_EQ(Locale020::ScriptCode("日本語"), "zh-TW");

    const std::vector<std::pair<std::string, std::string>> keys = {
        {"ar", "notosansarabic"}, {"ja", "ja"},       {"ko", "ko"},       {"zh-CN", "zh-CN"},
        {"zh-TW", "zh-TW"},       {"ru", "notosans"}, {"en", "notosans"},
    };
    for (const auto& [code, key] : keys) EXPECT_EQ(Locale020::FontKey(code), key) << code;

    // The fixture ships no fonts: a missing font is null, and stays so.
    EXPECT_EQ(Locale020::FontFor("ja"), nullptr);
    EXPECT_EQ(Locale020::FontForText("한국어"), nullptr);
    EXPECT_TRUE(Locale020::Arabic("abc ب"));
    EXPECT_FALSE(Locale020::Arabic("abc"));
}

TEST_F(Locale020Test, ShippedFontsCoverTheirScripts) {
    engine::Resources::SetRoot({});  // the baked resources
    Locale020::UseFonts(nullptr);
    Locale020::Set("ko");
    const std::vector<std::pair<std::string, char32_t>> samples = {
        {"en", U'Ж'},      {"ru", U'é'},         {"ar", U'\u0628'},    {"ja", U'\u3042'},
        {"ko", U'\uD55C'}, {"zh-CN", U'\u4E2D'}, {"zh-TW", U'\u9AD4'},
    };
    for (const auto& [code, sample] : samples) {
        const auto font = Locale020::FontFor(code);
        ASSERT_NE(font, nullptr) << code;
        EXPECT_TRUE(font->HasGlyph(sample)) << code;
        EXPECT_EQ(Locale020::FontFor(code), font) << code << " is loaded once";
    }
    EXPECT_EQ(Locale020::FontForText("日本語"), Locale020::FontFor("zh-CN"));
}

}  // namespace
}  // namespace ui
