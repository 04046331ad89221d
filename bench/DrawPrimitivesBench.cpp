// A front panel of 1,000 drawing primitives (filled rectangles, ellipse outlines, lines and filled
// rounded rectangles, in turn) on one View output, drawn at zoom 8: each pulls its area and its
// colour or pen from a value source, draws, and forwards. The baseline draws the same shapes with
// the same brushes and pens straight through the drawing layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/GdiplusHelpers.h"
#include "support/ViewRig.h"

namespace {

constexpr int kShapes = 1000;
constexpr float kZoom = 8.0f;
// The order matters: shape i takes type i % 4, and the baseline's switch has to draw each of these
// ids with the matching call.
constexpr std::int16_t kTypes[] = {218, 221, 62, 53};

// One primitive, with its area in panel units before zoom; both benchmarks are built from the same
// list.
struct Shape {
    std::int16_t type;
    Gdiplus::RectF area;
    Gdiplus::ARGB colour;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    for (int i = 0; i < kShapes; ++i) {
        // Forty shapes to a row on a 1.5 unit pitch, so shape 41 sits at (1.5, 1.5). The last
        // column ends at 59.75 and the last row at 37.25, which at zoom 8 is 478 by 298 pixels and
        // fits the 480 by 400 canvas.
        const float x = static_cast<float>(i % 40) * 1.5f, y = static_cast<float>(i / 40) * 1.5f;
        // The product wraps in 32 bits and the shift leaves 24 of them for red, green and blue,
        // under a full alpha. Shape 1 gets 0xff9e3779.
        shapes.push_back({kTypes[i % 4], Gdiplus::RectF(x, y, 1.25f, 1.25f),
                          0xff000000u | static_cast<Gdiplus::ARGB>(i * 2654435761u >> 8)});
    }
    return shapes;
}

void BM_PanelOfPrimitives(benchmark::State& state) {
    qm::test::ViewRig rig;
    for (const Shape& shape : Shapes()) {
        CInst* primitive = rig.Primitive(shape.type);
        // Input 1 supplies the area and input 2 the style.
        rig.Source(*primitive, 1)->area = shape.area;
        qm::test::ViewValueSource* style = rig.Source(*primitive, 2);
        // Colour and pen are both set, so the same setup serves filled and outlined types alike.
        style->colour = shape.colour;
        style->pen = {shape.colour, 0.125f};
    }
    qm::test::Canvas canvas(480, 400);
    for (auto _ : state) {
        rig.Draw(canvas.graphics, kZoom);
        // Flushing inside the timed loop charges drawing that is still pending to the frame that
        // issued it.
        canvas.graphics.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_PanelOfPrimitives)->Unit(benchmark::kMillisecond);

void BM_PanelOfPrimitivesBaseline(benchmark::State& state) {
    const std::vector<Shape> shapes = Shapes();
    qm::test::Canvas canvas(480, 400);
    Gdiplus::Graphics& graphics = canvas.graphics;
    for (auto _ : state) {
        for (const Shape& shape : shapes) {
            // The zoom is applied by hand here: shape 41 becomes a 10 by 10 pixel area at (12,
            // 12).
            const Gdiplus::RectF pixels(shape.area.X * kZoom, shape.area.Y * kZoom, shape.area.Width * kZoom,
                                        shape.area.Height * kZoom);
            const Gdiplus::Color colour(shape.colour);
            switch (shape.type) {
                case 218: {
                    const Gdiplus::SolidBrush brush(colour);
                    graphics.FillRectangle(&brush, pixels);
                    break;
                }
                case 221: {
                    // 0.125 units at zoom 8 make a pen one pixel wide.
                    const Gdiplus::Pen pen(colour, kZoom * 0.125f);
                    graphics.DrawEllipse(&pen, pixels);
                    break;
                }
                case 62: {
                    const Gdiplus::Pen pen(colour, kZoom * 0.125f);
                    graphics.DrawLine(&pen, pixels.X, pixels.Y, pixels.X + pixels.Width, pixels.Y + pixels.Height);
                    break;
                }
                // Takes type 53, and would also take an id added to kTypes without a case of its
                // own.
                default: {
                    const Gdiplus::SolidBrush brush(colour);
                    FillRoundRect(&graphics, &brush, pixels, kZoom);
                    break;
                }
            }
        }
        graphics.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_PanelOfPrimitivesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
