// Automatic layout. The measuring (Layout) pass records every group and reserved rectangle as a tree of nodes,
// whose sizes and places are worked out when the pass ends: first the widths from the outside in, then the
// heights (which may follow the widths, for wrapped text). The pass of the event that follows replays the same
// calls and hands each one the rectangle its node got. When the calls differ (an action changed the page in the
// middle of a pass), the calls that have no node get empty rectangles: nothing is drawn or pressed there.

#include "base/Log.h"
#include "engine/core/Screen.h"
#include "engine/gui/ToolkitState.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <numeric>

namespace engine::gui {
namespace {

using Kind = LayoutNode::Kind;

// A scroll view is not a group here: the walks below stop at it, because its content hangs from
// `content` and not from `children`.
bool IsGroup(Kind k) { return k == Kind::Column || k == Kind::Row || k == Kind::Root; }
// The root and a scroll view's content stack downwards like a column; only a row runs sideways.
bool Vertical(Kind k) { return k != Kind::Row; }

// Lays the caller's limits over the size range already in the node. The steps run in this order so
// that later ones win: a maximum beats both a fixed width and a minimum. With minWidth 120 and
// maxWidth 100, the minimum is first raised to 120 and then cut to 100.
void ApplyWidth(LayoutNode& n, const LayoutOptions& o) {
    if (o.width > 0) {
        n.minWidth = n.maxWidth = o.width;
        n.stretchWidth = false;
        n.fixedWidth = true;
    }
    if (o.minWidth > 0) n.minWidth = std::max(n.minWidth, o.minWidth);
    if (o.maxWidth > 0) {
        n.maxWidth = std::min(n.maxWidth, o.maxWidth);
        n.minWidth = std::min(n.minWidth, o.maxWidth);
    }
    // Keeps the range ordered after a minimum was raised. A leaf of 20 to 20 with minWidth 50 has
    // become 50 to 20 by now, and this makes it 50 to 50.
    n.maxWidth = std::max(n.maxWidth, n.minWidth);
    // Comes last, so an explicit choice overrides both the node's own setting and the switching
    // off done for a fixed width.
    if (o.stretchWidth) n.stretchWidth = *o.stretchWidth;
}

// The same order of precedence as for widths. Heights calls this again whenever it has recomputed
// a node's range, since that overwrites the limits applied earlier.
void ApplyHeight(LayoutNode& n, const LayoutOptions& o) {
    if (o.height > 0) {
        n.minHeight = n.maxHeight = o.height;
        n.stretchHeight = false;
        n.fixedHeight = true;
    }
    if (o.minHeight > 0) n.minHeight = std::max(n.minHeight, o.minHeight);
    if (o.maxHeight > 0) {
        n.maxHeight = std::min(n.maxHeight, o.maxHeight);
        n.minHeight = std::min(n.minHeight, o.maxHeight);
    }
    n.maxHeight = std::max(n.maxHeight, n.minHeight);
    if (o.stretchHeight) n.stretchHeight = *o.stretchHeight;
}

float Start(const LayoutNode& n, bool vertical) { return vertical ? n.margin.top : n.margin.left; }
float End(const LayoutNode& n, bool vertical) { return vertical ? n.margin.bottom : n.margin.right; }

// The lengths of a group's children along its direction, from the room there is.
class Solver {
public:
    explicit Solver(ToolkitState& s) : s_(s) {}

    // The four steps depend on each other: wrapped text needs its final width before its height is
    // known, and a scroll view's content is laid out while the widths are placed. A root's own
    // rectangle is given beforehand and is where both placements start.
    void Lay(int root) {
        LayoutNode& r = s_.nodes[static_cast<std::size_t>(root)];
        Widths(root);
        PlaceWidth(root, r.rect.x, r.rect.width);
        Heights(root);
        PlaceHeight(root, r.rect.y, r.rect.height);
    }

private:
    LayoutNode& N(int i) { return s_.nodes[static_cast<std::size_t>(i)]; }

    // Margins along the direction: the outer ones in full, neighbours sharing the larger of theirs.
    float Margins(const LayoutNode& g, bool vertical) {
        float total = 0;
        const LayoutNode* previous = nullptr;
        for (const int c : g.children) {
            const LayoutNode& child = N(c);
            // For two children with margins 4 before and 8 after, then 6 before and 10 after, the
            // total is 4 + max(8, 6) + 10 = 22. The placing loops must advance by the same rule,
            // or the children would not fit the room computed from this total.
            total += previous ? std::max(End(*previous, vertical), Start(child, vertical)) : Start(child, vertical);
            previous = &child;
        }
        if (previous) total += End(*previous, vertical);
        return total;
    }

    // Works out the range of widths from the children up: a column is as wide as its widest child,
    // a row as wide as the sum of its children and margins.
    void Widths(int i) {
        LayoutNode& n = N(i);
        // A leaf already has its range from the call that reserved it. A scroll view's width does
        // not follow its content, so the content is left for LayoutContent.
        if (n.kind == Kind::Scroll || !IsGroup(n.kind)) return;
        float least = 0, wanted = 0;
        const bool vertical = Vertical(n.kind);
        for (const int c : n.children) {
            Widths(c);
            const LayoutNode& child = N(c);
            if (vertical) {
                least = std::max(least, child.minWidth + child.margin.Horizontal());
                wanted = std::max(wanted, child.maxWidth + child.margin.Horizontal());
            } else {
                least += child.minWidth;
                wanted += child.maxWidth;
            }
        }
        if (!vertical) {
            const float m = Margins(n, false);
            least += m;
            wanted += m;
        }
        // A root's size is given from outside, so a range for it would serve nothing; the
        // recursion into its children was the point of the call.
        if (n.kind == Kind::Root) return;
        n.minWidth = least + n.padding.Horizontal();
        n.maxWidth = wanted + n.padding.Horizontal();
        // The options of a group wait until here because its range is only known once the children
        // have been added up.
        ApplyWidth(n, n.options);
    }

    // Must run after PlaceWidth, since it reads the final widths of wrapped text and the height of
    // scroll contents that were laid out there.
    void Heights(int i) {
        LayoutNode& n = N(i);
        if (n.kind == Kind::Scroll) {
            const LayoutNode& content = N(n.content);
            // A view can shrink to nothing but wants no more than its content's height. With
            // content 900 high and a maxHeight of 300, the range becomes 0 to 300.
            n.minHeight = 0;
            n.maxHeight = content.rect.height;
            ApplyHeight(n, n.options);
            return;
        }
        if (!IsGroup(n.kind)) {
            if (n.heightForWidth) {
                // The text is measured under the matrix recorded with the node, because by now the
                // calls that had it in force are over. The batch gets its own matrix back
                // afterwards.
                const glm::mat4 saved = s_.batch.Matrix();
                s_.batch.SetMatrix(n.matrix);
                // Padding is taken off the width before wrapping, with at least 1 left over, and
                // added to the height afterwards. Text 30 high beside an image 40 high with 4 of
                // padding above and below gives 48.
                const float h = std::max(s_.text->Height(n.text, n.textStyle, std::max(n.rect.width - n.textPadding.Horizontal(), 1.0f)),
                                         n.imageHeight) + n.textPadding.Vertical();
                s_.batch.SetMatrix(saved);
                n.minHeight = n.maxHeight = h;
                // The line above replaced the whole range, so the caller's minimum and maximum
                // have to be applied once more.
                ApplyHeight(n, n.options);
            }
            return;
        }
        float least = 0, wanted = 0;
        const bool vertical = Vertical(n.kind);
        for (const int c : n.children) {
            Heights(c);
            const LayoutNode& child = N(c);
            if (vertical) {
                least += child.minHeight;
                wanted += child.maxHeight;
            } else {
                least = std::max(least, child.minHeight + child.margin.Vertical());
                wanted = std::max(wanted, child.maxHeight + child.margin.Vertical());
            }
        }
        if (vertical) {
            const float m = Margins(n, true);
            least += m;
            wanted += m;
        }
        if (n.kind == Kind::Root) return;
        n.minHeight = least + n.padding.Vertical();
        n.maxHeight = wanted + n.padding.Vertical();
        ApplyHeight(n, n.options);
    }

    // Shares `room` between the children along the group's direction.
    std::vector<float> Share(const LayoutNode& g, float room, bool vertical) {
        std::vector<float> least, wanted;
        std::vector<bool> stretch;
        for (const int c : g.children) {
            const LayoutNode& child = N(c);
            least.push_back(vertical ? child.minHeight : child.minWidth);
            wanted.push_back(vertical ? child.maxHeight : child.maxWidth);
            stretch.push_back(vertical ? child.stretchHeight : child.stretchWidth);
        }
        const float sumLeast = std::accumulate(least.begin(), least.end(), 0.0f);
        const float sumWanted = std::accumulate(wanted.begin(), wanted.end(), 0.0f);
        std::vector<float> sizes(least.size());
        // With enough room each child gets what it wants, and the stretching ones split the rest
        // evenly. When none stretches, the rest stays empty after the last child.
        if (room >= sumWanted) {
            const auto stretchers = static_cast<float>(std::count(stretch.begin(), stretch.end(), true));
            const float extra = stretchers > 0 ? (room - sumWanted) / stretchers : 0;
            for (std::size_t k = 0; k < sizes.size(); ++k) sizes[k] = wanted[k] + (stretch[k] ? extra : 0);
        } else if (room > sumLeast && sumWanted > sumLeast) {
            // Between the two sums each child moves the same fraction of the way from its least to
            // its wanted size. With ranges 50 to 100 and 100 to 200 and room 210, t is (210 - 150)
            // / (300 - 150) = 0.4, giving 70 and 140.
            const float t = (room - sumLeast) / (sumWanted - sumLeast);
            for (std::size_t k = 0; k < sizes.size(); ++k) sizes[k] = least[k] + t * (wanted[k] - least[k]);
        } else {
            // No child goes below its least size, so the children run past the end of the group
            // when the room is too small.
            sizes = least;
        }
        return sizes;
    }

    // The size across the group's direction, where children do not compete: a stretching child
    // takes the whole room and another one at most what it wants. The least size wins over the
    // room, so a child with a least of 120 in a room of 100 sticks out by 20.
    float Across(const LayoutNode& child, float room, bool width) {
        const float least = width ? child.minWidth : child.minHeight;
        const float wanted = width ? child.maxWidth : child.maxHeight;
        const bool stretch = width ? child.stretchWidth : child.stretchHeight;
        return std::max(least, stretch ? room : std::min(wanted, room));
    }

    // Fixes x and width from the outside in. It needs the ranges from Widths for the whole
    // subtree, except below scroll views, whose contents are measured on the way.
    void PlaceWidth(int i, float x, float width) {
        LayoutNode& n = N(i);
        n.rect.x = x;
        n.rect.width = width;
        if (n.kind == Kind::Scroll) {
            // The view's width is final at this point, which is all its content needs. Doing it
            // now lets Heights read the finished content height later.
            LayoutContent(n);
            return;
        }
        if (!IsGroup(n.kind)) return;
        const float innerX = x + n.padding.left, inner = std::max(width - n.padding.Horizontal(), 0.0f);
        const std::vector<int> children = n.children;
        if (Vertical(n.kind)) {
            for (const int c : children) {
                const LayoutNode& child = N(c);
                const float w = Across(child, inner - child.margin.Horizontal(), true);
                PlaceWidth(c, innerX + child.margin.left, w);
            }
            return;
        }
        const std::vector<float> sizes = Share(n, inner - Margins(n, false), false);
        float at = innerX;
        const LayoutNode* previous = nullptr;
        for (std::size_t k = 0; k < children.size(); ++k) {
            const LayoutNode& child = N(children[k]);
            // Neighbours overlap their margins here exactly as in Margins, so the children and
            // gaps add up to the room that was shared out.
            at += previous ? std::max(previous->margin.right, child.margin.left) : child.margin.left;
            PlaceWidth(children[k], at, sizes[k]);
            at += sizes[k];
            previous = &N(children[k]);
        }
    }

    // The counterpart of PlaceWidth. It stops at a scroll view, whose content already has its
    // final y and height from LayoutContent and does not depend on how high the view turns out.
    void PlaceHeight(int i, float y, float height) {
        LayoutNode& n = N(i);
        n.rect.y = y;
        n.rect.height = height;
        if (!IsGroup(n.kind)) return;
        const float innerY = y + n.padding.top, inner = std::max(height - n.padding.Vertical(), 0.0f);
        const std::vector<int> children = n.children;
        if (!Vertical(n.kind)) {
            for (const int c : children) {
                const LayoutNode& child = N(c);
                const float h = Across(child, inner - child.margin.Vertical(), false);
                PlaceHeight(c, innerY + child.margin.top, h);
            }
            return;
        }
        const std::vector<float> sizes = Share(n, inner - Margins(n, true), true);
        float at = innerY;
        const LayoutNode* previous = nullptr;
        for (std::size_t k = 0; k < children.size(); ++k) {
            const LayoutNode& child = N(children[k]);
            at += previous ? std::max(previous->margin.bottom, child.margin.top) : child.margin.top;
            PlaceHeight(children[k], at, sizes[k]);
            at += sizes[k];
            previous = &N(children[k]);
        }
    }

    // A layout scroll view's column is as wide as the view (less its bar) and as high as it wants.
    void LayoutContent(LayoutNode& view) {
        const int c = view.content;
        // Room for the bar is taken off whether or not the content turns out to need scrolling.
        const float width = std::max(view.rect.width - view.barWidth, 0.0f);
        // Widths stopped at the view, so the content's ranges have not been worked out yet.
        Widths(c);
        LayoutNode& content = N(c);
        // Content that cannot shrink to the view's width keeps its least width and becomes wider
        // than the view.
        const float w = std::max(width, content.minWidth);
        // The content starts at 0, 0: its rectangles are relative to the scrolled content and not
        // to the view's place in the layout.
        PlaceWidth(c, 0, w);
        Heights(c);
        // The column gets exactly the height it wants, so a stretching child inside finds no spare
        // height to take.
        PlaceHeight(c, 0, N(c).maxHeight);
    }

    ToolkitState& s_;
};

LayoutNode Leaf() {
    LayoutNode n;
    n.kind = Kind::Leaf;
    return n;
}

}  // namespace

void ToolkitState::WarnLayout(const char* what) {
    // Once a control has taken this pass's event, the press or key may have changed what the rest of the pass
    // lays out (another page, a longer list, a new status line). Nothing after it can react to the event any
    // more, so what it leaves empty is never seen; the next measuring pass lays out the changed state.
    if (event.type == GuiEventType::Used) return;
    // One message is enough until BeginLayout resets the flag, as a single difference can upset
    // many of the calls after it.
    if (layoutWarned) return;
    layoutWarned = true;
    base::LogWarning("GUI layout: {} differs from the measuring pass; it is left empty in this pass", what);
}

// Drops the previous tree. Nodes refer to each other by index, so the lists holding such indices
// are emptied along with it.
void ToolkitState::BeginLayout() {
    nodes.clear();
    roots.clear();
    cursors.clear();
    openScrolls.clear();
    nextRoot = 0;
    layoutWarned = false;
}

// Solves each root on its own. Nodes and roots stay for the replay, while the cursors go, so that
// groups left open do not reach into the next pass.
void ToolkitState::FinishLayout() {
    Solver solver(*this);
    for (const int root : roots) solver.Lay(root);
    cursors.clear();
    openScrolls.clear();
}

// Opens the screen's root when a layout call comes outside any group or area, so callers need not
// open one themselves.
void ToolkitState::EnsureRoot() {
    if (!cursors.empty()) return;
    if (Measuring()) {
        LayoutNode root;
        root.kind = Kind::Root;
        // Both corners of the screen are converted from pixels and subtracted, which gives the
        // root's rectangle in the units the layout uses.
        const glm::vec2 a = FromPixels({0, 0});
        const glm::vec2 b = FromPixels({static_cast<float>(batch.ScreenWidth() > 0 ? batch.ScreenWidth() : Screen::Width()),
                                        static_cast<float>(batch.ScreenHeight() > 0 ? batch.ScreenHeight() : Screen::Height())});
        root.rect = {a.x, a.y, b.x - a.x, b.y - a.y};
        nodes.push_back(std::move(root));
        roots.push_back(static_cast<int>(nodes.size() - 1));
        cursors.push_back({static_cast<int>(nodes.size() - 1), 0});
        return;
    }
    // Roots are replayed in the order they were recorded, and an area's root is not accepted for
    // the screen. On a mismatch nextRoot stays put, so the recorded root is still there for a
    // later call, and the cursor of -1 makes Next return empty rectangles.
    const bool match = nextRoot < roots.size() && !nodes[static_cast<std::size_t>(roots[nextRoot])].area;
    if (!match) WarnLayout("the screen's layout");
    cursors.push_back({match ? roots[nextRoot] : -1, 0});
    if (match) ++nextRoot;
}

LayoutNode::Kind ToolkitState::GroupKind() const {
    if (cursors.empty() || cursors.back().node < 0) return Kind::Column;
    return nodes[static_cast<std::size_t>(cursors.back().node)].kind;
}

// Used by each group, leaf and scroll view. While measuring it appends the node to the open group;
// in a replay it hands out the rectangle of the next recorded child. `nodeOut` receives the node's
// index, or -1 when there is none.
Rect ToolkitState::Next(LayoutNode node, int* nodeOut) {
    EnsureRoot();
    LayoutCursor& cursor = cursors.back();
    if (nodeOut) *nodeOut = -1;
    if (cursor.node < 0) return {};
    if (Measuring()) {
        const Kind kind = node.kind;
        // This may move the node storage, so the parent is looked up by index afterwards and not
        // held by reference across the call.
        nodes.push_back(std::move(node));
        const int index = static_cast<int>(nodes.size() - 1);
        nodes[static_cast<std::size_t>(cursor.node)].children.push_back(index);
        if (nodeOut) *nodeOut = index;
        const LayoutNode& n = nodes[static_cast<std::size_t>(index)];
        // Final places do not exist yet. A leaf's caller at least sees its least size at 0, 0;
        // groups and scroll views get an empty rectangle.
        return kind == Kind::Leaf ? Rect{0, 0, n.minWidth, n.minHeight} : Rect{};
    }
    const LayoutNode& group = nodes[static_cast<std::size_t>(cursor.node)];
    if (cursor.next < group.children.size()) {
        const int index = group.children[cursor.next];
        // Only the kind is compared. The cursor advances on a match alone, so a call that finds
        // another kind leaves that node for the next call.
        if (nodes[static_cast<std::size_t>(index)].kind == node.kind) {
            ++cursor.next;
            if (nodeOut) *nodeOut = index;
            return nodes[static_cast<std::size_t>(index)].rect;
        }
    }
    WarnLayout("a layout rectangle");
    return {};
}

void ToolkitState::OpenGroupNode(LayoutNode node, const Style& style) {
    int index = -1;
    const Rect rect = Next(std::move(node), &index);
    // Pushed even when no node was found, so that the matching close has a cursor to pop and
    // everything inside is left empty too.
    cursors.push_back({index, 0});
    if (index >= 0 && Repaint()) Draw(rect, {}, style, ControlState::Normal);
}

void ToolkitState::CloseGroupNode() {
    // The bottom cursor belongs to the screen or an area and must survive a surplus close.
    if (cursors.size() <= 1) {
        WarnLayout("closing a group that is not open");
        return;
    }
    const LayoutCursor top = cursors.back();
    // The root of an area opened inside another layout is not at the bottom, so it needs its own
    // check; CloseArea is what removes it.
    if (top.node >= 0 && nodes[static_cast<std::size_t>(top.node)].kind == Kind::Root) {
        WarnLayout("closing a group that is not open");
        return;
    }
    cursors.pop_back();
}

// ---- Public functions --------------------------------------------------------------------------------------

void OpenArea(const Rect& rect) {
    ToolkitState& s = Current();
    s.PushGroup(rect, false, {0, 0}, s.Group().scope ^ 0x61726561, false);
    if (s.Measuring()) {
        // An area becomes a root of its own and not a child of the open group, so it takes no room
        // in the layout around it. Its nodes count from 0, 0, and the place of `rect` goes to
        // PushGroup alone.
        LayoutNode root;
        root.kind = Kind::Root;
        root.area = true;
        root.rect = {0, 0, rect.width, rect.height};
        s.nodes.push_back(std::move(root));
        const int index = static_cast<int>(s.nodes.size() - 1);
        s.roots.push_back(index);
        s.cursors.push_back({index, 0});
        return;
    }
    const bool match = s.nextRoot < s.roots.size() && s.nodes[static_cast<std::size_t>(s.roots[s.nextRoot])].area;
    if (!match) s.WarnLayout("an area");
    s.cursors.push_back({match ? s.roots[s.nextRoot] : -1, 0});
    if (match) ++s.nextRoot;
}

void CloseArea() {
    ToolkitState& s = Current();
    // Everything opened inside and left open closes with the area.
    while (!s.cursors.empty()) {
        const LayoutCursor top = s.cursors.back();
        s.cursors.pop_back();
        if (top.node < 0 || s.nodes[static_cast<std::size_t>(top.node)].kind == Kind::Root) break;
    }
    s.PopGroup();
}

static LayoutNode GroupNode(Kind kind, const Style& style, const LayoutOptions& options) {
    LayoutNode n;
    n.kind = kind;
    n.padding = style.padding;
    n.margin = style.margin;
    n.stretchWidth = true;
    n.options = options;
    // A fixed size in the style stands in for an option only when the caller gave none. Both then
    // travel in the node's options until the solver applies them.
    if (style.fixedWidth > 0 && options.width <= 0) n.options.width = style.fixedWidth;
    if (style.fixedHeight > 0 && options.height <= 0) n.options.height = style.fixedHeight;
    return n;
}

void OpenColumn(const Style& style, const LayoutOptions& options) {
    Current().OpenGroupNode(GroupNode(Kind::Column, style, options), style);
}
// Columns and rows close alike: the innermost open group ends, whichever of the two it is.
void CloseColumn() { Current().CloseGroupNode(); }
void OpenRow(const Style& style, const LayoutOptions& options) {
    Current().OpenGroupNode(GroupNode(Kind::Row, style, options), style);
}
void CloseRow() { Current().CloseGroupNode(); }

Rect Reserve(float width, float height, const LayoutOptions& options) {
    ToolkitState& s = Current();
    LayoutNode n = Leaf();
    // Sizes matter only while measuring. In a replay Next looks at nothing but the node's kind, so
    // the work is skipped.
    if (s.Measuring()) {
        n.minWidth = n.maxWidth = std::max(width, 0.0f);
        n.minHeight = n.maxHeight = std::max(height, 0.0f);
        ApplyWidth(n, options);
        ApplyHeight(n, options);
    }
    return s.Next(std::move(n));
}

Rect ReserveFor(const Content& content, const Style& style, const LayoutOptions& options) {
    ToolkitState& s = Current();
    LayoutNode n = Leaf();
    if (s.Measuring()) {
        const glm::vec2 size = MeasureSize(content, style);
        n.margin = style.margin;
        n.stretchWidth = style.stretchWidth;
        n.stretchHeight = style.stretchHeight;
        n.maxWidth = size.x;
        // Wrapping text may be squeezed down to 32, or to its own width if that is smaller: 200
        // wide gives a range of 32 to 200, and 20 wide gives 20 to 20.
        n.minWidth = style.wrap && style.fixedWidth <= 0 && !content.text.empty() ? std::min(size.x, 32.0f) : size.x;
        n.minHeight = n.maxHeight = size.y;
        // With a fixed height there is nothing to follow the width. Otherwise the node keeps all
        // that Heights needs to measure the text again, as the content and style are not at hand
        // there.
        if (style.wrap && style.fixedHeight <= 0 && !content.text.empty() && options.height <= 0) {
            n.heightForWidth = true;
            n.text = content.text;
            n.textStyle = s.TextOf(style, ControlState::Normal);
            n.textPadding = style.padding;
            n.imageHeight = content.image ? static_cast<float>(content.image->Height()) : 0;
            n.matrix = s.Effective();
            n.options = options;
        }
        // Applied after the style's values, so the options win.
        ApplyWidth(n, options);
        ApplyHeight(n, options);
    }
    return s.Next(std::move(n));
}

// Takes up a length along the open group's direction only, so the same call is a vertical gap in a
// column and a horizontal one in a row.
void Gap(float size) {
    ToolkitState& s = Current();
    LayoutNode n = Leaf();
    if (s.Measuring()) {
        s.EnsureRoot();
        const bool vertical = Vertical(s.GroupKind());
        (vertical ? n.minHeight : n.minWidth) = size;
        (vertical ? n.maxHeight : n.maxWidth) = size;
    }
    s.Next(std::move(n));
}

// Claims a share of the group's leftover room. With 90 to spare and two fillers as the only
// stretching children, each grows by 45.
void Filler() {
    ToolkitState& s = Current();
    LayoutNode n = Leaf();
    if (s.Measuring()) {
        s.EnsureRoot();
        (Vertical(s.GroupKind()) ? n.stretchHeight : n.stretchWidth) = true;
    }
    s.Next(std::move(n));
}

glm::vec2 OpenLayoutScroll(glm::vec2 position, const ScrollOptions& options, const LayoutOptions& layout,
                           CallSite site) {
    ToolkitState& s = Current();
    LayoutNode n;
    n.kind = Kind::Scroll;
    n.stretchWidth = n.stretchHeight = true;
    n.options = layout;
    if (s.Measuring()) {
        const Style& bar = options.verticalTrack ? *options.verticalTrack : s.skin.verticalScrollbar;
        // The bar's width is settled while measuring, because LayoutContent subtracts it before
        // the view is ever drawn.
        n.barWidth = options.verticalBar == BarMode::Never ? 0 : (bar.fixedWidth > 0 ? bar.fixedWidth : 5);
        ApplyWidth(n, layout);
        ApplyHeight(n, layout);
        LayoutNode content;
        content.kind = Kind::Column;
        content.stretchWidth = true;
        // The content is stored without being added to a group's children; the view's `content`
        // index is the only way to it. It goes in first so that the index is known when the view
        // is recorded.
        s.nodes.push_back(std::move(content));
        n.content = static_cast<int>(s.nodes.size() - 1);
        int index = -1;
        s.Next(std::move(n), &index);
        s.cursors.push_back({index >= 0 ? s.nodes[static_cast<std::size_t>(index)].content : -1, 0});
        // Marks that no scroll view was really opened in this pass, so CloseLayoutScroll must not
        // close one.
        s.openScrolls.push_back(0);
        return position;
    }
    int index = -1;
    const Rect view = s.Next(std::move(n), &index);
    Rect content{};
    if (index >= 0) {
        const int c = s.nodes[static_cast<std::size_t>(index)].content;
        const Rect& r = s.nodes[static_cast<std::size_t>(c)].rect;
        content = {0, 0, r.width, r.height};
    }
    // Called even when the view has no node, then with empty rectangles, so that the 1 pushed
    // below always has a scroll view to close.
    position = OpenScrollView(view, position, content, options, site);
    s.cursors.push_back({index >= 0 ? s.nodes[static_cast<std::size_t>(index)].content : -1, 0});
    s.openScrolls.push_back(1);
    return position;
}

void CloseLayoutScroll() {
    ToolkitState& s = Current();
    if (s.openScrolls.empty()) {
        s.WarnLayout("closing a scroll view that is not open");
        return;
    }
    const int opened = s.openScrolls.back();
    s.openScrolls.pop_back();
    // Leaves the content column, but keeps the last cursor, which stands for the root.
    if (s.cursors.size() > 1) s.cursors.pop_back();
    if (opened) CloseScrollView();
}

}  // namespace engine::gui
