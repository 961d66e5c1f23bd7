#include "core/SaveStore.h"

#include "base/Json.h"
#include "base/Log.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace core {
namespace {

constexpr std::string_view kBlocked = "Saving is blocked until your tallory is recovered.";
constexpr std::string_view kRejected = "Tallory could not be validated. Existing save files were preserved.";
constexpr std::string_view kNew = "A new tallory awaits.";
constexpr std::string_view kRecovered = "Your tallory was recovered from a saved backup.";
constexpr std::string_view kRestored = "Your preserved tallory has been restored.";
constexpr std::string_view kNeedsRecovery =
    "Your tallory needs recovery. All save files have been preserved. Please contact support before continuing.";
constexpr std::string_view kNoCheckpoint = "No checkpoint available.";
constexpr std::string_view kCheckpointInvalid = "Checkpoint failed validation.";

// Parses a state, requiring the keys that every written state has: none without them. Throws base::JsonError on
// text that is not JSON or has wrong types.
std::optional<GameState> ParseState(std::string_view text) {
    struct Target {
        GameState state;
        bool complete = false;
    } target;
    base::ParseJsonDocument(
        text,
        [](const base::JsonNode& root, void* context) {
            auto& t = *static_cast<Target*>(context);
            if (root.Type() != base::JsonNode::Kind::Object) root.Fail("a saved state");
            for (const std::string_view key : {"version", "wallet", "buildings"}) {
                const auto member = root.Find(key);
                if (!member || member->IsNull()) return;
            }
            base::ReadJson(root, t.state);
            t.complete = true;
        },
        &target);
    if (!target.complete) return std::nullopt;
    return std::move(target.state);
}

// Whether a save-style text reads back as a state that passes the upgrade and the validation.
bool ReadsBackValid(std::string_view text) {
    try {
        auto copy = base::FromJson<GameState>(text);
        return SaveStore::Valid(SaveMigration::Upgrade(copy));
    } catch (const base::JsonError&) {
        return false;
    }
}

// Whether a save-style text reads back as exactly the state it was written from: it is small enough to be read,
// and no text in it was changed on the way out (the writer puts U+FFFD for bytes that are not UTF-8, so a text
// without one holds every text as it stood).
bool ReadsBackUnchanged(std::string_view text) {
    return text.size() <= base::kJsonMaxBytes && text.find("\xEF\xBF\xBD") == std::string_view::npos;
}

bool Suspicious(const GameState& state) {
    return !state.intentionalReset && state.level <= 2 && state.quest <= 8 && !state.buildings.empty() &&
           state.buildings[0].level == 1;
}

// Of the files, the valid state with the greatest `savedUtc` that `accept` takes; the first of equals wins.
template <class Accept>
std::optional<GameState> Newest(const std::vector<base::Path>& files, Accept accept) {
    std::optional<GameState> best;
    for (const auto& file : files) {
        auto state = SaveStore::Read(file);
        if (!state || !accept(*state)) continue;
        if (!best || state->savedUtc > best->savedUtc) best = std::move(state);
    }
    return best;
}

}  // namespace

void SaveFiles::LinkOrCopy(const base::Path& from, const base::Path& to) {
    base::files::Delete(to);
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) base::files::Copy(from, to, true);
}

SaveStore::SaveStore(const base::Path& root, std::string appVersion, SaveFiles files)
    : path_(root / FileName), appVersion_(std::move(appVersion)), files_(std::move(files)) {
    base::files::MakeFolders(root);
}

base::Path SaveStore::Sibling(std::string_view suffix) const {
    return base::Path(path_.string() + std::string(suffix));
}

base::Path SaveStore::TickSibling(std::string_view prefix) const {
    // Two files in one tick get neighbouring numbers, so no preserved file is ever overwritten.
    for (auto ticks = base::UtcTicksNow();; ++ticks) {
        auto candidate = Sibling(std::string(prefix) + std::to_string(ticks));
        if (!base::files::Exists(candidate)) return candidate;
    }
}

std::optional<std::string> SaveStore::Serialise(const GameState& state) {
    try {
        return base::ToJson(state, kSaveStyle);
    } catch (const base::JsonError&) {
        return std::nullopt;
    }
}

std::optional<GameState> SaveStore::Read(const base::Path& path) {
    try {
        auto state = ParseState(base::files::Read(path));
        if (!state || !Valid(SaveMigration::Upgrade(*state))) return std::nullopt;
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

GameState SaveStore::Load() {
    notice_.clear();
    recoveryRequired_ = false;
    std::optional<GameState> current;
    if (base::files::Exists(path_)) current = Read(path_);
    if (current) {
        if (!Suspicious(*current) || base::files::Exists(Sibling(".recovered-092"))) return std::move(*current);
        if (auto restored = RestorePreserved(*current)) return std::move(*restored);
        return std::move(*current);
    }
    return LoadWithoutValidSave();
}

// A suspiciously fresh save may have replaced a real one that an earlier version set aside as invalid; the best
// such copy comes back once per folder, keeping the supplies that the raid service has confirmed since.
std::optional<GameState> SaveStore::RestorePreserved(const GameState& current) {
    const auto candidates = base::files::List(path_.parent_path(), std::string(FileName) + ".invalid-");
    auto restored = Newest(candidates, [&](const GameState& s) {
        return s.level > current.level && s.quest >= current.quest && s.buildings[0].level > 1;
    });
    if (!restored) return std::nullopt;
    if (current.raids && current.raids->baseline && current.raids->baseline->size() == 4) {
        restored->raids = current.raids;
        restored->raidDebt = current.raidDebt;
        for (std::size_t i = 0; i < 4 && i < restored->wallet.size() && i < current.wallet.size(); ++i)
            restored->wallet[i] = current.wallet[i];
    }
    const auto text = Serialise(*restored);
    if (!text) return std::nullopt;
    try {
        files_.copy(path_, TickSibling(".before-recovery-"));
        files_.write(Sibling(".recovered-092"), *text);
    } catch (const std::exception& e) {
        // Without its copies the replacement would not be reversible: keep playing the current save.
        base::LogWarning("Preserved tallory not restored: {}", e.what());
        return std::nullopt;
    }
    notice_ = kRestored;
    return restored;
}

bool SaveStore::RecoveredFromBackup() const { return notice_ == kRecovered; }

GameState SaveStore::LoadWithoutValidSave() {
    std::vector<base::Path> siblings;
    for (auto& file : base::files::List(path_.parent_path(), std::string(FileName) + "."))
        if (!file.filename().string().ends_with(".tmp")) siblings.push_back(std::move(file));
    const bool saveExists = base::files::Exists(path_);
    if (!saveExists && siblings.empty()) {
        notice_ = kNew;
        return GameState{};
    }
    if (saveExists) {
        try {
            files_.copy(path_, TickSibling(".invalid-"));
        } catch (const std::exception& e) {
            base::LogWarning("Unreadable save not copied aside: {}", e.what());
        }
    }
    if (auto recovered = Newest(siblings, [](const GameState&) { return true; })) {
        notice_ = kRecovered;
        return std::move(*recovered);
    }
    recoveryRequired_ = true;
    notice_ = kNeedsRecovery;
    GameState fresh;
    return std::move(SaveMigration::Upgrade(fresh));
}

void SaveStore::Save(GameState& state, double now) {
    if (recoveryRequired_) throw InvalidDataError(std::string(kBlocked));
    state.savedUtc = now;
    const auto text = Serialise(state);
    bool valid = false;
    if (text && ReadsBackUnchanged(*text)) {
        // Such a text reads back as the same state, field by field (every member is a field and numbers
        // round-trip), so an upgraded copy is validated as a reading of the file would be, without the parse.
        GameState copy = state;
        valid = Valid(SaveMigration::Upgrade(copy));
    } else if (text) {
        valid = ReadsBackValid(*text);
    }
    if (!valid) {
        // A number without a JSON form is written as null here only, so that the rejected state can be read.
        files_.write(
            TickSibling(".unsaved-"),
            text ? *text
                 : base::ToJson(state, {.indent = true, .absent = base::JsonAbsent::Null, .nonFiniteAsNull = true}));
        throw InvalidDataError(std::string(kRejected));
    }
    const bool exists = base::files::Exists(path_);
    const auto before = Sibling(".before-" + appVersion_);
    if (exists && !base::files::Exists(before)) files_.copy(path_, before);
    const auto temporary = Sibling(".tmp");
    files_.stage(temporary, *text);
    if (exists) {
        // The save file never goes missing: the old one gains the name ".previous" before the new one moves in.
        const auto staged = Sibling(".previous.tmp");
        files_.link(path_, staged);
        files_.rename(staged, Sibling(".previous"));
    }
    files_.rename(temporary, path_);
    files_.sync(path_.parent_path());
}

base::Path SaveStore::Backup(GameState& state, double now) {
    Save(state, now);
    auto checkpoint = Sibling(".checkpoint-" + base::FormatUtcStamp(base::UnixNow()));
    files_.copy(path_, checkpoint);
    return checkpoint;
}

void SaveStore::Save(GameService& g) { Save(*g.S, g.Now); }

base::Path SaveStore::Backup(GameService& g) { return Backup(*g.S, g.Now); }

bool SaveStore::Restore(GameService& g) {
    auto checkpoint = NewestCheckpoint(g.Now);
    if (!checkpoint.state) return g.Reject(checkpoint.refusal);
    g.S = std::make_shared<GameState>(std::move(*checkpoint.state));
    Save(g);
    g.Touch("Checkpoint restored. Offline gains are not replayed.");
    return true;
}

SaveStore::Checkpoint SaveStore::NewestCheckpoint(double now) const {
    auto checkpoints = base::files::List(path_.parent_path(), std::string(FileName) + ".checkpoint-");
    if (checkpoints.empty()) return {.state = std::nullopt, .refusal = std::string(kNoCheckpoint)};
    std::sort(checkpoints.begin(), checkpoints.end(), std::greater<>());
    auto state = ParseState(base::files::Read(checkpoints.front()));
    if (!state || !Valid(SaveMigration::Upgrade(*state)))
        return {.state = std::nullopt, .refusal = std::string(kCheckpointInvalid)};
    state->savedUtc = now;
    return {.state = std::move(state), .refusal = {}};
}

}  // namespace core
