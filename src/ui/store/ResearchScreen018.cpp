/*
 * Shows research on three levels: the four categories, the branch of one category, and a detail
 * card over either. The members researchTreeOpen017, researchCategory and researchNode hold the
 * current level; buttons change them, Draw reads them to choose what to show, and ResearchBack018
 * undoes one level at a time. The nodes, jobs and limits come from the research part of the
 * commerce reply, which may be absent. ResearchBlock018 decides whether a node can start, and
 * DetailAction acts on that by sending "research" to the commerce client or, for a running job, by
 * opening the speed-ups.
 */
#include "ui/store/ResearchScreen018.h"

#include "base/Utf8.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"
#include "ui/store/StoreParts.h"
#include "ui/widgets/ServiceWidgets.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::ResearchNode;
using protocol::ResearchReply;

namespace {

// The result points into the reply's own node list, so it must not be kept beyond the reply. It is
// null for an unknown id, which callers have to expect for prerequisites, jobs and the selected
// node.
const ResearchNode* NodeOf(const ResearchReply& reply, std::string_view id) {
    for (const auto& node : reply.nodes)
        if (node.id == id) return &node;
    return nullptr;
}

// Clock for the countdowns: a job's finish time minus this value is the time left. Without a
// client it is 0.
double ServerNow(const TalloryUI& ui) {
    const auto* commerce = Commerce(ui);
    return commerce ? commerce->Now() : 0;
}

}  // namespace

// Returns the English text that the caller passes to Locale020::T. A key not listed here falls
// through to the last text, so a new effect needs its own line.
std::string ResearchScreen018::ResearchEffect(std::string_view key) {
    if (key == "attack") return "Creature attack";
    if (key == "health") return "Creature health";
    if (key == "harvest") return "World harvest rewards";
    if (key == "housing") return "Sentinel housing";
    if (key == "buildCost") return "Construction cost reduction";
    if (key == "buildTime") return "Construction speed";
    if (key == "production") return "Workplace production";
    if (key == "healingTime") return "Healing speed";
    if (key == "worldAttack") return "World enemy attack bonus";
    if (key == "creatureCost") return "Creature training cost reduction";
    if (key == "trainingTime") return "Sentinel training speed";
    return "Airship rewards";
}

// The position of an id in researchIds017 is its icon number, so reordering that table changes the
// icons. An unknown id gets 0, the same icon as the first entry.
int ResearchScreen018::IconOf(std::string_view node) {
    const auto found = std::find(researchIds017.begin(), researchIds017.end(), node);
    return found == researchIds017.end() ? 0 : static_cast<int>(found - researchIds017.begin());
}

std::vector<protocol::ResearchJob> ResearchScreen018::ResearchJobs021(const ResearchReply* reply) {
    return reply ? reply->RunningJobs() : std::vector<protocol::ResearchJob>{};
}

// Weighs nodes by their number of levels instead of averaging their percentages: nodes at 2 of 10
// and 5 of 5 give 700 / 15 = 46. The division rounds down, so 100 appears only once the summed
// levels reach the summed maximum. With no nodes the divisor is raised to 1 and the result is 0.
int ResearchScreen018::ResearchPercent018(const std::vector<ResearchNode>& nodes) {
    long long level = 0, maximum = 0;
    for (const auto& node : nodes) {
        level += node.level;
        maximum += node.maximum;
    }
    return static_cast<int>(std::clamp<long long>(100 * level / std::max<long long>(1, maximum), 0, 100));
}

// Gives the first reason that keeps a node from starting, or an empty string when it can start;
// DetailAction enables its button on that emptiness. The order matters because the player sees a
// single reason.
std::string ResearchScreen018::ResearchBlock018(const ResearchReply& reply, const ResearchNode& node,
                                                const std::vector<int>* wallet) {
    if (node.level >= node.maximum) return "Maximum level reached";
    const auto jobs = reply.RunningJobs();
    // Tested before the count of researchers: with one researcher working on this very node both
    // conditions hold, and the player should read that it is in progress.
    if (std::any_of(jobs.begin(), jobs.end(), [&](const auto& j) { return j.node == node.id; }))
        return "This research is in progress";
    // At least one researcher is assumed even if the reply says 0, as in ResearchQueue018, so the
    // reason and the queue agree.
    if (static_cast<int>(jobs.size()) >= std::max(1, reply.researchers)) return "All researchers are busy";
    // The Observatory must reach the level being researched: a node at level 3 needs Observatory
    // level 4.
    if (reply.laboratory < node.level + 1) return Locale020::F("Requires Observatory level {0}", node.level + 1);
    if (!node.requires_.empty()) {
        const auto* before = NodeOf(reply, node.requires_);
        // A prerequisite absent from the reply has no display name, so its raw id is shown.
        if (!before) return Locale020::F("Requires {0} level {1}", node.requires_, node.requiredLevel);
        if (before->level < node.requiredLevel)
            return Locale020::F("Requires {0} level {1}",
                                before->name.empty() ? before->id : Locale020::T(before->name), node.requiredLevel);
    }
    // The reply's own verdict comes after the checks above, so that a reason which can be named is
    // preferred to this general one.
    if (!node.available) return "Refresh to verify research requirements";
    // Without a wallet or a cost list the function ends in the last reason, so nothing can be
    // started before the costs can be compared with what the player holds.
    if (!node.cost.empty() && wallet) {
        bool short_ = false;
        // A resource past the end of the wallet counts as missing: costs of 100 and 50 against a
        // wallet holding just 120 fail on the second. The size test stands first so that the
        // wallet is not read beyond its end.
        for (std::size_t i = 0; i < node.cost.size(); ++i)
            short_ |= i >= wallet->size() || node.cost[i] > (*wallet)[i];
        if (!short_) return {};
    }
    return "Collect more resources to begin";
}

// Returns true when a card or branch was there to close. On the category page it returns false and
// changes nothing, which leaves the back action to the caller; the guard means ResearchBack018
// does not reach its ui.nav.Back() from here.
bool ResearchScreen018::TakeBack() {
    if (researchNode.empty() && !researchTreeOpen017) return false;
    ResearchBack018();
    return true;
}

// Closes the detail card first, then the branch, then the page. Closing the card leaves the scroll
// offset alone, so the branch stays where the player left it.
void ResearchScreen018::ResearchBack018() {
    if (!researchNode.empty()) {
        researchNode.clear();
    } else if (researchTreeOpen017) {
        researchTreeOpen017 = false;
        // The offset lives in the shared navigation state, so the branch's position is cleared on
        // leaving it.
        ui.nav.scroll = {0, 0};
    } else {
        ui.nav.Back();
    }
}

void ResearchScreen018::Draw() {
    const float W = ui.layout.W, H = ui.layout.H, P = std::min(W, 620.0f), X = (W - P) / 2;
    const FullPage page{ui, "research-background", {.header = 0, .margin = 0}};
    ui.Modal = {0, 0, W, H};
    auto* commerce = Commerce(ui);
    const auto* reply = Reply(ui);
    const ResearchReply* research = reply && reply->research ? &*reply->research : nullptr;
    // Fixed before any button runs: a node picked during this pass gets its card on the next one.
    const bool card = research && !researchNode.empty();
    const bool was = gui::Enabled();
    // The page under an open card is still drawn but takes no input. The former state has to
    // return before ResearchDetail018 runs, or the card's own buttons would be dead too.
    if (card) gui::SetEnabled(false);
    ResearchWallet018(ui, {X + 12, 16, P - 24, 35});
    if (researchTreeOpen017) {
        ui.kit.Heading018({X + 19, 64, P - 38, 52}, researchCategory, 29);
    } else {
        ui.kit.Heading018({X + 20, 0.13f * H, P - 40, 57}, "Research", 37, TextAlign::MiddleCenter);
        ui.kit.Label({X + 20, 0.13f * H + 55, P - 40, 32}, Locale020::T("Grow stronger through knowledge"),
                     ui.kit.Label018(17, TextAlign::MiddleCenter));
    }
    if (!research) {
        const std::string status = commerce && !commerce->Status.empty() ? commerce->Status : "Loading your saved research…";
        ui.kit.Label({X + 30, 0.43f * H, P - 60, 65}, Locale020::T(status), ui.kit.Label018(17, TextAlign::MiddleCenter));
        if (ui.kit.Action018({X + P / 2 - 100, 0.53f * H, 200, 45}, "Retry", {}, !ActionBusy(ui)) && commerce)
            commerce->Refresh();
    } else if (researchTreeOpen017) {
        // The branch ends at H - 183, which is 19 above the queue; the category page below ends at
        // H - 177, 13 above it.
        ResearchBranch018({X + 14, 128, P - 28, H - 311}, *research);
    } else {
        ResearchCategoriesPage018({X + 17, 0.242f * H, P - 34, 0.758f * H - 177}, *research);
    }
    ResearchQueue018({X + 17, H - 164, P - 34, 79}, research);
    Footer(X, P, research);
    gui::SetEnabled(was);
    if (card) {
        // The selected node may be gone from a newer reply. Clearing the id then matters, because
        // otherwise the page would stay disabled with no card to close.
        if (const auto* node = NodeOf(*research, researchNode))
            ResearchDetail018(*research, *node);
        else
            researchNode.clear();
    }
}

void ResearchScreen018::Footer(float X, float P, const ResearchReply* reply) {
    const float H = ui.layout.H;
    // Takes the same path as the back gesture's handler, so it closes one level and leaves the
    // page only from the categories.
    if (ui.kit.Action018({X + 14, H - 69, 68, 51}, "Back")) ResearchBack018();
    if (ui.kit.Action018({X + 93, H - 65, 94, 45}, "Speed-ups")) ui.OpenSpeedups("research", "", -1);
    const std::string label = !reply || reply->laboratory <= 0 ? Locale020::T("Build Observatory")
                                                               : Locale020::F("Observatory · Lv. {0}", reply->laboratory);
    if (ui.kit.Action018({X + P - 159, H - 65, 145, 45}, label)) ui.OpenBuilding(core::Building::Observatory);
}

void ResearchScreen018::ResearchCategoriesPage018(const Rect& r, const ResearchReply& reply) {
    const float cw = (r.width - 12) / 2, ch = (r.height - 13) / 2;
    const auto art = world::LoadArt("Art/UI018/research-categories");
    for (int i = 0; i < 4; ++i) {
        const int column = i % 2, row = i / 2;
        const Rect c{r.x + static_cast<float>(column) * (cw + 12), r.y + static_cast<float>(row) * (ch + 13), cw, ch};
        // The picture holds the four cards as quarters, and its v coordinate counts from the
        // bottom, hence 1 - row. Card 1 (column 1, row 0) is cut at (0.5, 0.5), card 2 (column 0,
        // row 1) at (0, 0).
        if (art) gui::DrawPicture(c, *art, {.uv = {0.5f * static_cast<float>(column), 0.5f * static_cast<float>(1 - row), 0.5f, 0.5f}});
        std::vector<ResearchNode> nodes;
        for (const auto& node : reply.nodes)
            if (node.category == ResearchCategories018[static_cast<std::size_t>(i)]) nodes.push_back(node);
        const int percent = ResearchPercent018(nodes);
        ui.kit.Tile018({c.x + 15, c.y + 0.74f * ch, cw - 30, 19});
        if (percent > 0) {
            // Built on first use and kept, so the bevelled background is not made again for each
            // bar and pass.
            if (!researchProgress018) {
                researchProgress018 = gui::EmptyStyle();
                researchProgress018->SetBackground(Bevel017({.17f, .9f, 1, 1}, {.05f, .28f, .89f, 1}, {.47f, .85f, 1, 1}));
                researchProgress018->border = {6, 6, 6, 6};
            }
            gui::DrawBox({c.x + 17, c.y + 0.74f * ch + 2, (cw - 34) * static_cast<float>(percent) / 100, 15}, gui::Content(),
                         *researchProgress018);
        }
        ui.kit.Label({c.x + 15, c.y + 0.74f * ch, cw - 30, 19}, std::to_string(percent) + "%",
                     ui.kit.Label018(13, TextAlign::MiddleCenter));
        const std::string_view name = ResearchCategories018[static_cast<std::size_t>(i)];
        ui.kit.Heading018({c.x + 4, c.y + 0.84f * ch, cw - 8, 0.125f * ch}, name, i == 0 ? 17 : 21, TextAlign::MiddleCenter);
        // The whole card is the button. Opening a branch sets its name, drops an earlier node
        // selection and starts the scroll at the top, so nothing of the previous branch carries
        // over.
        if (gui::PushButton(c, "", gui::EmptyStyle())) {
            researchCategory = std::string(name);
            researchTreeOpen017 = true;
            researchNode.clear();
            ui.nav.scroll = {0, 0};
        }
    }
}

void ResearchScreen018::ResearchBranch018(const Rect& r, const ResearchReply& reply) {
    std::vector<const ResearchNode*> nodes;
    for (const auto& node : reply.nodes)
        if (node.category == researchCategory) nodes.push_back(&node);
    const int n = static_cast<int>(nodes.size());
    // Sizes the square tiles so that the branch fills the view, but not below 145, and with 0.65
    // of the width as the final cap. For a height of 600 and 4 nodes, 584 / 4 - 9 = 137 is raised
    // to 145; the step is then 158 and the content, 632 high, scrolls. An empty branch counts as
    // one node to avoid dividing by zero.
    const float b = std::min(std::max((r.height - 16) / static_cast<float>(std::max(1, n)) - 9, 145.0f), 0.65f * r.width);
    const float c = b + 13;
    const float cx = (r.width - 12) / 2 - b / 2;
    ui.nav.scroll = gui::OpenScrollView(r, ui.nav.scroll, {0, 0, r.width - 12, std::max(r.height, c * static_cast<float>(n))},
                                        {.horizontalBar = gui::BarMode::Never, .verticalBar = gui::BarMode::Never});
    // Connectors get a loop of their own before the tiles, so that the tiles cover the line ends.
    for (int i = 0; i < n; ++i) {
        const auto& node = *nodes[static_cast<std::size_t>(i)];
        // Looks for the prerequisite among the earlier nodes of this branch; one that is listed
        // later or belongs to another category gets no line.
        for (int k = 0; k < i; ++k) {
            if (nodes[static_cast<std::size_t>(k)]->id != node.requires_) continue;
            const bool met = nodes[static_cast<std::size_t>(k)]->level >= node.requiredLevel;
            const Color colour = met ? Color{.15f, 1, .55f, 1} : Color{.32f, .44f, .57f, 1};
            // The line starts at 0.89 of the upper tile and ends 0.05 inside the lower one, since
            // 0.89b - 0.84b = 0.05b. Tiles in between are painted over it later.
            const float top = c * static_cast<float>(k) + 0.89f * b;
            const float height = c * static_cast<float>(i - k) - 0.84f * b;
            gui::FillRect({cx + b / 2 - 7, top, 14, height}, {colour.r, colour.g, colour.b, .2f});
            gui::FillRect({cx + b / 2 - 2, top, 4, height}, colour);
        }
    }
    for (int i = 0; i < n; ++i) {
        const auto& node = *nodes[static_cast<std::size_t>(i)];
        const Rect t{cx, c * static_cast<float>(i), b, b};
        // A node that already has a level keeps its full colour even while it is unavailable.
        // Dimmed tiles still open their card, where the reason is given.
        const bool dim = !node.available && node.level == 0;
        if (const auto art = world::LoadArt("Art/UI018/research-node"))
            gui::DrawPicture(t, *art, {.mode = engine::ScaleMode::StretchToFill, .tint = dim ? Color{.75f, .82f, .94f, 1} : Color::White()});
        ResearchIcon017({t.x + 0.23f * b, t.y + 0.16f * b, 0.54f * b, 0.5f * b}, IconOf(node.id));
        ui.kit.Heading018({t.x + 0.04f * b, t.y + 0.706f * b, 0.92f * b, 0.12f * b}, node.name, base::utf8::Utf16Length(node.name) < 20 ? 15 : 13,
                          TextAlign::MiddleCenter);
        const std::string level = node.level >= node.maximum ? Locale020::T("MAX")
                                                              : std::to_string(node.level) + " / " + std::to_string(node.maximum);
        ui.kit.Label({t.x + 0.3f * b, t.y + 0.851f * b, 0.4f * b, 0.08f * b}, level, ui.kit.Label018(15, TextAlign::MiddleCenter));
        if (gui::PushButton(t, "", gui::EmptyStyle())) researchNode = node.id;
    }
    // Closes the view opened above; a return added between the two would leave it open.
    gui::CloseScrollView();
}

void ResearchScreen018::ResearchQueue018(const Rect& r, const ResearchReply* reply) {
    const auto jobs = ResearchJobs021(reply);
    // One slot is shown even without a reply, so the page has a queue while it loads.
    const int slots = std::max(1, reply ? reply->researchers : 1);
    ui.kit.FrameBand018(r);
    ui.kit.Label({r.x + 23, r.y + 7, r.width - 46, 18},
                 Locale020::F("Researchers · {0} / {1}", std::to_string(jobs.size()), std::to_string(slots)),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    const float s = (r.width - 28) / 4;
    for (int i = 0; i < 4; ++i) {
        const Rect t{r.x + 14 + s * static_cast<float>(i), r.y + 29, s - 4, 41};
        ui.kit.Tile018(t);
        // Null when there is no reply, no job for this tile, or a job whose node is not in the
        // reply; the tile then falls through to the free or locked look.
        const ResearchNode* node = reply && i < static_cast<int>(jobs.size()) ? NodeOf(*reply, jobs[static_cast<std::size_t>(i)].node) : nullptr;
        if (node) {
            const auto& job = jobs[static_cast<std::size_t>(i)];
            ResearchIcon017({t.x + 3, r.y + 32, 28, 28}, IconOf(node->id));
            ui.kit.Label({t.x + 2, r.y + 54, s - 8, 14}, Duration(std::max(0.0, job.finish - ServerNow(ui))),
                         ui.kit.Label018(10, TextAlign::MiddleCenter));
            if (gui::PushButton(t, "", gui::EmptyStyle())) {
                // The category is taken from the node, so closing the card afterwards leads to the
                // branch the job belongs to.
                researchCategory = node->category;
                researchTreeOpen017 = true;
                researchNode = node->id;
            }
            continue;
        }
        // With 2 researchers, tiles 0 and 1 read "Available" and tiles 2 and 3 "Unlock". Just the
        // locked ones become buttons, which open the store.
        const bool free = i < slots;
        ui.kit.Label(t, Locale020::T(free ? "Available" : "Unlock"), ui.kit.Label018(11, TextAlign::MiddleCenter));
        if (!free && gui::PushButton(t, "", gui::EmptyStyle())) ui.Open("Store");
    }
}

void ResearchScreen018::ResearchDetail018(const ResearchReply& reply, const ResearchNode& node) {
    const float W = ui.layout.W, H = ui.layout.H;
    gui::FillRect({0, 0, W, H}, {.015f, .025f, .1f, .72f});
    // The 80 taken from the height leave at least 40 above and below the card, enough for the
    // close strip, which starts 5 under it and is 34 high. A screen 400 wide gives a card of 388
    // by 555 if the height allows.
    const float cw = std::min(W - 12, 565.0f), ch = std::min(H - 80, 1.43f * cw);
    const Rect card{(W - cw) / 2, (H - ch) / 2, cw, ch};
    ui.kit.Art018(card, "research-detail", engine::ScaleMode::StretchToFill);
    DetailHeading(card, node);
    UpgradePreview(card, node);
    const auto* game = ui.app && ui.app->Game ? ui.app->Game.get() : nullptr;
    // Null until a game with a loaded state exists. DetailCosts then marks nothing red, and
    // ResearchBlock018 does not let the research start.
    const std::vector<int>* wallet = game && game->S ? &game->S->wallet : nullptr;
    DetailCosts(card, node, wallet);
    DetailAction(card, reply, node, wallet);
    const Rect close{card.x + 20, card.y + ch + 5, cw - 40, 34};
    if (gui::PushButton(close, Locale020::T("Tap to close"), ui.kit.Label018(13, TextAlign::MiddleCenter)))
        researchNode.clear();
    // A press outside both the card and the close strip closes the card. The strip is left out
    // because it is a button that handles its own press, and the event is used up so that nothing
    // after it reacts to it.
    if (gui::EventType() == engine::GuiEventType::MouseDown && !card.Contains(gui::PointerPosition()) &&
        !close.Contains(gui::PointerPosition())) {
        researchNode.clear();
        gui::UseEvent();
    }
}

// The card's round socket, upper left, holds the emblem of the node's category, cut from the category cards.
void ResearchScreen018::CategorySocket(const Rect& card, const std::string& category) {
    const auto found = std::find(ResearchCategories018.begin(), ResearchCategories018.end(), category);
    const auto art = world::LoadArt("Art/UI018/research-categories");
    // An unknown category or a missing picture leaves the socket empty; the rest of the card does
    // not depend on it.
    if (found == ResearchCategories018.end() || !art) return;
    const int i = static_cast<int>(found - ResearchCategories018.begin());
    // Same quarters as on the category page. Since v counts from the bottom, the crop's lower edge
    // at 0.58 from the top of a card lies (1 - 0.58) / 2 = 0.21 above the bottom of its quarter.
    const float column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
    // The socket's inner circle: centred at (0.13, 0.09) of the card, 0.082 of its width and 0.057 of its height.
    const float radius = std::min(0.082f * card.width, 0.057f * card.height), side = 1.6f * radius;
    const Rect at{card.x + 0.13f * card.width - side / 2, card.y + 0.09f * card.height - side / 2, side, side};
    // The emblem takes 0.22 to 0.78 of a category card's width and 0.1 to 0.58 of its height, from its top.
    gui::DrawPicture(at, *art, {.uv = {0.5f * column + 0.11f, 0.5f * (1 - row) + 0.21f, 0.28f, 0.24f}});
}

void ResearchScreen018::DetailHeading(const Rect& card, const ResearchNode& node) {
    const float cx = card.x, cy = card.y, cw = card.width, ch = card.height;
    // The title starts on the ribbon, right of the frame's round crest, whose rim reaches 0.23 of the card's width.
    ui.kit.Label({cx + 0.245f * cw, cy + 0.068f * ch, 0.755f * cw - 72, 44}, Locale020::T(node.name),
                 ui.kit.Label018(23, TextAlign::MiddleLeft));
    // Clearing the id does not disturb this pass: the node is a reference into the reply, so the
    // rest of the card is still drawn from it.
    if (ui.kit.Action018({cx + cw - 65, cy + 0.058f * ch, 45, 43}, "×")) researchNode.clear();
    CategorySocket(card, node.category);
    ResearchIcon017({cx + 0.055f * cw, cy + 0.155f * ch, 0.32f * cw, 0.17f * ch}, IconOf(node.id));
    ui.kit.Label({cx + 0.38f * cw, cy + 0.172f * ch, 0.55f * cw, 42}, Locale020::T(node.name),
                 ui.kit.Label018(18, TextAlign::MiddleCenter));
    ui.kit.Label({cx + 0.38f * cw, cy + 0.243f * ch, 0.55f * cw, 34}, Locale020::F("Level {0} / {1}", node.level, node.maximum),
                 ui.kit.Label018(21, TextAlign::MiddleCenter));
}

void ResearchScreen018::UpgradePreview(const Rect& card, const ResearchNode& node) {
    const float T = card.width - 48;
    const Rect preview{card.x + 24, card.y + 0.354f * card.height, T, 0.18f * card.height};
    ui.kit.Tile018(preview);
    ui.kit.Heading018({preview.x + 12, preview.y + 3, T - 24, 30}, "Upgrade Preview", 19);
    ui.kit.Label({preview.x + 14, preview.y + 34, 0.6f * T, 34}, Locale020::T(ResearchEffect(node.effect)),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    // Effect now and after the next level: level 3 at 5 per level reads "15%  >  20%". The minimum
    // keeps a finished node from promising more, so both sides are then equal.
    ui.kit.Label({preview.x + 0.6f * T, preview.y + 34, 0.35f * T, 34},
                 std::to_string(node.level * node.perLevel) + "%  >  " +
                     std::to_string(std::min(node.maximum, node.level + 1) * node.perLevel) + "%",
                 ui.kit.Label018(17, TextAlign::MiddleCenter));
    ui.kit.Label({preview.x + 14, preview.y + 70, T - 28, 28},
                 node.level < node.maximum
                     ? Locale020::F("Next level                                      {0} / {1}", node.level + 1, node.maximum)
                     : Locale020::T("Maximum research level"),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
}

// One tile a resource, its amount in red where the wallet holds less.
void ResearchScreen018::DetailCosts(const Rect& card, const ResearchNode& node, const std::vector<int>* wallet) {
    const float T = card.width - 48;
    const Rect costs{card.x + 24, card.y + 0.552f * card.height, T, 0.202f * card.height};
    ui.kit.Tile018(costs);
    ui.kit.Heading018({costs.x + 12, costs.y + 3, T - 24, 31}, "Costs", 19);
    // Four tiles with gaps of 2, set 8 in from the panel's left edge, leave 9 free on the right:
    // 4q + 6 = T - 17.
    const float q = (T - 23) / 4, th = 0.202f * card.height - 44;
    for (int i = 0; i < 4; ++i) {
        const Rect t{card.x + 32 + static_cast<float>(i) * (q + 2), costs.y + 37, q, th};
        ui.kit.Icon({t.x + 8, t.y + 3, q - 16, th - 26}, i);
        // Costs are listed by resource number, which is also the icon number. A resource beyond
        // the end of the list costs 0.
        const int amount = static_cast<std::size_t>(i) < node.cost.size() ? node.cost[static_cast<std::size_t>(i)] : 0;
        auto style = ui.kit.Label018(14, TextAlign::MiddleCenter);
        if (wallet && (static_cast<std::size_t>(i) >= wallet->size() || (*wallet)[static_cast<std::size_t>(i)] < amount))
            style.normal.text = {1, .51f, .45f, 1};
        ui.kit.Label({t.x, t.y + th - 23, q, 23}, Grouped(amount), style);
    }
}

// Why the research cannot start, its time, and the button that starts it or speeds up the running one.
void ResearchScreen018::DetailAction(const Rect& card, const ResearchReply& reply, const ResearchNode& node,
                                     const std::vector<int>* wallet) {
    const float cx = card.x, cy = card.y, cw = card.width, ch = card.height;
    // Empty when the research can start. For a running node it says so, which is why the button
    // below also has to test whether the job runs.
    const std::string reason = ResearchBlock018(reply, node, wallet);
    ui.kit.Label({cx + 25, cy + 0.775f * ch, cw - 50, 40}, Locale020::T(reason),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    const auto jobs = ResearchJobs021(&reply);
    const auto running = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.node == node.id; });
    const bool runs = running != jobs.end();
    // A running job shows the time left, not below 0; any other node shows the full duration of
    // its research.
    const double seconds = runs ? std::max(0.0, running->finish - ServerNow(ui)) : node.seconds;
    ui.kit.Label({cx + 25, cy + 0.853f * ch, 0.37f * cw, 45}, Duration(seconds),
                 ui.kit.Label018(19, TextAlign::MiddleCenter));
    const bool enabled = !ActionBusy(ui) && (runs || reason.empty());
    const char* label = runs ? "Speed-ups" : node.level < node.maximum ? "Research" : "Completed";
    if (!ui.kit.GoldAction018({cx + 0.45f * cw, cy + 0.85f * ch, 0.49f * cw, 52}, label, {}, enabled)) return;
    if (runs) {
        const std::string job = std::to_string(running->id);
        // The speed-ups are opened for research in general, then the callback, if one is set, is
        // given the id of this job as text. The footer's button opens them without naming a job.
        ui.OpenSpeedups("research", "", -1);
        if (ui.entries.speedupTarget) ui.entries.speedupTarget(job);
    } else if (auto* commerce = Commerce(ui))
        commerce->Act("research", {.node = node.id});
}

}  // namespace ui
