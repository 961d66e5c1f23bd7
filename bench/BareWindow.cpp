/*
 * Measures the cost of filling and presenting a window by drawing blended full-screen quads in a
 * second GL context on the caller's thread. The constructor builds the program and the quad once,
 * then gives the thread back to the context it found there. Frame takes the thread over and keeps
 * it, so a caller must use Leave before the other context draws again.
 */
#include "BareWindow.h"

#include "engine/render/Gl.h"

namespace bench {
namespace {

GLuint Shader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

BareWindow::BareWindow(int width, int height) : width_(width), height_(height) {
    // Read before the new context exists, since creating one makes it current.
    previousWindow_ = SDL_GL_GetCurrentWindow();
    previousContext_ = SDL_GL_GetCurrentContext();
    window_ = SDL_CreateWindow("frame floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL);
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    // Swaps don't wait for the display's refresh, which would otherwise hide the drawing cost. The
    // setting applies to the current context.
    SDL_GL_SetSwapInterval(0);
    const GLuint vs = Shader(GL_VERTEX_SHADER, R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); })");
    const GLuint fs = Shader(GL_FRAGMENT_SHADER, R"(#version 300 es
precision highp float;
uniform vec4 uColour;
out vec4 fragColor;
void main() { fragColor = uColour; })");
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Still attached, the shaders live on until the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    colour_ = glGetUniformLocation(program_, "uColour");
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    Leave();
}

BareWindow::~BareWindow() {
    if (context_) {
        // GL names belong to their context, so it must be current for the deletes.
        SDL_GL_MakeCurrent(window_, context_);
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (previousContext_) SDL_GL_MakeCurrent(previousWindow_, previousContext_);
}

void BareWindow::Frame(bool finish) {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    for (int layer = 0; layer < 4; ++layer) {
        // Red runs 0, 0.2, 0.4, 0.6. At alpha 0.5 each layer halves what lies beneath, so every
        // layer still shows in the result.
        glUniform4f(colour_, 0.2f * static_cast<float>(layer), 0.5f, 0.8f, 0.5f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    SDL_GL_SwapWindow(window_);
    if (finish) glFinish();
}

void BareWindow::Leave() {
    if (previousContext_) SDL_GL_MakeCurrent(previousWindow_, previousContext_);
}

}  // namespace bench
