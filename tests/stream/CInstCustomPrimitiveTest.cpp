#include "stream/CInstCustomPrimitive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstModuleGui.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScriptedComponent.h"

namespace {

// The dezip's inside: a module with ports and no panel.
constexpr UINT kDezipModule = 4005;
constexpr std::int16_t kDezipType = 535;
constexpr ConnectorTypeId kView = 7;
constexpr float kZoom = 8;
constexpr Gdiplus::ARGB kPainted = 0xffff0000;

// A view component that paints everything it is given red.
class PaintingView : public ScriptedComponent {
public:
    PaintingView(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) { AddInput(kView); }
    void L2R_Draw(TriggerId, Gdiplus::Graphics* graphics, float, float, float, WORD, const Gdiplus::RectF* clip) override {
        Gdiplus::SolidBrush red{Gdiplus::Color(kPainted)};
        graphics->FillRectangle(&red, Gdiplus::RectF(-1000, -1000, 3000, 3000));
        ++draws;
        clips.push_back(clip ? *clip : Gdiplus::RectF(-1, -1, -1, -1));
    }
    int draws = 0;
    // What each draw was given; (-1, -1, -1, -1) for no clip.
    std::vector<Gdiplus::RectF> clips;
};

struct PrimitiveFixture {
    PrimitiveFixture() {
        CInstCustom* root = synth.GetRootModule();
        primitive = static_cast<CInstCustomPrimitive*>(root->GetContents().AddComponent(
            std::make_unique<CInstCustomPrimitive>(kDezipType, &synth, root, 10, 10, kDezipModule)));
    }
    // A front panel placed inside with its view at (1, 1, 4, 2), filled by a painting component.
    // The panel is 8 wide and grows to 6 high for the module's two input rows.
    PaintingView* AddFrontPanel() {
        auto* gui = static_cast<CInstModuleGui*>(primitive->GetContents().AddComponent(
            CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, primitive, 0, 0)));
        auto* view = static_cast<PaintingView*>(
            primitive->GetContents().AddComponent(std::make_unique<PaintingView>(&synth, primitive)));
        ConnectComponents(*primitive, *static_cast<CConnectorOut*>(gui->GetOutputForLink(0)), view->In(0));
        gui->SetViewRect(false, Gdiplus::RectF(0, 0, 4, 2));
        return view;
    }
    // The pixel at a point in grid units.
    Gdiplus::ARGB At(Gdiplus::Bitmap& bitmap, float x, float y) {
        Gdiplus::Color pixel;
        bitmap.GetPixel(static_cast<Gdiplus::INT>(x * kZoom), static_cast<Gdiplus::INT>(y * kZoom), &pixel);
        return pixel.GetValue();
    }

    CSynth synth;
    CInstCustomPrimitive* primitive = nullptr;
};

TEST(CInstCustomPrimitiveDrawing, WithoutAPanelItIsItsSymbol) {
    PrimitiveFixture f;
    ASSERT_EQ(f.primitive->GetDisplayedPanel(), nullptr);
    const PrimitiveSymbolData* symbol = f.primitive->GetSymbol();
    ASSERT_NE(symbol, nullptr);
    const Gdiplus::RectF body = f.primitive->GetBodyRect(1);
    EXPECT_TRUE(body.Equals(Gdiplus::RectF(symbol->m_bodyRect.X + 10, symbol->m_bodyRect.Y + 10,
                                           symbol->m_bodyRect.Width, symbol->m_bodyRect.Height)));
}

TEST(CInstCustomPrimitiveDrawing, WithAFrontPanelABackgroundAndTitleFrameThePanelsView) {
    PrimitiveFixture f;
    PaintingView* view = f.AddFrontPanel();
    CInstModuleGui* panel = f.primitive->GetDisplayedPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(f.primitive->GetWidth(), 8);
    ASSERT_EQ(f.primitive->GetHeight(), 6);
    ASSERT_TRUE(panel->m_placement.Equals(Gdiplus::RectF(1, 1, 4, 2)));
    EXPECT_TRUE(f.primitive->GetBodyRect(1).Equals(Gdiplus::RectF(8, 9, 10, 7)));
    EXPECT_TRUE(f.primitive->GetLabelRect(10, 10).Equals(Gdiplus::RectF(9, 7.5f, 8, 2)));

    Gdiplus::Bitmap bitmap(200, 200);
    Gdiplus::Graphics graphics(&bitmap);
    f.primitive->Draw(&graphics, 10, 10, kZoom);

    EXPECT_EQ(view->draws, 1);
    // The background spans (9, 9) to (17, 16) with the 1.5 high white title along its top; the
    // panel's view lies over it at (11, 11) to (15, 13).
    EXPECT_EQ(f.At(bitmap, 10.2f, 9.7f), 0xffffffffu);
    EXPECT_EQ(f.At(bitmap, 16.0f, 9.7f), 0xffffffffu);
    EXPECT_EQ(f.At(bitmap, 10.2f, 12.2f), StdPrimitiveBodyColour);
    EXPECT_EQ(f.At(bitmap, 15.5f, 14.5f), StdPrimitiveBodyColour);
    EXPECT_EQ(f.At(bitmap, 11.5f, 11.5f), kPainted);
    EXPECT_EQ(f.At(bitmap, 14.5f, 12.5f), kPainted);
    // Nothing above the title; the shadow falls to the right and below.
    EXPECT_EQ(f.At(bitmap, 13, 8.5f) >> 24, 0u);
    EXPECT_NE(f.At(bitmap, 17.2f, 16.2f) >> 24, 0u);
}

TEST(CInstCustomPrimitiveDrawing, ThePanelsViewGetsTheCallersClipRelativeToItself) {
    PrimitiveFixture f;
    PaintingView* view = f.AddFrontPanel();
    Gdiplus::Bitmap bitmap(200, 200);
    Gdiplus::Graphics graphics(&bitmap);
    f.primitive->Draw(&graphics, 10, 10, kZoom);
    // Pixels from the view's second grid unit to past its right end.
    const Gdiplus::RectF clip(12 * kZoom, 11 * kZoom, 10 * kZoom, kZoom);
    f.primitive->Draw(&graphics, 10, 10, kZoom, &clip);
    ASSERT_EQ(view->clips.size(), 2u);
    EXPECT_TRUE(view->clips[0].Equals(Gdiplus::RectF(-1, -1, -1, -1)));
    EXPECT_TRUE(view->clips[1].Equals(Gdiplus::RectF(kZoom, 0, 3 * kZoom, kZoom)));
}

}  // namespace
