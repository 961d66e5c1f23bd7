/*
 * Checks pixel images in memory: encoding and decoding, cropping, shrinking and finding the opaque
 * area. Row 0 is the bottom row throughout, while encoded files start at the top, so decoding has
 * to turn the rows over. Results are compared exactly except after JPEG, which is lossy. The tests
 * share only the Gradient helper and can run in any order.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Red follows the column and green the row, so a shifted, flipped or transposed picture compares
// unequal. Keep sides to 26 or less: 25 * 10 = 250 still fits a byte, 26 * 10 wraps to 4.
Image Gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 77,
                             static_cast<std::uint8_t>(255 - x)});
    return image;
}

TEST(Image, PngRoundTripIsLosslessAndKeepsBottomRowFirst) {
    const Image image = Gradient(13, 7);
    const std::string png = EncodePng(image);
    EXPECT_EQ(DecodeImage(png), image);
    // The file stores the top row first: decoding the raw order would put row 6 at the bottom.
    Image flipped = image;
    flipped.FlipRows();
    EXPECT_NE(DecodeImage(png), flipped);
}

TEST(Image, JpegRoundTripIsCloseAndOpaque) {
    Image image(16, 16, {200, 40, 30, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) image.Set(x, y, {20, 40, 220, 255});  // bottom half blue
    const Image decoded = DecodeImage(EncodeJpeg(image, 90));
    ASSERT_EQ(decoded.Width(), 16);
    // Both samples lie at least four rows from the colour edge at y = 8, where JPEG blurs most.
    EXPECT_NEAR(decoded.Get(8, 12).r, 200, 12);
    EXPECT_NEAR(decoded.Get(8, 2).b, 220, 24);
    EXPECT_EQ(decoded.Get(3, 3).a, 255);
}

TEST(Image, RefusesDamagedForeignAndOversizedData) {
    const std::string png = EncodePng(Gradient(20, 20));
    const std::string jpeg = EncodeJpeg(Gradient(20, 20), 70);
    // Each limit set breaks one cap only. Here 20 x 20 = 400 pixels exceed 100, while the side of
    // 20 is well within 8192.
    const ImageLimits tiny{.maxBytes = 1u << 20, .maxPixels = 100, .maxSide = 8192};
    const ImageLimits narrow{.maxBytes = 1u << 20, .maxPixels = 1u << 20, .maxSide = 10};
    const ImageLimits small{.maxBytes = 64, .maxPixels = 1u << 20, .maxSide = 8192};
    struct Case {
        const char* what;
        std::string bytes;
        ImageLimits limits;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"text", "hello, not an image", {}},
        {"truncated png", png.substr(0, png.size() / 2), {}},
        {"truncated header", png.substr(0, 12), {}},
        {"truncated jpeg", jpeg.substr(0, 40), {}},
        {"png over pixel cap", png, tiny},
        {"jpeg over pixel cap", jpeg, tiny},
        {"png over side cap", png, narrow},
        {"over byte cap", png, small},
    };
    for (const Case& c : cases) EXPECT_THROW(DecodeImage(c.bytes, c.limits), ImageError) << c.what;
    std::string corrupt = png;
    // XOR with a nonzero value is sure to change the byte, and the length stays the same, so a
    // size check alone cannot catch it.
    corrupt[corrupt.size() / 2] ^= 0x5a;
    EXPECT_THROW(DecodeImage(corrupt), ImageError);
}

TEST(Image, CropCountsFromTheBottomAndPadsOutside) {
    const Image image = Gradient(10, 10);
    // Columns 8 to 11 are asked for but the image ends at 9, so columns 2 and 3 of the part are
    // padding.
    const Image part = image.Crop(8, 2, 4, 3);
    EXPECT_EQ(part.Get(0, 0), image.Get(8, 2));
    EXPECT_EQ(part.Get(1, 2), image.Get(9, 4));
    EXPECT_EQ(part.Get(2, 0), Rgba8{});
}

TEST(Image, ResizedAveragesTheCoveredPixels) {
    Image image(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.Set(x, y, x < 2 ? Rgba8{200, 0, 10, 255} : Rgba8{0, 100, 11, 255});
    // One of the four left pixels loses its red: (0 + 3 * 200) / 4 = 150.
    image.Set(0, 0, {0, 0, 10, 255});
    const Image half = image.Resized(2, 1);
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 1);
    EXPECT_EQ(half.Get(0, 0), (Rgba8{150, 0, 10, 255})) << "the mean of the left square";
    EXPECT_EQ(half.Get(1, 0), (Rgba8{0, 100, 11, 255}));
    // 3 to 2 columns: each new pixel still covers at least one old one.
    const Image odd = Gradient(3, 3).Resized(2, 2);
    // Weighting by area over 1.5 columns would give red 3; equality shows that whole pixels are
    // taken.
    EXPECT_EQ(odd.Get(0, 0), Gradient(3, 3).Get(0, 0));
    EXPECT_TRUE(Image().Resized(5, 5).Get(0, 0) == Rgba8{}) << "an empty image gives a blank one";
}

TEST(Image, AlphaBoundsTrimsTransparentMarginsWithinACell) {
    Image atlas(8, 8);
    atlas.Set(2, 1, {0, 0, 0, 200});
    atlas.Set(3, 3, {0, 0, 0, 129});
    atlas.Set(1, 2, {0, 0, 0, 128});  // not above the threshold
    atlas.Set(6, 6, {0, 0, 0, 255});  // outside the cell
    // Alpha must exceed 128, so 200 and 129 count: columns 2 to 3 and rows 1 to 3 give width 2,
    // height 3.
    EXPECT_EQ(atlas.AlphaBounds(0, 0, 4, 4, 128), (Rect{2, 1, 2, 3}));
    EXPECT_FALSE(atlas.AlphaBounds(4, 0, 4, 4, 128));
    // The cell is cut to the image, and the box is counted from the image's corner, not from (-5,
    // -5).
    EXPECT_EQ(atlas.AlphaBounds(-5, -5, 100, 100, 0), (Rect{1, 1, 6, 6}));
}

}  // namespace
}  // namespace engine
