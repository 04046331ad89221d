#pragma once
// A rendered picture checked against a PNG kept under tests/. Text is drawn with the machine's
// fonts, so pixels may differ a little; the check allows a share of pixels to differ by more than
// a channel tolerance once both are seen over white. With QM_UPDATE_GOLDEN=1 in the environment
// the PNG is written from the rendering instead (look at it before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/GdiplusHelpers.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "TestPaths.h"

namespace qm::test {

// The defaults let the anti-aliased edges of a few glyphs move, but not a wire change colour.
// The defaults let the anti-aliased edges of a few glyphs move, but not a wire change colour.
struct GoldenTolerance {
    int channel = 40;
    double differingShare = 0.001;
};

inline int ChannelOverWhite(Gdiplus::ARGB argb, int shift) {
    const int alpha = int(argb >> 24);
    const int c = int((argb >> shift) & 0xff);
    return (c * alpha + 255 * (255 - alpha) + 127) / 255;
}

// Pixels whose colour over white differs by more than the tolerance in some channel; -1 when the
// sizes differ.
inline long CountDifferingPixels(Gdiplus::Bitmap& a, Gdiplus::Bitmap& b, int tolerance) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    long differing = 0;
    for (UINT y = 0; y < a.GetHeight(); ++y) {
        for (UINT x = 0; x < a.GetWidth(); ++x) {
            Gdiplus::Color ca, cb;
            a.GetPixel(Gdiplus::INT(x), Gdiplus::INT(y), &ca);
            b.GetPixel(Gdiplus::INT(x), Gdiplus::INT(y), &cb);
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d = ChannelOverWhite(ca.GetValue(), shift) - ChannelOverWhite(cb.GetValue(), shift);
                if (std::abs(d) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

// relativePath is taken from the source tree's root, e.g. "tests/core/golden/picture.png".
inline ::testing::AssertionResult MatchesGolden(Gdiplus::Bitmap& rendered, const std::string& relativePath,
                                                GoldenTolerance tolerance = {}) {
    const std::u16string path = Cp1252ToUtf16(std::string(QM_SOURCE_DIR) + "/" + relativePath);
    const char* update = std::getenv("QM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        CLSID png;
        if (GetEncoderClsid(u"image/png", &png) < 0 || rendered.Save(path.c_str(), &png) != Gdiplus::Ok)
            return ::testing::AssertionFailure() << "could not write " << relativePath;
        return ::testing::AssertionSuccess() << "wrote " << relativePath;
    }
    Gdiplus::Bitmap golden(path.c_str());
    if (golden.GetLastStatus() != Gdiplus::Ok || golden.GetWidth() == 0)
        return ::testing::AssertionFailure() << "no golden picture " << relativePath
                                             << " (run with QM_UPDATE_GOLDEN=1 to write it)";
    const long differing = CountDifferingPixels(rendered, golden, tolerance.channel);
    if (differing < 0)
        return ::testing::AssertionFailure() << "size " << rendered.GetWidth() << "x" << rendered.GetHeight()
                                             << ", golden " << golden.GetWidth() << "x" << golden.GetHeight();
    const double share = double(differing) / (double(rendered.GetWidth()) * rendered.GetHeight());
    if (share > tolerance.differingShare)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << relativePath;
    return ::testing::AssertionSuccess();
}

}  // namespace qm::test
