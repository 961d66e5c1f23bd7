/*
 * SetText writes to a process-wide string and, while SDL video is up, to the system too; Text
 * prefers the system's text.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine {
namespace {

std::string& Kept() {
    static std::string text;
    return text;
}

bool SystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string Clipboard::Text() {
    if (SystemClipboard() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        // An empty or failed read falls through to the kept text.
        if (!copy.empty()) return copy;
    }
    return Kept();
}

void Clipboard::SetText(std::string_view text) {
    Kept() = std::string(text);
    if (SystemClipboard()) SDL_SetClipboardText(Kept().c_str());
}

}  // namespace engine
