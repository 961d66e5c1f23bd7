// The realm map as a newcomer first opens it: the settlements of a new realm as the server seeds and places them,
// seen at the opening camera on tall and wide screens, under the guide's docked lesson and after the lessons. The
// newcomer's own settlement and the practice settlements must show their names and answer a tap.

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Rounding.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "protocol/Realm.h"
#include "server/Store.h"
#include "server/march/Realm.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/Navigation.h"
#include "ui/frame/WrennaGuide018.h"
#include "engine/core/Input.h"
#include "ui/realm/Screens.h"
#include "ui/settlement/Screens.h"
#include "ui/realm/WorldMapScreen.h"
#include "ui/widgets/HudLayout.h"

#include "../PageHarness.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

namespace {


// A new realm: the practice settlements seeded, then the newcomer's settlement placed on the first visit.
protocol::RealmReply NewRealm(const std::filesystem::path& folder) {
    const server::Store store((folder / "realm.db").string());
    protocol::RealmReply reply;
    store.Write([&](SQLite::Database& db) {
        server::realm::SeedPractice(db, 1000);
        db.exec("INSERT INTO accounts (email, name, password, role, created) VALUES ('moon@example.com', "
                "'Moonwarden', '', 'player', 1000)");
        reply.self = static_cast<int>(db.getLastInsertRowid());
        const auto own = server::realm::BaseTile(db, reply.self);
        reply.bases.push_back({.id = reply.self, .x = own.x, .y = own.y, .manor = 1, .name = "Moonwarden"});
        SQLite::Statement q(db, "SELECT b.account, b.x, b.y, a.name FROM realm_bases b JOIN accounts a ON "
                                "a.id = b.account WHERE a.role = 'practice'");
        while (q.executeStep())
            reply.bases.push_back({.id = q.getColumn(0).getInt(), .x = q.getColumn(1).getInt(),
                                   .y = q.getColumn(2).getInt(), .manor = 1, .name = q.getColumn(3).getString(),
                                   .practice = true});
    });
    reply.ok = true;
    reply.size = server::realm::kSize;
    reply.landMin = server::realm::kLandMin;
    reply.landMax = server::realm::kLandMax;
    return reply;
}

class WorldMapOpeningTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        auto& root = MakeRoot("quillmoor-map-opening-" + base::NewGuid(), s);
        realm = &root.AddComponent<online::RealmClient>(*settings);
        root.AddComponent<online::RaidClient>(*settings);
        boss = &root.AddComponent<online::WorldBossClient>(*settings);
        frontier = &root.AddComponent<online::FrontierClient>(*settings);
        AttachInterface();
        ui::AddRealmScreens(*ui);
        ui::AddSettlementScreens(*ui);  // the home HUD's header and chat line, which the map shares
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
        realm->State = NewRealm(folder);
        realm->Online = true;
        // A boss on the realm, so that its button stands over the map as it does for most of a day.
        protocol::WorldBossReply live;
        live.ok = true;
        live.boss = protocol::RealmBoss{.id = 1, .x = 64, .y = 40, .maximum = 1000, .hp = 1000};
        boss->State = live;
    }
    ui::WorldMapScreen& Map() const {
        return *static_cast<ui::WorldMapScreen*>(ui->router.At(ui::Slot::WorldMap));
    }
    // The map opened anew on a screen of this many pixels, as on the first visit.
    void Open(int width, int height) {
        engine::Screen::SetSize(width, height);
        ui->nav.ResetAccountNavigation();
        ui->nav.Open(ui::Navigation::kWorld);
        Frames(3);
    }

    // One pass of the frame with the input fed since the last.
    void InputFrame() {
        Frames(1);
        engine::InputFeed::BeginFrame();
    }
    glm::vec2 Window(glm::vec2 units) const {
        const auto& m = ui->layout;
        return {m.safeX + units.x * m.scale, m.safeY + units.y * m.scale};
    }
    // The point nearest the view's middle where the map takes the pointer.
    glm::vec2 FreePoint() const {
        const auto& map = Map();
        const glm::vec2 middle{map.RealmView().width / 2, map.RealmView().height / 2};
        std::optional<glm::vec2> best;
        const glm::vec2 step = glm::vec2(map.RealmView().width, map.RealmView().height) / 24.0f;
        for (float y = step.y / 2; y < map.RealmView().height; y += step.y)
            for (float x = step.x / 2; x < map.RealmView().width; x += step.x)
                if (const glm::vec2 p{x, y};
                    map.RealmInputArea(p) && (!best || glm::length(p - middle) < glm::length(*best - middle)))
                    best = p;
        EXPECT_TRUE(best) << "no free point on the map";
        return best.value_or(middle);
    }
    // The player drags the map by `by` units with the mouse, pressing where the map takes the pointer.
    void DragBy(glm::vec2 by) {
        const glm::vec2 from = FreePoint();
        engine::InputFeed::PointerMove(Window(from));
        engine::InputFeed::PointerDown(Window(from));
        InputFrame();
        engine::InputFeed::PointerMove(Window(from + by));
        InputFrame();
        engine::InputFeed::PointerUp(Window(from + by));
        InputFrame();
    }
    // The player turns the mouse wheel over the map.
    void WheelBy(float turns) {
        engine::InputFeed::PointerMove(Window(FreePoint()));
        engine::InputFeed::Wheel({0, turns});
        InputFrame();
    }

    online::RealmClient* realm = nullptr;
    online::WorldBossClient* boss = nullptr;
    online::FrontierClient* frontier = nullptr;
};

TEST_F(WorldMapOpeningTest, ANewcomerSeesAndCanTapTheOwnAndEveryPracticeTalloryAtTheOpeningCamera) {
    const auto& bases = realm->State->bases;
    const int newcomer = realm->State->self;
    ASSERT_GE(bases.size(), 5u);
    // Tall and wide, first with the guide's opening lesson docked below the map, then with every lesson done and
    // the whole screen the map's.
    for (const bool lessons : {true, false})
        for (const auto& [w, h, screen] : {std::tuple{540, 960, "tall"}, {960, 540, "wide"}}) {
            host->Game->S->tutorialStep018 = lessons ? 0 : 10;
            const std::string shape = std::string(screen) + (lessons ? " under the guide" : "");
            Open(w, h);
            auto& map = Map();
            ASSERT_TRUE(ui->nav.realm.realmCentered) << shape;
            // The wide map that the guide's panel shortens opens a step further out, with the practice keepers in sight.
            EXPECT_EQ(ui->nav.realm.realmZoom, lessons && w > h ? 0.9f : 1.0f) << shape;
            int shown = 0;
            for (const auto& b : bases) {
                if (b.id != newcomer && !b.name.starts_with("Practice")) continue;
                const glm::vec2 tile{static_cast<float>(b.x), static_cast<float>(b.y)};
                if (b.id != newcomer && glm::length(tile - glm::vec2(bases.front().x, bases.front().y)) > 6) continue;
                ++shown;
                const glm::vec2 p = map.RealmPoint(tile);
                const float size = 2.05f * map.RealmCell();
                EXPECT_TRUE(map.RealmLabelVisible018(p.y + 0.26f * size, 23)) << b.name << " named, " << shape;
                // The middle of its picture, which stands on its tile and rises above it.
                const glm::vec2 picture{p.x, p.y - 0.25f * size};
                EXPECT_TRUE(map.RealmInputArea(picture)) << b.name << " tappable, " << shape;
                // No button of the map lies over its roof or its walls.
                for (const float dx : {-0.4f, 0.0f, 0.4f})
                    for (const float dy : {-0.7f, -0.25f, 0.2f})
                        EXPECT_TRUE(map.RealmInputArea({p.x + dx * size, p.y + dy * size}))
                            << b.name << " uncovered at " << dx << "," << dy << ", " << shape;
                map.RealmTap(map.TileUnder(picture));
                EXPECT_EQ(ui->nav.realm.realmPlayer, b.id) << b.name << " selected by a tap, " << shape;
                map.CancelRealmPlacement();
            }
            EXPECT_EQ(shown, 5) << "the own and four practice tallorys beside it, " << shape;
            for (const auto& plate : map.NamePlates())
                for (const float x : {plate.x + 2, plate.x + plate.width / 2, plate.x + plate.width - 2})
                    EXPECT_TRUE(map.RealmInputArea({x, plate.y + plate.height / 2})) << "a plate uncovered, " << shape;
        }
}

// The practice settlements stand two tiles apart, closer than their names are long: at every zoom the map keeps,
// from the nearest to where labels give way to dots, no name plate or manor badge lies over another, and the
// newcomer's own plate always shows.
// A jump of the camera (the own settlement, a located site) asks the realm for the new viewport at once; a drag
// moves the camera a little at a time and leaves the asking to the realm's polls.
TEST_F(WorldMapOpeningTest, AJumpAsksForTheNewViewportAtOnce) {
    auto& chat = root->AddComponent<online::ChatClient>();
    host->Chat = &chat;
    chat.Profile = protocol::ChatProfile{.id = kAccount, .name = "Moonwarden", .email = "moon@example.com"};
    chat.token = "test-token";
    Open(540, 960);
    for (int i = 0; i < 120 && realm->Busy; ++i) Frames(1);  // the opening's own refresh, with no server to answer
    ASSERT_FALSE(realm->Busy);
    const auto asked = [&] {
        realm->Status = "quiet";
        Frames(2);
        return realm->Status != "quiet";  // a request began, and ended without a server
    };
    EXPECT_FALSE(asked());
    DragBy({40, 0});
    EXPECT_FALSE(asked()) << "a drag waits for the next poll";
    const glm::vec2 centre = ui->nav.realm.realmCenter;
    ui->nav.realm.CenterOn(static_cast<int>(centre.x) + 30, static_cast<int>(centre.y) + 20);
    EXPECT_TRUE(asked()) << "a jump asks at once";
}

TEST_F(WorldMapOpeningTest, NamePlatesNeverOverlapAtAnyZoom) {
    for (const bool lessons : {true, false})
        for (const auto& [w, h, screen] : {std::tuple{540, 960, "tall"}, {960, 540, "wide"}}) {
            host->Game->S->tutorialStep018 = lessons ? 0 : 10;
            Open(w, h);
            auto& map = Map();
            for (const float zoom : {1.65f, 1.4f, 1.2f, 1.0f, 0.85f, 0.71f, 0.6f, 0.5f, 0.4f, 0.3f, 0.24f}) {
                ui->nav.realm.realmZoom = zoom;
                ui->nav.realm.realmCenter = {62, 62};
                Frames(1);
                const std::string at = std::string(screen) + (lessons ? " under the guide" : "") + " at zoom " +
                                       std::to_string(zoom);
                const auto& plates = map.NamePlates();
                ASSERT_FALSE(plates.empty()) << at;
                for (std::size_t i = 0; i < plates.size(); ++i)
                    for (std::size_t j = i + 1; j < plates.size(); ++j) {
                        const auto overlap = engine::Intersect(plates[i], plates[j]);
                        EXPECT_FALSE(overlap.width > 0 && overlap.height > 0) << at << ": " << i << " and " << j;
                    }
                // At the opening zoom the row of practice keepers above the newcomer's reads whole.
                if (zoom == 1.0f)
                    for (const auto& b : realm->State->bases)
                        if (b.y == 60 && b.x >= 60 && b.x <= 64)
                            EXPECT_EQ(map.ShownPlateName(b.id), b.name) << at;
                if (zoom == 0.71f && !lessons)
                    engine::testing::SavePicture(graphics->Capture(), std::string("world-map-plates-") + screen);
            }
        }
}

// Wherever the player drags the map, and after a turn of the wheel, no settlement's name plate or manor badge and no
// marker's label lies under a HUD button or its caption: a plate slides clear beside it, narrows, or is left out, and
// a label slides or is left out. Each drag brings the plate of a practice settlement in the row beside the
// newcomer's onto another button, in tall, short, guided and wide shapes.
TEST_F(WorldMapOpeningTest, NamePlatesKeepClearOfTheHudsButtonsAfterADragOrAZoom) {
    struct Shape {
        int w, h;
        bool lessons;
    };
    const auto fen = std::find_if(realm->State->bases.begin(), realm->State->bases.end(),
                                  [](const protocol::RealmBase& b) { return b.name == "Practice Fen"; });
    ASSERT_NE(fen, realm->State->bases.end());
    const glm::vec2 tile{static_cast<float>(fen->x), static_cast<float>(fen->y)};
    // A frontier site beside the row, whose label the drags carry over the buttons too.
    protocol::FrontierReply sites;
    sites.ok = true;
    sites.sites = {
        {.id = 1, .kind = 4, .tier = 4, .x = fen->x + 3, .y = fen->y, .stock = 1, .name = "Whisperwood shades"}};
    frontier->State = sites;
    std::size_t labels = 0;
    for (const Shape& shape : {Shape{540, 960, false}, Shape{540, 700, false}, Shape{640, 700, true},
                               Shape{960, 540, false}, Shape{1280, 720, false}}) {
        host->Game->S->tutorialStep018 = shape.lessons ? 0 : 10;
        Open(shape.w, shape.h);
        auto& map = Map();
        for (const float wheel : {0.0f, 2.0f}) {
            if (wheel != 0) WheelBy(wheel);
            int dragged = 0;
            std::size_t plates = 0;
            for (const auto& piece : map.HudButtons().Pieces()) {
                const glm::vec2 target{piece.footprint.x + piece.footprint.width / 2,
                                       piece.footprint.y + piece.footprint.height / 2};
                if (target.y < ui::WorldMapScreen::kLabelTop || target.y > map.LabelBottom()) continue;
                // The middle of Fen's plate, under its settlement's point.
                const glm::vec2 p = map.RealmPoint(tile);
                DragBy(target - (p + glm::vec2(0, 0.26f * 2.05f * map.RealmCell() + 11.5f)));
                ++dragged;
                const std::string at = std::to_string(shape.w) + "x" + std::to_string(shape.h) +
                                       (shape.lessons ? " under the guide" : "") + ", zoom " +
                                       std::to_string(ui->nav.realm.realmZoom) + ", Fen dragged onto " + piece.name;
                ASSERT_EQ(ui->Page(), "World") << at;
                plates += map.NamePlates().size();
                const auto buttons = map.HudButtons().Pieces();
                for (const auto& plate : map.NamePlates()) {
                    EXPECT_GE(plate.y, ui::WorldMapScreen::kLabelTop) << "a plate under the header, " << at;
                    for (const auto& button : buttons)
                        EXPECT_FALSE(ui::Meet(plate, button.footprint)) << button.name << " over a plate, " << at;
                }
                labels += map.MarkerLabels().size();
                for (const auto& label : map.MarkerLabels())
                    for (const auto& button : buttons)
                        EXPECT_FALSE(ui::Meet(label, button.footprint)) << button.name << " over a label, " << at;
            }
            // On the shortest map most plates have no room between the buttons, yet some find it.
            EXPECT_GE(dragged, 4) << shape.w << "x" << shape.h;
            EXPECT_GT(plates, 0u) << shape.w << "x" << shape.h;
        }
        engine::testing::SavePicture(
            graphics->Capture(), "world-map-plates-dragged-" + std::to_string(shape.w) + "x" + std::to_string(shape.h));
    }
    EXPECT_GT(labels, 0u) << "the site named somewhere";
}

// Under the guide's docked lesson the map is short: it opens with the newcomer's own settlement in the room that the
// header above and the panel below leave it, its picture clear of every HUD button, named and answering a tap.
TEST_F(WorldMapOpeningTest, UnderTheGuideTheMapOpensWithTheOwnSettlementInTheFreeArea) {
    constexpr float kHeaderBottom = 179;  // the keeper's level badge, the header's lowest piece
    // The lesson of the wood pile: the guide docks below the map in its full form, with the lesson's words.
    host->Game->S->tutorialStep018 = 1;
    const std::string woodPile = ui::Locale020::T(
        "First, gather fallen timber. Tap the wood pile. These starter deposits disappear when collected; later, your "
        "buildings produce supplies.");
    std::vector<std::string> texts;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { texts.emplace_back(text); });
    const auto drawn = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    const int newcomer = realm->State->self;
    const auto& own = realm->State->bases.front();
    ASSERT_EQ(own.id, newcomer);
    for (const auto& [w, h] : {std::pair{640, 700}, {540, 960}, {960, 540}, {1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        Open(w, h);
        texts.clear();
        Frames(1);
        auto& map = Map();
        const auto panel = ui->guide->DockedPanel018();
        ASSERT_TRUE(panel) << shape;
        if (w > h)
            EXPECT_FLOAT_EQ(panel->height, dynamic_cast<const ui::WrennaGuide018&>(*ui->guide)
                                               .WrennaHeight018(std::min(ui->layout.W - 20, 610.0f)))
                << shape;
        EXPECT_GE(panel->height, w > h ? 198 : 132) << shape;
        EXPECT_TRUE(drawn(woodPile)) << shape;
        EXPECT_TRUE(drawn("Show Me")) << shape;
        const glm::vec2 p = map.RealmPoint({static_cast<float>(own.x), static_cast<float>(own.y)});
        const float size = 2.05f * map.RealmCell();
        const engine::Rect picture{p.x - 0.5f * size, p.y - 0.75f * size, size, size};
        EXPECT_GE(picture.y, kHeaderBottom) << "under the header, " << shape;
        for (const auto& piece : map.HudButtons().Pieces())
            EXPECT_FALSE(ui::Meet(piece.footprint, picture)) << piece.name << " over it, " << shape;
        EXPECT_EQ(map.ShownPlateName(newcomer), own.name) << "named, " << shape;
        const auto plate = std::find_if(map.NamePlates().begin(), map.NamePlates().end(), [&](const engine::Rect& r) {
            return r.y >= p.y && r.x < p.x && r.XMax() > p.x;
        });
        ASSERT_NE(plate, map.NamePlates().end()) << shape;
        for (const engine::Rect& r : {picture, *plate}) {
            EXPECT_LE(r.y + r.height, map.RealmView().height) << shape;
            EXPECT_LE(r.y + r.height, panel->y) << "under the guide's panel, " << shape;
        }
        const glm::vec2 middle{p.x, p.y - 0.25f * size};
        ASSERT_TRUE(map.RealmInputArea(middle)) << shape;
        map.RealmTap(map.TileUnder(middle));
        EXPECT_EQ(ui->nav.realm.realmPlayer, newcomer) << shape;
        map.CancelRealmPlacement();
        Frames(1);
        engine::testing::SavePicture(graphics->Capture(), "world-map-guide-" + shape);
    }
    engine::gui::SetTextReader({});
}

// A march of the player's that passes over the own settlement: its countdown band stands clear of every name
// plate and manor badge, the own settlement's and the practice row's above it, and stays with its squad rather
// than stand over the practice row's tallorys.
TEST_F(WorldMapOpeningTest, AMarchsCountdownGivesWayToTheNamesItPasses) {
    host->Game->S->tutorialStep018 = 10;
    const auto& own = realm->State->bases.front();
    auto* raid = host->Find<online::RaidClient>();
    protocol::RaidReply state;
    state.ok = true;
    state.self = own.id;
    state.now = 1000;
    state.marches.push_back({.attacker = own.id, .defender = 1, .ax = own.x - 6, .ay = own.y, .dx = own.x + 6,
                             .dy = own.y, .created = 0, .arrival = 2000, .defenderName = "Practice Fen",
                             .team = {{.id = 1}, {.id = 2}}});
    raid->State = state;
    for (const auto& [w, h] : {std::pair{540, 960}, {960, 540}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        Open(w, h);
        auto& map = Map();
        ASSERT_EQ(map.CountdownBands().size(), 1u) << shape;
        const engine::Rect band = map.CountdownBands().front();
        ASSERT_FALSE(map.NamePlates().empty()) << shape;
        for (const auto& plate : map.NamePlates()) EXPECT_FALSE(ui::Meet(band, plate)) << shape;
        const float size = 2.05f * map.RealmCell();
        int above = 0;
        for (const auto& b : realm->State->bases) {
            if (b.y >= own.y) continue;
            const glm::vec2 p = map.RealmPoint({static_cast<float>(b.x), static_cast<float>(b.y)});
            const engine::Rect picture{p.x - 0.5f * size, p.y - 0.75f * size, size, size};
            if (p.x < 0 || p.x > map.RealmView().width) continue;
            ++above;
            EXPECT_FALSE(ui::Meet(band, picture)) << b.name << "'s tallory under the band, " << shape;
        }
        EXPECT_GT(above, 0) << shape;
        engine::testing::SavePicture(graphics->Capture(), "world-map-march-" + shape);
    }
}

// The map's tags and plates keep clear of each other: a march's countdown band stands off the labels of the frontier
// sites round its path as it does off the settlements' plates, the sites' labels off the plates and off each
// other, and neighbouring plates and badges keep a gap between them, at every zoom that shows them.
TEST_F(WorldMapOpeningTest, TagsAndPlatesKeepClearOfEachOther) {
    host->Game->S->tutorialStep018 = 10;
    const auto& own = realm->State->bases.front();
    auto* raid = host->Find<online::RaidClient>();
    protocol::RaidReply state;
    state.ok = true;
    state.self = own.id;
    state.now = 1000;
    state.marches.push_back({.attacker = own.id,
                             .defender = 1,
                             .ax = own.x - 6,
                             .ay = own.y,
                             .dx = own.x + 6,
                             .dy = own.y,
                             .created = 0,
                             .arrival = 2000,
                             .defenderName = "Practice Fen",
                             .team = {{.id = 1}, {.id = 2}}});
    raid->State = state;
    protocol::FrontierReply sites;
    sites.ok = true;
    int id = 0;
    for (int dy : {-3, -1, 1, 3})
        for (int dx = -5; dx <= 5; dx += 2)
            sites.sites.push_back({.id = ++id,
                                   .kind = 4,
                                   .tier = 2,
                                   .x = own.x + dx,
                                   .y = own.y + dy,
                                   .stock = 1,
                                   .name = "Night orchard"});
    frontier->State = sites;
    const auto meet = [](const engine::Rect& a, const engine::Rect& b, float gap) {
        return a.x < b.XMax() + gap && b.x < a.XMax() + gap && a.y < b.YMax() + gap && b.y < a.YMax() + gap;
    };
    std::size_t bands = 0, labels = 0;
    for (const auto& [w, h] : {std::pair{540, 960}, {960, 540}}) {
        Open(w, h);
        auto& map = Map();
        for (const float zoom : {1.4f, 1.0f, 0.85f, 0.71f}) {
            ui->nav.realm.realmZoom = zoom;
            ui->nav.realm.realmCenter = {static_cast<float>(own.x), static_cast<float>(own.y)};
            Frames(2);
            const std::string at = std::to_string(w) + "x" + std::to_string(h) + " at zoom " + std::to_string(zoom);
            const auto& plates = map.NamePlates();
            const auto& marked = map.MarkerLabels();
            bands += map.CountdownBands().size();
            labels += marked.size();
            for (const auto& band : map.CountdownBands()) {
                for (const auto& plate : plates) EXPECT_FALSE(ui::Meet(band, plate)) << "a band on a plate, " << at;
                for (const auto& label : marked) EXPECT_FALSE(ui::Meet(band, label)) << "a band on a label, " << at;
            }
            for (std::size_t i = 0; i < marked.size(); ++i) {
                for (const auto& plate : plates)
                    EXPECT_FALSE(ui::Meet(marked[i], plate)) << "a label on a plate, " << at;
                for (std::size_t j = i + 1; j < marked.size(); ++j)
                    EXPECT_FALSE(ui::Meet(marked[i], marked[j])) << "two labels, " << at;
            }
            for (std::size_t i = 0; i < plates.size(); ++i)
                for (std::size_t j = i + 1; j < plates.size(); ++j)
                    EXPECT_FALSE(meet(plates[i], plates[j], 3)) << "plates " << i << " and " << j << " touch, " << at;
        }
        engine::testing::SavePicture(graphics->Capture(),
                                     "world-map-tags-" + std::to_string(w) + "x" + std::to_string(h));
    }
    EXPECT_GT(bands, 0u) << "the march's countdown shown somewhere";
    EXPECT_GT(labels, 0u) << "a site named somewhere";
}

// A marker by the screen's side edge names its site whole, within the screen, or not at all: a label is never cut
// by the edge to its first letters, in any shape and for a long name.
TEST_F(WorldMapOpeningTest, AMarkersLabelByTheScreensEdgeReadsWholeOrWaits) {
    host->Game->S->tutorialStep018 = 10;
    const auto& own = realm->State->bases.front();
    protocol::FrontierReply sites;
    sites.ok = true;
    sites.sites = {{.id = 1, .kind = 4, .tier = 4, .x = own.x, .y = own.y + 3, .stock = 1,
                    .name = "Whisperwood shades"}};
    frontier->State = sites;
    const glm::vec2 site{static_cast<float>(own.x), static_cast<float>(own.y + 3)};
    std::size_t named = 0;
    for (const auto& [w, h] : {std::pair{540, 960}, {960, 540}, {1920, 1080}}) {
        Open(w, h);
        auto& map = Map();
        const float width = map.RealmView().width;
        // The marker's point from beyond the left edge to beyond the right one.
        for (const float x : {-20.0f, 5.0f, 30.0f, 70.0f, width - 70, width - 30, width - 5, width + 20}) {
            ui->nav.realm.realmZoom = 1;
            ui->nav.realm.realmCenter = site - glm::vec2((x - width / 2) / map.RealmCell(), 0);
            Frames(2);
            const std::string at = std::to_string(w) + "x" + std::to_string(h) + ", marker at x " + std::to_string(x);
            for (const auto& label : map.MarkerLabels()) {
                ++named;
                EXPECT_GE(label.x, 0) << at;
                EXPECT_LE(label.XMax(), width) << at;
            }
        }
    }
    EXPECT_GT(named, 0u) << "the site named somewhere";
}

// A settlement's card stands clear of the header in every shape of the map, within the view: below the zoom
// buttons and the live status on a tall screen, in its usual place on a wide one, and as the short card where the
// view, short or shortened by the guide's docked panel, leaves too little room below the header for the whole card.
TEST_F(WorldMapOpeningTest, TheSettlementCardStandsClearOfTheHeaderInEveryShape) {
    struct Shape {
        const char* name;
        int w, h;
        bool lessons;
        bool shortCard = false;
    };
    constexpr float kHeaderBottom = 179;  // the keeper's level badge, the header's lowest piece
    for (const Shape& shape : {Shape{"tall", 540, 960, false}, Shape{"wide", 960, 540, false},
                               Shape{"short", 540, 700, false}, Shape{"shortest", 540, 560, false, true},
                               Shape{"tall under the guide", 540, 960, true},
                               Shape{"short under the guide", 540, 700, true, true},
                               Shape{"wide under the guide", 960, 540, true, true}}) {
        host->Game->S->tutorialStep018 = shape.lessons ? 0 : 10;
        Open(shape.w, shape.h);
        auto& map = Map();
        const auto& practice = realm->State->bases.at(1);
        ui->nav.realm.ShowSettlement(practice.id, practice.x, practice.y);
        Frames(2);
        const engine::Rect card = map.CampCardRect();
        const float H = map.RealmView().height, W = map.RealmView().width;
        EXPECT_GE(card.y, kHeaderBottom) << shape.name;
        EXPECT_LE(card.y + card.height, H) << shape.name;
        const auto covers = [&](const engine::Rect& hud) {
            const auto overlap = engine::Intersect(card, hud);
            return overlap.width > 0 && overlap.height > 0;
        };
        EXPECT_FALSE(covers({W / 2 - 75, 155, 151, 21})) << "the live status, " << shape.name;
        EXPECT_EQ(map.CampCardShort(), shape.shortCard) << shape.name;
        if (!shape.lessons && shape.w < shape.h && shape.h == 960) EXPECT_FALSE(covers(ui::WorldMapScreen::kZoomButtons));
        if (shape.w > shape.h)
            EXPECT_EQ(card.y, std::max({145.0f, H / 2 - 214, kHeaderBottom + 5})) << shape.name;
        if (!shape.lessons || shape.h < 960)
            engine::testing::SavePicture(graphics->Capture(), "world-map-card-" + std::string(shape.name));
        map.CancelRealmPlacement();
    }
}

// On a wide or square screen the guide's panel docks below the realm map, not beside it: the map keeps the whole
// width, its right column stands at the screen's right edge, and no HUD piece lies on the panel.
TEST_F(WorldMapOpeningTest, TheGuideDocksBelowTheMapAndTheRightColumnKeepsTheScreensEdge) {
    host->Game->S->tutorialStep018 = 0;
    for (const auto& [w, h] : {std::pair{960, 540}, {700, 700}, {1280, 720}, {1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        Open(w, h);
        auto& map = Map();
        const float W = ui->layout.W;
        EXPECT_EQ(map.RealmView().width, W) << shape;
        const ui::RealmHudLayout hud = map.HudButtons();
        ASSERT_TRUE(hud.bag && hud.tallory) << shape;
        EXPECT_EQ(hud.bag->x, W - 65) << shape;
        EXPECT_EQ(hud.tallory->x, W - 85) << shape;
        const auto panel = ui->guide->DockedPanel018();
        ASSERT_TRUE(panel) << shape;
        EXPECT_GE(panel->y, map.RealmView().height) << shape;
        for (const auto& piece : hud.Pieces())
            EXPECT_FALSE(ui::Meet(piece.footprint, *panel)) << piece.name << ", " << shape;
    }
}

// A press on the card where it lies over a HUD button is the card's: on a short map its close button stands over
// the marches shortcut, and closes the card rather than opening the marches.
TEST_F(WorldMapOpeningTest, ThePressOnTheCardOverAHudButtonIsTheCards) {
    host->Game->S->tutorialStep018 = 10;
    Open(540, 700);
    auto& map = Map();
    const auto& practice = realm->State->bases.at(1);
    ui->nav.realm.ShowSettlement(practice.id, practice.x, practice.y);
    Frames(2);
    const engine::Rect card = map.CampCardRect();
    const engine::Rect close = map.CampCardPieces().close;
    const glm::vec2 point{card.x + close.x + close.width - 6, card.y + close.y + close.height / 2};
    const engine::Rect marches{ui->layout.W - 68, 186, 59, 72};
    ASSERT_GE(point.x, marches.x);
    ASSERT_GE(point.y, marches.y);
    Tap(point);
    EXPECT_EQ(ui->Page(), "World");
    EXPECT_EQ(ui->nav.realm.realmPlayer, -1) << "the card closed";
}

// A frontier site just below a settlement lies within the settlement's reach of a tap: a tap on the site's picture
// is the site's, and the settlement card that the same release would open neither shows nor takes the press.
TEST_F(WorldMapOpeningTest, ATapOnASiteBelowASettlementOpensTheSite) {
    host->Game->S->tutorialStep018 = 10;
    const auto& bases = realm->State->bases;
    const auto free = [&](int x, int y) {
        return std::none_of(bases.begin(), bases.end(), [&](const auto& b) { return b.x == x && b.y == y; });
    };
    const auto above = std::find_if(bases.begin(), bases.end(), [&](const auto& b) {
        return b.name.starts_with("Practice") && free(b.x, b.y + 2);
    });
    ASSERT_NE(above, bases.end());
    const auto practice = *above;
    protocol::FrontierReply sites;
    sites.ok = true;
    sites.sites = {{.id = 7, .kind = 0, .tier = 6, .x = practice.x, .y = practice.y + 2, .stock = 1,
                    .name = "Night orchard"}};
    frontier->State = sites;
    Open(540, 960);
    auto& map = Map();
    const glm::vec2 site = map.RealmPoint({static_cast<float>(practice.x), static_cast<float>(practice.y + 2)});
    const float size = std::clamp(map.RealmCell() * 1.4f, 24.0f, 125.0f);
    const glm::vec2 picture{site.x, site.y - 0.3f * size};
    ASSERT_TRUE(map.RealmInputArea(picture));
    engine::InputFeed::PointerMove(Window(picture));
    InputFrame();
    engine::InputFeed::PointerDown(Window(picture));
    InputFrame();
    engine::InputFeed::PointerUp(Window(picture));
    InputFrame();
    EXPECT_EQ(ui->nav.realm.mapTargetKind, ui::FrontierTarget);
    EXPECT_EQ(map.mapTargetId, 7);
    EXPECT_EQ(ui->nav.realm.realmPlayer, -1) << practice.name << " selected instead";
}

// Both layouts of the card keep every piece inside it, and no button lies over another or over a text.
TEST(CampCardLayout, EveryPieceLiesInsideTheCardAndNoButtonOverAnother) {
    using engine::Rect;
    const auto overlap = [](const Rect& a, const Rect& b) {
        const Rect both = engine::Intersect(a, b);
        return both.width > 0 && both.height > 0;
    };
    for (const float w : {410.0f, 300.0f})
        for (const bool shortCard : {false, true}) {
            const auto c = shortCard ? ui::WorldMapScreen::ShortCampCard(w) : ui::WorldMapScreen::FullCampCard(w);
            const std::string what = std::string(shortCard ? "short" : "full") + " card " + std::to_string(w);
            const Rect card{0, 0, w, c.height};
            std::vector<Rect> texts{c.avatar, c.tile, c.name, c.practice};
            for (int i = 0; i < 3; ++i)
                texts.push_back({22, c.rowTop + c.rowPitch * static_cast<float>(i), w - 44, c.rowHeight});
            // A second row of buttons and the relation line never show together.
            const std::vector<Rect> buttons{c.close, c.Button(0, w), c.Button(1, w), c.Button(2, w), c.Button(3, w)};
            for (const Rect& r : texts) EXPECT_EQ(engine::Intersect(r, card), r) << what;
            for (const Rect& r : buttons) EXPECT_EQ(engine::Intersect(r, card), r) << what;
            EXPECT_EQ(engine::Intersect(c.line, card), c.line) << what;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(buttons[i], buttons[j])) << what << ": buttons " << i << ", " << j;
                for (const Rect& text : texts) EXPECT_FALSE(overlap(buttons[i], text)) << what << ": button " << i;
            }
            EXPECT_FALSE(overlap(c.line, c.Button(0, w, c.columns / 2))) << what;
            EXPECT_EQ(c.Button(0, w, 2).width, c.Button(0, w).width + c.Button(1, w).width + 10) << what;
            EXPECT_EQ(c.Button(0, w, 2).XMax(), c.Button(1, w).XMax()) << what;
        }
}

// The map wears the home's header and chat line: its settings button and its chat preview open their pages.
TEST_F(WorldMapOpeningTest, TheMapWearsTheHomesHeaderAndChatLine) {
    host->Game->S->tutorialStep018 = 10;
    const auto frame = [&] {
        Frames(1);
        engine::InputFeed::BeginFrame();
    };
    const auto press = [&](glm::vec2 point) {
        const auto& m = ui->layout;
        const glm::vec2 at{m.safeX + point.x * m.scale, m.safeY + point.y * m.scale};
        engine::InputFeed::PointerMove(at);
        frame();
        engine::InputFeed::PointerDown(at);
        frame();
        engine::InputFeed::PointerUp(at);
        frame();
    };
    const auto closeAll = [&] {
        for (int i = 0; i < 5 && !ui->Page().empty(); ++i) ui->Close();
        Frames(1);
    };
    for (const auto& [w, h] : {std::pair{540, 960}, {960, 540}}) {
        Open(w, h);
        ASSERT_EQ(ui->Page(), "World");
        press({ui->layout.W - 67 + 29, 100 + 30});  // "Settings" in the header's corner
        EXPECT_TRUE(ui->Page().starts_with("Settings")) << ui->Page() << ", " << w << "x" << h;
        closeAll();
    }
    Open(540, 960);
    ASSERT_EQ(ui->Page(), "World");
    press({ui->layout.W / 2, ui->layout.H - 30});  // the chat line between "Creatures" and "Tallory"
    EXPECT_EQ(ui->Page(), "Chat");
}

}  // namespace

namespace {

// Placement taps snap to the even grid, half to even, within the realm; a reply without a size is the standard
// realm, not one of no tiles, and the gathering point never selects a settlement.
TEST_F(WorldMapOpeningTest, PlacementTapsSnapToTheEvenGridOfTheRealm) {
    Open(540, 960);
    auto& map = Map();
    auto& sel = ui->nav.realm;
    realm->State->size = 0;
    realm->State->bases = {{.id = 500, .x = 70, .y = 70, .name = "Oren Vale"}};
    struct Case {
        int mode;
        glm::vec2 tap;
        glm::ivec2 tile;
        int player;
    };
    for (const Case& c : {Case{1, {37.2f, 40.9f}, {38, 40}, -1}, Case{1, {37.0f, 41.0f}, {36, 40}, -1},
                          Case{1, {140.0f, 3.0f}, {126, 4}, -1}, Case{1, {70.5f, 70.5f}, {70, 70}, 500},
                          Case{2, {70.5f, 70.5f}, {70, 70}, -1}}) {
        sel.realmMode = c.mode;
        map.RealmTap(c.tap);
        EXPECT_EQ(sel.realmTile, c.tile) << c.tap.x << "," << c.tap.y;
        EXPECT_EQ(sel.realmPlayer, c.player) << c.tap.x << "," << c.tap.y;
    }
}

}  // namespace

namespace {

// The search takes the lowest level at or above the minimum that is free and stocked, the nearer of equals, and
// opens its target card; the tray is photographed for a person to look at.
TEST_F(WorldMapOpeningTest, TheSearchPicksTheLowestFreeSiteNearestTheCamera) {
    Open(540, 960);
    auto& map = Map();
    auto& sel = ui->nav.realm;
    protocol::FrontierReply reply;
    reply.ok = true;
    reply.sites = {{.id = 1, .kind = 4, .tier = 2, .x = 20, .y = 20, .stock = 1, .name = "Whisperwood shades"},
                   {.id = 2, .kind = 4, .tier = 3, .x = 90, .y = 90, .stock = 1, .name = "Whisperwood shades"},
                   {.id = 3, .kind = 4, .tier = 3, .x = 60, .y = 60, .stock = 1, .name = "Whisperwood shades"},
                   {.id = 4, .kind = 4, .tier = 3, .x = 62, .y = 62, .stock = 1, .occupied = true,
                    .name = "Whisperwood shades"},
                   {.id = 5, .kind = 4, .tier = 3, .x = 61, .y = 61, .stock = 0, .name = "Whisperwood shades"}};
    frontier->State = reply;
    sel.realmCenter = {62, 62};
    map.ToggleMapSearch();
    sel.mapSearchKind = 4;
    sel.mapSearchLevel = 3;
    Frames(3);
    engine::testing::SavePicture(graphics->Capture(), "world-map-search-tray");
    map.SearchMapTarget();
    EXPECT_FALSE(sel.mapSearchOpen);
    EXPECT_EQ(sel.mapTargetKind, 0);
    EXPECT_EQ(map.mapTargetId, 3) << "tier 3 nearest the camera, neither occupied nor empty";
    EXPECT_EQ(sel.realmCenter, glm::vec2(60, 60));
    Frames(3);
    engine::testing::SavePicture(graphics->Capture(), "world-map-target-card");
}

}  // namespace

// The realm HUD's shortcuts, zoom buttons and ribbons stand in their own rectangles on a tall and a wide screen
// after the lessons: the texts are drawn there, in the window's pixels, and a press there is the button's.
TEST_F(WorldMapOpeningTest, TheHudStandsInItsRectanglesAndAPressThereIsTheButtons) {
    host->Game->S->tutorialStep018 = 10;
    struct Drawn {
        engine::Rect pixels;
        std::string text;
    };
    std::vector<Drawn> texts;
    engine::gui::SetTextReader([&](const engine::Rect& r, std::string_view text) { texts.push_back({r, std::string(text)}); });
    for (const auto& [w, h] : {std::pair{540, 960}, {1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        Open(w, h);
        const auto& m = ui->layout;
        const float W = m.W, H = m.H;
        const auto pixels = [&](const engine::Rect& r) {
            return engine::Rect{m.safeX + r.x * m.scale, m.safeY + r.y * m.scale, r.width * m.scale, r.height * m.scale};
        };
        // Where a text was drawn last; a text the pass did not draw fails the test.
        const auto at = [&](std::string_view text) {
            for (auto it = texts.rbegin(); it != texts.rend(); ++it)
                if (it->text == text) return it->pixels;
            ADD_FAILURE() << "\"" << text << "\" not drawn, " << shape;
            return engine::Rect{};
        };
        const auto centredIn = [&](std::string_view text, const engine::Rect& units) {
            const engine::Rect r = at(text), box = pixels(units);
            EXPECT_NEAR(r.x + r.width / 2, box.x + box.width / 2, 2) << text << ", " << shape;
            EXPECT_NEAR(r.y + r.height / 2, box.y + box.height / 2, box.height / 2) << text << ", " << shape;
        };
        // A round button's caption stands under the middle of its face, at the foot of its rectangle.
        const auto captionOf = [&](std::string_view text, const engine::Rect& units) {
            const engine::Rect r = at(text), box = pixels(units);
            EXPECT_NEAR(r.x + r.width / 2, box.x + box.width / 2, 2) << text << ", " << shape;
            EXPECT_GE(r.y, box.y + box.height / 2) << text << ", " << shape;
            EXPECT_LE(r.YMax(), box.YMax() + 4 * m.scale) << text << ", " << shape;
        };
        texts.clear();
        Frames(2);
        const auto* s = realm->State ? &*realm->State : nullptr;
        ASSERT_TRUE(s);
        centredIn("● LIVE · " + std::to_string(s->bases.size()) + " tallorys", {W / 2 - 75, 155, 151, 21});
        const engine::Rect plus{13, 185, 43, 40}, minus{13, 233, 43, 40};
        centredIn("+", plus);
        centredIn("−", minus);
        const int x = static_cast<int>(base::RoundEven(ui->nav.realm.realmCenter.x));
        const int y = static_cast<int>(base::RoundEven(ui->nav.realm.realmCenter.y));
        centredIn("REALM 1   X:" + std::to_string(x) + "  Y:" + std::to_string(y), {W / 2 - 86, H - 111, 172, 25});
        const engine::Rect search{8, 365, 58, 72}, home{8, H - 338, 58, 70};
        captionOf("Search", search);
        captionOf("My tallory", home);
        captionOf("Guild base", {8, H - 260, 58, 70});
        captionOf("Guild", {W - 65, H - 325, 56, 68});
        captionOf("Bag", {W - 65, H - 251, 56, 68});
        captionOf("Creatures", {8, H - 71, 77, 69});
        captionOf("Tallory", {W - 85, H - 71, 77, 69});

        const auto press = [&](const engine::Rect& units) {
            const glm::vec2 point = Window({units.x + units.width / 2, units.y + units.height / 2});
            engine::InputFeed::PointerMove(point);
            InputFrame();
            engine::InputFeed::PointerDown(point);
            InputFrame();
            engine::InputFeed::PointerUp(point);
            InputFrame();
        };
        auto& sel = ui->nav.realm;
        sel.realmZoom = 1;
        press(plus);
        EXPECT_FLOAT_EQ(sel.realmZoom, 1.4f) << shape;
        press(minus);
        EXPECT_FLOAT_EQ(sel.realmZoom, 1) << shape;
        press(search);
        EXPECT_TRUE(sel.mapSearchOpen) << shape;
        Map().ToggleMapSearch();
        Frames(1);
        sel.realmCenter = {20, 20};
        sel.realmZoom = 0.5f;
        press(home);
        const auto own = std::find_if(s->bases.begin(), s->bases.end(), [&](const auto& b) { return b.id == s->self; });
        ASSERT_NE(own, s->bases.end());
        EXPECT_GE(sel.realmZoom, 1) << shape;
        EXPECT_NEAR(sel.realmCenter.x, own->x, 8) << shape;
        EXPECT_NEAR(sel.realmCenter.y, own->y, 8) << shape;
        engine::testing::SavePicture(graphics->Capture(), "world-map-hud-" + shape);
    }
    engine::gui::SetTextReader({});
}
