#pragma once
// The rules engine of the settlement. It holds the account's state and the game clock, and every player command
// is one of its methods: the command checks its preconditions, changes the state and reports the outcome through
// `Message` (a text for the player) and `Changed` (the state should be saved). It never touches files, the network
// or the screen. When the server owns the settlement, the authority hook is set and each command hands the server
// an action record instead of changing anything here.
//
// `S` may be replaced whole at any time, also from inside an event handler (a server state adopted, a checkpoint
// restored, an administration reset): callers re-read it and hold no reference into it across a wait. A command
// keeps the state it started on alive until it returns.

#include "core/ArenaReply.h"
#include "core/Balance.h"
#include "core/Catalog.h"
#include "core/Event.h"
#include "core/GameState.h"
#include "core/GameTables.h"
#include "core/ServerGrants.h"
#include "core/TalloryAction020.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A rectangle of the home on the x/z plane.
struct HomeRect {
    float x = 0;
    float z = 0;
    float width = 0;
    float depth = 0;
    bool operator==(const HomeRect&) const = default;
};

// What a settlement action did when the rules ran it for the server.
// What applying a stored layout would do: the decorations it moves, each with its new spot, and those it stores
// because a moved one now covers them.
struct GardenLayoutPlan {
    std::vector<std::pair<GardenPtr, Point3>> moves;
    std::vector<GardenPtr> stored;
    // The number of decorations whose place changes; zero when the home already follows the layout.
    int Changed() const;
};

struct ActionOutcome {
    bool ok = false;
    std::string message;               // the last text the rules said: the refusal, or the result
    std::optional<ArenaReply> battle;  // the fight that a "battle" action decided
};

class GameService : public GameTables {
public:
    using AuthorityHook = std::function<bool(const TalloryAction020&)>;
    using StatePtr = std::shared_ptr<GameState>;

    // ---- frame (fields in their declared order) -------------------------------------------------------------
    AuthorityHook Authority020;  // the server-authority hook; empty when the settlement runs locally
    int activityFormation = -1;  // lodges chosen for activities and harvests while the app runs; -1 = none
    int harvestFormation = -1;
    int EntitledTeams = 3;  // squad lodges bought
    StatePtr S;
    GameBalance Balance;
    double Now = 0;  // the game clock, Unix seconds
    Event<> Changed;
    Event<const std::string&> Message;
    bool CommerceManaged = false;  // moonstones belong to the server's store
    bool FreeShop = false;         // administrator switches; runtime only, cleared on sign-out
    bool Invulnerable = false;
    bool InstantBuild = false;
    ResearchBonuses Research;
    int EntitledBuilders = 2;
    bool TutorialGuildJoined018 = false;

    // Takes the state brought to the current save version; the clock starts at its `savedUtc`.
    GameService(GameState state, GameBalance balance = {});
    GameService(StatePtr state, GameBalance balance = {});

    void Touch(const std::string& message);
    bool Reject(const std::string& message);
    bool ServerOwned020() const { return static_cast<bool>(Authority020); }

    bool CanPay(const Cost& cost) const;
    bool Pay(const Cost& cost);
    static std::string Price(const Cost& cost);
    void Add(int resource, int amount);
    static Cost ScaledCost(const Cost& cost, float scale);
    int Worker(int building) const;
    double Rate(int building) const;
    void Advance(double seconds);
    static std::string DurationText(double seconds);

    // ---- construction ---------------------------------------------------------------------------------------
    Cost BuildCost(int building) const;
    static Cost BalancedBuildingCost018(const Cost& base, int multiplier);
    static float LevelBuildSeconds(int target);
    float BuildSeconds(int building) const;
    double BuildDuration(int building) const;
    static int ManorRequirement(int building, int manorLevel);
    int RequiredManor(int building) const;
    int BuilderTotal() const;
    int BuildersBusy() const;
    int BuildersAvailable() const;
    std::string BuildBlock(int building) const;
    bool Build(int building);

    // ---- residents, keeper, collection and trips ------------------------------------------------------------
    static constexpr std::array<int, 6> ResidentZones{0, 2, 0, 1, 1, 2};
    bool Recruit(int resident, int zone);
    bool Role(int resident, int role);
    static std::string RoleName(int role);
    Cost TrainingCost(int resident) const;
    int TrainingCap() const;
    bool Train(int resident);
    int Stat(int resident, int base) const;
    bool Collect(int building);
    int MaxHP() const;
    void XP(int amount);
    bool Heal(bool well);
    bool Travel(int zone);
    bool Gather(const std::string& id, int resource);
    bool Available(const std::string& id) const;
    void Cooldown(const std::string& id, double seconds);
    int TownPower() const;
    int CreatureCollectionPower() const;
    int TotalPower() const;
    int SquadPower() const;

    // ---- tutorial chapters, guide lessons, founding checklist, objective events -----------------------------
    bool Ready() const;
    bool ClaimQuest();
    std::array<int, kResourceCount> TutorialRewards018(int number) const;
    int TutorialStep018() const;
    bool TutorialActive018() const { return TutorialStep018() < GuideCount018; }
    std::string TutorialTitle018() const;
    std::string TutorialDescription018() const;
    bool TutorialRewardClaimed018() const;
    bool TutorialReady018() const;
    bool TutorialTrainReady018() const;
    bool TutorialFormationReady018() const;
    bool ClaimTutorial018(bool advance);
    bool AcknowledgeTutorialFormation018();
    int FoundingTask018() const;
    int FoundingNextBuilding018() const;
    bool FoundingReady018() const;
    int FoundingObjective018() const;
    Cost FoundingReward018() const;
    bool ClaimFounding018();
    void RecordObjective(const std::string& kind, int amount);

    // ---- trusted time, server grants and raid supplies ------------------------------------------------------
    void ApplyTrustedTime(double now);
    bool RecoverCompletedBuildings(const std::vector<CompletedBuilding>* completed);
    std::array<int, 4> RaidSupplies() const;
    void ApplyRaidSupplies(const std::array<int, 4>& balances);
    static bool ValidRaidSave(const GameState* state);
    bool ApplyBossReward(const BossReward* reward);
    bool GrantBetaUltra(int place);

    // ---- creature stats, training, evolution, upgrade markers -----------------------------------------------
    int MonsterStat(int id, int base) const;
    int MonsterHealth(int id) const;
    int MonsterDefense(int id) const;
    int MonsterPower(int id) const;
    int TeamElementBonus() const;
    int TeamAttack(int id) const;
    int TeamHealth(int id) const;
    float SpecialPotency(int id) const;
    int TeamCreaturePower(int id) const;
    int MonsterTrainingCap() const;
    Cost MonsterTrainingCost(int id) const;
    Cost EvolutionCost(int id) const;
    int EvolutionCopies(int id) const;
    bool TrainMonster(int id);
    bool EvolveMonster(int id);
    bool CanImproveMonster(int id) const;
    std::string UpgradeSignature(int id) const;
    bool HasUnseenCreatureUpgradeFor(int id) const;
    bool HasUnseenCreatureUpgrade() const;
    void AcknowledgeCreatureUpgrades();

    // ---- squad lodges ---------------------------------------------------------------------------------------
    int FormationTotal() const;
    static int FormationBuilding(int lodge);
    static int BuildingFormation(int building);
    int FormationOwner(int creature) const;
    bool FormationComplete(int lodge) const;
    bool CanAssignFormation(int lodge, int creature) const;
    bool AssignFormationCreature(int lodge, int creature, int slot);
    bool ReleaseFormationSlot(int lodge, int slot);
    void SelectFormation(int lodge);
    int ActivityFormation() const;
    int HarvestFormation() const;
    bool SelectActivityFormation(int lodge);
    bool SelectHarvestFormation(int lodge);
    // The team of the activity lodge itself (not a copy); empty when the lodges are missing.
    std::vector<int>& ActivityTeam();
    int FormationPower(int lodge) const;
    int ActivityPower() const;
    // Puts a creature into a slot of the selected lodge (the battle scene's row swap).
    bool TeamSlot(int id, int slot);

    // ---- local summons --------------------------------------------------------------------------------------
    static int Draw(int max);
    std::array<int, 4> ManorSummonWeights() const;
    int SummonTier(int roll) const;
    std::vector<int> SummonMany(int count);
    int Summon();

    // ---- home lands and placement ---------------------------------------------------------------------------
    bool HasLand(int land) const;
    int HomeElement() const;
    std::string HomeName() const;
    bool SelectHome(int theme);
    // The ground that every land lies on; nothing is drawn or placed beyond it.
    static constexpr HomeRect kAllLands{-68, -59, 146, 119};
    HomeRect HomeBounds() const;
    HomeRect HomeRenderBounds() const;
    static bool InRect(Point3 point, float size, const HomeRect& rect);
    bool InsideLand(Point3 point, float size) const;
    static bool RoadBuildingOverlap(Point3 building, float size, Point3 road);
    Point3 BuildingPosition(int building) const;
    Point3 ResourcePosition(int site) const;
    bool CanPlace(int building, Point3 point, std::string& reason) const;
    bool Place(int building, Point3 point);
    bool CanPlaceRoamer(Point3 point) const;

    // ---- decorations and road tiles -------------------------------------------------------------------------
    static constexpr int GardenLimit = 3000;
    bool GardenClear(int kind, Point3 point, std::string& reason, const GardenPtr& moving = nullptr) const;
    int StoredGarden021(int kind) const;
    int GardenCost021(int kind) const;
    bool AddGarden(int kind, Point3 point);
    GardenPtr GardenAt(Point3 point) const;
    bool MoveGarden(const GardenPtr& item, Point3 point);
    bool RemoveGarden(Point3 point);
    bool RemoveGarden(const GardenPtr& item);
    // The price in crowns of stored layout `layout`; 0 for an unknown one.
    static int GardenLayoutPrice(int layout);
    // The spots of a stored layout in filling order, each with its group; none for an unknown layout.
    static std::vector<std::pair<int, Point3>> GardenLayoutSpots(int layout);
    GardenLayoutPlan PlanGardenLayout(int layout) const;
    // Moves the home's trees, lamps and features to the layout's spots for its price.
    bool ApplyGardenLayout(int layout);

    // ---- local airship voyages ------------------------------------------------------------------------------
    static Cost VoyageCost(int tier);
    static std::string VoyageRewardText(int tier);
    bool StartVoyage(int tier);
    bool CollectVoyage();

    // ---- rewards of local battles ---------------------------------------------------------------------------
    bool Kill(const std::string& id, bool boss);
    void RewardClimb(int floor);

    // ---- the server's side of the authority hook --------------------------------------------------------------
    // Runs a settlement action as the command that built it would run locally, on a rules engine without a hook:
    // the game server owns the settlement this way with the same rules. A "battle" is fought here with the
    // combat simulator and paid on a win. Unknown kinds and malformed fields are refused.
    ActionOutcome Run(const TalloryAction020& action);

private:
    static TalloryAction020 Action(std::string kind, int index = -1);
    bool Send(const TalloryAction020& action);
    int ManorLevel() const;
    const BuildingState* BuildingAt(int building) const;
    const MonsterState* MonsterAt(int id) const;
    MonsterState* MonsterAt(int id);
    const CreatureFormation* Lodge(int lodge) const;
    bool SiteBlocks(int site, Point3 point, float size) const;
    bool GardenBuildingBlocks(int kind, Point3 point) const;
    bool GardenSiteBlocks(Point3 point, float size) const;
    bool Objective(int number) const;
    bool RewardsFit(const std::array<int, kResourceCount>& rewards) const;
    void PayRewards(const std::array<int, kResourceCount>& rewards);
    int BoostedStat(int stat, int bonus, float research) const;
};

}  // namespace core
