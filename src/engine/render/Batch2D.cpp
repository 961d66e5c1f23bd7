#include "engine/render/Batch2D.h"

#include "engine/render/Gl.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr int kMaxQuads = 16384;  // 4 corners each stay within 16-bit indices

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

std::uint8_t Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Batch2D::Batch2D() {
    program_ = std::make_unique<gl::Program>(kVertex, kFragment);
    uScreen_ = program_->Uniform("uScreen");
    uTexture_ = program_->Uniform("uTexture");
    white_ = std::make_unique<Texture>(Image(1, 1, {255, 255, 255, 255}));
    white_->SetName("white");

    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, localX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, halfWidth)));
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(static_cast<GLuint>(previousArray));
    vertices_.reserve(4096);
}

Batch2D::~Batch2D() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void Batch2D::Begin(int widthPixels, int heightPixels) {
    if (active_) Flush();
    screenWidth_ = std::max(widthPixels, 1);
    screenHeight_ = std::max(heightPixels, 1);
    matrix_ = glm::mat4(1.0f);
    color_ = Color::White();
    clips_.clear();
    drawCalls_ = 0;
    active_ = true;
}

void Batch2D::End() {
    Flush();
    active_ = false;
    clips_.clear();
}

float Batch2D::PixelScale() const { return glm::length(glm::vec3(matrix_[0])); }

glm::vec2 Batch2D::ToPixels(glm::vec2 gui) const {
    const glm::vec4 p = matrix_ * glm::vec4(gui, 0.0f, 1.0f);
    return {p.x, p.y};
}

void Batch2D::PushClip(const Rect& rect) {
    const glm::vec2 a = ToPixels({rect.x, rect.y}), b = ToPixels({rect.XMax(), rect.YMax()});
    Rect pixels{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    pixels = Intersect(pixels, ClipPixels());
    Draw();
    clips_.push_back(pixels);
}

void Batch2D::PopClip() {
    if (clips_.empty()) return;
    Draw();
    clips_.pop_back();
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
    const float textureAspect = (uv.width * static_cast<float>(texture.Width())) /
                                std::max(uv.height * static_cast<float>(texture.Height()), 1e-6f);
    const float rectAspect = rect.width / std::max(rect.height, 1e-6f);
    if (options.mode == ScaleMode::ScaleToFit && rect.width > 0 && rect.height > 0) {
        if (textureAspect > rectAspect) {
            target.height = rect.width / textureAspect;
            target.y = rect.y + (rect.height - target.height) / 2;
        } else {
            target.width = rect.height * textureAspect;
            target.x = rect.x + (rect.width - target.width) / 2;
        }
    } else if (options.mode == ScaleMode::ScaleAndCrop && rect.width > 0 && rect.height > 0) {
        if (textureAspect > rectAspect) {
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
    const float step = -length / static_cast<float>(gaps), count = static_cast<float>(gaps);
    const Vertex2D corners[4] = {
        {p0.x, p0.y, 0, 1, r, g, b, a, -margin, -margin, step, radius, count},
        {p1.x, p1.y, 1, 1, r, g, b, a, length + margin, -margin, step, radius, count},
        {p2.x, p2.y, 1, 0, r, g, b, a, length + margin, margin, step, radius, count},
        {p3.x, p3.y, 0, 0, r, g, b, a, -margin, margin, step, radius, count},
    };
    Push(*white_, corners);
}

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
    Push(texture, corners);
}

void Batch2D::Push(const Texture& texture, const Vertex2D (&corners)[4]) {
    const unsigned id = texture.Id();
    if (id != currentTexture_ || vertices_.size() >= static_cast<std::size_t>(kMaxQuads) * 4) Draw();
    currentTexture_ = id;
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
}

void Batch2D::ApplyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = clips_.back();
    const int x0 = static_cast<int>(std::floor(c.x + 0.5f)), x1 = static_cast<int>(std::floor(c.XMax() + 0.5f));
    const int y0 = static_cast<int>(std::floor(c.y + 0.5f)), y1 = static_cast<int>(std::floor(c.YMax() + 0.5f));
    glEnable(GL_SCISSOR_TEST);
    // Scissor rows count from the bottom of the framebuffer.
    glScissor(x0, screenHeight_ - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void Batch2D::Flush() {
    Draw();
    if (!bound_) return;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    bound_ = false;
}

void Batch2D::Draw() {
    if (vertices_.empty()) return;
    // Between the batch's own draws its vertex array and scissor stay bound: taking them away and back before
    // every draw makes the driver check its vertex and raster state anew each time.
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ApplyClip();
    glUseProgram(program_->Id());
    glUniform2f(uScreen_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, currentTexture_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex2D)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    bound_ = true;
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine
