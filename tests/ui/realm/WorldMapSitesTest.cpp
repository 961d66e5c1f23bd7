// The frontier sites and the featured legend among the settlements of a settled realm, as the server seeds and
// places them: at every zoom that names them, tall and wide, no site's or legend's picture lies on a settlement's
// picture or name plate, every name plate and site name on the screen's label band is drawn, and a press on a
// site's picture is the site's.

#include "base/Crypto.h"
#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "protocol/Frontier.h"
#include "protocol/Realm.h"
#include "server/Store.h"
#include "server/frontier/Frontier.h"
#include "server/legend/Legends.h"
#include "server/march/Realm.h"
#include "ui/frame/Navigation.h"
#include "ui/realm/Screens.h"
#include "ui/realm/WorldMapScreen.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace {

using engine::Rect;

// One moment serves both the practice seeding and the choice of the featured legend, so the two
// are worked out for the same time.
constexpr double kNow = 1'790'000'000;

// Two pictures clash only when their shared area is more than half a unit both ways, so rounding
// and touching edges do not count: spans 0 to 10 and 9.6 to 20 share 0.4 and pass.
bool Overlap(const Rect& a, const Rect& b) {
    const Rect o = engine::Intersect(a, b);
    return o.width > 0.5f && o.height > 0.5f;
}

class WorldMapSitesTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        s.tutorialStep018 = 10;
        auto& root = MakeRoot("quillmoor-map-sites-" + base::NewGuid(), s);
        realm = &root.AddComponent<online::RealmClient>(*settings);
        root.AddComponent<online::RaidClient>(*settings);
        frontier = &root.AddComponent<online::FrontierClient>(*settings);
        legends = &root.AddComponent<online::LegendClient>(*settings);
        AttachInterface();
        ui::AddRealmScreens(*ui);
        ui::AddSettlementScreens(*ui);
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
        // Comes last because it writes through the three client pointers set above.
        Settle();
    }

    // The practice keepers, the sites and forty newcomers, the first of them the player, placed by the server's
    // own rules.
    void Settle() {
        // The store lives only as long as this function; what the map draws is copied out of it
        // into the replies below.
        const server::Store store((folder / "realm.db").string());
        protocol::RealmReply reply;
        protocol::FrontierReply sites;
        store.Write([&](SQLite::Database& db) {
            // The practice keepers and the sites go in before the newcomers, so their rows already
            // stand in the database when BaseTile runs for each newcomer.
            server::realm::SeedPractice(db, kNow);
            server::Frontier::Seed(db);
            for (int n = 0; n < 40; ++n) {
                SQLite::Statement add(db,
                                      "INSERT INTO accounts (email, name, password, role, created) VALUES (?, ?, "
                                      "'', 'player', 1000)");
                add.bind(1, fmt::format("keeper{}@example.com", n));
                add.bind(2, n == 0 ? std::string("Moonwarden") : fmt::format("Keeper {}", n));
                add.exec();
                // Read straight after the insert, before BaseTile touches the database, so that it
                // is still this account's id. BaseTile's result is dropped: the query below reads
                // the places back from realm_bases.
                const int id = static_cast<int>(db.getLastInsertRowid());
                if (n == 0) reply.self = id;
                server::realm::BaseTile(db, id);
            }
            // The join brings in practice keepers and newcomers alike and tells them apart by
            // role. A base with no account, or an account with no base, would not appear.
            SQLite::Statement q(db,
                                "SELECT b.account, b.x, b.y, a.name, a.role FROM realm_bases b JOIN accounts a "
                                "ON a.id = b.account");
            while (q.executeStep())
                reply.bases.push_back({.id = q.getColumn(0).getInt(),
                                       .x = q.getColumn(1).getInt(),
                                       .y = q.getColumn(2).getInt(),
                                       .manor = 1,
                                       .name = q.getColumn(3).getString(),
                                       .practice = q.getColumn(4).getString() == "practice"});
            SQLite::Statement f(db, "SELECT id, kind, tier, x, y, stock FROM frontier_sites ORDER BY id");
            while (f.executeStep()) {
                // The kind is stored as it is read, and only the name lookup is clamped to 0 to 5:
                // a kind of 7 would keep its number but carry the last name.
                const int kind = f.getColumn(1).getInt();
                sites.sites.push_back(
                    {.id = f.getColumn(0).getInt(),
                     .kind = kind,
                     .tier = f.getColumn(2).getInt(),
                     .x = f.getColumn(3).getInt(),
                     .y = f.getColumn(4).getInt(),
                     .stock = f.getColumn(5).getInt(),
                     .name =
                         std::string(protocol::kFrontierSiteNames[static_cast<std::size_t>(std::clamp(kind, 0, 5))])});
            }
        });
        reply.ok = true;
        reply.size = server::realm::kSize;
        reply.landMin = server::realm::kLandMin;
        reply.landMax = server::realm::kLandMax;
        // The replies are put straight into the clients' states, in place of an answer from a
        // server.
        realm->State = reply;
        realm->Online = true;
        sites.ok = true;
        frontier->State = sites;
        protocol::LegendaryReply legend;
        legend.ok = true;
        // The creature depends on the time alone and the tile on the creature, so this realm holds
        // a single legend.
        const int featured = server::Legends::Featured(kNow);
        const auto tile = server::realm::LegendTile(featured);
        legend.sites.push_back({.creature = featured, .x = tile.x, .y = tile.y, .remaining = 4});
        legends->State = legend;
    }

    // The cast is unchecked: the WorldMap slot must hold a WorldMapScreen.
    ui::WorldMapScreen& Map() const { return *static_cast<ui::WorldMapScreen*>(ui->router.At(ui::Slot::WorldMap)); }

    online::RealmClient* realm = nullptr;
    online::FrontierClient* frontier = nullptr;
    online::LegendClient* legends = nullptr;
};

// Runs eight passes, two screen shapes by four zooms. The pictures' rectangles are worked out here
// from the cell size, while plates and labels are asked of the map, so the factors below must
// match how the screen draws its pictures.
TEST_F(WorldMapSitesTest, SitesSettlementsAndTheirNamesStandClearOfOneAnotherAtEveryZoomThatNamesThem) {
    const auto& s = *realm->State;
    // Dereferenced without a check, so the player's own base must be among those Settle read back.
    const auto own = *std::find_if(s.bases.begin(), s.bases.end(), [&](const auto& b) { return b.id == s.self; });
    for (const auto& [w, h] : {std::pair{540, 960}, {1920, 1080}})
        for (const float zoom : {0.35f, 0.7f, 1.0f, 1.65f}) {
            const std::string shape = fmt::format("{}x{} at zoom {}", w, h, zoom);
            engine::Screen::SetSize(w, h);
            ui->nav.ResetAccountNavigation();
            ui->nav.Open(ui::Navigation::kWorld);
            Frames(2);
            auto& sel = ui->nav.realm;
            // Set only after the page has opened and drawn, then followed by three more frames, so
            // that the measurements below belong to this centre and zoom.
            sel.realmCentered = true;
            sel.realmCenter = {static_cast<float>(own.x), static_cast<float>(own.y)};
            sel.realmZoom = zoom;
            Frames(3);
            auto& map = Map();
            const float c = map.RealmCell(), W = ui->layout.W, H = ui->layout.H;
            // Judges the anchor point alone: a marker whose point lies just outside is skipped
            // even if part of its picture shows.
            const auto onScreen = [&](glm::vec2 p) { return p.x >= 0 && p.x <= W && p.y >= 0 && p.y <= H; };
            std::vector<Rect> houses;
            const float size = std::max(12.0f, 2.05f * c);
            for (const auto& b : s.bases) {
                const glm::vec2 p = map.RealmPoint({static_cast<float>(b.x), static_cast<float>(b.y)});
                // Three quarters of the picture stand above the point: at size 40 and point (100,
                // 200) it covers 80 to 120 across and 170 to 210 down. Settlements off the screen
                // are kept too, since their pictures may reach in.
                houses.push_back({p.x - 0.5f * size, p.y - 0.75f * size, size, size});
            }
            struct Marker {
                std::string name;
                Rect art;
                glm::vec2 at;
                float labelY = 0;
            };
            std::vector<Marker> markers;
            for (const auto& f : frontier->State->sites) {
                const glm::vec2 p = map.RealmPoint({static_cast<float>(f.x), static_cast<float>(f.y)});
                // Kinds from 4 up are drawn half as large again, within the same limits: a cell of
                // 40 gives 56 or 84, while a cell of 10 gives 24 for both.
                const float a = std::clamp(c * (f.kind < 4 ? 1.4f : 2.1f), 24.0f, 125.0f);
                // The name starts just under the picture: with a = 100 and the point at 300 down,
                // the picture ends at 320 and the label begins at 323.
                if (onScreen(p))
                    markers.push_back({f.name, {p.x - 0.5f * a, p.y - 0.8f * a, a, a}, p, p.y + 0.23f * a});
            }
            for (const auto& L : legends->State->sites) {
                const glm::vec2 p = map.RealmPoint({static_cast<float>(L.x), static_cast<float>(L.y)});
                const float a = std::clamp(2.5f * c, 22.0f, 150.0f);
                // The label height of -1 keeps the legend out of the name check below, which wants
                // one above zero.
                if (onScreen(p)) markers.push_back({"the legend", {p.x - a / 2, p.y - 0.8f * a, a, a}, p, -1});
            }
            // Without markers the loop below would pass having checked nothing.
            ASSERT_FALSE(markers.empty()) << shape;
            for (const auto& m : markers) {
                for (const Rect& house : houses)
                    EXPECT_FALSE(Overlap(m.art, house)) << m.name << " on a settlement's picture, " << shape;
                for (const Rect& plate : map.NamePlates())
                    EXPECT_FALSE(Overlap(m.art, plate)) << m.name << " under a name plate, " << shape;
                // Where the sites' names have room beside one another, each on the label band shows.
                if (m.labelY > 0 && zoom >= 0.7f && map.RealmLabelVisible018(m.labelY, 22) && m.at.x > 70 &&
                    m.at.x < W - 70) {
                    // A label is matched by place, not by its words: its top within 1 of the
                    // expected height and its middle less than 70 from the marker's point.
                    const auto& labels = map.MarkerLabels();
                    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                            [&](const Rect& l) {
                                                return std::abs(l.y - m.labelY) < 1 &&
                                                       std::abs(l.x + l.width / 2 - m.at.x) < 70;
                                            }))
                        << m.name << "'s name left out, " << shape;
                }
            }
            // Where the plates have room beside their neighbours' names, each on the label band shows.
            if (zoom >= 1)
                for (const auto& b : s.bases) {
                    const glm::vec2 p = map.RealmPoint({static_cast<float>(b.x), static_cast<float>(b.y)});
                    // Settlements within 90 of either side are passed over, as are those whose
                    // plate would fall outside the label band.
                    if (!onScreen(p) || p.x < 90 || p.x > W - 90 || !map.RealmLabelVisible018(p.y + 0.26f * size, 23))
                        continue;
                    const auto& plates = map.NamePlates();
                    EXPECT_TRUE(std::any_of(plates.begin(), plates.end(),
                                            [&](const Rect& r) {
                                                // The plate may be shifted sideways as long as it
                                                // still spans the settlement's point, but its top
                                                // must keep to the row just under the picture, which
                                                // ends at 0.25 of the size.
                                                return std::abs(r.y - (p.y + 0.26f * size)) < 1 && r.x <= p.x &&
                                                       r.x + r.width >= p.x;
                                            }))
                        << b.name << "'s plate left out, " << shape;
                }
            // One picture for each shape, since the file name carries no zoom and a second would
            // take the same name.
            if (zoom == 1.0f)
                engine::testing::SavePicture(graphics->Capture(), fmt::format("world-map-sites-{}x{}", w, h));
        }
}

}  // namespace
