#pragma once
// The world's scene graph: named nodes with a local transform under a parent, an active flag, a render layer and
// optional sprite, mesh and trail renderers. Nodes are reached through checked handles: a destroyed node (or one
// whose subtree was destroyed) counts as none, and a handle to it never reaches a later node in its slot.

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A handle to a node. The default handle is none.
struct NodeId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NodeId&) const = default;
};

// A picture cut from a texture: its rectangle in texture pixels (y from the bottom), the pivot as a fraction of the
// rectangle (where the node's origin sits), and how many pixels make one world unit.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // The rectangle in local units, the node's origin at (0, 0).
    Rect LocalRect() const;
};

// The per-frame bend of a sprite drawn as a 19 x 25 grid (computed in the vertex shader). Kinds: 0 walker, 1 sway,
// 2 floater; time = engine time + the sprite's phase; speed 0 to 1; gait the walk's phase.
struct SpriteDeform {
    int kind = 0;
    float time = 0;
    float speed = 0;
    float gait = 0;
};

struct SpriteRenderer {
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    int order = 0;  // sorting order: lower is drawn first; equal orders keep their scene order
    bool enabled = true;
    std::optional<SpriteDeform> deform;  // none: a flat quad
};

struct MeshRenderer {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int order = 0;  // for unlit materials, drawn among the sprites
    bool enabled = true;
};

// A ribbon behind a moving node: points older than `time` seconds fall off; width and colour run from the head
// (start) to the tail (end). Drawn unlit, facing the camera.
struct TrailRenderer {
    float time = 0.16f;
    float startWidth = 0.1f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color::Clear();
    int order = 0;
    bool enabled = true;
    float minVertexDistance = 0.02f;

    struct Point {
        glm::vec3 position;
        float time;
    };
    std::deque<Point> points;
    void Clear() { points.clear(); }
};

struct DirectionalLight {
    glm::quat rotation{1, 0, 0, 0};  // shines along rotation * +z
    Color color = Color::White();
    float intensity = 1;
    glm::vec3 Direction() const { return rotation * glm::vec3(0, 0, 1); }
};

struct Node {
    std::string name;
    glm::vec3 position{0.0f};  // local
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    bool active = true;
    int layer = 0;
    std::optional<SpriteRenderer> sprite;
    std::optional<MeshRenderer> mesh;
    std::optional<TrailRenderer> trail;

    void SetEuler(glm::vec3 degrees) { rotation = EulerDegrees(degrees); }
};

class Scene {
public:
    Scene();

    Color ambient = Color::FromHex("#8da4b9");
    DirectionalLight sun;

    // A new node under `parent` (none or a destroyed parent: at the top), at the parent's origin.
    NodeId Create(std::string name, NodeId parent = {});
    // Destroys the node and everything under it; nothing for none.
    void Destroy(NodeId id);
    bool Valid(NodeId id) const;
    // The node, or null for none and destroyed nodes.
    Node* Get(NodeId id);
    const Node* Get(NodeId id) const;

    NodeId Parent(NodeId id) const;
    // Moves the node under another (none: to the top), keeping its world placement or its local transform.
    void SetParent(NodeId id, NodeId parent, bool keepWorld);
    const std::vector<NodeId>& Children(NodeId id) const;
    NodeId FindChild(NodeId id, std::string_view name) const;
    // The top-level nodes in creation order.
    const std::vector<NodeId>& Roots() const { return roots_; }
    std::size_t Count() const { return live_; }

    // Active itself and every ancestor.
    bool ActiveInHierarchy(NodeId id) const;
    // The node's transform from its own space to the world's: its parent's times its own, up to the top.
    glm::mat4 WorldMatrix(NodeId id) const;
    // The node's own transform: translation, rotation, scale.
    static glm::mat4 LocalMatrix(const Node& node);
    glm::vec3 WorldPosition(NodeId id) const;
    glm::quat WorldRotation(NodeId id) const;
    void SetWorldPosition(NodeId id, glm::vec3 position);
    void SetWorldRotation(NodeId id, glm::quat rotation);

    // The world-space box around a node's sprite as it stands (tilted, scaled, mirrored); none without a sprite.
    std::optional<Bounds> SpriteWorldBounds(NodeId id) const;

    // Records trail points at the given time (seconds) and drops old ones. Call once a frame.
    void StepTrails(float time);

    // Visits every node in scene order (parents before children, siblings in creation order).
    template <class F>
    void ForEach(F&& visit) const {
        for (const NodeId root : roots_) Visit(root, visit);
    }
    // Visits every node active in the hierarchy, in scene order, with its world matrix (equal to WorldMatrix's):
    // each parent's is worked out once and carried down, and an inactive node's subtree is passed over.
    template <class F>
    void ForEachActive(F&& visit) const {
        for (const NodeId root : roots_) VisitActive(root, nullptr, visit);
    }

private:
    struct Slot {
        Node node;
        std::uint32_t generation = 1;
        bool alive = false;
        NodeId parent;
        std::vector<NodeId> children;
    };
    template <class F>
    void Visit(NodeId id, F& visit) const {
        visit(id, slots_[id.index].node);
        for (const NodeId child : slots_[id.index].children) Visit(child, visit);
    }
    template <class F>
    void VisitActive(NodeId id, const glm::mat4* parent, F& visit) const {
        const Slot& slot = slots_[id.index];
        if (!slot.node.active) return;
        const glm::mat4 local = LocalMatrix(slot.node);
        const glm::mat4 world = parent ? *parent * local : local;
        visit(id, slot.node, world);
        for (const NodeId child : slot.children) VisitActive(child, &world, visit);
    }
    void Unlink(NodeId id);
    void Free(NodeId id);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<NodeId> roots_;
    std::size_t live_ = 0;
};

}  // namespace engine
