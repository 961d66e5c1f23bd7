#pragma once
// Turns logical-order Arabic text into Arabic presentation forms in display order (left to right on screen): letters
// joined by their position in the word, lam-alef ligatures, diacritics kept after their letters, digits and Latin
// runs kept as they are (Western digits stay Western). Each line feed ends a line; lines are shaped one by one.
// Text made this way is drawn with TextStyle::displayOrder, so that the renderer neither reorders nor reshapes it.

#include <string>
#include <string_view>

namespace engine {

std::string ShapeArabicForDisplay(std::string_view logical);

}  // namespace engine
