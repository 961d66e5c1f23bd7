#pragma once
// The GUI toolkit's driver: the frame loop hands it each GUI pass (see FrameHooks.h) and the functions of Gui.h
// work on the toolkit that is current. It owns the text renderer and its fonts, the skin, and everything that
// lives from one pass to the next. One toolkit exists while the GUI is drawn; the latest one made is current.

#include "engine/core/FrameHooks.h"
#include "engine/gui/Style.h"
#include "engine/render/Batch2D.h"
#include "engine/render/TextureLibrary.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Graphics;
}

namespace engine::gui {

struct ToolkitState;

struct FontSetup {
    std::string defaultFont = "Fonts/Lato-Regular";
    // Asked in order for characters the style's font lacks.
    std::vector<std::string> fallbacks;
};

class Toolkit final : public GuiDriver {
public:
    // Draws through `batch` (begun by the renderer for each frame); fonts and textures come from `resources`.
    Toolkit(Batch2D& batch, ResourceReader resources, FontSetup fonts = {});
    // Draws through the frame renderer's GUI batch with the game's resources.
    explicit Toolkit(Graphics& graphics, FontSetup fonts = {});
    ~Toolkit() override;
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    static Toolkit* Current();

    void BeginPass(const GuiEvent& event) override;
    void EndPass() override;

    Skin& GetSkin();
    FontLibrary& Fonts();
    TextRenderer& Text();
    Batch2D& Batch();
    // Where the glyphs of the last repaint pass's texts stand while recorded (RecordTextInk), in screen pixels, in
    // drawing order.
    const std::vector<Rect>& TextInk() const;
    // Where the last repaint pass drew its pictures on clear spots (DrawPictureOnClearSpot), in screen pixels.
    const std::vector<Rect>& ClearSpotsShown() const;
    // How far (in screen pixels) a press may move and still click.
    void SetDragThreshold(float pixels);

    ToolkitState& State() { return *state_; }

private:
    std::unique_ptr<ToolkitState> state_;
    Toolkit* previous_ = nullptr;
};

}  // namespace engine::gui
