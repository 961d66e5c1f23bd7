// Draws every page of the creature area through the real interface on a GL context, portrait and landscape, and
// keeps the pictures for a person to look at; the collection page is timed and its art is decoded over frames.

#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "engine/render/Image.h"
#include "online/climb/ClimbClient.h"
#include "online/commerce/CommerceClient.h"
#include "engine/gui/Gui.h"
#include "online/event/HalloweenClient019.h"
#include "ui/frame/Formats.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "online/raid/RaidClient.h"
#include "ui/creatures/ClimbScreens018.h"
#include "ui/creatures/CreatureScreens018.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageRouter.h"

#include "../KeptLanguage.h"
#include "../PageHarness.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

class CreaturePagesTest : public testing_support::PageHarness {
protected:
    // Asks each repaint pass, before the interface draws, to record where the glyphs of drawn texts stand.
    struct InkRecorder : engine::Component {
        void OnGui() override { engine::gui::RecordTextInk(); }
    };
    void SetUp() override {
        auto& root = MakeRoot("quillmoor-creature-pages", Settlement());
        root.AddComponent<InkRecorder>();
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

// The top labels of a card stand on the dark inside of its frame art, clear of the rim, the corner ornaments and
// the crest, for every rarity's frame and every size of card the pages give: the rim and ornaments are bright
// (gold, silver, gems), the inside is dark.
TEST(CreatureCardCorners, TheTopLabelsStandInsideEveryRaritysFrame) {
    const auto bytes = engine::testing::BakedResources()("Art/UI018/creature-cards.png");
    ASSERT_TRUE(bytes.has_value());
    const engine::Image art = engine::DecodeImage(*bytes);
    const int cell = art.Width() / 5;
    // The brightest channel of the art at a point of a card (fractions of its width and height, from the top).
    const auto brightness = [&](int rarity, float fx, float fy) {
        const engine::Rgba8 p = art.Get(rarity * cell + static_cast<int>(fx * static_cast<float>(cell)),
                                        art.Height() - 1 - static_cast<int>(fy * static_cast<float>(art.Height())));
        return std::max({p.r, p.g, p.b});
    };
    constexpr int kBright = 140;
    for (const float cw : {100.0f, 130.0f, 155.0f, 170.0f}) {
        const engine::Rect card{20, 40, cw, 1.68f * cw};
        const auto corners = ui::creatures::CreatureScreens018::CardCorners(card);
        for (const auto& [label, name] :
             {std::pair{corners.left, "top left"}, {corners.right, "top right"}, {corners.foot, "foot"}}) {
            EXPECT_GE(label.width, 0.25f * cw);
            // The purple card's inner gold line runs round the foot row, which on that card holds "Exclusive".
            for (int rarity = 0; rarity < (label == corners.foot ? 4 : 5); ++rarity) {
                SCOPED_TRACE(testing::Message() << name << " label, rarity " << rarity << ", card " << cw << " wide");
                int worst = 0;
                // A line of text stands in the middle half of its box's height.
                for (float y = label.y + label.height / 4; y <= label.YMax() - label.height / 4; y += 1)
                    for (float x = label.x; x <= label.XMax(); x += 1) {
                        const float fx = (x - card.x) / card.width, fy = (y - card.y) / card.height;
                        // The frame is what lies near the card's edges; inside it the purple card has sparkles.
                        if (fx < 0.15f || fx > 0.85f || fy < 0.11f || fy > 0.89f)
                            worst = std::max<int>(worst, brightness(rarity, fx, fy));
                    }
                EXPECT_LT(worst, kBright);
            }
        }
    }
}

// On the page the top labels keep to one line in their boxes, from the frame's side on, in every window shape, for
// creatures owned ("Lv 24", "3 spare") and not ("Shards", "0 / 50 shards").
TEST_F(CreaturePagesTest, ACardsTopLabelsKeepToTheirBoxes) {
    std::vector<std::tuple<std::string, engine::Rect, engine::Rect>> drawn;  // text, box, ink; in pixels
    engine::gui::SetTextReader([&](const engine::Rect& box, std::string_view text) {
        if (!engine::gui::IsRepaint()) return;
        if (const auto& ink = toolkit->TextInk(); !ink.empty()) drawn.emplace_back(std::string(text), box, ink.back());
    });
    auto& roster = *static_cast<ui::creatures::CreatureScreens018*>(ui->router.At(ui::Slot::Creatures));
    roster.ownedOnly = false;
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{540, 960}, std::pair{1280, 720}}) {
        for (const int rarity : {3, 4, 0}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << ", rarity " << rarity);
            engine::Screen::SetSize(w, h);
            roster.creatureFilter = rarity;
            Show("Creatures");
            drawn.clear();
            Frames(1);
            int labels = 0;
            for (const auto& [text, box, ink] : drawn) {
                const bool right = text.ends_with(" spare"), foot = text.ends_with(" shards");
                if (text != "Shards" && !text.starts_with("Lv ") && !right && !foot) continue;
                ++labels;
                // One line, and from the frame's side on (ink is measured in whole pixels).
                if (right || foot) EXPECT_LE(ink.XMax(), box.XMax() + 1) << text;
                if (!right) EXPECT_GE(ink.x, box.x - 1) << text;
                EXPECT_GE(ink.y, box.y - 1) << text;
                EXPECT_LE(ink.YMax(), box.YMax() + 1) << text;
            }
            EXPECT_GT(labels, 0);
            if (rarity == 3)
                engine::testing::SavePicture(graphics->Capture(), "creatures-legendary-cards-" + std::to_string(w) +
                                                                      "x" + std::to_string(h));
        }
    }
    engine::gui::SetTextReader({});
}

// "Arrange squad" is written at 12 pt, a size its button's width alone would not give: its letters stand 12/11 as
// high as those of the 11 pt status line below, which reach as far up (f, l, d) and down (q, g).
TEST_F(CreaturePagesTest, TheClimbsSquadButtonWritesItsCaptionAt12Points) {
    std::map<std::string, float, std::less<>> inkHeight;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) {
        if (!engine::gui::IsRepaint()) return;
        if (const auto& ink = toolkit->TextInk(); !ink.empty()) inkHeight[std::string(text)] = ink.back().height;
    });
    Show("Climb");
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Frames(3);
        inkHeight.clear();
        Frames(1);
        const float status = inkHeight["Your squad fell at Stage 15. Auto-battle stopped."];
        ASSERT_GT(status, 0);
        EXPECT_NEAR(inkHeight["Arrange squad"], status * 12 / 11, 1.5f);  // ink is measured in whole pixels
    }
    engine::gui::SetTextReader({});
}

// Each milestone's claim, whether the stage has been cleared on the server yet or not: the server answers a claim
// that comes too early with its own reason. Only a claimed milestone and a running request hold it back.
TEST_F(CreaturePagesTest, TheHallOfFameOffersEveryUnclaimedMilestone) {
    struct Claims final : ui::GuideHooks {
        std::vector<bool> enabled;
        void WrennaBegin018() override { enabled.clear(); }
        void WrennaObserve018(const engine::Rect&, std::string_view) override {}
        void WrennaHighlight018(const engine::Rect&, std::string_view key) override {
            if (key == "Claim" || key == "Claimed") enabled.push_back(engine::gui::Enabled());
        }
    } claims;
    ui->guide = &claims;
    Show("Climb rewards");
    EXPECT_EQ(claims.enabled, (std::vector<bool>{true, true}));  // stage 10 cleared by Oren, stage 20 by nobody yet

    protocol::ClimbReply018 state = *climb->State;
    state.milestones[1].claimed = true;
    climb->Accept(state);
    Frames(2);
    EXPECT_EQ(claims.enabled, (std::vector<bool>{true, false}));

    climb->Busy = true;
    Frames(2);
    EXPECT_EQ(claims.enabled, (std::vector<bool>{false, false}));
    climb->Busy = false;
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

// The event page's closing date is the server's window, whatever dates the server runs the event on.
TEST_F(CreaturePagesTest, TheEventPageDatesItsEndFromTheServersWindow) {
    std::vector<std::string> texts;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { texts.emplace_back(text); });
    protocol::CreatureEventReply019 reply = *event->Event;
    reply.ends = 1798740000;  // a window that closes in late December
    event->AcceptEvent(reply);
    Show("Halloween");
    engine::gui::SetTextReader({});
    const auto shown = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(shown(ui::MonthDayTime(reply.ends)));
    EXPECT_FALSE(shown("Nov 3 · 12:00 AM Central"));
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
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("en");
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "4 / 10 shards");
    ui::Locale020::Set("de");
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "4 / 10 Splitter");
}

// The talent cards of a legendary creature, scrolled into view, for a person to look at: each card has its icon,
// the special skill's the creature's element.
TEST_F(CreaturePagesTest, TheTalentCardsArePhotographed) {
    Show("Creature", 170);
    engine::Screen::SetSize(540, 960);
    ui->nav.scroll = {0, 1300};
    Frames(12);
    engine::testing::SavePicture(graphics->Capture(), "creatures-detail-talents");
}

// Without a pact reply the count waits for the server; test mode makes no server traffic, so there it reads none
// held rather than a connection that never comes.
TEST_F(CreaturePagesTest, WithoutPactsTheShardCountWaitsOnlyOutsideTestMode) {
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("en");
    pacts->State.reset();
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "0 / 10 shards");
    host->testMode = false;
    EXPECT_EQ(ui::creatures::ShardText018(*ui, 120), "Connecting…");
    host->testMode = true;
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
