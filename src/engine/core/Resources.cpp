/*
 * Finds resource files under one root folder and keeps their bytes in a cache shared by all
 * callers. Bytes and Text go through BytesLocked, which checks the path, reads the file once and
 * remembers the result. Locate returns only a file path and asks the file system on each call. One
 * mutex guards root and cache; the functions ending in `Locked` expect it to be held.
 */
#include "engine/core/Resources.h"

#include "base/Files.h"
#include "base/Log.h"
#include "engine/core/Application.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {
namespace {

constexpr std::uintmax_t kMaxResourceBytes = 64u << 20;

struct ResourceState {
    std::mutex mutex;
    std::optional<std::filesystem::path> root;
    // `std::less<>` allows a lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> bytes;  // null: a known miss
};

ResourceState& state() {
    static ResourceState resources;
    return resources;
}

std::filesystem::path FindRoot() {
    if (const char* chosen = std::getenv("QUILLMOOR_RESOURCES"); chosen && *chosen) return chosen;
    const auto program = Application::ProgramFolder();
    for (const auto& candidate : {program / "resources", program.parent_path() / "share" / "quillmoor" / "resources"})
        if (std::filesystem::is_directory(candidate)) return candidate;
    // With no folder found, the first candidate is still the root, so lookups simply miss.
    return program / "resources";
}

bool HasExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    // Only the last segment counts: "ui.v2/menu" has no extension.
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.find('.') != std::string_view::npos;
}

// The root is searched for on first use and then kept until SetRoot.
const std::filesystem::path& RootLocked(ResourceState& s) {
    if (!s.root) s.root = FindRoot();
    return *s.root;
}

// Must not call Root() or Bytes(), which would lock the same non-recursive mutex again.
std::shared_ptr<const std::string> BytesLocked(ResourceState& s, std::string_view path) {
    if (const auto it = s.bytes.find(path); it != s.bytes.end()) return it->second;
    std::shared_ptr<const std::string> found;
    if (Resources::IsSafePath(path)) {
        const auto file = RootLocked(s) / std::filesystem::path(std::string(path));
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            try {
                found = std::make_shared<const std::string>(base::files::Read(file, kMaxResourceBytes));
            } catch (const base::IoError& e) {
                base::LogWarning("Resource {} could not be read: {}", path, e.what());
            }
        }
    } else {
        base::LogWarning("Resource path refused: {}", path);
    }
    // Misses, failed reads and refused paths are stored as null too, so each warns once, and a
    // file added later is not seen until the cache is cleared.
    s.bytes.emplace(std::string(path), found);
    return found;
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // `<=` lets a trailing slash be caught: for "a/" the start reaches 2, equal to the size, and
    // the empty last segment is refused.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<const std::string> Resources::Bytes(std::string_view path) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    return BytesLocked(s, path);
}

std::shared_ptr<const std::string> Resources::Text(std::string_view name) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    // A dot in the name may not be an extension, so a miss falls through: "item.1" is tried as it
    // is, then as "item.1.json" and "item.1.txt".
    if (HasExtension(name))
        if (auto found = BytesLocked(s, name)) return found;
    const std::string base(name);
    if (auto found = BytesLocked(s, base + ".json")) return found;
    return BytesLocked(s, base + ".txt");
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                      std::initializer_list<std::string_view> extensions) {
    if (!IsSafePath(path)) return std::nullopt;
    const auto root = Root();
    auto exists = [](const std::filesystem::path& file) {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    };
    if (extensions.size() == 0) {
        const auto file = root / std::string(path);
        return exists(file) ? std::optional(file) : std::nullopt;
    }
    for (const auto extension : extensions) {
        const auto file = root / (std::string(path) + std::string(extension));
        if (exists(file)) return file;
    }
    return std::nullopt;
}

std::filesystem::path Resources::Root() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    return RootLocked(s);
}

void Resources::SetRoot(std::filesystem::path root) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    if (root.empty()) s.root.reset();
    else s.root = std::move(root);
    // Cached entries are keyed by relative path and belong to the old root. Callers that still
    // hold bytes keep them alive through their shared_ptr.
    s.bytes.clear();
}

void Resources::ClearCache() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.bytes.clear();
}

}  // namespace engine
