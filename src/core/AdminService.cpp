/*
 * Runs text commands against the live game state. `Run` checks permission, hands the command to
 * `Execute`, then logs the power and crowns from before and after it; `Execute` edits the state
 * directly or goes through the game and save services. A command may replace the state object, so
 * references into the old one must not be used after that.
 */
#include "core/AdminService.h"

#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <optional>

namespace core {
namespace {

// Commands that change nothing of the saved settlement, which the server's copy would otherwise overrule.
constexpr std::array<std::string_view, 4> kServerSafe{"free", "backup", "clear", "export"};

// A decimal whole number within [low, high], or none.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // `from_chars` stops at the first character that is no digit and still reports success, so the
    // end must be compared too: "12x" is refused here. A leading plus or space fails in the parse
    // itself.
    if (text.empty() || error != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

std::string LocalClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

std::function<bool()> AdminService::AllowedCheck;

// Calling an empty `std::function` would throw, so it is tested first; without an installed check
// the answer is no.
bool AdminService::Allowed() { return AllowedCheck && AllowedCheck(); }

AdminService::AdminService(std::shared_ptr<GameService> game, std::shared_ptr<SaveStore> save)
    : g_(std::move(game)), save_(std::move(save)) {}

bool AdminService::Run(const std::string& command, int index, const std::string& value) {
    const auto g = g_;  // kept alive for the whole command
    if (!Allowed()) return g->Reject("Sign in with an administrator account to use these tools.");
    if (g->ServerOwned020() && std::find(kServerSafe.begin(), kServerSafe.end(), command) == kServerSafe.end())
        return g->Reject(
            "Use the server Admin panel for saved account corrections. Local overrides cannot replace a "
            "server-protected Tallory.");
    const auto figures = [&] {
        const auto& wallet = g->S->wallet;  // the state may have been replaced by the command
        return std::to_string(g->TotalPower()) + ", crowns=" + std::to_string(wallet.empty() ? 0 : wallet[0]);
    };
    // Taken before the command runs, since `figures` reads whatever state is current when it is
    // called.
    const std::string before = figures();
    const bool ok = Execute(command, index, value);
    // The line is added after the command has run: "clear" therefore leaves a log with just its
    // own line, and "export" writes a file without its own. A command that throws adds no line.
    AddLine(LocalClock() + "  " + command + " [" + std::to_string(index) + ", " + value + "]  power=" + before +
            " -> power=" + figures() + "  " + (ok ? "OK" : "REJECTED"));
    g->Touch(ok ? "Developer action: " + command : "Invalid developer input.");
    return ok;
}

void AdminService::AddLine(std::string line) {
    log_.push_back(std::move(line));
    while (log_.size() > LogLimit) log_.pop_front();
}

bool AdminService::Execute(const std::string& command, int index, const std::string& value) {
    auto& g = *g_;
    // Valid only while `g.S` still holds this object; the branches that can replace it, such as
    // "reset", do not touch `s` afterwards.
    auto& s = *g.S;
    if (command == "god") {
        g.Invulnerable = !g.Invulnerable;
    } else if (command == "free") {
        g.FreeShop = !g.FreeShop;
    } else if (command == "instant") {
        g.InstantBuild = !g.InstantBuild;
    } else if (command == "grant") {
        const auto amount = WholeNumber(value, 1, 1000000);
        if (index < 0 || index >= kResourceCount || !amount) return false;
        g.Add(index, *amount);
    } else if (command == "bundle") {
        // Slots 0 to 4, coins to essence, get 1000; slots 5 to 7, gems, charms and potions, get
        // 50.
        for (int r = 0; r < kResourceCount; ++r) g.Add(r, r <= Slot(Resource::Essence) ? 1000 : 50);
    } else if (command == "level") {
        return SetResidentLevel(index, value);
    } else if (command == "unlock") {
        for (auto& resident : s.residents) resident.recruited = true;
    } else if (command == "health") {
        s.hp = static_cast<float>(g.MaxHP());
    } else if (command == "teleport") {
        if (index < 0 || index > 2) return false;
        s.zone = index;
        s.x = 0;
        s.z = -3;
    } else if (command == "finish") {
        FinishBuildings();
    } else if (command == "advance") {
        const auto seconds = WholeNumber(value, 1, 28800);
        if (!seconds) return false;
        g.Advance(*seconds);
    } else if (command == "skip") {
        Skip();
    } else if (command == "backup") {
        save_->Backup(*g.S, g.Now);
    } else if (command == "restore") {
        return save_->Restore(g);
    } else if (command == "reset") {
        Reset();
    } else if (command == "export") {
        ExportLog();
    } else if (command == "clear") {
        log_.clear();
    } else {
        return false;
    }
    return true;
}

bool AdminService::SetResidentLevel(int index, const std::string& value) {
    auto& s = *g_->S;
    const auto level = WholeNumber(value, 1, 20);
    // Both upper limits count: with four residents in the state, index 4 is refused although it is
    // below six.
    if (index < 0 || index >= static_cast<int>(s.residents.size()) || index >= 6 || !level) return false;
    auto& resident = s.residents[static_cast<std::size_t>(index)];
    resident.recruited = true;
    resident.level = *level;
    return true;
}

void AdminService::FinishBuildings() {
    auto& g = *g_;
    // A target of 0 marks a building with no work under way, so its finish time is left alone. The
    // times must be set before `Advance` below is called, which gets zero seconds so that the
    // command itself adds no time.
    for (auto& b : g.S->buildings)
        if (b.target > 0) b.finish = g.Now;
    g.Advance(0);
}

void AdminService::Reset() {
    auto& g = *g_;
    // Backed up before anything changes: if this throws, the running state and the switches stay
    // as they were.
    save_->Backup(*g.S, g.Now);
    GameState fresh;
    fresh.intentionalReset = true;
    SaveMigration::Upgrade(fresh);
    g.S = std::make_shared<GameState>(std::move(fresh));
    g.FreeShop = g.Invulnerable = g.InstantBuild = false;
}

void AdminService::ExportLog() {
    std::string text;
    for (const auto& line : log_) text += line + "\n";
    base::files::WriteDurably(save_->Path().parent_path() / "admin-actions.txt", text);
}

void AdminService::Skip() {
    auto& g = *g_;
    // This copy of the pointer keeps `s` valid even if a claim replaces `g.S`, and lets the last
    // loop notice such a replacement and stop.
    const auto state = g.S;
    auto& s = *state;
    // These only raise a counter: 10 timber becomes 30, while 50 stays 50. The amounts match those
    // that the tutorial texts in the catalogue ask for.
    s.woodGathered = std::max(s.woodGathered, 30);
    s.essenceCollected = std::max(s.essenceCollected, 3);
    s.kills = std::max(s.kills, 2);
    for (const int r : {0, 2})
        if (r < static_cast<int>(s.residents.size())) s.residents[static_cast<std::size_t>(r)].recruited = true;
    // Raises a building to at least `level` and drops any work under way, so no old target or
    // finish time remains beside the new level. A building absent from the state is skipped.
    const auto finishAtLeast = [&](int building, int level) {
        if (building >= static_cast<int>(s.buildings.size())) return;
        auto& b = s.buildings[static_cast<std::size_t>(building)];
        b.level = std::max(b.level, level);
        b.target = 0;
        b.finish = 0;
    };
    finishAtLeast(Building::Apothecary, 1);
    finishAtLeast(Building::Manor, 2);
    g.Role(0, Building::Apothecary);
    // Role -2 is the squad, handled here as having three places. With residents 1, 3 and 4 in it,
    // resident 1 goes to -1 and resident 2 takes the place. If resident 2 is already in, nobody is
    // moved.
    if (s.residents.size() >= 6 && s.residents[2].role != -2) {
        int squad = 0;
        for (const auto& r : s.residents) squad += r.role == -2;
        if (squad >= 3)
            for (auto& r : s.residents)
                if (r.role == -2) {
                    // Stops after the first one, as a single free place is enough.
                    r.role = -1;
                    break;
                }
        g.Role(2, -2);
    }
    s.assignedRowan = true;
    s.bramSquad = true;
    // A chapter whose reward does not fit the wallet is refused; the skip stops there rather than retry for ever.
    while (g.S == state && s.quest < 9)
        if (!g.ClaimQuest()) break;
}

}  // namespace core
