#pragma once
// What the toolkit keeps inside and between passes; shared by the toolkit's own sources only.

#include "base/TextKey.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Toolkit.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gui {

using ControlId = std::uint64_t;

enum class ControlKind : std::uint8_t { Button, Hold, Switch, Slider, Edit, Scroll, Region };

// Whether a control keeps the pointer when the press moves (sliders, text selection) or loses it (clicks).
enum class Grip { Click, Drag };

// One group on the stack: where its origin lies in the units of the matrix, and the clip in screen pixels.
struct GroupFrame {
    glm::vec2 offset{0, 0};
    Rect clipPixels;
    bool clips = false;
    bool batchClip = false;  // pushed onto the batch (Repaint passes)
    ControlId scope = 0;     // ids inside are made unique by their group and the IdScopes open in it
    bool scroll = false;
};

// A scroll view as the last pass saw it: for choosing which view the wheel or a drag moves.
struct ViewRecord {
    ControlId id = 0;
    Rect visiblePixels;
    bool canScrollX = false, canScrollY = false;
    bool drag = false;
};

struct LayoutNode {
    enum class Kind : std::uint8_t { Leaf, Column, Row, Scroll, Root };
    Kind kind = Kind::Leaf;
    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    bool stretchWidth = false, stretchHeight = false;
    bool fixedWidth = false, fixedHeight = false;
    Edges margin, padding;
    // Leaves sized by wrapped text: their height follows the width they get.
    bool heightForWidth = false;
    std::string text;
    TextStyle textStyle;
    Edges textPadding;
    float imageHeight = 0;
    // Scroll views: the content column and the space its vertical bar takes.
    int content = -1;
    float barWidth = 0;
    bool barAlways = false;
    bool area = false;  // roots: an area (else the whole screen)
    LayoutOptions options;
    glm::mat4 matrix{1.0f};  // the matrix the text was measured under
    std::vector<int> children;
    Rect rect;
};

struct LayoutCursor {
    int node = -1;  // -1: a group that the measuring pass did not see; everything inside is empty
    std::size_t next = 0;
};

struct EditMemory {
    ControlId id = 0;
    std::string text;  // as last returned
    // Counts the times `text` was taken anew. The field takes it only where the caller or the editing changed the
    // text, so a pass that changes nothing copies nothing.
    std::uint64_t revision = 0;
    std::size_t caret = 0, anchor = 0;
    glm::vec2 scroll{0, 0};
    // The caret moved or the text changed since the field was last drawn.
    bool moved = false;
    // Set where the field drew a moved caret inside a scroll view: that view (`sightView`) brings `sight`, the
    // caret's line in the units of the view's content group, into view in its next pass.
    bool sightPending = false;
    ControlId sightView = 0;
    Rect sight;

    void Keep(std::string_view value) {
        text.assign(value);
        ++revision;
    }
    // The field `field` takes the keyboard with its text `value`: the caret at the end, and everything selected or
    // nothing.
    void Focus(ControlId field, std::string_view value, bool selectAll) {
        *this = {.id = field, .revision = revision, .caret = value.size(), .anchor = selectAll ? 0 : value.size()};
        Keep(value);
    }
};

struct ToolkitState {
    ToolkitState(Batch2D& batch, ResourceReader resources, FontSetup setup);

    Batch2D& batch;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
    Skin skin;
    bool skinReady = false;

    // The pass.
    GuiEvent event;
    GuiEventType passType = GuiEventType::Layout;
    bool inPass = false;
    glm::vec2 pointerPixels{0, 0};  // last pointer position, screen pixels from the top-left
    glm::mat4 matrix{1.0f};
    Color tint = Color::White();
    bool enabled = true;
    std::vector<GroupFrame> groups;
    std::vector<Rect> inked;  // where the texts of this repaint pass stand, in screen pixels, while recorded
    bool recordInk = false;
    // Pictures waiting for the end of the repaint pass, each with its spots in screen pixels and the batch's watch
    // over each spot widened by the clearance.
    struct ClearSpotPicture {
        std::vector<Rect> spots;
        std::vector<int> watches;
        Rect clip;  // screen pixels
        Color tint;
        std::shared_ptr<const Texture> picture;
    };
    std::vector<ClearSpotPicture> clearSpotPictures;
    std::vector<Rect> clearSpotsShown;  // where the last repaint pass drew them, screen pixels

    // Controls.
    std::unordered_map<ControlId, int> occurrences;
    std::string nextName;
    ControlId active = 0;
    Grip activeGrip = Grip::Click;
    glm::vec2 pressPixels{0, 0};
    ControlId hover = 0, hoverCandidate = 0;
    ControlId focus = 0;
    std::string focusName;
    std::string pendingFocus;
    bool focusTaken = false;  // a control took the keyboard in this press
    // Tab order: the edit fields a key pass met, in drawing order, and the step (+1 Tab, -1 Shift+Tab) the focused
    // one asked for; the pass's end hands the keyboard on.
    struct FieldStop {
        ControlId id = 0;
        std::string name;
        std::size_t length = 0;  // of the field's text, in bytes
    };
    std::vector<FieldStop> fieldStops;
    int tabStep = 0;
    bool returnPressed = false;  // a Return that a single-line field left to its caller
    float dragThreshold = 12;
    EditMemory edit;
    glm::vec2 slideGrab{0, 0};

    // Scroll views.
    std::vector<ViewRecord> views, lastViews;
    ControlId wheelTarget = 0;
    ControlId dragTarget = 0;
    bool dragging = false;
    std::unordered_map<ControlId, glm::vec2> thumbGrab;

    // Layout: the nodes the last Layout pass measured, and the replay of them.
    std::vector<LayoutNode> nodes;
    std::vector<int> roots;
    std::size_t nextRoot = 0;
    std::vector<LayoutCursor> cursors;
    std::vector<int> openScrolls;  // layout scroll nodes opened, for their close
    bool layoutWarned = false;

    // ShrinkToFit's sizes, by text and what the fit depends on.
    struct FitFields {
        const Font* font;
        std::uint32_t size;   // the bits of the style's size
        std::uint32_t flags;  // 1: bold, 2: wrapped
        long width, height;   // the rectangle, in quarter units
        std::uint32_t paddingX, paddingY;
        long pixelScale;  // in hundredths
    };
    base::TextKeyMap<FitFields, float> fitCache;

    // Helpers shared by the sources.
    bool Repaint() const { return passType == GuiEventType::Repaint; }
    bool Measuring() const { return passType == GuiEventType::Layout; }
    const GroupFrame& Group() const { return groups.back(); }
    glm::mat4 Effective() const;
    void ApplyMatrix();
    glm::vec2 ToPixels(glm::vec2 point) const;
    glm::vec2 FromPixels(glm::vec2 pixels) const;
    Rect PixelRect(const Rect& rect) const;
    glm::vec2 Pointer() const { return FromPixels(pointerPixels); }
    // The pointer lies in the rectangle and in the visible part of the group.
    bool Hit(const Rect& rect) const;
    // The id of the control about to be drawn by the call `site`; takes the name given with NameNextControl (into
    // `name`).
    ControlId MakeId(ControlKind kind, const CallSite& site, std::string* name = nullptr);
    void PushGroup(const Rect& rect, bool clip, glm::vec2 contentOffset, ControlId scope, bool scroll);
    void PopGroup();
    void EnsureSkin();
    // At the start of a pass: the identity matrix, full tint, one screen-sized group.
    void ResetDrawing();
    // At the start of a pass: forgets the ids, views, focus order and keys of the last one.
    void ResetPassRecords();
    // The view a wheel or a press acts on, from the views of the last pass; a press that moved too far clicks nothing.
    void TakePointerTargets(const GuiEvent& e);
    TextStyle TextOf(const Style& style, ControlState state) const;
    void Draw(const Rect& rect, const Content& content, const Style& style, ControlState state);
    // At the end of a repaint pass: draws each waiting picture on its first spot that nothing met.
    void DrawClearSpotPictures();
    // Tells the screen's reader of a text drawn in `rect` (GUI units of the current group).
    void Read(const Rect& rect, std::string_view shown) const;
    // Notes where a text's glyphs were drawn (screen pixels), cut to what the group lets show.
    void Inked(const Rect& pixels);
    ControlState StateOf(ControlId id, const Rect& rect) const;
    void NoteHover(ControlId id, const Rect& rect);
    bool Use();
    bool EventIs(GuiEventType type) const { return event.type == type; }
    bool PrimaryButton() const { return event.button == 0; }

    // Layout.
    void BeginLayout();
    void FinishLayout();
    int Record(LayoutNode node);
    void EnsureRoot();
    LayoutNode::Kind GroupKind() const;
    // Measuring: records the node in the open group. Otherwise: the rectangle the measuring pass gave the next
    // node of that kind (an empty one when the controls changed in between).
    Rect Next(LayoutNode node, int* nodeOut = nullptr);
    void OpenGroupNode(LayoutNode node, const Style& style);
    void CloseGroupNode();
    void WarnLayout(const char* what);
};

ToolkitState& Current();

}  // namespace engine::gui
