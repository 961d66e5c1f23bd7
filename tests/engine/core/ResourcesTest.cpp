/*
 * Checks which resource paths are accepted, then how files under a root folder are found, read and
 * cached. The second test builds a small folder in the temporary directory and points the static
 * Resources state at it. That state and the terminal log switch outlive the test, so both are set
 * back at its end.
 */
#include "base/Files.h"
#include "base/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine {
namespace {

TEST(Resources, RefusesPathsThatCouldLeaveTheRoot) {
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"Art/Creatures/ember-fox", true}, {"GameBalance", true},  {"Locale020/uk.json", true},
        {"../secret", false},             {"Art/../../x", false}, {"/etc/passwd", false},
        {"Art\\x", false},                {"", false},            {"Art//x", false},
        {"Art/./x", false},               {"Art/", false},        {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
    // The length is given because a view made from the literal alone would stop at the NUL and
    // test only "Art/x".
    EXPECT_FALSE(Resources::IsSafePath(std::string_view("Art/x\0y", 7)));
}

TEST(Resources, ReadsByPathAndCachesMissesToo) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("resources-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The folder's name repeats whenever the seed does, so leftovers of an earlier run go first.
    std::filesystem::remove_all(root);
    base::files::MakeFolders(root / "Art");
    base::files::WriteDurably(root / "GameBalance.json", "{\"walk\": 3}");
    // Six bytes with a NUL among them: the explicit length keeps the last two, and the size check
    // below shows that reading does not stop at the NUL.
    base::files::WriteDurably(root / "Art" / "moon.png", std::string("\x89PNG\0\1", 6));
    base::files::WriteDurably(root / "outside.txt", "out");
    Resources::SetRoot(root);
    base::Log::SetTerminal(false);

    ASSERT_TRUE(Resources::Text("GameBalance"));
    EXPECT_EQ(*Resources::Text("GameBalance"), "{\"walk\": 3}");
    ASSERT_TRUE(Resources::Bytes("Art/moon.png"));
    EXPECT_EQ(Resources::Bytes("Art/moon.png")->size(), 6u);
    EXPECT_EQ(Resources::Locate("Art/moon", {".jpg", ".png"}), root / "Art" / "moon.png");
    // outside.txt does exist in the root, so the null comes from refusing the path and not from a
    // missing file.
    EXPECT_EQ(Resources::Bytes("Art/../outside.txt"), nullptr);
    EXPECT_EQ(Resources::Bytes("Art/missing.png"), nullptr);

    // Files that appear later are not seen until the cache is cleared: misses are cached like hits.
    base::files::WriteDurably(root / "Art" / "missing.png", "now here");
    EXPECT_EQ(Resources::Bytes("Art/missing.png"), nullptr);
    Resources::ClearCache();
    EXPECT_NE(Resources::Bytes("Art/missing.png"), nullptr);

    base::Log::SetTerminal(true);
    std::filesystem::remove_all(root);
    Resources::SetRoot({});
}

}  // namespace
}  // namespace engine
