/*
 * Gives the drawing tests one shared GL ES 3 context, and finds both the resources they read and
 * the place for the pictures they save from a single folder.
 */
#include "GlTestContext.h"

#include "base/Files.h"
#include "engine/core/LibraryPins.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::testing {

bool EnsureGlContext() {
    // The static runs this once per process, so a failed attempt is remembered too: later calls
    // fail their tests without trying again.
    static SDL_GLContext context = [] {
        // The 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GLContext{};
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // as the game's window has
        SDL_Window* window = SDL_CreateWindow("tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return SDL_GLContext{};
        SDL_GLContext made = SDL_GL_CreateContext(window);
        engine::PinLoadedLibraries();
        return made;
    }();
    EXPECT_NE(context, nullptr) << "no GL ES 3 context: " << SDL_GetError();
    return context != nullptr;
}

namespace {

base::Path ResourcesFolder() {
    if (const char* env = std::getenv("QUILLMOOR_RESOURCES")) return env;
    return base::Path("resources");
}

}  // namespace

ResourceReader BakedResources() {
    return [root = ResourcesFolder()](std::string_view path) { return base::files::TryRead(root / path); };
}

std::string SavePicture(const Image& image, const std::string& name) {
    // With /a/resources as the resources folder, pictures land in /a/tests/pictures.
    const base::Path folder = ResourcesFolder().parent_path() / "tests" / "pictures";
    base::files::MakeFolders(folder);
    const base::Path path = folder / (name + ".png");
    base::files::WriteDurably(path, EncodePng(image));
    return path.string();
}

}  // namespace engine::testing
