/*
 * Builds shader programs, keeps drawing within a shared limit, and saves and restores GL state
 * around a drawing step. Program compiles both stages and links them, throwing with the driver's
 * log on failure and releasing what it had created. LimitDrawing only stores a rectangle, which
 * each later Scissor call combines with its own. SavedState works by scope: the constructor reads
 * the state and the destructor puts it back, so it must live around the drawing it protects. All
 * of it needs a current GL context.
 */
#include "engine/render/Gl.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine::gl {

namespace {

GLuint Compile(GLenum kind, std::string_view source) {
    // The version directive has to come before everything else in the shader, so sources must not
    // bring their own. The copy also supplies the terminating null that a string_view need not
    // have.
    const std::string text = "#version 300 es\nprecision highp float;\n" + std::string(source);
    const GLuint shader = glCreateShader(kind);
    const char* data = text.c_str();
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

}  // namespace

Program::Program(std::string_view vertex, std::string_view fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the vertex shader
        // has to be released here.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Shaders still attached are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        throw std::runtime_error(std::string("program does not link: ") + log);
    }
}

Program::~Program() { glDeleteProgram(id_); }

SavedState::SavedState() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox_);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
    // The active unit is read before switching to unit 0, because the texture binding queried next
    // belongs to whichever unit is active. Unit 0 stays active after construction.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
    blend_ = glIsEnabled(GL_BLEND);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    depthTest_ = glIsEnabled(GL_DEPTH_TEST);
    cull_ = glIsEnabled(GL_CULL_FACE);
}

namespace {
// Shared by all callers and not part of SavedState: whoever sets a limit has to lift it again.
std::optional<PixelRect> limit;
}  // namespace

// Makes no GL call, so the scissor box in force stays until the next Scissor.
void LimitDrawing(std::optional<PixelRect> drawingLimit) { limit = drawingLimit; }

void Scissor(std::optional<PixelRect> rect) {
    if (!rect && !limit) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    PixelRect box = rect ? *rect : *limit;
    if (rect && limit) {
        // The overlap is taken edge by edge: {0, 0, 100, 100} within the limit {50, 50, 100, 100}
        // gives {50, 50, 50, 50}. Rectangles that do not meet get size zero, which draws nothing,
        // whereas glScissor rejects a negative size.
        const int x0 = std::max(rect->x, limit->x), y0 = std::max(rect->y, limit->y);
        const int x1 = std::min(rect->x + rect->width, limit->x + limit->width);
        const int y1 = std::min(rect->y + rect->height, limit->y + limit->height);
        box = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
}

namespace {
void Toggle(GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); }
}  // namespace

SavedState::~SavedState() {
    // Objects deleted in the meantime (a program still current when it was deleted, say) are not bound again.
    const auto framebuffer = [](GLint id) { return id && glIsFramebuffer(static_cast<GLuint>(id)) ? id : 0; };
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer(drawFramebuffer_)));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer(readFramebuffer_)));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
    glUseProgram(program_ && glIsProgram(static_cast<GLuint>(program_)) ? static_cast<GLuint>(program_) : 0);
    glBindVertexArray(vertexArray_ && glIsVertexArray(static_cast<GLuint>(vertexArray_))
                          ? static_cast<GLuint>(vertexArray_)
                          : 0);
    glBindBuffer(GL_ARRAY_BUFFER,
                 arrayBuffer_ && glIsBuffer(static_cast<GLuint>(arrayBuffer_)) ? static_cast<GLuint>(arrayBuffer_) : 0);
    // The saved texture came from unit 0, so it is bound there first; the caller's active unit is
    // restored afterwards.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  texture_ && glIsTexture(static_cast<GLuint>(texture_)) ? static_cast<GLuint>(texture_) : 0);
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                        static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    glDepthMask(depthMask_);
    Toggle(GL_BLEND, blend_);
    Toggle(GL_SCISSOR_TEST, scissor_);
    Toggle(GL_DEPTH_TEST, depthTest_);
    Toggle(GL_CULL_FACE, cull_);
}

}  // namespace engine::gl
