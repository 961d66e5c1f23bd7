#pragma once
// The choice of the interface language: the settings block with the current language, the full-screen picker
// (drawn before every gate while it is open), and the step of every GUI pass that puts the language's font on the
// skin and the named styles when the language changed.

#include <glm/vec2.hpp>

namespace ui {

class TalloryUI;

class LanguagePicker020 {
public:
    static constexpr float kRowHeight = 54;
    // The room kept between the heading's box and the "×" beside it.
    static constexpr float kHeadingGap = 24;

    explicit LanguagePicker020(TalloryUI& owner) : ui(owner) {}

    // Cheap while the language is unchanged.
    void ApplyLocaleStyles020();
    // The settings block, in the current layout group.
    void InterfaceLanguage020();
    // The full-screen picker.
    void Draw();
    void Choose(int index);

    glm::vec2 languageScroll020{0, 0};
    int localeStyle020 = -1;

private:
    TalloryUI& ui;
};

}  // namespace ui
