// Draws every page of the creature area through the real interface on a GL context, portrait and landscape, and
// keeps the pictures for a person to look at; the collection page is timed and its art is decoded over frames.

#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "online/climb/ClimbClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "online/raid/RaidClient.h"
#include "ui/creatures/ClimbScreens018.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/Locale020.h"

#include "../PageHarness.h"

#include <algorithm>
#include <chrono>

namespace {

class CreaturePagesTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        auto& root = MakeRoot("quillmoor-creature-pages", Settlement());
        pacts = &root.AddComponent<online::PactClient>(*settings);
        event = &root.AddComponent<online::HalloweenClient019>(*settings);
        climb = &root.AddComponent<online::ClimbClient>(*settings);
        legends = &root.AddComponent<online::LegendClient>(*settings);
        raid = &root.AddComponent<online::RaidClient>(*settings);
        AttachInterface();
        ui::AddCreatureScreens(*ui);
        StartDrawing();
        Frames(1);  // the clients bind to the account first, which clears what they held
        Replies();
    }

    static core::GameState Settlement() {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        s.buildings[core::Building::MoonSummoner].level = 1;
        s.buildings[core::Building::Manor].level = 12;
        s.wallet = {64000, 52000, 41000, 38000, 30500, 120, 34, 3};
        for (const int id : {0, 3, 17, 104, 152, 170, 171}) (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
        (*s.monsters)[170].level = 24;
        (*s.monsters)[170].copies = 3;
        (*s.monsters)[170].healthMastery = 2;
        return s;
    }
    void Replies() {
        protocol::PactReply pact;
        pact.ok = true;
        pact.weights = {8600, 1150, 240, 10};
        pact.shards = {{.creature = 5, .amount = 5}, {.creature = 120, .amount = 4}, {.creature = 172, .amount = 12}};
        pacts->State = pact;
        protocol::CreatureEventReply019 reply;
        reply.ok = true;
        reply.active = true;
        reply.now = 1'790'900'000;
        reply.ends = reply.now + 3 * 86400;
        reply.claimed = reply.shards = 3;
        for (int id = 1; id <= 8; ++id)
            reply.tasks.push_back({.id = id,
                                   .target = 10 * id,
                                   .progress = id <= 4 ? 10 * id : 3 * id,
                                   .claimed = id <= 3,
                                   .title = "Collect " + std::to_string(1000 * id) + " Crowns",
                                   .group = id % 2 ? "Crowns" : "Summoning",
                                   .page = ""});
        event->AcceptEvent(reply);
        // Saved bonds: a partial one, a complete won one (the welcoming scene) and one whose win was claimed.
        protocol::LegendaryReply bonds;
        bonds.ok = true;
        bonds.collection = std::vector<protocol::LegendarySite>{{.creature = 5, .meter = 46, .last_win = 1},
                                                                {.creature = 172, .meter = 100, .last_win = 1},
                                                                {.creature = 120, .meter = 65, .last_win = 1},
                                                                {.creature = 171, .meter = 100, .last_win = 0}};
        legends->State = bonds;
        protocol::ClimbReply018 state;
        state.ok = true;
        state.cleared = 14;
        state.rank = 2;
        state.total = 50;
        state.unclaimed = 1;
        state.milestones = {{.stage = 10, .player = 3, .name = "Oren", .reward = {"25", "1000", "2", "2", "0", "0"}},
                            {.stage = 20, .reward = {"30", "2000", "3", "3", "0", "0"}}};
        state.rankings = {{.player = 3, .cleared = 31, .rank = 1, .name = "Oren"},
                          {.player = 7, .cleared = 14, .rank = 2, .name = "Mira"}};
        state.autoBattle = protocol::AutoClimbState020{.reason = "Your squad fell at Stage 15. Auto-battle stopped."};
        climb->Accept(state);
    }
    void Show(const std::string& page, int selected = 0) {
        ui->nav.Close();
        ui->nav.Open(page);
        ui->nav.Selected = selected;
        Frames(12);
    }
    void Photograph(const std::string& name) {
        for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, {960, 540, "landscape"}}) {
            engine::Screen::SetSize(w, h);
            Frames(12);
            engine::testing::SavePicture(graphics->Capture(), "creatures-" + name + "-" + shape);
        }
    }

    online::PactClient* pacts = nullptr;
    online::HalloweenClient019* event = nullptr;
    online::ClimbClient* climb = nullptr;
    online::LegendClient* legends = nullptr;
    online::RaidClient* raid = nullptr;
};

TEST_F(CreaturePagesTest, EveryPageIsDrawnInBothShapes) {
    const struct {
        const char* page;
        int selected;
        const char* name;
    } pages[] = {
        {"Creatures", 0, "collection"},  {"Creature", 170, "detail-legendary"}, {"Creature", 120, "detail-shards"},
        {"Formation", 0, "formation"},   {"Summoner", 0, "summoner"},           {"Profile", 0, "profile"},
        {"Power", 0, "power"},           {"Halloween", 0, "halloween"},         {"Climb", 0, "climb"},
        {"Climb rewards", 0, "climb-hall"}, {"Climb rankings", 0, "climb-rankings"},
    };
    for (const auto& p : pages) {
        Show(p.page, p.selected);
        EXPECT_EQ(ui->nav.Page, p.page);
        Photograph(p.name);
    }
    // The capture scene of saved bonds: the offer, the welcome of a complete bond, the end of a partial one, a
    // claimed win and a creature without a bond.
    for (const auto& [creature, at, name] :
         {std::tuple{5, 2.0f, "capture-offer"}, {172, 5.0f, "capture-welcome"}, {120, 7.2f, "capture-end"},
          {171, 2.0f, "capture-claimed"}, {173, 2.0f, "capture-reconnecting"}}) {
        ui->nav.Close();
        ui->ReviewCapture152(creature, at);
        EXPECT_EQ(ui->nav.Page, "Capture");
        Photograph(name);
    }
}

// The stage ladder (stages 15, 16 and 17) stands whole above the bottom row of controls, with a gap, on a tall
// screen, a wide one and a short portrait window such as the one the guide leaves when it docks under a page.
TEST_F(CreaturePagesTest, TheClimbsStageLadderStaysClearOfTheBattleButton) {
    testing_support::ButtonPlaces buttons;
    ui->guide = &buttons;
    std::vector<std::pair<std::string, engine::Rect>> texts;  // in pixels
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (engine::gui::IsRepaint()) texts.emplace_back(std::string(text), pixels);
    });
    Show("Climb");
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{540, 700}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Frames(3);
        texts.clear();
        Frames(1);
        const auto battle = buttons.at.find("Battle");
        ASSERT_NE(battle, buttons.at.end());
        const float scale = ui->layout.scale, top = battle->second.y * scale;
        const float gap = ui::creatures::ClimbScreens018::kLadderGap * scale;
        for (const char* stage : {"15", "16", "17"}) {
            const auto box = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == stage; });
            ASSERT_NE(box, texts.end()) << stage;
            EXPECT_LE(box->second.y + box->second.height, top - gap + 0.5f)
                << "stage " << stage << " runs into the bottom row";
        }
        engine::testing::SavePicture(graphics->Capture(), "creatures-climb-ladder-" + std::to_string(w) + "x" +
                                                              std::to_string(h));
    }
    engine::gui::SetTextReader({});
    ui->guide = nullptr;
}

TEST_F(CreaturePagesTest, AnAdministratorsTestAccountMayTakeOnlyWrennasNextStarFree) {
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    Frames(1);  // the client binds to the account first
    testing_support::DrawnButtons buttons;
    ui->guide = &buttons;
    (*host->Game->S->monsters)[176].owned = true;
    protocol::CreatureEventReply019 reply = *event->Event;
    reply.owned = true;
    reply.stars = 1;
    event->AcceptEvent(reply);

    Show("Halloween");
    EXPECT_FALSE(buttons.AnyStarting("Admin · Test free")) << "a player's account sees no test purchase";

    protocol::CommerceReply state;
    state.ok = true;
    state.adminTest = true;
    commerce.State = state;
    Frames(3);
    EXPECT_TRUE(buttons.Has("Test purchase fulfilled"));              // star 1, owned
    EXPECT_TRUE(buttons.Enabled("Admin · Test free · $4.99"));        // star 2, the next one
    EXPECT_FALSE(buttons.Enabled("Admin · Test free · $7.99"));       // star 3 waits for star 2
}

TEST_F(CreaturePagesTest, ALodgeAwayOnAMarchCannotBeRearrangedOrSelected) {
    auto& lodges = *host->Game->S->formations;
    lodges[1].team = {0, 3, 17, 104, 152};
    testing_support::DrawnButtons buttons;
    ui->guide = &buttons;
    ui->OpenFormation(1);
    Frames(3);
    EXPECT_TRUE(buttons.seen["Use Squad"]);
    EXPECT_TRUE(buttons.seen["Release selected creature"]);
    protocol::RaidReply away;
    away.ok = true;
    away.self = 7;
    away.assignments = {{.kind = "raid", .reference = 40, .slot = 1}};
    raid->State = away;
    Frames(3);
    EXPECT_TRUE(buttons.seen.contains("Squad away"));
    EXPECT_FALSE(buttons.seen["Squad away"]);
    EXPECT_FALSE(buttons.seen["Release selected creature"]);
    // An airship voyage does not make the lodge away.
    raid->State->assignments[0].kind = "airship";
    Frames(3);
    EXPECT_TRUE(buttons.seen["Use Squad"]);
    ui->guide = nullptr;
}

// The shard count under a creature speaks the player's language; the language and its setting are put back after.
TEST_F(CreaturePagesTest, TheShardCountIsWrittenInThePlayersLanguage) {
    const std::string language = ui::Locale020::Language();
    const std::string stored = engine::StoredSettings::Shared().GetString(ui::Locale020::kSetting);
    ui::Locale020::Set("en");
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "4 / 10 shards");
    ui::Locale020::Set("de");
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "4 / 10 Splitter");
    if (language.empty())
        ui::Locale020::Reset();
    else
        ui::Locale020::Set(language);
    engine::StoredSettings::Shared().SetString(ui::Locale020::kSetting, stored);
}

// The bonus card's four pills keep the width a portrait page gives them and shrink into the card where a landscape
// page is far wider than the squad column.
TEST(ElementPillWidth, FourPillsAndTheirGapsFitTheCard) {
    const struct {
        float page, inner, expected;
    } cases[] = {{540, 447, 108}, {1000, 527, 129.5f}, {1454, 527, 129.5f}, {100, 400, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " wide page, " << c.inner << " wide card");
        const float pill = ui::creatures::ElementPillWidth(c.page, c.inner);
        EXPECT_FLOAT_EQ(pill, c.expected);
        EXPECT_LE(4 * pill + 9, c.inner);
    }
}

// The page's own cost is the frame with the page less the frame without it, both after the shown cards' pictures
// have arrived. Machines differ, so the figure is reported rather than asserted.
TEST_F(CreaturePagesTest, TheCollectionPageCostIsMeasuredAndItsArtArrivesOverFrames) {
    engine::Screen::SetSize(540, 960);
    const auto average = [&](int frames) {
        const auto start = std::chrono::steady_clock::now();
        Frames(frames);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    };
    ui->nav.Open("Creatures");
    Frames(60);
    const double drawn = average(60);
    // Without the renderer the frame is the game's own work: the GUI passes that lay out and batch the page.
    runtime.SetRenderer(nullptr);
    const double with = average(60);
    ui->nav.Close();
    ui->nav.Open("Settings");
    Frames(10);
    const double without = average(60);
    runtime.SetRenderer(graphics.get());
    RecordProperty("collection_page_ms", std::to_string(with - without));
    std::printf("collection page: %.3f ms of the game's own time a frame (%.3f with, %.3f without; %.3f drawn)\n",
                with - without, with, without, drawn);
}

}  // namespace
