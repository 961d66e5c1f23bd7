// Right-to-left labels laid out in a column: the lines shaped for display fit the height that the column
// reserved for the text, whatever the column's width and the interface's scale.

#include "core/SaveMigration.h"
#include "engine/core/Component.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"

#include "../KeptLanguage.h"
#include "../PageHarness.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace gui = engine::gui;

// Runs a drawing routine in every GUI pass.
class Probe final : public engine::Component {
public:
    std::function<void()> draw;
    void OnGui() override {
        if (draw) draw();
    }
};

class ArabicLabel : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-arabic-label", std::move(state));
        AttachInterface();
        probe = &root->AddComponent<Probe>();
        kept.emplace();
        ui::Locale020::Set("ar");
        StartDrawing();
    }
    void TearDown() override {
        kept.reset();
        PageHarness::TearDown();
    }

    Probe* probe = nullptr;
    std::optional<testing_support::KeptLanguage> kept;
};

TEST_F(ArabicLabel, ShapedLinesFitTheHeightTheColumnReserved) {
    const std::string text = ui::Locale020::T("USD preview prices. Purchases are disabled during beta.");
    ASSERT_TRUE(ui::Locale020::Arabic(text));
    Frames(2);  // the interface builds its style sheet in its first passes
    const gui::Style small = ui->styles.small;
    ASSERT_TRUE(small.wrap);
    for (const float scale : {0.66f, 1.0f})
        for (float width = 180; width <= 520; width += 7) {
            float reserved = 0, shown = 0;
            probe->draw = [&] {
                gui::SetMatrix(glm::scale(glm::mat4(1), glm::vec3(scale, scale, 1)));
                {
                    const gui::AreaScope area({0, 0, width, 600});
                    const gui::ColumnScope column(gui::EmptyStyle(), {.width = width});
                    gui::Style fitted = ui::LocalizedGUI020::Style(text, small);
                    const engine::Rect rect = gui::ReserveFor(gui::Content(text), fitted);
                    if (gui::IsRepaint()) {
                        const std::string display = ui::LocalizedGUI020::Fit(text, fitted, rect);
                        fitted.displayOrder = true;
                        reserved = rect.height;
                        shown = gui::MeasureHeight(gui::Content(display), fitted, rect.width);
                    }
                }
                gui::SetMatrix(glm::mat4(1));
            };
            Frames(1);
            SCOPED_TRACE(testing::Message() << "column " << width << " at scale " << scale);
            EXPECT_GT(reserved, 0);
            EXPECT_LE(shown, reserved + 0.5f);
        }
}

}  // namespace

namespace {

// The language page's heading in Arabic, drawn at the right of its box, ends well short of the "×" beside it in
// both window shapes.
TEST_F(ArabicLabel, TheLanguagePagesHeadingKeepsClearOfItsCloseSign) {
    std::vector<std::pair<engine::Rect, std::string>> texts;
    engine::gui::SetTextReader([&](const engine::Rect& r, std::string_view text) { texts.emplace_back(r, text); });
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        engine::Screen::SetSize(w, h);
        ui->languagePicker020 = true;
        Frames(2);
        texts.clear();
        Frames(1);
        // The heading is the text drawn just before the "×".
        const auto close = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.second == "×"; });
        ASSERT_TRUE(close != texts.end() && close != texts.begin()) << w << "x" << h;
        const engine::Rect& title = std::prev(close)->first;
        EXPECT_LT(title.y, close->first.YMax()) << "the heading beside the sign";
        // Right-aligned, the Arabic letters end where the heading's box does.
        EXPECT_GE(close->first.x - title.XMax(), 20 * ui->layout.scale) << w << "x" << h;
        engine::testing::SavePicture(graphics->Capture(), "language-page-arabic-" + std::to_string(w) + "x" + std::to_string(h));
    }
    engine::gui::SetTextReader({});
}

}  // namespace
