// Realm map figures at 540 x 960: the game's own processor time a frame (the main thread's CPU time outside the
// renderer's calls into OpenGL: the clients' steps, the map's input step and its GUI passes) while the map shows
// 1,000 settlements and 50 marches, at a close, a middle and a far zoom. `realm_cpu` is the worst of the three.

#include "Bench.h"
#include "GameFrames.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int kSettlements = 1000;
constexpr int kMarches = 50;
constexpr int kSelf = 1;

// A realm of 1,000 settlements on the even tiles of the land, the player's own among them, in a few guilds.
protocol::RealmReply Realm(double now) {
    protocol::RealmReply realm;
    realm.ok = true;
    realm.self = kSelf;
    realm.now = now;
    realm.size = 128;
    realm.population = kSettlements;
    for (int i = 0; i < kSettlements; ++i) {
        protocol::RealmBase base;
        base.id = i + kSelf;
        base.x = 16 + i % 47 * 2;
        base.y = 16 + i / 47 * 4;
        base.manor = 1 + i % 20;
        base.guild = i % 7;
        base.power = 1000 + 37 * i;
        base.basePower = 800 + 29 * i;
        base.name = "Keeper " + std::to_string(i) + (i % 3 == 0 ? " - {TAG" + std::to_string(i % 10) + "}" : "");
        base.nameColor = "#FFE0A0";
        base.shieldUntil = i % 5 == 0 ? now + 600 : 0;
        base.defenseSections = i % 4;
        realm.bases.push_back(base);
    }
    for (int g = 1; g < 4; ++g) {
        protocol::RealmAnchor anchor;
        anchor.id = g;
        anchor.x = 20 + 30 * g;
        anchor.y = 60;
        anchor.radius = 14;
        anchor.name = "Guild " + std::to_string(g);
        realm.anchors.push_back(anchor);
    }
    return realm;
}

// 50 marches of five creatures each between settlements, some with escorts, some rallies of two squads.
protocol::RaidReply Marches(const protocol::RealmReply& realm, double now) {
    protocol::RaidReply raid;
    raid.ok = true;
    raid.self = kSelf;
    raid.now = now;
    for (int i = 0; i < kMarches; ++i) {
        const auto& from = realm.bases[static_cast<std::size_t>(i * 17 % kSettlements)];
        const auto& to = realm.bases[static_cast<std::size_t>((i * 31 + 400) % kSettlements)];
        protocol::RaidMarch m;
        m.id = i + 1;
        m.attacker = i % 10 == 0 ? kSelf : from.id;
        m.defender = i % 10 == 5 ? kSelf : to.id;
        m.ax = from.x, m.ay = from.y, m.dx = to.x, m.dy = to.y;
        m.created = now - 30 - i;
        m.arrival = now + 300 + 7 * i;
        m.attackerName = from.name;
        m.defenderName = to.name;
        for (int k = 0; k < 5; ++k) {
            core::ArenaCreature c;
            c.id = (i * 5 + k) % 170;
            c.supportCount = k == 0 ? 2 : 0;
            c.supportTier = i % 4;
            m.team.push_back(c);
        }
        if (i % 8 == 0) {
            m.rallyGuild = 1;
            m.members = {{from.id, from.name, m.team}, {from.id + 1, "Ally", m.team}};
        }
        raid.marches.push_back(m);
    }
    return raid;
}

}  // namespace

void RealmFigures(Report& report) {
    BenchGame game("quillmoor-realm-bench-");
    auto* realm = game.root->GetComponent<online::RealmClient>();
    auto* raid = game.root->GetComponent<online::RaidClient>();
    auto* ui = game.root->GetComponent<ui::TalloryUI>();
    if (!realm || !raid || !ui) return;
    const auto now = static_cast<double>(std::time(nullptr));
    realm->State = Realm(now);
    raid->State = Marches(*realm->State, now);
    ui->Open("World");
    double worst = 0;
    for (const float zoom : {1.0f, 0.5f, 0.2f}) {
        ui->nav.realm.realmCentered = true;
        ui->nav.realm.realmCenter = {60, 50};
        ui->nav.realm.realmZoom = zoom;
        game.Frames(30);
        const double mean = Mean(game.Timed(300).own);
        worst = std::max(worst, mean);
        report.Add("realm_cpu_zoom_" + std::to_string(static_cast<int>(zoom * 100)), mean, "ms/frame");
    }
    report.Add("realm_cpu", worst, "ms/frame");
}

}  // namespace bench
