// The page "Marches": tabs of active marches, guild rallies and the merged reports, with the unsettled raid losses,
// the raid client's status and the way to the map.

#include "ui/realm/MarchesScreen.h"

#include "core/Catalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/MarchTiming.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

// Draws the running marches and the finished reports of several online services as one page, and
// supplies march helpers that other pages share. In each pass MarchesScreen018 draws the tabs
// first and then, once the raid state is loaded, either the march list or the reports, as
// ui.nav.marchTab018 says. The list comes from the raid state alone, while the reports are rows
// built from five services and sorted by time. Buttons may replace the state a card was read from,
// so marches and rows are copied before any button is drawn. Joining goes on to join_, and "View
// on Map" to FocusMarch018.
const Color kWhite = Color::White();

template <class T>
T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

void Label(TalloryUI& ui, const Rect& r, const std::string& text, float size,
           engine::TextAlign align = engine::TextAlign::MiddleLeft) {
    gui::Style style = ui.kit.Label018(size, align);
    style.wrap = true;
    ui.kit.Label(r, text, style);
}

// ---- One service's reports as rows of the merged list --------------------------------------------------------

void RaidReports(TalloryUI& page, std::vector<MarchReport018>& rows) {
    auto* raid = Client<online::RaidClient>(page);
    if (!raid || !raid->State) return;
    for (const auto& r : raid->State->reports) {
        // By this test win is the attacker's result: a player who defended (false) against an
        // attack that failed (false) has won too.
        const bool won = r.attacking == r.win;
        MarchReport018 row;
        row.time = r.arrival;
        row.title = r.cancelled ? "March returned" : won ? "Victory" : "Defeat";
        row.target = r.attackerName + " → " + r.defenderName;
        row.detail = r.cancelled ? r.reason : Locale020::T(won ? "Supplies gained" : "Supplies lost");
        // The row's functions keep copies of these numbers, not a reference to the report, because
        // starting a replay may replace the reports while the rows are still in use. The page
        // itself is held by reference and must outlive the rows.
        const int defender = r.defender, id = r.id;
        row.picture = [&page, defender](const Rect& at) { page.portraits.KeeperAvatar(at, defender); };
        // A cancelled march has no battle, so loot and replay stay unset; ReportCard then draws
        // the shorter card without a "Watch Battle" button.
        if (!r.cancelled) {
            row.loot = r.loot;
            row.replay = [raid, id] { raid->Replay(id); };
            row.replayEnabled = !raid->ActionBusy();
        }
        rows.push_back(std::move(row));
    }
}

void FrontierReports(TalloryUI& page, std::vector<MarchReport018>& rows) {
    auto* frontier = Client<online::FrontierClient>(page);
    if (!frontier || !frontier->State) return;
    for (const auto& r : frontier->State->reports) {
        MarchReport018 row;
        row.time = r.arrival;
        // Kinds below 4 are harvests, which have no winner, so win is read only from kind 4 up.
        row.title = r.cancelled ? "Squad returned" : r.kind < 4 ? "Harvest delivered" : r.win ? "Victory" : "Defeat";
        // A negative kind also passes the first test, and the clamp turns it into 0 before the
        // name is looked up.
        const std::string site = r.kind <= 3   ? FrontierName(std::clamp(r.kind, 0, 3))
                                 : r.kind == 5 ? "Chapel warden"
                                               : "Whisperwood shades";
        row.target = site + " · Level " + std::to_string(r.tier);
        row.detail = r.cancelled  ? Locale020::T("Expedition cancelled")
                     : r.kind < 4 ? Locale020::F("{0} resources delivered", Amount018(std::to_string(r.amount)))
                     : r.win      ? Locale020::T("Expedition rewards saved")
                                  : Locale020::T("Your squad returned");
        const int kind = r.kind, id = r.id;
        row.picture = [&page, kind](const Rect& at) { FrontierArt(page, at, kind); };
        // Harvests get no replay even when they were completed, since nothing was fought.
        if (!r.cancelled && r.kind >= 4) {
            row.replay = [frontier, id] { frontier->Replay(id); };
            row.replayEnabled = !frontier->ActionBusy();
        }
        rows.push_back(std::move(row));
    }
}

void LegendReports(TalloryUI& page, std::vector<MarchReport018>& rows) {
    auto* legends = Client<online::LegendClient>(page);
    if (!legends || !legends->State) return;
    for (const auto& r : legends->State->reports) {
        MarchReport018 row;
        row.time = r.arrival;
        row.title = r.cancelled ? "Squad returned" : r.win ? "Victory · Bond increased" : "Defeat";
        // The inner max keeps the upper bound from falling to -1 with an empty catalogue, as
        // std::clamp needs it to be no lower than 0.
        row.target = CreatureName(std::clamp(r.creature, 0, std::max(0, core::MonsterCatalog::Count() - 1)));
        row.detail = Locale020::T("Legendary encounter");
        const int creature = r.creature, id = r.id;
        row.picture = [&page, creature](const Rect& at) { page.kit.CreaturePicture(at, creature); };
        if (!r.cancelled) {
            row.replay = [legends, id] { legends->Replay(id); };
            row.replayEnabled = !legends->ActionBusy();
        }
        rows.push_back(std::move(row));
    }
}

void BossReports(TalloryUI& page, std::vector<MarchReport018>& rows) {
    auto* boss = Client<online::WorldBossClient>(page);
    if (!boss || !boss->State) return;
    for (const auto& r : boss->State->reports) {
        MarchReport018 row;
        row.time = r.arrival;
        // A fight that doesn't bring the boss down isn't called a defeat, because its damage still
        // counts as a contribution.
        row.title = r.cancelled ? "Squad returned" : r.win ? "World boss defeated" : "Damage saved";
        row.target = "Quilltory Dreadmaw · #" + std::to_string(r.bossId);
        row.detail = r.cancelled ? r.reason : Locale020::F("{0} damage contributed", Amount018(std::to_string(r.damage)));
        row.picture = [&page](const Rect& at) { BossPortrait(page, at); };
        if (!r.cancelled) {
            const int id = r.id;
            row.replay = [boss, id] { boss->Replay(id); };
            row.replayEnabled = !boss->Busy;
        }
        rows.push_back(std::move(row));
    }
}

// The guild's raven hunts that the player joined and that have ended.
void HuntReports(TalloryUI& page, std::vector<MarchReport018>& rows) {
    const auto* realm = Client<online::RealmClient>(page);
    if (!realm || !realm->State || !realm->State->guild) return;
    for (const auto& r : realm->State->guild->rallies) {
        // A resolved value of 0 marks a hunt still running, and a joined value of 0 one that the
        // player took no part in.
        if (r.resolved == 0 || r.joined == 0) continue;
        MarchReport018 row;
        row.time = r.finish;
        row.title = r.win != 0 ? "Raven Hunt victory" : "Raven Hunt defeat";
        row.target = "Raven Hunt · Tier " + std::to_string(r.tier);
        const std::string power = Amount018(std::to_string(r.power));
        // The credits are 15 for each tier, so a tier 4 victory shows 60; a defeat shows the power
        // alone.
        row.detail = r.win != 0 ? Locale020::F("{0} combined power · {1} participant credits saved", power, 15 * r.tier)
                                : Locale020::F("{0} combined power", power);
        row.picture = [](const Rect& at) { RavenPortrait018(at); };
        rows.push_back(std::move(row));
    }
}

}  // namespace

// ---- Shared march operations ----------------------------------------------------------------------------------

int PlayerGuild(const TalloryUI& ui) {
    const auto* chat = ui.app ? ui.app->Chat : nullptr;
    return chat && chat->Profile && chat->Profile->guild ? chat->Profile->guild->id : 0;
}

// The kind flags are tested in turn and a plain raid is what remains, so the defender is taken as
// a player's id only there.
void MarchTarget018(TalloryUI& ui, const Rect& r, const protocol::RaidMarch& m) {
    if (m.frontier) FrontierArt(ui, r, m.kind);
    else if (m.legend) ui.kit.CreaturePicture(r, m.creature);
    else if (m.boss) BossPortrait(ui, r);
    else if (m.hunt) RavenPortrait018(r);
    else ui.portraits.KeeperAvatar(r, m.defender);
}

void FocusMarch018(TalloryUI& ui, const protocol::RaidMarch& m) {
    // Read before the page is opened, so the destination doesn't depend on what opening does to
    // the state that m may belong to.
    const glm::vec2 target{static_cast<float>(m.dx), static_cast<float>(m.dy)};
    ui.Open(Navigation::kWorld);
    // Written after the opening so that these values have the last word on what the map shows.
    RealmSelection& realm = ui.nav.realm;
    realm.realmCentered = true;
    realm.realmPlayer = -1;
    realm.realmTile = {-1, -1};
    realm.realmCenter = target;
    realm.realmZoom = std::max(realm.realmZoom, 1.0f);
}

// ---- Screen frame ---------------------------------------------------------------------------------------------

void MarchesScreen::MarchesScreen018() {
    const float W = ui.layout.W, H = ui.layout.H;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    const float cw = std::min(W, 620.0f), L = (W - cw) / 2, R = L + cw;
    ui.kit.Heading018({L + 19, 28, cw - 85, 48}, "Marches & Reports", 28);
    if (ui.kit.Action018({R - 61, 32, 43, 43}, "×")) {
        ui.nav.Back();
        return;
    }
    Tabs(L, cw);
    {
        // The block ends the column before Footer runs, so the footer keeps its fixed place and
        // doesn't scroll with the list.
        const ScrollColumn column{ui, {L + 14, 151, cw - 28, H - 246}};
        const auto* raid = Client<online::RaidClient>(ui);
        // MarchList uses the client and its state without a test of its own and relies on this
        // branch. The reports wait for the raid state too, even those of the other services.
        if (!raid || !raid->State) {
            ui.kit.Text(Locale020::T("Loading saved marches…"), ui.styles.subtitle);
            if (raid) ui.kit.Text(Locale020::T(raid->Status), ui.styles.small);
            if (ui.kit.Btn("Retry", {}, raid && !raid->ActionBusy()))
                if (auto* client = Client<online::RaidClient>(ui)) client->Refresh();
        } else if (ui.nav.marchTab018 == 2) {
            MarchReports018();
        } else {
            MarchList();
        }
        Debt();
        // While the state is still missing, the status has already been shown beside "Retry", so
        // it is drawn here only once there is a state.
        if (const auto* client = Client<online::RaidClient>(ui); client && client->State)
            ui.kit.Text(Locale020::T(client->Status), ui.styles.small);
        gui::Gap(15);
    }
    Footer(L, R);
}

void MarchesScreen::Tabs(float L, float cw) {
    static constexpr const char* kTabs[] = {"Active", "Guild Rallies", "Reports"};
    // The 42 is 13 on either side and two gaps of 8. At cw 578 that leaves 536, or about 178.7 for
    // each tab.
    const float tw = (cw - 42) / 3;
    for (int i = 0; i < 3; ++i)
        if (ui.kit.Action018({L + 13 + (tw + 8) * static_cast<float>(i), 91, tw, 47}, kTabs[i], {}, true,
                             ui.nav.marchTab018 == i)) {
            ui.nav.marchTab018 = i;
            // The tabs differ in length, so a position kept from a long list could lie beyond the
            // end of a short one.
            ui.nav.scroll = {0, 0};
        }
}

void MarchesScreen::Debt() {
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    const std::vector<int> debt = ui.app->Game->S->raidDebt;
    // Also true for an empty list, so nothing is drawn unless at least one supply has a debt above
    // 0.
    if (std::none_of(debt.begin(), debt.end(), [](int v) { return v > 0; })) return;
    ui.kit.Text(Locale020::T("Unsettled raid losses"), ui.styles.subtitle);
    ui.kit.Text(Locale020::F("New supplies cover these offline losses first: {0}", RaidLootText(debt)), ui.styles.small);
}

void MarchesScreen::Footer(float L, float R) {
    const float H = ui.layout.H;
    ui.kit.FrameBand018({L + 4, H - 86, R - L - 8, 81});
    if (ui.kit.Action018({L + 16, H - 69, 91, 48}, "Back")) {
        ui.nav.Back();
        return;
    }
    const auto* raid = Client<online::RaidClient>(ui);
    if (ui.kit.Action018({R - 273, H - 69, 98, 48}, "Refresh", {}, raid && !raid->ActionBusy()))
        if (auto* client = Client<online::RaidClient>(ui)) client->Refresh();
    if (ui.kit.Action018({R - 164, H - 69, 148, 48}, "World Map")) ui.Open(Navigation::kWorld);
}

// ---- March list -----------------------------------------------------------------------------------------------

void MarchesScreen::MarchList() {
    const auto* raid = Client<online::RaidClient>(ui);
    const protocol::RaidReply& s = *raid->State;
    const double now = raid->Now();
    const int guild = PlayerGuild(ui);
    std::vector<protocol::RaidMarch> shown;
    for (const auto& m : s.marches) {
        // PlayerGuild gives 0 without a guild, and a march that is no rally has no guild above 0
        // either. The first test keeps those two zeros from matching.
        const bool rally = guild > 0 && m.rallyGuild == guild;
        // The rally tab keeps all of the guild's rallies. The active tab keeps marches the player
        // takes part in or is the target of, and guild rallies still gathering; once departed, a
        // rally without the player is left to the other tab.
        const bool keep = ui.nav.marchTab018 == 1
                              ? rally
                              : InRaidParty(m, s.self) || m.defender == s.self || (rally && m.created > now);
        if (keep) shown.push_back(m);
    }
    // Gathering rallies come first, then departed marches, and within either group the nearest
    // deadline leads. A rally leaving in 300 thus stands above a march arriving in 10. One value
    // of now serves the whole sort, so the order can't change between comparisons.
    std::stable_sort(shown.begin(), shown.end(), [now](const auto& l, const auto& r) {
        const int lk = l.created > now ? 0 : 1, rk = r.created > now ? 0 : 1;
        if (lk != rk) return lk < rk;
        return online::MarchTiming::Deadline(l, now) < online::MarchTiming::Deadline(r, now);
    });
    if (shown.empty()) {
        EmptyList(guild);
        return;
    }
    // The vector holds copies, so the loop goes on unharmed if a card's button replaces the raid
    // state.
    for (const auto& m : shown) {
        DrawMarchCard018(m);
        gui::Gap(10);
    }
}

void MarchesScreen::EmptyList(int guild) {
    const Rect r = gui::Reserve(0, 187, {.stretchWidth = true});
    ui.kit.ServicePanel018(r);
    const bool rallies = ui.nav.marchTab018 == 1;
    const char* text = rallies ? (guild > 0 ? "No guild rallies are gathering or marching right now."
                                            : "Join a guild to start or join rallies.")
                               : "No incoming or outgoing marches. Choose a target on the World Map.";
    Label(ui, {r.x + 25, r.y + 22, r.width - 50, 96}, Locale020::T(text), 19, engine::TextAlign::MiddleCenter);
    // A player without a guild can do nothing on the rally tab, so the button leads to the guild
    // directory; in the other cases it opens the map.
    if (rallies && guild == 0) {
        if (ui.kit.Action018({r.x + 24, r.y + 131, r.width - 48, 40}, "Find a Guild")) ui.Open("Guild directory");
    } else if (ui.kit.Action018({r.x + 24, r.y + 131, r.width - 48, 40}, "World Map")) {
        ui.Open(Navigation::kWorld);
    }
}

void MarchesScreen::DrawMarchCard018(const protocol::RaidMarch& m) {
    // A card's buttons stay its own while the marches before it arrive, start or end.
    const auto id = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); };
    // The march id fills the upper 32 bits, and the two other march numbers are mixed in further
    // down to tell apart cards whose march ids are alike. The cast through 32 unsigned bits
    // matters for negative ids such as a hunt's: -12 becomes 0xFFFFFFF4 and doesn't spread ones
    // over the upper half.
    const gui::IdScope key((id(m.id) << 32) ^ (id(m.frontierMarch) << 16) ^ id(m.legendMarch));
    const auto* raid = Client<online::RaidClient>(ui);
    const int self = raid->State->self;
    const double now = raid->Now();
    const bool gathering = now < m.created;
    // The gathering card is taller because its footer buttons are 44 high and end at 307, while
    // the marching card's single button is 38 high and ends at 301.
    const Rect r = gui::Reserve(0, gathering ? 326.0f : 312.0f, {.stretchWidth = true});
    ui.kit.ServicePanel018(r);
    CardTitle(r, m, self, now);
    CardTarget(r, m);
    CardSlots(r, m, self, gathering);
    const std::string remaining = Duration(online::MarchTiming::Remaining(m, now));
    ui.kit.ShadowText({r.x + 267, r.y + 187, r.width - 285, 47},
                      gathering ? Locale020::F("Departs in {0}", remaining) : remaining, 15, kWhite);
    const protocol::RaidMarch copy = m;  // the buttons below may replace the raid state
    if (gathering) GatheringFooter(r, copy, InRaidParty(m, self));
    else MarchingFooter(r, copy, m.defender == self, now);
}

void MarchesScreen::CardTitle(const Rect& r, const protocol::RaidMarch& m, int self, double now) {
    const bool gathering = now < m.created;
    // The order matters: an attack on the player reads "Incoming Attack" even when it is a rally,
    // and a rally the player has joined reads "Guild Rally", not "Your March".
    const std::string role = m.defender == self ? "Incoming Attack"
                             : m.rallyGuild > 0 ? "Guild Rally"
                             : InRaidParty(m, self) ? "Your March"
                                                    : "March";
    // A frontier march's "GATHERING" is its harvest; a rally's is its squads assembling.
    const std::string stage =
        Locale020::T(gathering ? "GATHERING|squads assembling for a rally" : online::MarchTiming::Stage(m, now));
    ui.kit.ShadowText({r.x + 17, r.y + 16, r.width - 34, 33}, Locale020::T(role) + " · " + stage, 18,
                      Kit::kHeadingInk, engine::TextAlign::MiddleLeft);
}

void MarchesScreen::CardTarget(const Rect& r, const protocol::RaidMarch& m) {
    const float x = r.x, y = r.y, w = r.width;
    const bool rally = m.rallyGuild > 0;
    ui.kit.Tile018({x + 15, y + 63, 102, 116});
    MarchTarget018(ui, {x + 19, y + 67, 94, 108}, m);
    Label(ui, {x + 132, y + 61, w - 149, 46}, MarchTargetName(m), 21);
    Label(ui, {x + 133, y + 108, w - 149, 43}, Locale020::F(rally ? "Leader: {0}" : "From: {0}", m.attackerName), 14);
    // A rally whose member list is empty still counts as one squad, so it reads 1/5 and not 0/5.
    const std::string squads =
        rally ? Locale020::F(" · {0}/5 squads", std::to_string(std::max<std::size_t>(1, m.members.size()))) : "";
    Label(ui, {x + 133, y + 152, w - 149, 24},
          Locale020::F("X: {0}   Y: {1}{2}", std::to_string(m.dx), std::to_string(m.dy), squads), 13);
}

// Prefers the player's own squad when the player is a member and that squad's team is filled in;
// otherwise the march's own team is used. Negative ids are empty places and are skipped, so a team
// of 7, -1, 3 shows as 7, 3 with no gap. At most five are returned.
std::vector<core::ArenaCreature> MarchesScreen::ShownCreatures(const protocol::RaidMarch& m, int self) {
    const auto own = std::find_if(m.members.begin(), m.members.end(), [&](const auto& p) { return p.id == self; });
    const auto& team = own != m.members.end() && !own->team.empty() ? own->team : m.team;
    std::vector<core::ArenaCreature> creatures;
    for (const auto& c : team)
        if (c.id >= 0 && creatures.size() < 5) creatures.push_back(c);
    return creatures;
}

// The five slots change their meaning at departure: while gathering they stand for squads and show
// the members' avatars, with a plus for a free place; afterwards they stand for the creatures of
// one squad.
void MarchesScreen::CardSlots(const Rect& r, const protocol::RaidMarch& m, int self, bool gathering) {
    const std::vector<core::ArenaCreature> creatures =
        gathering ? std::vector<core::ArenaCreature>() : ShownCreatures(m, self);
    for (int i = 0; i < 5; ++i) {
        // Tiles of 40 at a pitch of 47 starting at 20 end at 248, clear of the time text that
        // starts at 267.
        const Rect slot{r.x + 20 + 47 * static_cast<float>(i), r.y + 190, 40, 40};
        ui.kit.Tile018(slot);
        const Rect inner{slot.x + 2, slot.y + 2, 36, 36};
        const auto index = static_cast<std::size_t>(i);
        if (gathering) {
            if (index < m.members.size()) ui.portraits.KeeperAvatar(inner, m.members[index].id);
            else ui.kit.ShadowText(slot, "+", 24, kWhite);
        } else if (index < creatures.size()) {
            ui.kit.CreaturePicture(inner, creatures[index].id);
        } else {
            ui.kit.ShadowText(slot, "—", 16, kWhite);
        }
    }
}

// A join may go out through any of these five clients depending on the rally's kind, so one busy
// client holds back them all. A client that isn't there counts as idle.
bool MarchesScreen::AnyJoinBusy() const {
    const auto* raid = Client<online::RaidClient>(ui);
    const auto* boss = Client<online::WorldBossClient>(ui);
    const auto* legends = Client<online::LegendClient>(ui);
    const auto* frontier = Client<online::FrontierClient>(ui);
    const auto* realm = Client<online::RealmClient>(ui);
    return (raid && raid->ActionBusy()) || (boss && boss->Busy) || (legends && legends->ActionBusy()) ||
           (frontier && frontier->ActionBusy()) || (realm && realm->HuntPreparing);
}

void MarchesScreen::GatheringFooter(const Rect& r, const protocol::RaidMarch& m, bool party) {
    const float hw = (r.width - 48) / 2;
    const int guild = PlayerGuild(ui);
    // Four members leave the fifth place free. The guild has to match as well, with both ids above
    // 0, and a player already in the party can't join twice.
    const bool enabled =
        !party && m.rallyGuild > 0 && guild > 0 && m.rallyGuild == guild && m.members.size() <= 4 && !AnyJoinBusy();
    if (ui.kit.GoldAction018({r.x + 17, r.y + 263, hw, 44}, party ? "Squad Joined" : "Join Raid", {}, enabled)) {
        join_.JoinMarch018(m);
        // Joining has opened another page, so the rest of this footer is skipped for the pass.
        return;
    }
    if (ui.kit.Action018({r.x + 31 + hw, r.y + 263, hw, 44}, "View on Map")) FocusMarch018(ui, m);
}

void MarchesScreen::MarchingFooter(const Rect& r, const protocol::RaidMarch& m, bool defending, double now) {
    // The bar is red for an attack on the player and teal for other marches, matching the test
    // behind "Incoming Attack".
    ui.kit.Bar({r.x + 20, r.y + 241, r.width - 40, 9}, online::MarchTiming::Progress(m, now),
               defending ? Color{.95f, .3f, .35f, 1} : TalloryUI::teal);
    if (ui.kit.Action018({r.x + 17, r.y + 263, r.width - 34, 38}, "View on Map")) FocusMarch018(ui, m);
}

// ---- Merged reports -------------------------------------------------------------------------------------------

std::vector<MarchReport018> MarchesScreen::BuildReports() const {
    std::vector<MarchReport018> rows;
    RaidReports(ui, rows);
    FrontierReports(ui, rows);
    LegendReports(ui, rows);
    BossReports(ui, rows);
    HuntReports(ui, rows);
    // Newest first; the stable sort leaves reports of equal time in the order of the calls above.
    // A raid at 900, a boss fight at 950 and a hunt at 900 come out as boss, raid, hunt.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l.time > r.time; });
    return rows;
}

void MarchesScreen::MarchReports018() {
    // Built anew in every pass, so the replay buttons follow the clients' current busy state. The
    // rows belong to this call, and a replay started from one doesn't disturb the loop.
    const std::vector<MarchReport018> rows = BuildReports();
    if (rows.empty()) {
        ui.kit.Text(Locale020::T("Completed battles and harvesting trips will appear here. Rewards are saved automatically."));
        return;
    }
    for (const auto& row : rows) {
        ReportCard(row);
        gui::Gap(10);
    }
}

void MarchesScreen::ReportCard(const MarchReport018& row) {
    // The extra 100 makes room for the loot tiles, which end at 264, above the button at 288.
    // Without loot the button starts at 188, just below the detail text that ends at 184.
    const Rect r = gui::Reserve(0, row.loot ? 352.0f : 252.0f, {.stretchWidth = true});
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({x + 18, y + 15, w - 36, 32}, row.title, 22);
    if (row.picture) row.picture({x + 15, y + 60, 86, 100});
    Label(ui, {x + 118, y + 59, w - 135, 50}, row.target, 18);
    Label(ui, {x + 119, y + 112, w - 137, 25}, MonthDayTime(row.time), 13);
    Label(ui, {x + 119, y + 143, w - 137, 41}, row.detail, 14);
    if (row.loot) {
        // The 52 is 17 on either side and three gaps of 6, so a w of 592 gives tiles 135 wide.
        const float tw = (w - 52) / 4;
        for (int i = 0; i < 4; ++i) {
            const auto index = static_cast<std::size_t>(i);
            // A loot list shorter than four shows 0 for the missing supplies, and entries after
            // the fourth aren't drawn.
            ObjectiveReward018(ui, {x + 17 + (tw + 6) * static_cast<float>(i), y + 186, tw, 78}, nullptr,
                               index < row.loot->size() ? (*row.loot)[index] : 0, i);
        }
    }
    // The function is tested first, so rows without a replay (cancelled marches, harvests and
    // hunts) get no button at all, and an empty function is never called.
    if (row.replay && ui.kit.Action018({x + 18, y + h - 64, w - 36, 43}, "Watch Battle", {}, row.replayEnabled))
        row.replay();
}

}  // namespace ui
