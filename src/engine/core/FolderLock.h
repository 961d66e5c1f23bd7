#pragma once
// An exclusive claim on a folder, so that a second game on the same data folder can stop with a clear message
// instead of both writing the same saves. The claim is a lock on "<folder>/.lock" held while the object lives;
// the system drops it when the process ends, however it ends.

#include <filesystem>
#include <optional>

namespace engine {

class FolderLock {
public:
    // The claim, or none when another process (or another claim in this one) holds the folder.
    static std::optional<FolderLock> Acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
