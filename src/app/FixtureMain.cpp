// quillmoor-fixtures FOLDER: writes the review tours' fixture replies into FOLDER, each as the local game server
// would answer it.

#include "app/ReplayFixtures.h"
#include "app/ServerFixtures.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "server/GameServer.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Writes the record as JSON to the file FOLDER/name.json. A name may hold a subfolder:
// "Tests/ArenaReplay" becomes FOLDER/Tests/ArenaReplay.json, so the file's own parent is created
// here although main has already made FOLDER.
template <class R>
void Write(const std::filesystem::path& folder, const char* name, const R& record) {
    const auto file = folder / (std::string(name) + ".json");
    base::files::MakeFolders(file.parent_path());
    base::files::WriteDurably(file, base::ToJson(record));
}

// The store and guild fixtures, from accounts on a server of their own in a scratch folder.
void WriteServerFixtures(const std::filesystem::path& folder) {
    // The new GUID gives each run a scratch folder of its own, so two runs at the same time do not
    // open a server on the same files.
    const auto scratch = std::filesystem::temp_directory_path() / ("quillmoor-fixtures-" + base::NewGuid());
    try {
        {
            // The inner block destroys the server before DeleteTree removes the folder it was
            // opened on.
            server::GameServer server(scratch);
            server.Clock().Set(static_cast<double>(std::time(nullptr)));
            Write(folder, review::kShopFixture, app::ShopReviewFixture(server));
            Write(folder, review::kPricingFixture, app::PricingReviewFixture(server));
            Write(folder, review::kGuildFixture, app::GuildReviewFixture(server));
        }
        base::files::DeleteTree(scratch);
    } catch (...) {
        // Unwinding has already destroyed the server here, so the folder can go before the error
        // travels on to main.
        base::files::DeleteTree(scratch);
        throw;
    }
}

}  // namespace

// Exit codes: 2 for a wrong number of arguments, 1 when an exception stops the work, 0 when done.
// Fixtures written before a failure stay in FOLDER.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: quillmoor-fixtures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        base::files::MakeFolders(folder);
        Write(folder, "Tests/ArenaReplay", app::ArenaReviewReplay());
        Write(folder, "RaidReviewReplay", app::RaidReviewReplay());
        Write(folder, "BossReviewFight", app::BossReviewFight());
        WriteServerFixtures(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmoor-fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
