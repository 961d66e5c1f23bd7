// Chat translation against a real server and the installed engine: every language in and out, the kept
// translation, refusals, hostile text as plain text, and the engine's child process under its bounds.
#include "ServerFixture.h"
#include "base/Files.h"
#include "base/Utf8.h"
#include "protocol/ChatTranslation.h"
#include "protocol/Community.h"
#include "protocol/Safety.h"
#include "server/chat/Chat.h"
#include "server/chat/Translator.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace {

using protocol::TranslationReply;
using protocol::TranslationRequest;
using server::Translator;
using testing_support::LoopbackReply;

class TranslationTest : public testing_support::ServerTest {
protected:
    Player Join(const std::string& name, const std::string& language) {
        const Player player = ServerTest::Join(name);
        EXPECT_EQ(Post("/profile/language", {.language = language}, player.token).status, 200);
        return player;
    }
    // Posts a world message and returns its id.
    int Say(const Player& player, const std::string& body) {
        const auto sent = Post("/messages", {.channel = "world", .body = body, .nonce = base::NewGuid()}, player.token);
        EXPECT_EQ(sent.status, 200) << sent.body;
        const auto read = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", player.token).body);
        return read.messages.empty() ? 0 : read.messages.back().id;
    }
    LoopbackReply Translate(const Player& reader, int message, const std::string& channel = "world") {
        const std::string json = base::ToJson(TranslationRequest{channel, message});
        return testing_support::Fetch(api + "/chat/translate", &json, reader.token);
    }
    TranslationReply Translated(const Player& reader, int message, const std::string& channel = "world") {
        const auto reply = Translate(reader, message, channel);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<TranslationReply>(reply.body);
    }
};

TEST_F(TranslationTest, EveryLanguageTranslatesIntoTheOthersDirectlyOrThroughSpanish) {
    struct Case {
        std::string from, text, to, expected;
    };
    const std::vector<Case> cases = {
        {"en", "The dark forest is beautiful tonight.", "es", "bosque oscuro"},
        {"es", "El bosque oscuro es hermoso esta noche.", "en", "dark forest"},
        {"fr", "La forêt sombre est belle ce soir.", "en", "forest"},       // through Spanish
        {"pt", "A floresta escura é bonita esta noite.", "it", "foresta"},  // through Spanish
        {"it", "La foresta oscura è bella stasera.", "fr", "bois"},         // through Spanish
        {"en", "The dark forest is beautiful tonight.", "pt", "bosque escuro"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        const auto writer = Join("Writer" + std::to_string(n), c.from);
        const auto reader = Join("Reader" + std::to_string(n++), c.to);
        const int id = Say(writer, c.text);
        const auto reply = Translated(reader, id);
        EXPECT_TRUE(reply.ok);
        EXPECT_EQ(reply.language, c.to);
        EXPECT_NE(reply.translated.find(c.expected), std::string::npos) << reply.translated;
        EXPECT_EQ(reply.translated, base::utf8::Trim(reply.translated));
        EXPECT_EQ(reply.translated.find("  "), std::string::npos) << reply.translated;
        // The writer reads their own message as it is.
        EXPECT_EQ(Translated(writer, id).translated, c.text);
    }
}

TEST_F(TranslationTest, ATranslationIsKeptPerMessageAndLanguageAndLeavesWithItsMessage) {
    const auto mira = Join("Mira", "en"), sol = Join("Sol", "es"), remy = Join("Remy", "fr");
    const int id = Say(mira, "Join our guild tonight, we hunt in the dark forest!");
    const auto spanish = Translated(sol, id).translated;
    EXPECT_NE(spanish.find("bosque"), std::string::npos) << spanish;

    // The second ask reads the kept row: a changed row shows that no engine ran.
    auto& db = game->Storage().Db();
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM translations").getInt(), 1);
    db.exec("UPDATE translations SET text = 'kept' WHERE language = 'es'");
    EXPECT_EQ(Translated(sol, id).translated, "kept");
    EXPECT_NE(Translated(remy, id).translated, "kept");
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM translations").getInt(), 2);

    // Private messages keep theirs apart from chat ids, and erasing a conversation takes its translations.
    const std::string json = base::ToJson(protocol::CommunityPost{.player = sol.id, .body = "Meet me at the old bridge.",
                                                                  .nonce = base::NewGuid()});
    ASSERT_EQ(testing_support::Fetch(api + "/private/send", &json, mira.token).status, 200);
    const int privateId = db.execAndGet("SELECT MAX(id) FROM private_messages").getInt();
    EXPECT_NE(Translated(sol, privateId, "private").translated.find("puente"), std::string::npos);
    EXPECT_EQ(Translate(remy, privateId, "private").status, 404);
    db.exec("DELETE FROM private_messages");
    db.exec("UPDATE messages SET body = 'Changed.'");
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM translations").getInt(), 0);
}

TEST_F(TranslationTest, GermanIsRefusedByNameAndHiddenMessagesAreNotTranslated) {
    const auto mira = Join("Mira", "en"), karl = Join("Karl", "de"), sol = Join("Sol", "es");
    const int english = Say(mira, "Good night, keepers.");
    const auto into = Translate(karl, english);
    EXPECT_EQ(into.status, 409);
    EXPECT_NE(base::FromJson<TranslationReply>(into.body).error.find("Deutsch (German)"), std::string::npos)
        << into.body;
    const int german = Say(karl, "Gute Nacht.");
    const auto from = Translate(sol, german);
    EXPECT_EQ(from.status, 409);
    EXPECT_NE(from.body.find("German"), std::string::npos) << from.body;
    EXPECT_EQ(Translated(karl, german).translated, "Gute Nacht.") << "German readers read German as it is";

    // A blocked writer's message is as hidden from translation as from the list; guild chat needs a guild.
    const std::string block = base::ToJson(protocol::SafetyPost020{.player = mira.id, .blocked = true});
    ASSERT_EQ(testing_support::Fetch(api + "/safety/block", &block, sol.token).status, 200);
    EXPECT_EQ(Translate(sol, english).status, 404);
    EXPECT_EQ(Translate(sol, english, "guild").status, 403);
    EXPECT_EQ(Translate(sol, 999999).status, 404);
}

TEST_F(TranslationTest, AHostileTextIsTranslatedAsPlainText) {
    const auto mira = Join("Mira", "en"), sol = Join("Sol", "es");
    const auto marker = folder / "ran";
    const std::string hostile = "He said \"run\" and 'hide' $(touch " + marker.string() +
                                ") `touch " + marker.string() + "`; exit 1 | cat\n"
                                "Second line: نحن في الغابة 🌙🐉 <i>x</i> [b] ^a$ \\ end";
    const auto reply = Translated(sol, Say(mira, hostile));
    const auto& text = reply.translated;
    EXPECT_FALSE(std::filesystem::exists(marker));
    for (const std::string kept : {"\"", "'", "$(", "`", "| ", "\n", "نحن في الغابة", "🌙🐉", "<i>x</i>", "[b]", "\\"})
        EXPECT_NE(text.find(kept), std::string::npos) << "lost " << kept << " in " << text;
    EXPECT_NE(text.find("Segunda"), std::string::npos) << text;
    EXPECT_EQ(text.find('*'), std::string::npos) << "an unknown-word mark: " << text;

    const std::string word(280, 'q');
    EXPECT_EQ(Translated(sol, Say(mira, word)).translated, word);
    const std::string unknown = "Quillmoorish zzyzxx";
    EXPECT_EQ(Translated(sol, Say(mira, unknown)).translated.find('*'), std::string::npos);
}

TEST_F(TranslationTest, WithoutTheEngineTheServerStartsAndRefusesTranslationsClearly) {
    game.reset();
    game = std::make_unique<server::GameServer>(folder);
    game->UseTranslator(std::make_shared<Translator>(server::TranslatorOptions{.program = folder / "no-such-engine"}));
    game->Listen({});
    api = game->Origin() + "/quillmoor/api";
    const auto mira = Join("Mira", "en"), sol = Join("Sol", "es");
    const int id = Say(mira, "Hello there.");
    const auto refused = Translate(sol, id);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(base::FromJson<TranslationReply>(refused.body).error, server::Chat::kNoTranslation);
    EXPECT_EQ(Translated(mira, id).translated, "Hello there.");
}

// A stand-in engine installed under a prefix of its own: a script that runs `body` with the text on its input.
class FakeEngine {
public:
    explicit FakeEngine(const std::string& body)
        : prefix_(std::filesystem::temp_directory_path() / ("quillmoor-engine-" + base::NewGuid())) {
        std::filesystem::create_directories(prefix_ / "bin");
        std::filesystem::create_directories(prefix_ / "share" / "apertium" / "modes");
        for (const char* pair : {"eng-spa", "spa-eng", "es-fr", "fr-es", "es-pt", "pt-es", "spa-ita", "ita-spa"})
            std::ofstream(prefix_ / "share" / "apertium" / "modes" / (std::string(pair) + ".mode")) << "\n";
        std::ofstream(Program()) << "#!/bin/sh\n" << body << "\n";
        chmod(Program().c_str(), 0755);
    }
    ~FakeEngine() { base::files::DeleteTree(prefix_); }
    std::filesystem::path Program() const { return prefix_ / "bin" / "apertium"; }
    std::filesystem::path Prefix() const { return prefix_; }

private:
    std::filesystem::path prefix_;
};

// Whether a process exists and is not a zombie.
bool Running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    return stat >> id >> name >> state && state != "Z";
}

TEST(TranslatorTest, OnlyTheBoundOfTranslationsRunsAtOnceAndTheRestAreTurnedAwayAtOnce) {
    const FakeEngine engine("sleep 0.6; cat");
    const Translator translator({.program = engine.Program(), .maxRunning = 2});
    ASSERT_TRUE(translator.Available());
    std::vector<std::future<Translator::Result>> asks;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i)
        asks.push_back(std::async(std::launch::async, [&] { return translator.Translate("hello", "en", "es"); }));
    int translated = 0, busy = 0;
    for (auto& ask : asks) {
        const auto result = ask.get();
        translated += result.outcome == Translator::Outcome::Translated;
        busy += result.outcome == Translator::Outcome::Busy;
        if (result.outcome == Translator::Outcome::Translated) EXPECT_EQ(result.text, "hello");
    }
    EXPECT_EQ(translated, 2);
    EXPECT_EQ(busy, 4);
    EXPECT_EQ(translator.PeakRunning(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(translator.Translate("again", "fr", "es").outcome, Translator::Outcome::Translated)
        << "the slots are free again";
}

TEST(TranslatorTest, AStepThatRunsTooLongOrSaysTooMuchFailsAndTakesItsPipelineWithIt) {
    const FakeEngine slow("sleep 30 & echo $! > \"$0.child\"; wait");
    const Translator waiting({.program = slow.Program(), .timeLimit = std::chrono::milliseconds(300)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting.Translate("hello", "en", "es").outcome, Translator::Outcome::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    std::ifstream childFile(slow.Program().string() + ".child");
    int child = 0;
    ASSERT_TRUE(childFile >> child);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Running(child)) << "the engine's own child was left running";

    const FakeEngine chatty("cat >/dev/null; yes translated");
    const Translator bounded({.program = chatty.Program(), .maxOutput = 4096});
    EXPECT_EQ(bounded.Translate("hello", "en", "es").outcome, Translator::Outcome::Failed);

    const FakeEngine broken("cat >/dev/null; printf 'half'; exit 3");
    EXPECT_EQ(Translator({.program = broken.Program()}).Translate("hi", "en", "es").outcome,
              Translator::Outcome::Failed);
    const FakeEngine deaf("exit 0");
    EXPECT_EQ(Translator({.program = deaf.Program()}).Translate(std::string(1 << 20, 'a'), "en", "es").outcome,
              Translator::Outcome::Failed)
        << "an engine that stops reading does not take the server down with SIGPIPE";
}

TEST(TranslatorTest, RoutesGoThroughSpanishAndGermanHasNone) {
    EXPECT_EQ(Translator::Route("en", "es"), std::vector<std::string>{"eng-spa"});
    EXPECT_EQ(Translator::Route("fr", "it"), (std::vector<std::string>{"fr-es", "spa-ita"}));
    EXPECT_EQ(Translator::Route("pt", "en"), (std::vector<std::string>{"pt-es", "spa-eng"}));
    EXPECT_TRUE(Translator::Route("en", "de").empty());
    EXPECT_TRUE(Translator::Route("it", "it").empty());
    const Translator missing({.program = "/no/such/engine"});
    EXPECT_FALSE(missing.Available());
    EXPECT_EQ(missing.Translate("hi", "en", "es").outcome, Translator::Outcome::Unavailable);
    EXPECT_EQ(missing.Translate("hi", "en", "en").text, "hi");
    EXPECT_EQ(missing.Translate("hi", "en", "de").outcome, Translator::Outcome::Unsupported);
}

}  // namespace
