#pragma once
// The 2D renderer of the GUI: textured, tinted quads collected into as few draw calls as possible. Positions are GUI
// units (y grows down from the top-left corner) mapped to screen pixels by the GUI matrix; every colour is multiplied
// by the global GUI colour. Texture coordinates count y from the bottom, and go beyond 0..1 on REPEAT textures.
// Clip rectangles nest and cut by scissor; a corner radius rounds a quad's corners (half the size gives a disc). Colour
// and shape are the same at a quad's four corners.
//
// Quads are queued, not drawn: the card gets them all in one upload at Flush or End, as one draw call for each run of
// one texture and clip (split where its quads change between plain ones and ones with rounded corners or dots, which
// a program of their own draws). A quad joins the latest run of its texture and clip when no quad queued after that run
// overlaps it, so that a row of icons with their labels takes two draw calls rather than two a button, while every
// overlap keeps the order it was drawn in. A texture that is about to change or go, and a framebuffer about to be
// bound (RenderTarget::Bind), first sends what is queued, so that the queue never outlives what it draws with.
//
// While recording, what would be sent is kept instead, with a fingerprint of everything queued (corners, textures
// and their revisions, clips): the frame can then be drawn once at its end, or not at all when its picture would be
// the one already shown, and drawn again for a screenshot. The recording goes to the card once, however often it is
// drawn: a part of the frame drawn again draws from it only the quads that reach the part. A texture about to change or
// go while the recording samples it first has the owner draw what was recorded (the recording then ends for this
// frame).

#include "engine/render/Fingerprint.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

#include <glm/mat4x4.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace gl {
class Program;
}

// How a picture fills a rectangle: all of it (stretched), inside it (aspect kept, centred), or over all of it
// (aspect kept, centred, the rest cut off).
enum class ScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

struct DrawOptions {
    ScaleMode mode = ScaleMode::StretchToFill;
    Rect uv{0, 0, 1, 1};     // the part of the texture, in texture coordinates (y from the bottom)
    float cornerRadius = 0;  // in GUI units, of the drawn rectangle
    Color tint = Color::White();
};

// Border widths of a nine-slice picture, in texture pixels (drawn at as many GUI units).
struct Border {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool Empty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
};

// One corner of a quad as the batch stores it.
struct Vertex2D {
    float x, y;  // screen pixels from the top-left corner
    float u, v;  // texture coordinates
    std::uint8_t r, g, b, a;
    float localX, localY;  // position relative to the quad's centre, in GUI units (rounded corners)
    // The rounded rectangle's half size and corner radius; a negative halfWidth makes the quad a row of dots
    // instead: one every -halfWidth along localX from 0, halfHeight their radius, `radius` the number of gaps.
    float halfWidth, halfHeight, radius;
};

class Batch2D {
public:
    Batch2D();
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    // Starts drawing into the bound framebuffer of that size in pixels: identity matrix, white colour, no clip.
    void Begin(int widthPixels, int heightPixels);
    // Draws what is queued; the batch can be begun again.
    void End();
    // Draws what is queued now and unbinds the batch's state (before other GL drawing in between, such as an
    // off-screen picture).
    void Flush();
    bool Active() const { return active_; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // The GUI matrix: GUI units to screen pixels. Raw pixel drawing sets the identity and restores it afterwards.
    const glm::mat4& Matrix() const { return matrix_; }
    void SetMatrix(const glm::mat4& matrix) { matrix_ = matrix; }
    // Screen pixels per GUI unit along x (the scale text is rasterised at).
    float PixelScale() const;
    glm::vec2 ToPixels(glm::vec2 gui) const;

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    // Clips all drawing to the rectangle (GUI units under the current matrix), within the clip already set.
    void PushClip(const Rect& rect);
    void PopClip();
    // The current clip in screen pixels (the whole screen without one).
    Rect ClipPixels() const;

    void DrawRect(const Rect& rect, Color color, float cornerRadius = 0);
    void DrawTexture(const Rect& rect, const Texture& texture, const DrawOptions& options = {});
    // The texture cut in nine: corners at their size, edges stretched one way, the middle both ways.
    void DrawNineSlice(const Rect& rect, const Texture& texture, const Border& border, Color tint = Color::White());
    // A row of gaps + 1 round dots of that diameter, evenly spaced from `from` to `to` (both included), drawn as
    // one quad however the row slants.
    void DrawDots(glm::vec2 from, glm::vec2 to, int gaps, float diameter, Color color);
    // A quad already in screen pixels, ignoring the matrix but not the GUI colour or the clip (glyphs).
    void DrawPixelQuad(const Rect& pixels, const Texture& texture, const Rect& uv, Color color);

    // Records from now until Begin or StopRecording instead of drawing; `drawNow` is called when a texture that
    // the recording samples is about to change, and must stop the recording and draw it (with Replay) before it
    // returns. Without it the recording is drawn into the framebuffer bound then.
    void Record(std::function<void()> drawNow);
    bool Recording() const { return recording_; }
    // Draws what was recorded and still is queued into the bound framebuffer, leaving the recording in place; with
    // `within` (screen pixels), only the quads that reach that rectangle, of the runs that show something in it,
    // and none that an opaque quad recorded after it paints over in all of the rectangle; with `parts` as well
    // (screen pixels, all inside `within`), only those that reach one of them.
    void Replay(const std::optional<Rect>& within = std::nullopt, const std::vector<Rect>* parts = nullptr);
    // Draws from now on; the recording stays for Replay until the next Begin.
    void StopRecording() { recording_ = false; }
    // Of everything queued since Begin while recording.
    std::uint64_t RecordedFingerprint() const { return fingerprint_.Value(); }
    // Each recorded quad that shows, in the order queued: its fingerprint and what it covers, in screen pixels.
    const std::vector<DrawnPrint>& Prints() const { return prints_; }

    // A white 1 x 1 texture for plain fills.
    const Texture& White() const { return *white_; }
    // Draw calls issued since Begin; a measure of how well quads batch.
    int DrawCalls() const { return drawCalls_; }

    // Watches a rectangle (screen pixels) from now on: Met tells whether a quad queued since then meets it, in the
    // part of it that its clip lets show. Watches last until ClearWatches.
    int Watch(const Rect& pixels);
    bool Met(int watch) const;
    void ClearWatches() { watches_.clear(); }

    // Sends what the begun batches queued with that texture before it changes on the card or is deleted; with a
    // region (texture coordinates), only when a queued quad samples near it.
    static void BeforeTextureChange(unsigned textureId, const Rect* region = nullptr);
    // Sends what every begun batch queued, into the framebuffer bound now (before another one is bound).
    static void FlushAll();

private:
    // The recording: each Draw's upload and runs, kept as one segment.
    struct Segment {
        std::size_t vertexStart, vertexCount, runStart, runCount;
    };
    // A run of quads drawn in one call: one texture, one clip; its quads chained in the order they came.
    struct Run {
        unsigned texture = 0;
        bool clipped = false;
        Rect clip;    // screen pixels, when clipped
        Rect bounds;  // of its quads, screen pixels
        int first = -1, last = -1;
        int start = 0, quads = 0;  // where the upload put it
    };

    void Quad(const Rect& rect, const Texture& texture, const Rect& uv, Color color, float radius);
    // `opaque`: the quad paints every pixel it covers with no alpha below full (square corners, a solid colour or a
    // picture without a translucent texel).
    void Push(const Texture& texture, const Vertex2D (&corners)[4], bool opaque = false);
    // The run a quad of that texture and clip covering `bounds` may join: the latest one of them with no later run's
    // quad overlapping it; -1 for a new run.
    int RunFor(unsigned texture, const Rect& bounds) const;
    bool Overlaps(const Run& run, const Rect& bounds, int& budget) const;
    bool Uses(unsigned texture, const Rect* region) const;
    bool RecordingUses(unsigned texture, const Rect* region) const;
    // Uploads what is queued and draws it (or records it), leaving the batch's state bound for its next draw.
    void Draw();
    void Issue(const Vertex2D* vertices, std::size_t count, const Run* runs, std::size_t runCount);
    // Sets the state that every draw of the batch shares and binds the vertex array.
    void BindState(unsigned vertexArray);
    // Draws `count` quads of the bound vertices from `first` on, each stretch of shaped or plain ones by its program.
    void DrawQuads(const Vertex2D* vertices, int first, int count, bool& shapedBound);
    // Draws one recorded segment from the recording's buffer: its runs that show something in `within` and one of
    // `parts` (all of them without either), and of those only the quads that reach them, from the `from`-th recorded.
    void ReplaySegment(const Segment& segment, const std::optional<Rect>& within, const std::vector<Rect>* parts,
                       int from, bool& shapedBound);
    void ApplyClip(const Run& run);

    std::unique_ptr<gl::Program> program_, plainProgram_;  // quads with shapes, and quads without
    std::unique_ptr<Texture> white_;
    unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    int uScreen_ = -1, uTexture_ = -1, uPlainScreen_ = -1, uPlainTexture_ = -1;
    std::vector<Vertex2D> vertices_;  // four a quad, in the order they came
    std::vector<Rect> quadBounds_;    // screen pixels
    std::vector<int> nextQuad_;       // the next quad of the same run, or -1
    std::vector<Run> runs_;
    std::vector<Vertex2D> upload_;  // the queue in run order
    std::vector<Vertex2D> recordedVertices_;
    std::vector<Run> recordedRuns_;
    std::vector<Segment> segments_;
    std::vector<Rect> recordedBounds_;  // each recorded quad's, in the recording's order
    std::vector<int> quadOrder_;        // each queued quad's place in the recording (-1: not recorded)
    std::vector<int> recordedOrder_;    // each recorded quad's place in the order it came
    // The recorded opaque quads along the frame's axes, and their places in the order quads came.
    struct Cover {
        Rect pixels;
        int order = 0;
    };
    std::vector<Cover> covers_;
    int recordedQuads_ = 0;
    // The recording goes to the card once, into a buffer of its own, however often it is drawn: each part of a frame
    // drawn again replays it from there.
    unsigned recordedArray_ = 0, recordedBuffer_ = 0;
    bool recordingUploaded_ = false;
    Fingerprint fingerprint_;
    std::vector<DrawnPrint> prints_;
    std::function<void()> drawNow_;
    bool recording_ = false;
    glm::mat4 matrix_{1.0f};
    Color color_ = Color::White();
    std::vector<Rect> clips_;
    struct Watched {
        Rect pixels;
        bool met = false;
    };
    std::vector<Watched> watches_;
    int screenWidth_ = 0, screenHeight_ = 0;
    int drawCalls_ = 0;
    bool active_ = false;
    bool bound_ = false;  // the vertex array and scissor of the last draw are still bound
};

}  // namespace engine
