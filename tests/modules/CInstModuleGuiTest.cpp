/*
 * Exercises module GUI panels from construction and placement through their stored record to the
 * messages that pass through them. Draws, mouse messages and cursor queries enter a panel and
 * leave through its View output, shifted into the coordinates of its view, while redraw and
 * window-area requests travel the other way and are shifted back. PanelFixture builds one panel
 * inside a module of the root, and NestedFixture links a second panel behind it. ViewProbe sits at
 * the end of the chain and records what arrives. Many expected numbers follow from the fixtures'
 * positions, so moving a fixture changes the results of several tests.
 */
#include "modules/CInstModuleGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/MousePositionInfo.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGuiSupersed.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Region.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"
#include "support/TestModule.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;
using qm::test::ScopedRunMode;

constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kBoolean = 15;

// A view component inside a panel: records the draws, mouse messages and cursor queries that
// reach its View input, and can ask for the mouse and redraws through it.
class ViewProbe : public ScriptedComponent {
public:
    ViewProbe(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) {
        AddInput(kView);
        AddOutput(kView);
    }
    // The clip field is the rectangle handed over as an argument, while graphicsClip is what the
    // graphics object itself was limited to at that moment. They are kept apart because a panel
    // may restrict one without passing the other.
    struct Draw {
        float zoom, dx, dy;
        bool hasClip;
        Gdiplus::RectF clip;
        Gdiplus::RectF graphicsClip;
    };
    // Copies the clip by value, since the pointer belongs to the caller, and does not call the
    // base class, so a draw ends here.
    void L2R_Draw(TriggerId, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                  const Gdiplus::RectF* clip) override {
        Draw draw{zoom, dx, dy, clip != nullptr, clip ? *clip : Gdiplus::RectF(), Gdiplus::RectF()};
        if (graphics) graphics->GetClipBounds(&draw.graphicsClip);
        draws.push_back(draw);
    }
    // The coordinates must be copied during the call: the panel shifts the message for the
    // delivery, and the tests expect the caller's message to have its old position again
    // afterwards.
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override {
        points.push_back(Gdiplus::PointF(message->x, message->y));
        ScriptedComponent::L2R_MouseEvent(id, message, index);
    }
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId, Gdiplus::PointF* point, WORD) override {
        cursorPoints.push_back(*point);
        // Returns the address of the probe's own member, so a test can tell by identity that the
        // answer came from this probe.
        return &cursor;
    }
    std::vector<Draw> draws;
    std::vector<Gdiplus::PointF> points;
    std::vector<Gdiplus::PointF> cursorPoints;
    MousePositionInfo cursor{3, CString()};
};

// A module in the engine's root holding one GUI of the type, optionally frameless.
struct PanelFixture {
    explicit PanelFixture(std::int16_t type = CInstModuleGui::kFrontPanelTypeId) {
        // The position (20, 30) enters the expected values of the window mouse and window area
        // tests.
        module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 30)));
        gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(type, &synth, module, 2, 2)));
    }
    // Links a Boolean source answering true to the input.
    ScriptedComponent* SwitchOn(int input) {
        // The tests pass 1 to let mouse moves through to the view and 2 to take the frame away.
        auto* source = static_cast<ScriptedComponent*>(
            module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
        source->AddOutput(kBoolean);
        // Set before the link is made, so that a read during connecting already sees true.
        source->boolValue = true;
        ConnectComponents(*module, source->Out(0), *static_cast<CConnectorIn*>(gui->GetInputForLink(
                                                         static_cast<std::int16_t>(input))));
        return source;
    }
    // Adds a new probe beside the panel, in the panel's own module, and links it to output 0. A
    // second call for the same panel gives that output a second link, which the capture test
    // relies on.
    ViewProbe* Probe(CInstModuleGui& on) {
        CInstCustom* parent = on.GetParent();
        auto* probe = static_cast<ViewProbe*>(
            parent->GetContents().AddComponent(std::make_unique<ViewProbe>(&synth, parent)));
        ConnectComponents(*parent, *static_cast<CConnectorOut*>(on.GetOutputForLink(0)), probe->In(0));
        return probe;
    }

    // Must stay declared before root, whose initializer calls it; members are initialized in
    // declaration order.
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* module = nullptr;
    CInstModuleGui* gui = nullptr;
};

bool Same(const Gdiplus::RectF& a, const Gdiplus::RectF& b) { return a.Equals(b) != FALSE; }

// --- Construction and geometry

TEST(CInstModuleGuiGeometry, NewPanelsHaveTheirSizesAndThePlacementOneOneTwoOne) {
    for (const auto& [type, width, height] : {std::tuple<std::int16_t, float, float>{1191, 6, 3}, {1192, 20, 8},
                                              {16, 6, 3}, {400, 20, 8}}) {
        PanelFixture panel(type);
        EXPECT_EQ(panel.gui->m_width, width) << type;
        EXPECT_EQ(panel.gui->m_height, height) << type;
        // In a 6 by 3 panel this fills the whole room inside the frame: 6 - 1 - 3 = 2 wide and 3 -
        // 1 - 1 = 1 high. The larger properties panels start with the same small view.
        EXPECT_TRUE(Same(panel.gui->m_placement, Gdiplus::RectF(1, 1, 2, 1))) << type;
        EXPECT_EQ(panel.gui->IsPropertiesPanel(), type == 1192 || type == 400) << type;
        ASSERT_EQ(panel.module->GetGuis().size(), 1u) << type;
    }
}

TEST(CInstModuleGuiGeometry, SetViewRectSizesThePanelAroundTheView) {
    PanelFixture framed;
    // The frame is added around the requested view: 10 + 1 + 3 = 14 wide and 5 + 1 + 1 = 7 high.
    // The module takes over the new width as well.
    framed.gui->SetViewRect(false, Gdiplus::RectF(0, 0, 10, 5));
    EXPECT_EQ(framed.gui->m_width, 14.0f);
    EXPECT_EQ(framed.gui->m_height, 7.0f);
    EXPECT_EQ(framed.module->GetWidth(), 14);

    PanelFixture frameless;
    // Without a frame the panel is exactly as large as its view, 10 by 5, so the view touches all
    // four margins and the flags report every edge.
    frameless.SwitchOn(2);
    ASSERT_FALSE(frameless.gui->HasFrame());
    frameless.gui->m_placement = Gdiplus::RectF(-1, 0, 2, 1);
    frameless.gui->SetViewRect(true, Gdiplus::RectF(3, 4, 10, 5));
    EXPECT_EQ(frameless.gui->m_width, 10.0f);
    EXPECT_EQ(frameless.gui->m_height, 5.0f);
    EXPECT_EQ(frameless.gui->GetMarginFlags(), RectEdgeBool::All);
    EXPECT_TRUE(Same(frameless.gui->GetViewRect(), Gdiplus::RectF(3, 4, 10, 5)));
}

std::string Text(const Gdiplus::RectF& r) {
    return std::to_string(r.X) + " " + std::to_string(r.Y) + " " + std::to_string(r.Width) + " " +
           std::to_string(r.Height);
}

// Framed panels: the view lies between (1, 1) and (width - 3, height - 1).
TEST(CInstModuleGuiGeometry, ClampPlacementKeepsTheViewInsideTheMarginsAndIsStable) {
    struct Case {
        float width, height;
        Gdiplus::RectF placement;
        Gdiplus::RectF clamped;
    };
    // In the third row y rises from -2 to 1, which cuts the height from 6 to 3. In the fourth the
    // view would end at 19, beyond the limit of 17, so it slides left to 13 without shrinking. The
    // 6 by 3 panel leaves room for 2 by 1 only.
    const Case cases[] = {
        {20, 10, {-3, 1, 10, 2}, {1, 1, 6, 2}},   // px moves to 1 and pw shrinks by 4
        {20, 10, {-3, 1, 3, 2}, {1, 1, 1, 2}},    // never below 1
        {20, 10, {1, -2, 4, 6}, {1, 1, 4, 3}},
        {20, 10, {15, 1, 4, 2}, {13, 1, 4, 2}},   // right margin: 20 - 3
        {20, 10, {2, 2, 30, 4}, {1, 2, 16, 4}},   // wider than the room: shrunk to it
        {6, 3, {2, 2, 10, 4}, {1, 1, 2, 1}},
        // No room for one unit: the view stays at the minimum instead of flipping between the
        // minimum and the far margin from one clamp to the next.
        {2, 1, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {3, 1, {-4, -4, 8, 8}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        PanelFixture panel;
        panel.gui->m_width = c.width;
        panel.gui->m_height = c.height;
        // Written to the field directly, so the out-of-range rectangle reaches ClampPlacement as
        // it is, without the rounding that SetPlacement applies.
        panel.gui->m_placement = c.placement;
        panel.gui->ClampPlacement();
        EXPECT_TRUE(Same(panel.gui->m_placement, c.clamped)) << Text(c.placement) << " gave " << Text(panel.gui->m_placement);
        // Clamping a clamped rectangle must change nothing, otherwise a panel would drift with
        // repeated layouts.
        panel.gui->ClampPlacement();
        EXPECT_TRUE(Same(panel.gui->m_placement, c.clamped)) << Text(c.placement) << " again gave "
                                                             << Text(panel.gui->m_placement);
    }
}

TEST(CInstModuleGuiGeometry, SetPlacementRoundsTiesToEvenThenClamps) {
    struct Case {
        float width, height;
        Gdiplus::RectF asked;
        Gdiplus::RectF placed;
    };
    // Both ties go to the even neighbour, so 1.5 and 2.5 become 2, while 10.4 becomes 10 and 3.6
    // becomes 4. In the 6 by 3 panel the rounded (2, 2, 10, 4) is then clamped to the room of 2 by
    // 1 at (1, 1).
    const Case cases[] = {
        {20, 10, {1.5f, 2.5f, 10.4f, 3.6f}, {2, 2, 10, 4}},
        {6, 3, {1.5f, 2.5f, 10.4f, 3.6f}, {1, 1, 2, 1}},  // a new front panel
        {20, 10, {2, 2, 30, 4}, {1, 2, 16, 4}},
    };
    for (const Case& c : cases) {
        PanelFixture panel;
        panel.gui->m_width = c.width;
        panel.gui->m_height = c.height;
        panel.gui->SetPlacement(c.asked, true);
        EXPECT_TRUE(Same(panel.gui->m_placement, c.placed)) << Text(c.asked) << " gave " << Text(panel.gui->m_placement);
    }
    PanelFixture inside;
    inside.gui->m_width = 20;
    inside.gui->m_height = 10;
    inside.gui->SetPlacement(Gdiplus::RectF(1.5f, 2.5f, 10.4f, 3.6f), true);
    // The placed view (2, 2, 10, 4) ends at 12 and 6, short of the limits 17 and 9, and starts
    // past 1 on both axes, so no margin flag is set.
    EXPECT_EQ(inside.gui->GetMarginFlags(), 0);
}

TEST(CInstModuleGuiGeometry, LeftAnchorKeepsTheRightEdgeWhenTheEnclosingViewGrows) {
    PanelFixture outer;
    // The nested GUI's View input reaches the outer GUI's view area.
    CInstCustom* inner = static_cast<CInstCustom*>(outer.module->GetContents().AddComponent(
        std::make_unique<CInstCustom>(1, &outer.synth, outer.module, 5, 5)));
    auto* nested = static_cast<CInstModuleGui*>(
        inner->GetContents().AddComponent(CreateComponent(1191, &outer.synth, inner, 0, 0)));
    // The relay hands out a pointer to this local, so changing its width later changes what the
    // nested panel reads on its next query.
    Gdiplus::RectF area(0, 0, 20, 10);
    // Together with the placement size this puts the view at x 8 to 14 within the enclosing area.
    nested->m_viewX = 8;
    nested->m_placement = Gdiplus::RectF(1, 1, 6, 2);
    // The relay answers the enclosing view area.
    class AreaRelay : public ScriptedComponent {
    public:
        using ScriptedComponent::ScriptedComponent;
        Gdiplus::RectF* R2L_GetViewArea(TriggerId, WORD) override { return area; }
        Gdiplus::RectF* area = nullptr;
    };
    auto* areaRelay = static_cast<AreaRelay*>(
        inner->GetContents().AddComponent(std::make_unique<AreaRelay>(&outer.synth, inner)));
    areaRelay->AddOutput(kView);
    areaRelay->area = &area;
    ConnectComponents(*inner, areaRelay->Out(0), *static_cast<CConnectorIn*>(nested->GetInputForLink(0)));
    // The relay has to be linked first, because the anchor is computed from the size of the
    // enclosing area.
    nested->SetEdgeFlags(true, RectEdgeBool::Left, true);
    ASSERT_NE(nested->GetAnchor(), nullptr);
    // The anchor stores the view's position relative to the far corner of the area, 8 - 20 = -12
    // and 0 - 10 = -10, together with the view's own size.
    EXPECT_TRUE(Same(*nested->GetAnchor(), Gdiplus::RectF(8 - 20, 0 - 10, 6, 2)));
    area.Width = 25;
    nested->L2R_ViewAreaChanged(nested->NextTriggerId(), 0);
    // The left edge moves with the area to 25 - 12 = 13, while the right edge stays at 8 + 6 = 14,
    // which leaves a width of 1. The vertical position is untouched because only the left edge is
    // anchored.
    EXPECT_TRUE(Same(nested->GetViewRect(), Gdiplus::RectF(13, 0, 1, 2)));
}

// --- Record

struct GuiRecordCase {
    std::int16_t version;
    BYTE margin;
    bool anchor;
};

// Builds the byte layout that LoadData reads: view position, panel size, anchor part, margin byte,
// optional placement, and the shown-in-parent byte. The size is stored as integers before version
// 155 and as floats from then on, and the anchor part exists only from 155.
Bytes GuiRecord(std::int16_t version, BYTE margin, bool anchor, float width = 12, float height = 6) {
    ArchiveBytes bytes;
    bytes.F32(2).F32(3);
    if (version < 155)
        bytes.I32(static_cast<std::int32_t>(width)).I32(static_cast<std::int32_t>(height));
    else
        bytes.F32(width).F32(height);
    if (version >= 155) {
        // The left edge flag is always set here; the 0x10 bit announces that four floats of anchor
        // rectangle follow.
        bytes.U8(static_cast<std::uint8_t>(RectEdgeBool::Left | (anchor ? 0x10 : 0)));
        if (anchor) bytes.F32(-5).F32(-6).F32(4).F32(2);
    }
    bytes.U8(margin);
    // With all four edge bits set the placement is left out, since it can be rebuilt from the
    // panel size.
    if ((margin & 0x0f) != 0x0f) bytes.F32(1).F32(1).F32(4).F32(2);
    bytes.U8(1);
    return bytes.Get();
}

TEST(CInstModuleGuiRecord, OldRecordsStoreIntegerSizesAndNoAnchor) {
    PanelFixture panel;
    std::size_t left = 99;
    left = LoadFromBytes(GuiRecord(154, 0, false), [&](CArchive& ar) { panel.gui->LoadData(ar, 154); });
    // The loader returns the number of unread bytes, so zero means the record was consumed to its
    // end.
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(panel.gui->m_width, 12.0f);
    EXPECT_EQ(panel.gui->m_height, 6.0f);
    EXPECT_EQ(panel.gui->GetAnchorFlags(), 0);
    EXPECT_TRUE(Same(panel.gui->m_placement, Gdiplus::RectF(1, 1, 4, 2)));
}

TEST(CInstModuleGuiRecord, NewRecordsRoundTripByteForByte) {
    // Versions 155 and 160 share one layout, so a record loaded as either must come back unchanged
    // from SaveData, which takes no version. The last case has no placement bytes, and none may
    // appear on saving.
    for (const GuiRecordCase& c : {GuiRecordCase{160, 0x00, true}, GuiRecordCase{160, 0x03, false},
                                   GuiRecordCase{155, 0x0f, true}}) {
        PanelFixture panel;
        const Bytes record = GuiRecord(c.version, c.margin, c.anchor);
        EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { panel.gui->LoadData(ar, c.version); }), 0u);
        EXPECT_EQ(panel.gui->GetAnchorFlags(), RectEdgeBool::Left);
        EXPECT_EQ(panel.gui->GetAnchor() != nullptr, c.anchor);
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { panel.gui->SaveData(ar); }), record) << int(c.margin);
    }
}

TEST(CInstModuleGuiRecord, AllMarginsWithoutFrameRebuildThePlacementUntilRelayout) {
    PanelFixture panel;
    // The frame must be off before loading, as the rebuilt placement depends on it.
    panel.SwitchOn(2);
    const Bytes record = GuiRecord(160, 0x1f, false);
    LoadFromBytes(record, [&](CArchive& ar) { panel.gui->LoadData(ar, 160); });
    // Directly after loading the view is 10 wide, two less than the panel's 12; Relayout then
    // brings it to the full width.
    EXPECT_TRUE(Same(panel.gui->m_placement, Gdiplus::RectF(-1, 0, 10, 6)));
    panel.gui->Relayout();
    EXPECT_TRUE(Same(panel.gui->m_placement, Gdiplus::RectF(-1, 0, 12, 6)));
    // The no-frame bit is written exactly when the GUI has no frame.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { panel.gui->SaveData(ar); }), record);
    PanelFixture framed;
    LoadFromBytes(record, [&](CArchive& ar) { framed.gui->LoadData(ar, 160); });
    const Bytes saved = StoreToBytes([&](CArchive& ar) { framed.gui->SaveData(ar); });
    // Byte 17 is the margin byte: four floats take bytes 0 to 15 and the anchor flags byte 16. The
    // framed panel drops the 0x10 bit it has read, so 0x1f is written as 0x0f.
    EXPECT_EQ(saved[17], 0x0f);
}

TEST(CInstModuleGuiRecord, DamagedValuesAreLimitedAndShortRecordsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PanelFixture panel;
    ArchiveBytes bytes;
    // The fields in order are view position, panel size, an anchor byte announcing a rectangle,
    // that rectangle, and the margin byte. The next line adds the placement and the shown byte.
    bytes.F32(nan).F32(1e30f).F32(nan).F32(1e9f).U8(0x10).F32(nan).F32(0).F32(-4).F32(1e20f).U8(0);
    bytes.F32(nan).F32(2).F32(-1e30f).F32(3).U8(7);
    LoadFromBytes(bytes.Get(), [&](CArchive& ar) { panel.gui->LoadData(ar, 160); });
    EXPECT_EQ(panel.gui->m_viewX, 0.0f);
    EXPECT_LE(panel.gui->m_viewY, 20000.0f);
    // A width that is not a number ends at 6, the width of a new front panel, while the oversized
    // height is cut to the limit of 10000.
    EXPECT_EQ(panel.gui->m_width, 6.0f);
    EXPECT_EQ(panel.gui->m_height, 10000.0f);
    EXPECT_TRUE(std::isfinite(panel.gui->GetAnchor()->X));
    EXPECT_EQ(panel.gui->GetAnchor()->Height, 10000.0f);
    EXPECT_EQ(panel.gui->m_placement.X, 1.0f);
    // A hugely negative width becomes 0 instead of producing a reversed rectangle.
    EXPECT_EQ(panel.gui->m_placement.Width, 0.0f);
    // The stored 7 is reduced to 1, so the field holds a plain yes or no.
    EXPECT_EQ(panel.gui->m_shownInParent, 1);

    PanelFixture cut;
    const Bytes full = GuiRecord(160, 0, true);
    // Cuts the record at each possible length, including zero. The same panel is used for all of
    // them, so a load that assigned fields before reading everything would show up as a width of
    // 12 or a leftover anchor.
    for (std::size_t size = 0; size < full.size(); ++size) {
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(LoadFromBytes(part, [&](CArchive& ar) { cut.gui->LoadData(ar, 160); }), CArchiveException);
        EXPECT_EQ(cut.gui->m_width, 6.0f) << size;
        EXPECT_EQ(cut.gui->GetAnchor(), nullptr) << size;
    }
}

TEST(CInstModuleGuiRecord, TruncatedGuiInsideAModuleLeavesNoGuiRegistered) {
    CSynth synth;
    CInstCustom module(1, &synth, nullptr, 0, 0);
    ArchiveBytes bytes;
    // A module record announcing one front panel, type 1191, that ends before the panel is
    // complete. After the exception the module must not list or display the panel whose loading
    // failed.
    bytes.F32(8).F32(0).F32(0).ShortString("m").U16(1).U16(1);
    bytes.U8(1).U16(1191).U16(0).U16(0).ShortString("").F32(0).F32(0);
    EXPECT_THROW(LoadFromBytes(bytes.Get(), [&](CArchive& ar) { module.Load(ar, 160); }), CArchiveException);
    EXPECT_TRUE(module.GetGuis().empty());
    EXPECT_EQ(module.GetDisplayedPanel(), nullptr);
}

TEST(CInstModuleGuiSupersed, ViewSizeOnOutputsAndPositionFromInputs) {
    for (std::int16_t type : {CInstModuleGuiSupersed::kFrontPanelTypeId, CInstModuleGuiSupersed::kPropertiesPanelTypeId}) {
        PanelFixture panel(type);
        panel.gui->m_placement = Gdiplus::RectF(1, 1, 7, 4);
        EXPECT_EQ(panel.gui->R2L_GetFloat(1, 1), 7.0f);
        EXPECT_EQ(panel.gui->R2L_GetFloat(2, 2), 4.0f);
        // The arguments are the trigger id and the output index, so this asks output 0, which has
        // no number to give and answers 0.
        EXPECT_EQ(panel.gui->R2L_GetFloat(3, 0), 0.0f);
        auto* source = static_cast<ScriptedComponent*>(panel.module->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&panel.synth, panel.module)));
        source->AddOutput(2);
        source->floatValue = 9;
        ConnectComponents(*panel.module, source->Out(0), *static_cast<CConnectorIn*>(panel.gui->GetInputForLink(1)));
        // The source on input 1 supplies the horizontal view position, and a fresh trigger id
        // makes the panel take it over.
        panel.gui->L2R_TriggerId(panel.gui->NextTriggerId(), 1);
        EXPECT_EQ(panel.gui->m_viewX, 9.0f);
    }
}

// --- Drawing through the view chain

TEST(CInstModuleGuiRouting, FullDrawsGoThroughABitmapOneLargerThanTheView) {
    PanelFixture panel;
    ViewProbe* probe = panel.Probe(*panel.gui);
    // At zoom 8 this view covers 80 by 40 pixels, and the extra pixel in each direction makes the
    // bitmap 81 by 41.
    panel.gui->m_placement = Gdiplus::RectF(1, 1, 10, 5);
    Gdiplus::Bitmap target(200, 100);
    Gdiplus::Graphics graphics(&target);
    panel.gui->DrawPanel(1, 1, &graphics, 8, nullptr, true);
    ASSERT_NE(panel.gui->GetCachedBitmap(), nullptr);
    EXPECT_EQ(panel.gui->GetCachedBitmap()->GetWidth(), 81u);
    EXPECT_EQ(panel.gui->GetCachedBitmap()->GetHeight(), 41u);
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(probe->draws[0].zoom, 8.0f);

    // In the exported run modes only panels of modules directly in the shown module keep theirs.
    for (int mode : {2, 3}) {
        ScopedRunMode runMode(mode);
        panel.synth.SetCurrentModule(panel.module);
        panel.gui->DrawPanel(1, 1, &graphics, 8, nullptr, true);
        // The panel's own module is the one shown, so the bitmap left by the draw before must be
        // given up as well. With the root shown, the module lies directly in it and the bitmap
        // comes back.
        EXPECT_EQ(panel.gui->GetCachedBitmap(), nullptr) << mode;
        panel.synth.SetCurrentModule(panel.root);
        panel.gui->DrawPanel(1, 1, &graphics, 8, nullptr, true);
        EXPECT_NE(panel.gui->GetCachedBitmap(), nullptr) << mode;
    }
}

TEST(CInstModuleGuiRouting, HugePanelsAreDrawnLiveWithoutABitmap) {
    PanelFixture panel;
    ViewProbe* probe = panel.Probe(*panel.gui);
    // At zoom 8 this would need a bitmap 72000 pixels wide, so the panel must draw straight to the
    // target and keep none.
    panel.gui->m_placement = Gdiplus::RectF(1, 1, 9000, 2);
    Gdiplus::Bitmap target(20, 20);
    Gdiplus::Graphics graphics(&target);
    panel.gui->DrawPanel(0, 0, &graphics, 8, nullptr, true);
    EXPECT_EQ(panel.gui->GetCachedBitmap(), nullptr);
    EXPECT_EQ(probe->draws.size(), 1u);
    // A zoom of 0 draws nothing, so the count stays at the one earlier draw.
    panel.gui->DrawPanel(0, 0, &graphics, 0, nullptr, true);
    EXPECT_EQ(probe->draws.size(), 1u);
}

// The outer GUI's View output reaches the nested GUI's View input directly.
struct NestedFixture : PanelFixture {
    // The base fixture is already complete here, so its module and panel can be linked to. The
    // probe hangs on the nested panel and therefore sees coordinates that have passed through it.
    NestedFixture() {
        inner = static_cast<CInstCustom*>(
            module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, module, 4, 4)));
        nested = static_cast<CInstModuleGui*>(
            inner->GetContents().AddComponent(CreateComponent(1191, &synth, inner, 0, 0)));
        ConnectComponents(*module, *static_cast<CConnectorOut*>(gui->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(nested->GetInputForLink(0)));
        probe = Probe(*nested);
        // The nested view covers x 2 to 6 and y 1 to 4 in the coordinates of the enclosing view;
        // the routing tests choose their points by these bounds.
        nested->m_viewX = 2;
        nested->m_viewY = 1;
        nested->m_placement = Gdiplus::RectF(1, 1, 4, 3);
    }
    CInstCustom* inner = nullptr;
    CInstModuleGui* nested = nullptr;
    ViewProbe* probe = nullptr;
};

TEST(CInstModuleGuiRouting, NestedClipIsTheViewPlusOnePixelRightAndBottomAtNativeZoom) {
    struct Case {
        float zoom;
        Gdiplus::RectF clip;
    };
    // At zoom 8 the clip is (2 * 8, 1 * 8, 4 * 8 + 1, 3 * 8 + 1). At zoom 4 the view would be (8,
    // 4, 16, 12), and the clip starts one pixel earlier and ends two pixels later on both axes.
    for (const Case& c : {Case{8, {16, 8, 33, 25}}, Case{4, {7, 3, 19, 15}}}) {
        NestedFixture panel;
        Gdiplus::Bitmap target(200, 200);
        Gdiplus::Graphics graphics(&target);
        panel.nested->L2R_Draw(77, &graphics, c.zoom, 0, 0, 0, nullptr);
        ASSERT_EQ(panel.probe->draws.size(), 1u);
        const ViewProbe::Draw& draw = panel.probe->draws[0];
        EXPECT_TRUE(Same(draw.graphicsClip, c.clip)) << c.zoom << ": " << draw.graphicsClip.X << " "
                                                     << draw.graphicsClip.Y << " " << draw.graphicsClip.Width << " "
                                                     << draw.graphicsClip.Height;
        // The offset handed on is the negated view position in pixels, for example -16
        // horizontally at zoom 8.
        EXPECT_EQ(draw.dx, -2 * c.zoom);
        EXPECT_EQ(draw.dy, -1 * c.zoom);
        // Once per trigger id.
        panel.nested->L2R_Draw(77, &graphics, c.zoom, 0, 0, 0, nullptr);
        EXPECT_EQ(panel.probe->draws.size(), 1u);
    }
}

TEST(CInstModuleGuiRouting, HiddenNestedPanelsAreNotDrawnClickableOrRedrawnUpwards) {
    NestedFixture panel;
    panel.nested->m_shownInParent = 0;
    Gdiplus::Bitmap target(100, 100);
    Gdiplus::Graphics graphics(&target);
    panel.nested->L2R_Draw(5, &graphics, 8, 0, 0, 0, nullptr);
    // The point (3, 2) lies inside the nested view, so only the hidden state can keep the click
    // from the probe.
    MouseMessage click(MouseMessage::LeftDown, Gdiplus::PointF(3, 2), 8);
    panel.nested->L2R_MouseEvent(6, &click, 0);
    EXPECT_TRUE(panel.probe->draws.empty());
    EXPECT_TRUE(panel.probe->points.empty());
    // Its own module drawn in the schematic still shows it.
    panel.nested->DrawPanel(0, 0, &graphics, 8, nullptr, false);
    EXPECT_EQ(panel.probe->draws.size(), 1u);
}

TEST(CInstModuleGuiRouting, NestedMouseCodesFollowTheirRules) {
    struct Case {
        std::int32_t code;
        float x;
        bool delivered;
    };
    // Clicks need a point inside the view, whose right bound 2 + 4 = 6 is already outside. Drag
    // messages pass at any of the tested positions, so a target also learns that the drag has
    // left. The captured codes are refused because no link holds the capture.
    const Case cases[] = {
        {MouseMessage::LeftDown, 3, true},    {MouseMessage::LeftDown, 6, false},  // x = vx + pw
        {MouseMessage::Move, 3, false},       {MouseMessage::DragOver, 40, true},
        {MouseMessage::DragLeave, -9, true},  {MouseMessage::MoveCaptured, 3, false},
        {MouseMessage::LeftUpCaptured, 3, false},
    };
    for (const Case& c : cases) {
        NestedFixture panel;
        MouseMessage message(c.code, Gdiplus::PointF(c.x, 2), 8);
        panel.nested->L2R_MouseEvent(9, &message, 0);
        EXPECT_EQ(panel.probe->points.size(), c.delivered ? 1u : 0u) << c.code << " at " << c.x;
        // The shift by the view position must be undone after delivery, because the caller goes on
        // using the same message.
        EXPECT_EQ(message.x, c.x);
        if (c.delivered) {
            EXPECT_EQ(panel.probe->points[0].X, c.x - 2);
        }
    }
    // The cursor query includes the right bound, where the click was refused.
    NestedFixture panel;
    // This is the bottom right corner of the view, 2 + 4 and 1 + 3, and it arrives as (6 - 2, 4 -
    // 1).
    Gdiplus::PointF point(6, 4);
    EXPECT_EQ(panel.nested->L2R_GetMousePositionInfo(3, &point, 0), &panel.probe->cursor);
    EXPECT_TRUE(panel.probe->cursorPoints.at(0).Equals(Gdiplus::PointF(4, 3)));
}

TEST(CInstModuleGuiRouting, CapturedMessagesGoOnlyAlongTheCaptureLink) {
    NestedFixture panel;
    // Both probes hang on the same View output, so the second one shows whether a captured message
    // is sent along other links too.
    ViewProbe* other = panel.Probe(*panel.nested);
    CLink* route = panel.probe->In(0).GetLinks()[0];
    route->R2L_SetMouseCapture(1);
    EXPECT_EQ(panel.nested->GetCaptureLink(), route);
    // The point lies far outside the view, which ends at (6, 4); a captured message is delivered
    // regardless, so a drag can continue beyond the edge.
    MouseMessage move(MouseMessage::MoveCaptured, Gdiplus::PointF(30, 30), 8);
    panel.nested->L2R_MouseEvent(2, &move, 0);
    EXPECT_EQ(panel.probe->points.size(), 1u);
    EXPECT_TRUE(other->points.empty());
    route->R2L_ReleaseMouseCapture(3);
    EXPECT_EQ(panel.nested->GetCaptureLink(), nullptr);
    panel.nested->L2R_MouseEvent(4, &move, 0);
    // After the release there is no link to follow, so the message is dropped and the count stays
    // at 1.
    EXPECT_EQ(panel.probe->points.size(), 1u);
}

TEST(CInstModuleGuiRouting, WindowMouseMovesNeedTheMouseMoveSwitch) {
    PanelFixture panel;
    ViewProbe* probe = panel.Probe(*panel.gui);
    MouseMessage move(MouseMessage::Move, Gdiplus::PointF(24, 33), 8);
    panel.module->HandleMouse(&move);
    EXPECT_TRUE(probe->points.empty());
    // The panel becomes the mouse target even though its switch is off and the view was told
    // nothing.
    EXPECT_EQ(panel.synth.Window().GetMouseTarget(), panel.gui);
    panel.SwitchOn(1);
    panel.module->HandleMouse(&move);
    ASSERT_EQ(probe->points.size(), 1u);
    // Made view-relative: module position (20, 30) plus placement (1, 1).
    EXPECT_TRUE(probe->points[0].Equals(Gdiplus::PointF(3, 2)));
    EXPECT_EQ(move.x, 24.0f);
}

TEST(CInstModuleGuiRouting, RedrawsQueueOnlyForPanelsDirectlyInTheShownModule) {
    NestedFixture panel;
    FakeSchematicWindow window;
    panel.synth.Window().SetSchematicWindow(&window);
    panel.synth.SetCurrentModule(panel.root);
    // Given relative to the view of the panel that receives the request; each panel on the way
    // adds its own offset.
    Gdiplus::RectF area(0, 0, 2, 1);
    auto& queued = panel.synth.GetRuntime().m_rectangleRedraws;
    panel.gui->R2L_RedrawArea(1, &area, 0);
    ASSERT_EQ(queued.count(panel.module), 1u);
    EXPECT_TRUE(Same(queued[panel.module].at(0), Gdiplus::RectF(1, 1, 2, 1)));
    queued.clear();
    // The nested panel's module lies deeper: it reaches the window only through the enclosing panel.
    panel.nested->R2L_RedrawArea(2, &area, 0);
    EXPECT_EQ(queued.count(panel.inner), 0u);
    ASSERT_EQ(queued.count(panel.module), 1u);
    // The nested view position (2, 1) and the outer placement (1, 1) add up to (3, 2), and the
    // rectangle is queued under the outer panel's module.
    EXPECT_TRUE(Same(queued[panel.module].at(0), Gdiplus::RectF(3, 2, 2, 1)));
    queued.clear();
    panel.nested->m_shownInParent = 0;
    panel.nested->R2L_RedrawArea(3, &area, 0);
    EXPECT_TRUE(queued.empty());
    // The window is destroyed before the fixture, so the link must be cleared first or the engine
    // would keep a pointer to a dead object.
    panel.synth.Window().SetSchematicWindow(nullptr);
}

TEST(CInstModuleGuiRouting, WindowAreaIsTheViewInWindowPixels) {
    PanelFixture panel;
    FakeSchematicWindow window;
    panel.synth.Window().SetSchematicWindow(&window);
    panel.synth.SetCurrentModule(panel.root);
    panel.root->SetZoom(4);
    panel.root->SetViewOffset(Gdiplus::PointF(10, 20));
    Gdiplus::RectF asked(1, 2, 3, 4);
    CSchematicControlArea* area = panel.gui->R2L_GetWndArea(1, &asked, 8, 0);
    ASSERT_EQ(area, &panel.gui->m_controlArea);
    EXPECT_EQ(area->GetGui(), panel.gui);
    // Module position, placement and requested offset are added, scaled by the root's zoom and
    // reduced by its view offset: 22 * 4 - 10 = 78 and 33 * 4 - 20 = 112. The size is only scaled,
    // 3 * 4 by 4 * 4.
    EXPECT_TRUE(Same(area->GetRect(), Gdiplus::RectF((20 + 1 + 1) * 4 - 10, (30 + 2 + 1) * 4 - 20, 12, 16)));
    // This is the scale passed in the call, not the root's zoom of 4.
    EXPECT_EQ(area->GetScale(), 8.0f);
    EXPECT_EQ(area->GetParent(), window.controlParent);
    panel.synth.Window().SetSchematicWindow(nullptr);
}

TEST(CInstModuleGuiRouting, GuiItemsCountANestedPanelAsOneItem) {
    NestedFixture panel;
    std::vector<GuiViewTransformChain> items;
    EXPECT_TRUE(panel.gui->GetGuiItems(items));
    // The probe behind the nested panel adds no item of its own, since the search ends at the
    // panel.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].gui, panel.nested);
    EXPECT_TRUE(items[0].transforms.empty());
    // With no transforms in between, the rectangle reaches the nested panel unchanged.
    items[0].SetRect(Gdiplus::RectF(1, 1, 5, 2));
    EXPECT_TRUE(Same(panel.nested->GetViewRect(), Gdiplus::RectF(1, 1, 5, 2)));
}

}  // namespace
