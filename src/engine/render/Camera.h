#pragma once
// Orthographic cameras and the geometry around them. World axes: +x right, +y up, +z away from the viewer.
// Rotations are Euler angles in degrees applied about z, then x, then y; a camera turned (55, 0, 0) looks down
// at 55 degrees towards +z. Screen points are pixels from the BOTTOM-left corner of the frame; viewport points are
// fractions of the camera's own viewport rectangle.

#include "engine/render/Geometry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>

namespace engine {

glm::quat EulerDegrees(glm::vec3 degrees);

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

// The plane of points p with dot(normal, p) + distance = 0.
struct Plane {
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
    static Plane Through(glm::vec3 normal, glm::vec3 point);
    // The distance along the ray to the plane; none when the ray runs parallel to it or points away.
    std::optional<float> Raycast(const Ray& ray) const;
};

struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Camera {
public:
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float orthographicSize = 5;  // half the visible height in world units
    float nearClip = 0.3f, farClip = 1000;
    Rect viewport{0, 0, 1, 1};  // fractions of the frame, y from the bottom
    // false: the viewport holds a view of its own, `orthographicSize` being half its height. true: the camera keeps
    // the view of the whole frame and the viewport only crops it, so changing the viewport moves and scales nothing.
    bool cropsFrame = false;
    bool clear = true;
    Color clearColor = Color::Black();
    std::uint32_t cullingMask = 0xffffffffu;  // bit n: draws layer n

    void SetEuler(glm::vec3 degrees) { rotation = EulerDegrees(degrees); }
    glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return rotation * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return rotation * glm::vec3(1, 0, 0); }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The viewport in pixels of a frame of that size.
    Rect PixelViewport(int frameWidth, int frameHeight) const;
    // The rectangle in pixels that the view spans: the viewport, or the whole frame when the viewport crops it.
    Rect ViewRect(int frameWidth, int frameHeight) const;
    // The view's aspect (width / height) and the world length of one pixel.
    float Aspect(int frameWidth, int frameHeight) const;
    float UnitsPerPixel(int frameWidth, int frameHeight) const;
    // World to clip space for a frame of that size.
    glm::mat4 ViewProjection(int frameWidth, int frameHeight) const;

    Ray ViewportPointToRay(glm::vec2 point, int frameWidth, int frameHeight) const;
    Ray ScreenPointToRay(glm::vec2 pixels, int frameWidth, int frameHeight) const;
    // x, y in screen pixels from the bottom-left corner; z the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(glm::vec3 world, int frameWidth, int frameHeight) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world, int frameWidth, int frameHeight) const;

private:
    // A world point in fractions of the view rectangle, and its distance in front of the camera.
    glm::vec3 ViewPoint(glm::vec3 world, int frameWidth, int frameHeight) const;
};

}  // namespace engine
