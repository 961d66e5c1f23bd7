/*
 * Drives one GUI pass from start to end and holds the shared services that controls draw and
 * hit-test with. BeginPass stores the event, resets the drawing state and picks pointer targets
 * from the views of the last pass; controls then run against the current ToolkitState, and EndPass
 * settles layout, hover, focus and delayed pictures. Free functions reach that state through
 * Current(), which throws when no toolkit exists. Geometry has two spaces: rectangles from callers
 * are in the units of the innermost group, while clips, ink and pointer positions are in screen
 * pixels. Ids, hover and scroll targets carry from pass to pass, so they rely on controls being
 * called in the same order.
 */
#include "engine/gui/Toolkit.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "engine/core/Screen.h"
#include "engine/gui/ToolkitState.h"
#include "engine/render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::gui {
namespace {

// Null while no toolkit exists; code that may run then has to test it before calling Current().
Toolkit* current = nullptr;
// Built on first use and shared by successive toolkits, so a reader can be set before a toolkit is
// made and outlives it.
TextReader& Reader() {
    static TextReader reader;
    return reader;
}

// The order of the arguments matters, so chained calls give a path (scope, then kind, then place)
// its own value. Unsigned arithmetic wraps on overflow, as the hash needs.
constexpr std::uint64_t Mix(std::uint64_t seed, std::uint64_t value) {
    // One round of a 64-bit finaliser over the combined value: ids of neighbouring places differ in every bit.
    std::uint64_t x = seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// FNV-1a over the bytes. The cast to unsigned char stops bytes above 0x7F from being sign-extended
// where char is signed, which would change the hash between platforms.
std::uint64_t HashText(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return h;
}

// A call in the code: its file (one string for each file) and its place in it.
std::uint64_t SiteKey(const CallSite& site) {
    // Hashes the address of the file name, not its characters: quick, but the resulting ids hold
    // only within one run of the program and must not be stored.
    const auto file = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(site.file_name()));
    return Mix(file, (static_cast<std::uint64_t>(site.line()) << 32) | site.column());
}

// Tab and Shift+Tab: the keyboard goes to the next or previous field of the pass, round from the last to the first.
void FocusNextField(ToolkitState& s) {
    const auto& stops = s.fieldStops;
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const auto& stop) { return stop.id == s.focus; });
    // The focused control may not have been met in this pass; the focus then stays where it is.
    if (at == stops.end()) return;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Adding count before the remainder keeps the index from going negative: with three fields and
    // the first focused, Shift+Tab gives (0 - 1 + 3) % 3 = 2, the last; Tab on the last gives (2 +
    // 1 + 3) % 3 = 0.
    const auto& next = stops[static_cast<std::size_t>((at - stops.begin() + s.tabStep + count) % count)];
    s.focus = next.id;
    s.focusName = next.name;
    // Its text it takes in its next pass, as it takes a change the caller made: all of it selected.
    s.edit = {.id = next.id, .revision = s.edit.revision, .caret = next.length, .anchor = 0};
}

bool IsPointerType(GuiEventType type) {
    return type == GuiEventType::MouseDown || type == GuiEventType::MouseUp || type == GuiEventType::MouseMove ||
           type == GuiEventType::MouseDrag || type == GuiEventType::ScrollWheel;
}

}  // namespace

// The text renderer is given the font library by reference, so fonts must be declared before text
// in the struct: members are built in that order and destroyed in reverse.
ToolkitState::ToolkitState(Batch2D& b, ResourceReader resources, FontSetup setup)
    : batch(b),
      fonts(std::make_unique<FontLibrary>(std::move(resources), std::move(setup.defaultFont), std::move(setup.fallbacks))),
      text(std::make_unique<TextRenderer>(*fonts, b)) {}

// Throws instead of returning null, so destructors that restore state test Toolkit::Current()
// first; an exception leaving a destructor would end the program.
ToolkitState& Current() {
    if (!current) throw std::logic_error("GUI call without a GUI toolkit");
    return current->State();
}

Toolkit::Toolkit(Batch2D& batch, ResourceReader resources, FontSetup fonts)
    : state_(std::make_unique<ToolkitState>(batch, std::move(resources), std::move(fonts))), previous_(current) {
    current = this;
    // Group() reads groups.back(), so one frame has to exist even before the first pass.
    state_->groups.push_back({});
}

Toolkit::Toolkit(Graphics& graphics, FontSetup fonts) : Toolkit(graphics.Gui(), GameResources(), std::move(fonts)) {}

Toolkit::~Toolkit() {
    // Destroying a toolkit that is not current leaves the current one in place.
    if (current == this) current = previous_;
}

Toolkit* Toolkit::Current() { return current; }
Skin& Toolkit::GetSkin() {
    // Callers may want to change the skin before the first pass has made it.
    state_->EnsureSkin();
    return state_->skin;
}
FontLibrary& Toolkit::Fonts() { return *state_->fonts; }
TextRenderer& Toolkit::Text() { return *state_->text; }
Batch2D& Toolkit::Batch() { return state_->batch; }
const std::vector<Rect>& Toolkit::TextInk() const { return state_->inked; }
const std::vector<Rect>& Toolkit::ClearSpotsShown() const { return state_->clearSpotsShown; }
void Toolkit::SetDragThreshold(float pixels) { state_->dragThreshold = pixels; }

void Toolkit::BeginPass(const GuiEvent& event) {
    ToolkitState& s = *state_;
    current = this;
    s.EnsureSkin();
    s.event = event;
    // Kept apart from event.type, which turns to Used once a control takes the event; Repaint(),
    // Measuring() and EndPass must still know what kind of pass this is.
    s.passType = event.type;
    s.inPass = true;
    // Events without a position of their own, such as repaints, get the last known one, so hit
    // tests work in them too.
    if (IsPointerType(event.type)) s.pointerPixels = event.position;
    else s.event.position = s.pointerPixels;
    s.ResetDrawing();
    s.ResetPassRecords();
    // Cleared by repaints only, so the passes between two repaints can still ask where the last
    // one put its texts.
    if (s.Repaint()) {
        s.inked.clear();
        s.clearSpotPictures.clear();
        s.batch.ClearWatches();
    }
    // Recording has to be asked for again in each pass.
    s.recordInk = false;
    s.TakePointerTargets(event);
    // A layout pass starts measuring; other passes replay its result, so their cursors and root
    // index go back to the start.
    if (s.Measuring()) s.BeginLayout();
    else {
        s.cursors.clear();
        s.openScrolls.clear();
        s.nextRoot = 0;
    }
}

void ToolkitState::ResetDrawing() {
    matrix = glm::mat4(1.0f);
    tint = Color::White();
    enabled = true;
    groups.clear();
    // A batch that has no size yet reports 0; the screen's size then stands in, so the outermost
    // clip is not empty on that account.
    const float w = static_cast<float>(batch.ScreenWidth() > 0 ? batch.ScreenWidth() : Screen::Width());
    const float h = static_cast<float>(batch.ScreenHeight() > 0 ? batch.ScreenHeight() : Screen::Height());
    // The bottom frame puts no clip on the batch; it only limits hit tests and recorded rectangles
    // to the screen. It must be pushed before ApplyMatrix and Group() are used.
    groups.push_back({.offset = {0, 0}, .clipPixels = {0, 0, w, h}, .clips = false});
    ApplyMatrix();
    batch.SetColor(Color::White());
}

void ToolkitState::ResetPassRecords() {
    // Counting restarts at 0, so the same calls in the same order get the same ids as in the last
    // pass. A name that no control took is dropped too, or it would land on a control of this
    // pass.
    occurrences.clear();
    nextName.clear();
    hoverCandidate = 0;
    views.clear();
    focusTaken = false;
    fieldStops.clear();
    tabStep = 0;
    returnPressed = false;
}

void ToolkitState::TakePointerTargets(const GuiEvent& e) {
    // Searches backwards, so where views overlap, the one recorded last wins; 0 means that no view
    // qualifies.
    auto lastHolding = [&](auto&& wants) -> ControlId {
        for (auto it = lastViews.rbegin(); it != lastViews.rend(); ++it)
            if (it->visiblePixels.Contains(e.position) && wants(*it)) return it->id;
        return 0;
    };
    if (e.type == GuiEventType::ScrollWheel) {
        // Only a purely horizontal wheel movement counts as sideways. A vertical one also goes to
        // a view that can scroll in x alone: with delta (0, -3), a horizontal strip inside a
        // vertical list takes the wheel from the list.
        const bool sideways = e.delta.y == 0 && e.delta.x != 0;
        wheelTarget = lastHolding([&](const ViewRecord& v) {
            return sideways ? v.canScrollX : (v.canScrollY || (v.canScrollX && !v.canScrollY));
        });
    }
    if (e.type == GuiEventType::MouseDown && e.button == 0) {
        // Later drag events are measured from this point, not from the previous event.
        pressPixels = e.position;
        dragging = false;
        dragTarget = lastHolding([](const ViewRecord& v) { return v.drag && (v.canScrollX || v.canScrollY); });
    }
    // A press that travels further than the threshold is a drag (a scroll), and clicks nothing.
    if (e.type == GuiEventType::MouseDrag && active != 0 && activeGrip == Grip::Click) {
        // The distance is the straight line from the press. With a threshold of 12, a move of (6,
        // 8) is 10 and still clicks, while (9, 9) is about 12.7 and lets go; moving back does not
        // restore the click. Controls with Grip::Drag are not affected.
        const glm::vec2 moved = e.position - pressPixels;
        if (std::hypot(moved.x, moved.y) > dragThreshold) active = 0;
    }
}

void Toolkit::EndPass() {
    // Groups still open are closed one by one instead of being cut off, so that each clip pushed
    // onto the batch is popped again.
    ToolkitState& s = *state_;
    while (s.groups.size() > 1) s.PopGroup();
    if (s.Measuring()) s.FinishLayout();
    else {
        // These views choose the wheel and drag targets at the start of the next pass. A layout
        // pass leaves the earlier list alone. The clear() afterwards is needed because a
        // moved-from vector has no specified content.
        s.lastViews = std::move(s.views);
        s.views.clear();
        if (s.Repaint() || IsPointerType(s.passType)) s.hover = s.hoverCandidate;
    }
    // Done after the controls have run, since they need active to recognise their own release.
    // Tests passType because the event itself may be Used by now.
    if (s.passType == GuiEventType::MouseUp) {
        s.active = 0;
        s.dragging = false;
        s.dragTarget = 0;
    }
    // A press that no control claimed for the keyboard takes the focus away.
    if (s.passType == GuiEventType::MouseDown && s.focus != 0 && !s.focusTaken) {
        s.focus = 0;
        s.focusName.clear();
    }
    // Waits for the end of the pass because the target may be drawn after the focused field, and
    // wrapping round needs the complete list.
    if (s.tabStep != 0) FocusNextField(s);
    // A focus request survives the passes before a repaint and lapses when the repaint ends.
    if (s.Repaint()) s.pendingFocus.clear();
    // Back to plain screen pixels, the space in which the delayed pictures' spots and clips are
    // kept; they must be drawn after this.
    s.matrix = glm::mat4(1.0f);
    s.groups.resize(1);
    s.groups[0].offset = {0, 0};
    s.ApplyMatrix();
    if (s.Repaint()) s.DrawClearSpotPictures();
    s.batch.SetColor(Color::White());
    s.inPass = false;
}

// ---- State helpers -----------------------------------------------------------------------------------------

glm::mat4 ToolkitState::Effective() const {
    // The offset is applied first, in the units of the matrix: with a scale of 2 and an offset of
    // (10, 0), the point (5, 0) lands on pixel (15 * 2, 0) = (30, 0).
    const glm::vec2 o = groups.empty() ? glm::vec2{0, 0} : groups.back().offset;
    return glm::translate(matrix, glm::vec3(o, 0));
}

void ToolkitState::ApplyMatrix() { batch.SetMatrix(Effective()); }

glm::vec2 ToolkitState::ToPixels(glm::vec2 point) const {
    const glm::vec4 p = Effective() * glm::vec4(point, 0, 1);
    return {p.x, p.y};
}

// The reverse of ToPixels: in that example pixel 30 gives 5 again. The matrix has to be
// invertible, so a scale of 0 has no meaningful answer.
glm::vec2 ToolkitState::FromPixels(glm::vec2 pixels) const {
    const glm::vec4 p = glm::inverse(Effective()) * glm::vec4(pixels, 0, 1);
    return {p.x, p.y};
}

Rect ToolkitState::PixelRect(const Rect& rect) const {
    // Maps two opposite corners and sorts them, so a mirroring matrix still gives a positive size:
    // with x scaled by -1, x = 10 and width 20 map to -10 and -30, which gives x = -30 and width
    // 20.
    const glm::vec2 a = ToPixels({rect.x, rect.y}), b = ToPixels({rect.XMax(), rect.YMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool ToolkitState::Hit(const Rect& rect) const {
    // An event that another control has used hits nothing, so a single press is not taken twice
    // through this test.
    if (event.type == GuiEventType::Ignore || event.type == GuiEventType::Used) return false;
    // The clip is in pixels and the rectangle in group units, hence the two forms of the pointer.
    if (!Group().clipPixels.Contains(pointerPixels)) return false;
    return rect.Contains(Pointer());
}

ControlId ToolkitState::MakeId(ControlKind kind, const CallSite& site, std::string* name) {
    // A named control's id comes from the name alone, not from kind, scope or place. It stays
    // stable when the code around it changes, but two controls of the same name share one id.
    if (!nextName.empty()) {
        const ControlId id = Mix(HashText(nextName), 0x6e616d6564ULL) | 1;
        if (name) *name = std::move(nextName);
        // A moved-from string may still hold text; without the clear, the next control could take
        // the name as well.
        nextName.clear();
        return id;
    }
    ControlId key = Mix(Group().scope, static_cast<std::uint64_t>(kind));
    key = Mix(key, SiteKey(site));
    // Tells apart repeated calls from one place: the third button of a loop gets n = 2. Ids
    // therefore follow the position in the loop, and an item inserted in front shifts those after
    // it unless an IdScope gives each item its own key.
    const int n = occurrences[key]++;
    return Mix(key, static_cast<std::uint64_t>(n)) | 1;  // never 0, which means "none"
}

void ToolkitState::PushGroup(const Rect& rect, bool clip, glm::vec2 contentOffset, ControlId scope, bool scroll) {
    GroupFrame frame;
    frame.scope = scope;
    frame.scroll = scroll;
    frame.clips = clip;
    // The visible part can only shrink from group to group. PixelRect reads the group on top of
    // the stack, so the clip must be worked out before the new frame is pushed.
    frame.clipPixels = Group().clipPixels;
    if (clip) frame.clipPixels = Intersect(frame.clipPixels, PixelRect(rect));
    if (clip && Repaint()) {
        batch.PushClip(rect);
        // Remembered in the frame so that PopGroup pops the batch's clip exactly where one was
        // pushed.
        frame.batchClip = true;
    }
    // With a parent offset of (100, 50), a rectangle at (10, 20) and content scrolled by (0, -30),
    // the new origin is (110, 40).
    frame.offset = Group().offset + glm::vec2{rect.x, rect.y} + contentOffset;
    groups.push_back(frame);
    ApplyMatrix();
}

void ToolkitState::PopGroup() {
    // The screen-sized group at the bottom stays, so surplus calls do no harm to Group().
    if (groups.size() <= 1) return;
    if (groups.back().batchClip) batch.PopClip();
    groups.pop_back();
    ApplyMatrix();
}

void ToolkitState::EnsureSkin() {
    // Made once; changes a caller makes to the skin afterwards are kept from pass to pass.
    if (skinReady) return;
    skinReady = true;
    skin = DefaultSkin();
    skin.font = fonts->Default();
}

TextStyle ToolkitState::TextOf(const Style& style, ControlState state) const {
    TextStyle t = style.Text(state);
    if (!t.font) t.font = skin.font;
    return t;
}

void ToolkitState::Draw(const Rect& rect, const Content& content, const Style& style, ControlState state) {
    if (!Repaint()) return;
    const StateLook& look = style.Look(state);
    // A state without a background of its own shows the normal one.
    const auto& background = look.background ? look.background : style.normal.background;
    if (background) {
        if (style.border.Empty()) batch.DrawTexture(rect, *background);
        else batch.DrawNineSlice(rect, *background, style.border);
    }
    Rect inner = style.padding.Inside(rect);
    if (content.image) {
        const Texture& image = *content.image;
        if (content.text.empty()) {
            batch.DrawTexture(inner, image, {.mode = ScaleMode::ScaleToFit});
        } else {
            // With text beside it, the image becomes an icon one text line high, centred
            // vertically. A 64x32 image, an inner height of 40 and a line of 20 give a 40x20 icon,
            // 10 units down, and text starting 44 units further right. MeasureSize reserves the
            // same 4-unit gap, so change both together.
            const float aspect = static_cast<float>(image.Width()) / static_cast<float>(std::max(image.Height(), 1));
            const float h = std::min(inner.height, text->LineHeight(TextOf(style, state)));
            const float w = h * aspect;
            batch.DrawTexture({inner.x, inner.y + (inner.height - h) / 2, w, h}, image, {.mode = ScaleMode::ScaleToFit});
            inner.x += w + 4;
            inner.width -= w + 4;
        }
    }
    if (content.text.empty()) return;
    Inked(text->Draw(inner, content.text, TextOf(style, state)));
    Read(inner, content.text);
}

void ToolkitState::DrawClearSpotPictures() {
    // Spots are tried in the caller's order and the first one not met is taken; a picture whose
    // spots were all met is not drawn.
    clearSpotsShown.clear();
    for (const ClearSpotPicture& waiting : clearSpotPictures)
        for (std::size_t i = 0; i < waiting.spots.size(); ++i) {
            if (batch.Met(waiting.watches[i])) continue;
            // Without an active batch nothing is drawn, but the choice is still recorded for
            // ClearSpotsShown.
            if (batch.Active()) {
                batch.SetColor(waiting.tint);
                batch.PushClip(waiting.clip);
                batch.DrawTexture(waiting.spots[i], *waiting.picture);
                batch.PopClip();
            }
            clearSpotsShown.push_back(waiting.spots[i]);
            break;
        }
    clearSpotPictures.clear();
    batch.ClearWatches();
    batch.SetColor(Color::White());
}

void ToolkitState::Inked(const Rect& pixels) {
    if (!recordInk) return;
    // Takes screen pixels as they are, whereas Read has to convert its rectangle from group units.
    // Text clipped away entirely leaves no entry.
    const Rect visible = Intersect(Group().clipPixels, pixels);
    if (visible.width > 0 && visible.height > 0) inked.push_back(visible);
}

void ToolkitState::Read(const Rect& rect, std::string_view shown) const {
    const TextReader& reader = Reader();
    if (!reader) return;
    const Rect visible = Intersect(Group().clipPixels, PixelRect(rect));
    if (visible.width > 0 && visible.height > 0) reader(visible, shown);
}

ControlState ToolkitState::StateOf(ControlId id, const Rect& rect) const {
    // Being held ranks above focus, and focus above hover. A held control whose pointer has slid
    // off looks hovered, not pressed. The tests against 0 keep controls without an id from
    // matching "none".
    if (active == id && id != 0) return rect.Contains(Pointer()) ? ControlState::Active : ControlState::Hover;
    if (focus == id && id != 0) return ControlState::Focused;
    if (hover == id && id != 0 && active == 0 && enabled) return ControlState::Hover;
    return ControlState::Normal;
}

void ToolkitState::NoteHover(ControlId id, const Rect& rect) {
    // The first control to claim the pointer in a pass keeps it. EndPass turns the candidate into
    // hover, so StateOf works with the result of an earlier pass.
    if (hoverCandidate == 0 && Group().clipPixels.Contains(pointerPixels) && rect.Contains(Pointer()))
        hoverCandidate = id;
}

bool ToolkitState::Use() {
    // Only the event changes; the pass keeps its type. The true returned lets a control mark the
    // event and report success in one expression.
    event.type = GuiEventType::Used;
    return true;
}

// ---- The public functions of the pass ----------------------------------------------------------------------

GuiEvent& CurrentEvent() { return Current().event; }
GuiEventType EventType() { return Current().event.type; }
// Changes what controls see as the event, but not IsRepaint() or IsLayout(), which go by the type
// the pass began with.
void SetEventType(GuiEventType type) { Current().event.type = type; }
void UseEvent() { Current().Use(); }
bool IsRepaint() { return Current().Repaint(); }
bool IsLayout() { return Current().Measuring(); }
glm::vec2 PointerPosition() { return Current().Pointer(); }
glm::vec2 PointerDelta() {
    const ToolkitState& s = Current();
    // The difference of two converted points cancels the offset and keeps the scale: at a scale of
    // 2, a movement of 10 pixels is 5 units.
    return s.FromPixels(s.pointerPixels) - s.FromPixels(s.pointerPixels - s.event.delta);
}

bool Enabled() { return Current().enabled; }
void SetEnabled(bool enabled) { Current().enabled = enabled; }
// Nested scopes can only disable: EnabledScope(true) inside a disabled scope stays disabled.
// SetEnabled, by contrast, sets the flag outright.
EnabledScope::EnabledScope(bool enabled) : saved_(Current().enabled) { Current().enabled = saved_ && enabled; }
EnabledScope::~EnabledScope() {
    if (Toolkit::Current()) Current().enabled = saved_;
}

Color Tint() { return Current().tint; }
void SetTint(Color color) {
    ToolkitState& s = Current();
    s.tint = color;
    // The batch keeps its own copy of the colour, so both have to be set.
    s.batch.SetColor(color);
}

const glm::mat4& Matrix() { return Current().matrix; }
void SetMatrix(const glm::mat4& matrix) {
    ToolkitState& s = Current();
    // Group offsets still apply on top of the new matrix. The clips of open groups are stored in
    // pixels and do not move with it.
    s.matrix = matrix;
    s.ApplyMatrix();
}

PixelScope::PixelScope() : saved_(Current().matrix), offset_(Current().groups.back().offset) {
    ToolkitState& s = Current();
    // With both the offset and the matrix neutral, one unit is one screen pixel; the group's clip
    // stays in force.
    s.groups.back().offset = {0, 0};
    s.matrix = glm::mat4(1.0f);
    s.ApplyMatrix();
}
PixelScope::~PixelScope() {
    if (!Toolkit::Current()) return;
    ToolkitState& s = Current();
    // Writes to the innermost group, so groups opened inside the scope must be closed before it
    // ends.
    s.groups.back().offset = offset_;
    s.matrix = saved_;
    s.ApplyMatrix();
}

glm::vec2 ToScreen(glm::vec2 point) { return Current().ToPixels(point); }
glm::vec2 FromScreen(glm::vec2 pixels) { return Current().FromPixels(pixels); }
Rect ToScreen(const Rect& rect) { return Current().PixelRect(rect); }

void RecordTextInk() {
    ToolkitState& s = Current();
    // Texts drawn earlier in the pass are not recorded, and outside a repaint the call turns
    // recording off.
    s.recordInk = s.Repaint();
}

bool RecordingTextInk() { return Current().recordInk; }

bool TextWithin(const Rect& rect) {
    // During a repaint this sees only the texts recorded so far; in other passes it sees those of
    // the last repaint. Rectangles that merely share an edge do not count.
    const ToolkitState& s = Current();
    const Rect pixels = s.PixelRect(rect);
    return std::any_of(s.inked.begin(), s.inked.end(), [&](const Rect& text) {
        const Rect both = Intersect(text, pixels);
        return both.width > 0 && both.height > 0;
    });
}

void DrawPictureOnClearSpot(std::span<const Rect> spots, std::shared_ptr<const Texture> picture, float clearance) {
    ToolkitState& s = Current();
    if (!s.Repaint() || !picture || spots.empty()) return;
    // The clip and colour are captured now, because by the end of the pass the group is closed and
    // the tint reset.
    ToolkitState::ClearSpotPicture waiting{.clip = s.Group().clipPixels, .tint = s.batch.GetColor(),
                                           .picture = std::move(picture)};
    // Spots and watches grow in step, as DrawClearSpotPictures pairs them by index. The clearance
    // is in GUI units: a 20x20 spot at (10, 10) with a clearance of 5 is watched as 30x30 at (5,
    // 5).
    for (const Rect& spot : spots) {
        waiting.spots.push_back(s.PixelRect(spot));
        const Rect around{spot.x - clearance, spot.y - clearance, spot.width + 2 * clearance,
                          spot.height + 2 * clearance};
        waiting.watches.push_back(s.batch.Watch(s.PixelRect(around)));
    }
    s.clearSpotPictures.push_back(std::move(waiting));
}

bool ShowsWhole(const Rect& rect) {
    const ToolkitState& s = Current();
    const Rect pixels = s.PixelRect(rect);
    const Rect visible = Intersect(s.Group().clipPixels, pixels);
    constexpr float kSlack = 0.5f;  // rounding of the corners to pixels
    // A rectangle 100 pixels wide counts as whole with 99.6 showing, but not with 99.4.
    return visible.width >= pixels.width - kSlack && visible.height >= pixels.height - kSlack;
}

bool HasPointerHolder() { return Current().active != 0; }
void ReleasePointer() { Current().active = 0; }

void NameNextControl(std::string_view name) { Current().nextName = std::string(name); }

IdScope::IdScope(std::uint64_t key) : saved_(Current().groups.back().scope) {
    // Mixed with the enclosing scope, so equal keys under different parents give different ids.
    // The destructor restores the innermost group, which must be the same one as here.
    Current().groups.back().scope = Mix(saved_, key);
}
IdScope::IdScope(std::string_view key) : IdScope(Mix(HashText(key), 0x6b6579ULL)) {}
IdScope::~IdScope() {
    if (Toolkit::Current()) Current().groups.back().scope = saved_;
}
void SetTextReader(TextReader reader) { Reader() = std::move(reader); }

bool ReturnPressed(std::string_view field) {
    const ToolkitState& s = Current();
    // An empty field name accepts a Return from whichever field had the keyboard.
    return s.returnPressed && (field.empty() || field == s.focusName);
}
void Focus(std::string_view name) { Current().pendingFocus = std::string(name); }
std::string FocusedName() { return Current().focus ? Current().focusName : std::string(); }
bool HasFocus() { return current && current->State().focus != 0; }  // without a toolkit nothing has it
void DropFocus() {
    ToolkitState& s = Current();
    s.focus = 0;
    s.focusName.clear();
    // Also withdraws a request made with Focus() and forgets the edit memory, which the loss of
    // focus in EndPass leaves alone.
    s.pendingFocus.clear();
    s.edit = {};
}

Skin& CurrentSkin() {
    ToolkitState& s = Current();
    s.EnsureSkin();
    return s.skin;
}
FontLibrary& Fonts() { return *Current().fonts; }
TextRenderer& Text() { return *Current().text; }
TextStyle TextStyleOf(const Style& style, ControlState state) { return Current().TextOf(style, state); }

glm::vec2 MeasureSize(const Content& content, const Style& style) {
    ToolkitState& s = Current();
    glm::vec2 size{0, 0};
    // Measured in the normal state, so a control does not change size when it is hovered or
    // pressed.
    const TextStyle text = s.TextOf(style, ControlState::Normal);
    if (!content.text.empty()) size = s.text->Size(content.text, text);
    if (content.image) {
        const auto& image = *content.image;
        if (content.text.empty()) {
            size = {static_cast<float>(image.Width()), static_cast<float>(image.Height())};
        } else {
            const float h = s.text->LineHeight(text);
            // Mirrors Draw: text of 80x20 with a line height of 20 and a 64x32 image needs 80 + 40
            // + 4 = 124 by 20, before padding.
            size.x += h * static_cast<float>(image.Width()) / static_cast<float>(std::max(image.Height(), 1)) + 4;
            size.y = std::max(size.y, h);
        }
    }
    size += glm::vec2{style.padding.Horizontal(), style.padding.Vertical()};
    // Fixed sizes replace the result, padding included.
    if (style.fixedWidth > 0) size.x = style.fixedWidth;
    if (style.fixedHeight > 0) size.y = style.fixedHeight;
    return size;
}

float MeasureHeight(const Content& content, const Style& style, float width) {
    if (style.fixedHeight > 0) return style.fixedHeight;
    ToolkitState& s = Current();
    const TextStyle text = s.TextOf(style, ControlState::Normal);
    float h = 0;
    // The padding narrows the room for wrapping; at least 1 unit is left, so that a narrow control
    // does not ask for a zero or negative width.
    if (!content.text.empty())
        h = s.text->Height(content.text, text, std::max(width - style.padding.Horizontal(), 1.0f));
    if (content.image) {
        const auto& image = *content.image;
        h = std::max(h, content.text.empty() ? static_cast<float>(image.Height()) : s.text->LineHeight(text));
    }
    return h + style.padding.Vertical();
}

namespace {

// Scripts written without spaces between words, which wrap between any two characters: ideographs, kana and
// their punctuation and full-width forms.
bool WrapsAnywhere(char32_t c) {
    return (c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0);
}

// Whether every word of the text fits the width on a line of its own: wider words are broken inside.
bool WordsFit(std::string_view text, const Style& style, float width) {
    Style single = style;
    // With wrapping off, a word is measured at its full length. MeasureSize adds the horizontal
    // padding, so the width compared against is that of the whole control.
    single.wrap = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of(" \n", begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(begin, end - begin);
        begin = end + 1;
        // Consecutive separators give empty words, which need no room.
        if (word.empty()) continue;
        bool anywhere = false;
        for (const char32_t c : base::utf8::CodePoints(word)) anywhere = anywhere || WrapsAnywhere(c);
        if (!anywhere && MeasureSize(Content{std::string(word)}, single).x > width) return false;
    }
    return true;
}

}  // namespace

float ShrinkToFit(std::string_view text, const Style& style, const Rect& rect, float floor, float fraction) {
    if (style.size <= 0 || text.empty()) return style.size;
    ToolkitState& s = Current();
    // Sizes are rounded to quarter units, so widths of 100.0 and 100.1 (both 400) share an entry,
    // while font size and padding are compared by their exact bits.
    const base::TextKeyView<ToolkitState::FitFields> key{
        text,
        {style.font.get(), base::FloatBits(style.size), (style.bold ? 1u : 0u) | (style.wrap ? 2u : 0u),
         std::lround(rect.width * 4), std::lround(rect.height * 4), base::FloatBits(style.padding.Horizontal()),
         base::FloatBits(style.padding.Vertical()), std::lround(s.batch.PixelScale() * 100)}};
    if (const auto hit = s.fitCache.find(key); hit != s.fitCache.end()) return hit->second;
    // A size of 21 with a fraction of 0.5 may shrink to 10; a floor of 12 raises that limit to 12.
    const float minimum = std::max(floor, std::floor(style.size * fraction));
    Style trial = style;
    float size = style.size;
    const Content content{std::string(text)};
    // From 20 with a minimum of 10, the sizes 20 down to 11 are measured; if none fits, 10 is
    // returned without a test.
    while (size > minimum) {
        trial.size = size;
        // Height alone is not enough for wrapped text: a word broken in the middle could still fit
        // the height, so WordsFit has to agree.
        const bool fits = style.wrap ? MeasureHeight(content, trial, rect.width) <= rect.height &&
                                           WordsFit(text, trial, rect.width)
                                     : MeasureSize(content, trial).x <= rect.width;
        if (fits) break;
        size -= 1;
    }
    // Text that keeps changing would grow the cache without end; past this size it starts afresh,
    // at the cost of measuring again.
    if (s.fitCache.size() > 4096) s.fitCache.clear();
    s.fitCache.emplace(base::TextKey<ToolkitState::FitFields>(key), size);
    return size;
}

}  // namespace engine::gui
