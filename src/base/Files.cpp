/*
 * File access over POSIX calls, with failures reported as IoError. Replacing a file safely rests
 * on one order: write the new content under another name, sync it, rename it over the old one,
 * then sync the folder so that the rename itself survives a crash. WriteDurably does all of this,
 * and ReplaceKeeping does the later steps for a file already written.
 */
#include "base/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace base::files {
namespace fs = std::filesystem;
namespace {

// The default argument reads errno at the moment of the call, before formatting the message can
// change it.
[[noreturn]] void Fail(std::string_view what, const Path& path, int error = errno) {
    throw IoError(fmt::format("{} {}: {}", what, path.string(), std::strerror(error)));
}

class Descriptor {
public:
    // Opening never throws, so users check Valid before Get. O_CLOEXEC keeps the descriptor from
    // leaking into programs the process starts.
    Descriptor(const Path& path, int flags, mode_t mode = 0644) : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void WriteAll(int fd, std::string_view content, const Path& path) {
    while (!content.empty()) {
        // One call may take only part of the content, so the loop drops what was written and goes
        // on; an interrupted call is simply repeated.
        const auto written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write", path);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

Path FolderOf(const Path& path) {
    // A bare name such as "a.json" has an empty parent, which could not be opened for syncing.
    const auto parent = path.parent_path();
    return parent.empty() ? Path(".") : parent;
}

}  // namespace

bool Exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

void MakeFolders(const Path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw IoError(fmt::format("Cannot create folder {}: {}", folder.string(), error.message()));
}

std::string Read(const Path& path, std::uintmax_t limit) {
    Descriptor file(path, O_RDONLY);
    if (!file.Valid()) Fail("Cannot open", path);
    std::string content;
    char buffer[65536];
    while (true) {
        const auto got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot read", path);
        }
        if (got == 0) break;
        // Checked before appending, so the content never grows past the limit; a file of exactly
        // that size still passes.
        if (content.size() + static_cast<std::size_t>(got) > limit)
            throw IoError(fmt::format("File {} is larger than {} bytes", path.string(), limit));
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

std::optional<std::string> TryRead(const Path& path, std::uintmax_t limit) {
    try {
        return Read(path, limit);
    } catch (const IoError&) {
        // A missing, unreadable or oversized file all look the same to the caller.
        return std::nullopt;
    }
}

void SyncFolder(const Path& folder) {
    Descriptor dir(folder, O_RDONLY | O_DIRECTORY);
    if (!dir.Valid()) Fail("Cannot open folder", folder);
    // EINVAL is let through because some file systems cannot sync a folder.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) Fail("Cannot sync folder", folder);
}

void SyncFile(const Path& path) {
    Descriptor file(path, O_RDONLY);
    if (!file.Valid()) Fail("Cannot open", path);
    if (::fsync(file.Get()) != 0) Fail("Cannot sync", path);
}

// Truncates in place, so a crash midway leaves a partial file; use WriteDurably for a file whose
// old content matters.
void WriteSynced(const Path& path, std::string_view content) {
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file.Valid()) Fail("Cannot create", path);
    WriteAll(file.Get(), content, path);
    if (::fsync(file.Get()) != 0) Fail("Cannot sync", path);
    // Closed by hand because the destructor ignores errors; Release first gives up ownership, so
    // it is not closed twice.
    if (::close(file.Release()) != 0) Fail("Cannot close", path);
}

void WriteDurably(const Path& path, std::string_view content) {
    // Beside the target, so that the rename stays within one file system and replaces it in one
    // step.
    const Path temporary = Path(path.string() + ".tmp");
    WriteSynced(temporary, content);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("Cannot rename over", path);
    SyncFolder(FolderOf(path));
}

void Copy(const Path& from, const Path& to, bool overwrite) {
    if (!overwrite && Exists(to)) throw IoError(fmt::format("Cannot copy to {}: it exists", to.string()));
    WriteDurably(to, Read(from));
}

// The replacement must already be synced, as only the folders are synced here. The old target is
// linked rather than moved, so its name exists throughout; without a target, the previous file
// stays as it is.
void ReplaceKeeping(const Path& replacement, const Path& target, const Path& previous) {
    if (Exists(target)) {
        const Path staged = Path(previous.string() + ".tmp");
        // A staged file left by an interrupted run would make link fail.
        Delete(staged);
        // Where hard links are not possible, a full copy takes their place.
        if (::link(target.c_str(), staged.c_str()) != 0) Copy(target, staged, true);
        if (::rename(staged.c_str(), previous.c_str()) != 0) Fail("Cannot rename over", previous);
    }
    if (::rename(replacement.c_str(), target.c_str()) != 0) Fail("Cannot rename over", target);
    SyncFolder(FolderOf(target));
    if (FolderOf(previous) != FolderOf(target)) SyncFolder(FolderOf(previous));
}

void RenameUnsynced(const Path& from, const Path& to) {
    // The new name may be lost in a crash until its folder is synced.
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("Cannot rename " + from.string() + " to", to);
}

void Rename(const Path& from, const Path& to) {
    RenameUnsynced(from, to);
    SyncFolder(FolderOf(to));
}

void Delete(const Path& path) {
    // A file that is already gone counts as deleted, which ReplaceKeeping relies on.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("Cannot delete", path);
}

void DeleteTree(const Path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) throw IoError(fmt::format("Cannot delete folder {}: {}", folder.string(), error.message()));
}

std::vector<Path> List(const Path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<Path> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        // The length test stops prefix and suffix from sharing characters: "a." and ".b" do not
        // match "a.b".
        if (name.starts_with(prefix) && name.ends_with(suffix) && name.size() >= prefix.size() + suffix.size())
            found.push_back(it->path());
    }
    // Directories are read in no fixed order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace base::files
