#pragma once
// Stored key-value settings: ints, floats and strings under string keys, kept in one JSON file in the data folder
// and written durably on every change, so a journal stored before a request is on disk when the request leaves.
// A damaged file is a warning: it is kept beside as "<name>.damaged-<stamp>" and the settings start empty.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class StoredSettings {
public:
    // The settings file "settings.json" of the data folder.
    static StoredSettings& Shared();

    explicit StoredSettings(std::filesystem::path file);

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file again when the last write failed; every change is written already.
    void Save();
    // False when the last write failed (a full disk); the values stay in memory and the next change retries.
    bool LastWriteSucceeded() const { return written_; }
    const std::filesystem::path& File() const { return file_; }

private:
    struct Values {
        std::map<std::string, int, std::less<>> ints;
        std::map<std::string, float, std::less<>> floats;
        std::map<std::string, std::string, std::less<>> strings;
    };
    void Load();
    void Write();
    void Forget(std::string_view key);

    std::filesystem::path file_;
    Values values_;
    bool written_ = true;
};

}  // namespace engine
