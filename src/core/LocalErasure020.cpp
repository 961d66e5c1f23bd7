/*
 * Keeps a comma-separated queue of account ids in the stored settings and works it off by deleting
 * what the device holds for each id. Schedule adds an id and flushes. Retry reads the queue, runs
 * Erase per id and writes back only the ids whose erasure threw. Erase can therefore run again for
 * an account that is already partly erased, so each of its steps has to tolerate data that is
 * gone.
 */
#include "core/LocalErasure020.h"

#include "base/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {
namespace {

// Stored-settings prefixes of the per-account journals, each followed by the account id.
constexpr std::array<std::string_view, 12> kJournalPrefixes{
    "quillmoor.arena.pending.",     "quillmoor.climb.pending.",    "quillmoor.commerce.pending.",
    "quillmoor.guild.advancement.", "quillmoor.frontier.pending.", "quillmoor.legend.pending.",
    "quillmoor.pacts018.",          "quillmoor.event019.",         "quillmoor.raid.march.",
    "quillmoor.boss.march.",        "quillmoor.sentinel.pending.", "quillmoor.realm.pending."};
constexpr int kNotificationSlots = 100;
constexpr std::string_view kSaveName = "player-v1.json";

// Empty pieces are kept: "7,,9" gives "7", "" and "9", and an empty text gives one empty piece.
// Both callers filter them out.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string text;
    for (const auto& piece : pieces) {
        if (!text.empty()) text += ',';
        text += piece;
    }
    return text;
}

// A whole decimal number above 0, or 0.
int PositiveId(std::string_view piece) {
    // The end check rejects trailing characters, so "12x" gives 0 rather than 12. An empty piece
    // or a number too large for int gives 0 through the error code.
    int id = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (error != std::errc() || end != piece.data() + piece.size() || id <= 0) return 0;
    return id;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void DeletePreAccountSave(const base::Path& dataFolder) {
    const std::string dotted = std::string(kSaveName) + ".";
    for (const auto& file : base::files::List(dataFolder, kSaveName)) {
        // The listing is narrowed again by exact name or by name plus a dot: "player-v1.json.bak"
        // goes, "player-v1.json2" stays.
        const auto name = file.filename().string();
        if (name == kSaveName || name.starts_with(dotted)) base::files::Delete(file);
    }
}

}  // namespace

void LocalErasure020::Schedule(StoredSettings& settings, int id) {
    if (id <= 0) return;
    std::vector<std::string> pieces;
    for (auto& piece : Split(settings.GetString(Queue)))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    const auto text = std::to_string(id);
    // An id that is already queued is not added twice; the comparison is on the decimal text.
    if (std::find(pieces.begin(), pieces.end(), text) == pieces.end()) pieces.push_back(text);
    settings.SetString(Queue, Join(pieces));
    settings.Flush();
}

void LocalErasure020::Erase(StoredSettings& settings, const base::Path& dataFolder, int id) {
    // Folders go first because their deletion can throw. The settings keys are then still
    // untouched, and the next attempt repeats the whole sequence.
    DeleteAccountFolder(dataFolder / "Accounts", id);
    DeleteAccountFolder(dataFolder / "Requests", id);
    const auto n = std::to_string(id);
    for (const auto prefix : kJournalPrefixes) settings.DeleteKey(std::string(prefix) + n);
    for (int slot = 0; slot < kNotificationSlots; ++slot) {
        const auto key = "quillmoor.fill." + n + "." + std::to_string(slot);
        settings.DeleteKey(key);
        settings.DeleteKey(key + ".stock");
    }
    settings.DeleteKey("quillmoor.climb.auto020." + n + ".start");
    settings.DeleteKey("quillmoor.climb.auto020." + n + ".stop");
    // The default 0 matches no account, since ids reaching this line are positive. The claim stays
    // stored, so a retry after a failed file deletion still finds it.
    if (settings.GetInt(ClaimedSave, 0) == id) DeletePreAccountSave(dataFolder);
}

void LocalErasure020::Retry(StoredSettings& settings, const base::Path& dataFolder) {
    try {
        std::vector<std::string> kept;
        for (const auto& piece : Split(settings.GetString(Queue))) {
            const int id = PositiveId(piece);
            // Unreadable pieces are dropped from the queue here, as they are never added to the
            // kept list.
            if (id == 0) continue;
            try {
                Erase(settings, dataFolder, id);
            } catch (const std::exception& e) {
                // One failing account does not stop the others; the loop goes on with the next id.
                kept.push_back(piece);
                base::Log::Warning("Deleted-account local cleanup will retry on the next launch.");
                base::LogInfo("Cleanup of account {} failed: {}", id, e.what());
            }
        }
        // The queue is rewritten only after the loop, so a run cut short leaves the old queue and
        // repeats its accounts.
        settings.SetString(Queue, Join(kept));
        settings.Flush();
    } catch (const std::exception& e) {
        base::Log::Warning("Deleted-account local cleanup will retry on the next launch.");
        base::LogInfo("Cleanup queue not stored: {}", e.what());
    }
}

void LocalErasure020::DeleteAccountFolder(const base::Path& root, int id) {
    if (id <= 0) throw std::invalid_argument("id");
    std::string full = std::filesystem::absolute(root).lexically_normal().string();
    while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
    // The closing slash makes the prefix test compare whole folder names: a sibling such as
    // "Accounts2" does not pass for "Accounts". A root of "/" already ends in one and gets no
    // second.
    const std::string prefix = full.ends_with("/") ? full : full + "/";
    const auto target = std::filesystem::absolute(base::Path(prefix + std::to_string(id))).lexically_normal();
    if (!StartsWithIgnoringCase(target.string(), prefix)) throw base::IoError("Invalid account cleanup path");
    base::files::DeleteTree(target);
}

}  // namespace core
