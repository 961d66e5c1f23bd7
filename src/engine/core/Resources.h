#pragma once
// Resources by path from the folder baked beside the program (`resources/`, or `QUILLMOOR_RESOURCES`). Paths are
// relative with forward slashes; "..", backslashes and absolute paths are refused (ids from the server end up in
// paths). Every lookup is cached, misses too, since screens ask for the same names every frame.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The bytes of the file at `path` (with its extension), or null when it is missing or the path is refused.
    static std::shared_ptr<const std::string> Bytes(std::string_view path);
    // A text resource by name: `name` itself when it has an extension, else "<name>.json", then "<name>.txt".
    static std::shared_ptr<const std::string> Text(std::string_view name);
    // The file for `path`, or none; `extensions` are tried in order when given (".png").
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions = {});

    // A relative path of plain segments: not empty, no "..", ".", empty segment, backslash, NUL or leading "/".
    static bool IsSafePath(std::string_view path);

    static std::filesystem::path Root();
    // Uses another root (an empty one: the usual one again) and forgets the cache (tests, tools).
    static void SetRoot(std::filesystem::path root);
    static void ClearCache();
};

}  // namespace engine
