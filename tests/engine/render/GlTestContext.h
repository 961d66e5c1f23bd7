#pragma once
// A GL ES 3 context for drawing tests, made once per test program on a hidden SDL window (SDL_VIDEODRIVER=offscreen
// needs no display), and reading resources from the baked resources folder.

#include "engine/render/TextureLibrary.h"

namespace engine::testing {

// Makes the context current, creating it on first use; fails the calling test when no context can be made.
bool EnsureGlContext();

// Reads files of the baked resources (QUILLMOOR_RESOURCES, else "resources" beside the test program's folder).
ResourceReader BakedResources();

// Writes a picture for a person to look at (beside the test programs, under "pictures/"); returns its path.
std::string SavePicture(const Image& image, const std::string& name);

}  // namespace engine::testing
