#pragma once
// The residents screen: the full page on which the player meets, recruits, trains and places the six named
// residents ("Residents", "Resident"), and which holds the tutorial journal on "Quests" while the founding lessons
// run, with the founding checklist at the lesson of the ten starting buildings. It keeps no state of its own: every
// pass draws the saved state, and the one pending choice (a transfer to confirm) lives in navigation.

#include "core/Balance.h"
#include "engine/gui/Gui.h"
#include "ui/frame/Screen.h"

#include <array>
#include <string>
#include <vector>

namespace core {
class GameService;
}

namespace ui {

class TalloryUI;

class ResidentScreen018 : public Screen {
public:
    static constexpr int kResidents = 6;
    static constexpr int kSteps = 10;
    static constexpr int kFoundingStep = 8;
    static constexpr float kReach = 3.6f;

    explicit ResidentScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // ---- words and choices, read from the rules -------------------------------------------------------------------
    // The pages this screen draws: "Residents", "Resident", and "Quests" while the lessons run.
    static bool ResidentPage018(const std::string& page, bool tutorialActive);
    // Meeting zone of resident r.
    static int MeetingZone(int r);
    // The workplace button's caption on building b for resident r.
    static std::string WorkplaceLabel(const core::GameService& game, int r, int b);
    // The invitation's gold button in English, which the guide knows it by; the kit translates it as drawn.
    static std::string InvitationLabel(int r, bool invitation);
    // Built producing buildings 0-8, the workplaces a resident can take.
    static std::vector<int> Workplaces(const core::GameService& game);
    // The journal's hint of the current lesson.
    static std::string ObjectiveHint(const core::GameService& game);
    // The journal footer's caption.
    static std::string JournalActionText018(const core::GameService& game);
    // The reward slots (wallet slots 0-6 above zero) of a lesson, the XP tile not counted.
    static std::vector<int> RewardSlots(const core::GameService& game, int step);
    // Tile rectangles of n reward tiles in a column w wide: rows of up to three, each row centred.
    static std::vector<engine::Rect> RewardGrid(int n, float w);
    // The founding card's heading, text and button caption, and a checklist row's status.
    static std::string FoundingHeading(const core::GameService& game);
    static std::string FoundingText(const core::GameService& game);
    static std::string FoundingButton(const core::GameService& game);
    static std::string FoundingStatus(const core::GameService& game, int building);

private:
    // ---- frame ------------------------------------------------------------------------------------------------
    std::string Title() const;
    void Footer(float x, float m);

    // ---- residents ---------------------------------------------------------------------------------------------
    int Resident() const;
    void TownResidents018();
    void ResidentCard(const engine::Rect& r, int resident);
    void ResidentDetail018();
    void Stage(int r, float height);
    // The stage's height above an invitation: the usual one, less what a short view lacks, down to the least.
    float InvitationStage(int r) const;
    float BodyHeight() const;
    static constexpr float kStageHeight = 303, kLeastStage = 180, kStatRow = 83, kNoteGap = 7,
                           kInvitationButton = 64, kBodyFoot = 15;
    void StatTiles(int r);
    void Invitation(int r);
    // The two notes above the invitation button: the resident's description and where to meet it.
    static std::array<std::string, 2> InvitationNotes(int r);
    void Meet(int r);
    void ResidentTraining018(int r);
    void WorkAssignment(int r);
    void TransferConfirmation(int r);
    void WorkplaceCard(int r, int b);
    void SetWorkplaceTarget(int b);

    // ---- journal ----------------------------------------------------------------------------------------------
    void TutorialJournal018();
    void JournalStage(int step);
    void LessonText();
    void StepPanel(int n);
    void Rewards(int n);
    void JournalAction018();

    // ---- founding checklist ------------------------------------------------------------------------------------
    void FoundingChecklist018();
    void ObjectiveCard();
    void SuppliesPanel();
    void FoundingRow(int building);
    void FoundingAction018();

    void Note(std::string_view key);
    void Band(float height, std::string_view key, float size);

    TalloryUI& ui;
};

}  // namespace ui
