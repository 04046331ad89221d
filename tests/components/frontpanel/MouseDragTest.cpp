// The drag components: the position drag with its cursor modes, the drag that follows another's
// capture, and the accumulating drags' values, edges, set inputs and records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "components/frontpanel/CInstMouseDrag.h"
#include "components/frontpanel/CInstMouseDragAbs.h"
#include "components/frontpanel/CInstMouseDragAcuX.h"
#include "components/frontpanel/CInstMouseDragAcuXY.h"
#include "components/frontpanel/CInstMouseDragAcuY.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/SynthDoubles.h"
#include "support/WiredComponent.h"
#include "window/CWnd.h"

namespace {

// Drags are given mouse messages directly, without a mouse area, and judged by the outputs they
// fire, the values pulled from them, the capture holder and the pointer on a headless screen. A
// drag takes its settings from scripted inputs at the time it needs them, so a test can change a
// bound or scale between two moves. A press begins the drag, captured moves step it, and a
// captured release ends it. The record test at the end needs no screen and checks stored bytes
// instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A drag component with scripted inputs (floats and ints by input index) and recorded outputs,
// messages given to it directly as its mouse area would hand them on.
template <typename Drag>
struct DragRig : qm::test::WiredComponent<Drag> {
    // An index that was never set reads as 0, because operator[] inserts it. The callback holds
    // this, so a rig must stay where it was built.
    explicit DragRig(std::int16_t typeId) : qm::test::WiredComponent<Drag>(typeId) {
        this->source->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
    }
    // An id of 0 stands for a fresh one from the component. The message is returned after the
    // call, so a test can read the handled mark the component left on it.
    MouseMessage Mouse(std::int32_t code, float x, float y = 0, TriggerId id = 0) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        this->component->L2R_MouseEvent(id ? id : this->component->NextTriggerId(), &message, 0);
        return message;
    }
    // Output indices in the order they fired, repeats included; the tests compare the order as
    // well as the set.
    std::vector<WORD> Fired() const {
        std::vector<WORD> fired;
        for (const auto& push : this->sink->triggers) fired.push_back(push.index);
        return fired;
    }
    void Clear() { this->sink->triggers.clear(); }
    float Value(WORD output = 0) { return this->component->R2L_GetFloat(1, output); }
    void Set(WORD input, float value, TriggerId id) {
        // The value has to be in place before the trigger, since the component pulls it while
        // handling the trigger. The id is the caller's choice so that a test can use one twice.
        floats[input] = value;
        this->component->L2R_TriggerId(id, input);
    }
    std::map<WORD, float> floats;
};

class MouseDragTest : public HeadlessWindowTest {
protected:
    static POINT Pointer() {
        POINT at{};
        GetCursorPos(&at);
        return at;
    }
};

TEST_F(MouseDragTest, DragInModeOneHidesOnPressAndShowsAtThePressPositionOnRelease) {
    DragRig<CInstMouseDrag> rig(55);
    rig.ints[1] = 1;
    SetCursorPos(100, 120);
    EXPECT_TRUE(rig.Mouse(MouseMessage::LeftDown, 3, 4).handled);
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), rig.component);
    EXPECT_FALSE(screen.IsPointerShown());
    // Output 2 is the dragging flag: it fires on the press and the release but not on the move
    // between them. Outputs 0 and 1 carry the position and stay silent on the release, while 3
    // goes with all three events.
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{0, 1, 2, 3}));
    EXPECT_TRUE(rig.component->R2L_GetBoolean(1, 2));
    EXPECT_FALSE(rig.Mouse(MouseMessage::LeftDown, 9, 9).handled) << "a press while dragging does nothing";
    rig.Clear();
    SetCursorPos(250, 40);
    EXPECT_TRUE(rig.Mouse(MouseMessage::MoveCaptured, 7.5f, -2).handled);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{0, 1, 3}));
    EXPECT_FLOAT_EQ(rig.Value(0), 7.5f);
    EXPECT_EQ(rig.component->R2L_GetInt(1, 1), -2);
    rig.Clear();
    EXPECT_FALSE(rig.Mouse(MouseMessage::LeftUpCaptured, 7, 7).handled);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{2, 3}));
    EXPECT_FALSE(rig.component->R2L_GetBoolean(1, 2));
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_TRUE(rig.synth.Listeners().GetMouseCaptureComponents().empty());
    EXPECT_TRUE(screen.IsPointerShown());
    // The pointer was moved to (250, 40) during the drag, so (100, 120) can only come from the
    // position remembered at the press.
    EXPECT_EQ(Pointer().x, 100);
    EXPECT_EQ(Pointer().y, 120);
}

// Mode 0 leaves the cursor visible and mode 2 hides it for the drag. Neither puts the pointer
// back, so it stays at (60, 70) after the release, unlike mode 1.
TEST_F(MouseDragTest, DragCursorModesZeroAndOthers) {
    for (const std::int32_t mode : {0, 2}) {
        DragRig<CInstMouseDrag> rig(55);
        rig.ints[1] = mode;
        SetCursorPos(10, 10);
        rig.Mouse(MouseMessage::LeftDown, 0, 0);
        EXPECT_EQ(screen.IsPointerShown(), mode == 0);
        SetCursorPos(60, 70);
        rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
        EXPECT_TRUE(screen.IsPointerShown());
        EXPECT_EQ(Pointer().x, 60) << "left where it is";
    }
}

// Hiding the cursor and holding the mouse both reach beyond the component, so a drag that ends
// without a release has to undo them itself. The flag can be read only in the stopped case, as the
// deleted component is gone.
TEST_F(MouseDragTest, ADragDeletedOrStoppedWhileHiddenShowsTheCursorAndFreesTheEngine) {
    for (const bool deleted : {false, true}) {
        DragRig<CInstMouseDrag> rig(55);
        rig.ints[1] = 1;
        rig.Mouse(MouseMessage::LeftDown, 0, 0);
        ASSERT_FALSE(screen.IsPointerShown());
        if (deleted) {
            rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        } else {
            rig.component->Stop();
            EXPECT_FALSE(rig.component->R2L_GetBoolean(1, 2));
        }
        EXPECT_TRUE(screen.IsPointerShown()) << deleted;
        EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), nullptr);
        EXPECT_TRUE(rig.synth.Listeners().GetMouseCaptureComponents().empty());
        rig.synth.Window().ReleaseMouseCaptures();
    }
}

TEST_F(MouseDragTest, DragAbsArmsOnlyWhileNoOneHoldsTheMouse) {
    DragRig<CInstMouseDragAbs> rig(102);
    // The scripted source plays the other component that holds the mouse. With a holder present at
    // the press the drag does not arm, so the captured move after it fires nothing.
    rig.synth.Window().SetMouseCaptureHolder(rig.source);
    rig.Mouse(MouseMessage::LeftDown, 0, 0);
    rig.Mouse(MouseMessage::MoveCaptured, 4, 5);
    EXPECT_TRUE(rig.Fired().empty());
    rig.synth.Window().SetMouseCaptureHolder(nullptr);
    // The press arms the drag but is not reported as handled, and the drag does not take the mouse
    // itself; the source becomes the holder on the next line.
    EXPECT_FALSE(rig.Mouse(MouseMessage::LeftDown, 0, 0).handled);
    rig.synth.Window().SetMouseCaptureHolder(rig.source);
    rig.Mouse(MouseMessage::MoveCaptured, 4, 5);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{0, 1}));
    EXPECT_FLOAT_EQ(rig.Value(1), 5);
    EXPECT_EQ(rig.component->R2L_GetInt(1, 0), 4);
    rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
    rig.Clear();
    rig.Mouse(MouseMessage::MoveCaptured, 6, 6);
    EXPECT_TRUE(rig.Fired().empty()) << "disarmed";
    rig.synth.Window().SetMouseCaptureHolder(nullptr);
}

// AcuX and AcuY inputs: 1 minimum, 2 maximum, 3 scale, 4 set value, 5 cursor mode.
template <typename Drag>
void Bounds(DragRig<Drag>& rig, float minimum, float maximum, float scale) {
    // Changes only what the inputs will answer. Nothing is triggered, so a running drag notices
    // the new numbers at its next step.
    rig.floats[1] = minimum;
    rig.floats[2] = maximum;
    rig.floats[3] = scale;
}

// The value at a move is the base value plus scale times the distance from the press coordinate,
// then clamped. A scale that differs from the last one makes the current value the new base, but
// the press coordinate stays.
TEST_F(MouseDragTest, AcuXAccumulatesClampsAndRebasesOnANewScale) {
    DragRig<CInstMouseDragAcuX> rig(110);
    Bounds(rig, 0, 1, 0.1f);
    rig.Set(4, 0.2f, 900);
    rig.Clear();
    const TriggerId pressId = rig.component->NextTriggerId();
    EXPECT_TRUE(rig.Mouse(MouseMessage::LeftDown, 10, 0, pressId).handled);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{4}));
    EXPECT_EQ(rig.sink->triggers[0].id, pressId) << "dragging goes with the press's id";
    EXPECT_TRUE(rig.component->R2L_GetBoolean(1, 4));
    struct Step {
        float x;
        float value;
        float scale = 0.1f;
    };
    // Base 0.2 at x 10: 15 gives 0.2 + 5 * 0.1 = 0.7, 8 gives 0, 30 gives 2.2 clamped to 1, and 15
    // gives 0.7 again, so clamping loses nothing. With scale 0.2 the base becomes 0.7: 15 gives
    // 1.7 and 12 gives 1.1, both clamped to 1, and 9 gives 0.7 - 0.2 = 0.5.
    const Step steps[] = {{15, 0.7f}, {8, 0}, {30, 1}, {15, 0.7f}, {15, 1, 0.2f}, {12, 1, 0.2f}, {9, 0.5f, 0.2f}};
    for (const Step& s : steps) {
        rig.floats[3] = s.scale;
        rig.Clear();
        EXPECT_TRUE(rig.Mouse(MouseMessage::MoveCaptured, s.x, 99).handled);
        EXPECT_NEAR(rig.Value(), s.value, 1e-6) << s.x << " at scale " << s.scale;
        EXPECT_EQ(rig.Fired(), (std::vector<WORD>{1, 0, 2}));
    }
    rig.Clear();
    const TriggerId releaseId = rig.component->NextTriggerId();
    EXPECT_TRUE(rig.Mouse(MouseMessage::LeftUpCaptured, 9, 0, releaseId).handled);
    // The release makes one last step, firing 1, 0 and 2 like a move, before 3 and the dragging
    // flag on 4.
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{1, 0, 2, 3, 4}));
    EXPECT_EQ(rig.sink->triggers.back().id, releaseId);
    EXPECT_FALSE(rig.component->R2L_GetBoolean(1, 4));
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), nullptr);
    rig.Clear();
    rig.Mouse(MouseMessage::MoveCaptured, 50, 0);
    EXPECT_TRUE(rig.Fired().empty()) << "no steps after the release";
}

// With the bounds crossed, 0.8 comes out for low and high positions alike, so the minimum has the
// last word in the clamp. An x of 1000 in each move shows that the other axis is ignored.
TEST_F(MouseDragTest, AcuYFollowsYAndAMinimumAboveTheMaximumWins) {
    DragRig<CInstMouseDragAcuY> rig(108);
    Bounds(rig, 0.8f, 0.2f, 1);
    rig.Mouse(MouseMessage::LeftDown, 0, 0);
    for (const float y : {-50.0f, 0.0f, 0.5f, 50.0f}) {
        rig.Mouse(MouseMessage::MoveCaptured, 1000, y);
        EXPECT_FLOAT_EQ(rig.Value(), 0.8f) << y;
    }
    Bounds(rig, 0, 10, 1);
    // The base is still the 0 from the press, so 0 + 3 * 1 gives 3. Had the clamped 0.8 become the
    // base, this would be 3.8.
    rig.Mouse(MouseMessage::MoveCaptured, 1000, 3);
    EXPECT_FLOAT_EQ(rig.Value(), 3) << "y moves it";
    rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
}

// A step that comes out as NaN or infinite after clamping is dropped and the old value kept. An
// infinite step still counts if a finite bound catches it: 0.5 plus infinity with maximum 1 gives
// 1. A NaN bound does not bind, so those two cases reach 0.5 + 5 * 0.1 = 1.
TEST_F(MouseDragTest, AcuXNeverStoresANumberThatIsNotFinite) {
    struct Case {
        const char* what;
        float minimum, maximum, scale;
        float value;
    };
    // From 0.5 at the press, a step of 5 units.
    const Case cases[] = {
        {"NaN scale", 0, 1, kNaN, 0.5f},      {"NaN minimum", kNaN, 1, 0.1f, 1.0f},
        {"NaN maximum", 0, kNaN, 0.1f, 1.0f}, {"infinite scale", 0, 1, kInf, 1.0f},
        {"infinite maximum and scale", 0, kInf, kInf, 0.5f}, {"negative infinite scale", -kInf, 1, -kInf, 0.5f},
    };
    for (const Case& c : cases) {
        DragRig<CInstMouseDragAcuX> rig(110);
        Bounds(rig, 0, 1, 0.1f);
        // The start value is set under ordinary bounds, before the case's own, so that each drag
        // begins from 0.5.
        rig.Set(4, 0.5f, 900);
        rig.Mouse(MouseMessage::LeftDown, 0, 0);
        Bounds(rig, c.minimum, c.maximum, c.scale);
        rig.Mouse(MouseMessage::MoveCaptured, 5, 0);
        EXPECT_FLOAT_EQ(rig.Value(), c.value) << c.what;
        // Back at the press coordinate the distance is 0, and 0 times an infinite scale is NaN,
        // another way to a bad number.
        rig.Mouse(MouseMessage::MoveCaptured, 0, 0);
        EXPECT_TRUE(std::isfinite(rig.Value())) << c.what;
        rig.Set(4, kNaN, 901);
        EXPECT_TRUE(std::isfinite(rig.Value())) << c.what;
        rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
    }
}

// One memory of ids serves all the inputs: id 71 is used up on input 2, which fires nothing, and
// is then refused on input 4. Only ids 70 and 72 set a value, hence two triggers in the end.
TEST_F(MouseDragTest, AcuXSetInputActsOncePerIdOnAnyInputAndClamps) {
    DragRig<CInstMouseDragAcuX> rig(110);
    Bounds(rig, -1, 1, 1);
    rig.Set(4, 5, 70);
    EXPECT_FLOAT_EQ(rig.Value(), 1);
    ASSERT_EQ(rig.sink->triggers.size(), 1u);
    EXPECT_EQ(rig.sink->triggers[0].id, 70u);
    EXPECT_EQ(rig.sink->triggers[0].index, 0);
    rig.Set(4, -0.5f, 70);
    EXPECT_FLOAT_EQ(rig.Value(), 1) << "the same id again";
    rig.component->L2R_TriggerId(71, 2);
    rig.Set(4, -0.5f, 71);
    EXPECT_FLOAT_EQ(rig.Value(), 1) << "an id seen on another input";
    rig.Set(4, -0.5f, 72);
    EXPECT_FLOAT_EQ(rig.Value(), -0.5f);
    EXPECT_EQ(rig.sink->triggers.size(), 2u);
}

// Here each set input remembers ids for itself, so id 50 works once on input 4 and once more on
// input 8. This differs from the single-axis drags, where an id seen on one input is spent for the
// others.
TEST_F(MouseDragTest, AcuXYMovesBothValuesAndSetsEachWithItsOwnId) {
    DragRig<CInstMouseDragAcuXY> rig(111);
    // 1-4 x: minimum, maximum, scale, set; 5-8 the same for y; 9 cursor mode.
    rig.floats = {{1, 0}, {2, 10}, {3, 1}, {5, -10}, {6, 0}, {7, 2}};
    rig.Set(4, 3, 50);
    rig.Set(8, -3, 50);
    EXPECT_FLOAT_EQ(rig.Value(0), 3);
    EXPECT_FLOAT_EQ(rig.Value(1), -3);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{0, 2, 1, 2}));
    rig.Set(4, 4, 50);
    EXPECT_FLOAT_EQ(rig.Value(0), 3) << "input 4 has seen the id";
    rig.Clear();
    rig.Mouse(MouseMessage::LeftDown, 1, 1);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{5}));
    rig.Clear();
    rig.Mouse(MouseMessage::MoveCaptured, 3, 2);
    // x goes from 3 by (3 - 1) * 1 to 5, and y from -3 by (2 - 1) * 2 to -1; each axis has its own
    // scale and press coordinate.
    EXPECT_FLOAT_EQ(rig.Value(0), 5);
    EXPECT_FLOAT_EQ(rig.Value(1), -1);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{2, 0, 1, 3}));
    rig.Mouse(MouseMessage::MoveCaptured, 100, 100);
    EXPECT_FLOAT_EQ(rig.Value(0), 10);
    EXPECT_FLOAT_EQ(rig.Value(1), 0);
    rig.Clear();
    rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
    EXPECT_EQ(rig.Fired(), (std::vector<WORD>{2, 0, 1, 3, 4, 5}));
}

// A window of the layer on the headless screen, shown to the engine as its schematic window.
class HandleWindow : public FakeSchematicWindow {
public:
    HWND handle = nullptr;
    HWND GetWindowHandle() override { return handle; }
};

// When the pointer comes within the margin of an edge it is set back to where it was at the press,
// and the value reached becomes the new base. Later moves are measured from the press coordinate,
// 10. So 6 at the right edge is followed by 6 + (13 - 10) = 9, then 6 + (11 - 10) = 7 at the left
// edge, which is the next base: 7 + (12 - 10) = 9.
TEST_F(MouseDragTest, CursorModeOneBringsThePointerBackAtTheWorkAreaEdgesAndTheValueGoesOn) {
    screen.SetWorkArea(RECT{10, 20, 390, 280});
    CWnd shown;
    ASSERT_TRUE(shown.CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host));
    HandleWindow window;
    window.handle = shown.m_hWnd;
    DragRig<CInstMouseDragAcuX> rig(110);
    rig.synth.Window().SetSchematicWindow(&window);
    Bounds(rig, -100, 100, 1);
    rig.ints[5] = 1;
    SetCursorPos(200, 150);
    rig.Mouse(MouseMessage::LeftDown, 10, 0);
    EXPECT_FALSE(screen.IsPointerShown());
    struct Step {
        LONG pointerX;
        float x;
        float value;
        LONG pointerAfter;
    };
    const Step steps[] = {
        {300, 12, 2, 300},   // inside: nothing happens to the pointer
        {385, 14, 4, 385},   // right - 5 is still inside
        {386, 16, 6, 200},   // past it: back to the start, the value kept as the new base
        {250, 13, 9, 250},   // measured again from the start coordinate
        {10, 11, 7, 200},    // the left edge itself counts
        {220, 12, 9, 220},
    };
    for (const Step& s : steps) {
        SetCursorPos(s.pointerX, 150);
        rig.Mouse(MouseMessage::MoveCaptured, s.x, 0);
        EXPECT_FLOAT_EQ(rig.Value(), s.value) << s.pointerX;
        EXPECT_EQ(Pointer().x, s.pointerAfter) << s.pointerX;
    }
    SetCursorPos(300, 100);
    rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
    EXPECT_TRUE(screen.IsPointerShown());
    EXPECT_EQ(Pointer().x, 200);
    EXPECT_EQ(Pointer().y, 150);
    rig.synth.Window().SetSchematicWindow(nullptr);
}

// The work area set here starts at 50, so a pointer at 40 would be sent back if it were used. With
// no schematic window it stays put, and only 396, near the right end of the screen, returns it.
TEST_F(MouseDragTest, WithoutAWindowTheWorkAreaIsTheWholeScreen) {
    screen.SetWorkArea(RECT{50, 0, 350, 300});
    DragRig<CInstMouseDragAcuX> rig(110);
    Bounds(rig, -100, 100, 1);
    rig.ints[5] = 1;
    SetCursorPos(200, 150);
    rig.Mouse(MouseMessage::LeftDown, 0, 0);
    SetCursorPos(40, 150);
    rig.Mouse(MouseMessage::MoveCaptured, 1, 0);
    EXPECT_EQ(Pointer().x, 40) << "inside the screen";
    SetCursorPos(396, 150);
    rig.Mouse(MouseMessage::MoveCaptured, 2, 0);
    EXPECT_EQ(Pointer().x, 200);
    rig.Mouse(MouseMessage::LeftUpCaptured, 0, 0);
}

TEST(MouseDragAcuRecord, OneFloatForAnAxisAndTwoForXY) {
    {
        DragRig<CInstMouseDragAcuX> rig(110);
        Bounds(rig, 0, 1, 1);
        rig.Set(4, 0.25f, 5);
        const std::vector<std::uint8_t> bytes = qm::test::StoreToBytes([&](CArchive& ar) { rig.component->SaveData(ar); });
        EXPECT_EQ(bytes, qm::test::ArchiveBytes().F32(0.25f).Get());
        DragRig<CInstMouseDragAcuY> loaded(108);
        // Eight bytes go in and one float is read, so the result 4 is the count left unread. The
        // value -7.5 is taken as stored although both bounds read 0 here: loading does not clamp.
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::ArchiveBytes().F32(-7.5f).I32(1).Get(),
                                          [&](CArchive& ar) { loaded.component->LoadData(ar, 78); }),
                  4u);
        EXPECT_FLOAT_EQ(loaded.Value(), -7.5f);
    }
    DragRig<CInstMouseDragAcuXY> xy(111);
    EXPECT_EQ(qm::test::LoadFromBytes(qm::test::ArchiveBytes().F32(1.5f).F32(kNaN).Get(),
                                      [&](CArchive& ar) { xy.component->LoadData(ar, 160); }),
              0u);
    EXPECT_FLOAT_EQ(xy.Value(0), 1.5f);
    EXPECT_FLOAT_EQ(xy.Value(1), 0) << "a stored NaN is not taken";
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { xy.component->SaveData(ar); }),
              qm::test::ArchiveBytes().F32(1.5f).F32(0).Get());
    DragRig<CInstMouseDragAcuXY> cut(111);
    // Only the first of the two floats is there, so reading the second runs past the end and
    // throws.
    EXPECT_THROW(qm::test::LoadFromBytes(qm::test::ArchiveBytes().F32(1).Get(),
                                         [&](CArchive& ar) { cut.component->LoadData(ar, 160); }),
                 CArchiveException);
}

}  // namespace
