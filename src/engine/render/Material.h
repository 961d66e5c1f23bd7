#pragma once
// What a mesh looks like. Lit materials are opaque and drawn first with depth: colour times texture (tiled and
// offset, repeating when the texture repeats), a glossy highlight, and emission added on top (channels above 1 glow).
// Unlit materials are the plain alpha-blended sprite look (colour times texture), drawn with the sprites in their
// sorting order. Materials are values: copying one makes a new material.

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <memory>

namespace engine {

enum class Shading { Lit, Unlit };

struct Material {
    Shading shading = Shading::Lit;
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  // none: plain colour
    glm::vec2 tiling{1, 1};
    glm::vec2 offset{0, 0};
    float gloss = 0.5f;
    bool emission = false;
    Color emissionColor = Color::Black();
};

}  // namespace engine
