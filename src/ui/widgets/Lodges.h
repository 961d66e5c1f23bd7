#pragma once
// The lodge helpers that every page which edits, picks or sends a squad shares: whether the activity squad is
// complete, whether a lodge is away on a march, whether a squad-sending request runs at one of the realm's
// clients, the entry into the squad editor, and the lodge chooser row of the activity cards. A lodge that is away
// or being sent is locked everywhere: it can be neither edited nor sent again until it is home.

namespace ui {

class TalloryUI;

// The activity lodge holds five different owned creatures.
bool FullActivitySquad(const TalloryUI& ui);
// The lodge's squad is away on an activity other than an airship voyage.
bool FormationMarching(const TalloryUI& ui, int lodge);
// A request that sends a squad runs: an airship voyage, a raid, the world boss, a legend, the frontier or a raven
// hunt being prepared or journaled.
bool FormationRequestBusy(const TalloryUI& ui);
// The lodge cannot be edited now: its squad is away or a squad is being sent.
bool FormationLocked(const TalloryUI& ui, int lodge);
// Opens the squad editor on a lodge.
void OpenFormation(TalloryUI& ui, int lodge);
// The lodge chooser row: how many lodges are ready, then one button per usable lodge that makes a complete lodge
// the activity lodge or opens the editor on an incomplete one.
void HuntFormationChooser018(TalloryUI& ui);

}  // namespace ui
