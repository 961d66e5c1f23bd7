/*
 * Draws two pages under one heading band: the creature collection, with filters and a paged card
 * grid, and the squad editor of one lodge. For the collection, lodges and shards are gathered
 * first, the filtered list is built and the page measured, and then the cards are laid out; a
 * filter change returns the grid to its first page. The editor takes its lodge, focused slot and
 * pending swap from ui.nav, so stage, candidates and release button all act on the same slot.
 * Changes to a squad go through the game service, and both pages end in a fixed footer.
 */
#include "ui/creatures/CreatureScreens018.h"

#include "base/Utf8.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/GameHost.h"
#include "online/pact/PactClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/Lodges.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace ui::creatures {

namespace gui = engine::gui;
using core::CreatureElements;
using core::MonsterCatalog;

namespace {

// Ten full rows of three. RosterCards steps by three, so a number that isn't a multiple of three
// would leave a gap at the end of every full page.
constexpr int kCardsPerPage = 30;
constexpr float kSmallestCard = 0.65f;  // of a card's usual size, while two rows of cards are wished
constexpr float kCountTop = 83;         // the count line, just below the heading band
// RosterFilters places its last row at 126 with a height of 40, so it ends at 166 and leaves 10
// free. Adding or moving a filter row there means changing this too.
constexpr float kRosterHead = 176;      // the count line, the filter rows and the gap above the grid
constexpr float kFooterRoom = 94;       // the footer band and the gap above it
constexpr float kCardGap = 7;           // between the rows of cards
struct Anchor {
    float fx, fy;
};
// Fractions of the stage: fx is a slot's centre, fy the foot of its picture. The index is the slot
// number in the team, two slots in the upper row and three in the lower. On a stage 400 wide and
// 480 high, slot 0 is centred at 142 with its foot at 199.2.
constexpr std::array<Anchor, 5> kSlots{{{.355f, .415f}, {.655f, .415f}, {.23f, .74f}, {.51f, .74f}, {.79f, .74f}}};

// A result other than null says just that a state entry exists; whether the player has the
// creature is told by its owned flag, which callers test themselves.
const core::MonsterState* Owned(const core::GameService& game, int id) {
    const auto& monsters = game.S->monsters;
    if (!monsters || id < 0 || id >= static_cast<int>(monsters->size())) return nullptr;
    return &(*monsters)[static_cast<std::size_t>(id)];
}

// The lodge each creature stands in, -1 for none; a creature in two lodges counts in the first.
std::vector<int> LodgeOfEach(const core::GameService& game, int count) {
    // The lodges are walked from last to first, so the lowest index is written last and wins: a
    // creature in lodges 1 and 3 ends as 1. The range check skips empty slots, which are negative,
    // and ids the catalogue doesn't have.
    std::vector<int> lodges(static_cast<std::size_t>(count), -1);
    if (game.S->formations)
        for (std::size_t lodge = game.S->formations->size(); lodge-- > 0;)
            for (const int id : (*game.S->formations)[lodge].team)
                if (id >= 0 && id < count) lodges[static_cast<std::size_t>(id)] = static_cast<int>(lodge);
    return lodges;
}

// Whether the player holds shards of each creature.
std::vector<char> ShardsHeld(const online::PactClient* pacts, int count) {
    // Sized like the lodge list so that one creature id indexes both. Without a pact client or its
    // state, no creature counts as having shards.
    std::vector<char> shards(static_cast<std::size_t>(count), 0);
    if (pacts && pacts->State)
        for (const auto& entry : pacts->State->shards)
            if (entry.creature >= 0 && entry.creature < count && entry.amount >= 1)
                shards[static_cast<std::size_t>(entry.creature)] = 1;
    return shards;
}

// Works byte by byte. The cast matters because toupper is undefined for negative values, which the
// bytes of accented UTF-8 letters can be; in the C locale those bytes pass through unchanged.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void CreatureScreens018::Draw() {
    auto* game = Game(ui);
    if (!game) return;
    Backdrop(ui, "research-background");
    const auto [left, width] = PageColumn(ui);
    // Any page name other than "Creatures" shows the squad editor.
    const bool roster = ui.nav.Page == "Creatures";
    ui.kit.FrameBand018({left + 8, 25, width - 16, 57});
    ui.kit.Heading018({left + 23, 31, width - 104, 42}, roster ? "Creatures" : "Arrange Squad", 29);
    if (ui.kit.Action018({left + width - 57, 31, 41, 41}, "×")) ui.nav.Back();
    if (roster)
        RosterScreen018(left, width);
    else
        FormationScreen018(left, width);
}

// Runs after every filter change, since the old page number may not exist in the new list. With
// the grid starting at 176, a scroll of 400 moves back to 176, while one of 50 stays and keeps the
// filters in sight.
void CreatureScreens018::ResetPage() {
    creaturePage = 0;
    // Filters that scroll with the grid stay where the finger left them; the grid shows from its start.
    ui.nav.scroll = {0, std::min(ui.nav.scroll.y, gridTop_)};
}

// Used when turning pages. Unlike ResetPage it also scrolls down to the grid if the view stood
// above it.
void CreatureScreens018::ShowGridTop() { ui.nav.scroll = {0, gridTop_}; }

// ---- the collection ------------------------------------------------------------------------------------------

void CreatureScreens018::RosterFilters(const Rect& head) {
    // Everything is placed relative to head, because the block is drawn either directly on the
    // page or as the first row inside the scroll region.
    const auto& game = *Game(ui);
    const auto& monsters = game.S->monsters;
    const int owned = monsters ? static_cast<int>(std::count_if(monsters->begin(), monsters->end(),
                                                                [](const auto& m) { return m.owned; }))
                               : 0;
    Label(ui, {head.x + 2, head.y, head.width - 4, 23},
          Locale020::F("{0} / {1} creatures", owned, MonsterCatalog::Count()), 13, TextAlign::MiddleRight);
    const float hw = (head.width - 8) / 2;
    const float lx = head.x, rx = head.x + 8 + hw, top = head.y + 30, second = head.y + 77;
    if (ui.kit.Action018({lx, top, hw, 42}, ownedOnly ? "My collection" : "All creatures")) {
        ownedOnly = !ownedOnly;
        ResetPage();
    }
    const std::string rarity = creatureFilter < 0 ? std::string("All rarities")
                                                  : std::string(MonsterCatalog::RarityNames[static_cast<std::size_t>(
                                                        std::clamp(creatureFilter, 0, 4))]);
    if (ui.kit.Action018({rx, top, hw, 42}, rarity)) {
        // Steps through "all" (-1) and the rarities 0 to 4. From -1 the sum is 1, giving 0; from 4
        // it is 6, whose remainder 0 gives -1 again.
        creatureFilter = (creatureFilter + 2) % 6 - 1;
        ResetPage();
    }
    // rosterSquad holds three kinds of value: -2 for no squad filter, -1 for creatures in any
    // lodge, and 0 upward for one particular lodge.
    const bool squads = rosterSquad != -2;
    if (ui.kit.Action018({lx, second, hw, 42}, squads ? "Squads · On" : "Squads · Off", {}, true, squads)) {
        rosterSquad = squads ? -2 : -1;
        ResetPage();
    }
    const std::string lodge = rosterSquad < 0 ? T("All lodges") : Locale020::F("Lodge {0}", rosterSquad + 1);
    // Enabled only while the squad filter is on. With three lodges the taps go from -1 to 0, 1, 2
    // and back to -1.
    if (ui.kit.Action018({rx, second, hw, 42}, lodge, {}, squads)) {
        rosterSquad = rosterSquad < 0 ? 0 : rosterSquad + 1;
        if (rosterSquad >= game.FormationTotal()) rosterSquad = -1;
        ResetPage();
    }
    // The widget returns the current choice on every pass, so the page is reset only when the
    // value differs; otherwise the grid would jump to its start at each draw.
    const int element = ElementFilter018(ui, {head.x, head.y + 126, head.width, 40}, elementFilter);
    if (element != elementFilter) {
        elementFilter = element;
        ResetPage();
    }
}

void CreatureScreens018::RosterScreen018(float left, float width) {
    const int count = MonsterCatalog::Count();
    // The list is filtered, sorted and paged afresh on every event, from one pass over the lodges and the shards.
    const auto lodges = LodgeOfEach(*Game(ui), count);
    // Built before the filters are drawn, so a tap on a filter changes the list in the next pass,
    // though the page number is already reset in this one.
    const auto list = RosterList(lodges, ShardsHeld(Pacts(ui), count));
    // The guide docked under the page leaves it short; docked beside it, the page keeps its height.
    const auto docked = ui.guide ? ui.guide->DockedPanel018() : std::nullopt;
    const RosterRoom room = MeasureRoster(width, ui.layout.H, docked && docked->x < ui.layout.W);
    // Both branches set gridTop_ before drawing the filters, because a tap there calls ResetPage,
    // which scrolls by it.
    if (room.headScrolls) {
        // Too short a page for the filters to stand above the grid: they scroll with it, so that the view keeps
        // room for a row of cards.
        gridTop_ = kRosterHead;
        const ScrollRegion region(ui, {left + 15, kCountTop, width - 30, room.view}, width - 45);
        RosterFilters(Row(width - 45, kRosterHead));
        RosterCards(width, room, list, lodges);
    } else {
        // Here the region holds nothing above the cards, so the grid starts at scroll 0.
        gridTop_ = 0;
        RosterFilters({left + 22, kCountTop, width - 44, kRosterHead});
        const ScrollRegion region(ui, {left + 15, kCountTop + kRosterHead, width - 30, room.view}, width - 45);
        RosterCards(width, room, list, lodges);
    }
    RosterFooter(left, width);
}

CreatureScreens018::RosterRoom CreatureScreens018::MeasureRoster(float width, float H, bool squadInView) {
    RosterRoom room;
    // Three cards and two gaps of 4 fit the content width of width - 45 with 4 to spare. A page
    // 417 wide gives cards of 120.
    room.fullCard = (width - 57) / 3;
    const auto rowOf = [&](float fit) { return 1.68f * fit * room.fullCard + kCardGap; };
    // Between the heading band and the footer; the filters take the top of it unless that leaves too little.
    const float body = H - kCountTop - kFooterRoom;
    // With cards of 120, the smallest row is 1.68 × 0.65 × 120 + 7, about 138. At H = 600 the body
    // is 423 and 247 remain under the filters, so they stay fixed. At H = 480 only 127 would
    // remain, so they scroll and the view gets the whole 303.
    room.headScrolls = body - kRosterHead < rowOf(kSmallestCard);
    room.view = room.headScrolls ? body : body - kRosterHead;
    // Cards keep their usual size and the grid scrolls. They shrink, keeping their shape, only where the view is
    // too short for one row of them, and while the guide teaches the squad, so that two rows (the whole squad)
    // show where the view allows.
    const float twoRows = (room.view / 2 - kCardGap) / (1.68f * room.fullCard);
    // The limit for one row is applied last, so on a very short page it may push cards below
    // kSmallestCard. With a view of 247 and cards of 120 it is about 1.19 and has no effect, while
    // two rows would ask for 0.58 and are held at 0.65.
    const float oneRow = (room.view - kCardGap) / (1.68f * room.fullCard);
    room.fit = std::min(squadInView ? std::clamp(twoRows, kSmallestCard, 1.0f) : 1.0f, oneRow);
    return room;
}

std::vector<int> CreatureScreens018::RosterList(const std::vector<int>& lodges, const std::vector<char>& shards) const {
    const auto& game = *Game(ui);
    const auto defs = MonsterCatalog::Shared();
    std::vector<int> list;
    // Ids run over the lodge list, which has one entry per catalogue creature; the shard list must
    // be just as long.
    for (int id = 0; id < static_cast<int>(lodges.size()); ++id) {
        const auto* m = Owned(game, id);
        const auto& def = (*defs)[static_cast<std::size_t>(id)];
        const int lodge = lodges[static_cast<std::size_t>(id)];
        // "My collection" also keeps creatures not yet owned if the player holds shards of them,
        // so that progress toward a capture stays visible.
        if (ownedOnly && !(m && m->owned) && !shards[static_cast<std::size_t>(id)]) continue;
        if (creatureFilter >= 0 && def.rarity != creatureFilter) continue;
        if (elementFilter >= 0 && CreatureElements::Of(id) != elementFilter) continue;
        // With the squad filter off, at -2, neither of these two tests applies.
        if (rosterSquad == -1 && lodge < 0) continue;
        if (rosterSquad >= 0 && lodge != rosterSquad) continue;
        list.push_back(id);
    }
    // Creatures in a lodge first, then the rarer, then by number.
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        // A common creature in a lodge comes before a rare one outside. Ids are unique, so the
        // last comparison leaves no ties and the order doesn't shift between passes.
        const bool la = lodges[static_cast<std::size_t>(a)] >= 0, lb = lodges[static_cast<std::size_t>(b)] >= 0;
        if (la != lb) return la;
        const int ra = (*defs)[static_cast<std::size_t>(a)].rarity, rb = (*defs)[static_cast<std::size_t>(b)].rarity;
        if (ra != rb) return ra > rb;
        return a < b;
    });
    return list;
}

void CreatureScreens018::RosterCards(float width, const RosterRoom& room, const std::vector<int>& list,
                                     const std::vector<int>& lodges) {
    // Rounds up: 61 creatures give 90 / 30 = 3 pages. An empty list would give 0 and is raised to
    // 1, which keeps the clamp below valid and the label at "1 / 1".
    const int pages = std::max(1, static_cast<int>((list.size() + kCardsPerPage - 1) / kCardsPerPage));
    // The list can shrink without a filter tap, for example when a creature leaves a lodge, so the
    // stored page is checked on every pass.
    creaturePage = std::clamp(creaturePage, 0, pages - 1);
    const auto first = static_cast<std::size_t>(creaturePage) * kCardsPerPage;
    const auto last = std::min(list.size(), first + kCardsPerPage);

    const float viewHeight = room.view;
    // Smaller cards stay centred.
    const float cw = room.fit * room.fullCard, ch = 1.68f * cw, inset = 1.5f * (room.fullCard - cw);
    for (std::size_t i = first; i < last; i += 3) {
        // The row is reserved even when its cards are skipped below; otherwise the content height,
        // and with it the scroll position, would change with what is in view.
        const Rect row = Row(width - 45, ch + kCardGap);
        // Cards outside the view are laid out but not drawn, so their pictures are not decoded yet.
        const bool visible = row.YMax() >= ui.nav.scroll.y && row.y <= ui.nav.scroll.y + viewHeight;
        // Cards hold no layout of their own, so the measuring passes skip them.
        if (!visible || gui::IsLayout()) continue;
        // The bound by last handles an incomplete final row: with 31 creatures the second page
        // holds a single card.
        for (std::size_t j = i; j < std::min(last, i + 3); ++j)
            Card(row.x + inset + static_cast<float>(j - i) * (cw + 4), row.y, cw, ch, list[j],
                 lodges[static_cast<std::size_t>(list[j])]);
    }
    // The page was clamped above, so this can be true only for an empty list.
    if (first >= last) Text(ui, T("No creatures match these filters."), ui.styles.small);
    Paging(pages, width - 45);
    if (ui.kit.Action018(Row(width - 45, 49), "Town residents & jobs")) ui.nav.Open("Residents");
    gui::Gap(15);
}

CreatureScreens018::CornerLabels CreatureScreens018::CardCorners(const Rect& card) {
    // The richest frames (gold and purple) reach 0.135 of the width in from each side, with their corner
    // ornaments and the purple card's inner rim, and 0.095 of the height down from the top; the crest at the top
    // centre spans 0.41 to 0.59 of the width and reaches lower.
    constexpr float kSide = 0.14f, kTop = 0.095f, kCrest = 0.41f, kHeight = 18;
    // On a card 120 wide the left label runs from 16.8 to 49.2 and the right one from 70.8 to
    // 103.2, which leaves exactly the crest's span free between them.
    const float top = card.y + kTop * card.height, width = (kCrest - kSide) * card.width;
    return {.left = {card.x + kSide * card.width, top, width, kHeight},
            .right = {card.XMax() - kSide * card.width - width, top, width, kHeight},
            .foot = {card.x + kSide * card.width, card.YMax() - 34, (1 - 2 * kSide) * card.width, 22}};
}

namespace {

// One line that shrinks to its box rather than wrapping out of it into the frame.
void CornerLabel(TalloryUI& ui, const Rect& r, std::string_view text, float size, TextAlign align) {
    auto style = ui.kit.Label018(size, align);
    style.wrap = false;
    ui.kit.Label(r, text, style);
}

}  // namespace

void CreatureScreens018::Card(float x, float y, float cw, float ch, int id, int lodge) {
    auto& game = *Game(ui);
    const auto& def = MonsterCatalog::Definition(id);
    const auto* m = Owned(game, id);
    const bool owned = m && m->owned;
    const bool capturable = CanCapture018(ui, id);
    ui.kit.RarityCard018({x, y, cw, ch}, def.rarity);
    const auto corners = CardCorners({x, y, cw, ch});
    // The left corner has three states: the level once owned, "Ready" when the shards suffice for
    // a capture, and "Shards" while they are still being gathered.
    CornerLabel(ui, corners.left, owned ? Locale020::F("Lv {0}", m->level) : T(capturable ? "Ready" : "Shards"), 12,
                TextAlign::MiddleLeft);
    if (owned) CornerLabel(ui, corners.right, Locale020::F("{0} spare", m->copies), 11, TextAlign::MiddleRight);
    // The rows under the picture stand at fixed steps up from the card's foot, so that a smaller card gives up
    // picture rather than letting its rows run into each other.
    const float stars = y + ch - 28, name = stars - 22, element = name - 21, tag = element - 26;
    // The tint is global to the drawing calls, so it is saved here and put back right after the
    // picture; without that the labels and later cards would be dimmed too.
    const auto tint = gui::Tint();
    if (!owned && !capturable) gui::SetTint({.45f, .51f, .63f, .8f});
    // The picture takes 0.52 of the card's height or ends 12 below the top of the lodge tag,
    // whichever is smaller. On a card 201.6 high these are about 104.8 and 86.6, so the tag
    // decides; from roughly 240 upward the share does.
    Creature(ui, {x + 5, y + 30, cw - 10, std::min(0.52f * ch, tag + 12 - (y + 30))}, id);
    gui::SetTint(tint);
    if (lodge >= 0) {
        const Rect at{x + 9, tag, cw - 18, 18};
        ui.kit.Tile018(at);
        Label(ui, at, Locale020::F("Lodge {0}", lodge + 1), 10, TextAlign::MiddleCenter);
    }
    CreatureElement018(ui, {x + 9, element, cw - 18, 20}, id, true);
    // Length is counted in UTF-16 units, not bytes, so accented letters don't push a name into the
    // smaller size. Names of 15 units or more use size 10.
    Label(ui, {x + 8, name, cw - 16, 23}, def.name, base::utf8::Utf16Length(def.name) < 15 ? 12.0f : 10.0f,
          TextAlign::MiddleCenter);
    if (owned)
        EvolutionStars(ui, {x + 8, stars, cw - 16, 20}, m->evolution, true);
    else
        CornerLabel(ui, corners.foot, id == MonsterCatalog::UltraId ? T("Exclusive") : ShardText018(ui, id), 12,
                    TextAlign::MiddleCenter);
    if (game.HasUnseenCreatureUpgradeFor(id)) ui.kit.UpgradeDot({x + cw - 18, y + 33, 12, 12});
    // Selected is written after Open, so the tapped id stands whatever Open leaves there. The
    // detail page reads it to know which creature to show.
    if (Tap({x, y, cw, ch})) {
        ui.nav.Open("Creature");
        ui.nav.Selected = id;
    }
}

void CreatureScreens018::Paging(int pages, float w) {
    const Rect r = Row(w, 54);
    // The two buttons are disabled at the first and the last page, which keeps the page number
    // within range without a further check.
    if (ui.kit.Action018({r.x, r.y + 5, 100, 39}, "Previous", {}, creaturePage > 0)) {
        --creaturePage;
        ShowGridTop();
    }
    Label(ui, {r.x + 107, r.y + 5, w - 214, 39}, std::to_string(creaturePage + 1) + " / " + std::to_string(pages), 14,
          TextAlign::MiddleCenter);
    if (ui.kit.Action018({r.x + w - 100, r.y + 5, 100, 39}, "Next", {}, creaturePage + 1 < pages)) {
        ++creaturePage;
        ShowGridTop();
    }
}

void CreatureScreens018::RosterFooter(float left, float width) {
    const float H = ui.layout.H;
    ui.kit.FrameBand018({left + 4, H - 84, width - 8, 79});
    if (ui.kit.Action018({left + 15, H - 69, 76, 49}, "Back")) ui.nav.Back();
    // Two equal buttons share what the Back button leaves. At a width of 423 each is 147 wide:
    // Summon spans 98 to 245 and Arrange Squad 254 to 401.
    const float bw = 0.49f * (width - 123);
    if (ui.kit.GoldAction018({left + 98, H - 69, bw, 49}, "Summon")) ui.nav.Open("Summoner");
    if (ui.kit.Action018({left + 107 + bw, H - 69, bw, 49}, "Arrange Squad")) ui.nav.Open("Formation");
}

// ---- the squad editor ----------------------------------------------------------------------------------------

void CreatureScreens018::FormationScreen018(float left, float width) {
    auto& game = *Game(ui);
    const int total = game.FormationTotal();
    const int lodge = std::clamp(ui.nav.editingFormation, 0, 4);
    const int building = core::GameService::FormationBuilding(lodge);
    // The building number may lie outside the list, so it is checked on both sides, and a null
    // pointer stands for a lodge without a building entry.
    const auto* built = building >= 0 && building < static_cast<int>(game.S->buildings.size())
                            ? &game.S->buildings[static_cast<std::size_t>(building)]
                            : nullptr;
    // The first three lodges need only be within the current total; the fourth and fifth also need
    // their building at level 1 or higher.
    const bool usable = lodge < total && (lodge < 3 || (built && built->level > 0));
    // A lodge whose squad is away, or while any squad is being sent, keeps its slots as they are.
    const bool marching = FormationMarching(ui, lodge), locked = marching || FormationRequestBusy(ui);
    // A dark band keeps the power and lodge readable over the bright moon of the page's backdrop.
    gui::FillRect({left + 14, 86, width - 28, 30}, {.05f, .07f, .16f, .72f}, 8);
    Label(ui, {left + 24, 86, 0.56f * width, 30}, Locale020::F("Team Power  {0}", N0(game.FormationPower(lodge))), 19);
    Label(ui, {left + 0.64f * width, 86, 0.29f * width, 30}, Locale020::F("Lodge {0}", lodge + 1), 15,
          TextAlign::MiddleRight);
    {
        // The view begins at 125 and ends at H - 93, 9 units above the footer band.
        const float view = ui.layout.H - 218;
        const ScrollRegion region(ui, {left + 17, 125, width - 34, view}, width - 49);
        // Stage, BonusRow and Candidates go on to use the formations, two of them without a check,
        // so a missing list has to be caught here.
        if (!usable || !game.S->formations) {
            Text(ui, T("Place and build this lodge before arranging its squad."), ui.styles.body);
            if (ui.kit.Btn("Build this lodge")) ui.OpenBuilding(building);
        } else {
            // Lower on a short screen, so the first row of candidates (or the note that there are none) shows.
            Stage(lodge, marching, locked, width - 49, std::clamp(view - 190, 430.0f, 480.0f));
            BonusRow(lodge, width - 49);
            const auto& team = (*game.S->formations)[static_cast<std::size_t>(lodge)].team;
            const int slot = std::clamp(ui.nav.formationSlot, 0, 4);
            // Release is offered for lodges other than the selected one, and only when the focused
            // slot is filled. The size check comes before the access because a team may have fewer
            // than five entries.
            if (game.S->selectedFormation != lodge && slot < static_cast<int>(team.size()) &&
                team[static_cast<std::size_t>(slot)] >= 0) {
                if (ui.kit.Action018(Row(width - 49, 47), "Release selected creature", {}, !locked)) {
                    game.ReleaseFormationSlot(lodge, slot);
                    // The pending swap is dropped because it may point at the slot just emptied.
                    ui.nav.swapSlot = -1;
                }
            }
            Candidates(lodge, locked, width - 49);
            // Among the first three lodges a squad can be arranged while the building is still at
            // level 0, so the way to build it is offered below the candidates.
            if (built && built->level == 0 && ui.kit.Btn("Build this formation lodge")) ui.OpenBuilding(building);
        }
        gui::Gap(14);
    }
    FormationFooter(lodge, usable, marching, locked, left, width);
}

void CreatureScreens018::Stage(int lodge, bool marching, bool locked, float width, float height) {
    auto& game = *Game(ui);
    const Rect stage = Row(width, height);
    ui.kit.Art018(stage, "formation-stage", engine::ScaleMode::StretchToFill);
    // A copy on purpose: a tap in the loop can change the squad through SwapRule, and the
    // remaining slots of this pass should still be drawn from one consistent team.
    const auto team = (*game.S->formations)[static_cast<std::size_t>(lodge)].team;
    const float cw = 0.28f * stage.width;
    for (int s = 0; s < 5; ++s) {
        const auto anchor = kSlots[static_cast<std::size_t>(s)];
        const float x = stage.x + stage.width * anchor.fx - cw / 2;
        const float b = stage.y + stage.height * anchor.fy;
        const float t = b - 118;
        if (s == ui.nav.formationSlot) gui::FillRect({x + 5, t + 4, cw - 10, 129}, {1, .87f, .4f, .3f}, 10);
        // All five slots are drawn even if the team holds fewer entries; a missing, negative or
        // unknown id appears as an empty slot with a plus sign.
        const int id = s < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(s)] : -1;
        if (id < 0 || id >= MonsterCatalog::Count()) {
            Label(ui, {x, t + 35, cw, 58}, "+", 38, TextAlign::MiddleCenter);
            Label(ui, {x, b + 3, cw, 31}, T("Choose creature"), 11, TextAlign::MiddleCenter);
        } else {
            Creature(ui, {x, t, cw, 118}, id);
            gui::FillRect({x + 3, b + 1, cw - 6, 22}, {.05f, .07f, .16f, .82f}, 6);
            ui.kit.ElementIcon018({x + 7, b + 2, 21, 21}, CreatureElements::Of(id));
            const auto* m = Owned(game, id);
            Label(ui, {x + 30, b + 1, cw - 36, 22}, Locale020::F("Lv {0}", m ? m->level : 1), 12);
            Label(ui, {x - 4, b + 23, cw + 8, 21}, MonsterCatalog::Definition(id).name, 11, TextAlign::MiddleCenter);
        }
        // The tap area is 158 high, from the picture's top past the name below it. Empty slots
        // take taps too, since that is how one is chosen for a candidate.
        if (Tap({x, t, cw, 158}) && !locked) SwapRule(lodge, s);
    }
    Label(ui, {stage.x + 4, stage.YMax() - 30, stage.width - 8, 28}, T(marching ? "Squad away · assignments reserved" : "Tap two slots to swap positions"), 13,
          TextAlign::MiddleCenter);
}

void CreatureScreens018::SwapRule(int lodge, int slot) {
    auto& game = *Game(ui);
    // The first tap marks a slot and the second acts. Tapping 1 and then 3 gives slot 1's creature
    // to slot 3 and clears the mark. Tapping 1 twice just clears it. If slot 1 is empty there is
    // nothing to move, so the mark passes on to slot 3.
    const int pending = ui.nav.swapSlot;
    const auto& team = (*game.S->formations)[static_cast<std::size_t>(lodge)].team;
    const int held = pending >= 0 && pending < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(pending)]
                                                                              : -1;
    if (pending >= 0 && pending != slot && held >= 0) {
        game.AssignFormationCreature(lodge, held, slot);
        ui.nav.swapSlot = -1;
    } else {
        ui.nav.swapSlot = slot == pending ? -1 : slot;
    }
    // The focus follows every tap, whether or not a creature moved, so the next candidate goes to
    // the slot touched last.
    ui.nav.formationSlot = slot;
}

void CreatureScreens018::BonusRow(int lodge, float width) {
    const auto& team = (*Game(ui)->S->formations)[static_cast<std::size_t>(lodge)].team;
    const int bonus = CreatureElements::Bonus(team);
    const Rect tile = Row(width, 56);
    ui.kit.Tile018(tile);
    Label(ui, {tile.x + 9, tile.y, width - 102, tile.height},
          Locale020::F("Element bonus  ·  HP +{0}%  ·  ATK +{1}%", bonus, bonus), 14);
    if (ui.kit.Action018({tile.XMax() - 86, tile.y + 7, 80, 39}, formationInfo017 ? "Hide" : "Details"))
        formationInfo017 = !formationInfo017;
    if (formationInfo017) ElementSummary(team, width);
}

void CreatureScreens018::ElementSummary(const std::vector<int>& team, float width) {
    const engine::gui::Style& small = ui.styles.small;
    const auto counts = CreatureElements::Counts(team);
    const int bonus = CreatureElements::Bonus(team);
    // A strict comparison lets the lower element index win a tie.
    int top = 0;
    for (int e = 1; e < 4; ++e)
        if (counts[static_cast<std::size_t>(e)] > counts[static_cast<std::size_t>(top)]) top = e;
    // The qualified name is needed because Card alone would mean this class's method. The object
    // lives to the end of the method, so all the rows below belong to the card.
    const ui::Card card{ui.kit};
    if (bonus == 0) {
        Text(ui, T("ELEMENT UNITY"), ui.styles.subtitle);
        Text(ui, T("Add 3 matching elements to activate a team bonus."), small);
    } else {
        Text(ui,
             Locale020::F("{0} UNITY · +{1}%", Upper(T(CreatureElements::Names[static_cast<std::size_t>(top)])), bonus),
             ui.styles.subtitle);
        Text(ui, Locale020::F("Entire team: +{0}% HP and attack", bonus), small);
    }
    // The page is the whole screen, which in landscape is far wider than the column the card sits in.
    const auto& frame = ui.styles.card;
    const float pw = ElementPillWidth(ui.Modal.width, width - frame.margin.Horizontal() - frame.padding.Horizontal());
    // Four pills and three gaps of 3 between them: at a pill width of 80 the row is 329 wide.
    const Rect pills = Row(4 * pw + 9, 26);
    for (int e = 0; e < 4; ++e) {
        const Rect pill{pills.x + static_cast<float>(e) * (pw + 3), pills.y, pw, 26};
        const auto c = CreatureElements::Colors[static_cast<std::size_t>(e)];
        gui::FillRect(pill, {c.r, c.g, c.b, 1}, 8);
        ui.kit.ShadowText(pill,
                          T(CreatureElements::Names[static_cast<std::size_t>(e)]) + " " +
                              std::to_string(counts[static_cast<std::size_t>(e)]),
                          11, kWhite);
    }
    Text(ui, T("3 matching: +5%   ·   4: +10%   ·   5: +15%"), small);
    const auto assigned = std::count_if(team.begin(), team.end(), [](int id) { return id >= 0; });
    Text(ui, Locale020::F("{0} / 5 creatures assigned", static_cast<int>(assigned)), small);
}

void CreatureScreens018::Candidates(int lodge, bool locked, float width) {
    auto& game = *Game(ui);
    Text(ui, T("Available for this lodge"), ui.styles.subtitle);
    // Kept apart from the collection's element filter, so narrowing the candidates doesn't change
    // what the other page shows.
    formationElement = ElementFilter018(ui, Row(width, 40), formationElement);
    gui::Gap(7);
    std::vector<int> ids;
    const int count = game.S->monsters ? static_cast<int>(game.S->monsters->size()) : 0;
    // Bounded by both the player's list and the catalogue, whose lengths may differ. This is also
    // why Owned can be dereferenced for each candidate further down.
    for (int id = 0; id < count && id < MonsterCatalog::Count(); ++id)
        if (game.CanAssignFormation(lodge, id) && (formationElement < 0 || CreatureElements::Of(id) == formationElement))
            ids.push_back(id);
    if (ids.empty()) {
        Text(ui, T("No available creatures in this element. Creatures assigned to other lodges stay hidden."),
             ui.styles.small);
        return;
    }
    // Five cards and four gaps of 4 fill the row: at a width of 376 a card is 72 wide, the steps
    // are 76 and the last card ends at 376.
    const float cc = (width - 16) / 5;
    const float viewTop = ui.nav.scroll.y, viewBottom = ui.nav.scroll.y + ui.layout.H;
    for (std::size_t i = 0; i < ids.size(); i += 5) {
        const Rect row = Row(width, 147);
        // Only the creature's picture depends on this; frames, labels and buttons are handled for
        // every row. The range uses the full screen height, more than the region shows, so
        // pictures just below the view are drawn as well.
        const bool visible = row.YMax() >= viewTop && row.y <= viewBottom;
        for (std::size_t j = i; j < std::min(ids.size(), i + 5); ++j) {
            const int id = ids[j];
            const float x = row.x + static_cast<float>(j - i) * (cc + 4), y = row.y;
            ui.kit.RarityCard018({x, y, cc, 115}, MonsterCatalog::Definition(id).rarity);
            if (visible) Creature(ui, {x + 2, y + 8, cc - 4, 72}, id);
            // Inside the card's frame, which would hide the first letter on a small screen.
            if (game.FormationOwner(id) == lodge) Label(ui, {x + 9, y + 5, cc - 18, 18}, T("In team"), 9);
            ui.kit.ElementIcon018({x + 4, y + 82, 19, 19}, CreatureElements::Of(id));
            Label(ui, {x + 24, y + 80, cc - 29, 22}, Locale020::F("Lv {0}", Owned(game, id)->level), 10);
            // The tap area ends with the card at 115 and the Details button starts at 116, so
            // opening the details doesn't also assign the creature.
            if (Tap({x, y, cc, 115}) && !locked) {
                game.AssignFormationCreature(lodge, id, std::clamp(ui.nav.formationSlot, 0, 4));
                ui.nav.swapSlot = -1;
            }
            if (ui.kit.Action018({x, y + 116, cc, 27}, "Details")) {
                ui.nav.Open("Creature");
                ui.nav.Selected = id;
            }
        }
    }
}

void CreatureScreens018::FormationFooter(int lodge, bool usable, bool marching, bool locked, float left,
                                         float width) {
    auto& game = *Game(ui);
    const float H = ui.layout.H;
    ui.kit.FrameBand018({left + 4, H - 84, width - 8, 79});
    if (ui.kit.Action018({left + 17, H - 68, 111, 48}, "Back")) ui.nav.Back();
    const bool active = game.S->selectedFormation == lodge;
    // A squad can be put to use when its lodge is usable, no squad movement locks it, its
    // formation is complete and it isn't the active one already.
    const bool enabled = usable && !locked && game.FormationComplete(lodge) && !active;
    // Being away takes precedence in the label, so an active squad on the march reads "Squad
    // away".
    const char* label = marching ? "Squad away" : active ? "Active Squad" : "Use Squad";
    if (ui.kit.GoldAction018({left + width - 265, H - 68, 245, 48}, label, {}, enabled))
        game.SelectFormation(lodge);
}

}  // namespace ui::creatures
