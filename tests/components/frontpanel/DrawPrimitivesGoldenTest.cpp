// A module's front panel of drawing primitives at zoom 8, against a picture kept under tests/.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/ComponentCreation.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/GoldenImage.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewValueSource;

// Components inside one module: a front-panel GUI and primitives on its View output in link order.
struct Panel {
    // The order matters: the module needs the synth's root as its parent, and the GUI needs the
    // module. AddComponent takes over each new component and hands back a plain pointer, which is
    // what the members keep. The view of 30 × 16 grid units is 240 × 128 pixels at zoom 8, the
    // size of the test's canvas.
    Panel() {
        CInstCustom* root = synth.GetRootModule();
        module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 2, 2)));
        gui = static_cast<CInstModuleGui*>(module->GetContents().AddComponent(
            CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        gui->SetViewRect(false, Gdiplus::RectF(0, 0, 30, 16));
    }
    // Each primitive is linked straight to the GUI's output 0, side by side and not one behind
    // another, so the order of these calls is the link order.
    CInst* Primitive(std::int16_t type) {
        CInst* component = module->GetContents().AddComponent(CreateComponent(type, &synth, module, 0, 0));
        Link(*static_cast<CConnectorOut*>(gui->GetOutputForLink(0)), *component, 0);
        return component;
    }
    // The new output takes the type of the input it feeds, so one source class serves areas, pens,
    // colours, numbers, text and bitmaps. The caller then sets the field that this type reads.
    ViewValueSource* Source(CInst& component, int input) {
        auto* source = static_cast<ViewValueSource*>(
            module->GetContents().AddComponent(std::make_unique<ViewValueSource>(&synth, module)));
        source->AddOutput(static_cast<CConnectorIn*>(component.GetInputForLink(std::int16_t(input)))->GetType());
        Link(source->Out(0), component, input);
        return source;
    }
    void Link(CConnectorOut& from, CInst& to, int input) {
        ConnectComponents(*module, from, *static_cast<CConnectorIn*>(to.GetInputForLink(std::int16_t(input))));
    }
    // A primitive with an area, and a pen or colour on input 2.
    CInst* Shape(std::int16_t type, Gdiplus::RectF area, Gdiplus::ARGB colour, bool pen) {
        CInst* component = Primitive(type);
        Source(*component, 1)->area = area;
        ViewValueSource* style = Source(*component, 2);
        if (pen) {
            // A quarter of a grid unit is 2 pixels at zoom 8.
            style->pen = {colour, 0.25f};
        } else {
            style->colour = colour;
        }
        return component;
    }

    CSynth synth;
    CInstCustom* module;
    CInstModuleGui* gui;
};

TEST(DrawPrimitivesGolden, APanelOfEveryShapeAtZoomEightMatchesThePicture) {
    Panel panel;
    // This opaque rectangle fills the whole view and is linked first, as the background for the
    // shapes that follow. The same goes for the pairs below that share an area: the fill comes
    // before its outline.
    panel.Shape(218, Gdiplus::RectF(0, 0, 30, 16), 0xfff4f0e8, false);
    panel.Shape(219, Gdiplus::RectF(1, 1, 6, 4), 0xff204080, true);
    CInst* rounded = panel.Shape(53, Gdiplus::RectF(8, 1, 6, 4), 0xff40a040, false);
    panel.Source(*rounded, 3)->floatValue = 2;
    panel.Shape(98, Gdiplus::RectF(8, 1, 6, 4), 0xff103010, true);
    panel.Shape(220, Gdiplus::RectF(15, 1, 6, 4), 0xc0e04040, false);
    panel.Shape(221, Gdiplus::RectF(15, 1, 6, 4), 0xff601010, true);
    CInst* arc = panel.Shape(109, Gdiplus::RectF(22, 1, 6, 6), 0xff8020a0, true);
    panel.Source(*arc, 3)->floatValue = 45;
    panel.Source(*arc, 4)->floatValue = 270;
    panel.Shape(62, Gdiplus::RectF(1, 6, 6, 3), 0xff000000, true);
    CInst* text = panel.Shape(96, Gdiplus::RectF(8, 6, 13, 3), 0xff202020, false);
    // Bytes above 127 put the text conversion into the picture. The first escape ends at the t,
    // which is not a hex digit.
    panel.Source(*text, 3)->stringValue = "Quillmere \xe9t\xe9";

    // The source keeps a plain pointer to this bitmap, so it has to stay alive until DrawPanel is
    // done.
    const auto bitmap = std::make_unique<Gdiplus::Bitmap>(16, 16, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color((x / 4 + y / 4) % 2 ? 0xff3060c0 : 0xffffd040));
    CInst* image = panel.Primitive(106);
    panel.Source(*image, 1)->area = Gdiplus::RectF(1, 10, 4, 4);
    panel.Source(*image, 2)->bitmap = bitmap.get();

    CInst* linear = panel.Primitive(446);
    panel.Source(*linear, 1)->area = Gdiplus::RectF(7, 10, 10, 5);
    panel.Source(*linear, 2)->stringValue = "rect";
    panel.Source(*linear, 3)->colour = 0xffff8000;
    panel.Source(*linear, 4)->colour = 0xff0040ff;
    panel.Source(*linear, 5)->floatValue = 30;

    CInst* radial = panel.Primitive(447);
    panel.Source(*radial, 1)->area = Gdiplus::RectF(19, 9, 10, 6);
    panel.Source(*radial, 2)->stringValue = "ellipse";
    panel.Source(*radial, 3)->colour = 0xffffffff;
    panel.Source(*radial, 4)->colour = 0xff008060;

    qm::test::Canvas canvas(240, 128);
    canvas.graphics.Clear(Gdiplus::Color(0xffffffff));
    panel.gui->DrawPanel(0, 0, &canvas.graphics, 8, nullptr, false);
    // GDI+ may hold drawing back in a batch, so it is flushed before the bitmap's pixels are
    // compared.
    canvas.graphics.Flush();
    EXPECT_TRUE(qm::test::MatchesGolden(canvas.bitmap, "tests/components/frontpanel/golden/primitives-zoom8.png"));
}

}  // namespace
