#pragma once
// The frame's drawing, driven by the frame loop: the game draws into its own framebuffer (any requested size, 4x
// anti-aliasing on request, read back for screenshots without a display); the cameras registered here draw their
// scenes first, then the GUI passes draw through the GUI batch; at the end the picture is shown in the window.
// There is one Graphics while a GL context exists; Current() reaches it.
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
    static constexpr int kWholeFramesBeforeDirect = 30;
    // How far a multisampled part's drawing may reach past its scissor box: a renderer may let it touch samples of
    // the pixels next to the box (the software one does, left of and below it). Those are never resolved (only the
    // parts are), but a part that they reach is resolved before the next part is drawn.
    static constexpr int kMultisampleReach = 1;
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
