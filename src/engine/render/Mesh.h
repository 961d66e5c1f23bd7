#pragma once
// Triangle meshes for the world: made in code (ground slabs, roads, outlines), rewritten whenever the owner likes
// (uploaded before the next draw), or one of the primitives. Primitive sizes: the plane is 10 x 10 in x and z
// facing up; the cube, sphere and cylinder are 1 across (the cylinder 1 high), centred on the origin; the quad is
// 1 x 1 in x and y facing -z (towards a camera that looks along +z).

#include "engine/render/Camera.h"
#include "engine/render/Fingerprint.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0.0f};
};

enum class PrimitiveKind { Plane, Cube, Sphere, Cylinder, Quad };

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    // Replaces the geometry; three indices a triangle.
    void Set(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // Vertex normals from the triangles around each vertex.
    void RecalculateNormals();
    Bounds LocalBounds() const { return bounds_; }
    // Changes whenever the geometry does.
    std::uint64_t Revision() const { return revision_; }
    // Whether the mesh is a closed surface whose triangles all wind clockwise seen from outside (a sphere's): its
    // triangles that face away from the camera always lie behind others of it, so they need not be drawn. Replacing
    // the geometry clears it.
    bool Closed() const { return closed_; }

    // Draws the triangles with the bound program (position 0, normal 1, uv 2), uploading changes first.
    void Draw() const;

    // A stretch of triangles in index order whose triangles all have three equal vertex normals (`flat`: lighting is
    // the same all over each of them) or none of which has. Together the stretches cover the mesh in order.
    struct Stretch {
        std::uint32_t first = 0, count = 0;  // in triangles
        bool flat = false;
    };
    const std::vector<Stretch>& Stretches() const;
    // The mesh's triangles in index order in blocks of a few dozen, none across two stretches, each with the box
    // around its corners: a draw limited to a part of the frame needs only the blocks that reach it. Each block is
    // cut the same way into cells of a few triangles (`firstCell` and `cells` of them in Cells()), so that of a block
    // that reaches the part, only the cells that do are drawn.
    struct Block {
        std::uint32_t first = 0, count = 0;  // in triangles
        Bounds bounds;
        std::uint32_t firstCell = 0, cells = 0;
    };
    static constexpr std::uint32_t kBlockTriangles = 64, kCellTriangles = 8;
    const std::vector<Block>& Blocks() const;
    const std::vector<Block>& Cells() const;
    // Draws `count` triangles from triangle `first` on, like Draw.
    void DrawTriangles(std::uint32_t first, std::uint32_t count) const;
    // Draws several runs of triangles (each `first` and `count`, in triangles) in one call, in the order given, like
    // Draw: their indices are copied into a buffer of the mesh's own for it.
    struct Run {
        std::uint32_t first = 0, count = 0;
    };
    void DrawRuns(const std::vector<Run>& runs) const;

    // Coarser meshes of the same shape, for where it covers few pixels: each stands in for this one while the
    // mesh's box spans at most `upTo` pixels on screen, chosen so that its outline and light differ from this one's
    // by less than a player can see at that size. From the coarsest up; replacing the geometry drops them.
    struct Coarser {
        float upTo = 0;  // pixels across
        std::shared_ptr<const Mesh> mesh;
    };
    void SetCoarser(std::vector<Coarser> levels);
    const std::vector<Coarser>& CoarserLevels() const { return coarser_; }
    // The mesh to draw where this one's box spans `pixels` across: itself, or the coarsest that holds there.
    const Mesh& ForSpan(float pixels) const;

private:
    void Upload() const;
    friend std::shared_ptr<Mesh> MakePrimitive(PrimitiveKind kind);

    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    mutable bool dirty_ = true;
    mutable bool stretchesStale_ = true;
    mutable std::vector<Stretch> stretches_;
    mutable bool blocksStale_ = true;
    mutable std::vector<Block> blocks_, cells_;
    mutable std::vector<std::uint32_t> runIndices_;
    std::vector<Coarser> coarser_;
    bool closed_ = false;
    std::uint64_t revision_ = NewRevision();
    mutable unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, runBuffer_ = 0;
};

// A new mesh of the primitive's shape (each call makes its own, so callers may edit it).
std::shared_ptr<Mesh> MakePrimitive(PrimitiveKind kind);

}  // namespace engine
