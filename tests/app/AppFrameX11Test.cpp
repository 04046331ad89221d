// The editing application's frame under the test's own Xvfb, driven with xdotool: damaged files
// refused with the schematic kept, save and reopen byte for byte, a component dragged, the help
// pane following the pointer, a module's tooltip and properties button, a modified schematic
// asking before it closes, a move reaching the recovery copy, a link drawn and Ctrl+clicked away,
// DSP code typed into its component's editor, coloured, saved and undone, retired component
// types shown as their modules and saved again, and the tooltip, a rename in the label box and a
// retype in the connector editor reaching the saved file, and the synchronise command.
#include "app/AppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CIOModifierWnd.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/HoverFeedback.h"
#include "editor/CToolTip.h"
#include "editor/LinkHandle.h"
#include "modules/CInstCustom.h"
#include "modules/CInstDeprecated.h"
#include "modules/ModuleResource.h"
#include "stream/CInstStreamCode.h"
#include "platform/win32/MessageSink.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/GoldenImage.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/ViewRig.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"
// Last: it brings the X11 headers, whose macros would rename the names above.
#include "support/AppFrameFixture.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

// The braces stand for the end-of-stream iterator. A file that cannot be opened reads as empty, so
// an absent file and an empty one look the same here.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Every file of the folder with its bytes.
std::map<std::string, std::vector<char>> Contents(const std::string& folder) {
    // Keyed by path, so comparing two of these maps notices an added, a removed and a changed file
    // alike. Subfolders are not descended into.
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files[entry.path().string()] = Bytes(entry.path().string());
    return files;
}

// Looks only at the module's direct components and returns the first match, or null. The module
// keeps ownership, so the pointer is good only as long as the document that holds the module.
CInst* FindByLabel(CInstCustom& module, const char* label) {
    for (const auto& component : module.GetContents().GetComponents())
        if (component->GetLabel() == CString(label)) return component.get();
    return nullptr;
}

// The tests share the frame, the message sink, the temporary folder and the demo file's path with
// the fixture. Pointers taken from the frame's document end with that document, so components are
// looked up again after a reopen.
class AppFrameX11Test : public qm::test::AppFrameFixture {
protected:
    // The new AppFrame is constructed before the assignment destroys the old one, and everything
    // taken from the old frame is invalid afterwards. An empty path leaves the new frame without
    // opening a file.
    bool OpenFrame(const std::string& path) {
        frame = std::make_unique<AppFrame>();
        if (!frame->Create(0, 0, 1000, 700)) return false;
        X11WindowRig::Settle();
        return path.empty() || frame->OpenFile(path.c_str());
    }
    // The point is in the view's own pixels, not in screen or schematic units. The --sync option
    // makes xdotool wait until the pointer has moved, so a press that follows lands at the new
    // place.
    bool MoveTo(POINT p) {
        return RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
};

// Each damaged file must fail in the same way: one message box that names its path, the same
// document object at the same address, and the document's path as it was.
TEST_F(AppFrameX11Test, DamagedFilesAreRefusedWithTheirNameAndTheSchematicStays) {
    SchematicDocument* shown = &frame->GetDocument();
    ASSERT_NE(FindByLabel(Top(), "voices"), nullptr);
    const std::vector<char> good = Bytes(demo);
    // The first case keeps the first third of a good file, so it begins validly and ends too
    // early; the other two are short runs of handwritten bytes.
    const std::map<std::string, std::vector<char>> cases{
        {"truncated.qms", std::vector<char>(good.begin(), good.begin() + good.size() / 3)},
        {"random.qms", std::vector<char>{'q', 'm', 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7}},
        {"unknown-type.qms", std::vector<char>{char(160), 0, char(0xB0), 0x04}},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = folder.Path() + "/" + name;
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the folder is read below.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Taken after the damaged files are written, so the comparison at the end covers them too.
    const auto before = Contents(folder.Path());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Emptied for each file, since the count of exactly one box below is meant per file.
        sink.Clear();
        const std::string path = folder.Path() + "/" + name;
        EXPECT_FALSE(frame->OpenFile(path.c_str()));
        const auto boxes = sink.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(std::string(boxes[0].text.GetString()).find(path), std::string::npos) << boxes[0].text.GetString();
        EXPECT_EQ(&frame->GetDocument(), shown) << "the schematic it had stays";
        EXPECT_EQ(frame->GetDocument().GetPath(), CString(demo.c_str()));
    }
    EXPECT_EQ(Contents(folder.Path()), before) << "nothing written";
}

// The reference is the first save, not the demo file: what is tested is that loading and saving
// again changes no byte.
TEST_F(AppFrameX11Test, SaveQuitAndReopenGiveTheSameBytes) {
    const std::string saved = folder.Path() + "/saved.qms";
    ASSERT_TRUE(frame->SaveTo(saved.c_str()));
    const std::vector<char> bytes = Bytes(saved);
    // Nothing has been edited, so quitting must raise no question; the empty list of message boxes
    // at the end confirms it.
    ASSERT_TRUE(frame->Quit());
    EXPECT_TRUE(frame->HasQuit());
    EXPECT_FALSE(frame->IsWindow());
    ASSERT_TRUE(OpenFrame(saved));
    EXPECT_EQ(frame->GetRecentFiles().GetPaths().front(), CString(saved.c_str()));
    const std::string again = folder.Path() + "/again.qms";
    ASSERT_TRUE(frame->SaveTo(again.c_str()));
    EXPECT_EQ(Bytes(again), bytes);
    // The streamed text is evaluated only when the check fails, which is exactly when the list has
    // a front element.
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

// A file of an earlier version holding the retired types 31 (a stand-in) and 479 (the spectrum,
// replaced in full) shows both as modules; saved and opened again it saves the same bytes.
TEST_F(AppFrameX11Test, RetiredTypesOpenAsTheirModulesAndSaveAgainUnchanged) {
    // The top module's record of a new module, with the body swapped for the retired components.
    CSynth synth;
    CInstCustom made(1, &synth, nullptr, 0, 0);
    made.SetLabel("Schematic");
    made.SetZoom(8);
    std::vector<unsigned char> record = SaveModuleResource(made);
    // 8 + 12 + 1 + 9 + 4 = 34 is where the module's own contents start in the record. The two
    // assertions guard this sum: the record must be longer than 37 bytes and byte 34 must be 0. If
    // the layout of the record changes, this offset has to follow.
    const std::size_t body = 8 + 12 + 1 + 9 + 4;
    ASSERT_GT(record.size(), body + 3);
    ASSERT_EQ(record[body], 0);
    qm::test::ArchiveBytes contents;
    contents.U8(2);
    // After the type number comes the x position, 4 here and 20 for the second component, which
    // the GetX checks below read back.
    contents.U16(31).U16(4).U16(4).U8(0);
    contents.U16(479).U16(20).U16(4).U8(0).I32(2).F32(1).F32(2).I32(2).F32(3).F32(4);
    contents.U16(0);
    std::vector<char> file;
    // The assembled file is the two bytes 160 and 0, then bytes 6 to 33 of the record, the new
    // contents, and the record from byte 37 on. Left out are the record's first six bytes and the
    // three bytes of its empty body, 34 to 36.
    file.push_back(char(160));
    file.push_back(0);
    file.insert(file.end(), record.begin() + 6, record.begin() + std::ptrdiff_t(body));
    file.insert(file.end(), contents.Get().begin(), contents.Get().end());
    file.insert(file.end(), record.begin() + std::ptrdiff_t(body + 3), record.end());
    const std::string old = folder.Path() + "/retired.qms";
    std::ofstream(old, std::ios::binary).write(file.data(), std::streamsize(file.size()));

    ASSERT_TRUE(frame->OpenFile(old.c_str())) << (sink.MessageBoxes().empty() ? "" : sink.MessageBoxes()[0].text.GetString());
    // An absent label and a component of another class both end as null here, so the assertions
    // below cover both cases.
    auto* dummy = dynamic_cast<CInstDeprecated*>(FindByLabel(Top(), "Dummy"));
    auto* fft = dynamic_cast<CInstDeprecated*>(FindByLabel(Top(), "FFT"));
    ASSERT_NE(dummy, nullptr);
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(dummy->GetX(), 4);
    EXPECT_EQ(fft->GetX(), 20);
    X11WindowRig::Settle();
    // Drawn into a bitmap of its own instead of being read from the window, so the picture does
    // not depend on the frame's size. The flush completes pending drawing before the bitmap is
    // compared.
    qm::test::Canvas canvas(320, 120);
    canvas.graphics.Clear(Gdiplus::Color(0xffffffff));
    frame->GetView().GetModifier().RenderModuleArea(&canvas.graphics, Gdiplus::RectF(0, 0, 320, 120), false);
    canvas.graphics.Flush();
    EXPECT_TRUE(qm::test::MatchesGolden(canvas.bitmap, "tests/app/golden/retired-types-view.png"));

    const std::string saved = folder.Path() + "/saved.qms";
    ASSERT_TRUE(frame->SaveTo(saved.c_str()));
    ASSERT_TRUE(OpenFrame(saved));
    ASSERT_NE(FindByLabel(Top(), "Dummy"), nullptr);
    ASSERT_NE(FindByLabel(Top(), "FFT"), nullptr);
    const std::string again = folder.Path() + "/again.qms";
    ASSERT_TRUE(frame->SaveTo(again.c_str()));
    // The second save is held against the first, not against the old file, whose bytes were put
    // together by hand.
    EXPECT_EQ(Bytes(again), Bytes(saved));
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

// Drives a real press, four moves and a release, then the two shortcuts. Positions are read at
// scale 1, so the comparisons do not depend on the zoom of the view.
TEST_F(AppFrameX11Test, DraggingAComponentMovesIt) {
    // Wide enough that its middle lies on the body, away from its connectors.
    CInst* voices = FindByLabel(Top(), "MIDI to voices");
    ASSERT_NE(voices, nullptr);
    const POINT start = CentreOf(voices);
    const Gdiplus::RectF before = InstHandle(voices).GetBodyRectScaled(1);
    ASSERT_TRUE(MoveTo(start));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
    X11WindowRig::Settle();
    // The pointer goes 64 pixels right and 32 down in four steps, and the messages of each step
    // are handled before the next, so the view sees a drag and not one jump.
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(MoveTo(POINT{start.x + 16 * step, start.y + 8 * step}));
        X11WindowRig::Settle();
    }
    ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return InstHandle(voices).GetBodyRectScaled(1).X > before.X; }));
    const Gdiplus::RectF after = InstHandle(voices).GetBodyRectScaled(1);
    EXPECT_GT(after.X, before.X);
    EXPECT_GT(after.Y, before.Y);
    EXPECT_TRUE(frame->GetDocument().IsModified());
    // Undo is offered, and Ctrl+Z puts the component back; Ctrl+Y moves it again.
    CMenu edit;
    // The menu is built from the frame's present state: after one drag and before any undo, Undo
    // must be live and Redo grey.
    app_commands::BuildMenu(1, frame->GetMenuState(), edit);
    ASSERT_NE(edit.FindCommand(app_commands::kUndo), nullptr);
    EXPECT_FALSE(edit.FindCommand(app_commands::kUndo)->IsGrey());
    EXPECT_TRUE(edit.FindCommand(app_commands::kRedo)->IsGrey());
    ASSERT_EQ(RunXdotool({"key", "ctrl+z"}), 0);
    // Exact equality of the floats is intended here: undo has to restore the position, not come
    // near it.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return InstHandle(voices).GetBodyRectScaled(1).X == before.X; }));
    EXPECT_EQ(InstHandle(voices).GetBodyRectScaled(1).Y, before.Y);
    ASSERT_EQ(RunXdotool({"key", "ctrl+y"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return InstHandle(voices).GetBodyRectScaled(1).X == after.X; }));
    EXPECT_EQ(InstHandle(voices).GetBodyRectScaled(1).Y, after.Y);
    EXPECT_TRUE(frame->GetDocument().IsModified());
}

// With auto recovery on at one second, a dragged component: the recovery copy appears named after
// the file and reads back with the component where the drag left it; the file itself is untouched.
TEST_F(AppFrameX11Test, AMoveIsInTheRecoveryCopyASecondLater) {
    // The two preferences and the environment variable are set through scoped objects, so they
    // last only for this test, even when an assertion ends it early.
    qm::test::ScopedPreference<bool> recovery(&CPreferences::m_enableAutoRecovery, true);
    qm::test::ScopedPreference<std::int32_t> frequency(&CPreferences::m_recoverySaveFrequency, 1);
    // Has to stand before the call of GetRecoveryPath, as the path expected below lies under this
    // folder.
    qm::test::ScopedEnvironmentVariable data("XDG_DATA_HOME", (folder.Path() + "/data").c_str());
    const std::vector<char> file = Bytes(demo);
    const std::string copy = std::string(frame->GetDocument().GetRecoveryPath().GetString());
    ASSERT_EQ(copy, folder.Path() + "/data/Tallowbrook/Quillmere/Recovery/demo.qms");
    CInst* voices = FindByLabel(Top(), "MIDI to voices");
    ASSERT_NE(voices, nullptr);
    const POINT start = CentreOf(voices);
    const float before = InstHandle(voices).GetBodyRectScaled(1).X;
    ASSERT_TRUE(MoveTo(start));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
    X11WindowRig::Settle();
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(MoveTo(POINT{start.x + 16 * step, start.y + 8 * step}));
        X11WindowRig::Settle();
    }
    ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return InstHandle(voices).GetBodyRectScaled(1).X > before; }));
    const float moved = InstHandle(voices).GetBodyRectScaled(1).X;
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return std::filesystem::exists(copy); })) << "within a few seconds";
    CString error;
    // The copy is opened as a separate document, so the one in the frame stays in place and its
    // modified flag can still be checked.
    const std::unique_ptr<SchematicDocument> read = SchematicDocument::Open(copy.c_str(), error);
    ASSERT_TRUE(read) << error.GetString();
    CInst* readVoices = FindByLabel(read->GetTopModule(), "MIDI to voices");
    ASSERT_NE(readVoices, nullptr);
    EXPECT_EQ(InstHandle(readVoices).GetBodyRectScaled(1).X, moved);
    EXPECT_EQ(Bytes(demo), file) << "the schematic's own file is not the recovery copy";
    // Writing the recovery copy must not count as saving, so the flag has to be still set.
    EXPECT_TRUE(frame->GetDocument().IsModified());
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

// A link drawn from an output to an input, saved, then Ctrl+clicked away and saved again: the
// engine's own link actions make the first file hold the link and the second not.
TEST_F(AppFrameX11Test, ALinkDrawnAndCtrlClickedAwayIsInTheFirstSaveOnly) {
    constexpr std::int16_t kTwoByTwo = 288;
    CSynth& synth = frame->GetDocument().GetSynth();
    // Both components are added straight to the module, past the view's recording, which is why
    // the undo stack holds exactly one entry after the link is drawn.
    InstHandle from(Top().GetContents().AddComponent(CreateComponent(kTwoByTwo, &synth, &Top(), 4, 56)));
    InstHandle to(Top().GetContents().AddComponent(CreateComponent(kTwoByTwo, &synth, &Top(), 24, 56)));
    frame->GetView().RedrawNow();
    X11WindowRig::Settle();
    CSchematicModifier& view = frame->GetView().GetModifier();
    const float z = view.GetZoom();
    // Gives the middle of connector n in window pixels. Inputs and outputs share one numbering: on
    // this component 2 is an output and 0 an input.
    const auto centre = [&](const InstHandle& component, int n) {
        const Gdiplus::RectF square = view.SchematicToWindow(component.GetConnectorRect(n, z));
        return POINT{LONG(square.X + square.Width / 2), LONG(square.Y + square.Height / 2)};
    };
    const POINT output = centre(from, 2), input = centre(to, 0);
    const RECT client = frame->GetView().GetClientRect();
    // Both connectors must lie inside the view, or the pointer would press or release somewhere
    // else.
    ASSERT_TRUE(output.x > 0 && input.x < client.right && input.y < client.bottom)
        << output.x << "," << output.y << " " << input.x << "," << input.y << " in " << client.right << "x" << client.bottom;
    InstHandle hit(nullptr);
    int number = -1;
    // Asks the view's own hit test whether the output can be reached at this point. If another
    // component covered it, the drag would fail for a reason that has nothing to do with links.
    ASSERT_TRUE(view.HitTestConnectorAt(view.WindowToSchematic(Gdiplus::PointF(float(output.x), float(output.y))), hit, number));
    ASSERT_EQ(hit, from) << "a free place";
    ASSERT_EQ(number, 2);
    ASSERT_TRUE(MoveTo(output));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
    X11WindowRig::Settle();
    // A stop half way across, at the height of the input, so the pointer has left the output
    // before it reaches its target.
    ASSERT_TRUE(MoveTo(POINT{(output.x + input.x) / 2, input.y}));
    X11WindowRig::Settle();
    ASSERT_TRUE(MoveTo(input));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return to.InputHasLinks(0); }));
    EXPECT_EQ(frame->GetView().GetRecording().GetUndoStack().GetDoneCount(), 1u) << "one real action";

    // Counts the links as a fresh load of the file sees them. An ASSERT cannot be used in a lambda
    // that returns a value, so a failed load is recorded by EXPECT and counted as 0.
    const auto linksIn = [&](const std::string& path) {
        CString error;
        const std::unique_ptr<SchematicDocument> read = SchematicDocument::Open(path.c_str(), error);
        EXPECT_TRUE(read) << error.GetString();
        return read ? read->GetTopModule().GetContents().GetLinks().size() : std::size_t(0);
    };
    // Counted with the new link in place, so the first file must hold this number and the second
    // one less.
    const std::size_t before = Top().GetContents().GetLinks().size();
    const std::string linked = folder.Path() + "/linked.qms", unlinked = folder.Path() + "/unlinked.qms";
    ASSERT_TRUE(frame->SaveTo(linked.c_str()));
    EXPECT_EQ(linksIn(linked), before);

    const LinkHandle link = to.GetLastInputLink(0);
    ASSERT_FALSE(link.IsNull());
    // Half way between the two connectors, so that the click meets the link and neither of its
    // ends.
    const POINT middle{(output.x + input.x) / 2, (output.y + input.y) / 2};
    ASSERT_TRUE(MoveTo(middle));
    X11WindowRig::Settle();
    // One xdotool call holds Ctrl over the click and lets it go again; a key left down would alter
    // the input sent after it.
    ASSERT_EQ(RunXdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !to.InputHasLinks(0); }));
    ASSERT_TRUE(frame->SaveTo(unlinked.c_str()));
    EXPECT_EQ(linksIn(unlinked), before - 1);
}

TEST_F(AppFrameX11Test, TheHelpPaneShowsTheHoveredComponentsHelp) {
    const CString general = frame->GetHelpPane().GetTitle();
    CInst* voices = FindByLabel(Top(), "MIDI to voices");
    ASSERT_NE(voices, nullptr);
    const POINT centre = CentreOf(voices);
    ASSERT_TRUE(MoveTo(centre));
    X11WindowRig::Settle();
    EXPECT_EQ(frame->GetHelpPane().GetTitle(), general) << "a plain component's body has only a tooltip";
    // Clicked, it is the selected one, and the pane says what it is.
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    // One pixel further gives the view a new pointer position after the click, without leaving the
    // component.
    ASSERT_TRUE(MoveTo(POINT{centre.x + 1, centre.y + 1}));
    const CString expected = CString("Selected Component: ") + voices->GetCaption();
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return frame->GetHelpPane().GetTitle() == expected; }))
        << frame->GetHelpPane().GetTitle().GetString();
    EXPECT_EQ(frame->GetHelpPane().GetBody(), voices->GetDescription());
    EXPECT_FALSE(frame->GetHelpPane().GetBody().IsEmpty());
}

// The real tooltip, with the texts it was asked to show.
class RecordedToolTip : public CToolTip {
public:
    using CToolTip::CToolTip;
    // Notes the text first and then shows the real tooltip, so the last element is the latest text
    // asked for.
    void ShowAt(const CString& text, const RECT& rectangle) override {
        texts.emplace_back(text.GetString());
        CToolTip::ShowAt(text, rectangle);
    }
    std::vector<std::string> texts;
};

TEST_F(AppFrameX11Test, RestingOnAModuleShowsWhatItIsAndItsPropertiesButtonSwitchesItsPanel) {
    CSchematicWnd& view = frame->GetView();
    auto recorded = std::make_unique<RecordedToolTip>(&view);
    RecordedToolTip* toolTip = recorded.get();
    // Ownership moves to the hover feedback here. The raw pointer kept above is only for reading
    // the recorded texts while the tooltip is installed there.
    view.GetHoverFeedback().SetToolTip(std::move(recorded));
    // Below everything the demo shows, inside the view.
    CSchematicModifier& modifier = view.GetModifier();
    // The window area is turned into schematic units and divided by the zoom to get component
    // positions. The module goes 4 units in from the left edge and 14 up from the bottom of this
    // 900 by 600 area.
    const Gdiplus::RectF client = modifier.WindowToSchematic(Gdiplus::RectF(0, 0, 900, 600));
    const float zoom = modifier.GetZoom();
    auto* module = static_cast<CInstCustom*>(Top().GetContents().AddComponent(std::make_unique<CInstCustom>(
        1, Top().GetSynth(), &Top(), WORD(client.X / zoom + 4), WORD(client.GetBottom() / zoom - 14))));
    module->SetLabel("Tone");
    module->GetContents().AddComponent(CreateComponent(218, Top().GetSynth(), module, 2, 2));
    // The inner component is in place before the panel is set up. HasPropertiesGui is asserted
    // below because the rest of the test clicks the panel's button.
    module->EnsurePropertiesPanel();
    view.Invalidate();
    X11WindowRig::Settle();
    const InstHandle handle(module);
    ASSERT_TRUE(handle.HasPropertiesGui());

    ASSERT_TRUE(MoveTo(CentreOf(module)));
    const std::string expected = std::string(handle.GetTooltipText().GetString());
    // With position 0, rfind can match only at the start, so this is a prefix test: the label, a
    // line break, then the text for modules.
    EXPECT_EQ(expected.rfind("Tone\nModule component - these are built from low-level primitives", 0), 0u);
    // The requested text and the window are checked apart, since a text could be asked for without
    // a window coming up.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return !toolTip->texts.empty() && toolTip->texts.back() == expected; }))
        << (toolTip->texts.empty() ? std::string("no tooltip") : toolTip->texts.back());
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return GetX11Display().GetToolTipWindow() != 0; }))
        << "shown in the X11 tooltip window once the pointer rested";

    const bool before = handle.IsShowingProperties();
    const Gdiplus::RectF body = modifier.SchematicToWindow(handle.GetBodyRectScaled(zoom));
    // Two units in from the right edge and one up from the bottom; at a zoom of 8 that is 16 and 8
    // pixels. The hit test that follows confirms the place before the click, so a later failure
    // concerns the switching itself.
    const POINT button{LONG(body.GetRight() - 2 * zoom), LONG(body.GetBottom() - zoom)};
    ASSERT_TRUE(handle.HitPropertiesButton(modifier.WindowToSchematic(Gdiplus::PointF(float(button.x), float(button.y))), zoom));
    ASSERT_TRUE(MoveTo(button));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return handle.IsShowingProperties() != before; }))
        << "the properties button switches the module's panel";

    // The panel shown is kept in the saved file.
    const std::string path = folder.Path() + "/panel.qms";
    ASSERT_TRUE(frame->SaveTo(path.c_str()));
    // Opening replaces the document, so module and handle must not be used after this and the
    // component is looked up again by its label. The flag before is a plain bool and stays valid.
    ASSERT_TRUE(frame->OpenFile(path.c_str()));
    CInst* reopened = FindByLabel(Top(), "Tone");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(InstHandle(reopened).IsShowingProperties(), !before);
}

// Backspace, the View menu's shortcut for Go Up One Module, leaves the module the view shows.
TEST_F(AppFrameX11Test, BackspaceInTheViewGoesUpOneModule) {
    CInst* module = FindByLabel(Top(), "Voice");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(MoveTo(CentreOf(module)));
    // Two clicks 80 milliseconds apart, which the view must take as a double click for the module
    // to open.
    ASSERT_EQ(RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return modifier.GetShownModule() == module; }));
    RECT client{};
    frame->GetView().GetClientRect(&client);
    // Ten pixels in from the lower right corner, where the shown module must have nothing. The key
    // sent below names no window and goes to the one with the focus, so the view is clicked first.
    ASSERT_TRUE(MoveTo(POINT{client.right - 10, client.bottom - 10}));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"key", "BackSpace"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return modifier.GetShownModule() == &Top(); }));
}

// The component menu's command reaches the frame, which starts the view's synchronise mode on
// the selected module; a click on empty space ends it.
TEST_F(AppFrameX11Test, TheSynchroniseCommandStartsTheViewsModeOnTheSelectedModule) {
    CInst* module = FindByLabel(Top(), "Voice");
    ASSERT_NE(module, nullptr);
    CSchematicWnd& view = frame->GetView();
    view.GetModifier().SetSelection({InstHandle(module)});
    // The state is read right after this call without handling messages, so the command has to
    // take effect before it returns.
    frame->RunCommand(app_commands::kSynchroniseCopies);
    EXPECT_EQ(view.GetInteractionState(), CSchematicWnd::kSynchronising);
    EXPECT_EQ(view.GetModifier().GetSyncSource(), InstHandle(module));
    RECT client{};
    view.GetClientRect(&client);
    ASSERT_TRUE(MoveTo(POINT{client.right - 10, client.bottom - 10}));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetInteractionState() == CSchematicWnd::kIdle; }));
    EXPECT_TRUE(view.GetModifier().GetSyncSource().IsEmpty());
}

TEST_F(AppFrameX11Test, ClosingAModifiedSchematicAsksAndCancelKeepsIt) {
    // Only the flag is set and no edit is made; that alone must make the frame ask.
    frame->GetDocument().GetSynth().SetModified(true);
    sink.SetAnswer(IDCANCEL);
    // The window's close box, then the menu's Quit key.
    frame->PostMessage(WM_CLOSE);
    X11WindowRig::Settle();
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_NE(std::string(sink.MessageBoxes()[0].text.GetString()).find("has changed"), std::string::npos);
    // The low four bits of a message box type select its buttons and the icon flags sit above
    // them: 0x33 masked with 0xF gives 3, which is MB_YESNOCANCEL.
    EXPECT_EQ(sink.MessageBoxes()[0].type & 0xF, MB_YESNOCANCEL);
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_FALSE(frame->HasQuit());
    frame->GetView().SetFocus();
    ASSERT_EQ(RunXdotool({"key", "--window", ViewId(), "ctrl+q"}), 0);
    // The sink has not been cleared since the first question, so the second one brings the total
    // to 2.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return sink.MessageBoxes().size() == 2; }));
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_TRUE(frame->GetDocument().IsModified());

    // With No as the answer the frame closes although the schematic is still modified.
    sink.SetAnswer(IDNO);
    frame->PostMessage(WM_CLOSE);
    X11WindowRig::Settle();
    EXPECT_TRUE(frame->HasQuit());
    EXPECT_FALSE(frame->IsWindow());
}

// The voice's DSP code lies inside the Voice module: opened with a double click, the code's text
// clicked, everything selected and a declaration typed; its words show in their colours.
TEST_F(AppFrameX11Test, TypedDspCodeShowsInItsColours) {
    CInst* module = FindByLabel(Top(), "Voice");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(MoveTo(CentreOf(module)));
    ASSERT_EQ(RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return modifier.GetShownModule() == module; }));
    // The code component is labelled "voice" and its module "Voice"; the comparison tells the two
    // apart by case. The search runs in the module's own contents, since FindByLabel does not
    // descend. A static_cast of null stays null, so the assertion below still works.
    auto* code = static_cast<CInstStreamCode*>(FindByLabel(*static_cast<CInstCustom*>(module), "voice"));
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(MoveTo(CentreOf(code)));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    CMultiLineEditor& editor = code->GetEditingEditor();
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow(); }));
    X11WindowRig::Settle();
    // PixelsOf works on the X11 window, so the editor's handle is translated first. That window
    // must exist by now, hence the wait above.
    const unsigned long window = GetX11Display().NativeWindowOf(editor.GetWindow()->GetSafeHwnd());
    // Without the pragma a wave name is reserved and would stay black.
    ASSERT_EQ(RunXdotool({"key", "ctrl+Home", "ctrl+shift+End"}), 0);
    ASSERT_EQ(RunXdotool({"type", "--delay", "10", "#COMPATIBILITY_3_0_8"}), 0);
    ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
    ASSERT_EQ(RunXdotool({"type", "--delay", "10", "float sine;"}), 0);
    // The editor separates lines with a carriage return and a line feed, although only Return was
    // pressed. Waiting for the complete text also makes sure that every key has arrived before
    // colours are read.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.GetText() == "#COMPATIBILITY_3_0_8\r\nfloat sine;"; }))
        << editor.GetText().GetString();
    X11WindowRig::Settle();

    // The second line's pixels: the leftmost of each colour, found where the glyphs are solid.
    const Gdiplus::Rect& area = editor.GetWindowRect();
    std::map<std::uint32_t, int> leftmost;
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] {
        const std::vector<std::uint32_t> pixels = rig.Host().PixelsOf(window, 0, 0, area.Width, area.Height);
        // Each attempt starts from an empty map, so colours seen in an earlier, unfinished
        // painting do not count.
        leftmost.clear();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The pixels come row by row: in an area 300 wide, index 605 is column 5 of row 2.
            const int x = int(i % std::size_t(area.Width));
            if (!leftmost.count(pixels[i]) || x < leftmost[pixels[i]]) leftmost[pixels[i]] = x;
        }
        // Only pixels of exactly these colours count, so blended glyph edges are ignored. Once
        // this holds, the keys exist, and the lookups below read real columns instead of inserting
        // a zero.
        return leftmost.count(0xFF008000u) && leftmost.count(0xFF0000FFu) && leftmost.count(0xFF808080u);
    })) << "no solid green, blue and grey in the editor";
    EXPECT_LT(leftmost[0xFF008000u], leftmost[0xFF0000FFu]) << "\"float\" stands before \"sine\"";
    EXPECT_FALSE(code->HasError());
}

// End to end: the voice's DSP code opened with a double click, a declaration typed, a click
// outside; the component holds the text, the saved schematic too, and the edit is one record
// that undoes to the text before.
TEST_F(AppFrameX11Test, ADspCodeEditIsSavedWithTheSchematicAndIsOneUndoableEdit) {
    CInst* module = FindByLabel(Top(), "Voice");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(MoveTo(CentreOf(module)));
    ASSERT_EQ(RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return modifier.GetShownModule() == module; }));
    X11WindowRig::Settle();
    auto* code = static_cast<CInstStreamCode*>(FindByLabel(*static_cast<CInstCustom*>(module), "voice"));
    ASSERT_NE(code, nullptr);
    // Kept as a copy, since the component's own text changes during the test.
    const CString before = code->GetState().text;
    const CUndoStack& record = frame->GetView().GetRecording().GetUndoStack();
    // The later counts are compared with this one, so records made before the edit do not matter.
    const std::size_t done = record.GetDoneCount();

    ASSERT_TRUE(MoveTo(CentreOf(code)));
    ASSERT_EQ(RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    CMultiLineEditor& editor = code->GetEditingEditor();
    // Focus is required as well as the window, because the keys below go to whichever window has
    // it.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow() && editor.HasFocus(); }));
    X11WindowRig::Settle();
    // The caret goes to the very start, so the expected text is the typed declaration followed
    // directly by the old code.
    ASSERT_EQ(RunXdotool({"key", "ctrl+Home"}), 0);
    ASSERT_EQ(RunXdotool({"type", "--delay", "10", "float x;"}), 0);
    const CString typed = CString("float x;") + before;
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.GetText() == typed; })) << editor.GetText().GetString();
    EXPECT_EQ(record.GetDoneCount(), done) << "typing records nothing until the edit ends";

    // Outside: the view's empty lower right corner.
    RECT client{};
    frame->GetView().GetClientRect(&client);
    ASSERT_TRUE(MoveTo(POINT{client.right - 10, client.bottom - 10}));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    // The edit ends when the editor closes, so the component's text and the undo record are
    // checked only after this.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !editor.HasWindow(); }));
    X11WindowRig::Settle();
    EXPECT_EQ(code->GetState().text, typed);
    EXPECT_EQ(record.GetDoneCount(), done + 1) << "one edit recorded";
    EXPECT_TRUE(frame->GetDocument().IsModified());

    const std::string saved = folder.Path() + "/edited.qms";
    // Saved before the undo, so the file holds the typed text while the component in memory goes
    // back to the old one.
    ASSERT_TRUE(frame->SaveTo(saved.c_str()));
    ASSERT_TRUE(frame->GetView().GetRecording().GetUndoStack().Undo());
    EXPECT_EQ(code->GetState().text, before) << "the edit undoes whole";
    EXPECT_EQ(code->GetDrawingEditor().GetText(), before) << "the face shows the text before";
    EXPECT_EQ(record.GetDoneCount(), done);

    // A second frame takes the place of the first, which ends the life of code, record and
    // modifier; only the copied texts are used from here on.
    ASSERT_TRUE(OpenFrame(saved));
    CInst* reopened = FindByLabel(Top(), "Voice");
    ASSERT_NE(reopened, nullptr);
    auto* reopenedCode = static_cast<CInstStreamCode*>(FindByLabel(*static_cast<CInstCustom*>(reopened), "voice"));
    ASSERT_NE(reopenedCode, nullptr);
    EXPECT_EQ(reopenedCode->GetState().text, typed);
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

// An assembler code component placed on a free spot of the top module, clicked and given a
// statement for the other architecture: the statement shows in the inactive colour.
TEST_F(AppFrameX11Test, TypedAssemblerTextForTheOtherArchitectureShowsInactive) {
    // PlaceType gives null when it finds no room, and the cast passes that on to the assertion.
    auto* code = static_cast<CInstStreamCode*>(PlaceType(22));
    ASSERT_NE(code, nullptr) << "no free spot in the view";
    ASSERT_EQ(code->GetCodeKind(), CInstStreamCode::AssemblerCode);
    frame->GetView().Invalidate();
    X11WindowRig::Settle();
    ASSERT_TRUE(MoveTo(CentreOf(code)));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    CMultiLineEditor& editor = code->GetEditingEditor();
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow(); }));
    X11WindowRig::Settle();
    const unsigned long window = GetX11Display().NativeWindowOf(editor.GetWindow()->GetSafeHwnd());
    ASSERT_EQ(RunXdotool({"key", "ctrl+Home", "ctrl+shift+End"}), 0);
    ASSERT_EQ(RunXdotool({"type", "--delay", "10", "x86_32;"}), 0);
    ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
    ASSERT_EQ(RunXdotool({"type", "--delay", "10", "movaps xmm0, xmm1;"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.GetText() == "x86_32;\r\nmovaps xmm0, xmm1;"; }))
        << editor.GetText().GetString();
    X11WindowRig::Settle();

    // The directive grey, the instruction in the inactive colour and below it; no register blue.
    const Gdiplus::Rect& area = editor.GetWindowRect();
    std::map<std::uint32_t, int> topmost;
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] {
        const std::vector<std::uint32_t> pixels = rig.Host().PixelsOf(window, 0, 0, area.Width, area.Height);
        topmost.clear();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Dividing by the width gives the row: index 605 in an area 300 wide lies in row 2.
            const int y = int(i / std::size_t(area.Width));
            if (!topmost.count(pixels[i]) || y < topmost[pixels[i]]) topmost[pixels[i]] = y;
        }
        return topmost.count(0xFFB4B48Cu) && topmost.count(0xFF808080u);
    })) << "no solid inactive colour and grey in the editor";
    EXPECT_LT(topmost[0xFF808080u], topmost[0xFFB4B48Cu]) << "the directive's line stands above the instruction's";
    // The absence of a colour means something only because the same pixels have just shown both
    // expected ones; an editor not yet painted would pass these two checks as well.
    EXPECT_EQ(topmost.count(0xFF0000FFu), 0u) << "an inactive statement has no register colour";
    EXPECT_EQ(topmost.count(0xFFFF00FFu), 0u) << "nor a mnemonic colour";
    EXPECT_FALSE(code->HasError());
}

// The editor tools end to end: the tooltip after the pointer rested on a component, a label renamed
// in its box, a connector retyped in the connector editor with its text in the help pane, and both
// edits in the saved file.
TEST_F(AppFrameX11Test, TooltipRenameAndConnectorEditorReachTheSavedFile) {
    CSchematicWnd& view = frame->GetView();
    CSchematicModifier& modifier = view.GetModifier();
    const Gdiplus::RectF client = modifier.WindowToSchematic(Gdiplus::RectF(0, 0, 900, 600));
    const float zoom = modifier.GetZoom();
    CInst* compare = Top().GetContents().AddComponent(
        CreateComponent(95, Top().GetSynth(), &Top(), WORD(client.X / zoom + 40), WORD(client.GetBottom() / zoom - 14)));
    ASSERT_NE(compare, nullptr);
    compare->SetLabel("cmp");
    const InstHandle handle(compare);
    // Makes sure that the input can change its type and that Float is among the choices before the
    // popup is involved, so a later failure points at the connector editor.
    ASSERT_TRUE(handle.CanChangeConnectorType(0));
    const std::vector<ConnectorTypeId> allowed = handle.GetAllowedConnectorTypes(0);
    ASSERT_NE(std::find(allowed.begin(), allowed.end(), connector_types::kFloat), allowed.end());
    view.Invalidate();
    X11WindowRig::Settle();

    // Resting on the body: no tooltip for the first half second, then the tooltip window.
    const POINT body = CentreOf(compare);
    ASSERT_TRUE(MoveTo(body));
    // Messages are handled during the wait, so a tooltip due within 500 milliseconds would be up
    // by the check. The test relies on the resting delay being longer than that.
    PumpMessagesFor(std::chrono::milliseconds(500));
    PumpWindowMessages();
    EXPECT_EQ(GetX11Display().GetToolTipWindow(), 0u) << "not before the pointer rested";
    EXPECT_TRUE(X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() != 0; }));
    // Two pixels from the middle is still on the component, so the move itself, not leaving the
    // body, has to hide the tooltip.
    ASSERT_TRUE(MoveTo(POINT{body.x + 2, body.y}));
    EXPECT_TRUE(X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() == 0; })) << "a move hides it";

    // The label: marked under the pointer, a click opens the box, typed text and Return rename it.
    const Gdiplus::RectF label = modifier.SchematicToWindow(modifier.GetLabelRect(handle));
    ASSERT_TRUE(MoveTo(POINT{LONG(label.X + label.Width / 2), LONG(label.Y + label.Height / 2)}));
    // The mark and its target are both checked, since the click that follows acts on whatever
    // label lies under the pointer.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetRenaming().IsMarked() && view.GetRenaming().GetTarget() == handle; }));
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetRenaming().IsOpen(); }));
    // The label must end as "Gate" and not as "cmpGate", so the typing has to replace the old text
    // in the box.
    ASSERT_EQ(RunXdotool({"type", "--delay", "30", "Gate"}), 0);
    ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return compare->GetLabel() == CString("Gate"); })) << compare->GetLabel().GetString();

    // A right press on the first input opens the connector editor; "Float" is hovered and clicked.
    const Gdiplus::PointF pin = modifier.SchematicToWindow(handle.GetConnectorPoint(0, zoom));
    ASSERT_TRUE(MoveTo(POINT{LONG(pin.X), LONG(pin.Y)}));
    ASSERT_EQ(RunXdotool({"click", "3"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetConnectorEditor() != nullptr; }));
    CIOModifierWnd* popup = view.GetConnectorEditor();
    const CGOButton* floatButton = nullptr;
    // The button is found by its text, not by its place, so the layout of the popup may change.
    // The popup keeps ownership of it.
    for (const auto& button : popup->GetButtons())
        if (ConnectorEditorButtonText(*button) == CString("Change connector to \"Float\"")) floatButton = button.get();
    ASSERT_NE(floatButton, nullptr);
    const RECT placed = popup->GetPlacement();
    const Gdiplus::RectF r = floatButton->GetRect();
    // The button's rectangle counts from the popup's corner, while xdotool without a window takes
    // screen coordinates. With the popup at 200 and a button 20 wide at 10, x becomes 200 + 20 =
    // 220.
    const std::string x = std::to_string(placed.left + int(r.X + r.Width / 2)), y = std::to_string(placed.top + int(r.Y + r.Height / 2));
    ASSERT_EQ(RunXdotool({"mousemove", "--sync", x, y}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return frame->GetHelpPane().GetBody() == CString("Change connector to \"Float\""); }))
        << frame->GetHelpPane().GetBody().GetString();
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    // Choosing a type closes the popup, so neither popup nor floatButton may be used after this.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetConnectorEditor() == nullptr; }));
    EXPECT_EQ(handle.GetConnectorType(0), connector_types::kFloat);

    const std::string saved = folder.Path() + "/edited.qms";
    ASSERT_TRUE(frame->SaveTo(saved.c_str()));
    // Ends the first frame before the next one is built, so the view, modifier, compare and handle
    // names above must not be used any more.
    frame.reset();
    ASSERT_TRUE(OpenFrame(saved));
    CInst* reopened = FindByLabel(Top(), "Gate");
    ASSERT_NE(reopened, nullptr) << "the rename was saved";
    EXPECT_EQ(InstHandle(reopened).GetConnectorType(0), connector_types::kFloat) << "and the new type";
}

}  // namespace
