// The chat composer's hint stands where the first typed letters will: the same corner of the box, drawn in the
// box's own letters.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/frame/PageRouter.h"
#include "ui/frame/Screen.h"
#include "ui/social/Communication.h"

#include "../PageHarness.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// A page with nothing on it but a composer holding `draft`.
struct ComposerPage final : ui::Screen {
    explicit ComposerPage(ui::TalloryUI& ui) : ui(ui) {}
    void Draw() override { ui::Composer018(ui, {20, 300, 440, 90}, draft, 280, "composer-test", false, [](std::string) {}); }
    ui::TalloryUI& ui;
    std::string draft;
};

class Composer : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-composer", std::move(state));
        AttachInterface();
        auto screen = std::make_unique<ComposerPage>(*ui);
        // The router takes ownership in the next step, so the fixture keeps a plain pointer
        // through which Where changes the draft.
        page = screen.get();
        ui->router.Provide(ui::Slot::Chat, std::move(screen));
        // Notes the box, in pixels, of a drawn text equal to `wanted`; if it is drawn more than
        // once, the last one counts.
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            if (text == wanted) found = pixels;
        });
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        ui->Open("Chat");
    }
    void TearDown() override {
        // The reader captures this fixture and is set outside it, so it must go before the fixture
        // does.
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }
    engine::Rect Where(const std::string& draft, const std::string& text) {
        page->draft = draft;
        wanted = text;
        // Forgets the box of the previous call, so a text that is no longer drawn fails instead of
        // passing with an old place.
        found.reset();
        Frames(2);
        EXPECT_TRUE(found.has_value()) << text;
        return found.value_or(engine::Rect{});
    }

    ComposerPage* page = nullptr;
    std::string wanted;
    std::optional<engine::Rect> found;
};

TEST_F(Composer, TheHintSitsOnTheLineWhereTypingBegins) {
    const engine::Rect hint = Where("", "Type your message…");
    const engine::Rect typed = Where("Moonlit", "Moonlit");
    EXPECT_FLOAT_EQ(hint.x, typed.x);
    EXPECT_FLOAT_EQ(hint.y, typed.y);
    // The two texts differ in length, so equal widths show that both are laid out in the same box,
    // not in boxes fitted to their letters.
    EXPECT_FLOAT_EQ(hint.width, typed.width);
}

}  // namespace
