#pragma once
// Draws a scene as a camera sees it, in two passes: first the lit meshes, opaque and depth-tested, under the scene's
// ambient colour and its one directional light (nearest first, where that keeps the picture; a stretch of flat
// triangles has its light worked out at its corners, the rest at each pixel; a mesh with coarser levels draws the
// one that its size on screen allows); then, by sorting order
// (stable on ties), the alpha-blended things: sprites (flat or bent as a 19 x 25 grid in the vertex shader), unlit
// meshes and trail ribbons. Sprites of one texture that follow each other in that order share one instanced draw
// call.

#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Scene.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace gl {
class Program;
}

class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws into the bound framebuffer, of that size in pixels, within the camera's viewport (clearing it first when
    // the camera clears). Nodes of layers the camera does not draw, inactive nodes and disabled renderers are left out;
    // with `within` (frame pixels, y from the top), so is every renderer that cannot reach that rectangle. Lit meshes
    // that lie wholly in front of others are drawn first, so that the depth test spares shading what they hide.
    // With `leaveOut` (sorted renderer keys), those renderers are left out too. With `parts` (frame pixels, y from the
    // top, all within `within`), the camera clears each of them rather than its view and only what reaches one of
    // them is drawn, once: the caller keeps the drawing to the parts (a stencil), so that one pass draws them all as
    // a pass for each would.
    void Render(const Scene& scene, const Camera& camera, int frameWidth, int frameHeight,
                const std::optional<Rect>& within = std::nullopt, const std::vector<std::uint64_t>* leaveOut = nullptr,
                const std::vector<Rect>* parts = nullptr);
    // Renders into an off-screen target on demand and leaves the GL state (framebuffer, viewport, blending, ...)
    // exactly as it was, so it can run in the middle of the GUI pass (flush the GUI batch first).
    void RenderToTarget(const Scene& scene, const Camera& camera, RenderTarget& target);

    // Of everything Render would draw for that camera and frame size: two scenes that give one fingerprint give one
    // picture. With `prints`, adds each drawn renderer's own fingerprint and the frame pixels it can cover, in
    // scene order.
    std::uint64_t Fingerprint(const Scene& scene, const Camera& camera, int frameWidth, int frameHeight,
                              std::vector<DrawnPrint>* prints = nullptr) const;

    int DrawCalls() const { return drawCalls_; }

    // What names one renderer of a node (`kind` 1 its sprite, 2 its mesh, 3 its trail) in the prints' `key`.
    static std::uint64_t RendererKey(NodeId id, int kind) {
        return (static_cast<std::uint64_t>(id.index) << 34) ^ (static_cast<std::uint64_t>(id.generation) << 2) ^
               static_cast<std::uint64_t>(kind);
    }

private:
    struct Item;
    static void NearestFirst(std::vector<Item>& items, std::vector<Bounds>& bounds, const Camera& camera);
    // Whether a box of a node (local space, under its world matrix) reaches the part of the frame drawn (for a whole
    // frame, the view).
    using Reaches = std::function<bool(const glm::mat4&, const Bounds&)>;
    void DrawOpaque(const Scene& scene, const std::vector<Item>& items, const Camera& camera, const glm::mat4& vp,
                    const Reaches& reaches);
    void DrawTransparent(const Scene& scene, std::vector<Item>& items, const Camera& camera, const glm::mat4& vp);
    // Adds a sprite to the pending instanced batch, first drawing the batch when the texture or the shape changes.
    void QueueSprite(const SpriteRenderer& s, const glm::mat4& world, const glm::mat4& vp);
    void DrawUnlitMesh(const MeshRenderer& renderer, const glm::mat4& world, const glm::mat4& vp);
    // Draws the pending sprites in one call, if there are any.
    void FlushSprites();
    void DrawTrail(const TrailRenderer& trail, const Camera& camera, const glm::mat4& vp);

    std::unique_ptr<gl::Program> lit_, flatLit_, unlit_, sprite_;
    std::unique_ptr<Texture> white_;
    unsigned quadVertices_ = 0, gridVertices_ = 0, quadIndices_ = 0, gridIndices_ = 0, instances_ = 0;
    unsigned quadArray_ = 0, gridArray_ = 0, trailArray_ = 0, trailBuffer_ = 0;
    int gridIndexCount_ = 0;
    Rect whole_;  // the camera's view in frame pixels, for the size things take on screen
    struct Instance;
    std::vector<Instance> pending_;
    std::vector<Mesh::Run> runs_;
    const Texture* batchTexture_ = nullptr;
    bool batchDeformed_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
