// The drawing layer's costs on the paths front panels use most: filled rounded shapes, text,
// and blitting premultiplied bitmaps with and without a colour matrix.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gdiplus/Gdiplus.h"
#include "support/ColorMatrixReference.h"

using namespace Gdiplus;

namespace {

// Traces the outline clockwise from the top left. d is the corner's diameter, so d = 8 gives a
// radius of 4: the first arc ends at x + 4 while the line begins at x + 8. GDI+ joins consecutive
// segments of an open figure with a straight line, which fills such gaps.
void AddRoundRect(GraphicsPath& p, REAL x, REAL y, REAL w, REAL h, REAL d) {
    p.AddArc(x, y, d, d, 180, 90);
    p.AddLine(x + d, y, x + w - d, y);
    p.AddArc(x + w - d, y, d, d, 270, 90);
    p.AddLine(x + w, y + d, x + w, y + h - d);
    p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    p.AddLine(x + w - d, y + h, x + d, y + h);
    p.AddArc(x, y + h - d, d, d, 90, 90);
    // Closing draws the left edge, from the end of the last arc back to the start of the first; no
    // AddLine covers it.
    p.CloseFigure();
}

void BM_FillRoundRects10000(benchmark::State& state) {
    Bitmap target(1024, 768, PixelFormat32bppPARGB);
    Graphics g(&target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    // Half-transparent, so each fill has to blend with what the target already holds.
    SolidBrush brush(Color(128, 128, 128, 128));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The path is built inside the timed loop, so its construction is part of the cost per
            // shape.
            GraphicsPath p;
            // 100 shapes a row: i = 250 lands at (500, 14), and the last, i = 9999, at (990, 693),
            // still inside the bitmap. Steps of 10 and 7 make the 24 x 12 shapes overlap.
            AddRoundRect(p, REAL(i % 100) * 10, REAL(i / 100) * 7, 24, 12, 8);
            g.FillPath(&brush, &p);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FillRoundRects10000)->Unit(benchmark::kMillisecond);

void BM_DrawStrings1000(benchmark::State& state) {
    Bitmap target(1024, 768, PixelFormat32bppPARGB);
    Graphics g(&target);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(u"Arial", 11, FontStyleRegular, UnitPixel);
    SolidBrush brush(Color(255, 0, 0, 0));
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetLineAlignment(StringAlignmentCenter);
    const std::u16string text = u"Component label 123";
    for (auto _ : state) {
        // Eight labels a row; i = 999 is placed at (896, 744) and its 14-pixel box ends at 758, so
        // no label is clipped by the bitmap's edge.
        for (int i = 0; i < 1000; ++i)
            g.DrawString(text.c_str(), INT(text.size()), &font,
                         RectF(REAL(i % 8) * 128, REAL(i / 8) * 6, 120, 14), &format, &brush);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawStrings1000)->Unit(benchmark::kMillisecond);

void Blit(benchmark::State& state, const ColorMatrix* matrix) {
    Bitmap source(512, 512, PixelFormat32bppPARGB);
    {
        // The inner block ends this Graphics before the bitmap is used as a source.
        Graphics g(&source);
        // Alpha runs from 200 to 255, so the blit cannot be a plain copy.
        LinearGradientBrush brush(RectF(0, 0, 512, 512), Color(200, 255, 0, 0), Color(255, 0, 0, 255), 45.0f);
        g.FillRectangle(&brush, 0, 0, 512, 512);
    }
    Bitmap target(600, 600, PixelFormat32bppPARGB);
    Graphics g(&target);
    ImageAttributes attributes;
    if (matrix) attributes.SetColorMatrix(matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    for (auto _ : state)
        g.DrawImage(&source, RectF(10, 10, 512, 512), 0, 0, 512, 512, UnitPixel, matrix ? &attributes : nullptr);
}

void BM_BlitPargb512(benchmark::State& state) { Blit(state, nullptr); }
BENCHMARK(BM_BlitPargb512)->Unit(benchmark::kMicrosecond);

void BM_BlitPargb512Opacity(benchmark::State& state) {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    // Only alpha is scaled: a source alpha of 200 becomes 100.
    m.m[3][3] = 0.5f;
    Blit(state, &m);
}
BENCHMARK(BM_BlitPargb512Opacity)->Unit(benchmark::kMicrosecond);

void BM_BlitPargb512GreyMatrix(benchmark::State& state) {
    // The grey-out matrix of faded icons: every channel mixes in the other two.
    const REAL f = 1, g = 1 / (1 + 2 * f);
    ColorMatrix m{};
    // With f = 1, g is 1/3 and all nine entries are equal, so pure red (255, 0, 0) becomes (85,
    // 85, 85).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = i == j ? g : g * f;
    m.m[3][3] = 0.7f;
    m.m[4][4] = 1;
    Blit(state, &m);
}
BENCHMARK(BM_BlitPargb512GreyMatrix)->Unit(benchmark::kMicrosecond);

void BM_BlitPargb512SepiaMatrix(benchmark::State& state) {
    ColorMatrix m = qm::test::SepiaMatrix();
    Blit(state, &m);
}
BENCHMARK(BM_BlitPargb512SepiaMatrix)->Unit(benchmark::kMicrosecond);

}  // namespace
