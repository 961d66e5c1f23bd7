#pragma once
// Erases every trace of a deleted account on the device: its save folder with all siblings, its feature-request
// drafts, its journal entries and notification bookkeeping in the stored settings, and the device's pre-account
// save when that account had claimed it. Accounts wait in a durable queue until all of that succeeded, so a
// deletion that fails (a file in use, a missing permission) is tried again at the next launch.

#include "base/Files.h"
#include "core/StoredSettings.h"

#include <string_view>

namespace core {

class LocalErasure020 {
public:
    // The stored setting holding the queued account ids, decimal, separated by ",".
    static constexpr std::string_view Queue = "quillmoor.erasure020.pending";
    // The stored int naming the account that adopted the device's pre-account save.
    static constexpr std::string_view ClaimedSave = "quillmoor.save.claimed";

    // Queues an account; ids of 0 and below are ignored. Errors of the settings reach the caller.
    static void Schedule(StoredSettings& settings, int id);

    // Works off the whole queue under the persistent data folder `dataFolder`. Never fails: an account whose
    // erasure failed stays queued, with a warning in the log.
    static void Retry(StoredSettings& settings, const base::Path& dataFolder);

    // Deletes the folder of account `id` under `root`; a missing folder is no error. Throws std::invalid_argument
    // naming "id" for ids of 0 and below, base::IoError when the path would leave `root` or the deletion fails.
    static void DeleteAccountFolder(const base::Path& root, int id);

private:
    static void Erase(StoredSettings& settings, const base::Path& dataFolder, int id);
};

}  // namespace core
