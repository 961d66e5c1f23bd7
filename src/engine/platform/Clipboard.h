#pragma once
// The system clipboard through SDL. Without a display (the offscreen driver) it keeps the text within the process,
// so copy and paste still work inside the game.

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    static std::string Text();
    static void SetText(std::string_view text);
};

}  // namespace engine
