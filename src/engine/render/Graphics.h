#pragma once
// The frame's drawing, driven by the frame loop: the game draws into its own framebuffer (any requested size, 4x
// anti-aliasing on request, read back for screenshots without a display); the cameras registered here draw their
// scenes first, then the GUI passes draw through the GUI batch; at the end the picture is shown in the window.
// There is one Graphics while a GL context exists; Current() reaches it.
//
// A whole frame of one view starts from the still layer where it can: the world's things that have not changed for
// ten seconds and the GUI, drawn once in the frame's own buffer (where every pixel comes out as a whole redraw
// draws it) and kept in a picture of their own, which later frames copy in, with only the parts where the frame
// differs from it drawn again over it (around the things that move, and what the GUI changed since), each as a
// whole redraw draws it, so the picture is the same. The layer is drawn again when its world changes (the
// camera, the light, a still thing, the frame's size), once that change has held for a frame, or when much of the
// GUI changed; while the world changes every frame (a pan, a zoom), frames are drawn whole without it. Where the
// frame's buffer keeps what was drawn into it (a window that keeps its back buffer, a picture of its own), it holds
// the layer already but for the parts drawn over it since the last frame from the layer, and only those are copied
// back.
//
// The frame is drawn at its end: the GUI batch records what the passes queue, and the cameras' scenes and that
// recording are drawn in EndFrame, unless their fingerprint is the one of the picture already shown, in which
// case nothing is drawn and the window keeps its picture (Drawn says so). A screenshot of such a frame draws it
// then. A texture that changes in the middle of a frame while the recording samples it has the frame drawn up
// to there at once, and the rest of it drawn as it comes.

#include "engine/core/FrameHooks.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/WorldRenderer.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// Reads resource files through the engine's resource loader (its path checks and cache).
ResourceReader GameResources();

class Graphics final : public FrameRenderer {
public:
    // Needs a current GL context.
    explicit Graphics(ResourceReader resources = GameResources());
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* Current();

    void BeginFrame(FrameSize size) override;
    void EndFrame() override;
    bool Drawn() const override { return drawn_; }
    void Invalidate() override {
        shown_.reset();
        pictureHeld_ = false;
    }
    const std::vector<FrameRect>* ShownParts() const override;
    // The parts of the frame that the last frame drew again (rows from the bottom); none when it drew all of it.
    const std::vector<PixelRect>& DrawnParts() const { return drawnParts_; }

    Batch2D& Gui() { return *gui_; }
    WorldRenderer& World() { return *world_; }
    TextureLibrary& Textures() { return *textures_; }
    FrameTarget& Frame() { return *frame_; }
    // Frames begun so far; the first frame is 1.
    long long FrameCount() const { return frameCount_; }

    // Takes effect from the next frame. Samples are taken only where the renderer takes them cheaply: a rasteriser
    // that runs on the processor pays for 4 samples with about a whole frame more and for each part drawn again
    // with a resolve of its own, so there a frame asked for anti-aliasing is drawn single-sampled.
    void SetAntiAliasing(bool on) { antiAliasing_ = on; }
    bool AntiAliasing() const { return antiAliasing_; }
    // Whether frames are drawn multisampled: anti-aliasing asked for, on a renderer that samples cheaply.
    bool Multisampled() const { return antiAliasing_ && samplesCheaply_; }
    bool SamplesCheaply() const { return samplesCheaply_; }
    // Lets a test draw multisampled on any renderer.
    void SetSamplesCheaply(bool cheaply) { samplesCheaply_ = cheaply; }

    // A camera drawing its scene every frame before the GUI, lower depth first. Both must outlive the view or be
    // removed first. Returns the view's handle.
    int AddView(const Scene& scene, const Camera& camera, int depth = 0);
    void RemoveView(int handle);
    void SetViewEnabled(int handle, bool enabled);

    // Renders a camera into an off-screen target now (for instance in the middle of a GUI repaint): the GUI's
    // queued quads are drawn first and the GL state is left as it was.
    void RenderOffscreen(const Scene& scene, const Camera& camera, RenderTarget& target);

    // The finished frame with every pixel opaque, row 0 at the bottom: call after EndFrame, before the swap.
    Image Capture();
    // Frames drawn so far, of FrameCount(); the others showed what the window already held.
    long long DrawnFrames() const { return drawnFrames_; }

    // Whether whole frames may start from the still layer (on by default).
    void SetStillLayer(bool on) {
        stillLayer_ = on;
        if (!on) layer_.reset(), layerPrint_.reset(), offLayer_.reset();
    }
    // Whether the last frame drawn whole started from the still layer, and how often the layer was drawn so far.
    bool FromStillLayer() const { return fromLayer_; }
    long long StillLayerDraws() const { return layerDraws_; }

private:
    struct View {
        int handle;
        const Scene* scene;
        const Camera* camera;
        int depth;
        bool enabled;
    };

    std::unique_ptr<TextureLibrary> textures_;
    std::unique_ptr<Batch2D> gui_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<FrameTarget> frame_;
    // The scenes and what the GUI recorded, into the frame (bound afterwards); with parts, only there, each in a
    // pass of its own that leaves out what cannot reach it.
    void DrawRecorded(const std::vector<PixelRect>& parts = {});
    // Leaves the scenes out where `world` is false: a part that an opaque GUI quad hides whole.
    void DrawRecordedWithin(std::optional<PixelRect> part, bool world = true);
    // Shows the frame drawn (only `parts` of it drawn again; none: all of it) and notes what the window is to show.
    void Present(const std::vector<PixelRect>& parts);
    // Also gathers the prints of what the views draw.
    std::uint64_t FrameFingerprint();
    // The parts of the frame where the picture in the window and this frame can differ, a few rectangles around
    // what changed (none: nowhere); nothing when that is not known.
    std::optional<std::vector<PixelRect>> ChangedParts() const;
    // The same against a picture that drew those lists.
    std::optional<std::vector<PixelRect>> PartsAgainst(const std::vector<DrawnPrint>& world,
                                                       const std::vector<DrawnPrint>& gui,
                                                       const std::vector<int>& views, long long passCost) const;
    static constexpr int kWholeFramesBeforeDirect = 30;
    // How far a multisampled part's drawing may reach past its scissor box: a renderer may let it touch samples of
    // the pixels next to the box (the software one does, left of and below it). Those are never resolved (only the
    // parts are), but a part that they reach is resolved before the next part is drawn.
    static constexpr int kMultisampleReach = 1;
    // Sorts the world's renderers into still and moving by how long their prints have stayed the same, and works
    // out what the still layer is to hold and the parts to draw again over it.
    void FindStill(int width, int height);
    // Makes the still layer hold this frame's still things, drawing it when it does not; false where the frame is to
    // be drawn whole without it.
    bool StillLayerReady();
    // The world of a whole frame from the still layer: a copy of it, and the parts around what moves drawn again.
    void DrawFromStillLayer();
    // The parts of a frame from the layer in one pass, kept to them by the stencil buffer.
    void DrawPartsTogether();
    // Copies those rectangles (rows from the bottom) of the still layer's picture into the frame's framebuffer, bound
    // now, in one draw, which the renderer's own threads carry out with the rest of the frame.
    void CopyFromLayer(const std::vector<PixelRect>& rects);
    std::unique_ptr<gl::Program> copyProgram_;
    unsigned copyArray_ = 0, copyBuffer_ = 0;
    std::vector<float> copyCorners_;
    std::vector<PixelRect> copyRects_;
    // Clears the parts (black, the far depth) and marks them in the stencil buffer with `mark`, in one draw.
    void MarkParts(int mark);
    std::vector<Rect> partRects_;  // the parts drawn together, frame pixels with y from the top
    // The parts' marks in the stencil buffer: each frame drawn together marks its parts with the next value, so
    // the marks of earlier frames never pass the test and the buffer is cleared only when the values run out or
    // the buffer may have lost them. 0: cleared before the next marks.
    int stencilMark_ = 0;
    static constexpr int kLastStencilMark = 255;
    std::unique_ptr<gl::Program> markProgram_;
    unsigned markArray_ = 0, markBuffer_ = 0;
    std::vector<float> markCorners_;
    // Frames without a change before a thing counts as still: long enough that a resident pausing on its walk stays
    // out of the layer, rather than have the layer drawn again each time it stops and starts.
    static constexpr long long kStillAfter = 600;
    static constexpr long long kLayerKept = 600;  // frames that an unused layer is kept
    struct Track {
        std::uint64_t print;
        long long changed, seen;
    };
    std::unordered_map<std::uint64_t, Track> tracks_;  // every world renderer's print, by its key
    std::vector<std::uint64_t> moving_;                // keys of the renderers that moved lately, sorted
    std::vector<DrawnPrint> stillPrints_;              // what the layer is to hold of the world
    std::uint64_t stillPrint_ = 0, lastStillPrint_ = 0, previousStill_ = 0;  // this frame's, and the one before
    // What the layer holds: the world's still things and the GUI of the frame it was drawn for.
    std::vector<DrawnPrint> layerWorld_, layerGui_;
    std::vector<int> layerViews_;
    std::vector<PixelRect> layerParts_;  // where this frame differs from the layer, rows from the bottom
    int layerMisses_ = 0;                // frames in a row that differed much more from the layer than it did at first
    long long layerArea_ = 0;            // the pixels of the parts against the layer when it was drawn
    long long stillKnown_ = 0;           // the frame that the still things were sorted for
    std::unique_ptr<RenderTarget> layer_;
    std::optional<std::uint64_t> layerPrint_;  // what the layer holds
    long long layerUsed_ = 0, layerDraws_ = 0;
    bool stillLayer_ = true, fromLayer_ = false;
    bool layerInFrame_ = false;  // the layer was drawn in the frame's buffer for this frame, which holds it whole
    // Where the frame's buffer differs from the layer since the last frame drawn from it (the parts drawn again then
    // and since, rows from the bottom), so that the next one copies back only those; none when not known.
    std::optional<std::vector<PixelRect>> offLayer_;
    static constexpr std::size_t kMostOffLayer = 16;
    std::vector<PixelRect> drawnParts_;
    std::vector<FrameRect> shownParts_;  // what the window is to show of a picture kept in its back buffer

    std::vector<View> views_;
    FrameSize size_;
    std::optional<std::uint64_t> shown_;  // the fingerprint of the picture in the window
    bool drawn_ = false;                  // this frame's picture is in the frame
    bool drawnEarly_ = false;             // drawn in the middle of the frame, before a texture changed
    long long drawnFrames_ = 0;
    // What the picture in the window draws, for finding the part that changed.
    std::vector<DrawnPrint> shownWorld_, shownGui_, world_prints_;
    std::vector<int> shownViews_, viewPrints_;
    bool shownPrints_ = false;
    bool pictureHeld_ = false;  // the picture in the window is the last one drawn (if the frame keeps it)
    int wholeFrames_ = 0;       // frames in a row drawn whole
    int nextHandle_ = 1;
    long long frameCount_ = 0;
    bool antiAliasing_ = false;
    bool samplesCheaply_ = true;
};

}  // namespace engine
