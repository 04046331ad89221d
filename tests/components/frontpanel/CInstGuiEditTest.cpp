// The front panel's edit field: the control it opens in the panel's window, what it reports while
// and after the text is typed, its drawing and its record.
#include "components/frontpanel/CInstGuiEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/SyntheticInput.h"
#include "support/ViewRig.h"
#include "window/CFont.h"

namespace {

using qm::test::PressKey;
using qm::test::TypeText;
using qm::test::ViewRig;

// The kind number handed to the rig and to the constructor in the record test, so both build the
// same sort of field.
constexpr std::int16_t kGuiEdit = 193;

// Stands between the window area and the panel. It keeps a reference, so the window must outlive
// it, and it answers context menus with 0.
class HostWindow : public ISchematicControlParent {
public:
    explicit HostWindow(CWnd& window) : m_window(window) {}
    UINT_PTR ShowContextMenu(POINT, CMenu&) override { return 0; }
    CWnd* GetWnd() override { return &m_window; }

private:
    CWnd& m_window;
};

// Edit fields on a View chain whose root answers a window area of (10.25, 20.75, 100.5, 16.5)
// pixels, zoom 1.5, in a real window; each field's area is (1, 2, 12, 2) grid units and a sink
// records its outputs 1 and 2 (sink inputs 0 and 1).
class GuiEditField : public HeadlessWindowTest {
protected:
    // The base set-up comes first because the panel is created as a child of `host`. The root gets
    // its window area before any field is opened, since the control's place is worked out from it.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        windowArea.SetRect(Gdiplus::RectF(10.25f, 20.75f, 100.5f, 16.5f));
        windowArea.SetParent(&hostWindow);
        windowArea.SetScale(1.5f);
        rig.root->wndArea = &windowArea;
        MakeField();
    }
    void TearDown() override {
        // `windowArea` is declared after `rig` and so is destroyed before it; clearing the pointer
        // keeps the root from pointing at a dead area.
        rig.root->wndArea = nullptr;
        HeadlessWindowTest::TearDown();
    }
    // A fresh field, the one the helpers below act on.
    void MakeField() {
        field = static_cast<CInstGuiEdit*>(rig.Primitive(kGuiEdit));
        // In grid units the field spans x 1 to 13 and y 2 to 4, so a press at (2, 3) falls inside
        // it and one at (20, 3) to its right.
        rig.Source(*field, 1)->area = Gdiplus::RectF(1, 2, 12, 2);
        recorder = rig.Recorder(*field);
        sink = rig.Add<ScriptedComponent>();
        sink->AddInput(1);
        sink->AddInput(15);
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*field, 1), sink->In(0));
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*field, 2), sink->In(1));
    }
    // Sets only what the source answers and triggers nothing, so the field sees the value when it
    // next asks.
    void SetBoolean(int input, bool value) {
        rig.Source(*field, input)->onGetBoolean = [value](TriggerId, WORD) { return value; };
    }
    // `input` is the sink's index, one less than the field's output number: SendsOn(0) counts
    // output 1 and SendsOn(1) output 2.
    int SendsOn(WORD input) const {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == input;
        return count;
    }
    // Pulls the state from output 2 under a fresh id. The sends counted on sink input 1 announce
    // the start and end of an edit; this tells which of the two holds now.
    bool Editing() { return field->R2L_GetBoolean(field->NextTriggerId(), 2); }

    ViewRig rig;
    CWnd panel;
    // Binds to `panel`, which therefore has to be declared above it.
    HostWindow hostWindow{panel};
    CSchematicControlArea windowArea;
    CInstGuiEdit* field = nullptr;
    qm::test::ViewRecorder* recorder = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST_F(GuiEditField, TheControlTakesTheStyleOfTheFieldOverItsWindowArea) {
    const struct {
        bool multiLine, password;
        // Password takes precedence: with it set the style is the same whether or not multi-line
        // is set.
        DWORD style;
    } cases[] = {{false, false, 0x50000080}, {true, false, 0x50000044}, {true, true, 0x500000a0}, {false, true, 0x500000a0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "multi-line " << c.multiLine << " password " << c.password);
        MakeField();
        SetBoolean(8, c.multiLine);
        SetBoolean(9, c.password);
        // A trigger at input 7 opens the control without a mouse press. Both flags are in place by
        // then, as the style is checked straight after the opening.
        field->L2R_TriggerId(field->NextTriggerId(), 7);
        CVKGuiEdit& control = field->GetEditControl();
        ASSERT_NE(control.GetSafeHwnd(), nullptr);
        EXPECT_EQ(control.GetStyle(), c.style);
        EXPECT_EQ(control.GetDlgCtrlID(), 4u);
        EXPECT_EQ(control.GetParent(), &panel);
        RECT rect, parent;
        control.GetWindowRect(&rect);
        panel.GetWindowRect(&parent);
        // The window area's edges are 10.25, 20.75, 110.75 and 37.25. The expected 11, 22, 110 and
        // 36 agree with rounding them to 10, 21, 111 and 37 and drawing each side in by one pixel.
        EXPECT_EQ(rect.left - parent.left, 11);
        EXPECT_EQ(rect.top - parent.top, 22);
        EXPECT_EQ(rect.right - parent.left, 110);
        EXPECT_EQ(rect.bottom - parent.top, 36);
        // The root was asked about the field's own area in grid units, whose x is 1, not about
        // pixels.
        EXPECT_EQ(rig.root->askedAreas.back().X, 1.0f);
        // Tab ends the edit and destroys the control, so the next pass starts with none open.
        PressKey(VK_TAB);
        EXPECT_EQ(control.GetSafeHwnd(), nullptr);
    }
}

TEST_F(GuiEditField, TypedTextIsSentPerChangeOrOnceAtTheEnd) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd);
        // A new field brings a new sink, so the counts below start from zero in both passes.
        MakeField();
        SetBoolean(6, atEnd);
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(2, 3), 8);
        field->L2R_MouseEvent(field->NextTriggerId(), &press, 0);
        EXPECT_TRUE(press.handled);
        EXPECT_FALSE(rig.root->captureRequests.empty());
        EXPECT_TRUE(Editing());
        EXPECT_EQ(SendsOn(1), 1) << "output 2 at the start";
        TypeText("abc");
        // Three characters make three sends when input 6 is false. When it is true they are held
        // back, though GetText already follows the typing.
        EXPECT_EQ(SendsOn(0), atEnd ? 0 : 3);
        EXPECT_EQ(field->GetText(), "abc");
        PressKey(VK_RETURN);
        EXPECT_FALSE(Editing());
        // Return sends the held text once. In the per-change mode the count stays at 3, because
        // the end of the edit does not repeat the last text.
        EXPECT_EQ(SendsOn(0), atEnd ? 1 : 3);
        EXPECT_EQ(SendsOn(1), 2) << "and at the end";
        EXPECT_EQ(field->R2L_GetString(field->NextTriggerId(), 1), "abc");
    }
}

TEST_F(GuiEditField, ClicksOutsideTheAreaGoOnDownTheChain) {
    MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(20, 3), 8);
    field->L2R_MouseEvent(field->NextTriggerId(), &press, 0);
    EXPECT_FALSE(press.handled);
    EXPECT_EQ(recorder->mouseEvents.size(), 1u);
    EXPECT_EQ(field->GetEditControl().GetSafeHwnd(), nullptr);
    // Inside, while another component holds the mouse, it goes on as well.
    rig.synth.Window().SetMouseCaptureHolder(recorder);
    MouseMessage held(MouseMessage::LeftDown, Gdiplus::PointF(2, 3), 8);
    field->L2R_MouseEvent(field->NextTriggerId(), &held, 0);
    EXPECT_EQ(recorder->mouseEvents.size(), 2u);
    EXPECT_EQ(field->GetEditControl().GetSafeHwnd(), nullptr);
    // The window link holds a bare pointer to the recorder, so it is cleared before the fixture
    // goes away.
    rig.synth.Window().SetMouseCaptureHolder(nullptr);
}

TEST_F(GuiEditField, InputFiveSetsTheTextSilently) {
    auto* text = rig.Source(*field, 5);
    text->onGetString = [](TriggerId, WORD) { return CString("set"); };
    // The id is kept for both triggers. The source answers "other" by the second one, so a text
    // still at "set" shows that a repeated id is not taken again.
    const TriggerId id = field->NextTriggerId();
    field->L2R_TriggerId(id, 5);
    EXPECT_EQ(field->GetText(), "set");
    EXPECT_TRUE(sink->triggers.empty());
    text->onGetString = [](TriggerId, WORD) { return CString("other"); };
    field->L2R_TriggerId(id, 5);
    EXPECT_EQ(field->GetText(), "set") << "the same id is taken once";
}

TEST_F(GuiEditField, TheFontHeightFollowsBothZooms) {
    rig.Source(*field, 2)->font = std::make_pair(u"Arial", 2.0f);
    // The module's zoom of 8 and the window area's scale of 1.5 both enter the height, so the zoom
    // is set before BeginEdit makes the font.
    rig.synth.GetRootModule()->SetZoom(8);
    rig.synth.SetCurrentModule(rig.synth.GetRootModule());
    field->BeginEdit();
    CVKGuiEdit& control = field->GetEditControl();
    ASSERT_NE(control.GetSafeHwnd(), nullptr);
    const LogicalFont& font = *CFont::FromHandle(HFONT(control.SendMessage(WM_GETFONT)));
    // (2 + 0.25) × 8 × 1.5 pixels.
    EXPECT_EQ(font.height, 27);
    EXPECT_EQ(font.face, "Arial");
    PressKey(VK_ESCAPE);
}

TEST_F(GuiEditField, APasswordFieldDrawsDotsAndStoresNoText) {
    auto* text = rig.Source(*field, 5);
    text->onGetString = [](TriggerId, WORD) { return CString("abc"); };
    field->L2R_TriggerId(field->NextTriggerId(), 5);
    // Returns the whole canvas as pixels, so that two drawings can be compared exactly. The white
    // ground makes any text show up as a difference.
    const auto draw = [&](CInst& component) {
        qm::test::Canvas canvas(120, 40);
        canvas.graphics.Clear(Gdiplus::Color(0xffffffff));
        component.L2R_Draw(component.NextTriggerId(), &canvas.graphics, 8, 0, 0, 0, nullptr);
        std::vector<Gdiplus::ARGB> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) pixels.push_back(canvas.At(x, y));
        return pixels;
    };
    const auto plain = draw(*field);
    EXPECT_EQ(recorder->draws.size(), 1u);
    // Captured by reference below, so changing this variable later changes the source's answer
    // without a new handler.
    bool password = true;
    rig.Source(*field, 9)->onGetBoolean = [&password](TriggerId, WORD) { return password; };
    const auto hidden = draw(*field);
    EXPECT_NE(plain, hidden);
    // The oracle: three U+25CF in the same font, rectangle and format.
    qm::test::Canvas canvas(120, 40);
    canvas.graphics.Clear(Gdiplus::Color(0xffffffff));
    // The field is 2 units high and the font half a unit less, 1.5 × 8 = 12 pixels. Its area
    // scales to (8, 16, 96, 16), and the text rectangle leaves out the top pixel row.
    const Gdiplus::Font font(u"Arial", 1.5f * 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(0, Gdiplus::LANG_NEUTRAL);
    format.SetFormatFlags(0x1020);
    const Gdiplus::SolidBrush black{Gdiplus::Color(0xff000000)};
    canvas.graphics.DrawString(u"\u25CF\u25CF\u25CF", 3, &font, Gdiplus::RectF(8, 17, 96, 15), &format, &black);
    std::vector<Gdiplus::ARGB> dots;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) dots.push_back(canvas.At(x, y));
    EXPECT_EQ(hidden, dots);

    // The password flag is asked for when saving. The record holds an empty text while the field
    // keeps "abc", as the second save with the flag off shows.
    const std::vector<std::uint8_t> bytes = qm::test::StoreToBytes([&](CArchive& ar) { field->SaveData(ar); });
    EXPECT_EQ(bytes, qm::test::ArchiveBytes().ShortString("").Get());
    password = false;
    const std::vector<std::uint8_t> clear = qm::test::StoreToBytes([&](CArchive& ar) { field->SaveData(ar); });
    EXPECT_EQ(clear, qm::test::ArchiveBytes().ShortString("abc").Get());
}

TEST_F(GuiEditField, WhileTheControlIsOpenNothingIsDrawnOrPassedOn) {
    field->BeginEdit();
    qm::test::Canvas canvas(120, 40);
    field->L2R_Draw(field->NextTriggerId(), &canvas.graphics, 8, 0, 0, 0, nullptr);
    EXPECT_TRUE(recorder->draws.empty());
    // Closing the control brings drawing back: of the two draws only this later one reaches the
    // recorder.
    PressKey(VK_RETURN);
    field->L2R_Draw(field->NextTriggerId(), &canvas.graphics, 8, 0, 0, 0, nullptr);
    EXPECT_EQ(recorder->draws.size(), 1u);
}

TEST(GuiEditRecord, TheTextRoundTripsByteForByteAndACutRecordRaises) {
    CSynth synth;
    CInstGuiEdit field(kGuiEdit, &synth, nullptr, 0, 0);
    const std::vector<std::uint8_t> bytes = qm::test::ArchiveBytes().ShortString("typed text").Get();
    EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { field.LoadData(ar, 160); }), 0u);
    EXPECT_EQ(field.GetText(), "typed text");
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { field.SaveData(ar); }), bytes);
    // Four bytes are fewer than the ten characters of the text, so the read runs out inside the
    // string.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 4);
    EXPECT_THROW(qm::test::LoadFromBytes(cut, [&](CArchive& ar) { field.LoadData(ar, 160); }), CArchiveException);
    // The failed load leaves the earlier text in place.
    EXPECT_EQ(field.GetText(), "typed text");
}

}  // namespace
