#pragma once
// The frame's drawing, driven by the frame loop: the game draws into its own framebuffer (any requested size, 4x
// anti-aliasing on request, read back for screenshots without a display); the cameras registered here draw their
// scenes first, then the GUI passes draw through the GUI batch; at the end the picture is shown in the window.
// There is one Graphics while a GL context exists; Current() reaches it.

#include "engine/core/FrameHooks.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/WorldRenderer.h"

#include <memory>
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

    Batch2D& Gui() { return *gui_; }
    WorldRenderer& World() { return *world_; }
    TextureLibrary& Textures() { return *textures_; }
    FrameTarget& Frame() { return *frame_; }
    // Frames begun so far; the first frame is 1.
    long long FrameCount() const { return frameCount_; }

    // Takes effect from the next frame.
    void SetAntiAliasing(bool on) { antiAliasing_ = on; }
    bool AntiAliasing() const { return antiAliasing_; }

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
    std::vector<View> views_;
    FrameSize size_;
    int nextHandle_ = 1;
    long long frameCount_ = 0;
    bool antiAliasing_ = false;
};

}  // namespace engine
