/*
 * Turns an orthographic camera's pose, size and viewport into a clip matrix, and converts points
 * between world, viewport and screen. PixelViewport yields the viewport in pixels, and ViewRect
 * picks that or the whole frame; aspect, scale and projection derive from ViewRect, so drawing and
 * picking agree. Viewport points count in fractions of PixelViewport, while the projection works
 * in fractions of ViewRect; Refer converts between the two when the viewport only crops. Nothing
 * is cached, so changed camera fields count from the next call.
 */
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// The rightmost factor turns a vector first, so the order of the product matters. Degrees (0, 90,
// 0) turn forward from +z to +x.
glm::quat EulerDegrees(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat x = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat y = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat z = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return y * x * z;
}

// Normalising makes `distance` a length in world units: normal (0, 2, 0) through (5, 3, 0) gives
// (0, 1, 0) and -3. The normal must not be zero.
Plane Plane::Through(glm::vec3 normal, glm::vec3 point) {
    const glm::vec3 n = glm::normalize(normal);
    return {n, -glm::dot(n, point)};
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    const float along = glm::dot(normal, ray.direction);
    if (std::abs(along) < 1e-7f) return std::nullopt;
    // Counted in lengths of ray.direction: from height 10 straight down onto the default plane,
    // -(10 + 0) / -1 = 10.
    const float enter = -(glm::dot(normal, ray.origin) + distance) / along;
    if (enter < 0) return std::nullopt;
    return enter;
}

Rect Camera::PixelViewport(int frameWidth, int frameHeight) const {
    const float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
    // The edges are clamped, not the size, so a viewport partly off the frame loses just the part
    // outside: x -0.5 with width 1 on 800 pixels leaves 0 to 400.
    const float x0 = std::clamp(viewport.x, 0.0f, 1.0f) * w, y0 = std::clamp(viewport.y, 0.0f, 1.0f) * h;
    const float x1 = std::clamp(viewport.XMax(), 0.0f, 1.0f) * w, y1 = std::clamp(viewport.YMax(), 0.0f, 1.0f) * h;
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect Camera::ViewRect(int frameWidth, int frameHeight) const {
    if (!cropsFrame) return PixelViewport(frameWidth, frameHeight);
    return {0, 0, static_cast<float>(std::max(frameWidth, 0)), static_cast<float>(std::max(frameHeight, 0))};
}

float Camera::Aspect(int frameWidth, int frameHeight) const {
    const Rect p = ViewRect(frameWidth, frameHeight);
    return p.height > 0 ? p.width / p.height : 1.0f;
}

float Camera::UnitsPerPixel(int frameWidth, int frameHeight) const {
    return 2 * orthographicSize / std::max(1.0f, ViewRect(frameWidth, frameHeight).height);
}

glm::mat4 Camera::ViewProjection(int frameWidth, int frameHeight) const {
    const float halfHeight = orthographicSize, halfWidth = orthographicSize * Aspect(frameWidth, frameHeight);
    const glm::vec3 right = Right() / halfWidth, up = Up() / halfHeight;
    // Maps nearClip to -1 and farClip to 1, so the two must differ.
    const float depth = 2.0f / (farClip - nearClip);
    const glm::vec3 forward = Forward() * depth;
    glm::mat4 m(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // glm indexes columns first, so each scaled camera axis fills a row.
        m[axis][0] = right[axis];
        m[axis][1] = up[axis];
        m[axis][2] = forward[axis];
    }
    m[3][0] = -glm::dot(right, position);
    m[3][1] = -glm::dot(up, position);
    m[3][2] = -glm::dot(forward, position) - nearClip * depth - 1.0f;
    m[3][3] = 1;
    return m;
}

namespace {

// A point in fractions of rectangle `from` as fractions of rectangle `to`.
glm::vec2 Refer(glm::vec2 point, const Rect& from, const Rect& to) {
    const glm::vec2 pixels{from.x + point.x * from.width, from.y + point.y * from.height};
    return {(pixels.x - to.x) / std::max(to.width, 1e-6f), (pixels.y - to.y) / std::max(to.height, 1e-6f)};
}

}  // namespace

Ray Camera::ViewportPointToRay(glm::vec2 point, int frameWidth, int frameHeight) const {
    const float aspect = Aspect(frameWidth, frameHeight);
    // With a right-half viewport on a frame 800 wide, x 0.5 is pixel 600, which is 0.75 of the
    // view.
    const glm::vec2 inView =
        cropsFrame ? Refer(point, PixelViewport(frameWidth, frameHeight), ViewRect(frameWidth, frameHeight)) : point;
    const glm::vec2 ndc = inView * 2.0f - 1.0f;
    // The ray starts on the near plane, so distances along it are nearClip shorter than the z that
    // ViewPoint gives.
    const glm::vec3 origin =
        position + Right() * (ndc.x * orthographicSize * aspect) + Up() * (ndc.y * orthographicSize) +
        Forward() * nearClip;
    return {origin, Forward()};
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels, int frameWidth, int frameHeight) const {
    const Rect p = PixelViewport(frameWidth, frameHeight);
    const glm::vec2 point{(pixels.x - p.x) / std::max(p.width, 1e-6f), (pixels.y - p.y) / std::max(p.height, 1e-6f)};
    return ViewportPointToRay(point, frameWidth, frameHeight);
}

glm::vec3 Camera::ViewPoint(glm::vec3 world, int frameWidth, int frameHeight) const {
    const glm::vec3 d = world - position;
    const float aspect = Aspect(frameWidth, frameHeight);
    // A point straight ahead lands on 0.5, 0.5. Nothing is clamped: points out of view fall
    // outside 0 to 1, and those behind have a negative z.
    return {(glm::dot(d, Right()) / (orthographicSize * aspect) + 1) / 2,
            (glm::dot(d, Up()) / orthographicSize + 1) / 2, glm::dot(d, Forward())};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world, int frameWidth, int frameHeight) const {
    const glm::vec3 v = ViewPoint(world, frameWidth, frameHeight);
    if (!cropsFrame) return v;
    const glm::vec2 inViewport =
        Refer({v.x, v.y}, ViewRect(frameWidth, frameHeight), PixelViewport(frameWidth, frameHeight));
    return {inViewport.x, inViewport.y, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, int frameWidth, int frameHeight) const {
    const Rect p = ViewRect(frameWidth, frameHeight);
    const glm::vec3 v = ViewPoint(world, frameWidth, frameHeight);
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

}  // namespace engine
