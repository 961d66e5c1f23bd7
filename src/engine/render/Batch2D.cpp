/*
 * Collects 2D quads and draws them with few draw calls. The drawing methods turn shapes into
 * corners in pixels and pass them to `Push`, which groups them into runs of one texture and clip.
 * `Draw` lines the runs up and either sends them to the card through `Issue` or, while recording,
 * stores them as a segment that `Replay` can draw again, whole or within a rectangle. `Begin`
 * comes first and `End` last; between them the batch stands in a shared list, through which a
 * coming texture change makes it draw what still needs the old texels.
 */
#include "engine/render/Batch2D.h"

#include "engine/render/Gl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

namespace {

constexpr int kMaxQuads = 16384;  // 4 corners each stay within 16-bit indices
// How far back a quad looks for a run to join: runs, and quads of the runs in between tested for overlap.
constexpr int kLookBack = 32;
constexpr int kOverlapTests = 256;

// The batches begun and not yet ended, which a texture change or a framebuffer change must flush.
std::vector<Batch2D*>& Begun() {
    static std::vector<Batch2D*> begun;
    return begun;
}

// Whether two rectangles share any area (touching edges share none).
bool Meet(const Rect& a, const Rect& b) { return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax(); }

// May take in empty ground between two distant rectangles, so a run's bounds can only rule an
// overlap out; `Overlaps` asks the quads for the rest.
Rect Union(const Rect& a, const Rect& b) {
    const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.XMax(), b.XMax()) - left, std::max(a.YMax(), b.YMax()) - top};
}

// Positions come in as pixels from the top left, and the y axis is turned over: on an 800 x 600
// screen (0, 0) goes to (-1, 1) and (800, 600) to (1, -1). Colour and shape are flat because all
// four corners carry the same.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;
out vec2 vLocal;
flat out vec3 vShape;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
}
)";

// `vShape` has two readings. A negative x makes a row of dots: -x is the spacing, y the dot
// radius, z the number of gaps. Otherwise a positive z makes a rounded rectangle: x and y are the
// half sizes, z the corner radius, and `d` the signed distance to its outline. With half sizes 50
// x 10, radius 10 and an edge of 1, the point (50, 0) has d = 0 and half its alpha, while the
// corner (50, 10) has d = 4.1 and none.
constexpr const char* kFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
flat in vec4 vColor;
in vec2 vLocal;
flat in vec3 vShape;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    if (vShape.x < 0.0) {
        // A row of dots: the distance to the nearest one, with an edge as wide as a pixel of the row.
        float step = -vShape.x;
        vec2 p = vLocal - vec2(clamp(floor(vLocal.x / step + 0.5), 0.0, vShape.z) * step, 0.0);
        float d = length(p) - vShape.y;
        float edge = max(0.5 * (fwidth(vLocal.x) + fwidth(vLocal.y)), 1e-4);
        color.a *= clamp(0.5 - d / edge, 0.0, 1.0);
    } else if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float edge = max(fwidth(d), 1e-4);
        color.a *= clamp(0.5 - d / edge, 0.0, 1.0);
    }
    fragColor = color;
}
)";

// The same for quads of neither shape (most of them): the shaped program's colour where neither shape applies,
// without the shapes' work at every pixel.
constexpr const char* kPlainFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Quads between two that reach a part drawn again that are drawn along with them rather than split the draw call:
// they cost a few vertices, while a call of its own costs the driver more.
constexpr int kStretchGap = 16;

// Points the bound vertex array's attributes at vertices from `offset` bytes into the bound array buffer on.
void PointAttributes(std::size_t offset) {
    // GL stores the array buffer bound at this moment with each attribute, so the caller binds
    // array and buffer first. Each pointer spans neighbouring fields (x and y, the four colour
    // bytes, the three shape values), so their order in `Vertex2D` matters.
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    const auto at = [offset](std::size_t field) { return reinterpret_cast<void*>(offset + field); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex2D, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, localX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex2D, halfWidth)));
}

// Whether a quad's corners ask for a row of dots or rounded corners.
bool Shaped(const Vertex2D* corners) { return corners[0].halfWidth < 0 || corners[0].radius > 0; }

// The negated test also sends NaN to 0, for which rounding to an integer would give no meaningful
// result. 0.5 gives 127.5, rounded to 128.
std::uint8_t Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Batch2D::Batch2D() {
    program_ = std::make_unique<gl::Program>(kVertex, kFragment);
    plainProgram_ = std::make_unique<gl::Program>(kVertex, kPlainFragment);
    uScreen_ = program_->Uniform("uScreen");
    uTexture_ = program_->Uniform("uTexture");
    uPlainScreen_ = plainProgram_->Uniform("uScreen");
    uPlainTexture_ = plainProgram_->Uniform("uTexture");
    white_ = std::make_unique<Texture>(Image(1, 1, {255, 255, 255, 255}));
    white_->SetName("white");

    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    PointAttributes(0);
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        // Two triangles per quad, 0 1 2 and 0 2 3. The pattern never changes, so it is built once;
        // the last quad, 16383, starts at vertex 65532 and ends at 65535, the top of 16 bits.
        for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    glGenBuffers(1, &indexBuffer_);
    // The index buffer's binding belongs to the vertex array that is bound, which is why it is
    // bound again for the recording's array below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The recording's vertex array: its attributes are pointed at each segment's vertices as it is drawn.
    glGenVertexArrays(1, &recordedArray_);
    glBindVertexArray(recordedArray_);
    glGenBuffers(1, &recordedBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, recordedBuffer_);
    PointAttributes(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(static_cast<GLuint>(previousArray));
    vertices_.reserve(4096);
}

Batch2D::~Batch2D() {
    // A batch destroyed between Begin and End would otherwise stay in the list as a dangling
    // pointer.
    std::erase(Begun(), this);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &recordedBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteVertexArrays(1, &recordedArray_);
}

void Batch2D::Begin(int widthPixels, int heightPixels) {
    // A frame left open is sent before the screen size changes under it; quads of a recording go
    // into the segments instead and are dropped by the clears below.
    if (active_) Flush();
    screenWidth_ = std::max(widthPixels, 1);
    screenHeight_ = std::max(heightPixels, 1);
    matrix_ = glm::mat4(1.0f);
    color_ = Color::White();
    clips_.clear();
    drawCalls_ = 0;
    recording_ = false;
    recordedVertices_.clear();
    recordedBounds_.clear();
    recordedOrder_.clear();
    covers_.clear();
    recordedQuads_ = 0;
    recordedRuns_.clear();
    segments_.clear();
    recordingUploaded_ = false;
    prints_.clear();
    fingerprint_.Reset();
    if (!active_) Begun().push_back(this);
    active_ = true;
}

void Batch2D::End() {
    Flush();
    if (active_) std::erase(Begun(), this);
    active_ = false;
    clips_.clear();
}

// To be called before the texels change. `region` is in texture coordinates, null meaning the
// whole texture. Batches that do not sample it keep their queue, so an unrelated upload costs them
// no extra draw call.
void Batch2D::BeforeTextureChange(unsigned textureId, const Rect* region) {
    for (Batch2D* batch : Begun()) {
        if (batch->recording_ && (batch->Uses(textureId, region) || batch->RecordingUses(textureId, region))) {
            // The picture so far must reach the card while the texture still holds what it sampled.
            if (batch->drawNow_) batch->drawNow_();
            // `drawNow_` may have drawn the picture and left recording mode. If it did not, or
            // there is none, the queue joins the recording, which is replayed whole; recording is
            // off from then on, so later quads go straight to the card.
            if (batch->recording_) {
                batch->Flush();
                batch->recording_ = false;
                batch->Replay();
            }
        }
        if (batch->Uses(textureId, region)) batch->Draw();
    }
}

void Batch2D::Record(std::function<void()> drawNow) {
    recording_ = true;
    drawNow_ = std::move(drawNow);
}

// Without `within` everything recorded is drawn again and `parts` is not looked at. With it, the
// quads picked are those reaching the rectangle and, if `parts` is given, one of its entries.
void Batch2D::Replay(const std::optional<Rect>& within, const std::vector<Rect>* parts) {
    if (!segments_.empty()) {
        // The vertices are uploaded once for any number of replays; `Draw` clears the flag when it
        // adds a segment.
        if (!recordingUploaded_) {
            glBindBuffer(GL_ARRAY_BUFFER, recordedBuffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(recordedVertices_.size() * sizeof(Vertex2D)),
                         recordedVertices_.data(), GL_STREAM_DRAW);
            recordingUploaded_ = true;
        }
        BindState(recordedArray_);
        // Matches `BindState`, which leaves the plain program bound; it is passed on from segment
        // to segment so that it keeps step with the program in use.
        bool shapedBound = false;
        // Within the rectangle, what the last opaque quad that covers all of it paints over never shows.
        int from = 0;
        if (within)
            for (const Cover& cover : covers_)
                if (cover.pixels.x <= within->x && cover.pixels.y <= within->y &&
                    cover.pixels.XMax() >= within->XMax() && cover.pixels.YMax() >= within->YMax())
                    from = std::max(from, cover.order);
        for (const Segment& segment : segments_) ReplaySegment(segment, within, parts, from, shapedBound);
        bound_ = true;
    }
    const bool recording = recording_;
    recording_ = false;
    Draw();  // what is still queued
    recording_ = recording;
    if (!bound_) return;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    bound_ = false;
}

void Batch2D::FlushAll() {
    for (Batch2D* batch : Begun()) batch->Flush();
}

float Batch2D::PixelScale() const { return glm::length(glm::vec3(matrix_[0])); }

glm::vec2 Batch2D::ToPixels(glm::vec2 gui) const {
    const glm::vec4 p = matrix_ * glm::vec4(gui, 0.0f, 1.0f);
    return {p.x, p.y};
}

void Batch2D::PushClip(const Rect& rect) {
    // `min` and `abs` keep the size positive if the matrix mirrors an axis. Intersecting with the
    // current clip means an inner clip can only narrow: 0..100 then 50..150 leaves 50..100.
    const glm::vec2 a = ToPixels({rect.x, rect.y}), b = ToPixels({rect.XMax(), rect.YMax()});
    Rect pixels{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    clips_.push_back(Intersect(pixels, ClipPixels()));
}

void Batch2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

Rect Batch2D::ClipPixels() const {
    if (!clips_.empty()) return clips_.back();
    return {0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
}

void Batch2D::DrawRect(const Rect& rect, Color color, float cornerRadius) {
    Quad(rect, *white_, {0, 0, 1, 1}, color, cornerRadius);
}

void Batch2D::DrawTexture(const Rect& rect, const Texture& texture, const DrawOptions& options) {
    Rect target = rect;
    Rect uv = options.uv;
    // The shape of the chosen part of the texture, not of the whole: half the width of a 200 x 100
    // texture counts as 1 to 1. The small floor guards against division by zero.
    const float textureAspect = (uv.width * static_cast<float>(texture.Width())) /
                                std::max(uv.height * static_cast<float>(texture.Height()), 1e-6f);
    const float rectAspect = rect.width / std::max(rect.height, 1e-6f);
    if (options.mode == ScaleMode::ScaleToFit && rect.width > 0 && rect.height > 0) {
        // A picture wider in shape than the rectangle takes its full width: 200 x 100 in 100 x 100
        // becomes 100 x 50, moved down by 25.
        if (textureAspect > rectAspect) {
            target.height = rect.width / textureAspect;
            target.y = rect.y + (rect.height - target.height) / 2;
        } else {
            target.width = rect.height * textureAspect;
            target.x = rect.x + (rect.width - target.width) / 2;
        }
    } else if (options.mode == ScaleMode::ScaleAndCrop && rect.width > 0 && rect.height > 0) {
        if (textureAspect > rectAspect) {
            // Here the texture part is cut instead of the rectangle: the same picture keeps 0.5 of
            // its width, from u 0.25 to 0.75.
            const float keep = rectAspect / textureAspect;
            uv.x += uv.width * (1 - keep) / 2;
            uv.width *= keep;
        } else {
            const float keep = textureAspect / rectAspect;
            uv.y += uv.height * (1 - keep) / 2;
            uv.height *= keep;
        }
    }
    Quad(target, texture, uv, options.tint, options.cornerRadius);
}

void Batch2D::DrawNineSlice(const Rect& rect, const Texture& texture, const Border& border, Color tint) {
    if (border.Empty()) {
        Quad(rect, texture, {0, 0, 1, 1}, tint, 0);
        return;
    }
    const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    // Borders wider than the rectangle shrink together so that the corners still meet.
    const float fitX = std::min(1.0f, rect.width / std::max(border.left + border.right, 1e-6f));
    const float fitY = std::min(1.0f, rect.height / std::max(border.top + border.bottom, 1e-6f));
    // Borders 30 and 30 in a width of 40 give a factor of 2/3, so both shrink to 20 and the middle
    // column has no width; the loop leaves it out. `us` and `vs` keep the full borders, so the
    // corners are squeezed, not cut.
    const float xs[4] = {rect.x, rect.x + border.left * fitX, rect.XMax() - border.right * fitX, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + border.top * fitY, rect.YMax() - border.bottom * fitY, rect.YMax()};
    const float us[4] = {0, border.left / tw, 1 - border.right / tw, 1};
    // GUI y grows down while texture v grows up: the top band is the texture's top rows.
    const float vs[4] = {1, 1 - border.top / th, border.bottom / th, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (part.width <= 0 || part.height <= 0) continue;
            Quad(part, texture, {us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]}, tint, 0);
        }
}

void Batch2D::DrawDots(glm::vec2 from, glm::vec2 to, int gaps, float diameter, Color color) {
    const float length = glm::distance(from, to), radius = diameter / 2;
    if (diameter <= 0) return;
    // No gap or no distance leaves a single dot, and the division by `length` below needs it to be
    // above 0.
    if (gaps < 1 || length <= 0) {
        DrawRect({from.x - radius, from.y - radius, diameter, diameter}, color, radius);
        return;
    }
    const Color c = color * color_;
    if (c.a <= 0) return;
    const std::uint8_t r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
    const glm::vec2 along = (to - from) / length, across{-along.y, along.x};
    const float margin = radius + 1;  // room for the dots' soft edges
    const glm::vec2 start = from - along * margin, end = to + along * margin;
    const glm::vec2 p0 = ToPixels(start - across * margin), p1 = ToPixels(end - across * margin);
    const glm::vec2 p2 = ToPixels(end + across * margin), p3 = ToPixels(start + across * margin);
    // The spacing is stored as a negative number, the sign by which `Shaped` and the shader know a
    // row of dots. Length 30 with 3 gaps gives -10 and dots at 0, 10, 20 and 30, one more than the
    // gaps.
    const float step = -length / static_cast<float>(gaps), count = static_cast<float>(gaps);
    const Vertex2D corners[4] = {
        {p0.x, p0.y, 0, 1, r, g, b, a, -margin, -margin, step, radius, count},
        {p1.x, p1.y, 1, 1, r, g, b, a, length + margin, -margin, step, radius, count},
        {p2.x, p2.y, 1, 0, r, g, b, a, length + margin, margin, step, radius, count},
        {p3.x, p3.y, 0, 0, r, g, b, a, -margin, margin, step, radius, count},
    };
    Push(*white_, corners);
}

// Takes framebuffer pixels and bypasses the matrix, while `color_` and the clip still apply. The
// zeros in the shape fields select the plain program.
void Batch2D::DrawPixelQuad(const Rect& pixels, const Texture& texture, const Rect& uv, Color color) {
    const Color c = color * color_;
    const std::uint8_t r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
    const Vertex2D corners[4] = {
        {pixels.x, pixels.y, uv.x, uv.YMax(), r, g, b, a, 0, 0, 0, 0, 0},
        {pixels.XMax(), pixels.y, uv.XMax(), uv.YMax(), r, g, b, a, 0, 0, 0, 0, 0},
        {pixels.XMax(), pixels.YMax(), uv.XMax(), uv.y, r, g, b, a, 0, 0, 0, 0, 0},
        {pixels.x, pixels.YMax(), uv.x, uv.y, r, g, b, a, 0, 0, 0, 0, 0},
    };
    Push(texture, corners);
}

void Batch2D::Quad(const Rect& rect, const Texture& texture, const Rect& uv, Color color, float radius) {
    if (rect.width == 0 || rect.height == 0) return;
    const Color c = color * color_;
    if (c.a <= 0) return;
    const std::uint8_t r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
    // Half sizes stay in GUI units, as do the local coordinates; the shader's derivatives make the
    // soft edge about a pixel wide at any scale. A radius of 50 on 100 x 20 is held to 10, which
    // gives round ends.
    const float hw = std::abs(rect.width) / 2, hh = std::abs(rect.height) / 2;
    const float rad = std::clamp(radius, 0.0f, std::min(hw, hh));
    const glm::vec2 p0 = ToPixels({rect.x, rect.y}), p1 = ToPixels({rect.XMax(), rect.y});
    const glm::vec2 p2 = ToPixels({rect.XMax(), rect.YMax()}), p3 = ToPixels({rect.x, rect.YMax()});
    // The top of the rectangle shows the top of the texture part.
    const Vertex2D corners[4] = {
        {p0.x, p0.y, uv.x, uv.YMax(), r, g, b, a, -hw, -hh, hw, hh, rad},
        {p1.x, p1.y, uv.XMax(), uv.YMax(), r, g, b, a, hw, -hh, hw, hh, rad},
        {p2.x, p2.y, uv.XMax(), uv.y, r, g, b, a, hw, hh, hw, hh, rad},
        {p3.x, p3.y, uv.x, uv.y, r, g, b, a, -hw, hh, hw, hh, rad},
    };
    // Square corners at full alpha over a solid colour, or over a picture without a translucent texel, hide what
    // is under them.
    Push(texture, corners, a == 255 && rad == 0 && (&texture == white_.get() || texture.Opaque()));
}

void Batch2D::Push(const Texture& texture, const Vertex2D (&corners)[4], bool opaque) {
    // Has to stay first: drawing the queue here empties the lists whose sizes and indices are used
    // below.
    const unsigned id = texture.Id();  // uploads pending edits, which sends what is queued with it first
    if (vertices_.size() >= static_cast<std::size_t>(kMaxQuads) * 4) Draw();
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Vertex2D& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    const Rect bounds{left, top, right - left, bottom - top};
    if (recording_) {
        Fingerprint quad;
        quad.Add(corners);
        quad.Add(id);
        quad.Add(texture.Revision());
        const Rect clip = clips_.empty() ? Rect{-1, -1, -1, -1} : clips_.back();
        quad.Add(clip);
        fingerprint_.Add(quad.Value());
        const Rect shown = clips_.empty() ? bounds : Intersect(bounds, clips_.back());
        // An opaque quad along the frame's axes hides what lies under it.
        const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                             corners[2].y == corners[3].y && corners[3].x == corners[0].x;
        if (shown.width > 0 && shown.height > 0) prints_.push_back({quad.Value(), shown, opaque && upright});
        // The cover keeps the part left by the clip and the quad's own number, by which `Replay`
        // finds what lies under it.
        if (shown.width > 0 && shown.height > 0 && opaque && upright) covers_.push_back({shown, recordedQuads_});
        // Quads that show nothing are numbered as well, which keeps one entry per quad next to
        // `quadBounds_` and records the order of arrival that grouping into runs loses.
        quadOrder_.push_back(recordedQuads_++);
    } else {
        quadOrder_.push_back(-1);
    }
    if (!watches_.empty()) {
        const Rect shown = clips_.empty() ? bounds : Intersect(bounds, clips_.back());
        if (shown.width > 0 && shown.height > 0)
            for (Watched& watch : watches_) watch.met = watch.met || Meet(shown, watch.pixels);
    }
    const int quad = static_cast<int>(quadBounds_.size());
    if (const int joined = RunFor(id, bounds); joined >= 0) {
        // The run's quads form a chain through `nextQuad_`, ending in -1, so a quad can join an
        // older run without moving the vertices already queued.
        Run& run = runs_[static_cast<std::size_t>(joined)];
        nextQuad_[static_cast<std::size_t>(run.last)] = quad;
        run.last = quad;
        run.bounds = Union(run.bounds, bounds);
    } else {
        runs_.push_back({.texture = id,
                         .clipped = !clips_.empty(),
                         .clip = clips_.empty() ? Rect{} : clips_.back(),
                         .bounds = bounds,
                         .first = quad,
                         .last = quad});
    }
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    quadBounds_.push_back(bounds);
    nextQuad_.push_back(-1);
}

// Joining an older run draws the quad before the runs that follow it, which is allowed only if it
// overlaps none of them. With icon, text, icon, the second icon joins the first unless it overlaps
// the text. A run's state is compared before its overlap, since within a run the order is kept. -1
// asks for a new run, which keeps the order in every case.
int Batch2D::RunFor(unsigned texture, const Rect& bounds) const {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect{};
    int budget = kOverlapTests;
    const int oldest = std::max(0, static_cast<int>(runs_.size()) - kLookBack);
    for (int r = static_cast<int>(runs_.size()) - 1; r >= oldest; --r) {
        const Run& run = runs_[static_cast<std::size_t>(r)];
        if (run.texture == texture && run.clipped == clipped && run.clip == clip) return r;
        if (Overlaps(run, bounds, budget)) return -1;
    }
    return -1;
}

bool Batch2D::Overlaps(const Run& run, const Rect& bounds, int& budget) const {
    if (!Meet(run.bounds, bounds)) return false;
    for (int q = run.first; q >= 0; q = nextQuad_[static_cast<std::size_t>(q)]) {
        if (--budget < 0) return true;  // too many to look through: taken as overlapping
        if (Meet(quadBounds_[static_cast<std::size_t>(q)], bounds)) return true;
    }
    return false;
}

// Compares texture coordinates, not screen positions, so editing one corner of a shared atlas does
// not force out quads that sample another. The smallest and largest are taken because a quad may
// be mirrored.
bool Batch2D::Uses(unsigned texture, const Rect* region) const {
    for (const Run& run : runs_) {
        if (run.texture != texture) continue;
        if (!region) return true;
        for (int q = run.first; q >= 0; q = nextQuad_[static_cast<std::size_t>(q)]) {
            const Vertex2D* corners = &vertices_[static_cast<std::size_t>(q) * 4];
            float u0 = corners[0].u, u1 = u0, v0 = corners[0].v, v1 = v0;
            for (int c = 1; c < 4; ++c) {
                u0 = std::min(u0, corners[c].u);
                u1 = std::max(u1, corners[c].u);
                v0 = std::min(v0, corners[c].v);
                v1 = std::max(v1, corners[c].v);
            }
            if (Meet({u0, v0, u1 - u0, v1 - v0}, *region)) return true;
        }
    }
    return false;
}

// The same question for stored segments. `run.start` counts quads from its segment's start, hence
// both offsets; a run's quads lie side by side here, so no chain is followed.
bool Batch2D::RecordingUses(unsigned texture, const Rect* region) const {
    for (const Segment& segment : segments_)
        for (std::size_t r = segment.runStart; r < segment.runStart + segment.runCount; ++r) {
            const Run& run = recordedRuns_[r];
            if (run.texture != texture) continue;
            if (!region) return true;
            const Vertex2D* corners =
                recordedVertices_.data() + segment.vertexStart + static_cast<std::size_t>(run.start) * 4;
            for (int q = 0; q < run.quads; ++q, corners += 4) {
                float u0 = corners[0].u, u1 = u0, v0 = corners[0].v, v1 = v0;
                for (int c = 1; c < 4; ++c) {
                    u0 = std::min(u0, corners[c].u);
                    u1 = std::max(u1, corners[c].u);
                    v0 = std::min(v0, corners[c].v);
                    v1 = std::max(v1, corners[c].v);
                }
                if (Meet({u0, v0, u1 - u0, v1 - v0}, *region)) return true;
            }
        }
    return false;
}

void Batch2D::ApplyClip(const Run& run) {
    if (!run.clipped) {
        gl::Scissor(std::nullopt);
        return;
    }
    // Edges are rounded, not sizes, so two clips that share an edge leave neither a gap nor an
    // overlap: 10.5 becomes 11 for both. With a height of 600, y 100..200 becomes row 400, 100
    // high.
    const Rect& c = run.clip;
    const int x0 = static_cast<int>(std::floor(c.x + 0.5f)), x1 = static_cast<int>(std::floor(c.XMax() + 0.5f));
    const int y0 = static_cast<int>(std::floor(c.y + 0.5f)), y1 = static_cast<int>(std::floor(c.YMax() + 0.5f));
    // Scissor rows count from the bottom of the framebuffer.
    gl::Scissor(gl::PixelRect{x0, screenHeight_ - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
}

// To be used before other code draws: it also gives up the vertex array and the scissor, which
// `Draw` alone leaves bound. Blending, depth, culling, program and viewport are not put back.
void Batch2D::Flush() {
    Draw();
    if (!bound_) return;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    bound_ = false;
}

int Batch2D::Watch(const Rect& pixels) {
    watches_.push_back({.pixels = pixels});
    return static_cast<int>(watches_.size()) - 1;
}

bool Batch2D::Met(int watch) const {
    return watch >= 0 && watch < static_cast<int>(watches_.size()) && watches_[static_cast<std::size_t>(watch)].met;
}

void Batch2D::Draw() {
    if (runs_.empty()) return;
    // The queue in run order, each run's quads in the order they came.
    upload_.resize(vertices_.size());
    // Following the chains lays each run out in one piece. For quads A B A, where the second A
    // joined the first, `upload_` holds A A B: run A starts at 0 with 2 quads, run B at 2 with 1.
    int at = 0;
    for (Run& run : runs_) {
        run.start = at;
        for (int q = run.first; q >= 0; q = nextQuad_[static_cast<std::size_t>(q)], ++at)
            std::copy_n(vertices_.begin() + static_cast<std::ptrdiff_t>(q) * 4, 4,
                        upload_.begin() + static_cast<std::ptrdiff_t>(at) * 4);
        run.quads = at - run.start;
        if (recording_)
            for (int q = run.first; q >= 0; q = nextQuad_[static_cast<std::size_t>(q)]) {
                // Bounds and order are stored in the same sequence as the vertices, so entry n
                // belongs to the four vertices from 4n on; `ReplaySegment` relies on it.
                recordedBounds_.push_back(quadBounds_[static_cast<std::size_t>(q)]);
                recordedOrder_.push_back(quadOrder_[static_cast<std::size_t>(q)]);
            }
    }
    if (recording_) {
        recordingUploaded_ = false;
        segments_.push_back({recordedVertices_.size(), upload_.size(), recordedRuns_.size(), runs_.size()});
        recordedVertices_.insert(recordedVertices_.end(), upload_.begin(), upload_.end());
        recordedRuns_.insert(recordedRuns_.end(), runs_.begin(), runs_.end());
    } else {
        Issue(upload_.data(), upload_.size(), runs_.data(), runs_.size());
    }
    drawCalls_ += static_cast<int>(runs_.size());
    vertices_.clear();
    quadBounds_.clear();
    quadOrder_.clear();
    nextQuad_.clear();
    runs_.clear();
}

void Batch2D::BindState(unsigned vertexArray) {
    // Between the batch's own draws its vertex array and scissor stay bound: taking them away and back before
    // every draw makes the driver check its vertex and raster state anew each time.
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has a factor of its own so that coverage adds up in a transparent target: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour's factor would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so each is set up in turn. The plain one comes last and stays
    // bound, which the callers' `shapedBound = false` counts on.
    glUseProgram(program_->Id());
    glUniform2f(uScreen_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    glUniform1i(uTexture_, 0);
    glUseProgram(plainProgram_->Id());
    glUniform2f(uPlainScreen_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    glUniform1i(uPlainTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray);
}

void Batch2D::DrawQuads(const Vertex2D* vertices, int first, int count, bool& shapedBound) {
    // Each stretch of shaped or plain quads drawn by the program for it, in their order.
    for (int q = first, end = first + count; q < end;) {
        const bool shaped = Shaped(vertices + static_cast<std::size_t>(q) * 4);
        // Plain, plain, shaped, plain makes three calls of 12, 6 and 6 indices; splitting keeps
        // the order, which sorting by program would not.
        int stop = q + 1;
        while (stop < end && Shaped(vertices + static_cast<std::size_t>(stop) * 4) == shaped) ++stop;
        if (shaped != shapedBound) {
            glUseProgram(shaped ? program_->Id() : plainProgram_->Id());
            shapedBound = shaped;
        }
        // A byte offset into the bound index buffer: quad 3 starts at 3 * 6 * 2 = 36.
        const auto firstIndex = static_cast<std::uintptr_t>(q) * 6 * sizeof(std::uint16_t);
        glDrawElements(GL_TRIANGLES, (stop - q) * 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(firstIndex));
        q = stop;
    }
}

void Batch2D::Issue(const Vertex2D* vertices, std::size_t count, const Run* runs, std::size_t runCount) {
    BindState(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex2D)), vertices, GL_STREAM_DRAW);
    bool shapedBound = false;
    const Run* previous = nullptr;
    for (const Run& run : std::span(runs, runCount)) {
        if (!previous || previous->clipped != run.clipped || previous->clip != run.clip) ApplyClip(run);
        if (!previous || previous->texture != run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
        DrawQuads(vertices, run.start, run.quads, shapedBound);
        previous = &run;
    }
    bound_ = true;
}

void Batch2D::ReplaySegment(const Segment& segment, const std::optional<Rect>& within, const std::vector<Rect>* parts,
                            int from, bool& shapedBound) {
    // Whether what covers `r` can show in the rectangle and, where parts are given, in one of them.
    const auto reaches = [&](const Rect& r) {
        if (!Meet(r, *within)) return false;
        return !parts || std::any_of(parts->begin(), parts->end(), [&](const Rect& part) { return Meet(r, part); });
    };
    glBindBuffer(GL_ARRAY_BUFFER, recordedBuffer_);
    // Moving the attributes to the segment's first vertex lets its quads count from 0 again,
    // within the 16-bit indices, however long the recording is.
    PointAttributes(segment.vertexStart * sizeof(Vertex2D));
    const Vertex2D* vertices = recordedVertices_.data() + segment.vertexStart;
    const Rect* bounds = recordedBounds_.data() + segment.vertexStart / 4;
    const int* order = recordedOrder_.data() + segment.vertexStart / 4;
    const Run* previous = nullptr;
    for (const Run& run : std::span(recordedRuns_.data() + segment.runStart, segment.runCount)) {
        if (within) {
            // A run that shows nothing in the rectangle is left out; the others keep their order.
            const Rect shown = run.clipped ? Intersect(run.bounds, run.clip) : run.bounds;
            if (!(shown.width > 0 && shown.height > 0 && reaches(shown))) continue;
        }
        if (!previous || previous->clipped != run.clipped || previous->clip != run.clip) ApplyClip(run);
        if (!previous || previous->texture != run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
        previous = &run;
        if (!within) {
            DrawQuads(vertices, run.start, run.quads, shapedBound);
            continue;
        }
        // Of a run, only its quads that reach the rectangle: the others cover none of its pixels.
        // Of a run, only its quads that reach the rectangle and are not painted over there: the others show none
        // of its pixels.
        int first = -1, to = -1;
        for (int q = run.start; q < run.start + run.quads; ++q) {
            if (!reaches(bounds[q]) || order[q] < from) continue;
            // With quads 0 and 17 wanted, 17 - 1 = 16 and both go in one stretch; with 0 and 18
            // the gap is 17 and a new call starts. `to` is one past the last wanted quad.
            if (first >= 0 && q - to > kStretchGap) {
                DrawQuads(vertices, first, to - first, shapedBound);
                first = -1;
            }
            if (first < 0) first = q;
            to = q + 1;
        }
        if (first >= 0) DrawQuads(vertices, first, to - first, shapedBound);
    }
}

}  // namespace engine
