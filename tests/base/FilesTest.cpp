/*
 * Checks the base library's file, rounding, digest, encoding and time helpers by their visible
 * results. The file tests share a fixture that gives each test a folder of its own and deletes it
 * afterwards. The others need no setup and compare fixed inputs with known outputs.
 */
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Rounding.h"
#include "base/Time.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The folder's name ends in a new GUID, so tests that run at the same time do not meet in one
// folder.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-files-" + base::NewGuid());
        base::files::MakeFolders(folder);
    }
    void TearDown() override { base::files::DeleteTree(folder); }
    base::Path folder;
};

TEST_F(FilesTest, DurableWriteReplacesWholeAndLeavesNoTemporary) {
    const auto path = folder / "save.json";
    base::files::WriteDurably(path, "one");
    base::files::WriteDurably(path, "two");
    EXPECT_EQ(base::files::Read(path), "two");
    // The name beside the target must be free again once the write has returned.
    EXPECT_FALSE(base::files::Exists(folder / "save.json.tmp"));
}

TEST_F(FilesTest, ReplaceKeepingPreservesThePreviousFile) {
    const auto target = folder / "save.json";
    base::files::WriteDurably(target, "old");
    base::files::WriteDurably(folder / "new", "new");
    base::files::ReplaceKeeping(folder / "new", target, folder / "save.json.previous");
    EXPECT_EQ(base::files::Read(target), "new");
    EXPECT_EQ(base::files::Read(folder / "save.json.previous"), "old");
}

TEST_F(FilesTest, ListsByPrefixAndSuffixAndRefusesLargeReads) {
    // Written with 2 before 1, so the check on the first result below also proves that the list is
    // sorted.
    for (const char* name : {"a.checkpoint-2", "a.checkpoint-1", "a.json", "b.checkpoint-1"})
        base::files::WriteDurably(folder / name, "x");
    const auto found = base::files::List(folder, "a.checkpoint-");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].filename(), "a.checkpoint-1");
    // A limit of 0 bytes refuses even this file of one byte, while a missing file is an empty
    // result for TryRead and no exception.
    EXPECT_THROW(base::files::Read(folder / "a.json", 0), base::IoError);
    EXPECT_FALSE(base::files::TryRead(folder / "missing").has_value());
}

TEST_F(FilesTest, FailedWriteKeepsTheOldContent) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const auto path = folder / "save.json";
    base::files::WriteDurably(path, "kept");
    // Without write permission on the folder no file can be created or renamed in it, so the write
    // must fail before it touches the old content.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(base::files::WriteDurably(path, "lost"), base::IoError);
    // Must be undone before the test ends, or TearDown could not delete the folder's content.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(base::files::Read(path), "kept");
}

TEST(Rounding, TiesGoToEven) {
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2. The values just beside 2.5 show
    // that only exact ties are treated so.
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0}, {-1.5, -2}, {12.5, 12},
                                               {2.4999, 2}, {2.5001, 3}, {-2.5, -2}};
    for (const auto& [in, out] : cases) EXPECT_EQ(base::RoundEven(in), out) << in;
    EXPECT_EQ(base::RoundEven(11.5f), 12.0f);
    // Too large a value stops at the largest int, and not-a-number becomes 0.
    EXPECT_EQ(base::RoundToInt(1e300), 2147483647);
    EXPECT_EQ(base::RoundToInt(std::nan("")), 0);
}

TEST(Crypto, KnownDigestsGuidsAndBase64) {
    EXPECT_EQ(base::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const auto guid = base::NewGuid();
    EXPECT_EQ(guid.size(), 32u);
    EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(guid, base::NewGuid());
    EXPECT_EQ(base::Base64Encode("hello"), "aGVsbG8=");
    EXPECT_EQ(base::Base64Decode("aGVsbG8="), "hello");
    // The same text without its padding is refused, as is one with a space inside.
    EXPECT_FALSE(base::Base64Decode("aGVsbG8").has_value());
    EXPECT_FALSE(base::Base64Decode("a b=").has_value());
}

TEST(Time, TicksAndStamps) {
    // Ticks are 100 nanoseconds long and counted from the start of year 1, so the Unix epoch is
    // already a large number.
    EXPECT_EQ(base::UnixToTicks(0), 621355968000000000LL);
    EXPECT_EQ(base::FormatUtcSortable(0), "1970-01-01 00:00:00Z");
    // The fraction .25 becomes the last group, 250 milliseconds.
    EXPECT_EQ(base::FormatUtcStamp(1790000000.25), "20260921-141320-250");
}

}  // namespace
