/*
 * Keeps nodes in an array of slots and links them by index plus generation, so a handle is checked
 * against its slot before use. Each link is stored twice, as a parent handle in the child and as
 * an entry in the parent's child list or the root list, and creation, destruction and reparenting
 * change both sides together. World transforms are not cached: a query climbs the parent links and
 * multiplies on the way, so changing a local transform needs no update pass.
 */
#include "engine/render/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Rect Sprite::LocalRect() const {
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    const float w = rect.width / ppu, h = rect.height / ppu;
    // The pivot lands on (0, 0): 200 x 100 pixels at 100 per unit with a pivot of (0.5, 0.5) give
    // {-1, -0.5, 2, 1}.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Scene::Scene() { sun.rotation = EulerDegrees({50, -35, 0}); }

NodeId Scene::Create(std::string name, NodeId parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Growing the array moves the slots, so a Node pointer from Get or a list from Children
        // must not be kept across Create.
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.alive = true;
    slot.node = Node{};
    slot.node.name = std::move(name);
    slot.children.clear();
    const NodeId id{index, slot.generation};
    ++live_;
    // Checked after the slot is taken: a stale parent handle to this same slot carries an older
    // generation, so the node goes to the top instead of under itself.
    if (Valid(parent)) {
        slot.parent = parent;
        slots_[parent.index].children.push_back(id);
    } else {
        slot.parent = {};
        roots_.push_back(id);
    }
    return id;
}

bool Scene::Valid(NodeId id) const {
    return id.generation != 0 && id.index < slots_.size() && slots_[id.index].alive &&
           slots_[id.index].generation == id.generation;
}

Node* Scene::Get(NodeId id) { return Valid(id) ? &slots_[id.index].node : nullptr; }
const Node* Scene::Get(NodeId id) const { return Valid(id) ? &slots_[id.index].node : nullptr; }

NodeId Scene::Parent(NodeId id) const { return Valid(id) ? slots_[id.index].parent : NodeId{}; }

const std::vector<NodeId>& Scene::Children(NodeId id) const {
    // Shared empty list, so that the returned reference has something to refer to for an invalid
    // handle.
    static const std::vector<NodeId> none;
    return Valid(id) ? slots_[id.index].children : none;
}

NodeId Scene::FindChild(NodeId id, std::string_view name) const {
    for (const NodeId child : Children(id))
        if (slots_[child.index].node.name == name) return child;
    return {};
}

// Needs a valid id and its old parent link, so it must run before that link is overwritten. The
// link itself is left for the caller to replace.
void Scene::Unlink(NodeId id) {
    const NodeId parent = slots_[id.index].parent;
    auto& list = Valid(parent) ? slots_[parent.index].children : roots_;
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void Scene::Free(NodeId id) {
    Slot& slot = slots_[id.index];
    // Free leaves the parents' child lists alone, so the list walked here does not change under
    // the loop. Destroy unlinks just the top node of the subtree.
    for (const NodeId child : slot.children) Free(child);
    slot.children.clear();
    slot.alive = false;
    slot.node = Node{};  // releases meshes, materials and textures with the node
    // Handles given out before now fail Valid, even once the slot is reused. On wrap-around 0 is
    // skipped, since it means none.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id.index);
    --live_;
}

void Scene::Destroy(NodeId id) {
    if (!Valid(id)) return;
    Unlink(id);
    Free(id);
}

void Scene::SetParent(NodeId id, NodeId parent, bool keepWorld) {
    if (!Valid(id)) return;
    // The climb starts at the new parent itself, so a node put under itself is refused as well as
    // one put under its own descendant.
    for (NodeId p = parent; Valid(p); p = slots_[p.index].parent)
        if (p == id) return;  // would make a cycle
    // Both are taken while the old parent link still stands; after Unlink and relinking they would
    // describe the new place.
    const glm::quat worldRotation = WorldRotation(id);
    const glm::mat4 world = WorldMatrix(id);
    Unlink(id);
    if (Valid(parent)) {
        slots_[id.index].parent = parent;
        slots_[parent.index].children.push_back(id);
    } else {
        slots_[id.index].parent = {};
        roots_.push_back(id);
    }
    if (keepWorld) {
        Node& node = slots_[id.index].node;
        // Undoes the new parent's transform: with an unrotated, unscaled parent at x = 10, a node
        // at world x = 12 gets local x = 2.
        const glm::mat4 local = glm::inverse(Valid(parent) ? WorldMatrix(parent) : glm::mat4(1.0f)) * world;
        node.position = glm::vec3(local[3]);
        node.rotation = glm::normalize(
            glm::inverse(Valid(parent) ? WorldRotation(parent) : glm::quat(1, 0, 0, 0)) * worldRotation);
        node.scale = {glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                      glm::length(glm::vec3(local[2]))};
    }
}

bool Scene::ActiveInHierarchy(NodeId id) const {
    for (NodeId p = id; Valid(p); p = slots_[p.index].parent)
        if (!slots_[p.index].node.active) return false;
    return Valid(id);
}

glm::mat4 Scene::LocalMatrix(const Node& n) {
    // Applied right to left: scale first, then rotation, then translation, so the position is not
    // affected by the node's own scale or rotation.
    return glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1.0f), n.scale);
}

glm::mat4 Scene::WorldMatrix(NodeId id) const {
    if (!Valid(id)) return glm::mat4(1.0f);
    const glm::mat4 local = LocalMatrix(slots_[id.index].node);
    const NodeId parent = slots_[id.index].parent;
    return Valid(parent) ? WorldMatrix(parent) * local : local;
}

glm::vec3 Scene::WorldPosition(NodeId id) const { return glm::vec3(WorldMatrix(id)[3]); }

// Multiplies the stored quaternions down from the top instead of extracting a rotation from
// WorldMatrix, so scale does not enter into it.
glm::quat Scene::WorldRotation(NodeId id) const {
    if (!Valid(id)) return {1, 0, 0, 0};
    const NodeId parent = slots_[id.index].parent;
    const glm::quat local = slots_[id.index].node.rotation;
    return Valid(parent) ? WorldRotation(parent) * local : local;
}

void Scene::SetWorldPosition(NodeId id, glm::vec3 position) {
    if (!Valid(id)) return;
    const NodeId parent = slots_[id.index].parent;
    slots_[id.index].node.position =
        Valid(parent) ? glm::vec3(glm::inverse(WorldMatrix(parent)) * glm::vec4(position, 1)) : position;
}

void Scene::SetWorldRotation(NodeId id, glm::quat rotation) {
    if (!Valid(id)) return;
    const NodeId parent = slots_[id.index].parent;
    // World rotation is parent * local, so the parent's inverse goes on the left.
    slots_[id.index].node.rotation = Valid(parent) ? glm::inverse(WorldRotation(parent)) * rotation : rotation;
}

std::optional<Bounds> Scene::SpriteWorldBounds(NodeId id) const {
    const Node* node = Get(id);
    if (!node || !node->sprite) return std::nullopt;
    Rect r = node->sprite->sprite.LocalRect();
    // Mirrors about the node's origin, not the middle of the picture: a span from -0.25 to 0.75
    // becomes -0.75 to 0.25.
    if (node->sprite->flipX) r.x = -r.XMax();
    const glm::mat4 world = WorldMatrix(id);
    Bounds b;
    bool first = true;
    // All four corners are needed, since under rotation any of them can be the outermost. The
    // first one seeds the box.
    for (const glm::vec2 corner : {glm::vec2(r.x, r.y), glm::vec2(r.XMax(), r.y), glm::vec2(r.x, r.YMax()),
                                   glm::vec2(r.XMax(), r.YMax())}) {
        const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 0, 1));
        b.min = first ? p : glm::min(b.min, p);
        b.max = first ? p : glm::max(b.max, p);
        first = false;
    }
    return b;
}

void Scene::StepTrails(float time) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        // Old points are dropped before the activity check, so the trail of an inactive node still
        // fades out though it gains no points.
        if (!slot.alive || !slot.node.trail) continue;
        TrailRenderer& trail = *slot.node.trail;
        while (!trail.points.empty() && time - trail.points.front().time > trail.time) trail.points.pop_front();
        const NodeId id{i, slot.generation};
        if (!ActiveInHierarchy(id)) continue;
        const glm::vec3 p = WorldPosition(id);
        // A move shorter than minVertexDistance adds no point but renews the newest one's time, so
        // a node at rest keeps one fresh point while the rest of its trail expires.
        if (trail.points.empty() || glm::length(p - trail.points.back().position) >= trail.minVertexDistance)
            trail.points.push_back({p, time});
        else
            trail.points.back().time = time;
    }
}

}  // namespace engine
