/*
 * Draws a scene through a camera with OpenGL. Render walks the active nodes once and sorts them
 * into lit meshes, drawn first with depth writes, and unlit meshes, sprites and trails, which are
 * blended over them by their order. Neighbouring sprites that share a texture collect in
 * `pending_` until FlushSprites draws them as instances of one grid. Fingerprint walks the same
 * nodes without drawing and hashes what decides their look; its renderer keys and pixel rectangles
 * have the form in which Render takes `leaveOut` and `parts`. Both walks must therefore agree on
 * what counts as drawable.
 */
#include "engine/render/WorldRenderer.h"

#include "engine/render/Fingerprint.h"
#include "engine/render/Gl.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

namespace {

// The normal leaves here without unit length, since Light normalizes it. Tiling scales before the
// offset is added: a coordinate of 1 with tiling 2 and offset 0.5 samples at 2.5.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTilingOffset;
out vec3 vNormal;
out vec2 vUv;
void main() {
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTilingOffset.xy + uTilingOffset.zw;
}
)";

// The light at a point with normal `n` (not yet unit length): what the albedo is multiplied by, and the highlight
// added to it. Both lit programs take it from here, the one at each pixel and the one at each corner.
constexpr const char* kLightSteps = R"(
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uViewDirection;
uniform float uGloss;
void Light(vec3 normal, out vec3 lit, out vec3 highlight) {
    vec3 n = normalize(normal);
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 halfway = normalize(toLight - uViewDirection);
    float shine = pow(max(dot(n, halfway), 0.0), exp2(1.0 + 10.0 * uGloss)) * uGloss * 0.4;
    lit = uAmbient + uLightColor * diffuse;
    highlight = uLightColor * shine * step(0.0, diffuse);
}
)";

// Does not compile alone: Light comes from kLightSteps, which the constructor puts in front.
// Emission is added after the light, so it shows in the dark too, and alpha is written as 1
// because the opaque pass does not blend.
constexpr const char* kLitFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor;
    vec3 lit, highlight;
    Light(vNormal, lit, highlight);
    fragColor = vec4(albedo.rgb * lit + highlight + uEmission, 1.0);
}
)";

// The same light for triangles whose three normals are equal: each point of such a triangle has the same normal, so
// the light is worked out once a vertex, with the same steps, and handed on unchanged.
constexpr const char* kFlatLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTilingOffset;
flat out vec3 vLit;
flat out vec3 vHighlight;
out vec2 vUv;
void main() {
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    Light(uNormalMatrix * aNormal, vLit, vHighlight);
    vUv = aUv * uTilingOffset.xy + uTilingOffset.zw;
}
)";

// A `flat` input takes its value from one corner of the triangle instead of blending three. That
// is right only where all three corners carry the same normal; on a smooth stretch each triangle
// would show a single corner's light.
constexpr const char* kFlatLitFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
flat in vec3 vLit;
flat in vec3 vHighlight;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor;
    fragColor = vec4(albedo.rgb * vLit + vHighlight + uEmission, 1.0);
}
)";

// Shared by unlit meshes and trails. Location 1 is skipped so that position, uv and colour keep
// one numbering for both: the trail array feeds location 3 per vertex, while DrawUnlitMesh sets a
// constant white for it.
constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uTilingOffset;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    vUv = aUv * uTilingOffset.xy + uTilingOffset.zw;
    vColor = aColor;
}
)";

// Alpha is multiplied through as well, and the blending set in DrawTransparent uses it.
constexpr const char* kUnlitFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor * vColor; }
)";

// Sprites, one instance each. The grid coordinate runs from 0 to 1 across the sprite's rectangle; the bend follows
// the living-art formulas, then a mirrored sprite negates x.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 aGrid;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aUv;
layout(location = 7) in vec4 aRect;
layout(location = 8) in vec4 aDeform;
layout(location = 9) in float aFlip;
layout(location = 10) in vec4 aWave;  // sin(0.85 t), sin(1.7 t), sin(1.4 t), sin(gait): the same for every point
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
const float PI = 3.14159265;
void main() {
    float width = aRect.z;
    float height = aRect.w;
    float x = aRect.x + width * aGrid.x;
    float y = aRect.y + height * aGrid.y;
    float kind = aDeform.x;
    if (kind > -0.5) {
        float t = aDeform.y;
        float speed = aDeform.z;
        float gait = aDeform.w;
        float g = (y - aRect.y) / height;
        float h = clamp(g, 0.0, 1.0);
        float u = x / max(width / 2.0, 0.01);
        float dx = 0.0;
        float dy = 0.0;
        if (kind < 1.5 && kind > 0.5) {
            dx = 0.013 * height * g * g * sin(1.1 * t + 2.0 * g);
            dy = 0.005 * height * g * sin(t + u);
        } else {
            float s = sin(PI * g);
            float a = 3.0 * h * h - 2.0 * h * h * h;
            float k = 0.86 * a + 0.56 * (1.0 - a);
            float w = s * u * u;
            float b = 1.0 - g;
            float step = u > 0.0 ? 1.0 : -1.0;
            // sin(gait + side) is sin(gait) on the right half and -sin(gait) on the left.
            dx = height * (0.007 * w * sin(2.1 * t + 2.0 * u) + 0.009 * k * aWave.x +
                           step * 0.022 * b * speed * aWave.w);
            dy = height * (0.013 * w * sin(1.3 * t + 3.0 * u) + 0.009 * s * aWave.y +
                           0.018 * b * b * b * speed * step * aWave.w);
            if (kind > 1.5) {
                dx += 0.017 * height * b * sin(2.0 * t + 5.0 * g);
                dy += 0.025 * height * aWave.z;
            }
        }
        x += dx;
        y += dy;
    }
    if (aFlip > 0.5) x = -x;
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * model * vec4(x, y, 0.0, 1.0);
    vUv = aUv.xy + aUv.zw * aGrid;
    vColor = aColor;
}
)";

// The tint arrives per instance and not as a uniform, so sprites of different colours can share
// one draw call.
constexpr const char* kSpriteFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Points of the grid for bent sprites, not cells: 19 by 25 points make 18 by 24 cells, or 2592
// indices. The bend is worked out at the points, so fewer of them would show as straight edges in
// the curve.
constexpr int kGridColumns = 19, kGridRows = 25;

// The constructor describes this layout to GL through offsetof, at locations 0, 2 and 3 of the
// unlit program. A changed field needs its attribute pointer changed with it.
struct TrailVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Builds two triangles for each cell of a grid and returns a new index buffer, which the caller
// must delete. An index buffer's binding is recorded in the bound vertex array, so the array it is
// meant for must be bound before the call. Indices have 16 bits, which limits the grid to 65536
// points.
unsigned GridIndices(int columns, int rows, int& count) {
    std::vector<std::uint16_t> indices;
    for (int i = 0; i + 1 < rows; ++i)
        for (int k = 0; k + 1 < columns; ++k) {
            // `m` is the cell's first point and `m + c` the one a row further. In the 2 by 2 grid,
            // m = 0 and c = 2 give the triangles 0, 2, 1 and 1, 2, 3.
            const auto m = static_cast<std::uint16_t>(i * columns + k);
            const auto c = static_cast<std::uint16_t>(columns);
            indices.insert(indices.end(), {m, static_cast<std::uint16_t>(m + c), static_cast<std::uint16_t>(m + 1),
                                           static_cast<std::uint16_t>(m + 1), static_cast<std::uint16_t>(m + c),
                                           static_cast<std::uint16_t>(m + c + 1)});
        }
    count = static_cast<int>(indices.size());
    unsigned buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    return buffer;
}

// Lays the points out row by row from (0, 0) to (1, 1), the numbering GridIndices counts on. Both
// counts must be at least 2, as the divisors are one less. The buffer stays bound, and the
// constructor's next attribute pointer reads from it.
unsigned GridVertices(int columns, int rows) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < columns; ++k)
            points.emplace_back(static_cast<float>(k) / static_cast<float>(columns - 1),
                                static_cast<float>(i) / static_cast<float>(rows - 1));
    unsigned buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(glm::vec2)), points.data(),
                 GL_STATIC_DRAW);
    return buffer;
}

// glUniform calls write to the program in use, so `program` must be current before this or
// SetColor is called. glm stores matrices by columns as GL expects, hence no transposing.
void SetMatrix(const gl::Program& program, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetColor(const gl::Program& program, const char* name, const Color& c) {
    glUniform4f(program.Uniform(name), c.r, c.g, c.b, c.a);
}

// Whether a sprite's rectangle lies wholly beyond one edge of the view. The box tested holds the rectangle and its
// mirror image, widened for the bend of living art.
bool OutsideView(const glm::mat4& toClip, const Rect& local) {
    // Taking the further edge on both sides covers the mirrored sprite as well. A rectangle from x
    // -0.5 to 1.5 and 3 high has a margin of 0.3 and is tested from -1.8 to 1.8.
    const float margin = 0.1f * std::max(local.width, local.height);
    const float x0 = std::min(local.x, -local.XMax()) - margin, x1 = std::max(local.XMax(), -local.x) + margin;
    const float y0 = local.y - margin, y1 = local.YMax() + margin;
    bool left = true, right = true, below = true, above = true;
    // Compares in clip space without dividing by w, so corners behind the camera need no special
    // case. All four corners must be beyond the same edge; a sprite whose corners lie beyond
    // different edges may still cross the view and is kept.
    for (const glm::vec2 c : {glm::vec2(x0, y0), glm::vec2(x1, y0), glm::vec2(x0, y1), glm::vec2(x1, y1)}) {
        const glm::vec4 p = toClip * glm::vec4(c, 0, 1);
        left = left && p.x < -p.w;
        right = right && p.x > p.w;
        below = below && p.y < -p.w;
        above = above && p.y > p.w;
    }
    return left || right || below || above;
}

}  // namespace

// One sprite as the card reads it: FlushSprites uploads these structs byte for byte, and the
// constructor ties each field to a location of the sprite program. `uv` and `rect` hold a corner
// and then a size, and a negative `deform.x` means no bend.
struct WorldRenderer::Instance {
    glm::mat4 model;
    glm::vec4 color, uv, rect, deform;
    float flip;
    glm::vec4 wave;
};

// One renderer to draw. The world matrix is copied, but the node is looked up again by `id` when
// its turn comes, so the scene must not lose nodes or their renderers during a Render. `order`
// sorts the transparent list only; lit meshes carry 0.
struct WorldRenderer::Item {
    enum Kind { Sprite, LitMesh, UnlitMesh, Trail } kind;
    int order;
    NodeId id;
    glm::mat4 world;
};

// Needs a current GL context. Compiles the four programs and records the vertex layouts once, so
// that drawing only has to bind an array and fill a buffer. The caller's vertex array is bound
// again at the end.
WorldRenderer::WorldRenderer() {
    // The light steps go in front of the fragment stage here and in front of the vertex stage for
    // the flat program. Both thus have the same light uniforms, which lets DrawOpaque fill them in
    // one loop.
    lit_ = std::make_unique<gl::Program>(kLitVertex, std::string(kLightSteps) + kLitFragment);
    flatLit_ = std::make_unique<gl::Program>(std::string(kLightSteps) + kFlatLitVertex, kFlatLitFragment);
    unlit_ = std::make_unique<gl::Program>(kUnlitVertex, kUnlitFragment);
    sprite_ = std::make_unique<gl::Program>(kSpriteVertex, kSpriteFragment);
    // Used wherever a renderer has no texture: multiplying by white changes nothing, so untextured
    // things need no programs of their own.
    white_ = std::make_unique<Texture>(Image(1, 1, {255, 255, 255, 255}));

    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    // Both sprite arrays read from this one buffer. Their attribute pointers remember the buffer's
    // name and not its contents, so FlushSprites can refill it without describing the layout
    // again.
    glGenBuffers(1, &instances_);
    int quadCount = 0;
    for (const bool grid : {false, true}) {
        unsigned& array = grid ? gridArray_ : quadArray_;
        glGenVertexArrays(1, &array);
        // Has to come before the buffers are made: the attribute pointers and the index buffer
        // binding below are recorded in whichever array is bound.
        glBindVertexArray(array);
        unsigned& vertices = grid ? gridVertices_ : quadVertices_;
        vertices = grid ? GridVertices(kGridColumns, kGridRows) : GridVertices(2, 2);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        (grid ? gridIndices_ : quadIndices_) =
            grid ? GridIndices(kGridColumns, kGridRows, gridIndexCount_) : GridIndices(2, 2, quadCount);
        // From here on attribute pointers refer to the instance buffer; location 0, set above,
        // keeps pointing at the grid's points.
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        // A matrix takes four locations, one for each column. Column 2 goes to location 3 and
        // starts 32 bytes into `model`. The divisor of 1 moves on once per instance instead of
        // once per point.
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(static_cast<GLuint>(1 + column));
            glVertexAttribPointer(static_cast<GLuint>(1 + column), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(glm::vec4) * column));
            glVertexAttribDivisor(static_cast<GLuint>(1 + column), 1);
        }
        // The sequence here must match locations 5 to 8 of the sprite program; two swapped entries
        // would still run, with for example the rectangle read as texture coordinates.
        const std::size_t offsets[] = {offsetof(Instance, color), offsetof(Instance, uv), offsetof(Instance, rect),
                                       offsetof(Instance, deform)};
        for (int k = 0; k < 4; ++k) {
            glEnableVertexAttribArray(static_cast<GLuint>(5 + k));
            glVertexAttribPointer(static_cast<GLuint>(5 + k), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsets[k]));
            glVertexAttribDivisor(static_cast<GLuint>(5 + k), 1);
        }
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, flip)));
        glVertexAttribDivisor(9, 1);
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, wave)));
        glVertexAttribDivisor(10, 1);
    }
    // Trails are plain strips without indices or instances. Location 1 stays off, as the unlit
    // program has no normal.
    glGenVertexArrays(1, &trailArray_);
    glBindVertexArray(trailArray_);
    glGenBuffers(1, &trailBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(TrailVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TrailVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TrailVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(static_cast<GLuint>(previousArray));
}

// The context must still be current here and until the members are gone, because the programs and
// the white texture are released after this body. GL ignores names that are 0.
WorldRenderer::~WorldRenderer() {
    const unsigned buffers[] = {quadVertices_, gridVertices_, quadIndices_, gridIndices_, instances_, trailBuffer_};
    glDeleteBuffers(6, buffers);
    const unsigned arrays[] = {quadArray_, gridArray_, trailArray_};
    glDeleteVertexArrays(3, arrays);
}

namespace {

// The frame pixels (y from the top) that a box of local corners can cover once projected, within the view; the
// whole view when a corner lies behind the camera.
Rect Covered(const glm::mat4& clip, const glm::vec3* corners, int count, const Rect& whole, const Rect& view,
             int frameHeight, float margin) {
    // Starts inside out, so that the first corner sets all four edges.
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    for (int i = 0; i < count; ++i) {
        const glm::vec4 p = clip * glm::vec4(corners[i], 1.0f);
        // Dividing by a w of zero or less would mirror the point or blow it up, so the box is
        // taken as endless and cut to the view below. Written as a negation, the test catches a w
        // that is not a number too.
        if (!(p.w > 1e-6f)) {
            left = bottom = -1e30f;
            right = top = 1e30f;
            break;
        }
        // Maps -1..1 to frame pixels. With `whole` starting at 0 and 800 wide, a projected x of
        // 0.5 lands at (0.25 + 0.5) * 800 = 600.
        const float x = whole.x + (p.x / p.w * 0.5f + 0.5f) * whole.width;
        const float y = whole.y + (p.y / p.w * 0.5f + 0.5f) * whole.height;
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    }
    // The margin is added before cutting to the view, so a box just outside the view can still
    // touch its rim.
    left = std::max(left - margin, view.x), right = std::min(right + margin, view.XMax());
    bottom = std::max(bottom - margin, view.y), top = std::min(top + margin, view.YMax());
    // The empty rectangle tells callers that nothing shows; they test for a width and height above
    // zero.
    if (right <= left || top <= bottom) return {};
    // GL counts y from the bottom and the result from the top. In a frame 600 high, a box from 400
    // to 500 comes out at y = 100 with height 100.
    return {left, static_cast<float>(frameHeight) - top, right - left, top - bottom};
}

// How many pixels across a box of local corners spans once projected, whether in the view or not; without end
// when a corner lies behind the camera.
float Span(const glm::mat4& clip, const Bounds& b, const Rect& whole) {
    // Only differences matter here, so the offset of `whole` is left out. The bits of `c` pick the
    // corner: 5 is max x, min y, max z. The larger of width and height is returned.
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    for (int c = 0; c < 8; ++c) {
        const glm::vec4 p =
            clip * glm::vec4(c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z, 1.0f);
        if (!(p.w > 1e-6f)) return 1e30f;
        const float x = p.x / p.w * 0.5f * whole.width, y = p.y / p.w * 0.5f * whole.height;
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    }
    return std::max(right - left, top - bottom);
}

// The mesh a renderer draws: a coarser one of the same shape where it covers few pixels.
const Mesh& Chosen(const MeshRenderer& renderer, const glm::mat4& clip, const Rect& whole) {
    // The renderer must have a mesh. The projection of eight corners is skipped when there is no
    // coarser level to choose.
    const Mesh& mesh = *renderer.mesh;
    if (mesh.CoarserLevels().empty()) return mesh;
    return mesh.ForSpan(Span(clip, mesh.LocalBounds(), whole));
}

// The corners of what one renderer of a node can cover, in the node's own space; `count` of them are used.
struct Box {
    glm::vec3 corners[8];
    int count = 0;
};

// A bent sprite leans and bobs by a part of its height, as far as the sprite program's bend can take any point of
// it (the sines at their peaks, a point at `u` from the middle in half widths); a mirrored one spans the other side
// of x.
Box SpriteBox(const SpriteRenderer& s) {
    // The box runs from -x to x with x the further edge, whichever side the pivot is on, so a flip
    // cannot leave it.
    const Rect r = s.sprite.LocalRect();
    const float x = std::max(std::abs(r.x), std::abs(r.XMax()));
    float growX = 0, growY = 0;
    if (s.deform) {
        // Repeats the sprite program's factors, with 0.86 as the greatest value of its `k`; a
        // change to the bend there has to be made here too, or moving parts may be left out of a
        // partial redraw. A centred sprite 2 wide and 3 high at speed 0 has u = 1 and grows by 3 *
        // 0.04174, about 0.125, in x and by 3 * 0.057 = 0.171 in y. The closing 0.01 is slack
        // beyond the peaks.
        const float u = x / std::max(r.width / 2, 0.01f), speed = std::abs(s.deform->speed);
        const float h = std::abs(r.height);
        growX = h * (0.007f * u * u + 0.009f * 0.86f + 0.022f * speed + 0.017f + 0.01f);
        growY = h * (0.013f * u * u + 0.009f + 0.018f * speed + 0.025f + 0.01f);
    }
    return {{{-x - growX, r.y - growY, 0},
             {x + growX, r.y - growY, 0},
             {-x - growX, r.YMax() + growY, 0},
             {x + growX, r.YMax() + growY, 0}},
            4};
}

// Bit 0 of `c` picks x, bit 1 y and bit 2 z, so corner 6 is min x, max y, max z. The mesh must not
// be null; callers check that first.
Box MeshBox(const MeshRenderer& m) {
    const Bounds b = m.mesh->LocalBounds();
    Box box{.count = 8};
    for (int c = 0; c < 8; ++c)
        box.corners[c] = {c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
    return box;
}

// Trail points are in world space, drawn with no model matrix of their own.
Box TrailBox(const TrailRenderer& t, const glm::mat4& world) {
    // Callers multiply every box by the node's matrix, so the world-space corners are taken back
    // through its inverse and the two cancel out. Growing by the full width is more than enough,
    // as the ribbon reaches half of it to each side of a point.
    glm::vec3 low(1e30f), high(-1e30f);
    for (const TrailRenderer::Point& point : t.points)
        low = glm::min(low, point.position), high = glm::max(high, point.position);
    const float w = std::max(t.startWidth, t.endWidth);
    const glm::mat4 inverse = glm::inverse(world);
    Box box{.count = 8};
    for (int c = 0; c < 8; ++c)
        box.corners[c] = glm::vec3(inverse * glm::vec4(c & 1 ? high.x + w : low.x - w, c & 2 ? high.y + w : low.y - w,
                                                       c & 4 ? high.z + w : low.z - w, 1.0f));
    return box;
}

// The world-space box around a mesh.
Bounds WorldBounds(const MeshRenderer& m, const glm::mat4& world) {
    // All eight corners are moved, since under a rotation any of them can become the extreme. The
    // result may be larger than the mesh, which only makes InFront say no more often.
    const Box box = MeshBox(m);
    Bounds b{glm::vec3(1e30f), glm::vec3(-1e30f)};
    for (int c = 0; c < box.count; ++c) {
        const glm::vec3 p(world * glm::vec4(box.corners[c], 1.0f));
        b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
    }
    return b;
}

// Whether `a` lies in front of `b` wherever the two overlap on screen, by more than the depth buffer can blur: a
// plane along a world axis parts them, with `a` on the camera's side. Then drawing `a` first gives the same
// picture, with less of `b` shaded, and two things that can meet at one depth never trade places.
bool InFront(const Bounds& a, const Bounds& b, const glm::vec3& forward, float blur) {
    // The sign of the view direction tells which side of the gap is nearer. Looking along +z, `a`
    // from z 1 to 2 and `b` from 5 to 6 leave a gap of 5 - 2 = 3. Scaling by the direction's share
    // of the axis turns the gap into depth; an axis at right angles to the view yields 0 and
    // cannot decide.
    for (int k = 0; k < 3; ++k) {
        const float gap = forward[k] > 0 ? b.min[k] - a.max[k] : a.min[k] - b.max[k];
        if (gap * std::abs(forward[k]) > blur) return true;
    }
    return false;
}

}  // namespace

// `saved` is declared first and so is destroyed last, after the target has been resolved.
void WorldRenderer::RenderToTarget(const Scene& scene, const Camera& camera, RenderTarget& target) {
    const gl::SavedState saved;
    target.Bind();
    Render(scene, camera, target.Width(), target.Height());
    target.Resolve();
}

// Moves nearer meshes to the front, so that the depth test spares the shading of what they hide.
// `bounds` runs parallel to `items`, and the two are swapped together.
void WorldRenderer::NearestFirst(std::vector<Item>& items, std::vector<Bounds>& bounds, const Camera& camera) {
    // A mesh moves ahead of the one before it only where it is in front of it, so each step keeps the picture.
    constexpr std::size_t kMost = 64;
    // The sort compares up to n * (n - 1) / 2 pairs, 2016 for 64 meshes. Longer lists keep their
    // scene order, which gives the same picture with more shading.
    if (items.size() < 2 || items.size() > kMost) return;
    // With clip planes at 0 and 100 the blur is 400 / 65536, about 0.006 units; boxes parted by
    // less keep their order.
    const float blur = 4 * (camera.farClip - camera.nearClip) / 65536;
    const glm::vec3 forward = camera.Forward();
    // An insertion sort by neighbours, because InFront is not a full ordering: two boxes can each
    // fail to be in front of the other without being equal in rank. std::sort requires a
    // consistent ordering and could not be used with it.
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t j = i; j > 0 && InFront(bounds[j], bounds[j - 1], forward, blur); --j) {
            std::swap(items[j], items[j - 1]);
            std::swap(bounds[j], bounds[j - 1]);
        }
}

// `within` and `parts` are in frame pixels with y from the top. `parts` limits the clearing, and
// together with `within` also what is drawn; without `within` nothing is skipped for missing a
// part. `leaveOut` must be sorted in ascending order, as it is searched by halves.
void WorldRenderer::Render(const Scene& scene, const Camera& camera, int frameWidth, int frameHeight,
                           const std::optional<Rect>& within, const std::vector<std::uint64_t>* leaveOut,
                           const std::vector<Rect>* parts) {
    drawCalls_ = 0;
    const Rect view = camera.PixelViewport(frameWidth, frameHeight);
    const int vx = static_cast<int>(view.x), vy = static_cast<int>(view.y);
    const int vw = static_cast<int>(view.width), vh = static_cast<int>(view.height);
    // Nothing to draw into, so no GL state has been touched yet.
    if (vw <= 0 || vh <= 0) return;
    const Rect whole = camera.ViewRect(frameWidth, frameHeight);
    // Kept for DrawOpaque and DrawUnlitMesh, which choose a mesh's level of detail by the pixels
    // it spans.
    whole_ = whole;
    // The projection maps onto `whole`, while the scissor further down cuts to `view`. Clearing
    // heeds the scissor but not the viewport, so the scissor has to be set before each clear.
    glViewport(static_cast<int>(whole.x), static_cast<int>(whole.y), static_cast<int>(whole.width),
               static_cast<int>(whole.height));
    // glClear leaves the depth buffer alone while depth writes are off, so they must be on first.
    glDepthMask(GL_TRUE);
    if (camera.clear) glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    // A camera that does not clear draws over the colours already there, but starts with fresh
    // depth so that earlier depths cannot hide its scene.
    const GLbitfield clear = camera.clear ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT;
    if (parts) {
        // Each part as the camera clears it, and nothing between them.
        for (const Rect& part : *parts) {
            // Turns the part's y round for GL and cuts it to the view. In a frame 600 high, a part
            // at y = 100 with height 50 is cleared from 450 up to 500.
            const int x0 = std::max(vx, static_cast<int>(part.x));
            const int y0 = std::max(vy, frameHeight - static_cast<int>(part.YMax()));
            const int x1 = std::min(vx + vw, static_cast<int>(part.XMax()));
            const int y1 = std::min(vy + vh, frameHeight - static_cast<int>(part.y));
            if (x1 <= x0 || y1 <= y0) continue;
            gl::Scissor(gl::PixelRect{x0, y0, x1 - x0, y1 - y0});
            glClear(clear);
        }
    }
    // Widens the scissor again after the parts, and must precede the full clear, which would
    // otherwise reach beyond this camera's view.
    gl::Scissor(gl::PixelRect{vx, vy, vw, vh});
    if (!parts) glClear(clear);
    glDisable(GL_CULL_FACE);

    const glm::mat4 vp = camera.ViewProjection(frameWidth, frameHeight);
    // Drawing again only a part of the frame leaves out what cannot reach it.
    const auto left = [&](NodeId id, int kind) {
        // The kinds are 1 for a sprite, 2 for a mesh and 3 for a trail. Fingerprint passes the
        // same numbers to RendererKey, and the keys match only while both sides agree.
        return leaveOut && std::binary_search(leaveOut->begin(), leaveOut->end(), RendererKey(id, kind));
    };
    // True when the box touches neither the part drawn nor, if there are several, any of them. The
    // margin of 2 pixels must equal the one in Fingerprint, so that both judge the same area.
    const auto misses = [&](const glm::mat4& world, const Box& box) {
        if (!within) return false;
        const Rect reach = Covered(vp * world, box.corners, box.count, whole, view, frameHeight, 2);
        const auto meets = [&](const Rect& r) {
            return reach.width > 0 && reach.height > 0 && reach.x < r.XMax() && r.x < reach.XMax() &&
                   reach.y < r.YMax() && r.y < reach.YMax();
        };
        return !meets(*within) || (parts && std::none_of(parts->begin(), parts->end(), meets));
    };
    std::vector<Item> opaque, transparent;
    std::vector<Bounds> opaqueBounds;
    // A node can bring a mesh, a sprite and a trail at once; each becomes an item of its own and
    // is culled by its own box.
    scene.ForEachActive([&](NodeId id, const Node& node, const glm::mat4& world) {
        if (!camera.DrawsLayer(node.layer)) return;
        const bool sprite = node.sprite && node.sprite->enabled;
        const bool mesh = node.mesh && node.mesh->enabled && node.mesh->mesh && node.mesh->material;
        const bool trail = node.trail && node.trail->enabled && node.trail->points.size() >= 1;
        if (!sprite && !mesh && !trail) return;
        if (mesh && !left(id, 2) && !misses(world, MeshBox(*node.mesh))) {
            // Lit meshes ignore `order`, as depth settles what covers what. Any other shading is
            // blended and needs the order.
            if (node.mesh->material->shading == Shading::Lit) {
                // Both lists must grow together, because NearestFirst pairs them by index.
                opaque.push_back({Item::LitMesh, 0, id, world});
                opaqueBounds.push_back(WorldBounds(*node.mesh, world));
            } else {
                transparent.push_back({Item::UnlitMesh, node.mesh->order, id, world});
            }
        }
        if (sprite && !left(id, 1) && !misses(world, SpriteBox(*node.sprite)))
            transparent.push_back({Item::Sprite, node.sprite->order, id, world});
        if (trail && !left(id, 3) && !misses(world, TrailBox(*node.trail, world)))
            transparent.push_back({Item::Trail, node.trail->order, id, world});
    });
    NearestFirst(opaque, opaqueBounds, camera);
    // A large mesh draws only its cells of triangles that reach the part of the frame drawn, or the view.
    const Reaches reaches = [&](const glm::mat4& world, const Bounds& b) {
        // A partial redraw asks about the parts; a full one asks only whether the box shows in the
        // view at all.
        Box box{.count = 8};
        for (int c = 0; c < 8; ++c)
            box.corners[c] = {c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
        if (within) return !misses(world, box);
        const Rect reach = Covered(vp * world, box.corners, box.count, whole, view, frameHeight, 2);
        return reach.width > 0 && reach.height > 0;
    };
    // Opaque things must be complete first: the transparent ones test against their depth but
    // write none themselves.
    DrawOpaque(scene, opaque, camera, vp, reaches);
    DrawTransparent(scene, transparent, camera, vp);
    // Leaves depth writes on and the scissor off, so that a later clear is not cut short by this
    // camera's settings.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}


// Hashes the inputs of a Render into one value and, if asked, lists a print for the view and one
// for each renderer in scene order. Whatever influences a pixel has to be added here: a new field
// of a material or renderer that is left out would change the picture without changing the value.
std::uint64_t WorldRenderer::Fingerprint(const Scene& scene, const Camera& camera, int frameWidth, int frameHeight,
                                         std::vector<DrawnPrint>* prints) const {
    engine::Fingerprint print;
    print.Add(camera.PixelViewport(frameWidth, frameHeight));
    print.Add(camera.ViewRect(frameWidth, frameHeight));
    print.Add(camera.ViewProjection(frameWidth, frameHeight));
    print.Add(camera.Forward());
    print.Add(camera.Right());
    print.Add(camera.clear);
    print.Add(camera.clearColor);
    print.Add(scene.ambient);
    print.Add(scene.sun.rotation);
    print.Add(scene.sun.color);
    print.Add(scene.sun.intensity);
    // Camera and light get a value of their own, which is mixed into every renderer's print below,
    // so turning the camera or the sun changes them all.
    const std::uint64_t view = print.Value();
    const glm::mat4 vp = camera.ViewProjection(frameWidth, frameHeight);
    const Rect whole = camera.ViewRect(frameWidth, frameHeight), shown = camera.PixelViewport(frameWidth, frameHeight);
    // The view itself (its clear colour, its light, where it looks) stands for all of its pixels.
    if (prints)
        prints->push_back({view, {shown.x, static_cast<float>(frameHeight) - shown.YMax(), shown.width, shown.height}});
    // Gathers one renderer at a time; `done` takes its value and resets it for the next.
    engine::Fingerprint item;
    const auto texture = [&](const std::shared_ptr<Texture>& t) {
        const Texture& used = t ? *t : *white_;
        used.Id();  // pending edits go up now, so that drawing does not change the revision afterwards
        item.Add(used.Revision());
    };
    scene.ForEachActive([&](NodeId id, const Node& node, const glm::mat4& world) {
        // These tests mirror those in Render, so that each renderer it may draw has a print.
        // Change them together.
        if (!camera.DrawsLayer(node.layer)) return;
        const bool sprite = node.sprite && node.sprite->enabled;
        const bool mesh = node.mesh && node.mesh->enabled && node.mesh->mesh && node.mesh->material;
        const bool trail = node.trail && node.trail->enabled && node.trail->points.size() >= 1;
        if (!sprite && !mesh && !trail) return;
        const glm::mat4 clip = vp * world;
        // Each renderer of the node is one print; what it covers has a margin for bends and soft edges.
        const auto done = [&](const Box& box, int kind) {
            // Taken before the view goes in: `own` tells whether the renderer itself changed,
            // `value` whether it or the view did.
            const std::uint64_t own = item.Value();
            item.Add(view);
            const std::uint64_t value = item.Value();
            print.Add(value);
            if (prints)
                prints->push_back({value, Covered(clip, box.corners, box.count, whole, shown, frameHeight, 2), false,
                                   RendererKey(id, kind), own});
            item.Reset();
        };
        // The matrix is added for the node's first renderer; later ones add it again, since `done`
        // has emptied the hash.
        item.Add(world);
        if (sprite) {
            const SpriteRenderer& s = *node.sprite;
            item.Add(1);
            texture(s.sprite.texture);
            item.Add(s.sprite.rect);
            item.Add(s.sprite.pivot);
            item.Add(s.sprite.pixelsPerUnit);
            item.Add(s.color);
            item.Add(s.flipX);
            item.Add(s.order);
            // The bend's clock is part of this, so a living sprite gets a new print whenever its
            // time moves.
            if (s.deform) item.Add(*s.deform);
            done(SpriteBox(s), 1);
        }
        if (mesh) {
            const Material& m = *node.mesh->material;
            // Without this, a mesh on a node that also has a sprite would hash the same wherever
            // it stood.
            item.Add(world);
            item.Add(2);
            // The revision stands for the geometry, which spares hashing all vertices.
            item.Add(node.mesh->mesh->Revision());
            item.Add(node.mesh->order);
            item.Add(m.shading);
            item.Add(m.color);
            texture(m.texture);
            item.Add(m.tiling);
            item.Add(m.offset);
            item.Add(m.gloss);
            item.Add(m.emission);
            item.Add(m.emissionColor);
            done(MeshBox(*node.mesh), 2);
        }
        if (trail) {
            const TrailRenderer& t = *node.trail;
            item.Add(world);
            item.Add(3);
            item.Add(t.time);
            item.Add(t.startWidth);
            item.Add(t.endWidth);
            item.Add(t.startColor);
            item.Add(t.endColor);
            item.Add(t.order);
            // Position and time both count: the times decide how far each point has faded and
            // narrowed.
            for (const TrailRenderer::Point& point : t.points) item.Add(point);
            done(TrailBox(t, world), 3);
        }
    });
    return print.Value();
}

// Draws the lit meshes in list order, switching between the flat and the per-pixel program by
// stretch. Relies on Render having set `whole_` and turned culling off.
void WorldRenderer::DrawOpaque(const Scene& scene, const std::vector<Item>& items, const Camera& camera,
                               const glm::mat4& vp, const Reaches& reaches) {
    if (items.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // A fragment at equal depth replaces the earlier one, so the order of triangles that coincide
    // is visible and has to be kept.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Color ambient = scene.ambient;
    // The light program uses this direction as it comes, so it must have unit length here.
    const glm::vec3 light = glm::normalize(scene.sun.Direction());
    const Color sun = scene.sun.color;
    const float intensity = scene.sun.intensity;
    const glm::vec3 forward = camera.Forward();
    // Uniforms belong to a program, so what all meshes share is set once in each. The per-pixel
    // program comes last and stays in use, which is what `bound` starts from; reversing the two
    // would draw with the wrong program.
    for (const gl::Program* program : {flatLit_.get(), lit_.get()}) {
        glUseProgram(program->Id());
        SetMatrix(*program, "uViewProjection", vp);
        glUniform3f(program->Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform3f(program->Uniform("uLightDirection"), light.x, light.y, light.z);
        glUniform3f(program->Uniform("uLightColor"), sun.r * intensity, sun.g * intensity, sun.b * intensity);
        glUniform3f(program->Uniform("uViewDirection"), forward.x, forward.y, forward.z);
        glUniform1i(program->Uniform("uTexture"), 0);
    }
    glActiveTexture(GL_TEXTURE0);
    const gl::Program* bound = lit_.get();
    GLenum culled = GL_NONE;  // the faces left out: none, or those wound one way on screen
    for (const Item& item : items) {
        const MeshRenderer& renderer = *scene.Get(item.id)->mesh;
        const Material& material = *renderer.material;
        // Keeps normals at right angles to their surface under uneven scaling. With a scale of 2
        // in x, the normal (1, 1, 0) becomes (0.5, 1, 0), where the plain matrix would give (2, 1,
        // 0). The matrix has to be invertible.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.world)));
        const Color e = material.emission ? material.emissionColor : Color::Clear();
        const glm::mat4 clip = vp * item.world;
        const Mesh& mesh = Chosen(renderer, clip, whole_);
        // A closed mesh's triangles wind clockwise on screen where they face the camera; a mirroring matrix turns
        // that round. The others face away, behind the rest of it, and are left out.
        const GLenum cull = !mesh.Closed() ? GL_NONE : glm::determinant(clip) > 0 ? GL_FRONT : GL_BACK;
        // Touches GL only when the culling differs from the previous mesh's.
        if (cull != culled) {
            if (cull == GL_NONE) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE), glCullFace(cull);
            culled = cull;
        }
        const std::vector<Mesh::Stretch>& stretches = mesh.Stretches();
        // A mesh of several blocks is drawn in the cells of them that reach the part, or the view.
        const std::vector<Mesh::Block>& blocks = mesh.Blocks();
        const std::vector<Mesh::Block>& cells = mesh.Cells();
        const bool partial = blocks.size() > 1;
        // Runs on through all stretches and is not reset for each, so blocks and stretches must
        // both be in ascending index order.
        auto block = blocks.begin();
        // Where every triangle is flat, the light of each is worked out at its corners; elsewhere at each pixel.
        // Stretches are drawn in index order, so that triangles of the mesh that meet at one depth keep their order.
        bool set[2] = {false, false};
        for (const Mesh::Stretch& stretch : stretches) {
            const gl::Program& program = stretch.flat ? *flatLit_ : *lit_;
            if (&program != bound) glUseProgram(program.Id()), bound = &program;
            // A mesh's own uniforms are set once for each program it uses, flat at index 1 and per
            // pixel at 0. Switching back later needs no repeat, because a program keeps its
            // uniforms; the texture is the same for both.
            if (!set[stretch.flat]) {
                set[stretch.flat] = true;
                SetMatrix(program, "uModel", item.world);
                glUniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
                glUniform4f(program.Uniform("uTilingOffset"), material.tiling.x, material.tiling.y,
                            material.offset.x, material.offset.y);
                SetColor(program, "uColor", material.color);
                glUniform1f(program.Uniform("uGloss"), material.gloss);
                glUniform3f(program.Uniform("uEmission"), e.r, e.g, e.b);
                glBindTexture(GL_TEXTURE_2D, material.texture ? material.texture->Id() : white_->Id());
            }
            if (!partial) {
                // A single stretch is the whole mesh, so it is drawn without a range.
                if (stretches.size() == 1) mesh.Draw();
                else mesh.DrawTriangles(stretch.first, stretch.count);
                ++drawCalls_;
                continue;
            }
            // The cells of the stretch's blocks that reach the part, in one call; the triangles keep their order.
            const std::uint32_t end = stretch.first + stretch.count;
            // Collects the index ranges to draw. A stretch with first 300 and count 600 ends at
            // 900, so a block that starts at 900 is left for the next stretch.
            runs_.clear();
            for (; block != blocks.end() && block->first < end; ++block) {
                if (!reaches(item.world, block->bounds)) continue;
                for (std::uint32_t c = block->firstCell; c < block->firstCell + block->cells; ++c) {
                    const Mesh::Block& cell = cells[c];
                    // The only cell of a block has been tested with the block already.
                    if (block->cells > 1 && !reaches(item.world, cell.bounds)) continue;
                    // Joins cells that follow each other: (0, 30) and (30, 60) become one run (0,
                    // 90), while a cell at 120 starts a new one. Fewer runs mean less work for the
                    // draw call.
                    if (!runs_.empty() && runs_.back().first + runs_.back().count == cell.first)
                        runs_.back().count += cell.count;
                    else
                        runs_.push_back({cell.first, cell.count});
                }
            }
            // With no run left, the stretch is out of sight and neither drawn nor counted.
            if (runs_.size() == 1) mesh.DrawTriangles(runs_[0].first, runs_[0].count);
            else if (runs_.size() > 1) mesh.DrawRuns(runs_);
            if (!runs_.empty()) ++drawCalls_;
        }
    }
    // Returns culling to off and the culled face to GL's default, so the transparent pass shows
    // both sides.
    if (culled != GL_NONE) glDisable(GL_CULL_FACE), glCullFace(GL_BACK);
}

// Draws the blended items from the lowest order to the highest. Sprites are queued and drawn late,
// so each other kind of item has to flush the queue first.
void WorldRenderer::DrawTransparent(const Scene& scene, std::vector<Item>& items, const Camera& camera,
                                    const glm::mat4& vp) {
    if (items.empty()) return;
    // Must be stable: items of equal order keep the sequence in which Render found them, which is
    // node by node, and in a node mesh, sprite, trail. Depth plays no part in this order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A see-through pixel that wrote its depth would hide items drawn later behind it. The test
    // stays on, so opaque meshes still cover what is behind them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha is blended with a factor of one, so that the target gathers coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75. With the colour's factors it would sink to 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    // The null texture matches no sprite, so the first one starts a batch; flushing then is
    // harmless, as an empty queue returns before the texture is used.
    pending_.clear();
    batchTexture_ = nullptr;
    batchDeformed_ = false;
    for (const Item& item : items) {
        const Node& node = *scene.Get(item.id);
        if (item.kind == Item::Sprite) {
            QueueSprite(*node.sprite, item.world, vp);
            continue;
        }
        // The sprites waiting come earlier in the order and must be on screen before this item is
        // blended over them.
        FlushSprites();
        if (item.kind == Item::UnlitMesh) DrawUnlitMesh(*node.mesh, item.world, vp);
        else if (item.kind == Item::Trail) DrawTrail(*node.trail, camera, vp);
    }
    // Without this, sprites after the last mesh or trail would not be drawn.
    FlushSprites();
    glDepthMask(GL_TRUE);
}

void WorldRenderer::QueueSprite(const SpriteRenderer& s, const glm::mat4& world, const glm::mat4& vp) {
    const Texture* texture = s.sprite.texture ? s.sprite.texture.get() : white_.get();
    const bool deformed = s.deform.has_value();
    // Has to run before the batch fields change below, because FlushSprites draws with the old
    // texture and grid.
    if (texture != batchTexture_ || deformed != batchDeformed_) FlushSprites();
    // An empty queue means that a mesh or trail may have switched the program since, so it is set
    // up again for the new batch.
    if (pending_.empty()) {
        glUseProgram(sprite_->Id());
        SetMatrix(*sprite_, "uViewProjection", vp);
        glUniform1i(sprite_->Uniform("uTexture"), 0);
    }
    batchTexture_ = texture;
    batchDeformed_ = deformed;
    const Rect local = s.sprite.LocalRect();
    if (OutsideView(vp * world, local)) return;
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    const Rect& r = s.sprite.rect;
    // A sprite without a usable rectangle shows the whole texture.
    const bool whole = !s.sprite.texture || r.width <= 0 || r.height <= 0;
    Instance instance{};
    instance.model = world;
    instance.color = s.color.Vec();
    // Texels become fractions of the texture: a rectangle at x 32, 32 wide and 64 high, in a
    // texture of 128 by 64 gives (0.25, 0, 0.25, 1).
    instance.uv = whole ? glm::vec4(0, 0, 1, 1) : glm::vec4(r.x / tw, r.y / th, r.width / tw, r.height / th);
    instance.rect = {local.x, local.y, local.width, local.height};
    // The sprite program bends only where the kind is above -0.5, so -1 leaves the sprite rigid.
    instance.deform =
        deformed ? glm::vec4(static_cast<float>(s.deform->kind), s.deform->time, s.deform->speed, s.deform->gait)
                 : glm::vec4(-1, 0, 0, 0);
    instance.flip = s.flipX ? 1.0f : 0.0f;
    // These sines are the same for all 475 points of the grid, so they are worked out once here.
    // The order of the four must match `aWave`; a rigid sprite keeps zeros.
    if (deformed) {
        const float t = s.deform->time;
        instance.wave = {std::sin(0.85f * t), std::sin(1.7f * t), std::sin(1.4f * t), std::sin(s.deform->gait)};
    }
    pending_.push_back(instance);
}

void WorldRenderer::DrawUnlitMesh(const MeshRenderer& renderer, const glm::mat4& world, const glm::mat4& vp) {
    const Material& material = *renderer.material;
    glUseProgram(unlit_->Id());
    SetMatrix(*unlit_, "uViewProjection", vp);
    SetMatrix(*unlit_, "uModel", world);
    glUniform4f(unlit_->Uniform("uTilingOffset"), material.tiling.x, material.tiling.y, material.offset.x,
                material.offset.y);
    SetColor(*unlit_, "uColor", material.color);
    glUniform1i(unlit_->Uniform("uTexture"), 0);
    glBindTexture(GL_TEXTURE_2D, material.texture ? material.texture->Id() : white_->Id());
    // With no array on location 3, the program reads this constant, and white leaves the
    // material's colour as it is. The value belongs to the context and not to the mesh, so it is
    // set before each draw.
    glVertexAttrib4f(3, 1, 1, 1, 1);
    Chosen(renderer, vp * world, whole_).Draw();
    ++drawCalls_;
}

// Draws the queued sprites in one instanced call and empties the queue. The texture is held by a
// plain pointer, so its owner must keep it alive from QueueSprite until here.
void WorldRenderer::FlushSprites() {
    if (pending_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_->Id());
    glBindVertexArray(batchDeformed_ ? gridArray_ : quadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Replaces the whole storage for each batch, so the driver need not wait for an earlier draw
    // that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pending_.size() * sizeof(Instance)), pending_.data(),
                 GL_STREAM_DRAW);
    // A plain sprite is the 2 by 2 grid, whose single cell has 6 indices. The index type must
    // match the 16 bits GridIndices writes.
    glDrawElementsInstanced(GL_TRIANGLES, batchDeformed_ ? gridIndexCount_ : 6, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(pending_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    pending_.clear();
}

// Builds a ribbon that faces the camera, two vertices for each point, and draws it as one strip in
// world space.
void WorldRenderer::DrawTrail(const TrailRenderer& trail, const Camera& camera, const glm::mat4& vp) {
    // One point has no direction to widen across. Such a trail still gets this far, as Render asks
    // for just one point.
    if (trail.points.size() < 2) return;
    // Points are stored oldest first, so the last one is the head.
    const float newest = trail.points.back().time;
    std::vector<TrailVertex> strip;
    const glm::vec3 view = camera.Forward();
    const std::size_t n = trail.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = trail.points[i].position;
        // Looks ahead to the next point, and at the last one back to the previous, which exists
        // because there are at least two.
        const glm::vec3 along = i + 1 < n ? trail.points[i + 1].position - p : p - trail.points[i - 1].position;
        // At right angles to both the path and the view, so the ribbon shows its full width. Where
        // the trail runs straight along the view or two points coincide, the product is near zero
        // and cannot be normalized; the camera's right takes its place.
        glm::vec3 side = glm::cross(along, view);
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : camera.Right();
        // 0 at the head (newest point), 1 at the tail.
        const float age = trail.time > 0 ? std::clamp((newest - trail.points[i].time) / trail.time, 0.0f, 1.0f) : 0;
        // With a trail time of 2, a point 0.5 older than the head has age 0.25; from width 1 down
        // to 0 that makes 0.75, or 0.375 to each side.
        const float width = trail.startWidth + (trail.endWidth - trail.startWidth) * age;
        const glm::vec4 c = trail.startColor.Vec() + (trail.endColor.Vec() - trail.startColor.Vec()) * age;
        // The two sides must alternate in the same sequence at every point, or the strip would
        // cross over itself. Four points give 8 vertices and 6 triangles.
        strip.push_back({p + side * (width / 2), {age, 0}, c});
        strip.push_back({p - side * (width / 2), {age, 1}, c});
    }
    glUseProgram(unlit_->Id());
    SetMatrix(*unlit_, "uViewProjection", vp);
    SetMatrix(*unlit_, "uModel", glm::mat4(1.0f));
    glUniform4f(unlit_->Uniform("uTilingOffset"), 1, 1, 0, 0);
    SetColor(*unlit_, "uColor", Color::White());
    glUniform1i(unlit_->Uniform("uTexture"), 0);
    glBindTexture(GL_TEXTURE_2D, white_->Id());
    glBindVertexArray(trailArray_);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(TrailVertex)), strip.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size()));
    glBindVertexArray(0);
    ++drawCalls_;
}

}  // namespace engine
