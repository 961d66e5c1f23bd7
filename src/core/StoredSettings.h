#pragma once
// The device's stored key-value settings as the game core sees them. The engine's settings store implements it
// for the game; a test passes a map.

#include <string>
#include <string_view>

namespace core {

class StoredSettings {
public:
    virtual ~StoredSettings() = default;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Writes the settings to disk.
    virtual void Flush() = 0;
};

}  // namespace core
