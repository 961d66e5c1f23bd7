#pragma once
// Animated resident portraits for the interface: the nine figures of the residents sheet stand in a scene of their
// own, bent like the world's living figures, and a disabled camera renders them into one shared off-screen picture
// on demand, at most once a frame and only in frames in which a page draws a portrait. Only the cells of the
// figures shown are rendered (those of the frame before, at its start, and any other as it is asked for), so a
// page with one portrait does not pay for nine.

#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Scene.h"

#include <array>
#include <memory>

namespace world {

class PortraitGallery {
public:
    static constexpr int kLayer = 30;
    static constexpr int kFigures = 9;

    // Draws figure `id` (0-8, the cells of the residents sheet) into an interface rectangle; only in the repaint
    // pass of the interface.
    static void Draw(const engine::Rect& r, int id);
    // The one gallery, made on the first portrait request; null before.
    static PortraitGallery* Instance();
    // The frame number of the last render, -1 before the first.
    long long Rendered() const { return rendered_; }
    // The shared picture: figure i in the 512 x 512 cell (i mod 3, i div 3) from the top-left.
    const std::shared_ptr<engine::Texture>& Picture() const { return texture_->Colour(); }

private:
    PortraitGallery();
    void RenderOnce(int id);
    // Renders the rectangle of cells around the figures (bits), every other pixel left as it was.
    void RenderCells(unsigned figures);

    engine::Scene scene_;
    engine::Camera cameraView_;
    std::unique_ptr<engine::RenderTarget> texture_;
    std::array<engine::NodeId, kFigures> figures_{};
    std::array<float, kFigures> phases_{};
    long long rendered_ = -1;
    unsigned current_ = 0;  // the figures whose cells hold this frame's picture
    unsigned shown_ = 0;    // the figures drawn in the frame of `rendered_`
};

}  // namespace world
