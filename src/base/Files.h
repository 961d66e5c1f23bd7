#pragma once
// File operations of the game and the server. Writes survive a power cut: a temporary file is written and synced,
// renamed over the target, and the folder is synced. Every failure throws IoError with the path in its text.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Path = std::filesystem::path;

namespace files {

bool Exists(const Path& path);
void MakeFolders(const Path& folder);

// The whole file, or IoError; files above `limit` bytes are refused.
std::string Read(const Path& path, std::uintmax_t limit = 256u << 20);
// The whole file, or none when it does not exist or cannot be read.
std::optional<std::string> TryRead(const Path& path, std::uintmax_t limit = 256u << 20);

// Writes through "<path>.tmp", fsync, rename, folder fsync. The old content stays if anything fails.
void WriteDurably(const Path& path, std::string_view content);
// Writes `path` itself, created or emptied, and syncs its bytes. Its name is on disk once its folder is synced: for a
// temporary file that a rename then moves into place.
void WriteSynced(const Path& path, std::string_view content);

// Copies `from` to `to` durably; with overwrite false an existing `to` is an error.
void Copy(const Path& from, const Path& to, bool overwrite);

// Moves `replacement` over `target`, keeping the old target as `previous`. The target never goes missing: the old
// one is linked (or copied) to `previous` first, then the replacement is renamed over it.
void ReplaceKeeping(const Path& replacement, const Path& target, const Path& previous);

void Rename(const Path& from, const Path& to);
// A rename whose folder the caller syncs once after its last rename.
void RenameUnsynced(const Path& from, const Path& to);
// Deletes a file; a missing file is not an error.
void Delete(const Path& path);
// Deletes a folder and everything in it; a missing folder is not an error.
void DeleteTree(const Path& folder);

// Files directly in `folder` whose names start with `prefix` and end with `suffix`, sorted by name.
std::vector<Path> List(const Path& folder, std::string_view prefix = {}, std::string_view suffix = {});

// Syncs a folder so that renames in it are on disk.
void SyncFolder(const Path& folder);
// Syncs what was written to a file, through any descriptor, so that it is on disk.
void SyncFile(const Path& path);

}  // namespace files
}  // namespace base
