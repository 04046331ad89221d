// The multi-line edit: its record, box geometry and drawing, the text from its input and from MIDI,
// the typed reading of the text, and editing in place in the embedded editor's window.
#include "components/frontpanel/CInstMultiLineEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CConnectorOut.h"
#include "core/ExternalEventScope.h"
#include "core/MouseMessage.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "modules/CInstCustom.h"
#include "platform/MidiMessage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/FontFamilyName.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/SynthDoubles.h"
#include "support/SyntheticInput.h"
#include "support/ViewRig.h"
#include "support/WiredComponent.h"
#include "window/CEdit.h"
#include "window/HeadlessDialogService.h"
#include "window/IClipboard.h"
#include "window/CFont.h"

namespace {

using qm::test::ArchiveBytes;
using Edit = qm::test::WiredComponent<CInstMultiLineEdit>;

std::vector<std::uint8_t> Saved(CInstMultiLineEdit& edit) {
    return qm::test::StoreToBytes([&](CArchive& ar) { edit.SaveData(ar); });
}

// An exception from LoadData leaves through here before the returned value is compared, which the
// test of an oversized count relies on.
void Load(CInstMultiLineEdit& edit, const std::vector<std::uint8_t>& bytes, std::int16_t version) {
    EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { edit.LoadData(ar, version); }), 0u);
}

std::map<std::int32_t, std::int32_t> Flags(std::initializer_list<std::pair<const std::int32_t, std::int32_t>> flags) {
    return flags;
}

// --- Record

TEST(MultiLineEditRecord, EachFormLoadsAndSavingWritesAscendingPairs) {
    struct Case {
        const char* what;
        std::int16_t createdAs;
        std::int16_t version;
        ArchiveBytes bytes;
        float width, height;
        std::map<std::int32_t, std::int32_t> flags;
    };
    const Case cases[] = {
        {"type 25: the text alone", 25, 160, ArchiveBytes().ShortString("old"), 10, 14, {}},
        {"before 144: no flags", 236, 143, ArchiveBytes().F32(12).F32(6).ShortString("old"), 12, 6, {}},
        {"144 to 152: flags of lines 0 on, zeros dropped", 236, 152,
         ArchiveBytes().F32(12).F32(6).ShortString("old").I32(3).I32(0).I32(4).I32(0), 12, 6, Flags({{1, 4}})},
        {"above 152: pairs, out of order and repeated, the last one kept", 236, 153,
         ArchiveBytes().F32(12).F32(6).ShortString("old").I32(3).I32(7).I32(1).I32(2).I32(5).I32(7).I32(9), 12, 6,
         Flags({{2, 5}, {7, 9}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Edit edit(c.createdAs);
        CInstMultiLineEdit& box = *edit.component;
        // A component created as type 25 reports 236 as its type but still remembers the type it
        // was created with.
        EXPECT_EQ(box.GetTypeId(), 236);
        EXPECT_EQ(box.GetCreatedType(), c.createdAs);
        Load(box, c.bytes.Get(), c.version);
        EXPECT_EQ(box.GetState().text, "old");
        EXPECT_EQ(box.GetWidth(), c.width);
        EXPECT_EQ(box.GetHeight(), c.height);
        EXPECT_EQ(box.GetState().lineFlags, c.flags);
        // Whatever form was read, the saved one is the same: size, text, number of flagged lines,
        // then a line and its flags for each. The map iterates by ascending line, so the expected
        // bytes have that order too.
        ArchiveBytes expected;
        expected.F32(c.width).F32(c.height).ShortString("old").I32(std::int32_t(c.flags.size()));
        for (const auto& [line, flags] : c.flags) expected.I32(line).I32(flags);
        EXPECT_EQ(Saved(box), expected.Get());
    }
}

TEST(MultiLineEditRecord, OurRecordsSaveByteIdenticallyAndBadCountsAreRefused) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    const std::vector<std::uint8_t> ours =
        ArchiveBytes().F32(20).F32(3).ShortString("a\r\nb").I32(2).I32(0).I32(1).I32(4).I32(3).Get();
    Load(box, ours, 160);
    EXPECT_EQ(Saved(box), ours);

    // A count beyond the bytes left is refused before anything is read for it; nothing changes.
    const std::vector<std::uint8_t> huge = ArchiveBytes().F32(5).F32(5).ShortString("new").I32(0x7fffffff).I32(1).Get();
    // The size 5 x 5 and the text "new" stand before the bad count, so the old values found
    // afterwards show that a load puts nothing into the component until the count has been
    // accepted.
    EXPECT_THROW(Load(box, huge, 160), CArchiveException);
    EXPECT_EQ(box.GetState().text, "a\r\nb");
    EXPECT_EQ(box.GetWidth(), 20);
    EXPECT_EQ(Saved(box), ours);
}

TEST(MultiLineEditRecord, ATenMegabyteTextSetsDrawsAndSaves) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    std::string text;
    text.reserve(10u << 20);
    while (text.size() < (10u << 20)) text += "0123456789012345678901234567890123456789012345678901234567890\r\n";
    box.SetText(CString(text), box.NextTriggerId());
    EXPECT_EQ(box.GetState().text.GetLength(), int(text.size()));
    qm::test::Canvas canvas(120, 140);
    box.Draw(&canvas.graphics, 0, 1, 8);
    EXPECT_TRUE(box.GetDrawingEditor().HasLinesBelow());
    const std::vector<std::uint8_t> bytes = Saved(box);
    // Two floats for the size, then the text's length prefix, the text, and a pair count of zero.
    // A text this long takes the longest prefix: a byte and a word as markers of the larger forms,
    // then the length in 4 bytes.
    EXPECT_EQ(bytes.size(), 4 + 4 + 1 + 2 + 4 + text.size() + 4);
}

// --- Geometry and drawing

TEST(MultiLineEditGeometry, ResizeKeepsTheLeastBoxAndMovesTheOutput) {
    // The box is 4 units narrower and 2 units shorter than the size asked for, held between 1 x 2
    // and 1020 x 1020. The output sits at the box's width plus 2 with the fraction dropped: 9.75
    // gives a width of 5.75, and 7.75 becomes 7.
    struct Case {
        float width, height;
        float boxWidth, boxHeight;
        std::int16_t outputX;
    } const cases[] = {
        {14, 16, 10, 14, 12}, {2, 1, 1, 2, 3}, {9.75f, 7.5f, 5.75f, 5.5f, 7}, {1e9f, 1e9f, 1020, 1020, 1022},
    };
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    for (const Case& c : cases) {
        box.Resize(c.width, c.height);
        EXPECT_EQ(box.GetWidth(), c.boxWidth);
        EXPECT_EQ(box.GetHeight(), c.boxHeight);
        EXPECT_EQ(static_cast<CConnectorOut*>(box.GetOutputForLink(0))->GetXOffset(), c.outputX);
    }
    box.Resize(14, 16);
    // At its 10 x 14 size the box covers x from 1 up to 11 and y from 0 up to 14. The left and top
    // edges count as inside, the right and bottom edges do not.
    struct Hit {
        float x, y;
        bool inside;
    } const hits[] = {{1, 0, true}, {10.99f, 13.99f, true}, {0.99f, 0, false}, {11, 0, false}, {1, -0.01f, false}, {1, 14, false}};
    for (const Hit& h : hits) {
        HitRecord* hit = box.HitTest(h.x, h.y);
        EXPECT_EQ(hit != nullptr, h.inside) << h.x << ", " << h.y;
        if (hit) {
            EXPECT_EQ(hit->area, 1);
        }
    }
}

TEST(MultiLineEditDrawing, FrameBoxAndScrollMarks) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    box.SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10", box.NextTriggerId());
    box.Resize(14, 6);  // a box of 10 x 4 units: the text does not fit
    qm::test::Canvas canvas(120, 60);
    // Drawn at (0, 1) with 8 pixels a unit, the box spans x 8 to 88 and y 8 to 40. The first probe
    // at x 4 therefore falls on the frame to the left of it, the second on the white inside the
    // box.
    box.Draw(&canvas.graphics, 0, 1, 8);
    EXPECT_EQ(canvas.At(4, 40), 0xff006000u) << "frame";
    EXPECT_EQ(canvas.At(60, 12), 0xffffffffu) << "box";
    // The downward mark: 0.5 units in from the right edge of the box (x 88), 0.5 up from its bottom (y 40).
    EXPECT_EQ(canvas.At(88 - 4 - 3, 40 - 4 - 2), 0xff808080u) << "scroll mark";
    EXPECT_EQ(canvas.At(88 - 4 - 3, 8 + 4 + 2), 0xffffffffu) << "no upward mark at the first line";
}

// --- The text from input 0 and from MIDI

TEST(MultiLineEditText, ANoteOnBecomesItsLineOnceAndTheSameAgainSendsNothing) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    box.L2R_Midi(box.NextTriggerId(), &note, 0);
    EXPECT_EQ(box.GetState().text, "NOTEON note=60 vel=100 ch=1");
    EXPECT_EQ(edit.SendsOn(0), 1);
    // The trigger id is new here, so it is the unchanged content, not a repeated id, that holds
    // back a second send.
    box.L2R_Midi(box.NextTriggerId(), &note, 0);
    EXPECT_EQ(edit.SendsOn(0), 1);
    MidiMessage clock;
    clock.InitFromStatusByte(0xF8, 0, 0);
    box.L2R_Midi(box.NextTriggerId(), &clock, 0);
    EXPECT_EQ(box.GetState().text, "NOTEON note=60 vel=100 ch=1");
}

TEST(MultiLineEditText, InputZeroSetsTheTextWithItsIdAndClearsTheLineMarks) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    Load(box, ArchiveBytes().F32(10).F32(14).ShortString("x").I32(1).I32(0).I32(1).Get(), 160);
    edit.strings[0] = "from the input";
    const TriggerId id = box.NextTriggerId();
    box.L2R_TriggerId(id, 0);
    EXPECT_EQ(box.GetState().text, "from the input");
    EXPECT_TRUE(box.GetState().lineFlags.empty());
    ASSERT_EQ(edit.sink->triggers.size(), 1u);
    EXPECT_EQ(edit.sink->triggers[0].id, id);
}

TEST(MultiLineEditText, ARedrawDuringAHostEventWaitsForTheWindowTick) {
    Edit edit(236);
    FakeSchematicWindow window;
    edit.synth.Window().SetSchematicWindow(&window);
    CInstMultiLineEdit& box = *edit.component;
    box.SetText("now", box.NextTriggerId());
    EXPECT_FALSE(box.IsRedrawQueued());
    {
        // The scope lasts to the closing brace, and the redraw asked for within it stays queued
        // after the scope has ended, until the tick. Two texts set here still make one listener.
        ExternalEventScope hostEvent(false);
        box.SetText("later", box.NextTriggerId());
        box.SetText("later still", box.NextTriggerId());
    }
    EXPECT_TRUE(box.IsRedrawQueued());
    EXPECT_EQ(edit.synth.Listeners().GetRedrawTimerListeners().size(), 1u);
    edit.synth.Listeners().TickRedrawTimerListeners();
    EXPECT_FALSE(box.IsRedrawQueued());
    EXPECT_TRUE(edit.synth.Listeners().GetRedrawTimerListeners().empty());
    {
        ExternalEventScope hostEvent(false);
        box.SetText("stopped", box.NextTriggerId());
    }
    // Stop has to take the component off the timer list, or a later tick would reach a component
    // that is no longer running.
    box.Stop();
    EXPECT_TRUE(edit.synth.Listeners().GetRedrawTimerListeners().empty());
    edit.synth.Window().SetSchematicWindow(nullptr);
}

// --- Typed reading

TEST(MultiLineEditReading, CommasAndLinesGiveTheSameNumbers) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    for (const char* text : {"1.5, 2,3", "1.5\r\n2\r\n3"}) {
        box.SetText(text, box.NextTriggerId());
        const std::vector<float>* floats = box.R2L_GetFloatArray(box.NextTriggerId(), 0);
        ASSERT_NE(floats, nullptr) << text;
        EXPECT_EQ(*floats, (std::vector<float>{1.5f, 2, 3})) << text;
        // As integers the entries lose their fraction, so 1.5 reads as 1 and is not rounded up to
        // 2.
        EXPECT_EQ(*box.R2L_GetIntArray(box.NextTriggerId(), 0), (std::vector<std::int32_t>{1, 2, 3})) << text;
        EXPECT_EQ(box.R2L_GetStringArray(box.NextTriggerId(), 0)->size(), 3u) << text;
    }
    // An unchanged text answers the same array; a changed one a new reading.
    const std::vector<float>* first = box.R2L_GetFloatArray(box.NextTriggerId(), 0);
    // The pointers are compared, not the contents: the reading is kept for as long as the text is,
    // even though each call brings a new trigger id.
    EXPECT_EQ(box.R2L_GetFloatArray(box.NextTriggerId(), 0), first);
    box.SetText("4", box.NextTriggerId());
    EXPECT_EQ(*box.R2L_GetFloatArray(box.NextTriggerId(), 0), std::vector<float>{4});
}

TEST(MultiLineEditReading, AnEmptyTextIsNoArrayFalseAndWhite) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    // The numbers and strings answer null rather than an empty array, so a caller has to test the
    // pointer before using it. The colour below does return a pointer, to opaque white.
    EXPECT_EQ(box.R2L_GetFloatArray(1, 0), nullptr);
    EXPECT_EQ(box.R2L_GetIntArray(1, 0), nullptr);
    EXPECT_EQ(box.R2L_GetStringArray(1, 0), nullptr);
    EXPECT_FALSE(box.R2L_GetBoolean(1, 0));
    EXPECT_EQ(*box.R2L_GetColor(1, 0), 0xffffffffu);
}

TEST(MultiLineEditReading, BooleanWordsAndTheFontsTwoParts) {
    Edit edit(236);
    CInstMultiLineEdit& box = *edit.component;
    struct Case {
        const char* text;
        bool value;
    } const booleans[] = {{"TRUE", true}, {"yes", true}, {"t", true}, {"Y", true}, {"On", true},
                          {"1", false},   {"true ", false}, {"no", false}, {"off", false}};
    // The words are matched whole and without regard to case. The trailing space in "true " is
    // enough to make it false, and the digit 1 does not count as true.
    for (const Case& c : booleans) {
        box.SetText(c.text, box.NextTriggerId());
        EXPECT_EQ(box.R2L_GetBoolean(box.NextTriggerId(), 0), c.value) << c.text;
    }
    // A name with no size after it is not enough: the answer is Arial at one unit, which the zoom
    // of 8 turns into a size of 8.
    box.SetText("Courier New", box.NextTriggerId());
    Gdiplus::Font* font = box.R2L_GetFont(box.NextTriggerId(), 8, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(qm::test::FamilyName(*font), u"Arial");
    EXPECT_EQ(font->GetSize(), 8.0f);
    // Name, size and style are parted by commas: 2 units at a zoom of 8 give 16, and bold is GDI+
    // font style 1.
    box.SetText("Courier New,2,bold", box.NextTriggerId());
    font = box.R2L_GetFont(box.NextTriggerId(), 8, 0);
    EXPECT_EQ(qm::test::FamilyName(*font), u"Courier New");
    EXPECT_EQ(font->GetSize(), 16.0f);
    EXPECT_EQ(font->GetStyle(), 1);
}

// --- Editing in place

// A multi-line edit at (10, 5) of its engine's root module shown at 8 pixels a unit, scrolled by
// (4, -2), in a schematic window double backed by a real window of the headless screen.
class MultiLineEditing : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        window.windowHandle = schematic.GetSafeHwnd();
        // The notification holds pointers that may be null, so the states are copied, and an
        // absent one becomes an empty state.
        window.onEmbeddedEdit = [this](EmbeddedEditNotification& record) {
            records.push_back({record.component, record.before ? *record.before : CMultiLineStateData(),
                               record.after ? *record.after : CMultiLineStateData()});
        };
        edit = std::make_unique<Edit>(236);
        edit->synth.Window().SetSchematicWindow(&window);
        CInstCustom* root = edit->synth.GetRootModule();
        root->SetZoom(8);
        root->SetViewOffset(Gdiplus::PointF(4, -2));
        edit->component->MoveBy(10, 5);
        edit->component->SetText("first\r\nsecond", edit->component->NextTriggerId());
        // Setting the starting text has sent a trigger already; without this the counts and
        // indexes in the tests would be one too high.
        edit->sink->triggers.clear();
    }
    // SetUp can stop at its ASSERT before the rig is made, and this still runs then, hence the
    // test for null. The component has to go while the windows its editor may be a child of still
    // exist, so the base class comes last.
    void TearDown() override {
        if (edit) edit->synth.Window().SetSchematicWindow(nullptr);
        edit.reset();
        HeadlessWindowTest::TearDown();
    }
    CInstMultiLineEdit& Box() { return *edit->component; }
    // The position is in units of the root module, not pixels, and 8 is the zoom that SetUp gives
    // that module.
    void Press(float x, float y) {
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(x, y), 8);
        Box().HandleMouse(&press);
    }

    struct Record {
        CInst* component;
        CMultiLineStateData before, after;
    };
    CWnd schematic;
    FakeSchematicWindow window;
    std::unique_ptr<Edit> edit;
    std::vector<Record> records;
};

TEST_F(MultiLineEditing, APressOpensTheEditorOverTheBoxWithTheCaretAtTheClick) {
    // The box starts at (11, 5), one unit right of the component, so this point is 2.5 units in
    // and 2.5 down. With a font 2 units high that falls on the second line, index 1.
    Press(13.5f, 7.5f);
    CMultiLineEditor& editor = Box().GetEditingEditor();
    CWnd* control = editor.GetWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetParentHandle(), schematic.GetSafeHwnd());
    EXPECT_EQ(control->GetDlgCtrlID(), 3u);
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(GetFocus(), control->GetSafeHwnd());
    const RECT place = control->GetPlacement();
    // Unit 11 is the left edge of the box and unit 5 its top; after the zoom of 8 the view offset
    // (4, -2) is subtracted in pixels, giving 84 and 42. The size is the box's 10 x 14 units times
    // 8.
    EXPECT_EQ(place.left, 11 * 8 - 4);
    EXPECT_EQ(place.top, 5 * 8 + 2);
    EXPECT_EQ(place.right - place.left, 80);
    EXPECT_EQ(place.bottom - place.top, 112);
    EXPECT_EQ(editor.GetText(), "first\r\nsecond");
    // "Courier New" at the font size 2 x 8, plus 0.5, truncated: 16 pixels high.
    EXPECT_EQ(editor.GetFontFace(), "Courier New");
    EXPECT_EQ(editor.GetFontHeight(), 16);
    // 2.5 units in on the second line: inside "second".
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.GetCursorPos().y, 1);
    EXPECT_GT(editor.GetCursorPos().x, 0);
    EXPECT_LT(editor.GetCursorPos().x, 6);
    // A second press while it is open opens nothing new.
    Press(12, 6);
    EXPECT_EQ(Box().GetEditingEditor().GetWindow(), control);
}

TEST_F(MultiLineEditing, TheWindowOpensScrolledToTheStatesFirstLine) {
    CMultiLineStateData state;
    state.text = "1\r\n2\r\n3\r\n4";
    state.firstVisibleLine = 2;
    state.lineFlags[3] = 8;
    Box().SetStateData(&state);
    Press(11.5f, 5.5f);
    CMultiLineEditor& editor = Box().GetEditingEditor();
    ASSERT_NE(editor.GetWindow(), nullptr);
    EXPECT_EQ(editor.GetTopLine(), 2);
    // Scrolled back to the top, the end of the edit keeps the flags and the new first line.
    editor.ScrollToLine(0);
    schematic.SetFocus();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].before, state);
    EXPECT_EQ(records[0].after.firstVisibleLine, 0);
    EXPECT_EQ(records[0].after.lineFlags, state.lineFlags);
}

TEST_F(MultiLineEditing, TypingSendsEachChangeAndTheFocusLossRecordsTheEdit) {
    Press(11.5f, 5.5f);
    CMultiLineEditor& editor = Box().GetEditingEditor();
    ASSERT_NE(editor.GetWindow(), nullptr);
    editor.SetCursorPos(POINT{0, 0});
    qm::test::TypeText("ab");
    EXPECT_EQ(Box().GetState().text, "abfirst\r\nsecond");
    ASSERT_EQ(edit->SendsOn(0), 2);
    EXPECT_NE(edit->sink->triggers[0].id, edit->sink->triggers[1].id);
    // While the editor is open a value on input 0 changes nothing.
    edit->strings[0] = "ignored";
    edit->Trigger(0);
    EXPECT_EQ(Box().GetState().text, "abfirst\r\nsecond");
    EXPECT_EQ(edit->SendsOn(0), 2);

    schematic.SetFocus();
    EXPECT_FALSE(Box().GetEditingEditor().HasWindow());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].component, &Box());
    EXPECT_EQ(records[0].before.text, "first\r\nsecond");
    EXPECT_EQ(records[0].after.text, "abfirst\r\nsecond");
    EXPECT_EQ(Box().GetDrawingEditor().GetText(), "abfirst\r\nsecond");

    // Undo and redo set the state, and send it.
    CMultiLineStateData before = records[0].before;
    Box().SetStateData(&before);
    EXPECT_EQ(Box().GetState().text, "first\r\nsecond");
    EXPECT_EQ(edit->SendsOn(0), 3);
    // GetStateData hands over a state that the caller has to delete, hence the unique_ptr; its
    // static type is the base, so it is cast before comparing.
    std::unique_ptr<CStateData> state(Box().GetStateData());
    EXPECT_EQ(*dynamic_cast<CMultiLineStateData*>(state.get()), before);
}

TEST_F(MultiLineEditing, KeysEditThroughTheWindowWithTheClipboardAndUndo) {
    Press(11.5f, 5.5f);
    CMultiLineEditor& editor = Box().GetEditingEditor();
    ASSERT_NE(editor.GetWindow(), nullptr);
    editor.SetCursorPos(POINT{0, 0});
    // Shift+End selects "first", Ctrl+C copies it, End and Enter open a line, Ctrl+V pastes.
    qm::test::HoldKey(VK_SHIFT);
    qm::test::PressKey(VK_END);
    qm::test::ReleaseKey(VK_SHIFT);
    qm::test::HoldKey(VK_CONTROL);
    // The second argument is the character the key produces: with Ctrl held a letter gives its
    // place in the alphabet, 3 for C, 22 for V and 26 for Z.
    qm::test::PressKey('C', 0x03);
    qm::test::ReleaseKey(VK_CONTROL);
    CString copied;
    ASSERT_TRUE(GetClipboard().GetText(copied));
    EXPECT_EQ(copied, "first");
    // End drops the selection and puts the caret after "first"; without it the tab would replace
    // the selected word.
    qm::test::PressKey(VK_END);
    qm::test::PressKey(VK_TAB, '\t');
    qm::test::PressKey(VK_RETURN, '\r');
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('V', 0x16);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(Box().GetState().text, "first\t\r\nfirst\r\nsecond");
    const int sent = edit->SendsOn(0);
    // The tab, the new line and the paste each send once; moving, selecting and copying send
    // nothing.
    EXPECT_EQ(sent, 3);
    // Ctrl+Z takes the paste back out; Delete at a line's end joins the next line.
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('Z', 0x1A);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(Box().GetState().text, "first\t\r\n\r\nsecond");
    // The undo has left the caret on the empty second line, so Delete takes out that line's end
    // and "second" moves up.
    qm::test::PressKey(VK_DELETE);
    EXPECT_EQ(Box().GetState().text, "first\t\r\nsecond");
    EXPECT_EQ(edit->SendsOn(0), sent + 2);
    schematic.SetFocus();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].after.text, "first\t\r\nsecond");
}

TEST_F(MultiLineEditing, TheFocusGoingElsewhereEndsTheEditEvenUnchanged) {
    Press(11.5f, 5.5f);
    ASSERT_TRUE(Box().GetEditingEditor().HasWindow());
    schematic.SetFocus();
    EXPECT_FALSE(Box().GetEditingEditor().HasWindow());
    EXPECT_EQ(Box().GetDrawingEditor().GetText(), "first\r\nsecond");
}

// Answers as scripted, and the dialog takes the focus while it is open, as a real one does.
struct FocusTakingDialogs : HeadlessDialogService {
    // The focus is taken first and the scripted answer given after, so the editor meets the loss
    // of focus while it is still waiting for the dialog.
    int RunForm(HWND owner, DialogForm& form) override {
        TakeFocus();
        return HeadlessDialogService::RunForm(owner, form);
    }
    bool PromptText(HWND owner, const CString& title, const CString& prompt, CString& text) override {
        TakeFocus();
        return HeadlessDialogService::PromptText(owner, title, prompt, text);
    }
    // The flag is read before the focus moves, because the editor must have raised it by then: a
    // loss of focus without it ends the edit. Both pointers may stay null, in which case the flag
    // reads false and the focus stays where it is.
    void TakeFocus() {
        flagSeen = editor && editor->IsModalDialogOpen();
        if (dialog) dialog->SetFocus();
    }
    CMultiLineEditor* editor = nullptr;
    CWnd* dialog = nullptr;
    bool flagSeen = false;
};

TEST_F(MultiLineEditing, FindReplaceAndGoToRunThroughTheDialogsWithoutEndingTheEdit) {
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    FocusTakingDialogs dialogs;
    IDialogService* before = SetDialogService(&dialogs);
    Press(11.5f, 5.5f);
    CMultiLineEditor& editor = Box().GetEditingEditor();
    dialogs.editor = &editor;
    dialogs.dialog = &dialog;
    ASSERT_NE(editor.GetWindow(), nullptr);
    editor.SetCursorPos(POINT{0, 0});

    // The search ignores case unless told otherwise, so SEC finds the start of "second".
    dialogs.ScriptForm({{"find", "SEC"}}, "Find Next");
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('F', 0x06);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_TRUE(dialogs.flagSeen);
    EXPECT_FALSE(editor.IsModalDialogOpen());
    EXPECT_EQ(CWnd::GetFocus(), editor.GetWindow()->GetSafeHwnd()) << "the focus came back from the dialog";
    EXPECT_EQ(editor.GetSelectedText(), "sec");
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(editor.HasWindow());

    // Upwards from the end, and F3 goes on the same way.
    editor.MoveCaret(CCrystalEditView::Move::TextEnd, false);
    dialogs.ScriptForm({{"find", "s"}, {"up", "", true}}, "Find Next");
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('F', 0x06);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(editor.GetSelectionStart().y, 1);
    EXPECT_EQ(editor.GetSelectionStart().x, 0);
    qm::test::PressKey(VK_F3);
    EXPECT_EQ(editor.GetSelectionStart().y, 0);
    EXPECT_EQ(editor.GetSelectionStart().x, 3);
    EXPECT_TRUE(records.empty());

    dialogs.ScriptForm({{"find", "s"}, {"replace", "S"}, {"matchcase", "", true}}, "Replace All");
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('H', 0x08);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(Box().GetState().text, "firSt\r\nSecond");
    EXPECT_TRUE(records.empty());

    // The dialog counts lines from 1 and the caret from 0, so 2 leads to y 1.
    dialogs.ScriptText("2");
    qm::test::HoldKey(VK_CONTROL);
    qm::test::PressKey('G', 0x07);
    qm::test::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(editor.GetCursorPos().y, 1);
    EXPECT_EQ(dialogs.GetRequests().back().title, "Go To Line");
    EXPECT_TRUE(records.empty());

    // Anywhere else the edit ends.
    schematic.SetFocus();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].after.text, "firSt\r\nSecond");
    // The service in use before is put back, since the scripted one is a local whose address must
    // not stay installed after the test.
    SetDialogService(before);
    dialog.DestroyWindow();
}

TEST_F(MultiLineEditing, DeletedWhileEditingTheWindowClosesWithoutARecord) {
    Press(11.5f, 5.5f);
    // The handle is kept by value because the editor and its window object go away with the
    // component.
    const HWND control = Box().GetEditingEditor().GetWindow()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(control));
    // The component is handed back as an owning pointer, which is dropped here, so it is destroyed
    // within this statement while its editor is open. The rig's own pointer is then cleared so
    // that it does not dangle.
    edit->synth.GetRootModule()->GetContents().RemoveComponent(edit->component);
    edit->component = nullptr;
    EXPECT_FALSE(::IsWindow(control));
    EXPECT_TRUE(records.empty());
    PumpPendingMessages();
}

TEST_F(MultiLineEditing, WithoutASchematicWindowNothingOpens) {
    edit->synth.Window().SetSchematicWindow(nullptr);
    Press(11.5f, 5.5f);
    EXPECT_FALSE(Box().GetEditingEditor().HasWindow());
}

}  // namespace
