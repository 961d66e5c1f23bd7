// Draws realm pages through the real interface and checks which buttons they offer and which of them can be
// pressed: another player's settlement card (the social frame around the realm's body) for each relation to the
// viewer, and the guild's activities. The pictures are kept for a person to look at.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "online/account/ChatClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "ui/realm/EncounterScreen.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/PlayerTalloryScreen.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/Screens.h"
#include "ui/realm/WorldMapScreen.h"
#include "ui/social/Screens.h"

#include "../KeptLanguage.h"
#include "../PageHarness.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

class PlayerTalloryTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        auto& root = MakeRoot("quillmoor-player-tallory", Settlement());
        chat = &root.AddComponent<online::ChatClient>();
        host->Chat = chat;
        raid = &root.AddComponent<online::RaidClient>(*settings);
        realm = &root.AddComponent<online::RealmClient>(*settings);
        AttachInterface();
        ui::AddRealmScreens(*ui);
        ui::AddSocialScreens(*ui);
        ui->guide = &buttons;
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
    }

public:
    static core::GameState Settlement() {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        s.buildings[core::Building::Manor].level = 12;
        s.wallet = {42000, 300, 80000, 0, 500, 20, 3, 3};
        for (const int id : {0, 3, 17, 104, 152}) (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
        (*s.formations)[0].team = {0, 3, 17, 104, 152};
        return s;
    }
protected:
    protocol::RaidProfile Rival(int id) const {
        protocol::RaidProfile p;
        p.id = id;
        p.manor = 9;
        p.x = 62;
        p.y = 64;
        p.name = "Oren Vale";
        p.guild = 3;
        p.guildName = "Lantern Wardens";
        p.guildRole = "Officer";
        p.power = 4200;
        p.basePower = 61250;
        p.travel = 95;
        p.ready = true;
        p.team = {{.id = 12, .level = 8, .hp = 1400, .attack = 210, .defense = 95},
                  {.id = 40, .level = 6, .hp = 1100, .attack = 180, .defense = 80},
                  {.id = 101, .level = 9, .hp = 1650, .attack = 240, .defense = 120}};
        p.loot = {2000, 1500, 900, 400};
        return p;
    }
    // Opens the card for the profile as the raid reply brings it, and draws it.
    void Show(const protocol::RaidProfile& p) {
        ui->OpenPlayerTallory(p.id);
        EXPECT_EQ(raid->RequestedProfile, p.id);
        EXPECT_FALSE(raid->Profile);  // the card shows the loading text until the reply
        raid->Profile = p;
        Frames(3);
    }
    void JoinGuild() {
        protocol::ChatProfile profile;
        profile.id = 7;
        profile.guild = protocol::GuildInfo{.id = 5, .name = "Moonriders"};
        chat->Profile = profile;
    }
    // Both shapes, at the top of the card and scrolled down to its buttons.
    void Photograph(const std::string& name) { Photograph("player-tallory-" + name, 760); }
    void Photograph(const std::string& name, float lower) {
        for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, {960, 540, "landscape"}}) {
            engine::Screen::SetSize(w, h);
            for (const float scroll : {0.0f, lower}) {
                ui->nav.scroll = {0, scroll};
                Frames(6);
                engine::testing::SavePicture(graphics->Capture(), name + "-" + shape +
                                                                      (scroll > 0 ? "-lower" : ""));
            }
            ui->nav.scroll = {0, 0};
        }
        engine::Screen::SetSize(540, 960);
        Frames(2);
    }
    ui::PlayerTalloryScreen& Card() const {
        return *static_cast<ui::PlayerTalloryScreen*>(ui->router.At(ui::Slot::PlayerTallory));
    }
    double Now() const { return raid->Now(); }

    testing_support::DrawnButtons buttons;
    testing_support::ButtonPlaces places;
    online::ChatClient* chat = nullptr;
    online::RaidClient* raid = nullptr;
    online::RealmClient* realm = nullptr;
};

TEST_F(PlayerTalloryTest, TheOwnSettlementOffersOnlyTheSquadEditor) {
    auto own = Rival(7);
    Show(own);
    EXPECT_EQ(ui->nav.Page, "Player tallory");
    EXPECT_TRUE(buttons.Enabled("Arrange Your Squad"));
    EXPECT_FALSE(buttons.Has("Private Message"));
    EXPECT_FALSE(buttons.Has("REPORT / BLOCK PLAYER"));
    EXPECT_FALSE(buttons.AnyStarting("Send Squad"));
    EXPECT_TRUE(buttons.Enabled("Show on Map"));
    Photograph("own");
}

TEST_F(PlayerTalloryTest, AGuildmateCanBeHelpedAndWrittenToButNotRaided) {
    auto mate = Rival(2);
    mate.friendly = true;
    JoinGuild();
    Show(mate);
    EXPECT_TRUE(buttons.Has("Help Guild Construction"));
    EXPECT_TRUE(buttons.Has("Private Message"));
    EXPECT_TRUE(buttons.Has("REPORT / BLOCK PLAYER"));
    EXPECT_FALSE(buttons.AnyStarting("Send Squad"));
    EXPECT_FALSE(buttons.Has("Start Guild Raid · 60s Rally"));
    Photograph("guildmate");
}

TEST_F(PlayerTalloryTest, ARivalCanBeRaidedAloneOrByTheGuild) {
    auto rival = Rival(3);
    Show(rival);
    const std::string send = "Send Squad · " + core::GameService::DurationText(rival.travel);
    EXPECT_TRUE(buttons.Enabled(send));
    EXPECT_FALSE(buttons.Has("Start Guild Raid · 60s Rally"));  // not in a guild
    EXPECT_TRUE(buttons.Has("Private Message"));
    EXPECT_TRUE(buttons.Enabled("Lodge 1\nSelected"));
    JoinGuild();
    Frames(2);
    EXPECT_TRUE(buttons.Enabled("Start Guild Raid · 60s Rally"));
    Photograph("rival");

    // A practice account is raided like a rival, but nobody writes to it or reports it.
    rival.practice = true;
    Show(rival);
    EXPECT_TRUE(buttons.Enabled(send));
    EXPECT_FALSE(buttons.Has("Private Message"));
    EXPECT_FALSE(buttons.Has("REPORT / BLOCK PLAYER"));
}

// The map's card of a settlement offers what the relation allows: a practice keeper is raided like a rival, alone or
// with the guild, and shows "Message" where every rival's card does, but nobody reads it, so it cannot be pressed.
TEST_F(PlayerTalloryTest, TheMapCardOffersWhatTheRelationAllows) {
    JoinGuild();
    protocol::RealmReply world;
    world.ok = true;
    world.self = 7;
    world.guild = protocol::RealmGuild{.guild = 5, .name = "Moonriders"};
    world.bases = {{.id = 7, .x = 62, .y = 62, .manor = 12, .guild = 5, .name = "Moonwarden"},
                   {.id = 2, .x = 64, .y = 62, .guild = 5, .name = "Oren Vale", .guildRole = "Officer"},
                   {.id = 3, .x = 60, .y = 60, .guild = 3, .name = "Sel Rook"},
                   {.id = 30, .x = 62, .y = 60, .power = 1199, .name = "Practice Mire", .practice = true}};
    realm->State = world;
    realm->Online = true;
    ui->Open("World");
    struct Case {
        int player;
        std::vector<std::string> offered, absent, disabled;
    };
    for (const auto& c : {Case{7, {"Enter Tallory", "Squads"}, {"Message", "Attack"}, {}},
                          Case{2, {"View Tallory", "Message"}, {"Attack", "Guild Rally"}, {}},
                          Case{3, {"View Tallory", "Message", "Guild Rally", "Attack"}, {}, {}},
                          Case{30, {"View Tallory", "Guild Rally", "Attack"}, {}, {"Message"}}}) {
        const auto& b = *std::find_if(world.bases.begin(), world.bases.end(), [&](const auto& b) { return b.id == c.player; });
        ui->nav.realm.ShowSettlement(b.id, b.x, b.y);
        Frames(2);
        for (const auto& key : c.offered) EXPECT_TRUE(buttons.Enabled(key)) << b.name << ": " << key;
        for (const auto& key : c.absent) EXPECT_FALSE(buttons.Has(key)) << b.name << ": " << key;
        for (const auto& key : c.disabled)
            EXPECT_TRUE(buttons.Has(key) && !buttons.Enabled(key)) << b.name << ": " << key;
        if (c.player != 7) {
            // "View Tallory" on the left of the first row, "Message" on its right, on every rival's card.
            places.at.clear();
            ui->guide = &places;
            Frames(2);
            ui->guide = &buttons;
            const auto view = places.at.find("View Tallory"), message = places.at.find("Message");
            ASSERT_TRUE(view != places.at.end() && message != places.at.end()) << b.name;
            EXPECT_EQ(view->second.y, message->second.y) << b.name;
            EXPECT_EQ(view->second.width, message->second.width) << b.name;
            EXPECT_LT(view->second.XMax(), message->second.x) << b.name;
        }
        Frames(1);
        if (c.player == 30)
            for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, {960, 540, "landscape"}}) {
                engine::Screen::SetSize(w, h);
                Frames(3);
                engine::testing::SavePicture(graphics->Capture(), std::string("world-map-practice-card-") + shape);
            }
        engine::Screen::SetSize(540, 960);
    }
}

// The teleport card's confirm button names the first thing that keeps the tallory where it is, and the card's body
// says what to do about it, so that a button that cannot be pressed never looks as if it could.
using TeleportCardTest = PlayerTalloryTest;

TEST_F(TeleportCardTest, TheConfirmButtonNamesWhatKeepsTheTalloryWhereItIs) {
    std::vector<std::string> texts;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { texts.emplace_back(text); });
    protocol::RealmReply world;
    world.ok = true;
    world.self = 7;
    world.now = 5000;
    world.guild = protocol::RealmGuild{.guild = 5, .x = 64, .y = 64, .placed = true, .name = "Moonriders"};
    world.bases = {{.id = 7, .x = 62, .y = 62, .manor = 12, .guild = 5, .name = "Moonwarden"}};
    realm->Online = true;
    ui->Open("World");
    struct Case {
        int scrolls;
        double cooldown;
        const char* caption;
        const char* note;
    };
    for (const auto& c : {Case{0, 0, "NO TELEPORT SCROLL", "The Guild Shop sells Guild Teleport scrolls."},
                          Case{2, 130, "TELEPORT COOLING DOWN", "Your tallory can move again in 2m 10s."},
                          Case{2, 0, "TELEPORT MY TALLORY HERE", nullptr}})
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
            SCOPED_TRACE(std::string(c.caption) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            world.teleports = c.scrolls;
            world.moveReady = world.now + c.cooldown;
            realm->State = world;
            realm->received = static_cast<float>(engine::Time::Unscaled());
            ui->nav.realm.realmMode = 1;
            ui->nav.realm.realmTile = {66, 64};
            Frames(1);
            texts.clear();
            Frames(1);
            EXPECT_TRUE(buttons.Has(c.caption));
            EXPECT_EQ(buttons.Enabled(c.caption), c.note == nullptr);
            const bool noted = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                return c.note && t.find(c.note) != std::string::npos;
            });
            EXPECT_EQ(noted, c.note != nullptr);
        }
    engine::gui::SetTextReader({});
}

TEST_F(PlayerTalloryTest, TheSendButtonsNameTheFirstReasonThatBlocksThem) {
    JoinGuild();
    auto rival = Rival(3);
    rival.protectedUntil = Now() + 600;
    Show(rival);
    EXPECT_TRUE(buttons.Has("Player Protected"));
    EXPECT_FALSE(buttons.Enabled("Player Protected"));
    EXPECT_FALSE(buttons.Enabled("Start Guild Raid · 60s Rally"));
    Photograph("protected");

    // A player without a posted defence is named first, even before the viewer's own incomplete squad.
    rival.ready = false;
    (*host->Game->S->formations)[0].team[4] = -1;
    Show(rival);
    EXPECT_TRUE(buttons.Has("Waiting for Player Update"));
    EXPECT_FALSE(buttons.Enabled("Waiting for Player Update"));
    rival.ready = true;
    rival.protectedUntil = 0;
    Show(rival);
    EXPECT_TRUE(buttons.Has("Arrange Five Creatures"));
    EXPECT_FALSE(buttons.Enabled("Arrange Five Creatures"));

    // A lodge away on a march cannot be sent again.
    (*host->Game->S->formations)[0].team[4] = 152;
    protocol::RaidReply away;
    away.ok = true;
    away.self = 7;
    away.now = Now();
    away.assignments = {{.kind = "raid", .reference = 40, .slot = 0}};
    raid->State = away;
    Show(rival);
    EXPECT_TRUE(buttons.Has("Squad Unavailable"));
    EXPECT_FALSE(buttons.Enabled("Squad Unavailable"));
    EXPECT_FALSE(buttons.Enabled("Lodge 1\nMarching"));
}

TEST_F(PlayerTalloryTest, TheDefenceSelectionStaysWithinTheDefenceAndResetsForANewPlayer) {
    auto rival = Rival(3);
    Show(rival);
    Card().inspectedCreature018 = 4;  // remembered from a larger defence
    Frames(1);
    EXPECT_EQ(Card().inspectedCreature018, 2);  // three defenders: slots 3 and 4 are empty
    Show(Rival(4));
    EXPECT_EQ(Card().inspectedCreature018, 0);
    EXPECT_EQ(Card().inspectedPlayer018, 4);
    EXPECT_EQ(ui::ClampedDefenceSlot(3, false, 0), 0);
}

TEST_F(PlayerTalloryTest, WhileLoadingOnlyRetryIsOfferedAndShowOnMapSelectsTheSettlement) {
    ui->OpenPlayerTallory(3);
    Frames(2);
    EXPECT_TRUE(buttons.Enabled("Retry"));
    EXPECT_FALSE(buttons.Enabled("Show on Map"));
    EXPECT_FALSE(buttons.Has("Arrange Your Squad"));

    raid->Profile = Rival(3);
    Frames(2);
    ASSERT_TRUE(buttons.Enabled("Show on Map"));
    ui->nav.realm.ShowSettlement(3, 62, 64);
    EXPECT_EQ(ui->nav.realm.realmPlayer, 3);
    EXPECT_EQ(ui->nav.realm.realmTile, glm::ivec2(62, 64));
    EXPECT_EQ(ui->nav.realm.realmCenter, glm::vec2(62, 64));
    EXPECT_TRUE(ui->nav.realm.realmCentered);
}

TEST_F(PlayerTalloryTest, GuildActivitiesListTheHuntsAndRalliesToJoin) {
    JoinGuild();
    const double now = Now();
    protocol::RealmReply world;
    world.ok = true;
    world.self = 7;
    world.now = now;
    auto& guild = world.guild.emplace();
    guild.guild = 5;
    guild.name = "Moonriders";
    guild.tech = 3;
    guild.huntDailyLimit = 3;
    guild.huntsRemaining = 2;
    guild.huntsReset = now + 3600;
    guild.rallies = {{.id = 11, .tier = 3, .leader = 2, .participants = 2, .finish = now + 340, .depart = now + 40},
                     {.id = 12, .tier = 2, .leader = 7, .participants = 5, .joined = 1, .depart = now + 20},
                     {.id = 9, .tier = 4, .resolved = 1, .win = 1, .power = 52000},
                     {.id = 8, .tier = 5, .resolved = 1, .power = 31000}};
    realm->State = world;
    protocol::RaidReply marches;
    marches.ok = true;
    marches.self = 7;
    marches.now = now;
    protocol::RaidMarch rally;
    rally.id = 40;
    rally.attacker = 2;
    rally.attackerName = "Oren Vale";
    rally.defender = 30;
    rally.defenderName = "Practice Keep";
    rally.rallyGuild = 5;
    rally.created = now + 45;
    rally.arrival = now + 120;
    rally.members = {{.id = 2, .name = "Oren Vale"}};
    marches.marches = {rally};
    raid->State = marches;
    ui->nav.guildTab = "Overview";
    ui->nav.Open("Guild activities");
    Frames(3);
    EXPECT_TRUE(buttons.Enabled("Join Hunt"));       // the open hunt with room for a squad
    EXPECT_FALSE(buttons.Enabled("Squad Joined"));   // the hunt the player is already in
    EXPECT_TRUE(buttons.Enabled("Join Raid"));       // the guild's raid rally that gathers
    Photograph("guild-activities", 700);
}

// An event task's "Go" into the frontier: whatever the page last showed, it opens on the task's kind, from level 1,
// with no site picked and every site listed, full or not.
TEST_F(PlayerTalloryTest, ATaskOpensTheFrontierOnItsKindWithTheOtherFiltersCleared) {
    auto& encounter = *static_cast<ui::EncounterScreen*>(ui->router.At(ui::Slot::Encounter));
    auto& choice = static_cast<ui::WorldMapScreen*>(ui->router.At(ui::Slot::WorldMap))->frontierChoice;
    for (const auto& [kind, shown] : {std::pair{2, 2}, {0, 0}, {5, 5}, {9, 5}, {-3, 0}}) {
        ui->nav.Open("Arena");
        choice = {.frontierKind = 4, .frontierLevel = 37, .frontierSelected = 812};
        encounter.frontierFull = true;
        ui->frontierFilter019(kind);
        EXPECT_EQ(ui->nav.Page, "Frontier");
        EXPECT_EQ(choice.frontierKind, shown) << kind;
        EXPECT_EQ(choice.frontierLevel, 1);
        EXPECT_EQ(choice.frontierSelected, 0);
        EXPECT_FALSE(encounter.frontierFull);
    }
}

class EncounterPagesTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        auto& root = MakeRoot("quillmoor-encounter-pages", PlayerTalloryTest::Settlement());
        legends = &root.AddComponent<online::LegendClient>(*settings);
        pacts = &root.AddComponent<online::PactClient>();
        frontier = &root.AddComponent<online::FrontierClient>(*settings);
        AttachInterface();
        ui::AddRealmScreens(*ui);
        ui->guide = &buttons;
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
    }
    // Both shapes, top and scrolled, for a person to look at.
    void Photograph(const std::string& name) {
        for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, {960, 540, "landscape"}}) {
            engine::Screen::SetSize(w, h);
            for (const float scroll : {0.0f, 600.0f}) {
                ui->nav.scroll = {0, scroll};
                Frames(6);
                engine::testing::SavePicture(graphics->Capture(),
                                             name + "-" + shape + (scroll > 0 ? "-lower" : ""));
            }
            ui->nav.scroll = {0, 0};
        }
        engine::Screen::SetSize(540, 960);
        Frames(2);
    }

    testing_support::DrawnButtons buttons;
    online::LegendClient* legends = nullptr;
    online::PactClient* pacts = nullptr;
    online::FrontierClient* frontier = nullptr;
};

// The legend page counts the shards the pact service holds; the legacy count the legend reply carries is not shown.
TEST_F(EncounterPagesTest, TheLegendPageCountsThePactsShardsNotTheLegendsOwn) {
    protocol::LegendaryReply reply;
    reply.ok = true;
    reply.sites = {{.creature = 170, .shards = 3, .remaining = 4, .last_win = 1}};
    legends->State = reply;
    ui->Open("Legends");
    Frames(3);
    const std::string meet = "Meet " + ui::CreatureName(170) + " · ";
    EXPECT_TRUE(buttons.Has(meet + "0 Shards")) << "the pact service has not answered";
    EXPECT_EQ(ui::LegendShardText(*ui, 170), "Connecting…");  // the dispatch card's rule line and the saved list
    pacts->State = protocol::PactReply{.ok = true, .shards = {{.creature = 170, .amount = 12}}};
    Frames(2);
    EXPECT_TRUE(buttons.Has(meet + "12 Shards"));
    EXPECT_EQ(ui::LegendShardText(*ui, 170), "12 / 50 shards");
    Photograph("encounter-legend");
}

// The frontier page lists the sites of the chosen kind from the minimum level; its level stepper is the shared one.
TEST_F(EncounterPagesTest, TheFrontierPageListsTheChosenKindFromTheMinimumLevel) {
    protocol::FrontierReply reply;
    reply.ok = true;
    reply.sites = {{.id = 1, .kind = 1, .tier = 3, .x = 40, .y = 42, .stock = 9000, .name = "Timber Grove"},
                   {.id = 2, .kind = 1, .tier = 1, .x = 44, .y = 40, .stock = 0, .name = "Timber Grove"},
                   {.id = 3, .kind = 1, .tier = 5, .x = 50, .y = 52, .stock = 900, .occupied = true,
                    .name = "Timber Grove"},
                   {.id = 4, .kind = 4, .tier = 12, .x = 30, .y = 30, .stock = 1, .power = 9000,
                    .name = "Whisperwood shades"}};
    frontier->State = reply;
    ui->Open("Frontier");
    Frames(3);
    EXPECT_TRUE(buttons.Has("-")) << "the level stepper";
    EXPECT_TRUE(buttons.Has("Send to Harvest"));
    EXPECT_TRUE(buttons.Has("Depleted"));
    EXPECT_TRUE(buttons.Has("In Progress"));
    EXPECT_FALSE(buttons.Has("Attack")) << "another kind";
    EXPECT_TRUE(buttons.Has("Full, available sites only · OFF"));
    Photograph("encounter-frontier");
    // Only full, free sites: the level-3 grove with all its 9,000.
    static_cast<ui::EncounterScreen*>(ui->router.At(ui::Slot::Encounter))->frontierFull = true;
    Frames(3);
    EXPECT_TRUE(buttons.Has("Full, available sites only · ON"));
    EXPECT_TRUE(buttons.Has("Send to Harvest"));
    EXPECT_FALSE(buttons.Has("Depleted"));
    EXPECT_FALSE(buttons.Has("In Progress"));
}

// The legend's meeting button, the frontier's kinds and a frontier site's lines read whole in the player's language,
// each in that language's own order round its numbers and names.
TEST_F(EncounterPagesTest, TheMeetingButtonTheKindsAndTheSiteLinesReadWholeInThePlayersLanguage) {
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("ja");
    const auto shown = [&](const std::string& text) { return std::ranges::find(drawn, text) != drawn.end(); };

    protocol::LegendaryReply legend;
    legend.ok = true;
    legend.sites = {{.creature = 170, .shards = 3, .remaining = 4, .last_win = 1}};
    legends->State = legend;
    pacts->State = protocol::PactReply{.ok = true, .shards = {{.creature = 170, .amount = 12}}};
    ui->Open("Legends");
    Frames(3);
    EXPECT_TRUE(buttons.Has(ui::CreatureName(170) + "と対面 · かけら12個"));

    protocol::FrontierReply frontierReply;
    frontierReply.ok = true;
    frontierReply.sites = {{.id = 4, .kind = 4, .tier = 12, .x = 30, .y = 30, .stock = 1, .power = 9000,
                            .name = "Whisperwood shades"}};
    frontier->State = frontierReply;
    ui->Open("Frontier");
    static_cast<ui::WorldMapScreen*>(ui->router.At(ui::Slot::WorldMap))->frontierChoice.frontierKind = 4;
    Frames(3);
    EXPECT_TRUE(shown("ソロの敵") && shown("ギルドの敵")) << "the kinds' tabs";
    ui->nav.scroll = {0, 600};  // the site list, below the squad
    Frames(3);
    drawn.clear();
    Frames(1);
    EXPECT_TRUE(shown("各基本資源1,800 · エッセンス120"));
    EXPECT_TRUE(std::ranges::any_of(drawn, [](const std::string& text) { return text.ends_with(" · ソロ遭遇"); }));
    EXPECT_TRUE(buttons.Has("満タンの空き地点のみ · OFF"));
    engine::gui::SetTextReader({});
    Photograph("encounter-frontier-ja");
}

// A frontier report's detail reads whole in the player's language, its figure where the language puts it.
TEST_F(EncounterPagesTest, AFrontierReportsDetailReadsWholeInThePlayersLanguage) {
    const testing_support::KeptLanguage kept;
    protocol::FrontierReply reply;
    reply.ok = true;
    reply.reports = {{.id = 1, .kind = 1, .tier = 2, .amount = 12345, .arrival = 100}};
    frontier->State = reply;
    const auto& marches = *static_cast<ui::MarchesScreen*>(ui->router.At(ui::Slot::Marches));
    for (const auto& [language, detail] : {std::pair{"en", "12,345 resources delivered"},
                                           std::pair{"ko", "자원 12,345 배달됨"},
                                           std::pair{"ru", "Ресурсов доставлено: 12 345"}}) {
        ui::Locale020::Set(language);
        const auto rows = marches.BuildReports();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].detail, detail) << language;
    }
}

// The arena page offers both ways into raids without any raid state, above the settlement's squad.
TEST_F(EncounterPagesTest, TheArenaPageOffersTheMapAndTheMarchesWithoutARaidState) {
    ui->Open("Arena");
    Frames(3);
    EXPECT_TRUE(buttons.Enabled("OPEN THE REALM MAP"));
    EXPECT_TRUE(buttons.Enabled("MARCHES & BATTLE REPORTS"));
    Photograph("arena");
}

TEST(PlayerTalloryRules, ResourcesAtRiskAreATenthOfEachUpToFiveThousand) {
    EXPECT_EQ(ui::ResourcesAtRisk({42000, 300, 80000, 9, 99999, 50}), (std::vector<int>{4200, 30, 5000, 0}));
    EXPECT_EQ(ui::ResourcesAtRisk({-500}), (std::vector<int>{0, 0, 0, 0}));  // raid debt risks nothing
}

TEST(PlayerTalloryRules, TheRelationIsTheFirstThatHolds) {
    protocol::RaidProfile p;
    p.id = 7;
    p.friendly = p.practice = true;
    p.protectedUntil = 100;
    EXPECT_EQ(ui::RelationOf(p, 7, 50), ui::Relation::Own);
    p.id = 8;
    EXPECT_EQ(ui::RelationOf(p, 7, 50), ui::Relation::Guildmate);
    p.friendly = false;
    EXPECT_EQ(ui::RelationOf(p, 7, 50), ui::Relation::Practice);
    p.practice = false;
    EXPECT_EQ(ui::RelationOf(p, 7, 50), ui::Relation::Protected);
    EXPECT_EQ(ui::RelationOf(p, 7, 100), ui::Relation::Rival);
}

}  // namespace

// "Join Guild Raid" keeps its guidance line readable between the lodge's slots and the lodge strip on every
// height: as laid out where the page is tall enough for it, and moved up to the strip, over slots that give up
// height for it, where it is not (a short window, or the guide's panel docked below the page).
TEST_F(PlayerTalloryTest, TheJoinPagesGuidanceStaysClearOfTheLodgeStripOnEveryHeight) {
    using Join = ui::JoinRallyScreen;
    for (const float W : {480.0f, 1280.0f})
        for (const float H : {1040.0f, 853.3f, 800.0f, 760.0f, 701.3f, 650.0f, 620.0f, 590.0f}) {
            const std::string at = std::to_string(W) + " x " + std::to_string(H);
            const Join::Layout l = Join::Lay(W, H);
            const float th = std::min(126.0f, 0.24f * std::max(370.0f, H - 203));
            if (H >= 800) {
                EXPECT_EQ(l.slotHeight, th) << at;
                EXPECT_EQ(l.line, (engine::Rect{l.L + 23, th + 361, l.cw - 46, 59})) << at;
                EXPECT_EQ(l.strip, (engine::Rect{l.L + 7, l.ph - 44, l.cw - 14, 117})) << at;
                continue;
            }
            EXPECT_GE(l.line.y, Join::kSlotsTop + l.slotHeight + Join::kGap) << at;
            EXPECT_LE(l.line.YMax() + Join::kGap, l.strip.y) << at;
            EXPECT_GE(l.line.height, Join::kLineHeight) << at;
            EXPECT_GE(l.slotHeight, Join::kLeastSlot) << at;
            EXPECT_LE(l.strip.YMax() + Join::kGap, std::max(H - 87, l.ph - 44 + 117 + Join::kGap)) << at;
        }

    JoinGuild();
    protocol::RaidReply rallies;
    rallies.ok = true;
    rallies.self = 7;
    rallies.marches.push_back({.rallyGuild = 5, .id = 40, .attacker = 2, .defender = 3, .created = Now() + 600,
                               .arrival = Now() + 900, .defenderName = "Sel Rook"});
    raid->State = rallies;
    auto& join = *static_cast<Join*>(ui->router.At(ui::Slot::JoinRaid));
    join.JoinMarch018(rallies.marches[0]);
    ASSERT_EQ(ui->nav.Page, "Join raid");
    const std::string guidance = "Choose an idle squad below, then send it to join.";
    std::optional<engine::Rect> drawn;
    engine::gui::SetTextReader([&](const engine::Rect& r, std::string_view text) {
        if (text == guidance) drawn = r;
    });
    for (const int h : {960, 860, 760, 700, 660}) {
        engine::Screen::SetSize(540, h);
        drawn.reset();
        Frames(3);
        const auto& m = ui->layout;
        const Join::Layout l = Join::Lay(m.W, m.H);
        ASSERT_TRUE(drawn) << h;
        EXPECT_LE(drawn->YMax(), m.safeY + l.strip.y * m.scale) << "the line above the strip, " << h;
        EXPECT_GE(drawn->y, m.safeY + (Join::kSlotsTop + l.slotHeight) * m.scale) << "the line below the slots, " << h;
        if (h == 960 || h == 700)
            engine::testing::SavePicture(graphics->Capture(), "join-raid-portrait-" + std::to_string(h));
    }
    engine::gui::SetTextReader({});
    engine::Screen::SetSize(540, 960);
}
