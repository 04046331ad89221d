// The view scale, section, cache, view area, view size and view resize components.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CInstViewCache.h"
#include "core/SynthWindowLink.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/CInstModuleGui.h"
#include "support/SynthDoubles.h"
#include "support/ViewRig.h"
#include "support/WirelessSchematic.h"

using namespace qm::test;

namespace {

// Tests the components that stand between a view and what is drawn behind it. In most tests the
// rig's root acts as the panel in front and a recorder as the far end: draws, mouse messages and
// pointer queries run from root to recorder, while redraw requests and area questions run back. A
// transform must therefore map coordinates one way going in and the opposite way coming out, and
// the tests compare what arrives at both ends. The resize tests use a schematic with a module and
// a GUI inside it instead, and the last test collects GUI items through two nested transforms.
constexpr std::int16_t kScale = 1109, kSection = 84, kCache = 609, kViewArea = 420, kViewSize = 421, kResize = 12;

// The end of a chain that also records the points of mouse messages and pointer queries, the
// world transform's offset of each draw and the clip it got, and paints its first grid cell red.
class PointRecorder : public ViewRecorder {
public:
    using ViewRecorder::ViewRecorder;

    std::vector<Gdiplus::PointF> messagePoints;
    std::vector<Gdiplus::PointF> queryPoints;
    // Read from the graphics as each draw arrives, so these are device pixels after any scaling
    // already in place.
    std::vector<Gdiplus::PointF> drawShifts;
    // Copies, since the caller's rectangle need not outlive the call; nullopt marks a draw that
    // came without a clip.
    std::vector<std::optional<Gdiplus::RectF>> clips;
    int renders = 0;

    void L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) override { messagePoints.push_back({message->x, message->y}); }
    // The point is noted first, and the base class then decides on the answer, so a query is
    // recorded even when it is answered with null.
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override {
        queryPoints.push_back(*point);
        return ViewRecorder::L2R_GetMousePositionInfo(id, point, index);
    }
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override {
        ++renders;
        Gdiplus::Matrix transform;
        graphics->GetTransform(&transform);
        drawShifts.push_back({transform.OffsetX(), transform.OffsetY()});
        clips.push_back(clip ? std::optional(*clip) : std::nullopt);
        Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
        // The cell at the view's origin is one zoom wide and starts at minus the offset: with zoom
        // 8 and offset (-10, -20) it covers 10 to 18 across and 20 to 28 down.
        graphics->FillRectangle(&red, Gdiplus::RectF(-dx, -dy, zoom, zoom));
        ViewRecorder::L2R_Draw(id, graphics, zoom, dx, dy, index, nullptr);
    }
    // Asks from behind, as a component wanting a repaint does.
    void AskRedraw(const Gdiplus::RectF& area) {
        // The call takes a pointer to a rectangle it may change, so it gets a copy.
        Gdiplus::RectF asked = area;
        In(0).R2L_RedrawArea(NextTriggerId(), &asked);
    }
};

// Puts one component between the root and a recorder, with a view area of 10 by 6 grid cells.
// Calls made on the root's output reach the component under test first, and the recorder sees what
// it passes on.
struct Chain {
    explicit Chain(std::int16_t typeId) {
        component = rig.Primitive(typeId);
        recorder = rig.Add<PointRecorder>();
        rig.Link(ViewRig::OutputOf(*component, 0), *recorder, 0);
        rig.root->viewArea = Gdiplus::RectF(0, 0, 10, 6);
    }
    // Links a source to the input as well as setting its value; an input never given to Value
    // stays unlinked, which for the section's size means no limit of its own.
    ViewValueSource* Value(int input, float value) {
        ViewValueSource* source = rig.Source(*component, input);
        source->floatValue = value;
        return source;
    }
    // The message travels by pointer, so a component that moves its point for the recorder has to
    // restore it before returning.
    void Mouse(float x, float y) {
        MouseMessage message(MouseMessage::LeftDown, {x, y}, 8.0f);
        rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
        EXPECT_EQ(message.x, x);  // given back as it came
        EXPECT_EQ(message.y, y);
    }
    // Null means that nothing behind answered or that the component did not pass the query on.
    MousePositionInfo* Query(float x, float y) {
        Gdiplus::PointF point(x, y);
        return rig.root->Out(0).L2R_GetMousePositionInfo(rig.root->NextTriggerId(), &point);
    }

    ViewRig rig;
    // Both point at components made through the rig, and are set once in the constructor.
    CInst* component = nullptr;
    PointRecorder* recorder = nullptr;
};

// --- Scale

TEST(ViewScale, TheScaleIsTheInputsMagnitudeAndZeroCountsAsOne) {
    struct Case {
        float input, scale;
    };
    // For a scale of 2, a draw goes on with zoom 16 instead of 8, while the point (10, 10) arrives
    // as (5, 5). The draw offset is passed on unchanged.
    for (const Case& c : {Case{2, 2}, Case{-2, 2}, Case{0, 1}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.input);
        Chain chain(kScale);
        chain.Value(1, c.input);
        Canvas canvas(4, 4);
        chain.rig.Draw(canvas.graphics, 8.0f, 3.0f, 4.0f);
        ASSERT_EQ(chain.recorder->draws.size(), 1u);
        EXPECT_EQ(chain.recorder->draws[0].zoom, 8.0f * c.scale);
        EXPECT_EQ(chain.recorder->draws[0].dx, 3.0f);
        EXPECT_EQ(chain.recorder->draws[0].dy, 4.0f);

        chain.Mouse(10, 10);
        ASSERT_EQ(chain.recorder->messagePoints.size(), 1u);
        EXPECT_FLOAT_EQ(chain.recorder->messagePoints[0].X, 10 / c.scale);
        EXPECT_FLOAT_EQ(chain.recorder->messagePoints[0].Y, 10 / c.scale);
        chain.Query(4, 6);
        EXPECT_FLOAT_EQ(chain.recorder->queryPoints.at(0).X, 4 / c.scale);

        // Requests from behind go the other way and are multiplied: with a scale of 2, (1, 2, 3,
        // 4) reaches the root as (2, 4, 6, 8).
        chain.recorder->AskRedraw(Gdiplus::RectF(1, 2, 3, 4));
        ASSERT_EQ(chain.rig.root->redrawAreas.size(), 1u);
        const Gdiplus::RectF redraw = chain.rig.root->redrawAreas[0];
        EXPECT_TRUE(redraw.Equals(Gdiplus::RectF(1 * c.scale, 2 * c.scale, 3 * c.scale, 4 * c.scale)));

        // Seen from behind, the view shrinks as the scale grows: 10 by 6 cells become 5 by 3 at a
        // scale of 2.
        const Gdiplus::RectF* area = chain.recorder->In(0).R2L_GetViewArea(1);
        ASSERT_NE(area, nullptr);
        EXPECT_FLOAT_EQ(area->Width, 10 / c.scale);
        EXPECT_FLOAT_EQ(area->Height, 6 / c.scale);
    }
}

TEST(ViewScale, TheWindowAreaAskedFromBehindIsScaledWithItsZoom) {
    Chain chain(kScale);
    chain.Value(1, 2);
    // Doubled on its way to the root. It is passed by pointer, so the component must scale a copy.
    Gdiplus::RectF asked(1, 1, 2, 2);
    chain.recorder->In(0).R2L_GetWndArea(1, &asked, 8.0f);
    ASSERT_EQ(chain.rig.root->askedAreas.size(), 1u);
    EXPECT_TRUE(chain.rig.root->askedAreas[0].Equals(Gdiplus::RectF(2, 2, 4, 4)));
    EXPECT_TRUE(asked.Equals(Gdiplus::RectF(1, 1, 2, 2)));  // the caller's area is left alone
}

// --- Section

TEST(ViewSection, MovesRedrawsOutAndPointsInAndAnswersNothingOutsideTheSection) {
    Chain chain(kSection);
    // Inputs 1 and 2 give the section's origin, here (4, 2). It is added to areas going out and
    // taken from points coming in.
    chain.Value(1, 4);
    chain.Value(2, 2);
    chain.recorder->AskRedraw(Gdiplus::RectF(0, 0, 1, 1));
    ASSERT_EQ(chain.rig.root->redrawAreas.size(), 1u);
    EXPECT_TRUE(chain.rig.root->redrawAreas[0].Equals(Gdiplus::RectF(4, 2, 1, 1)));

    // The recorder is set to answer, so a null result can only mean that the section held the
    // query back. At (3, 5) the point is left of the origin; (6, 5) is inside and arrives as (2,
    // 3).
    chain.recorder->answers = true;
    EXPECT_EQ(chain.Query(3, 5), nullptr);
    EXPECT_TRUE(chain.recorder->queryPoints.empty());
    EXPECT_NE(chain.Query(6, 5), nullptr);
    EXPECT_FLOAT_EQ(chain.recorder->queryPoints.at(0).X, 2);
    EXPECT_FLOAT_EQ(chain.recorder->queryPoints.at(0).Y, 3);

    chain.Mouse(1, 1);  // passed on wherever the point is
    ASSERT_EQ(chain.recorder->messagePoints.size(), 1u);
    EXPECT_FLOAT_EQ(chain.recorder->messagePoints[0].X, -3);
    EXPECT_FLOAT_EQ(chain.recorder->messagePoints[0].Y, -1);
}

TEST(ViewSection, ALinkedSizeLimitsTheAreaTheQueriesAndTheRedraws) {
    Chain chain(kSection);
    chain.Value(1, 1);
    chain.Value(2, 1);
    // Inputs 3 and 4 give the width and height. The section covers (1, 1) to (4, 3) in front, but
    // those behind see it start at (0, 0).
    chain.Value(3, 3);
    chain.Value(4, 2);
    const Gdiplus::RectF* area = chain.recorder->In(0).R2L_GetViewArea(1);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(0, 0, 3, 2)));
    chain.recorder->answers = true;
    EXPECT_NE(chain.Query(4, 3), nullptr);   // (3, 2): on the edges
    // 4.5 lies 3.5 from the origin, past the width of 3; in the next query 3.5 lies 2.5 down, past
    // the height of 2.
    EXPECT_EQ(chain.Query(4.5f, 2), nullptr);
    EXPECT_EQ(chain.Query(2, 3.5f), nullptr);
    // Cut to the section's 3 by 2 first and then moved by (1, 1), so no repaint is asked for
    // outside the section.
    chain.recorder->AskRedraw(Gdiplus::RectF(0, 0, 8, 8));
    EXPECT_TRUE(chain.rig.root->redrawAreas.at(0).Equals(Gdiplus::RectF(1, 1, 3, 2)));
}

TEST(ViewSection, DrawsShiftedThroughTheTransformWithTheClipOfTheSection) {
    Chain chain(kSection);
    chain.Value(1, 2);
    chain.Value(2, 1);
    Canvas canvas(120, 80);
    canvas.graphics.ScaleTransform(2, 2);  // the shift goes through the scale already in place
    // In pixels, and smaller than the view, which is 80 by 48 at zoom 8. The clip that arrives is
    // therefore this one, moved into the section's coordinates.
    const Gdiplus::RectF incoming(0, 0, 40, 16);
    chain.rig.root->Out(0).L2R_Draw(chain.rig.root->NextTriggerId(), &canvas.graphics, 8.0f, 0, 0, &incoming);
    ASSERT_EQ(chain.recorder->renders, 1);
    // The origin (2, 1) is 16 and 8 pixels at zoom 8, and the scale of 2 makes that 32 and 16 on
    // the device.
    EXPECT_FLOAT_EQ(chain.recorder->drawShifts[0].X, 2 * 16);
    EXPECT_FLOAT_EQ(chain.recorder->drawShifts[0].Y, 2 * 8);
    ASSERT_TRUE(chain.recorder->clips[0]);
    // (-16, -8, 80, 48) met with the incoming clip moved by (-16, -8).
    EXPECT_TRUE(chain.recorder->clips[0]->Equals(Gdiplus::RectF(-16, -8, 40, 16)));
    // One pixel inside the shifted cell, which starts at (32, 16). The spot near the canvas corner
    // must stay empty, as it would be painted without the shift.
    EXPECT_EQ(canvas.At(2 * 16 + 1, 2 * 8 + 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.AlphaAt(1, 1), 0u);
    Gdiplus::Matrix after;
    canvas.graphics.GetTransform(&after);
    EXPECT_EQ(after.OffsetX(), 0.0f);  // put back

    // Without a view area nothing is drawn and the call goes no further.
    ViewRig alone;
    // Make leaves the section without a link to the root, so it has no view to ask for an area.
    CInst* section = alone.Make(kSection);
    auto* recorder = alone.Recorder(*section);
    section->L2R_Draw(1, &canvas.graphics, 8.0f, 0, 0, 0, nullptr);
    EXPECT_TRUE(recorder->draws.empty());
}

// --- Cache

TEST(ViewCache, RendersOncePerStepUntilATriggerAnAreaChangeOrARedrawFromBehind) {
    Chain chain(kCache);
    auto* cache = static_cast<CInstViewCache*>(chain.component);
    Canvas canvas(200, 100);
    chain.rig.Draw(canvas.graphics, 8.0f);
    // Same zoom and nothing changed, so this draw must come from the bitmap without reaching the
    // recorder.
    chain.rig.Draw(canvas.graphics, 8.0f);
    EXPECT_EQ(chain.recorder->renders, 1);
    ASSERT_NE(cache->GetCachedBitmap(), nullptr);
    // The bitmap holds the whole view area, not just the canvas: 10 by 6 cells at zoom 8 make 80
    // by 48 pixels.
    EXPECT_EQ(cache->GetCachedBitmap()->GetWidth(), 80u);
    EXPECT_EQ(cache->GetCachedBitmap()->GetHeight(), 48u);
    EXPECT_EQ(chain.recorder->draws[0].dx, 0.0f);
    EXPECT_EQ(chain.recorder->draws[0].clip, nullptr);
    // A picture made at zoom 8 is no use at 16, so it is rendered again at twice the size.
    chain.rig.Draw(canvas.graphics, 16.0f);
    EXPECT_EQ(chain.recorder->renders, 2);
    EXPECT_EQ(cache->GetCachedBitmap()->GetWidth(), 160u);

    // From here on each cause is followed by a single draw, so that each raises the count by
    // exactly one and none can hide behind another.
    chain.component->L2R_TriggerId(1, 1);
    chain.rig.Draw(canvas.graphics, 16.0f);
    EXPECT_EQ(chain.recorder->renders, 3);
    chain.rig.root->Out(0).L2R_ViewAreaChanged(1);
    chain.rig.Draw(canvas.graphics, 16.0f);
    EXPECT_EQ(chain.recorder->renders, 4);
    // The cache must drop its picture and also pass the request on; without the second, the panel
    // in front would not know to repaint.
    chain.recorder->In(0).R2L_Redraw(1);
    EXPECT_EQ(chain.rig.root->redraws, 1);  // passed on
    chain.rig.Draw(canvas.graphics, 16.0f);
    EXPECT_EQ(chain.recorder->renders, 5);
    // A request for a small area drops the whole picture too.
    chain.recorder->AskRedraw(Gdiplus::RectF(0, 0, 1, 1));
    EXPECT_EQ(chain.rig.root->redrawAreas.size(), 1u);
    chain.rig.Draw(canvas.graphics, 16.0f);
    EXPECT_EQ(chain.recorder->renders, 6);
}

TEST(ViewCache, ShowsThePictureAtTheCallsOffset) {
    Chain chain(kCache);
    Canvas canvas(40, 40);
    // A negative offset moves the picture right and down, here by 10 and 20 pixels. The second
    // draw shows that the offset also holds when the picture comes from the bitmap.
    chain.rig.Draw(canvas.graphics, 8.0f, -10.0f, -20.0f);
    chain.rig.Draw(canvas.graphics, 8.0f, -10.0f, -20.0f);
    EXPECT_EQ(chain.recorder->renders, 1);
    // The first grid cell, (0, 0) to (8, 8) behind, lands at (10, 20); smoothing softens its edges.
    EXPECT_EQ(canvas.At(11, 21), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(17, 27), 0xFFFF0000u);
    // The cell covers 10 to 18 across and 20 to 28 down, and these samples keep at least a pixel
    // away from it on the left, right and top.
    EXPECT_EQ(canvas.AlphaAt(8, 24), 0u);
    EXPECT_EQ(canvas.AlphaAt(19, 24), 0u);
    EXPECT_EQ(canvas.AlphaAt(14, 18), 0u);
}

TEST(ViewCache, AViewAreaTooLargeForABitmapIsDrawnLive) {
    Chain chain(kCache);
    // 5000 cells at zoom 8 would need a bitmap 40000 pixels wide. No bitmap is kept, so both draws
    // go through to the recorder.
    chain.rig.root->viewArea = Gdiplus::RectF(0, 0, 5000, 1);
    Canvas canvas(4, 4);
    chain.rig.Draw(canvas.graphics, 8.0f);
    chain.rig.Draw(canvas.graphics, 8.0f);
    EXPECT_EQ(chain.recorder->renders, 2);
    EXPECT_EQ(static_cast<CInstViewCache*>(chain.component)->GetCachedBitmap(), nullptr);
}

// --- View area and size

TEST(ViewAreaAndSize, PublishTheViewAreaAndFireWhenItChanges) {
    ViewRig rig;
    // The origin is not zero on purpose: the area component answers with the size at (0, 0), and
    // the size component gives the width on output 0 and the height on output 1.
    rig.root->viewArea = Gdiplus::RectF(3, 4, 10, 20);
    CInst* area = rig.Primitive(kViewArea);
    CInst* size = rig.Primitive(kViewSize);
    const Gdiplus::RectF* answer = area->R2L_GetArea(1, 0);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->Equals(Gdiplus::RectF(0, 0, 10, 20)));
    EXPECT_EQ(size->R2L_GetFloat(1, 0), 10.0f);
    EXPECT_EQ(size->R2L_GetFloat(1, 1), 20.0f);

    auto* sink = rig.Add<ScriptedComponent>();
    sink->AddInput(1);
    sink->AddInput(1);
    sink->AddInput(1);
    ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*area, 0), sink->In(0));
    ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*size, 0), sink->In(1));
    ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*size, 1), sink->In(2));
    // A single change fires all three outputs, the area first, then width and height; the index
    // tells which sink input was reached.
    rig.root->Out(0).L2R_ViewAreaChanged(rig.root->NextTriggerId());
    ASSERT_EQ(sink->triggers.size(), 3u);
    EXPECT_EQ(sink->triggers[1].index, 1);
    EXPECT_EQ(sink->triggers[2].index, 2);

    // Not linked to a view, these answer null and 0 instead of an earlier area.
    CInst* unlinkedArea = rig.Make(kViewArea);
    CInst* unlinkedSize = rig.Make(kViewSize);
    EXPECT_EQ(unlinkedArea->R2L_GetArea(1, 0), nullptr);
    EXPECT_EQ(unlinkedSize->R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(unlinkedSize->R2L_GetFloat(1, 1), 0.0f);
}

// --- Resize

struct ResizeSchematic : WirelessSchematic {
    // Builds a module in the root holding a front-panel GUI and the resize component. Input 0 of
    // the resize component is linked to the GUI, inputs 1 and 2 to a scripted width and height.
    // The enclosing component stands outside the module, linked to the GUI's own input.
    ResizeSchematic() {
        module = Module(*root);
        gui = static_cast<CInstModuleGui*>(module->GetContents().AddComponent(
            CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 2, 2)));
        gui->SetViewRect(false, Gdiplus::RectF(1, 2, 8, 4));
        resize = module->GetContents().AddComponent(CreateComponent(kResize, &synth, module, 4, 4));
        ConnectComponents(*module, *static_cast<CConnectorOut*>(gui->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(resize->GetInputForLink(0)));
        values = Scripted(*module);
        values->AddOutput(2);
        values->AddOutput(2);
        // Output 0 is the width and output 1 the height.
        values->onGetFloat = [](TriggerId, WORD index) { return index == 0 ? 12.0f : 5.0f; };
        ConnectComponents(*module, values->Out(0), *static_cast<CConnectorIn*>(resize->GetInputForLink(1)));
        ConnectComponents(*module, values->Out(1), *static_cast<CConnectorIn*>(resize->GetInputForLink(2)));
        enclosing = Scripted(*root);
        enclosing->AddOutput(7);
        ConnectComponents(*root, enclosing->Out(0), *static_cast<CConnectorIn*>(gui->GetInputForLink(0)));
        synth.Window().SetSchematicWindow(&window);
    }
    // The window is a member here while the synth belongs to the base class and is destroyed
    // later, so its pointer to the window has to be cleared first.
    ~ResizeSchematic() { synth.Window().SetSchematicWindow(nullptr); }
    // A null entry in the queue stands for the whole window rather than one component.
    bool WholeWindowQueued() { return synth.Window().GetWholeComponentRedraws().count(nullptr) == 1; }

    FakeSchematicWindow window;
    CInstCustom* module = nullptr;
    CInstModuleGui* gui = nullptr;
    CInst* resize = nullptr;
    ScriptedComponent* values = nullptr;
    ScriptedComponent* enclosing = nullptr;
};

// Asked for redraws through the GUI's View input, as an enclosing panel is.
class RedrawCounter : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    int redraws = 0;
    // Counts the request and sends it no further.
    void R2L_Redraw(TriggerId, WORD) override { ++redraws; }
};

TEST(ViewResize, GivesTheGuiTheSizeAtItsOriginAndQueuesTheWindowForAModuleInTheShownOne) {
    ResizeSchematic schematic;
    // Input 3 is the trigger. The GUI keeps its origin (1, 2) and takes the size 12 by 5 from the
    // two values.
    schematic.resize->L2R_TriggerId(1, 3);
    EXPECT_TRUE(schematic.gui->GetViewRect().Equals(Gdiplus::RectF(1, 2, 12, 5)));
    EXPECT_TRUE(schematic.WholeWindowQueued());

    ResizeSchematic inside;
    // With the module itself shown, the resize still happens but the whole window is not queued.
    inside.synth.SetCurrentModule(inside.module);
    inside.resize->L2R_TriggerId(1, 3);
    EXPECT_TRUE(inside.gui->GetViewRect().Equals(Gdiplus::RectF(1, 2, 12, 5)));
    EXPECT_FALSE(inside.WholeWindowQueued());

    ResizeSchematic other;
    other.resize->L2R_TriggerId(1, 2);  // only input 3 resizes
    auto* button = other.Scripted(*other.module);
    button->AddOutput(9);
    // Unlike the plain connect used elsewhere, this one also tells the component about the new
    // link, and that notice must not count as a trigger.
    ConnectAndNotify(*other.module, button->Out(0), *static_cast<CConnectorIn*>(other.resize->GetInputForLink(3)));
    EXPECT_TRUE(other.gui->GetViewRect().Equals(Gdiplus::RectF(1, 2, 8, 4)));  // nor does linking it
    EXPECT_FALSE(other.WholeWindowQueued());
}

TEST(ViewResize, AsksTheEnclosingPanelToRepaintAndStopsWithoutAGui) {
    WirelessSchematic schematic;
    CInstCustom* module = schematic.Module(*schematic.root);
    auto* gui = static_cast<CInstModuleGui*>(module->GetContents().AddComponent(
        CreateComponent(CInstModuleGui::kFrontPanelTypeId, &schematic.synth, module, 2, 2)));
    CInst* resize = module->GetContents().AddComponent(CreateComponent(kResize, &schematic.synth, module, 4, 4));
    ConnectComponents(*module, *static_cast<CConnectorOut*>(gui->GetOutputForLink(0)),
                      *static_cast<CConnectorIn*>(resize->GetInputForLink(0)));
    // Takes the place of the enclosing panel, so that a repaint request leaving the GUI's input
    // can be counted.
    auto* enclosing = static_cast<RedrawCounter*>(schematic.root->GetContents().AddComponent(
        std::make_unique<RedrawCounter>(&schematic.synth, schematic.root)));
    enclosing->AddOutput(7);
    ConnectComponents(*schematic.root, enclosing->Out(0), *static_cast<CConnectorIn*>(gui->GetInputForLink(0)));
    resize->L2R_TriggerId(1, 3);
    EXPECT_EQ(enclosing->redraws, 1);

    // It sits in the same module as a GUI but has no link to it, so the trigger must leave that
    // GUI alone: the GUI is reached through input 0 and not by a search of the module.
    CInst* unlinked = module->GetContents().AddComponent(CreateComponent(kResize, &schematic.synth, module, 6, 6));
    const Gdiplus::RectF before = gui->GetViewRect();
    unlinked->L2R_TriggerId(1, 3);
    EXPECT_TRUE(gui->GetViewRect().Equals(before));
}

// --- Front-panel items behind transforms

TEST(ViewTransforms, ItemsBehindCarryTheTransformsOutermostLast) {
    ViewRig rig;
    CInst* scale = rig.Primitive(kScale);
    rig.Source(*scale, 1)->floatValue = 2;
    // Made unlinked and then hung behind the scale, so the order from the front is root, scale,
    // section, GUI.
    CInst* section = rig.Make(kSection);
    rig.Link(ViewRig::OutputOf(*scale, 0), *section, 0);
    rig.Source(*section, 1)->floatValue = 3;
    rig.Source(*section, 2)->floatValue = 1;
    CInstCustom* root = rig.synth.GetRootModule();
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &rig.synth, root, 20, 20)));
    auto* gui = static_cast<CInstModuleGui*>(module->GetContents().AddComponent(
        CreateComponent(CInstModuleGui::kFrontPanelTypeId, &rig.synth, module, 2, 2)));
    gui->SetViewRect(false, Gdiplus::RectF(1, 1, 4, 2));
    rig.Link(ViewRig::OutputOf(*section, 0), *gui, 0);

    std::vector<GuiViewTransformChain> items;
    // The request runs from the front towards the GUI, yet the transforms are listed from the GUI
    // outwards, the section before the scale. GetRect can then apply them in list order.
    rig.root->Out(0).L2R_GetGuiItems(rig.root->NextTriggerId(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].gui, gui);
    ASSERT_EQ(items[0].transforms.size(), 2u);
    // The cast gives the address of the interface within the component, which is the pointer the
    // chain holds.
    EXPECT_EQ(items[0].transforms[0], dynamic_cast<IGuiItemTransform*>(section));
    EXPECT_EQ(items[0].transforms[1], dynamic_cast<IGuiItemTransform*>(scale));
    // (1, 1, 4, 2) moved by (3, 1), then doubled.
    EXPECT_TRUE(items[0].GetRect().Equals(Gdiplus::RectF(8, 4, 8, 4)));
    // The way back undoes the transforms in the opposite order: (10, 6, 2, 2) is halved to (5, 3,
    // 1, 1) and then moved by (-3, -1) to (2, 2, 1, 1).
    items[0].SetRect(Gdiplus::RectF(10, 6, 2, 2));
    EXPECT_TRUE(gui->GetViewRect().Equals(Gdiplus::RectF(2, 2, 1, 1)));
}

}  // namespace
