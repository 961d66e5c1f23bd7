/*
 * Holds a triangle list on the processor, copies it to OpenGL buffers when a draw finds it
 * changed, and builds the ready-made shapes. New geometry or normals mark the uploaded copy and
 * the cached groupings stale, and the next draw or query rebuilds what it needs. Blocks and their
 * cells are ranges counted in triangles, the same unit that DrawTriangles and DrawRuns take. Round
 * primitives also get coarser meshes, between which ForSpan chooses by size in pixels. Uploading
 * and drawing need a current OpenGL context.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Gl.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>

namespace engine {

Mesh::~Mesh() {
    // Upload makes these objects together on the first draw, so a mesh never drawn makes no OpenGL
    // call here. runBuffer_ waits for the first DrawRuns that has something to draw.
    if (vertexArray_) {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        if (runBuffer_) glDeleteBuffers(1, &runBuffer_);
        glDeleteVertexArrays(1, &vertexArray_);
    }
}

void Mesh::Set(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // An unfinished last triangle is cut off: 8 indices become 6. Indices past the vertices then
    // fall back to vertex 0, which keeps later lookups inside a non-empty vertex list.
    indices_.resize(indices_.size() / 3 * 3);
    for (std::uint32_t& index : indices_)
        if (index >= vertices_.size()) index = 0;
    bounds_ = {};
    // The coarser levels and the closed mark belonged to the old shape. Whoever wants them has to
    // set them again after this call, as MakePrimitive does.
    coarser_.clear();
    closed_ = false;
    stretchesStale_ = blocksStale_ = true;
    if (!vertices_.empty()) {
        bounds_ = {vertices_[0].position, vertices_[0].position};
        for (const MeshVertex& v : vertices_) {
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
    }
    dirty_ = true;
    revision_ = NewRevision();
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // Left unnormalized: its length is twice the triangle's area, so larger triangles count
        // for more. Vertices shared by triangles come out smooth, while split ones keep their
        // edges.
        const glm::vec3 n = glm::cross(vertices_[b].position - vertices_[a].position,
                                       vertices_[c].position - vertices_[a].position);
        sums[a] += n, sums[b] += n, sums[c] += n;
    }
    // A vertex without triangles, or whose triangles cancel out, points up, since normalizing a
    // zero vector gives no usable direction.
    for (std::size_t i = 0; i < vertices_.size(); ++i)
        vertices_[i].normal = glm::length(sums[i]) > 0 ? glm::normalize(sums[i]) : glm::vec3(0, 1, 0);
    // The coarser meshes still carry their earlier normals, and stretches are told apart by
    // normals, so both are given up. Positions are unchanged, hence the bounds stay.
    coarser_.clear();
    dirty_ = true;
    stretchesStale_ = blocksStale_ = true;
    revision_ = NewRevision();
}

void Mesh::SetCoarser(std::vector<Coarser> levels) {
    // Written as a negation so that NaN is dropped too; it would break the order the sort needs.
    // Levels with equal limits keep their given order, and ForSpan takes the first.
    std::erase_if(levels, [](const Coarser& level) { return !level.mesh || !(level.upTo > 0); });
    std::stable_sort(levels.begin(), levels.end(), [](const Coarser& a, const Coarser& b) { return a.upTo < b.upTo; });
    coarser_ = std::move(levels);
    revision_ = NewRevision();
}

// Limits stand in ascending order, so the first one that covers the span wins. For the cylinder,
// with limits near 1.7, 7.2 and 16.3, 5 pixels pick 12 segments and 20 pixels the full mesh.
const Mesh& Mesh::ForSpan(float pixels) const {
    for (const Coarser& level : coarser_)
        if (pixels <= level.upTo) return *level.mesh;
    return *this;
}

void Mesh::Upload() const {
    // The attribute layout is recorded once in the vertex array; shaders must read position,
    // normal and uv at locations 0, 1 and 2.
    if (!vertexArray_) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    } else {
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, which
        // glBufferData below needs.
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(MeshVertex)), vertices_.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_DYNAMIC_DRAW);
    dirty_ = false;
}

void Mesh::Draw() const {
    if (indices_.empty()) return;
    if (dirty_) Upload();
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void Mesh::DrawTriangles(std::uint32_t first, std::uint32_t count) const {
    const std::size_t triangles = indices_.size() / 3;
    if (first >= triangles || count == 0) return;
    // Subtracting avoids the overflow that first + count could bring. Of 10 triangles, first 8 and
    // count 5 draw 2, from byte offset 8 * 3 * 4 = 96.
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, triangles - first));
    if (dirty_) Upload();
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count) * 3, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * 3 * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

// Copies the indices of the runs end to end so that one draw call covers them, whatever gaps lie
// between. Runs are drawn in the given order, and triangles in two runs are drawn twice.
void Mesh::DrawRuns(const std::vector<Run>& runs) const {
    const std::size_t triangles = indices_.size() / 3;
    runIndices_.clear();
    for (const Run& run : runs) {
        if (run.first >= triangles || run.count == 0) continue;
        const std::size_t end = std::min<std::size_t>(triangles, std::size_t{run.first} + run.count);
        runIndices_.insert(runIndices_.end(), indices_.begin() + static_cast<std::ptrdiff_t>(run.first) * 3,
                           indices_.begin() + static_cast<std::ptrdiff_t>(end) * 3);
    }
    if (runIndices_.empty()) return;
    if (dirty_) Upload();
    if (!runBuffer_) glGenBuffers(1, &runBuffer_);
    glBindVertexArray(vertexArray_);
    // The vertex array takes this index buffer for the call and its own back afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, runBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(runIndices_.size() * sizeof(std::uint32_t)),
                 runIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(runIndices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
}

// Groups neighbouring triangles by whether their three corner normals are exactly equal. The full
// cylinder gives 48 side triangles that are not flat, then 48 cap triangles that are. The result
// is kept until the geometry or the normals change.
const std::vector<Mesh::Stretch>& Mesh::Stretches() const {
    if (!stretchesStale_) return stretches_;
    stretchesStale_ = false;
    stretches_.clear();
    if (vertices_.empty()) return stretches_;
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const glm::vec3& a = vertices_[indices_[t]].normal;
        const bool flat = a == vertices_[indices_[t + 1]].normal && a == vertices_[indices_[t + 2]].normal;
        if (stretches_.empty() || stretches_.back().flat != flat)
            stretches_.push_back({static_cast<std::uint32_t>(t / 3), 0, flat});
        ++stretches_.back().count;
    }
    return stretches_;
}

// Fills blocks_ and cells_ in one pass, so one flag serves both. A block never crosses from one
// stretch into the next, so its triangles are alike in flatness, and the last one takes the rest:
// if blocks held 64 triangles, a stretch of 100 would give 64 and 36.
const std::vector<Mesh::Block>& Mesh::Blocks() const {
    if (!blocksStale_) return blocks_;
    blocksStale_ = false;
    blocks_.clear();
    cells_.clear();
    const auto bound = [&](Block& block) {
        block.bounds = {glm::vec3(1e30f), glm::vec3(-1e30f)};
        for (std::uint32_t i = block.first * 3; i < (block.first + block.count) * 3; ++i) {
            const glm::vec3& p = vertices_[indices_[i]].position;
            block.bounds.min = glm::min(block.bounds.min, p), block.bounds.max = glm::max(block.bounds.max, p);
        }
    };
    for (const Stretch& stretch : Stretches())
        for (std::uint32_t t = 0; t < stretch.count; t += kBlockTriangles) {
            Block block{.first = stretch.first + t, .count = std::min(kBlockTriangles, stretch.count - t)};
            bound(block);
            // Taken before the cells are added, so a block's cells form one unbroken range in
            // cells_.
            block.firstCell = static_cast<std::uint32_t>(cells_.size());
            for (std::uint32_t c = 0; c < block.count; c += kCellTriangles) {
                Block cell{.first = block.first + c, .count = std::min(kCellTriangles, block.count - c)};
                bound(cell);
                cells_.push_back(cell);
            }
            block.cells = static_cast<std::uint32_t>(cells_.size()) - block.firstCell;
            blocks_.push_back(block);
        }
    return blocks_;
}

const std::vector<Mesh::Block>& Mesh::Cells() const {
    Blocks();
    return cells_;
}

namespace {

using Vertices = std::vector<MeshVertex>;
using Indices = std::vector<std::uint32_t>;

// Lays (columns + 1) x (rows + 1) vertices over s and t from 0 to 1, both ends included. Both
// counts must be above 0, as they divide. Numbering starts after the vertices already there, so a
// shape can be built from several calls.
void Grid(Vertices& v, Indices& i, int columns, int rows, auto point) {
    const auto base = static_cast<std::uint32_t>(v.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            v.push_back(point(static_cast<float>(c) / static_cast<float>(columns),
                              static_cast<float>(r) / static_cast<float>(rows)));
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c) {
            const std::uint32_t m = base + r * stride + c;
            // A single cell starting at vertex 0 has a stride of 2 and gives 0, 2, 1 and 1, 2, 3.
            i.insert(i.end(), {m, m + stride, m + 1, m + 1, m + stride, m + stride + 1});
        }
}

constexpr float kPi = glm::pi<float>();

// Six faces of a unit cube, each a quad of its own so that each keeps its normal.
void Cube(Vertices& v, Indices& i) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, a);
        Grid(v, i, 1, 1, [&](float s, float t) {
            return MeshVertex{n * 0.5f + a * (s - 0.5f) + b * (t - 0.5f), n, {s, t}};
        });
    }
}

void Sphere(Vertices& v, Indices& i, int segments, float radius = 0.5f) {
    // 24 segments give 16 bands from the bottom pole to the top. The first and last columns
    // coincide but carry s = 0 and s = 1, so a texture closes at the seam.
    Grid(v, i, segments, segments * 2 / 3, [radius](float s, float t) {
        const float theta = s * 2 * kPi, phi = t * kPi;
        const glm::vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        return MeshVertex{n * radius, n, {s, t}};
    });
}

// A flat disc of `segments` segments at height `y`, facing up for the top and down for the bottom.
void Cap(Vertices& v, Indices& i, float y, int segments, float radius) {
    const auto centre = static_cast<std::uint32_t>(v.size());
    // y * 2 is a unit normal just for heights of 0.5 and -0.5, the ones Cylinder passes.
    v.push_back({{0, y, 0}, {0, y * 2, 0}, {0.5f, 0.5f}});
    for (int k = 0; k <= segments; ++k) {
        const float theta = static_cast<float>(k) / static_cast<float>(segments) * 2 * kPi;
        v.push_back({{std::cos(theta) * radius, y, std::sin(theta) * radius},
                     {0, y * 2, 0},
                     {0.5f + std::cos(theta) * 0.5f, 0.5f + std::sin(theta) * 0.5f}});
        if (k > 0)
            i.insert(i.end(),
                     {centre, centre + static_cast<std::uint32_t>(k), centre + static_cast<std::uint32_t>(k) + 1});
    }
}

void Cylinder(Vertices& v, Indices& i, int segments, float radius = 0.5f) {
    Grid(v, i, segments, 1, [radius](float s, float t) {
        const float theta = s * 2 * kPi;
        const glm::vec3 n{std::cos(theta), 0, std::sin(theta)};
        return MeshVertex{{n.x * radius, t - 0.5f, n.z * radius}, n, {s, t}};
    });
    // The caps bring their own rim vertices, so the edge to the side stays sharp.
    for (const float y : {0.5f, -0.5f}) Cap(v, i, y, segments, radius);
}

// Round shapes are made of 24 segments around; where one covers few pixels, fewer give the same picture. Between
// its corners a polygon of n segments around a circle dips inside it, by a share 1 - cos(pi / n) of the radius (a
// sphere's facets a little more, for its rings: the second cosine). A coarser level puts its corners that much
// further out that the dips and the corners stray by one share either way, and is used while that stays within
// a sixteenth of a pixel: its outline then crosses the full shape's all round, only a pixel whose centre lies in
// that sliver can go the other way, and the light inside, from normals that are exact at the corners, differs by
// a few levels.
constexpr int kRoundSegments = 24;
constexpr float kOutlineError = 1.0f / 16;  // pixels

struct Level {
    int segments;
    float radius;  // of the corners, for a shape 1 across
    float upTo;    // pixels across
};

Level RoundLevel(int segments, bool rings) {
    const auto n = static_cast<float>(segments);
    // A sphere's rings stand 3 pi / (2 n) apart, having two thirds as many bands as segments; the
    // second cosine takes half that angle.
    const float inner = std::cos(kPi / n) * (rings ? std::cos(3 * kPi / (4 * n)) : 1.0f);
    const float stray = (1 - inner) / (1 + inner);  // of the radius, either way
    // Corners at 1 / (1 + inner) and dips at inner / (1 + inner) lie equally far from the true
    // radius 0.5. For 12 segments without rings, inner is 0.966, the radius 0.509, the stray
    // 0.0173 and the limit 0.125 / 0.0173, about 7.2 pixels.
    return {segments, 1 / (1 + inner), 2 * kOutlineError / stray};
}

}  // namespace

std::shared_ptr<Mesh> MakePrimitive(PrimitiveKind kind) {
    Vertices v;
    Indices i;
    switch (kind) {
        case PrimitiveKind::Plane:
            Grid(v, i, 10, 10, [](float s, float t) {
                return MeshVertex{{5 - 10 * s, 0, 5 - 10 * t}, {0, 1, 0}, {1 - s, 1 - t}};
            });
            break;
        case PrimitiveKind::Quad:
            Grid(v, i, 1, 1, [](float s, float t) { return MeshVertex{{s - 0.5f, t - 0.5f, 0}, {0, 0, -1}, {s, t}}; });
            break;
        case PrimitiveKind::Cube: Cube(v, i); break;
        case PrimitiveKind::Sphere: Sphere(v, i, kRoundSegments); break;
        case PrimitiveKind::Cylinder: Cylinder(v, i, kRoundSegments); break;
    }
    auto mesh = std::make_shared<Mesh>();
    // Indexed by the enumerator's value, so the order must follow PrimitiveKind and not the switch
    // above.
    static const char* const names[] = {"Plane", "Cube", "Sphere", "Cylinder", "Quad"};
    mesh->name = names[static_cast<int>(kind)];
    mesh->Set(std::move(v), std::move(i));
    // Set clears this mark and the coarser levels, so both are given after it.
    mesh->closed_ = kind == PrimitiveKind::Sphere;
    if (kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Cylinder) {
        const bool sphere = kind == PrimitiveKind::Sphere;
        std::vector<Mesh::Coarser> levels;
        for (const int segments : {6, 12, 18}) {
            const Level level = RoundLevel(segments, sphere);
            Vertices cv;
            Indices ci;
            if (sphere) Sphere(cv, ci, level.segments, level.radius);
            else Cylinder(cv, ci, level.segments, level.radius);
            auto coarser = std::make_shared<Mesh>();
            coarser->name = mesh->name;
            coarser->Set(std::move(cv), std::move(ci));
            coarser->closed_ = mesh->closed_;
            levels.push_back({level.upTo, std::move(coarser)});
        }
        mesh->SetCoarser(std::move(levels));
    }
    return mesh;
}

}  // namespace engine
