/*
 * Exercises SaveStore on a real temporary folder: tests lay out a save and its siblings, load or
 * save, then compare the state, the notice and the files left behind. Load picks the state to play
 * from and may set copies aside, but the files it found must keep their bytes. Save validates
 * first, then replaces the save and keeps older copies. Two tests pass in their own SaveFiles,
 * whose functions stand for the single file steps, to stop a save midway or to time it. Opening a
 * second store on the same folder plays the part of the next program start.
 */
#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace core {
namespace {

namespace fs = std::filesystem;
using base::files::Exists;
using base::files::Read;

class SaveStoreTest : public ::testing::Test {
protected:
    // The process id and test name keep tests running at the same time out of each other's folder.
    // Leftovers of a crashed run are removed, but the folder is not created: Put or the store does
    // that.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quillmoor-save-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The suffix is joined straight to the file name: an empty one gives the save itself,
    // ".previous" gives player-v1.json.previous.
    base::Path File(std::string_view suffix) const {
        return folder_ / (std::string(SaveStore::FileName) + std::string(suffix));
    }
    void Put(std::string_view suffix, std::string_view text) const {
        fs::create_directories(folder_);
        base::files::WriteDurably(File(suffix), text);
    }
    static std::string Text(const GameState& s) { return base::ToJson(s, kSaveStyle); }

    // Directory iteration has no fixed order, so the names are sorted to make comparing whole
    // lists possible. The folder must exist, or the iterator throws.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Taken before Load, this lets a test prove byte for byte that every file it laid out is still
    // there unchanged; files added by Load do not disturb that check.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(folder_))
            contents[entry.path().filename().string()] = Read(entry.path());
        return contents;
    }
    // Matches by prefix, so ".before-" counts the copies made per app version as well as those
    // made before a recovery.
    int CountStartingWith(std::string_view suffix) const {
        int count = 0;
        for (const auto& name : Names())
            count += name.starts_with(std::string(SaveStore::FileName) + std::string(suffix));
        return count;
    }

    // A valid state of some progress.
    static GameState Played(int level, int quest, int manor, double savedUtc) {
        GameState s;
        // Upgrading comes first, so the values set afterwards are not touched by the migration and
        // the state is already at version 7.
        SaveMigration::Upgrade(s);
        s.level = level;
        s.quest = quest;
        s.buildings[0].level = manor;
        s.savedUtc = savedUtc;
        return s;
    }

    base::Path folder_;
};

TEST_F(SaveStoreTest, EmptyFolderOrOnlyATemporaryFileStartsFresh) {
    SaveStore store(folder_, "1.0");
    EXPECT_EQ(store.Path(), folder_ / "player-v1.json");
    EXPECT_EQ(store.Load(), GameState{});
    EXPECT_EQ(store.Notice(), "A new tallory awaits.");
    // A complete, valid state in the temporary file is still ignored: such a file belongs to a
    // write that never got as far as its rename.
    Put(".tmp", Text(Played(9, 5, 4, 10)));
    EXPECT_EQ(store.Load(), GameState{});
    EXPECT_EQ(store.Notice(), "A new tallory awaits.");
    EXPECT_FALSE(store.RecoveryRequired());
}

TEST_F(SaveStoreTest, CorruptSaveFallsBackToTheNewestValidSibling) {
    Put("", "{\"version\": 7, \"wallet\": [");
    Put(".previous", Text(Played(5, 4, 3, 100)));
    // This checkpoint was saved at 200 and .previous at 100, so the checkpoint wins. The action
    // and upload files share the save's name prefix but must not count as candidates.
    Put(".checkpoint-20260101-000000-000", Text(Played(6, 4, 3, 200)));
    Put(".tallory-action", R"({"kind":"build","version":1,"index":2})");
    Put(".cloud-upload", "{}");
    SaveStore store(folder_, "1.0");
    const GameState loaded = store.Load();
    EXPECT_EQ(loaded.level, 6);
    EXPECT_EQ(store.Notice(), "Your tallory was recovered from a saved backup.");
    // The unreadable save is copied aside, not moved: the original text is still in place
    // afterwards.
    EXPECT_EQ(CountStartingWith(".invalid-"), 1);
    EXPECT_EQ(Read(File("")), "{\"version\": 7, \"wallet\": [");
}

TEST_F(SaveStoreTest, FilesThatAreNotStatesNeverWin) {
    Put("", "not json");
    // Both siblings are well-formed JSON, so parsing alone cannot rule them out. If either passed
    // for a state, the player would silently start over instead of being told to recover.
    Put(".tallory-action", R"({"kind":"build","nonce":"ab","index":2})");
    Put(".recovered-092", "{}");
    SaveStore store(folder_, "1.0");
    store.Load();
    EXPECT_TRUE(store.RecoveryRequired());
    EXPECT_EQ(store.Notice(),
              "Your tallory needs recovery. All save files have been preserved. Please contact support before "
              "continuing.");
}

TEST_F(SaveStoreTest, OnlyInvalidFilesRequireRecoveryAndBlockSaving) {
    Put("", "garbage");
    // This one parses but fails validation, as its wallet and buildings are empty.
    Put(".previous", "{\"version\": 7, \"wallet\": [], \"buildings\": []}");
    const auto before = Contents();
    SaveStore store(folder_, "1.0");
    GameState loaded = store.Load();
    EXPECT_TRUE(store.RecoveryRequired());
    EXPECT_EQ(loaded.version, 7);
    // Unlike in an empty folder, the state handed out here is migrated and valid. Saving is
    // therefore refused because of the store's recovery flag, not because of the state.
    EXPECT_TRUE(SaveStore::Valid(loaded));
    for (const auto& [name, text] : before) EXPECT_EQ(Read(folder_ / name), text) << name;
    EXPECT_EQ(CountStartingWith(".invalid-"), 1);
    try {
        store.Save(loaded, 5);
        FAIL() << "saved while recovery is required";
    } catch (const InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Saving is blocked until your tallory is recovered.");
    }
    EXPECT_EQ(Read(File("")), "garbage");
}

TEST_F(SaveStoreTest, SuspiciouslyFreshSaveGetsThePreservedTalloryBackOnce) {
    GameState fresh = Played(1, 3, 1, 500);
    // The first four wallet amounts equal the raid baseline. Both must survive the recovery
    // together, or journal and wallet would no longer agree.
    fresh.raids = RaidSave{.stream = "s", .seq = 2, .baseline = std::vector<int>{7, 8, 9, 10}};
    fresh.wallet = {7, 8, 9, 10, 0, 0, 0, 0};
    Put("", Text(fresh));
    Put(".invalid-1", Text(Played(12, 7, 5, 300)));
    // Wins over the level 12 copy because it was saved later, at 400 against 300; the level does
    // not decide. Files named .invalid- may hold perfectly valid states.
    Put(".invalid-2", Text(Played(10, 7, 5, 400)));
    Put(".invalid-3", Text(Played(30, 2, 5, 900)));  // a lower quest never wins
    SaveStore store(folder_, "1.0");
    const GameState restored = store.Load();
    EXPECT_EQ(store.Notice(), "Your preserved tallory has been restored.");
    EXPECT_EQ(restored.level, 10);
    EXPECT_EQ(restored.raids, fresh.raids);
    EXPECT_EQ(std::vector<int>(restored.wallet.begin(), restored.wallet.begin() + 4), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(CountStartingWith(".before-recovery-"), 1);
    EXPECT_EQ(base::FromJson<GameState>(Read(File(".recovered-092"))), restored);
    // The recovered state goes to its own file and the main save stays as it was, so the recovery
    // lasts only once the caller saves what Load returned.
    EXPECT_EQ(Read(File("")), Text(fresh));

    // No save came in between, yet the second start gets the fresh state back without a notice:
    // the recovery is offered one time.
    SaveStore again(folder_, "1.0");
    EXPECT_EQ(again.Load().level, 1);
    EXPECT_EQ(again.Notice(), "");
}

TEST_F(SaveStoreTest, IntentionalResetIsLoadedAsItIs) {
    GameState reset = Played(1, 0, 1, 5);
    // Level 1 and quest 0 beside a richer preserved copy would otherwise look like a lost save;
    // this flag keeps the old progress from coming back.
    reset.intentionalReset = true;
    Put("", Text(reset));
    Put(".invalid-1", Text(Played(12, 7, 5, 300)));
    SaveStore store(folder_, "1.0");
    EXPECT_EQ(store.Load(), reset);
    EXPECT_EQ(CountStartingWith(".before-recovery-"), 0);
}

TEST_F(SaveStoreTest, SavesKeepPreviousAndOneCopyPerAppVersion) {
    GameState s = Played(3, 2, 1, 0);
    SaveStore first(folder_, "1.0");
    first.Save(s, 100);
    // Save writes the given time into the caller's state, so the state in memory equals the one on
    // disk.
    EXPECT_EQ(s.savedUtc, 100);
    EXPECT_EQ(Names(), std::vector<std::string>{"player-v1.json"});
    const std::string firstText = Read(File(""));
    s.level = 4;
    first.Save(s, 200);
    EXPECT_EQ(Read(File(".previous")), firstText);
    EXPECT_EQ(Read(File(".before-1.0")), firstText);

    // The first save of version 1.1 replaces level 4, which becomes .before-1.1. The second
    // replaces level 5: .previous moves on to 5, but .before-1.1 stays at 4, the last state from
    // before the update.
    SaveStore updated(folder_, "1.1");
    s.level = 5;
    updated.Save(s, 300);
    const std::string beforeUpdate = Read(File(".before-1.1"));
    EXPECT_EQ(base::FromJson<GameState>(beforeUpdate).level, 4);
    s.level = 6;
    updated.Save(s, 400);
    EXPECT_EQ(Read(File(".before-1.1")), beforeUpdate);
    EXPECT_EQ(CountStartingWith(".before-"), 2);
    EXPECT_EQ(base::FromJson<GameState>(Read(File(".previous"))).level, 5);
    EXPECT_EQ(SaveStore(folder_, "1.1").Load(), s);
}

TEST_F(SaveStoreTest, TextThatIsNotUtf8IsSavedAsItReadsBack) {
    GameState s = Played(3, 2, 1, 0);
    // The byte FF never occurs in UTF-8. It comes back as the replacement character U+FFFD, in
    // bytes EF BF BD, and the rest of the text is kept.
    s.upgradeAcknowledged = {"1.0 \xff", "1.1"};
    SaveStore store(folder_, "1.0");
    store.Save(s, 10);
    const auto loaded = SaveStore(folder_, "1.0").Load();
    EXPECT_EQ(loaded.upgradeAcknowledged, (std::vector<std::string>{"1.0 \xEF\xBF\xBD", "1.1"}));
    EXPECT_EQ(loaded.level, 3);
    // A state that fails the validation is refused whichever way it is checked.
    s.wallet[0] = -5;
    EXPECT_THROW(store.Save(s, 20), InvalidDataError);
    EXPECT_EQ(SaveStore(folder_, "1.0").Load().wallet[0], loaded.wallet[0]);
}

TEST_F(SaveStoreTest, InvalidStatesGoAsideAndLeaveTheSaveAlone) {
    GameState s = Played(3, 2, 1, 0);
    SaveStore store(folder_, "1.0");
    store.Save(s, 10);
    const auto saved = Read(File(""));
    for (const auto& spoil : std::vector<std::function<void(GameState&)>>{
             [](GameState& g) { g.wallet[0] = -5; },
             [](GameState& g) { g.hp = std::numeric_limits<float>::quiet_NaN(); },
         }) {
        // Each fault is applied to a fresh copy, so the second case tests the NaN alone and not
        // the negative wallet as well.
        GameState bad = s;
        spoil(bad);
        // The message is checked too, so this catches by hand instead of using EXPECT_THROW.
        try {
            store.Save(bad, 20);
            FAIL() << "saved an invalid state";
        } catch (const InvalidDataError& e) {
            EXPECT_STREQ(e.what(), "Tallory could not be validated. Existing save files were preserved.");
        }
        EXPECT_EQ(Read(File("")), saved);
    }
    // Both refused saves were given the time 20 and still left two files, so the second must not
    // overwrite the first.
    EXPECT_EQ(CountStartingWith(".unsaved-"), 2);
    // Validation comes before the old save is copied: a refused state must not use up the
    // .previous slot.
    EXPECT_FALSE(Exists(File(".previous")));
    // The state with a NaN is set aside readable, its bad number as null.
    for (const auto& name : Names())
        if (name.find(".unsaved-") != std::string::npos)
            EXPECT_NO_THROW(base::FromJson<GameState>(Read(folder_ / name)));
}

TEST_F(SaveStoreTest, CheckpointsRestoreTheNewest) {
    SaveStore store(folder_, "1.0");
    EXPECT_EQ(store.NewestCheckpoint(0).refusal, "No checkpoint available.");
    GameState s = Played(3, 2, 1, 0);
    const auto path = store.Backup(s, 50);
    EXPECT_TRUE(path.filename().string().starts_with("player-v1.json.checkpoint-"));
    // Only the length is compared, since the digits depend on the time: eight, six and three of
    // them, joined by hyphens.
    EXPECT_EQ(path.filename().string().size(), std::string("player-v1.json.checkpoint-20260101-000000-000").size());
    Put(".checkpoint-20000101-000000-000", Text(Played(9, 2, 1, 0)));
    Put(".checkpoint-99990101-000000-000", Text(Played(7, 2, 1, 0)));
    const auto newest = store.NewestCheckpoint(777);
    ASSERT_TRUE(newest.state);
    // The stamp in the file name decides, as both files carry a saved time of 0: 9999 beats 2000,
    // though the older one has the higher level.
    EXPECT_EQ(newest.state->level, 7);
    EXPECT_EQ(newest.state->savedUtc, 777);
    // Stamp 001 is now the newest. It parses but is no valid state, so the call refuses and does
    // not fall back to the good checkpoint before it. The next one, 002, does not even parse, and
    // that error reaches the caller.
    Put(".checkpoint-99990101-000000-001", "{}");
    EXPECT_EQ(store.NewestCheckpoint(0).refusal, "Checkpoint failed validation.");
    Put(".checkpoint-99990101-000000-002", "{");
    EXPECT_THROW(store.NewestCheckpoint(0), base::JsonError);
}

TEST_F(SaveStoreTest, RestoreReplacesTheEnginesStateAndSavesIt) {
    SaveStore store(folder_, "1.0");
    GameService g(Played(3, 2, 1, 0));
    std::vector<std::string> messages;
    g.Message.Add([&](const std::string& text) { messages.push_back(text); });
    EXPECT_FALSE(store.Restore(g));
    EXPECT_EQ(messages, std::vector<std::string>{"No checkpoint available."});

    g.Now = 1000;
    store.Backup(g);
    g.S->level = 9;
    g.Now = 5000;
    // Compared by pointer below: Restore must give the engine a new state object, not overwrite
    // the one that others may still hold.
    const auto before = g.S;
    EXPECT_TRUE(store.Restore(g));
    EXPECT_NE(g.S, before);
    EXPECT_EQ(g.S->level, 3);
    // The restored state is dated to the present, 5000, not to the checkpoint's 1000. With the old
    // date, the time between would count as absence and earn offline gains.
    EXPECT_EQ(g.S->savedUtc, 5000);
    EXPECT_EQ(messages.back(), "Checkpoint restored. Offline gains are not replayed.");
    EXPECT_EQ(SaveStore(folder_, "1.0").Load(), *g.S);
}

// A save writer killed at any of its file steps, with a torn temporary file where a write was under way, leaves
// the old or the new state to load.
TEST_F(SaveStoreTest, AKilledSaveLeavesTheOldOrTheNewState) {
    // Has no base class, so a handler for std::exception on the way out does not catch it.
    struct Killed {};
    // Each round stops one step later. Once the number exceeds the steps a save takes, nothing is
    // stopped and the save must succeed, which is why both outcomes are checked below.
    for (int killAt = 0; killAt < 8; ++killAt) {
        SCOPED_TRACE(killAt);
        fs::remove_all(folder_);
        GameState s = Played(3, 2, 1, 0);
        // The first save is made as 1.0 and the interrupted one as 2.0, so the copy kept for a new
        // app version is among the steps.
        SaveStore(folder_, "1.0").Save(s, 10);
        const GameState old = s;

        int step = 0;
        // Runs ahead of every file step and counts them. With killAt 2, the first two steps pass
        // and the third throws before doing its work, after leaving half a JSON text at the given
        // path. An empty path means that the step has no file to tear.
        const auto gate = [&](const base::Path& torn) {
            if (step++ != killAt) return;
            if (!torn.empty()) base::files::WriteDurably(torn, "{\"version\": 7, \"wal");
            throw Killed{};
        };
        const auto temporaryOf = [](const base::Path& p) { return base::Path(p.string() + ".tmp"); };
        SaveFiles files;
        files.write = [&](const base::Path& p, std::string_view t) {
            gate(temporaryOf(p)), base::files::WriteDurably(p, t);
        };
        // Here the store names the temporary file itself, so the torn text goes to that very path;
        // write and copy get the final name and are torn beside it.
        files.stage = [&](const base::Path& p, std::string_view t) { gate(p), base::files::WriteSynced(p, t); };
        files.copy = [&](const base::Path& a, const base::Path& b) {
            gate(temporaryOf(b)), base::files::Copy(a, b, true);
        };
        files.link = [&](const base::Path& a, const base::Path& b) { gate({}), SaveFiles::LinkOrCopy(a, b); };
        files.rename = [&](const base::Path& a, const base::Path& b) { gate({}), base::files::RenameUnsynced(a, b); };
        files.sync = [&](const base::Path& folder) { gate({}), base::files::SyncFolder(folder); };
        SaveStore store(folder_, "2.0", files);
        s.level = 4;
        bool killed = false;
        try {
            store.Save(s, 20);
        } catch (const Killed&) {
            killed = true;
        }
        // Uses the real file steps again, as the next program start would.
        SaveStore reopened(folder_, "2.0");
        const GameState loaded = reopened.Load();
        EXPECT_FALSE(reopened.RecoveryRequired());
        if (killed)
            EXPECT_TRUE(loaded == old || loaded == s) << loaded.level;
        else
            EXPECT_EQ(loaded, s);
        // Whatever happened, the next save goes through.
        GameState next = loaded;
        EXPECT_NO_THROW(reopened.Save(next, 30));
    }
}

// Any bytes in the save or its siblings give a valid state or the recovery outcome, and no file that was there
// is changed or removed.
TEST_F(SaveStoreTest, MutatedFilesNeverBreakLoading) {
    GameState good = Played(8, 6, 4, 1000);
    good.raids = RaidSave{.stream = "st", .seq = 3, .baseline = std::vector<int>{1, 2, 3, 4}};
    good.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 9, .x = -30, .z = 40}));
    const std::string text = Text(good);
    // The fixed seed repeats the same edits on every run of a build, so a failing round can be
    // reproduced by its number.
    std::mt19937 random(20261228);
    const auto mutate = [&](std::string t) {
        const int edits = 1 + static_cast<int>(random() % 4);
        // A cut at position 0 empties the text, and the next edit would then take a remainder by
        // zero; the loop stops first.
        for (int e = 0; e < edits && !t.empty(); ++e) {
            const auto at = random() % t.size();
            switch (random() % 6) {
                case 0:
                    t[at] = static_cast<char>(random());
                    break;
                case 1:
                    t.resize(at);
                    break;
                case 2:
                    t.insert(at, std::string(1 + random() % 3, "{}[],:\"-09en."[random() % 13]));
                    break;
                case 3:
                    t.erase(at, 1 + random() % 20);
                    break;
                case 4:
                    // Inserted behind a digit, this makes a number too large for a double: 7
                    // becomes 71e308.
                    t.insert(at, "1e308");
                    break;
                default:
                    t.replace(at, std::min<std::size_t>(3, t.size() - at), "nul");
                    break;
            }
        }
        return t;
    };
    int valid = 0, recovery = 0;
    for (int round = 0; round < 200; ++round) {
        fs::remove_all(folder_);
        Put("", mutate(text));
        // The siblings vary with the round number: round 2 has only the save, round 3 adds both
        // .previous and .invalid-5, and round 15 has the temporary file as well.
        if (round % 2) Put(".previous", mutate(text));
        if (round % 3 == 0) Put(".invalid-5", mutate(text));
        if (round % 5 == 0) Put(".tmp", text);
        const auto before = Contents();
        SaveStore store(folder_, "1.0");
        GameState loaded;
        ASSERT_NO_THROW(loaded = store.Load()) << round;
        EXPECT_TRUE(SaveStore::Valid(loaded) || loaded == GameState{}) << round;
        (store.RecoveryRequired() ? recovery : valid) += 1;
        for (const auto& [name, content] : before) ASSERT_EQ(Read(folder_ / name), content) << round << " " << name;
    }
    // Both outcomes must occur, or the rounds would have tested only one side of Load.
    EXPECT_GT(valid, 0);
    EXPECT_GT(recovery, 0);
}

// A full state: every creature, 600 decorations, every building under way and a full cooldown list.
GameState FullState() {
    GameState s;
    SaveMigration::Upgrade(s);
    s.savedUtc = 1766000000.25;
    s.garden.clear();
    // Lays the decorations out in ten rows of 60. Item 125 is in row 2, column 5, so x is 5 - 30 =
    // -25 and z is 2 * 3 - 15 = -9.
    for (int i = 0; i < 600; ++i)
        s.garden.push_back(std::make_shared<GardenItem>(GardenItem{
            .kind = i % 24, .x = static_cast<float>(i % 60 - 30), .z = static_cast<float>(i / 60 * 3 - 15)}));
    for (auto& m : *s.monsters) m = {.owned = true, .level = 321, .evolution = 4, .copies = 12345, .healthMastery = 7};
    // The finish time lies 123.25 after the saved time, and the saves in the timing test reach
    // only 24, so the work is still under way in all of them.
    for (std::size_t i = 0; i < s.buildings.size(); ++i)
        s.buildings[i] = {.level = 9,
                          .finish = 1766000123.5,
                          .stock = 1234.567,
                          .duration = 3600,
                          .helpSeconds = 60,
                          .jobId = std::string(32, 'a'),
                          .target = 10,
                          .positioned = true,
                          .x = 1.5f,
                          .z = -2.5f};
    s.buildings[0].target = 0;
    for (int i = 0; i < 100; ++i) s.cooldowns.push_back({"3-enemy-" + std::to_string(i), 1766000000.0 + i});
    return s;
}

TEST_F(SaveStoreTest, SavingAFullStateTakesUnderTwoMillisecondsBeforeTheDiskFlush) {
    GameState s = FullState();
    ASSERT_TRUE(SaveStore::Valid(s));
    // The work of every save before it hands its text to the disk: serialise, upgrade and validate.
    std::chrono::steady_clock::time_point start;
    double best = 1e9;
    SaveFiles files;
    // The finished text arrives here, so the clock is read on entry, before the write and its
    // flush. The shortest of 25 runs counts, as other load on the machine can only lengthen a run.
    files.stage = [&](const base::Path& path, std::string_view text) {
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        base::files::WriteSynced(path, text);
    };
    SaveStore store(folder_, "1.0", files);
    for (int run = 0; run < 25; ++run) {
        start = std::chrono::steady_clock::now();
        store.Save(s, 1766000000.0 + run);
    }
    EXPECT_EQ(SaveStore(folder_, "1.0").Load().savedUtc, 1766000024.0);
    RecordProperty("save_prepare_ms", std::to_string(best));
    std::printf("save of a full state before the disk flush: %.3f ms (%zu bytes)\n", best,
                SaveStore::Serialise(s)->size());
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Skipping leaves the test at this point, so the checks above still count and only the time
    // limit is dropped.
    GTEST_SKIP() << "timings under sanitizers say nothing";
#endif
#endif
    EXPECT_LT(best, 2.0);
}

}  // namespace
}  // namespace core
