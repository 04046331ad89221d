/*
 * Compares small one-colour bitmaps through AreImagesIdentical, changing single pixels between
 * calls. The expectations treat a picture as what shows once it is blended over white, whatever
 * its pixel format. Sizes must match too, and a null or empty image equals nothing.
 */
#include "core/ImageComparison.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

std::unique_ptr<Bitmap> Filled(int w, int h, ARGB colour, PixelFormat format = PixelFormat32bppARGB) {
    auto b = std::make_unique<Bitmap>(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel(x, y, Color(colour));
    return b;
}

}  // namespace

TEST(ImageComparison, ColoursUnderFullyTransparentPixelsDoNotCount) {
    auto a = Filled(6, 4, 0xFF336699);
    auto b = Filled(6, 4, 0xFF336699);
    a->SetPixel(2, 1, Color(0x00FF0000));
    b->SetPixel(2, 1, Color(0x0000FF00));
    EXPECT_TRUE(AreImagesIdentical(a.get(), b.get()));

    // A transparent pixel is white over white, so it also matches opaque white.
    b->SetPixel(2, 1, Color(0xFFFFFFFF));
    EXPECT_TRUE(AreImagesIdentical(a.get(), b.get()));

    b->SetPixel(2, 1, Color(0xFFFFFFFE));
    EXPECT_FALSE(AreImagesIdentical(a.get(), b.get()));
    // Alpha 1 is enough to show: red at 1/255 over white leaves green and blue at 254, one step
    // short of the other picture's 255.
    b->SetPixel(2, 1, Color(0x01FF0000));
    EXPECT_FALSE(AreImagesIdentical(a.get(), b.get()));
}

TEST(ImageComparison, EqualPicturesInOtherPixelFormatsAreIdentical) {
    auto argb = Filled(5, 5, 0xFF808040);
    auto pargb = Filled(5, 5, 0xFF808040, PixelFormat32bppPARGB);
    auto rgb = Filled(5, 5, 0xFF808040, PixelFormat24bppRGB);
    EXPECT_TRUE(AreImagesIdentical(argb.get(), pargb.get()));
    EXPECT_TRUE(AreImagesIdentical(argb.get(), rgb.get()));
    // One step of blue in the last pixel must be noticed, so the comparison has to reach the far
    // corner.
    rgb->SetPixel(4, 4, Color(0xFF808041));
    EXPECT_FALSE(AreImagesIdentical(argb.get(), rgb.get()));
}

TEST(ImageComparison, DifferentSizesDifferEvenWhenBothBlendToPlainWhite) {
    auto tall = Filled(10, 20, 0x00000000);
    auto wide = Filled(20, 10, 0x00000000);
    // Both hold 200 transparent pixels, so only the width and height tell them apart.
    EXPECT_FALSE(AreImagesIdentical(tall.get(), wide.get()));
    auto tallToo = Filled(10, 20, 0x00123456);
    EXPECT_TRUE(AreImagesIdentical(tall.get(), tallToo.get()));
}

TEST(ImageComparison, MissingOrEmptyImagesAreNeverIdentical) {
    auto a = Filled(2, 2, 0xFF000000);
    Bitmap empty(0, 0);
    Bitmap empty2(0, 0);
    EXPECT_FALSE(AreImagesIdentical(a.get(), nullptr));
    EXPECT_FALSE(AreImagesIdentical(nullptr, nullptr));
    EXPECT_FALSE(AreImagesIdentical(&empty, &empty2));
    EXPECT_TRUE(AreImagesIdentical(a.get(), a.get()));
}
