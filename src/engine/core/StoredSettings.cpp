/*
 * Mirrors three typed maps to one JSON file. The constructor loads the file once and the getters
 * read only memory; a change goes through the maps first and then rewrites the whole file through
 * Write. Write notes its outcome in written_, which Save reads to decide on another attempt.
 * Nothing here locks, so callers on several threads must take turns themselves.
 */
#include "engine/core/StoredSettings.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Time.h"
#include "engine/core/Application.h"

#include <cmath>

namespace engine {
namespace {

// 16u << 20 is 16,777,216 bytes, the limit handed to the read in Load.
constexpr std::uintmax_t kMaxSettingsBytes = 16u << 20;

struct SettingsFile {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::string, std::less<>> strings;
    JSON_FIELDS(ints, floats, strings);
};

}  // namespace

// Built on the first call, so DataFolder is asked once, at that moment, and the path stays fixed
// afterwards.
StoredSettings& StoredSettings::Shared() {
    static StoredSettings shared(Application::DataFolder() / "settings.json");
    return shared;
}

StoredSettings::StoredSettings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void StoredSettings::Load() {
    // A missing file is not damage: the maps stay empty and nothing is logged.
    if (!base::files::Exists(file_)) return;
    std::string problem;
    try {
        const auto parsed = base::FromJson<SettingsFile>(base::files::Read(file_, kMaxSettingsBytes));
        // Assigned only after the whole text has parsed, so a file that fails halfway leaves no
        // partial values.
        values_ = {parsed.ints, parsed.floats, parsed.strings};
        return;
    } catch (const std::exception& e) {
        // Copied out because the exception ends with its handler, while both warnings below still
        // need the text.
        problem = e.what();
    }
    // Keep the damaged file for whoever wants to look at it, and start empty.
    const auto kept = file_.string() + ".damaged-" + base::FormatUtcStamp(base::UnixNow());
    // A failed rename is caught too, so damaged settings do not make the constructor throw.
    try {
        base::files::Rename(file_, kept);
        base::LogWarning("Stored settings in {} are damaged ({}); kept as {} and starting empty", file_.string(),
                         problem, kept);
    } catch (const std::exception& e) {
        base::LogWarning("Stored settings in {} are damaged ({}) and could not be set aside ({}); starting empty",
                         file_.string(), problem, e.what());
    }
}

void StoredSettings::Write() {
    try {
        const SettingsFile file{values_.ints, values_.floats, values_.strings};
        base::files::MakeFolders(file_.parent_path());
        base::files::WriteDurably(file_, base::ToJson(file, {.indent = true}));
        written_ = true;
    } catch (const std::exception& e) {
        // The failure stops here: a setter returns normally and the maps keep the new value for a
        // later attempt.
        written_ = false;
        base::LogWarning("Stored settings could not be written: {}", e.what());
    }
}

int StoredSettings::GetInt(std::string_view key, int fallback) const {
    // Only the int map is searched, so a key stored as a float gives the fallback here although
    // HasKey is true.
    const auto it = values_.ints.find(key);
    return it == values_.ints.end() ? fallback : it->second;
}

float StoredSettings::GetFloat(std::string_view key, float fallback) const {
    const auto it = values_.floats.find(key);
    return it == values_.floats.end() ? fallback : it->second;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.strings.find(key);
    return it == values_.strings.end() ? std::string(fallback) : it->second;
}

bool StoredSettings::HasKey(std::string_view key) const {
    return values_.ints.contains(key) || values_.floats.contains(key) || values_.strings.contains(key);
}

// A key holds one value of one type: setting it as another type replaces it.
void StoredSettings::Forget(std::string_view key) {
    if (const auto it = values_.ints.find(key); it != values_.ints.end()) values_.ints.erase(it);
    if (const auto it = values_.floats.find(key); it != values_.floats.end()) values_.floats.erase(it);
    if (const auto it = values_.strings.find(key); it != values_.strings.end()) values_.strings.erase(it);
}

void StoredSettings::SetInt(std::string_view key, int value) {
    // Must come before the emplace, which would leave an existing entry of the same key unchanged.
    Forget(key);
    values_.ints.emplace(std::string(key), value);
    Write();
}

void StoredSettings::SetFloat(std::string_view key, float value) {
    // JSON has no number for NaN or infinity; the value stored before stays in place.
    if (!std::isfinite(value)) {
        base::LogWarning("Stored setting {} refused a value that is not a finite number", key);
        return;
    }
    Forget(key);
    values_.floats.emplace(std::string(key), value);
    Write();
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Forget(key);
    values_.strings.emplace(std::string(key), std::string(value));
    Write();
}

void StoredSettings::DeleteKey(std::string_view key) {
    // An absent key costs no disk write.
    if (!HasKey(key)) return;
    Forget(key);
    Write();
}

void StoredSettings::Save() {
    if (!written_) Write();
}

void StoredSettings::DeleteAll() {
    values_ = {};
    Write();
}

}  // namespace engine
