/*
 * Exercises the on-screen editing of the external DLL component: its grip, pin labels, body size,
 * drag handling, pin type changes and drawing. A test sends mouse messages to the component, which
 * adds or removes pin pairs through connector commands on the fake schematic window. That window
 * records commands, mouse captures and paints, and the tests compare these records with the
 * component's pins and slots. A drag needs a press on the grip first, then captured moves, then a
 * captured release. Mouse messages carry schematic positions, while hit tests and the grip and
 * label rectangles are relative to the component.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "modules/CInstExternalDll.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"

using namespace connector_types;

namespace {

// Also the default pointer x: at kX0 the pointer is at offset 0 from the component, which lies
// inside the grip's span of -0.5 to 0.625.
constexpr float kX0 = 10, kY0 = 20;

class ExternalDllEditingTest : public ::testing::Test {
protected:
    ExternalDllEditingTest() {
        synth.Window().SetSchematicWindow(&window);
        // The root module's contents own the component; dll is a plain pointer into them and stays
        // valid as long as the synth does.
        dll = static_cast<CInstExternalDll*>(root()->GetContents().AddComponent(
            CreateComponent(CInstExternalDll::kTypeId, &synth, root(), static_cast<int>(kX0), static_cast<int>(kY0))));
    }
    // Members are destroyed in reverse order, so the window goes before the synth. Clearing the
    // link here keeps the synth from holding a dangling window pointer during its own teardown.
    ~ExternalDllEditingTest() override { synth.Window().SetSchematicWindow(nullptr); }
    CInstCustom* root() { return synth.GetRootModule(); }
    CConnectorIn& In(int i) { return static_cast<CConnectorIn&>(*dll->GetInputConnector(i)); }
    CConnectorOut& Out(int i) { return static_cast<CConnectorOut&>(*dll->GetOutputForLink(static_cast<std::int16_t>(i))); }
    void Mouse(std::int32_t code, float y, float x = kX0) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        dll->HandleMouse(&message);
    }
    // The pointer on the grip of the current pins.
    float GripY() { return kY0 + 2.0f * static_cast<float>(dll->GetInputCount()) + 2.5f; }
    // Returns the recorded commands and empties the record, so each comparison sees just what
    // happened since the previous call.
    std::vector<std::pair<std::string, int>> Commands() {
        std::vector<std::pair<std::string, int>> commands;
        for (const auto& c : window.connectorCommands) commands.emplace_back(c.command.GetString(), c.connector);
        window.connectorCommands.clear();
        return commands;
    }
    using Commands_t = std::vector<std::pair<std::string, int>>;

    CSynth synth;
    FakeSchematicWindow window;
    CInstExternalDll* dll = nullptr;
};

TEST_F(ExternalDllEditingTest, TheGripIsHitInsideItsRectangleOnly) {
    const Gdiplus::RectF grip = CInstExternalDll::GripRect(6);
    EXPECT_FLOAT_EQ(grip.X, -0.5f);
    EXPECT_FLOAT_EQ(grip.Y, 14.25f);
    EXPECT_FLOAT_EQ(grip.Width, 1.125f);
    EXPECT_FLOAT_EQ(grip.Height, 1.0f);
    struct Case {
        float x, y;
        bool hit;
    };
    // The rectangle is half open: its left and top edges hit, its right edge (-0.5 + 1.125 =
    // 0.625) and bottom edge (14.25 + 1 = 15.25) miss.
    const Case cases[] = {{-0.5f, 14.25f, true}, {0.62f, 15.2f, true}, {0.625f, 14.5f, false},
                          {-0.51f, 14.5f, false}, {0, 14.2f, false},   {0, 15.25f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        HitRecord* hit = dll->HitTest(c.x, c.y);
        EXPECT_EQ(hit != nullptr, c.hit);
        // EXPECT_EQ does not stop the test, so a missing hit must not be dereferenced here.
        if (hit) {
            EXPECT_EQ(hit->area, CInstExternalDll::kGripArea);
        }
    }
}

TEST_F(ExternalDllEditingTest, PinLabelsWidenByPointFourPerFurtherDigit) {
    // The keys sit on both sides of each change in digit count: 9 to 10 adds 0.4, and 99 to 100
    // adds another 0.4.
    const std::map<int, float> widths{{6, 8.0f}, {9, 8.0f}, {10, 8.4f}, {99, 8.4f}, {100, 8.8f}};
    for (const auto& [index, width] : widths) {
        const Gdiplus::RectF label = CInstExternalDll::UserPinLabelRect(index);
        EXPECT_FLOAT_EQ(label.Width, width) << index;
        EXPECT_FLOAT_EQ(label.Y, 2.0f * index + 2.2f);
        EXPECT_FLOAT_EQ(label.Height, 1.6f);
    }
}

TEST_F(ExternalDllEditingTest, TheBodyGrowsWithThePins) {
    const float width = dll->GetSymbol()->m_bodyRect.Width;
    // The argument scales the whole rectangle, position included: x is (10 - 1) * 2 = 18, y is 40,
    // and the height for six pins is (2 * 6 + 4) * 2 = 32.
    const Gdiplus::RectF body = dll->GetBodyRect(2);
    EXPECT_FLOAT_EQ(body.X, (kX0 - 1) * 2);
    EXPECT_FLOAT_EQ(body.Y, kY0 * 2);
    EXPECT_FLOAT_EQ(body.Width, width * 2);
    EXPECT_FLOAT_EQ(body.Height, (2 * 6 + 4) * 2);
}

TEST_F(ExternalDllEditingTest, DraggingTheGripAddsAndRemovesPairsAtTheEnd) {
    // With six inputs the pointer is at 20 + 12 + 2.5 = 34.5, offset 14.5, within the grip's 14.25
    // to 15.25.
    Mouse(MouseMessage::LeftDown, GripY());
    EXPECT_TRUE(dll->IsDragging());
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), dll);
    EXPECT_EQ(window.mouseCaptures, 1);
    EXPECT_EQ(window.directPaints.size(), 1u);
    // Kept as a fixed number because GripY() moves down by 2 with each added pair, while the moves
    // below are measured from the press.
    const float start = GripY();

    Mouse(MouseMessage::MoveCaptured, start + 2);
    // Commands number the connectors with inputs first, then outputs. The input goes in after
    // number 5; that makes 7 inputs and 6 outputs, so the last output is number 12 when its turn
    // comes.
    EXPECT_EQ(Commands(), (Commands_t{{"*Add", 5}, {"*Add$", 12}}));
    ASSERT_EQ(dll->GetInputCount(), 7u);
    ASSERT_EQ(dll->GetOutputCount(), 7u);
    EXPECT_EQ(In(6).GetType(), kFloat) << "the first pair is Float";
    EXPECT_EQ(Out(6).GetType(), kFloat);
    EXPECT_EQ(Out(6).GetXOffset(), 7);
    // A pin's y offset is 2 * index + 3, so pin 6 sits at 15, level with its input.
    EXPECT_EQ(Out(6).GetYOffset(), 15);
    EXPECT_EQ(dll->GetSlotCount(), 1);

    // A small move changes nothing; the next pair is typed like the pin before it.
    Mouse(MouseMessage::MoveCaptured, start + 2.3f);
    EXPECT_TRUE(Commands().empty());
    // Changing the last pin away from Float is what shows that the next pair copies its type
    // instead of falling back to Float.
    dll->SetInputType(6, kInt);
    Mouse(MouseMessage::MoveCaptured, start + 4);
    EXPECT_EQ(Commands(), (Commands_t{{"*Add", 6}, {"*Add$", 14}}));
    EXPECT_EQ(In(7).GetType(), kInt);
    EXPECT_EQ(Out(7).GetType(), kInt);
    EXPECT_EQ(dll->GetSlotCount(), 2);

    // Upwards: the last output, then the last input, in one undo step.
    Mouse(MouseMessage::MoveCaptured, start + 2);
    // Removing the output first leaves the input numbers as they were: of 8 + 8 connectors the
    // last output is 15 and the last input is 7.
    EXPECT_EQ(Commands(), (Commands_t{{"*Delete", 15}, {"*Delete$", 7}}));
    EXPECT_EQ(dll->GetInputCount(), 7u);
    EXPECT_EQ(dll->GetOutputCount(), 7u);
    EXPECT_EQ(dll->GetSlotCount(), 1);
    // At most one pair per move, and the fixed pins never go.
    Mouse(MouseMessage::MoveCaptured, start - 40);
    EXPECT_EQ(Commands(), (Commands_t{{"*Delete", 13}, {"*Delete$", 6}}));
    Mouse(MouseMessage::MoveCaptured, start - 40);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(dll->GetInputCount(), 6u);
    EXPECT_EQ(dll->GetSlotCount(), 0);

    Mouse(MouseMessage::LeftUpCaptured, start);
    EXPECT_FALSE(dll->IsDragging());
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_EQ(window.mouseReleases, 1);
    // The release has ended the drag, so even a captured move over a full pair's distance must
    // have no effect.
    Mouse(MouseMessage::MoveCaptured, start + 4);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ExternalDllEditingTest, APressBesideTheGripStartsNoDrag) {
    // Offset 1 is to the right of the grip's edge at 0.625, at a height that would otherwise hit.
    Mouse(MouseMessage::LeftDown, GripY(), kX0 + 1);
    Mouse(MouseMessage::MoveCaptured, GripY() + 4, kX0 + 1);
    EXPECT_FALSE(dll->IsDragging());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);
}

TEST_F(ExternalDllEditingTest, DeletingAMiddlePinMovesTheLaterValuesUp) {
    auto source = std::make_unique<ScriptedComponent>(&synth, root());
    ScriptedComponent* values = source.get();
    root()->GetContents().AddComponent(std::move(source));
    // Outputs 0, 1 and 2 answer 10, 11 and 12, so each slot can be told apart by its value.
    values->onGetFloat = [](TriggerId, WORD index) { return 10.0f + index; };
    Mouse(MouseMessage::LeftDown, GripY());
    // GripY() is read anew on each pass and follows the growing component, so each move lies 2
    // below the previous one and adds one pair.
    for (int k = 0; k < 3; ++k) Mouse(MouseMessage::MoveCaptured, GripY() + 2);
    Mouse(MouseMessage::LeftUpCaptured, 0);
    ASSERT_EQ(dll->GetSlotCount(), 3);
    for (int k = 0; k < 3; ++k) {
        values->AddOutput(kFloat);
        ConnectComponents(*root(), values->Out(k), In(6 + k));
        // A trigger on the input makes the component fetch the linked value into the pin's slot.
        dll->L2R_TriggerId(dll->NextTriggerId(), static_cast<WORD>(6 + k));
    }
    // Slot 2 belongs to pin 8 and holds the bits of 12.0f; after pin 7 is deleted the same bits
    // must be found in slot 1.
    const QmDllSlot last = dll->InputSlot(2);
    InstHandle handle(dll);
    handle.DeleteInputConnector(7);
    // The input count is read after the input is gone: 8 + 7 = 15 is the number of output 7 at
    // that moment. The count from before the deletion would name the output after it.
    handle.DeleteOutputConnector(handle.GetInputCount() + 7);
    dll->ResizeSlots();
    ASSERT_EQ(dll->GetSlotCount(), 2);
    EXPECT_EQ(dll->InputSlot(1), last);
    // The pin that was number 8 at offset 19 has moved up to 2 * 7 + 3 = 17.
    EXPECT_EQ(In(7).GetYOffset(), 17);
}

TEST_F(ExternalDllEditingTest, ChangingAPinTypeClearsItsSlotAndRetypesItsOutput) {
    Mouse(MouseMessage::LeftDown, GripY());
    Mouse(MouseMessage::MoveCaptured, GripY() + 2);
    auto source = std::make_unique<ScriptedComponent>(&synth, root());
    ScriptedComponent* values = source.get();
    root()->GetContents().AddComponent(std::move(source));
    values->AddOutput(kFloat);
    // A nonzero value is needed, as the bits of 0.0f would look like a cleared slot.
    values->floatValue = 2.0f;
    ConnectComponents(*root(), values->Out(0), In(6));
    dll->L2R_TriggerId(dll->NextTriggerId(), 6);
    ASSERT_NE(dll->InputSlot(0), 0u);
    dll->SetInputType(6, kString);
    // The old float bits, 0x40000000 for 2.0f, would be taken for a text pointer by a String pin,
    // so the slot has to be cleared with the type change.
    EXPECT_EQ(dll->InputSlot(0), 0u);
    EXPECT_EQ(Out(6).GetType(), kString);
    dll->SetInputType(3, kInt);
    EXPECT_EQ(In(3).GetType(), kTrigger) << "fixed pins keep their types";
}

TEST_F(ExternalDllEditingTest, WithoutAWindowTheGripAddsNothing) {
    // Adding a pair goes through the window's connector commands, so with no window the drag must
    // leave the pins alone.
    synth.Window().SetSchematicWindow(nullptr);
    Mouse(MouseMessage::LeftDown, GripY());
    Mouse(MouseMessage::MoveCaptured, GripY() + 2);
    EXPECT_EQ(dll->GetInputCount(), 6u);
}

TEST_F(ExternalDllEditingTest, DrawingPaintsLabelsAndNamesTheOutputsAfterTheirInputs) {
    Mouse(MouseMessage::LeftDown, GripY());
    Mouse(MouseMessage::MoveCaptured, GripY() + 2);
    // The line break checks that the whole name is handed on, not just its first line. The output
    // takes the name over during Draw.
    In(6).SetName("first\nsecond");
    Gdiplus::Bitmap bitmap(200, 200, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics object before the bitmap's pixels are read.
        Gdiplus::Graphics graphics(&bitmap);
        dll->Draw(&graphics, 1, 1, 8);
    }
    EXPECT_EQ(Out(6).GetName(), CString("first\nsecond"));
    // Inside input 6's label, right of and above its text.
    Gdiplus::Color pixel;
    // Drawing at origin (1, 1) with scale 8 puts this point at pixel (52, 123); label 6 spans y
    // 14.2 to 15.8.
    ASSERT_EQ(bitmap.GetPixel(static_cast<Gdiplus::INT>((1 + 5.5f) * 8), static_cast<Gdiplus::INT>((1 + 14.4f) * 8), &pixel),
              Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xff808080u);
    // The grip's body, left of its dots.
    ASSERT_EQ(bitmap.GetPixel(static_cast<Gdiplus::INT>((1 - 0.45f) * 8), static_cast<Gdiplus::INT>((1 + 16.25f + 0.5f) * 8), &pixel),
              Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xff606060u);
}

}  // namespace
