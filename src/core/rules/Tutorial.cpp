// Tutorial chapters, the guide's lessons, the founding checklist and the objective events.

#include "core/GameService.h"

#include "base/Crypto.h"

#include <algorithm>

namespace core {

namespace {

// The last lesson opens the contracts, which count wood, kills and essence from now on.
void OpenContracts(GameState& s) {
    // Runs when number 8 is claimed, through either ClaimQuest or ClaimTutorial018. The totals are
    // noted rather than reset, because Objective still reads them.
    s.contractsStarted = true;
    s.woodClaim = s.woodGathered;
    s.killsClaim = s.kills;
    s.essenceClaim = s.essenceCollected;
}

}  // namespace

bool GameService::Objective(int number) const {
    const auto& s = *S;
    // A resident missing from a short list counts as not recruited.
    const auto recruited = [&](int r) {
        return r < static_cast<int>(s.residents.size()) && s.residents[static_cast<std::size_t>(r)].recruited;
    };
    const auto* apothecary = BuildingAt(Building::Apothecary);
    switch (number) {
        case 0: return true;
        case 1: return s.woodGathered >= 30;
        case 2: return recruited(0);
        case 3: return apothecary && apothecary->level > 0;
        case 4: return s.assignedRowan;
        case 5: return s.essenceCollected >= 3;
        case 6: return recruited(2);
        case 7: return s.kills >= 2;
        case 8: return ManorLevel() > 1;
        case 9: return TutorialGuildJoined018;
        default: return false;
    }
}

// At quest 9 the chapters are over and nothing more can be claimed through ClaimQuest.
bool GameService::Ready() const { return S->quest >= 0 && S->quest <= 8 && Objective(S->quest); }

// Amounts are in wallet slot order, with the chapter's crowns from Balance in the first slot.
// Chapters 2, 4 and 5 pay those crowns alone, and a chapter missing from Balance adds 0. Step 9
// has a fixed reward.
std::array<int, kResourceCount> GameService::TutorialRewards018(int n) const {
    if (n == 9) return {500, 500, 500, 500, 25, 0, 2, 0};
    if (n < 0 || n > 8) return {};
    const int c =
        n < static_cast<int>(Balance.questCrowns.size()) ? Balance.questCrowns[static_cast<std::size_t>(n)] : 0;
    switch (n) {
        case 0: return {c + 200, 200, 200, 200, 40, 0, 5, 0};
        case 1: return {c, 30, 15, 0, 0, 0, 0, 0};
        case 3: return {c + 100, 100, 100, 100, 10, 0, 0, 0};
        case 6: return {c + 150, 0, 0, 80, 20, 0, 0, 0};
        case 7: return {c, 60, 30, 0, 0, 0, 0, 0};
        case 8: return {c + 500, 600, 580, 500, 40, 20, 3, 0};
        default: return {c, 0, 0, 0, 0, 0, 0, 0};
    }
}

bool GameService::RewardsFit(const std::array<int, kResourceCount>& r) const {
    if (S->wallet.size() < kResourceCount) return false;
    for (int i = 0; i < kResourceCount; ++i) {
        // Gems are exempt from the limit while CommerceManaged is set.
        if (i == Slot(Resource::Gems) && CommerceManaged) continue;
        // An exact fit passes: a reward of 200 needs room for 200. One slot without room refuses
        // the whole reward.
        if (static_cast<long long>(Balance.maxWallet) - r[static_cast<std::size_t>(i)] <
            S->wallet[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

// Checks nothing itself, so RewardsFit has to be asked first, as both claim methods do.
void GameService::PayRewards(const std::array<int, kResourceCount>& r) {
    for (int i = 0; i < kResourceCount; ++i) Add(i, r[static_cast<std::size_t>(i)]);
}

bool GameService::ClaimQuest() {
    if (Authority020) {
        auto action = Action("tutorial");
        action.advance = true;
        return Send(action);
    }
    if (!Ready()) return Reject("Complete the current objective first.");
    const StatePtr state = S;
    auto& s = *state;
    // Kept aside because s.quest moves on before the later steps that depend on the chapter.
    const int chapter = s.quest;
    const auto rewards = TutorialRewards018(chapter);
    if (!RewardsFit(rewards)) return Reject("Make room for your chapter rewards before claiming.");
    s.quest += 1;
    PayRewards(rewards);
    // The chapter counters are set before the experience, whose level messages may reach a saving handler.
    if (chapter == 8) OpenContracts(s);
    XP(25);
    if (chapter < 8) {
        Touch("Chapter reward collected. Your next lesson is ready.");
    } else {
        Touch("Tallory management unlocked. Drag to pan, pinch to zoom and tap to manage.");
        Touch("The trails are open. Welcome to your tallory!");
    }
    return true;
}

int GameService::TutorialStep018() const { return std::clamp(S->tutorialStep018, 0, GuideCount018); }

std::string GameService::TutorialTitle018() const {
    const int step = TutorialStep018();
    if (step == 9) return "Find your guild";
    // Steps past 8 reuse the last title, which keeps the index valid once the guide is finished.
    return std::string(Catalog::QuestTitles[static_cast<std::size_t>(std::min(8, step))]);
}

std::string GameService::TutorialDescription018() const {
    const int step = TutorialStep018();
    if (step == 9)
        return "Join a guild to help construction, take part in rallies, donate and earn shared rewards. Joining an "
               "open guild completes this lesson immediately. Applying to a guild completes it only after acceptance.";
    return std::string(Catalog::QuestText[static_cast<std::size_t>(std::min(8, step))]);
}

bool GameService::TutorialRewardClaimed018() const {
    const int step = TutorialStep018();
    // Each step has one bit: a value of 5, binary 101, means steps 0 and 2 are claimed.
    return step <= 9 && (S->tutorialClaims018 >> step & 1) != 0;
}

bool GameService::TutorialReady018() const {
    const int step = TutorialStep018();
    if (step >= 10) return false;
    if (step == 0) return true;
    if (step == 9) return TutorialGuildJoined018;
    // A lesson also counts as done when the chapters have already passed it, so progress made
    // there need not be repeated.
    return step < S->quest || Objective(step);
}

bool GameService::TutorialTrainReady018() const {
    if (!S->team) return false;
    return std::any_of(S->team->begin(), S->team->end(), [&](int id) {
        const auto* m = MonsterAt(id);
        return m && m->level > 1;
    });
}

bool GameService::TutorialFormationReady018() const { return (S->tutorialLessons018 & 1) != 0; }

bool GameService::ClaimTutorial018(bool advance) {
    if (Authority020) {
        auto action = Action("tutorial");
        action.advance = advance;
        return Send(action);
    }
    const int step = TutorialStep018();
    // A step whose reward is already claimed is let through, so that a call without advance can
    // pay now and a later call can move on.
    if (step >= 10 || (!TutorialReady018() && !TutorialRewardClaimed018()))
        return Reject("Finish Wrenna's highlighted objective first.");
    const StatePtr state = S;
    auto& s = *state;
    if (!TutorialRewardClaimed018()) {
        const auto rewards = TutorialRewards018(step);
        if (!RewardsFit(rewards)) return Reject("Make room for Wrenna's rewards before claiming.");
        // This bit is what stops a second call for the same step from paying again.
        s.tutorialClaims018 |= 1 << step;
        PayRewards(rewards);
        // Lifts the chapter to match the lesson but never lowers it: step 4 turns quest 2 into 5
        // and leaves quest 7 alone. The limit is 9.
        s.quest = std::max(s.quest, std::min(9, step + 1));
        // Comes before XP for the same reason as in ClaimQuest.
        if (step == 8) OpenContracts(s);
        XP(25);
    }
    std::string text = "Already completed — Wrenna's reward has been granted.";
    if (advance) {
        s.tutorialStep018 = step + 1;
        text = s.tutorialStep018 < 10 ? "Wrenna's next lesson is ready."
                                      : "Wrenna's lessons complete. Daily and weekly quests are ready.";
    }
    Touch(text);
    return true;
}

bool GameService::AcknowledgeTutorialFormation018() {
    if (Authority020) return Send(Action("tutorialFormation"));
    // Accepted only during lesson 7, with a team member above level 1 and the selected formation
    // complete.
    if (TutorialStep018() != 7 || !TutorialTrainReady018() || !FormationComplete(S->selectedFormation)) return false;
    S->tutorialLessons018 |= 1;
    Touch("");
    return true;
}

// Finds the lowest unclaimed task of 0 to 10: with bits 0 and 1 set the answer is 2. The result is
// -1 once all are claimed.
int GameService::FoundingTask018() const {
    for (int k = 0; k <= 10; ++k)
        if ((S->foundingClaims018 >> k & 1) == 0) return k;
    return -1;
}

namespace {

// Tasks 0 to 9 come from the table and task 10 is the Manor. A negative task gives building 0, so
// callers that must tell "all done" apart test the task first.
int FoundingBuilding(int task) {
    if (task < 0) return 0;
    return task < 10 ? GameTables::FoundingBuildings018[static_cast<std::size_t>(task)] : Building::Manor;
}

}  // namespace

int GameService::FoundingNextBuilding018() const { return FoundingBuilding(FoundingTask018()); }

// Tasks run in order: one opens when the building of the task before it has reached level 1. The
// checklist belongs to step 8 of either track and closes once the Manor leaves level 1.
bool GameService::FoundingReady018() const {
    if (S->quest != 8 && TutorialStep018() != 8) return false;
    if (ManorLevel() != 1) return false;
    const int task = FoundingTask018();
    if (task < 0) return false;
    if (task == 0) return true;
    const auto* previous = BuildingAt(FoundingBuilding(task - 1));
    return previous && previous->level > 0;
}

int GameService::FoundingObjective018() const {
    const int task = FoundingTask018();
    if (task < 0) return 0;
    if (task == 0 || FoundingReady018()) return FoundingBuilding(task);
    // The next task is not open yet, so this points at the building that still has to be finished.
    return FoundingBuilding(task - 1);
}

Cost GameService::FoundingReward018() const {
    if (S->quest != 8 && TutorialStep018() != 8) return {};
    if (ManorLevel() != 1) return {};
    const int task = FoundingTask018();
    if (task < 0) return {};
    const int building = FoundingBuilding(task);
    const auto* b = BuildingAt(building);
    if (!b || b->target > 0) return {};
    // A building that already stands needs no supplies. The Manor is exempt because its task is an
    // upgrade from level 1.
    if (building != Building::Manor && b->level > 0) return {};
    return BuildCost(building);
}

bool GameService::ClaimFounding018() {
    if (Authority020) return Send(Action("founding"));
    if (!FoundingReady018()) return Reject("Finish the highlighted building first.");
    const StatePtr state = S;
    auto& s = *state;
    // Read before the claim bit is set, since FoundingTask018 then moves to the next task. The
    // reward is empty when the building is already standing or under way; the claim still goes
    // through and the list moves on.
    const Cost reward = FoundingReward018();
    if (s.wallet.size() < kResourceCount) return false;
    // All six slots are tested before anything is added, so supplies are not handed out in part.
    for (int i = 0; i < 6; ++i)
        if (static_cast<long long>(Balance.maxWallet) - reward.Get(i) < s.wallet[static_cast<std::size_t>(i)])
            return Reject("Make room for the construction supplies before claiming.");
    const int task = FoundingTask018();
    s.foundingClaims018 |= 1 << task;
    for (int i = 0; i < 6; ++i) Add(i, reward.Get(i));
    Touch("Supplies ready for " +
          std::string(Catalog::Buildings[static_cast<std::size_t>(FoundingBuilding(task))].name) + ".");
    return true;
}

void GameService::RecordObjective(const std::string& kind, int amount) {
    auto& s = *S;
    if (s.quest < 9) return;
    auto& events = s.objectiveEvents;
    // From 500 events on, an amount is merged into the newest event of its kind whose sum stays
    // within 10000000: 60 on top of 80 makes 140. If none can take it, a new event is added until
    // the list holds 1000, after which the amount is dropped.
    if (events.size() >= 500) {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind != kind) continue;
            if (static_cast<long long>(it->amount) + amount <= 10000000) {
                it->amount += amount;
                return;
            }
        }
        if (events.size() >= 1000) return;
    }
    events.push_back({base::NewGuid(), kind, amount});
}

}  // namespace core
