#pragma once
// The save file of one account folder: where it lies, how it is written so that a crash at any moment leaves the
// old or the new state, which copies are kept beside it, and which copy is played when the folder is opened.
// Every state it writes or loads has passed the save upgrade and the validation; a state that fails them is
// never written over good data and never loaded as if it were good.

#include "base/Files.h"
#include "core/Errors.h"
#include "core/GameState.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class GameService;

// The file steps of a save, so that a test can fail any one of them as a crash or a full disk would. `write` and
// `copy` are durable on their own (through a synced temporary file). A save proper costs two syncs: `stage` writes
// the new text into the temporary file and syncs its bytes, the renames only change names, and one `sync` of the
// folder after the last of them puts every name on disk before the save returns. The file's bytes are on disk
// before any name points at them, so a crash between the steps leaves the old or the new save under the name.
struct SaveFiles {
    using Write = std::function<void(const base::Path& path, std::string_view text)>;
    using Move = std::function<void(const base::Path& from, const base::Path& to)>;
    using Sync = std::function<void(const base::Path& folder)>;
    Write write = base::files::WriteDurably;
    Write stage = base::files::WriteSynced;
    Move copy = [](const base::Path& from, const base::Path& to) { base::files::Copy(from, to, true); };
    Move link = LinkOrCopy;  // a second name for the same file, or a copy where links are not possible
    Move rename = base::files::RenameUnsynced;
    Sync sync = base::files::SyncFolder;

    static void LinkOrCopy(const base::Path& from, const base::Path& to);
};

class SaveStore {
public:
    static constexpr std::string_view FileName = "player-v1.json";

    // A store for the save in `root` (created with its parents when missing). No file is read. `appVersion` names
    // the ".before-" copy that the first save of each app version keeps.
    SaveStore(const base::Path& root, std::string appVersion, SaveFiles files = {});

    const base::Path& Path() const { return path_; }
    const std::string& Notice() const { return notice_; }
    bool RecoveryRequired() const { return recoveryRequired_; }
    // The last load found the save damaged and took its newest readable backup instead.
    bool RecoveredFromBackup() const;

    // The state to play. Never fails: every read problem ends in one of its outcomes, and no file is deleted.
    GameState Load();

    // Writes `state` with `savedUtc` set to `now` (the game clock). Throws InvalidDataError when saving is
    // blocked or the state fails validation, base::IoError when the file system fails.
    void Save(GameState& state, double now);

    // Saves, then copies the save file to a new checkpoint; returns the checkpoint's path.
    base::Path Backup(GameState& state, double now);

    // The same for the rules engine's state at its clock.
    void Save(GameService& g);
    base::Path Backup(GameService& g);
    // Replaces the rules engine's state by the newest checkpoint and saves it; false after the engine's refusal
    // message. A checkpoint that is not JSON throws base::JsonError.
    bool Restore(GameService& g);

    // The newest checkpoint, upgraded, with `savedUtc` = `now` so that the time since it yields no offline
    // production, or the refusal text ("No checkpoint available.", "Checkpoint failed validation."). A checkpoint
    // that is not JSON throws base::JsonError. The caller installs the state and saves it.
    struct Checkpoint {
        std::optional<GameState> state;
        std::string refusal;
    };
    Checkpoint NewestCheckpoint(double now) const;

    // The full validation of a state that has passed the upgrade.
    static bool Valid(const GameState* state);
    static bool Valid(const GameState& state) { return Valid(&state); }
    // Not NaN, not infinite and not negative.
    static bool Finite(double value) { return value >= 0 && value <= 1.7976931348623157e308; }

    // A file's state, upgraded and validated, or none on any failure. A file counts as a state only when it has
    // the keys "version", "wallet" and "buildings", so that a pending-action file or "{}" is never taken for one.
    static std::optional<GameState> Read(const base::Path& path);

    // The save-style JSON of a state, or none when a number in it has no JSON form (NaN, infinity).
    static std::optional<std::string> Serialise(const GameState& state);

    // A file beside the save: its full path followed by `suffix` (".previous", ".tallory-action", ...).
    base::Path Sibling(std::string_view suffix) const;

private:
    base::Path TickSibling(std::string_view prefix) const;  // prefix + UTC ticks, never an existing name
    std::optional<GameState> RestorePreserved(const GameState& current);
    GameState LoadWithoutValidSave();

    base::Path path_;
    std::string appVersion_;
    SaveFiles files_;
    std::string notice_;
    bool recoveryRequired_ = false;
};

}  // namespace core
