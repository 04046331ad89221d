// The Ruby component's body in the editing environment: panel geometry, hit cursors, drags, the
// panel's texts, drawing colours, the editor window and the code snippets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codeedit/CMultiLineEditor.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTitleMenu.h"
#include "ruby/RubyEditPanelLayout.h"
#include "ruby/RubyEditRemoval.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/OnRubyThread.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"
#include "support/TempFolder.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"
#include "window/CEdit.h"
#include "window/CMenu.h"
#include "window/CWnd.h"
#include "window/HeadlessDialogService.h"

namespace {

namespace ct = connector_types;
namespace fs = std::filesystem;
using Gdiplus::PointF;

// Where the component stands in the module, in grid units. Mouse adds it to its coordinates, so
// the tests can give points relative to the body.
constexpr float kX = 10, kY = 10;

// A record of a 40 x 25 body with the panel height and as many float inputs and outputs.
std::vector<std::uint8_t> BodyRecord(const std::string& code, int inputs, int outputs, float panel = 6.0f) {
    qm::test::ArchiveBytes record;
    // The order and width of these fields must match what LoadData reads; Make expects the load to
    // end with 0.
    record.ShortString(code).F32(40.0f).F32(25.0f).F32(panel).F32(0.5f).U8(0);
    record.I32(inputs).I32(outputs);
    // Inputs come first and the names run on through the outputs: with two inputs and one output,
    // c0 and c1 are inputs and c2 is the output.
    for (int k = 0; k < inputs + outputs; ++k) record.U16(ct::kFloat).ShortString("c" + std::to_string(k));
    record.I32(0).I32(0);
    return record.Get();
}

// Stands in for the window that shows context menus. It returns the prepared answer at once and
// keeps the place and the items as text, so a test can open a menu without a user; an answer of 0
// means nothing was chosen.
class FakeMenuHost : public ISchematicControlParent {
public:
    UINT_PTR ShowContextMenu(POINT point, CMenu& menu) override {
        shownAt = point;
        // The items are written out during the call because the menu belongs to the caller and
        // need not outlive it. For the same reason top is cleared again before returning.
        items = Flatten(menu);
        top = &menu;
        const UINT_PTR chosen = answer;
        top = nullptr;
        return chosen;
    }
    CWnd* GetWnd() override { return nullptr; }

    // Each item as "text=id", a popup as "text{...}", a separator as "-".
    static std::string Flatten(const CMenu& menu) {
        std::string text;
        for (const MenuItem& item : menu.GetItems()) {
            if (!text.empty()) text += ",";
            // A trailing g marks a grey item.
            if (item.IsSeparator()) text += "-";
            else if (item.popup) text += std::string(item.text.View()) + "{" + Flatten(*item.popup) + "}";
            else text += std::string(item.text.View()) + "=" + std::to_string(item.id) + (item.IsGrey() ? "g" : "");
        }
        return text;
    }

    UINT_PTR answer = 0;
    POINT shownAt{};
    std::string items;
    CMenu* top = nullptr;
};

// Gives each test a synth with one module at zoom 8, a schematic window and a fake menu host, and
// collects edit notices. A test calls Make first; Mouse, Cursor and Draw then work on the
// component made there.
class RubyEditBodyTest : public ::testing::Test {
protected:
    RubyEditBodyTest() {
        // Messages left by an earlier test are dropped before this one has a window that could
        // receive them.
        DiscardPendingMessages();
        schematic.CreateEx(0, nullptr, "schematic", WS_VISIBLE, 0, 0, 400, 300, nullptr);
        window.windowHandle = schematic.GetSafeHwnd();
        window.controlParent = &menuHost;
        // The texts are copied, so they can be compared after the notification is gone. "?" stands
        // for a state that was not sent, which keeps it apart from an empty text.
        window.onEmbeddedEdit = [this](EmbeddedEditNotification& record) {
            notices.push_back({record.kind, record.before ? record.before->text : CString("?"),
                               record.after ? record.after->text : CString("?")});
        };
        synth.Window().SetSchematicWindow(&window);
        synth.SetCurrentModule(&module);
        module.SetZoom(8);
    }
    // The order matters: the editor window goes while the component and the synth still stand, the
    // synth lets go of the schematic window before that is destroyed, and events queued so far are
    // cleared before the component is handed over for deletion.
    ~RubyEditBodyTest() override {
        if (component) component->GetWindowEditor().Destroy();
        synth.Window().SetSchematicWindow(nullptr);
        schematic.DestroyWindow();
        DiscardPendingMessages();
        synth.GetTimedEventQueue().Clear();
        // Ownership goes to the removal and the component is not deleted here.
        if (owned) GetRubyEditRemoval().TakeForDelete(std::move(owned));
        // The empty calls have to take their turn on the Ruby thread, which lets it work off what
        // was queued before them while the synth and the module still exist.
        qm::test::OnRubyThread([] {});
        qm::test::OnRubyThread([] {});
    }

    // Replaces the component, loads it from a record and runs its code. The raw pointer is
    // borrowed from owned, so after owned.reset() it must not be used until the next Make.
    CInstRubyEdit& Make(const std::string& code, int inputs, int outputs, float panel = 6.0f) {
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &synth, &module, WORD(kX), WORD(kY));
        component = made.get();
        owned = std::move(made);
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT.
        EXPECT_EQ(qm::test::LoadFromBytes(BodyRecord(code, inputs, outputs, panel),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        component->PostRunRuby(true);
        return *component;
    }
    // A message in module grid units, relative to the component's position.
    void Mouse(std::int32_t code, float x, float y) {
        MouseMessage message(code, PointF(kX + x, kY + y), 8.0f);
        component->HandleMouse(&message);
    }
    // 0 stands for no hit as well as for an area without a cursor of its own.
    int Cursor(float x, float y) {
        const HitRecord* hit = component->HitTest(x, y);
        return hit ? hit->area : 0;
    }
    // Draws the body at zoom 8 into a picture whose pixel (0, 0) is the component's position.
    std::unique_ptr<Gdiplus::Bitmap> Draw() {
        auto picture = std::make_unique<Gdiplus::Bitmap>(420, 260, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(picture.get());
        // Eight pixels are one grid unit at this zoom, so the body's corner lies at pixel (8, 8)
        // and parts that stick out to the left or above still fall into the picture. Pixel adds
        // the same 8.
        graphics.TranslateTransform(8, 8);
        component->Draw(&graphics, 0, 0, 8);
        return picture;
    }
    static Gdiplus::ARGB Pixel(Gdiplus::Bitmap& picture, float x, float y) {
        Gdiplus::Color colour;
        // At zoom 8 the point (0.5, 10) is pixel (12, 88).
        picture.GetPixel(Gdiplus::INT(8 + x * 8), Gdiplus::INT(8 + y * 8), &colour);
        return colour.GetValue();
    }

    struct Notice {
        std::int32_t kind;
        CString before;
        CString after;
    };

    // The order of these members counts: the run mode, the timer and the preference are set before
    // the synth is built and put back after it is gone. The component in owned comes after the
    // synth and the module it points to.
    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    qm::test::ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    CapturingMessageSink messages;
    CWnd schematic;
    FakeMenuHost menuHost;
    FakeSchematicWindow window;
    CSynth synth;
    TestModule module{&synth};
    std::unique_ptr<CInst> owned;
    CInstRubyEdit* component = nullptr;
    std::vector<Notice> notices;
};

// --- Geometry and hit test

TEST_F(RubyEditBodyTest, PanelHeightLeavesRoomForTheConnectors) {
    struct Case {
        int inputs, outputs;
        float panel;
    };
    // The record asks for a panel of 6 on a body 25 high. Connectors stand two units apart, so 12
    // on either side take 24 and leave 1, and 13 leave no room at all. Three inputs leave the 6 as
    // asked.
    for (const Case c : {Case{3, 2, 6}, Case{12, 0, 1}, Case{0, 12, 1}, Case{13, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.inputs) + " in, " + std::to_string(c.outputs) + " out");
        // The old component goes before Make puts the new one in its place.
        owned.reset();
        Make("", c.inputs, c.outputs);
        EXPECT_EQ(component->GetPanelHeight(), c.panel);
        const float H = component->GetBodyHeight();
        if (c.panel == 0) {
            // No splitter, panel or connector buttons: the code fills the body.
            EXPECT_EQ(Cursor(10, H - 0.25f), 1);
            EXPECT_EQ(Cursor(0, 2.0f * float(c.inputs) + 0.5f), 0);
        } else {
            // The splitter is the top edge of the panel, so a quarter of a unit below that edge
            // must hit it.
            EXPECT_EQ(Cursor(10, H - c.panel + 0.25f), 9);
        }
    }
}

TEST_F(RubyEditBodyTest, HitTestGivesEachPartItsCursor) {
    Make("", 3, 2);
    const float W = 40, H = 25, p = 6;
    struct Case {
        const char* part;
        float x, y;
        int cursor;
    };
    // The connector buttons sit just below the last connector of their side: 2 * 3 + 0.5 = 6.5 for
    // the inputs and 2 * 2 + 0.5 = 4.5 for the outputs.
    for (const Case c : {Case{"tab", W - 1, H - 1, 3}, Case{"snippet button", W - 1.3f, 0.4f, 3}, Case{"editor", 5, 5, 1},
                         Case{"splitter", 10, H - p + 0.25f, 9}, Case{"input button", 0, 6.5f, 7},
                         Case{"output button", W + 2, 4.5f, 7}, Case{"panel without scrolling", W - 0.25f, H - p + 2, 0},
                         Case{"outside", W + 3, H + 3, 0}}) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(Cursor(c.x, c.y), c.cursor);
    }
    // A panel whose content is higher than itself scrolls at its right edge.
    for (int k = 0; k < 12; ++k) component->SetWatch(CString(("w" + std::to_string(k)).c_str()), CString("v"));
    // The tests draw before they ask for the content height, as the new watches have to be laid
    // out first.
    Draw();
    ASSERT_GT(component->GetPanelContentHeight(), p);
    EXPECT_EQ(Cursor(W - 0.25f, H - p + 2), 2);
    EXPECT_EQ(Cursor(W - 3, H - p + 2), 0);
}

TEST_F(RubyEditBodyTest, SplitterStopsAtHalfAUnitAndDoubleClickTogglesToTheContent) {
    Make("", 1, 1);
    component->SetWatch(CString("a"), CString("1"));
    Draw();
    const float content = component->GetPanelContentHeight();
    ASSERT_GT(content, 0.5f);
    const float H = component->GetBodyHeight();
    Mouse(MouseMessage::LeftDown, 10, H - 6 + 0.25f);
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), component);
    // The pointer goes 5 units below the body, far past the limit, and the panel still keeps half
    // a unit so that the splitter can be caught again.
    Mouse(MouseMessage::MoveCaptured, 10, H + 5);
    EXPECT_EQ(component->GetStoredPanelHeight(), 0.5f);
    Mouse(MouseMessage::LeftUpCaptured, 10, H + 5);
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);

    // The panel is now 0.5 high, so its splitter starts at H - 0.5 and H - 0.25 lies on it. After
    // this double click the panel is as high as its content, and the next click has to aim at H -
    // content + 0.25.
    Mouse(MouseMessage::LeftDouble, 10, H - 0.25f);
    EXPECT_EQ(component->GetStoredPanelHeight(), content);
    Mouse(MouseMessage::LeftDouble, 10, H - content + 0.25f);
    EXPECT_EQ(component->GetStoredPanelHeight(), 0.5f);
}

TEST_F(RubyEditBodyTest, ConnectorButtonsAddAndDeleteTheLastConnector) {
    Make("", 3, 2);
    // Input button: two units down adds an input after the last, two up deletes the last.
    Mouse(MouseMessage::LeftDown, 0, 6.5f);
    // From 6.5 to 8.5 is one step of two units. The command names the connector it starts from,
    // the last of the three inputs, which has index 2.
    Mouse(MouseMessage::MoveCaptured, 0, 8.5f);
    ASSERT_EQ(window.connectorCommands.size(), 1u);
    EXPECT_EQ(window.connectorCommands[0].connector, 2);
    EXPECT_EQ(window.connectorCommands[0].command, "*Add");
    EXPECT_EQ(component->GetInputCount(), 4u);
    Mouse(MouseMessage::MoveCaptured, 0, 8.9f);
    EXPECT_EQ(component->GetInputCount(), 4u) << "less than half a unit counts as no move";
    // The step is counted from where the last one ended, so going back to 6.5 deletes the input
    // just added, index 3, within the same drag.
    Mouse(MouseMessage::MoveCaptured, 0, 6.5f);
    EXPECT_EQ(component->GetInputCount(), 3u);
    EXPECT_EQ(window.connectorCommands.back().connector, 3);
    EXPECT_EQ(window.connectorCommands.back().command, "*Delete");
    Mouse(MouseMessage::LeftUpCaptured, 0, 6.5f);

    // A deleted input that had a link repaints the whole window.
    ConnectComponents(module, *static_cast<CConnectorOut*>(component->GetOutputForLink(0)),
                      *static_cast<CConnectorIn*>(component->GetInputConnector(2)));
    // Taken after linking, so that only repaints caused by the deletion count.
    const int repaints = window.redraws;
    Mouse(MouseMessage::LeftDown, 0, 6.5f);
    Mouse(MouseMessage::MoveCaptured, 0, 4.5f);
    EXPECT_EQ(component->GetInputCount(), 2u);
    EXPECT_GT(window.redraws, repaints);
    Mouse(MouseMessage::LeftUpCaptured, 0, 4.5f);

    // The output button numbers its connector after the inputs.
    Mouse(MouseMessage::LeftDown, 42, 4.5f);
    Mouse(MouseMessage::MoveCaptured, 42, 6.5f);
    // Two inputs and two outputs are left, so the last output has number 2 + 2 - 1 = 3.
    EXPECT_EQ(window.connectorCommands.back().connector, 2 + 2 - 1);
    EXPECT_EQ(window.connectorCommands.back().command, "*Add");
    EXPECT_EQ(component->GetOutputCount(), 3u);
    Mouse(MouseMessage::LeftUpCaptured, 42, 6.5f);
}

TEST_F(RubyEditBodyTest, TheTabSwitchesTheInterpreterAndTheFrameShowsIt) {
    Make("", 1, 1);
    auto picture = Draw();
    // The point lies half a unit inside the left edge, on the frame: dark red while the
    // interpreter is on, grey when it is off.
    EXPECT_EQ(Pixel(*picture, 0.5f, 10), 0xff600000u);
    // The press alone switches; no release is needed. The point is the tab in the lower right
    // corner.
    Mouse(MouseMessage::LeftDown, 39, 24);
    EXPECT_TRUE(component->IsInterpreterOff());
    picture = Draw();
    EXPECT_EQ(Pixel(*picture, 0.5f, 10), 0xff606060u);
    Mouse(MouseMessage::LeftDown, 39, 24);
    EXPECT_FALSE(component->IsInterpreterOff());
}

// --- The panel's texts

TEST(RubyEditPanelLayout, ChoosesItsTextsAndPlacesTheWatches) {
    // Every text is as wide as its length in units and one unit high.
    const RubyEditPanelMeasure measure = [](const CString& text, bool, float) {
        return Gdiplus::SizeF(float(text.GetLength()), 1);
    };
    RubyEditPanelTexts texts;
    // With no error and no watches the panel centres one message, and the interpreter being off
    // takes the place of "No Errors Found".
    EXPECT_EQ(LayOutRubyEditPanel(texts, 30, measure).centredMessage, "No Errors Found");
    texts.interpreterOff = true;
    EXPECT_EQ(LayOutRubyEditPanel(texts, 30, measure).centredMessage, "Ruby Interpreter OFF");
    texts.interpreterOff = false;

    texts.error = "Line 1: wrong";
    texts.watches = {{CString("short"), CString("1")}, {CString("a name wider than ten"), CString("2")}};
    const RubyEditPanelLayout layout = LayOutRubyEditPanel(texts, 30, measure);
    EXPECT_TRUE(layout.centredMessage.IsEmpty());
    // One item for the error and then a name and a value for each of the two watches.
    ASSERT_EQ(layout.items.size(), 5u);
    EXPECT_EQ(layout.items[0].text, "Line 1: wrong");
    EXPECT_EQ(layout.items[0].colour, 0xff600000u);
    EXPECT_TRUE(layout.separator);
    // A short name: its value follows on the same line.
    EXPECT_EQ(layout.items[1].text, "short");
    EXPECT_TRUE(layout.items[1].bold);
    EXPECT_EQ(layout.items[2].text, "= 1");
    EXPECT_EQ(layout.items[2].at.Y, layout.items[1].at.Y);
    // The value starts where the name ends: "short" measures 5 units.
    EXPECT_EQ(layout.items[2].at.X, 5.0f);
    // A wide name: its value goes to the next line.
    EXPECT_EQ(layout.items[4].text, "= 2");
    EXPECT_EQ(layout.items[4].at.X, 0.0f);
    EXPECT_EQ(layout.items[4].at.Y, layout.items[3].at.Y + 1);
    // The last line is one unit high and 2.5 units follow it.
    EXPECT_EQ(layout.contentHeight, layout.items[4].at.Y + 1 + 2.5f);
}

TEST_F(RubyEditBodyTest, WatchesKeepOneValueAName) {
    Make("", 1, 1);
    // A watch without a name goes under "Quick Watch". The second one replaces the value in place,
    // so the order stays that of the first appearance.
    component->SetWatch(CString(), CString("1"));
    component->SetWatch(CString("b"), CString("x"));
    component->SetWatch(CString(), CString("2"));
    using Pair = std::pair<CString, CString>;
    EXPECT_EQ(component->GetWatches(), (std::vector<Pair>{{CString("Quick Watch"), CString("2")}, {CString("b"), CString("x")}}));
}

// --- The editor window

TEST_F(RubyEditBodyTest, EditsRecompileAndClosingSendsTheOldAndNewState) {
    Make("@a = 1", 1, 1);
    CMultiLineEditor& editor = component->GetWindowEditor();
    // A click into the code area opens the editor window.
    Mouse(MouseMessage::LeftDown, 5, 5);
    ASSERT_TRUE(editor.HasWindow());
    EXPECT_EQ(editor.GetWindow()->GetDlgCtrlID(), 3u);
    component->SetWatch(CString("w"), CString("1"));
    // A change in the window compiles at once, without waiting for the window to close: the code
    // state is new, the old watches are gone and the error of the new code shows.
    editor.ReplaceText("raise 'typed'");
    EXPECT_EQ(component->GetCodeState().text, "raise 'typed'");
    EXPECT_TRUE(component->GetWatches().empty());
    EXPECT_EQ(component->GetErrorText().Find("typed") >= 0, true) << component->GetErrorText().GetString();
    // Moving the focus away closes the window. Only then is a notice sent, one for the whole edit,
    // with the text from before the window opened.
    schematic.SetFocus();
    EXPECT_FALSE(editor.HasWindow());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_EQ(notices[0].before, "@a = 1");
    EXPECT_EQ(notices[0].after, "raise 'typed'");
    EXPECT_EQ(component->GetDrawingEditor().GetText(), "raise 'typed'");
}

TEST_F(RubyEditBodyTest, TheErrorLineIsMarkedInTheEditorShowingTheCode) {
    Make("a = 1\nb = 2\nc = 3", 1, 1);
    component->SetErrorText(CString("Line 9: far"), 8);
    component->RefreshEditorError();
    // Beyond the text: the last line carries the mark.
    EXPECT_EQ(component->GetCodeState().lineFlags, (std::map<std::int32_t, std::int32_t>{{2, 1}}));
    // An empty text with -1 takes the mark away again.
    component->SetErrorText(CString(), -1);
    component->RefreshEditorError();
    EXPECT_TRUE(component->GetCodeState().lineFlags.empty());
}

// --- Snippets

class RubySnippetTest : public RubyEditBodyTest {
protected:
    // The tests write into the folder that the component itself uses, so the default code is read
    // here and put back by the destructor.
    RubySnippetTest() : folder(qm::ToNativePath(CInstRubyEdit::GetSnippetFolder().GetString())) {
        fs::create_directories(folder);
        std::ifstream in(folder / "{default}.txt", std::ios::binary);
        defaultCode.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~RubySnippetTest() override {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "{default}.txt") fs::remove_all(entry.path());
        // remove_all also deals with a folder of that name, which one test puts in the file's
        // place.
        fs::remove_all(folder / "{default}.txt");
        std::ofstream(folder / "{default}.txt", std::ios::binary) << defaultCode;
    }
    // Makes the folders on the way, so a test can name a nested snippet directly.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << text;
    }
    fs::path folder;
    std::string defaultCode;
};

TEST_F(RubySnippetTest, MenuListsRootSnippetsThenFoldersAndTheCommands) {
    Make("", 1, 1);
    // No snippets: the title, a separator and the commands, "Set Default" first.
    menuHost.answer = 0;
    // The answer 0 chooses nothing, so the click shows the menu and changes nothing.
    Mouse(MouseMessage::LeftDown, 38.5f, 0.2f);
    EXPECT_EQ(menuHost.items, "Add Code Snippets=33666g,-,Set Default=64000,Save Snippet...=64001,Open Snippets Folder...=64002");
    // The 0.5 rounds to the nearest pixel: (50 - 2.1) * 8 + 0.5 = 383.7 gives 383.
    EXPECT_EQ(menuHost.shownAt.x, LONG((kX + 40 - 2.1f) * 8 + 0.5f));
    EXPECT_EQ(menuHost.shownAt.y, LONG((kY - 0.375f + 1.6f) * 8 + 0.5f));

    // b is written before a, and y before x, to show that the menu sorts by name and does not
    // follow the order of writing.
    Write("b.txt", "B");
    Write("a.txt", "A");
    Write("sub/y.txt", "Y");
    Write("sub/x.txt", "X");
    Write("sub/{default}.txt", "not a snippet");
    Write("sub/notes.md", "not a snippet");
    component->LoadSnippets();
    CTitleMenu menu(CString("Add Code Snippets"));
    menu.CreateTitledPopup();
    component->BuildSnippetMenu(menu);
    // Ids run on from 64000 through the root snippets, then the folder's, then the commands, so
    // four snippets put "Set Default" at 64004. The nested {default}.txt and the .md file are left
    // out and take no id.
    EXPECT_EQ(FakeMenuHost::Flatten(menu), "Add Code Snippets=33666g,a=64000,b=64001,sub{x=64002,y=64003},-,"
                                           "Set Default=64004,Save Snippet...=64005,Open Snippets Folder...=64006");
    EXPECT_EQ(component->GetSnippetTexts(), (std::vector<CString>{CString("A"), CString("B"), CString("X"), CString("Y")}));
}

TEST_F(RubySnippetTest, AFolderWithoutSnippetsTakesNoCommandId) {
    Make("", 1, 1);
    Write("a.txt", "A");
    fs::create_directories(folder / "empty");
    Write("z/last.txt", "L");
    component->LoadSnippets();
    CMenu menu;
    component->BuildSnippetMenu(menu);
    const std::string items = FakeMenuHost::Flatten(menu);
    // A folder without snippets is a grey item with id 0. The count passes over it, so the snippet
    // in z has 64001 and not 64002.
    EXPECT_NE(items.find("empty=0g"), std::string::npos) << items;
    EXPECT_NE(items.find("z{last=64001}"), std::string::npos) << items;
    EXPECT_NE(items.find("Set Default=64002"), std::string::npos) << items;
    // The id of the snippet in the later folder inserts that snippet.
    component->OnSnippetCommand(1);
    EXPECT_EQ(component->GetCodeState().text, "L");
}

TEST_F(RubySnippetTest, BadFilesAndTooDeepFoldersAreLeftOut) {
    Make("", 1, 1);
    Write("good.txt", "G");
    fs::path deep;
    // Builds one level more than the limit, because the loop also runs for k equal to
    // kMaxSnippetDepth.
    for (int k = 0; k <= CInstRubyEdit::kMaxSnippetDepth; ++k) deep /= "d" + std::to_string(k);
    Write(deep / "deep.txt", "D");
    Write("locked.txt", "secret");
    fs::permissions(folder / "locked.txt", fs::perms::none);
    // A user with full rights reads the file in spite of its permissions, so this is tried out
    // first and the check is dropped in that case.
    const bool canStillRead = std::ifstream(folder / "locked.txt").good();
    component->LoadSnippets();
    std::vector<CString> names;
    for (const auto& entry : component->GetSnippetEntries())
        if (!entry.isFolder) names.push_back(entry.name);
    if (canStillRead) GTEST_LOG_(INFO) << "running with rights that read any file: the unreadable case is not shown";
    else EXPECT_EQ(std::count(names.begin(), names.end(), CString("locked")), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString("good")), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString("deep")), 0);
}

TEST_F(RubySnippetTest, InsertingAppendsTheSnippetAndOpensTheEditorAtIt) {
    Write("s.txt", "snippet line 1\r\nsnippet line 2");
    struct Case {
        std::string code;
        std::string inserted;
        int caretLine;  // -1: no scrolling or caret placing
    };
    const std::string tenLines = "l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9";
    for (const Case& c : {Case{"", "snippet line 1\r\nsnippet line 2", -1},
                          Case{tenLines, tenLines + "\r\n\r\nsnippet line 1\r\nsnippet line 2", 11}}) {
        SCOPED_TRACE(c.code);
        owned.reset();
        notices.clear();
        Make(c.code, 1, 1);
        component->SetWatch(CString("w"), CString("1"));
        component->LoadSnippets();
        ASSERT_EQ(component->GetSnippetTexts().size(), 1u);
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // The command takes the offset from the first id. With a single snippet loaded, 0 is that
        // snippet.
        component->OnSnippetCommand(0);
        EXPECT_EQ(std::string(component->GetCodeState().text.View()), c.inserted);
        EXPECT_EQ(::GetCursor(), LoadCursor(nullptr, reinterpret_cast<LPCSTR>(std::uintptr_t(5000)))) << "the text cursor";
        EXPECT_TRUE(component->GetWatches().empty());
        ASSERT_EQ(notices.size(), 1u);
        // Inserting sends its own notice with kind 0; closing the editor after typing sends kind
        // 1.
        EXPECT_EQ(notices[0].kind, 0);
        EXPECT_EQ(std::string(notices[0].before.View()), c.code);
        CMultiLineEditor& editor = component->GetWindowEditor();
        ASSERT_NE(editor.GetWindow(), nullptr);
        if (c.caretLine < 0) {
            EXPECT_EQ(editor.GetTopLine(), 0);
        } else {
            EXPECT_EQ(editor.GetCursorPos().y, c.caretLine);
            EXPECT_EQ(editor.GetCursorPos().x, 0);
            EXPECT_FALSE(editor.HasSelection());
            // The snippet, lines 11 and 12, in sight by the lines the window shows.
            const int top = editor.GetTopLine(), visible = editor.GetVisibleLineCount();
            // With room for two lines, both lines of the snippet must lie between top and top +
            // visible. A smaller window has to start exactly at the snippet.
            if (visible >= 2) {
                EXPECT_LE(top, c.caretLine);
                EXPECT_GE(top + visible, c.caretLine + 2);
            } else {
                EXPECT_EQ(top, c.caretLine);
            }
        }
        // The window must be gone before the next case replaces the component.
        component->GetWindowEditor().Destroy();
    }
}

TEST_F(RubySnippetTest, SetDefaultSaveSnippetAndOpenFolder) {
    Make("puts 1", 1, 1);
    // With no snippets in the folder the commands take the first offsets, in menu order.
    const int setDefault = 0, saveSnippet = 1, openFolder = 2;
    component->LoadSnippets();
    component->OnSnippetCommand(setDefault);
    std::ifstream written(folder / "{default}.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "puts 1");
    ASSERT_FALSE(messages.MessageBoxes().empty());
    EXPECT_EQ(messages.MessageBoxes().back().text, "Default code for Ruby Components has been updated");

    // A folder where the file should be: the write fails and says so.
    fs::remove(folder / "{default}.txt");
    // A folder that is not empty cannot be opened for writing as a file, which makes the save fail
    // for any user.
    fs::create_directories(folder / "{default}.txt" / "x");
    component->OnSnippetCommand(setDefault);
    EXPECT_EQ(messages.MessageBoxes().back().text, "There was a problem updating the default code file");
    EXPECT_EQ(messages.MessageBoxes().back().type, UINT(MB_ICONWARNING));
    fs::remove_all(folder / "{default}.txt");

    HeadlessDialogService& dialogs = GetHeadlessDialogService();
    dialogs.Reset();
    dialogs.ScriptSavePath(CInstRubyEdit::GetSnippetFolder() + "\\mine.txt");
    component->OnSnippetCommand(saveSnippet);
    std::ifstream saved(folder / "mine.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "puts 1");
    EXPECT_EQ(GetPreferences().m_lastSnippetFolder, CInstRubyEdit::GetSnippetFolder());
    // A name the file system refuses.
    const std::size_t boxes = messages.MessageBoxes().size();
    // With 300 letters the name is longer than common file systems allow for one entry, so the
    // write fails and one more message box appears.
    dialogs.ScriptSavePath(CInstRubyEdit::GetSnippetFolder() + "\\" + CString(std::string(300, 'n').c_str()) + ".txt");
    component->OnSnippetCommand(saveSnippet);
    EXPECT_EQ(messages.MessageBoxes().size(), boxes + 1);
    dialogs.Reset();
    // The preferences outlive this test, so the folder it stored is taken out again.
    GetPreferences().m_lastSnippetFolder = CString();

    // The folder goes to xdg-open as its one argument.
    qm::test::TempFolder bin;
    const std::string record = bin.Path() + "/arguments";
    {
        std::ofstream script(bin.Path() + "/xdg-open");
        // The script writes under another name and then moves the file, so once the record exists
        // it is complete. Each argument goes on a line of its own.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record << ".part && mv " << record
               << ".part " << record << "\n";
    }
    fs::permissions(bin.Path() + "/xdg-open", fs::perms::owner_all);
    // The folder stands first in PATH, so this script is found before an installed xdg-open.
    qm::test::ScopedEnvironmentVariable path("PATH", (bin.Path() + ":" + std::getenv("PATH")).c_str());
    component->OnSnippetCommand(openFolder);
    std::string arguments;
    // The program runs on its own; its record appears whole once it is done.
    for (int k = 0; k < 2000 && !fs::exists(record); ++k) ::usleep(5000);
    std::ifstream in(record);
    arguments.assign(std::istreambuf_iterator<char>(in), {});
    CString expected = CInstRubyEdit::GetSnippetFolder();
    expected.Replace('\\', '/');
    // Just one line means that the folder came as a single argument, with slashes in place of its
    // backslashes.
    EXPECT_EQ(arguments, std::string(expected.View()) + "\n");
}

}  // namespace
