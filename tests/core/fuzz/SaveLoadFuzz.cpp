// Any bytes in a save file or its siblings give a valid state or the recovery outcome, and every file that was
// there stays as it was. The input is split at "\n--\n" into the save file, ".previous", an ".invalid-" copy and a
// ".checkpoint-".

#include "base/Files.h"
#include "core/SaveStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("quillmoor-save-fuzz-" + std::to_string(::getpid()));
    return folder;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "save load fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    static constexpr std::string_view suffixes[] = {"", ".previous", ".invalid-1", ".checkpoint-20260101-000000-000"};
    std::map<std::string, std::string> files;
    std::size_t start = 0;
    for (const auto suffix : suffixes) {
        if (start > input.size()) break;
        const auto end = input.find("\n--\n", start);
        const auto piece = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::string name = std::string(core::SaveStore::FileName) + std::string(suffix);
        base::files::WriteDurably(Folder() / name, piece);
        files[name] = std::string(piece);
        if (end == std::string_view::npos) break;
        start = end + 4;
    }

    core::SaveStore store(Folder(), "fuzz");
    const core::GameState state = store.Load();
    if (!core::SaveStore::Valid(state)) Fail("loaded an invalid state");
    for (const auto& [name, content] : files)
        if (base::files::TryRead(Folder() / name) != content) Fail("a file was changed or removed");
    return 0;
}
