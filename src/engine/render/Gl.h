#pragma once
// OpenGL ES 3.0 for the renderer's own files, and the small helpers they share: compiling programs and saving the
// state that a drawing step changes, so that a picture rendered in the middle of another leaves it as it was.

#include "engine/render/Geometry.h"

#include <GLES3/gl3.h>

#include <optional>
#include <string_view>

namespace engine::gl {

// A linked program of one vertex and one fragment shader ("#version 300 es" is prepended). Throws on errors.
class Program {
public:
    Program(std::string_view vertex, std::string_view fragment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

using engine::PixelRect;

// While a part of the frame is drawn again, every step that draws into it keeps within this rectangle (none: no
// limit).
void LimitDrawing(std::optional<PixelRect> limit);
// Scissors to the rectangle within the limit; without a rectangle, to the limit alone, or not at all.
void Scissor(std::optional<PixelRect> rect);

// Saves on construction and restores on destruction the bound framebuffers, viewport, scissor, blending, depth,
// culling, the program, the bound vertex array and buffers and texture unit 0.
class SavedState {
public:
    SavedState();
    ~SavedState();
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    GLint drawFramebuffer_ = 0, readFramebuffer_ = 0, viewport_[4]{}, scissorBox_[4]{}, program_ = 0,
          vertexArray_ = 0, arrayBuffer_ = 0, texture_ = 0, activeTexture_ = 0;
    GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
    GLfloat clearColor_[4]{};
    GLboolean blend_ = 0, scissor_ = 0, depthTest_ = 0, depthMask_ = 0, cull_ = 0;
};

}  // namespace engine::gl
