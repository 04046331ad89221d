// A synth built by hand in the editing application, under the test's own Xvfb and driven only by
// xdotool's key and mouse events: from an empty schematic, components found in the toolbox by its
// search box and dragged into the schematic, saved, quit and opened again to the same bytes. The
// steps are one table of gestures and what each must show; a row that waits for work still
// under way says why, and the test names the rows it did not run. Each row's CPU time, from its
// first input event to its painted result, goes to the test's log.
#include "app/AppFrame.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/SchematicDocument.h"
#include "catalogue/CGOToolboxItem.h"
#include "codeedit/CMultiLineEditor.h"
#include "components/frontpanel/CInstEditBase.h"
#include "core/CPreferences.h"
#include "core/CLink.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CIOModifierWnd.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "editor/dialogs/EditorExportDialogs.h"
#include "editor/gestures/LinkDragGesture.h"
#include "modules/CInstCustom.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "ruby/CInstRubyEdit.h"
#include "core/GdiplusHelpers.h"
#include "platform/Codepage.h"
#include "platform/FileUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/Paths.h"
#include "stream/CInstStreamCode.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/ExportRig.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedRunMode.h"
#include "support/Spectrum.h"
#include "support/TempFolder.h"
#include "support/VstTestHost.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/DrawnDialog.h"
#include "window/KeyState.h"
#include "window/X11DialogService.h"
#include "window/X11Display.h"
#include "TestPaths.h"
// Xlib last: its macros clash with the engine's names.
#include "tools/X11Editor.h"

namespace {

using qm::test::KeysOf;
using qm::test::RunXdotool;
using qm::test::X11WindowRig;

// The file is read whole in binary mode. A file that can't be opened gives an empty vector, which
// the save row takes as "not written yet" while it polls.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// CPU time of this process over all its threads. Time spent asleep and the CPU time of xdotool
// child processes are not in it, so the log shows the application's own work and not the length of
// the waits.
double ProcessCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One row of the script: what the person does, and what the window must show after it.
struct Step {
    // The two flags come last and default to false, so a row written in braces can stop after its
    // check. Strings and functions are taken by value and moved in, which lets the row outlive the
    // expressions it was built from.
    Step(std::string gesture_, std::string expected_, std::string pending_, std::function<void()> act_,
         std::function<bool()> shows_, bool undoable_ = false, bool undoesTheRowBefore_ = false)
        : gesture(std::move(gesture_)), expected(std::move(expected_)), pending(std::move(pending_)),
          act(std::move(act_)), shows(std::move(shows_)), undoable(undoable_), undoesTheRowBefore(undoesTheRowBefore_) {}
    // Also the row's name: Run puts it in the log line, in the trace of any failure and in the
    // list of rows not run.
    std::string gesture;
    // Text for the failure message alone. What decides the row is the shows function, so the two
    // must be changed together.
    std::string expected;
    // Not empty: the row waits for this and is not run.
    std::string pending;
    // Runs once. It may use the fatal ASSERT macros, even in nested helpers: these return from
    // their own function only, and Run asks for a fatal failure afterwards.
    std::function<void()> act;
    // Polled until it is true, so it must cope with the states on the way there, such as a
    // component not yet placed or a window not yet gone. Some rows also record something here at
    // the moment the result is there.
    std::function<bool()> shows;
    // Ctrl+Z in the view then gives the schematic's saved bytes before the row, Ctrl+Y those after.
    bool undoable = false;
    // The edit this row ends began in the row before: Ctrl+Z gives the bytes from before that row.
    bool undoesTheRowBefore = false;
};

// The fixture owns the X server rig, the folders, the running application and the helpers that the
// rows are made of. The helpers find things by asking the engine's objects for their position,
// then act on them through xdotool alone. Those that return a Step build a row without touching
// the application, because the table is made before the first row has created the frame.
class HandBuiltSynthX11Test : public ::testing::Test {
protected:
    // Everything the script depends on outside its own window is given a known state here: key
    // state, toolbox files, application folder, file chooser, dialog services and export
    // preferences.
    void SetUp() override {
        // This comes before any global is replaced. GoogleTest runs TearDown even after a skip in
        // SetUp, so TearDown has to manage with nothing set up.
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        // Cleared at both ends: leftovers of an earlier run must not reach the toolbox here, and
        // this run's own entries must not reach a later one.
        ClearToolboxFiles();
        // Each entry beside the plug-in template is linked into the temporary application folder,
        // so the export finds its templates there. This create_symlink overload throws on failure,
        // for instance for a name that is already taken, so it needs the folder to be fresh.
        for (const auto& entry : std::filesystem::directory_iterator(GetFolderPart(QM_PLUGIN_TEMPLATE).GetString()))
            std::filesystem::create_symlink(entry.path(), app.Path() / entry.path().filename());
        // The project's own file chooser, whatever chooser programs the machine has.
        GetX11DialogService().SetChooserPrograms({});
        // The former service is kept for TearDown. The same holds for the export dialogs below,
        // which are replaced by the counting ones.
        previousService = SetDialogService(&GetX11DialogService());
        previousDialogs = GetExportDialogs();
        SetExportDialogs(&dialogs);
        CPreferences& p = GetPreferences();
        // Both export settings start from default values. The export row clicks the 64-bit box
        // once, so a choice remembered from an earlier export would be flipped the wrong way.
        p.m_vst32 = p.m_vst64 = CVstExportSettings{};
        p.m_exportedVst3Last = false;
        p.m_fileCompression = false;
    }
    // The order matters: first the hook that refers to this fixture goes, then the child processes
    // that may still send input are waited for, then the frame is destroyed, and the services it
    // may call while closing are put back after that.
    void TearDown() override {
        // The hook from AnswerChooser holds a pointer to this fixture and must not outlive it.
        DrawnDialog::SetOpenedHook(nullptr);
        GetX11DialogService().SetChooserPrograms({"zenity", "kdialog"});
        // Normally the open row has already put HOME back. This covers a run that ended between
        // setting it and the row's check.
        home.reset();
        // The xdotool processes started in the background are collected here, so none is still
        // pressing keys while the frame is taken down.
        for (pid_t pid : started) qm::test::WaitForChildProcess(pid);
        // A question asked while the frame closes, as after a row that failed halfway, is answered
        // with No.
        sink.SetAnswer(IDNO);
        frame.reset();
        // Both pointers are null when SetUp ended before it replaced the services, and then there
        // is nothing to put back.
        if (previousDialogs || previousService) {
            SetExportDialogs(previousDialogs);
            SetDialogService(previousService);
        }
        ClearToolboxFiles();
    }
    static void ClearToolboxFiles() {
        // Passing an error code keeps remove and remove_all from throwing. That the file or the
        // folder doesn't exist is an ordinary case here.
        std::error_code ignored;
        std::filesystem::remove(qm::ToNativePath(GetRecentItemsFilePath()), ignored);
        std::filesystem::remove_all(qm::ToNativePath(GetTagsFolder()), ignored);
    }
    // Used by the first row and again after Ctrl+Q. On the second call the new AppFrame is
    // constructed before the assignment destroys the closed one.
    bool Start() {
        frame = std::make_unique<AppFrame>();
        // At 0,0 with 1840 by 1150 pixels the window fits whole on the rig's 1920 by 1200 screen,
        // so its points can be reached by the pointer and read back as pixels.
        if (!frame->Create(0, 0, 1840, 1150)) return false;
        X11WindowRig::Settle();
        return frame->GetToolbox() != nullptr;
    }
    // Valid after Start has returned true, which includes the check that the toolbox exists.
    ToolboxModel& Toolbox() { return *frame->GetToolbox(); }
    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    std::size_t TopCount() { return std::size_t(Top().GetContents().GetComponentCount()); }
    // The module the view is showing: the top module at first, the synth module after the
    // double-click. Labelled, Named and the rows made by Place and Link work inside it, so the
    // same name can resolve differently before and after the view changes module.
    CInstCustom& Shown() { return *frame->GetView().GetModifier().GetShownModule(); }
    std::size_t ShownCount() { return std::size_t(Shown().GetContents().GetComponentCount()); }
    // The module the synth is built in: the top module's only component.
    CInstCustom* Synth() {
        // Null when the top module holds no component or several, or when the one it holds is not
        // a module. Checks that are polled while a file opens rely on that; the geometry helpers
        // use the result without asking.
        return TopCount() == 1 ? dynamic_cast<CInstCustom*>(Top().GetContents().GetComponents().front().get()) : nullptr;
    }
    // The first match wins. Three components are captioned "Float" and two "String", which is why
    // rows that need a certain one give it a name in Place.
    CInst* Labelled(const CString& label) {
        for (const auto& component : Shown().GetContents().GetComponents())
            if (component->GetLabel() == label || component->GetCaption() == label) return component.get();
        return nullptr;
    }
    // The X window id in decimal, the form xdotool's --window option takes.
    static std::string IdOf(const CWnd& window) { return std::to_string(GetX11Display().NativeWindowOf(window.m_hWnd)); }
    // The point counts from the window's top left corner. With --sync xdotool returns after the
    // pointer has really moved, so a press that follows lands at the new place.
    static bool MoveTo(const CWnd& window, POINT p) {
        return RunXdotool({"mousemove", "--sync", "--window", IdOf(window), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
    // The window gets to handle the pointer's arrival before the press. True means that xdotool
    // sent the click, not that the window has acted on it, so callers wait for the effect
    // themselves.
    static bool ClickAt(const CWnd& window, POINT p) {
        if (!MoveTo(window, p)) return false;
        X11WindowRig::Settle();
        return RunXdotool({"click", "1"}) == 0;
    }
    // Null for an empty list, which can happen while a search is being applied.
    CGOToolboxItem* FirstListed() {
        const auto& items = Toolbox().GetList().GetItems();
        return items.empty() ? nullptr : items.front();
    }
    bool FirstListedIs(const char* caption) { return FirstListed() && FirstListed()->GetCaption() == caption; }

    // The search box clicked, its text replaced by the search; the drag waits for the list.
    void Search(const std::string& text) {
        ToolboxSearchBox& box = Toolbox().GetSearchBox();
        ASSERT_TRUE(ClickAt(box, POINT{40, 20}));
        // Keys go to whatever has the focus, so typing waits until the box has opened its edit.
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.IsEditActive(); }));
        // The box still holds the text of the previous search. It is selected and deleted first,
        // or the new text would be added to it.
        ASSERT_EQ(RunXdotool({"key", "ctrl+a", "BackSpace"}), 0);
        ASSERT_EQ(RunXdotool({"type", "--delay", "20", text}), 0);
        // Waiting for the exact text shows that no key was lost. The list may still be changing at
        // this point, so the drag has a wait of its own.
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.GetText() == text.c_str(); })) << box.GetText().GetString();
    }
    // The listed item of the type, or the first listed, pressed, carried over to the view's point
    // and let go there.
    CGOToolboxItem* ListedOfType(int typeId) {
        for (CGOToolboxItem* item : Toolbox().GetList().GetItems())
            if (item->GetTypeId() == typeId) return item;
        // Null here means "not listed yet" to the wait in DragFirstListedTo.
        return nullptr;
    }
    // A type id of 0 means the first listed item will do, once it has the caption. Any other id
    // picks the item by type, for captions that several items share.
    void DragFirstListedTo(const char* caption, POINT at, int typeId = 0) {
        // The list follows the search box with some delay, so the item is polled for. On a timeout
        // the message names what stood first instead.
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return typeId ? ListedOfType(typeId) != nullptr : FirstListedIs(caption); }))
            << "first listed: " << (FirstListed() ? FirstListed()->GetCaption().GetString() : "nothing");
        CGOToolboxItem* item = typeId ? ListedOfType(typeId) : FirstListed();
        // The wait looks at the type alone when an id is given, so the caption is checked here for
        // that case too.
        ASSERT_EQ(item->GetCaption(), caption);
        ToolboxWnd& list = Toolbox().GetList();
        const Gdiplus::RectF r = item->GetRect();
        // Thirty pixels in from the item's left edge, at half its height. An item at 0,48 that is
        // 24 high is pressed at 30,60.
        const POINT press{LONG(r.X + 30), LONG(r.Y + r.Height / 2)};
        ASSERT_TRUE(MoveTo(list, press));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
        X11WindowRig::Settle();
        // The pointer first moves inside the list with the button down, so the list itself sees
        // the drag begin. From a press at 30,60 the four moves end at 70,68; then it jumps to the
        // view.
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(MoveTo(list, POINT{press.x + 10 * step, press.y + 2 * step}));
            X11WindowRig::Settle();
        }
        // From here the coordinates are those of the view, not of the list.
        ASSERT_TRUE(MoveTo(frame->GetView(), at));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    }
    // A row that finds a component by its search and drags it into the schematic. A name given
    // finds the component later where several share a caption.
    Step Place(const char* search, const char* caption, POINT at, const char* name = nullptr, int typeId = 0) {
        // The act and the check are two separate function objects that are copied into the row.
        // What the first notes for the second therefore lives in shared storage, not in locals
        // captured by value.
        auto count = std::make_shared<std::size_t>(0);
        // The components present before the drag. The pointers are compared later and not
        // followed.
        auto before = std::make_shared<std::vector<CInst*>>();
        // The lambdas copy the bare pointers to the search, caption and name, so the texts must
        // live as long as the table does. The string literals in the table do.
        return Step{std::string("search the toolbox for \"") + search + "\", drag \"" + caption + "\" into the schematic",
                    std::string("the module shown holds one more component, \"") + caption + "\"",
                    "",
                    [=, this] {
                        *count = ShownCount();
                        // Emptied first, so that it describes the moment just before this search
                        // and nothing older.
                        before->clear();
                        for (const auto& component : Shown().GetContents().GetComponents()) before->push_back(component.get());
                        Search(search);
                        DragFirstListedTo(caption, at, typeId);
                    },
                    [=, this] {
                        // The count has to grow by exactly one. The caption alone would prove
                        // nothing for the second "Float", because the first one already answers to
                        // it.
                        if (ShownCount() != *count + 1 || Labelled(caption) == nullptr) return false;
                        if (name)
                            for (const auto& component : Shown().GetContents().GetComponents())
                                if (std::find(before->begin(), before->end(), component.get()) == before->end())
                                    placed[name] = PlaceOf(component.get());
                        return true;
                    },
                    true};
    }
    // The top left of the body in schematic units, without the zoom. It serves as a component's
    // identity where pointers do not, so named components must not be moved and no two may share a
    // place.
    static std::pair<int, int> PlaceOf(CInst* c) {
        const Gdiplus::Rect body = InstHandle(c).GetBodyRect();
        return {body.X, body.Y};
    }
    // A component by the name its row gave it (found by its place, which undo and redo keep), else
    // by its label or caption.
    CInst* Named(const std::string& name) {
        // The place is looked up among the components of the module shown. A name without a
        // recorded place falls through to the label, so "DSP Code" and "preset" can be passed to
        // the same helper.
        const auto it = placed.find(name);
        if (it == placed.end()) return Labelled(name.c_str());
        for (const auto& component : Shown().GetContents().GetComponents())
            if (PlaceOf(component.get()) == it->second) return component.get();
        // The name was recorded, but nothing lies at its place in the module now shown.
        return nullptr;
    }
    POINT ToView(Gdiplus::PointF p) {
        // Schematic pixels, already multiplied by the zoom, become window pixels. The conversion
        // to LONG drops the fraction.
        const Gdiplus::PointF w = frame->GetView().GetModifier().SchematicToWindow(p);
        return POINT{LONG(w.X), LONG(w.Y)};
    }
    float Zoom() { return frame->GetView().GetModifier().GetZoom(); }
    // Just inside the connector's square, where a press finds it.
    POINT OnOutput(CInst* c, int o) {
        // Connectors are numbered with the inputs first, then the outputs. For a component with
        // two inputs, output 1 is connector 3. The input count is asked for at the time of the
        // gesture, since the code components change theirs during the script.
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(int(c->GetInputCount()) + o, Zoom());
        // Four tenths of a grid unit to the left, which is into the component from its right side.
        // OnInput goes the same distance to the right.
        return ToView(Gdiplus::PointF(p.X - 0.4f * Zoom(), p.Y));
    }
    POINT OnInput(CInst* c, int i) {
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(i, Zoom());
        return ToView(Gdiplus::PointF(p.X + 0.4f * Zoom(), p.Y));
    }
    // Used for clicks that open an editor or enter a module. It reads the body at the current
    // zoom, so it must be called when the click is due and not when the table is built.
    POINT CentreOf(CInst* c) {
        const Gdiplus::RectF body = frame->GetView().GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(Zoom()));
        return POINT{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    }
    // Pressed at one point of the view, carried in small moves and let go at the other; the
    // check runs while the button is still down at the end.
    void DragInView(POINT from, POINT to, const std::function<void()>& whileHeld = nullptr) {
        // Both points are in the view's coordinates. The function returns once the release is
        // sent; the row's check waits for what it causes.
        CWnd& view = frame->GetView();
        ASSERT_TRUE(MoveTo(view, from));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
        X11WindowRig::Settle();
        for (int step = 1; step <= 4; ++step) {
            // The multiplication comes before the division, so the last step lands exactly on the
            // target. From x 100 to 210 the steps are 127, 155, 182 and 210.
            ASSERT_TRUE(MoveTo(view, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
            X11WindowRig::Settle();
        }
        // An assertion that fails in here leaves the callback only, so the button is still
        // released below.
        if (whileHeld) whileHeld();
        ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    }
    // A row that clicks an edit box, types its text over the old one and presses Return.
    Step TypeIn(const char* name, const char* text) {
        return Step{std::string("click the \"") + name + "\" box, type " + text + ", Return",
                    std::string("the box holds ") + text, "",
                    [=, this] {
                        // Null when the name finds nothing or finds something that is no edit box.
                        // Both fail the row with the name in the message.
                        auto* box = dynamic_cast<CInstEditBase*>(Named(name));
                        ASSERT_NE(box, nullptr) << name;
                        ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(box)));
                        // Until the edit control exists, the keys would go to the view and act as
                        // its shortcuts.
                        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box->GetEditControl() != nullptr; })) << name;
                        X11WindowRig::Settle();
                        // Nothing is selected first. The check wants the box to hold exactly this
                        // text, so the row also proves that typing into a freshly opened box
                        // replaces what was there.
                        ASSERT_EQ(RunXdotool({"type", "--delay", "10", text}), 0);
                        ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
                    },
                    [=, this] {
                        auto* box = dynamic_cast<CInstEditBase*>(Named(name));
                        // Both conditions are needed: the control is gone, so Return has ended the
                        // edit, and the component itself has taken over the text.
                        return box && !box->GetEditControl() && box->GetText() == text;
                    },
                    true};
    }
    // The component and the connector must exist. Neither this nor LinksFrom checks for null.
    static std::size_t LinksInto(CInst* c, int i) { return c->GetInputForLink(std::int16_t(i))->GetLinks().size(); }
    static std::size_t LinksFrom(CInst* c, int o) { return c->GetOutputForLink(std::int16_t(o))->GetLinks().size(); }
    // A row that draws a link from an output to an input.
    Step Link(const char* from, int output, const char* to, int input) {
        // The components are looked up by name when the row runs; while the table is built there
        // is no schematic. Connector numbers start at 0, inputs and outputs each on their own. The
        // check wants exactly one link into the input, while an output may feed several: the
        // preset's feeds the DSP code, the Multiply and the Redraw.
        return Step{std::string("drag from output ") + std::to_string(output) + " of \"" + from + "\" to input " +
                        std::to_string(input) + " of \"" + to + "\"",
                    "the link is drawn", "",
                    [=, this] { DragInView(OnOutput(Named(from), output), OnInput(Named(to), input)); },
                    [=, this] { return LinksInto(Named(to), input) == 1; }, true};
    }
    // With QM_UPDATE_GOLDEN=1 the window, once the row shows its result, is written to the tree's file.
    Step Pictured(Step step, const char* relativePath) {
        // The old check is copied into the new lambda before the member is overwritten, so the
        // wrapper calls the original and not itself. The picture is taken after that check first
        // succeeds, and before Run goes on to undo and redo the row.
        step.shows = [this, shows = step.shows, path = std::string(relativePath)] {
            if (!shows()) return false;
            TakePicture(path);
            return true;
        };
        return step;
    }
    // A static cast without a check: the module shown must contain the component under this label.
    // The same goes for Ruby below.
    CInstStreamCode* Code() { return static_cast<CInstStreamCode*>(Labelled("DSP Code")); }
    CInstRubyEdit* Ruby() { return static_cast<CInstRubyEdit*>(Labelled("Ruby")); }
    // A right press on the connector opens the connector editor; its button with the text is clicked.
    void ChooseInConnectorEditor(CInst* component, int connector, const char* text) {
        CSchematicWnd& view = frame->GetView();
        // The connector number is the component's own, inputs first, so 0 and 1 are the first two
        // inputs of the Ruby component.
        const Gdiplus::PointF pin = view.GetModifier().SchematicToWindow(InstHandle(component).GetConnectorPoint(connector, Zoom()));
        ASSERT_TRUE(MoveTo(view, POINT{LONG(pin.X), LONG(pin.Y)}));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"click", "3"}), 0);
        // The editor is a window of its own that opens some time after the press. Its buttons
        // can't be asked for before that.
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetConnectorEditor() != nullptr; }));
        CIOModifierWnd* popup = view.GetConnectorEditor();
        const CGOButton* chosen = nullptr;
        for (const auto& button : popup->GetButtons())
            if (ConnectorEditorButtonText(*button) == CString(text)) chosen = button.get();
        // Without this a changed button text would show up later as a null access, not as a
        // message that names the text.
        ASSERT_NE(chosen, nullptr) << text;
        // The button's rectangle counts from the popup, the popup's placement from the screen, and
        // xdotool without --window takes screen coordinates. A popup at 500,300 with a button at
        // 10,20 of 60 by 16 pixels is clicked at 540,328.
        const RECT placed = popup->GetPlacement();
        const Gdiplus::RectF r = chosen->GetRect();
        ASSERT_EQ(RunXdotool({"mousemove", "--sync", std::to_string(placed.left + int(r.X + r.Width / 2)),
                              std::to_string(placed.top + int(r.Y + r.Height / 2))}),
                  0);
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"click", "1"}), 0);
        // The popup has to be gone before the row ends, because the next row may open it again at
        // the same connector and would otherwise find the old one.
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetConnectorEditor() == nullptr; }));
    }
    // The synth module's frame, beside its panel: a press there is the module's, not the panel's.
    POINT OnFrame() {
        // Two pixels in from the body's top left corner. The resize row and the export row use it
        // to reach the module itself.
        const Gdiplus::RectF body = frame->GetView().GetModifier().SchematicToWindow(InstHandle(Synth()).GetBodyRectScaled(Zoom()));
        return POINT{LONG(body.X + 2), LONG(body.Y + 2)};
    }
    // A point of the synth module's panel, in grid units from its top left, in the view.
    POINT OnPanel(POINT grid) {
        // The sum goes from the module's body to the panel's offset in it, to the panel's own
        // rectangle and on to the middle of the grid cell, all at the current zoom. The half unit
        // keeps the point off the cell's border, so rounding can't put it in the neighbouring
        // cell.
        const InstHandle module(Synth());
        const Gdiplus::RectF body = module.GetBodyRectScaled(Zoom());
        const Gdiplus::PointF offset = module.GetPanelOffset(Zoom());
        const Gdiplus::RectF panel = module.GetPanelRectScaled(Zoom());
        return ToViewPixels(Gdiplus::PointF(body.X + offset.X + panel.X + (float(grid.x) + 0.5f) * Zoom(),
                                            body.Y + offset.Y + panel.Y + (float(grid.y) + 0.5f) * Zoom()));
    }
    POINT ToViewPixels(Gdiplus::PointF schematicPixels) {
        const Gdiplus::PointF p = frame->GetView().GetModifier().SchematicToWindow(schematicPixels);
        return POINT{LONG(p.X), LONG(p.Y)};
    }
    // The synth module's float preset.
    CInstPresetFloat* Preset() {
        // Null while there is no synth module, so a check that is being polled can call this at
        // any time.
        if (!Synth()) return nullptr;
        for (const auto& component : Synth()->GetContents().GetComponents())
            if (auto* preset = dynamic_cast<CInstPresetFloat*>(component.get())) return preset;
        return nullptr;
    }
    // Whether the view's pixel at the point has the colour.
    bool ViewShows(POINT at, std::uint32_t colour) {
        const unsigned long window = GetX11Display().NativeWindowOf(frame->GetView().GetSafeHwnd());
        // The pixel is read back from the X window, so the test sees what was really painted and
        // not what the engine believes it drew. The colour must match exactly, including its
        // opaque alpha byte.
        const std::vector<std::uint32_t> pixels = rig.Host().PixelsOf(window, int(at.x), int(at.y), 1, 1);
        return pixels.size() == 1 && pixels.front() == colour;
    }
    // The view's empty lower right corner: a click there ends an edit.
    POINT Beside() {
        // Ten pixels in from both edges. Rows that place or move components must leave this spot
        // free, since many rows click here to end an edit or to give the view the focus.
        RECT client{};
        frame->GetView().GetClientRect(&client);
        return POINT{client.right - 10, client.bottom - 10};
    }
    // Whether the open code editor shows pixels of the colour.
    bool EditorShows(std::uint32_t colour) {
        CMultiLineEditor& editor = Code()->GetEditingEditor();
        // The check that uses this is polled, also before the editor has opened its window.
        if (!editor.HasWindow()) return false;
        const unsigned long window = GetX11Display().NativeWindowOf(editor.GetWindow()->GetSafeHwnd());
        const Gdiplus::Rect& area = editor.GetWindowRect();
        // The area starts at 0,0 because the pixels are read from the editor's own window, not
        // from the view. One matching pixel is enough.
        for (std::uint32_t pixel : rig.Host().PixelsOf(window, 0, 0, area.Width, area.Height))
            if (pixel == colour) return true;
        return false;
    }
    static void TypeLines(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Return goes between lines and not after the last one. A list that starts with an
            // empty string therefore begins with a Return: {"", "out = y * ;"} continues on a new
            // line below text already typed.
            if (i > 0) {
                ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
            }
            ASSERT_EQ(RunXdotool({"type", "--delay", "5", lines[i]}), 0);
        }
    }

    // When the next drawn dialog opens, the keys are pressed in it, as a person answers the file
    // chooser.
    void AnswerChooser(const std::vector<std::string>& keys) {
        // Must be called before the key that opens the chooser. The keys come from a background
        // process, because the dialog is being served by this thread while they arrive. The hook
        // keeps its own copy of them.
        DrawnDialog::SetOpenedHook([this, keys](DrawnDialog&) {
            // One xdotool call does it all: it waits 0.3 seconds for the dialog to be ready, then
            // presses the keys 20 milliseconds apart.
            std::vector<std::string> actions{"sleep", "0.3", "key", "--delay", "20"};
            actions.insert(actions.end(), keys.begin(), keys.end());
            started.push_back(qm::test::StartXdotool(actions));
        });
    }
    // The name typed over the one the save chooser proposes, then Return.
    static std::vector<std::string> NameTyped(const std::string& name) {
        // The result is a list of key names and not a text, because AnswerChooser passes it on to
        // a single xdotool key command. Ctrl+A selects the proposed name so that the first key
        // typed replaces it.
        std::vector<std::string> keys{"ctrl+a"};
        const std::vector<std::string> typed = KeysOf(name);
        keys.insert(keys.end(), typed.begin(), typed.end());
        keys.push_back("Return");
        return keys;
    }
    // The engine's own save of the schematic.
    std::vector<std::uint8_t> SavedBytes() {
        // Always the top module, whichever module the view shows, so an edit inside the synth
        // module changes these bytes as well. Nothing is written to disk.
        return qm::test::StoreToBytes([&](CArchive& ar) { SchematicDocument::WriteArchive(Top(), ar); });
    }
    // With the view's focus (a click on its empty corner), Ctrl+Z and then Ctrl+Y.
    void CheckUndoAndRedo(std::size_t row, const std::vector<std::uint8_t>& before, const std::string& name) {
        // An edit box or a popup may have had the focus during the row, and Ctrl+Z has to reach
        // the view.
        ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
        X11WindowRig::Settle();
        // Taken after the click, so whatever the click itself finishes is counted as part of the
        // row.
        const std::vector<std::uint8_t> after = SavedBytes();
        // With equal bytes on both sides the undo and redo checks below would pass without proving
        // anything.
        ASSERT_NE(after, before) << name << ": the row changed nothing that is saved";
        // Undo comes first and redo last, which leaves the schematic as the row made it. The next
        // row builds on that.
        for (const auto& [key, wanted, what] : {std::tuple{"ctrl+z", &before, "undo"}, std::tuple{"ctrl+y", &after, "redo"}}) {
            const double start = ProcessCpuMilliseconds();
            ASSERT_EQ(RunXdotool({"key", key}), 0);
            // The schematic is saved anew on each poll until the bytes agree in full. A matching
            // picture or component count would not be enough.
            const bool back = X11WindowRig::PumpUntil([&] { return SavedBytes() == *wanted; });
            // The repaint is forced before the clock is read, so painting the result is part of
            // the time printed. The assertion comes after the print, so a failed undo is timed in
            // the log too.
            frame->GetView().UpdateWindow();
            PumpWindowMessages();
            std::printf("[ step %2zu ] %6.1f ms CPU    %s\n", row, ProcessCpuMilliseconds() - start, what);
            std::fflush(stdout);
            ASSERT_TRUE(back) << name << ": " << what << " does not give the saved bytes " << (wanted == &before ? "before" : "after")
                              << " the row";
        }
    }
    // The whole window as the screen shows it, for the README.
    void TakePicture(const std::string& relativePath) {
        // Without the variable set to exactly "1" nothing is read or written, so an ordinary run
        // leaves the source tree alone.
        const char* update = std::getenv("QM_UPDATE_GOLDEN");
        if (!update || std::string(update) != "1") return;
        X11WindowRig::Settle();
        RECT r{};
        frame->GetWindowRect(&r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        const std::vector<std::uint32_t> pixels =
            rig.Host().PixelsOf(GetX11Display().NativeWindowOf(frame->m_hWnd), 0, 0, width, height);
        // The size is checked before the loops index the pixels row by row. At a width of 1840 the
        // pixel at x 5, y 2 is number 3685.
        ASSERT_EQ(pixels.size(), std::size_t(width) * std::size_t(height));
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Gdiplus::Color(pixels[std::size_t(y) * width + x]));
        CLSID png;
        const std::u16string path = qm::Cp1252ToUtf16(std::string(QM_SOURCE_DIR) + "/" + relativePath);
        ASSERT_GE(GetEncoderClsid(u"image/png", &png), 0);
        ASSERT_EQ(picture.Save(path.c_str(), &png), Gdiplus::Ok) << relativePath;
    }

    // The rows run in order; the first that fails ends the script with its name.
    void Run(const std::vector<Step>& steps) {
        std::vector<std::string> notRun;
        std::vector<std::uint8_t> beforeTheRowBefore;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const std::string name = "step " + std::to_string(i + 1) + ": " + step.gesture;
            // The name is kept for the list at the end and the script goes on with the next row.
            if (!step.pending.empty()) {
                notRun.push_back(name + " (pending: " + step.pending + ")");
                continue;
            }
            // Failures inside the helpers would otherwise give only the helper's line. The trace
            // adds which row called it.
            SCOPED_TRACE(name);
            const bool nextUndoesThis = i + 1 < steps.size() && steps[i + 1].undoesTheRowBefore;
            // The schematic is saved only where a later comparison needs it. The first row must
            // need it neither for itself nor for the row after, since there is no frame to save
            // from before it has run.
            std::vector<std::uint8_t> before = step.undoable || nextUndoesThis ? SavedBytes() : std::vector<std::uint8_t>();
            // For an edit spread over two rows the earlier bytes count. Typing the DSP code is one
            // row and clicking beside it the next; the edit is undone as a whole, so the second
            // row is compared with the bytes from before the typing. Doing this before the next
            // line lets a longer chain of such rows hand the first bytes on.
            if (step.undoesTheRowBefore) before = beforeTheRowBefore;
            if (nextUndoesThis) beforeTheRowBefore = before;
            // The clock starts after the save above, which would otherwise be charged to the row.
            const double start = ProcessCpuMilliseconds();
            step.act();
            // A fatal failure in a helper returns from that helper only. Stopping here keeps the
            // check from polling for a result that can't come.
            if (HasFatalFailure()) return;
            const bool shown = X11WindowRig::PumpUntil(step.shows);
            // The result is painted before the clock is read. The line is printed before the
            // assertion, so the row that fails is in the log with its time.
            frame->GetView().UpdateWindow();
            PumpWindowMessages();
            const double cpu = ProcessCpuMilliseconds() - start;
            std::printf("[ step %2zu ] %6.1f ms CPU  %s\n", i + 1, cpu, step.gesture.c_str());
            std::fflush(stdout);
            ASSERT_TRUE(shown) << name << "\n  expected: " << step.expected;
            // Outside the row's time; the undo and the redo get log lines of their own.
            if (step.undoable) CheckUndoAndRedo(i + 1, before, name);
        }
        // Reached when no row has failed. The property puts the number of rows left out into the
        // test report as well.
        for (const std::string& name : notRun) std::printf("[ not run ] %s\n", name.c_str());
        if (!notRun.empty()) RecordProperty("pending_rows", int(notRun.size()));
    }

    // Counts the plug-in dialog's runs that ended.
    class CountedDialogs : public EditorExportDialogs {
    public:
        bool RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) override {
            // The count goes up after the dialog has returned, whatever it returned. The export
            // row waits for it along with the file, because the file can exist while the export is
            // still writing.
            const bool exported = EditorExportDialogs::RunVstExportDialog(module, kind);
            ++ended;
            return exported;
        }
        int ended = 0;
    };

    // Members are constructed in this order and destroyed in the reverse one. The rig and the
    // folders come before the frame, which needs both.
    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1920, 1200};
    // The application folder: the plug-in templates, and no module library beside them.
    qm::test::TempFolder app;
    // Takes its path from the folder above and so has to be declared after it.
    qm::test::ScopedApplicationFolder appFolder{CString(app.Path().c_str())};
    qm::test::ScopedPreferences preferences;
    // Catches message boxes that would otherwise wait for an answer. The test ends by requiring
    // that there were none.
    CapturingMessageSink sink;
    qm::test::TempFolder out;
    CountedDialogs dialogs;
    // Null until SetUp has replaced the service; TearDown tells from this and the next pointer
    // whether there is anything to restore.
    IDialogService* previousService = nullptr;
    IExportDialogs* previousDialogs = nullptr;
    // Background xdotool processes. Whoever starts one must add it here, so that TearDown waits
    // for it.
    std::vector<pid_t> started;
    std::unique_ptr<AppFrame> frame;
    // The content of synth.qms as first written. It is kept across the restart to be compared with
    // again.qms.
    std::vector<char> saved;
    // While the chooser of the open row starts: the home folder is the one synth.qms lies in.
    std::optional<qm::test::ScopedEnvironmentVariable> home;
    // Schematic places of the components placed under a name.
    std::map<std::string, std::pair<int, int>> placed;
};

// The slider bar's colour, as typed into its box.
constexpr std::uint32_t kBarColour = 0xFFE89030u;
// The note's name, as the Ruby code draws it.
constexpr std::uint32_t kNoteColour = 0xFF60C8FFu;
// The multiply whose pins take the type of their first link.
constexpr int kMultiplyAnyType = 1044;
// The cursor of a link drag over a place it cannot end.
constexpr int kRefusedCursor = 5009;
// The saw's keywords are drawn in this colour.
constexpr std::uint32_t kKeywordColour = 0xFF008000u;
// Where "Create VST/VSTi..." lies in a module's menu: below Cut, Copy, Delete, Make Module,
// Add to Toolbox and Help (22 pixels each) and three separators (9 each), from a 2-pixel margin.
constexpr int kMenuItemOffsetX = 20;
// The last 11 is half an item's height, so the click hits the middle of the entry: 2 + 132 + 27 +
// 11 = 172 pixels below the point that was right-clicked.
constexpr int kMenuItemOffsetY = 2 + 6 * 22 + 3 * 9 + 11;

std::string Text(long value) { return std::to_string(value); }

// The rectangle is in screen coordinates, as xdotool takes them without --window. The words are
// returned and not run, so that several clicks can be chained in one call. A rectangle from 100,50
// to 140,70 is clicked at 120,60.
std::vector<std::string> ClickOn(const RECT& r) {
    return {"mousemove", Text((r.left + r.right) / 2), Text((r.top + r.bottom) / 2), "click", "1"};
}

// The frequency the plug-in plays for MIDI note 69, from its first output a second after the note.
double PlayedFrequency(const std::string& plugin, std::string& error) {
    qm::test::VstTestHost host;
    // On each error the frequency is 0, which is outside the range the row accepts, and the text
    // is reported at the end of the test.
    if (!host.Open(plugin)) {
        error = host.error;
        return 0;
    }
    AEffect* effect = host.Create();
    if (!effect || effect->numOutputs < 1) {
        error = "no effect with an output";
        return 0;
    }
    constexpr float kRate = 48000.0f;
    constexpr int kBlock = 512;
    qm::test::VstTestHost::Start(effect, kRate, kBlock);
    // A note-on on the first channel, note 69, velocity 100. Note 69 is the A at 440 Hz in
    // standard tuning.
    qm::test::VstTestHost::SendMidi(effect, {qm::test::VstTestHost::MidiEvent(0, 0x90, 69, 100)});
    std::vector<double> played;
    // 72000 samples in blocks of 512 make 140 whole blocks. Those from block 24 on are kept, the
    // first to start at or after sample 12000, so the onset of the note stays out of the spectrum.
    // That leaves 116 blocks, or 59392 samples.
    for (int block = 0; block < int(1.5f * kRate) / kBlock; ++block) {
        host.ProcessReplacing(effect, kBlock);
        if (block * kBlock >= int(0.25f * kRate)) played.insert(played.end(), host.outputs[0].begin(), host.outputs[0].end());
    }
    qm::test::VstTestHost::Stop(effect);
    host.CloseAll();
    const std::vector<double> magnitudes = qm::test::MagnitudeSpectrum(played);
    // The transform's length, worked back from its one-sided spectrum. With 32769 magnitudes it is
    // 65536, and a bin is 48000 / 65536, about 0.73 Hz, wide.
    const double n = double((magnitudes.size() - 1) * 2);
    return qm::test::PeakFrequency(magnitudes, kRate / n);
}

// What the host sees of the slider: its parameter, what the parameter does to the sound, and the
// editor's bar at two of the host's values.
struct HostSlider {
    // The parameter runs from 0 to 1, so -1 says it was never read. The test prints its summary
    // line only when this is no longer negative.
    float saved = -1;
    float readBack = -1;
    // Ratios from Brightness with the parameter at 0 and at 1; they have no unit.
    double darker = 0;
    double brighter = 0;
    int shortBar = -1;
    int longBar = -1;
    // Pixels of the note's name in the editor, before and after note 69.
    int noteBefore = -1;
    int notePixels = -1;
    // Empty when the host and the editor opened. The measurements themselves are judged by the row
    // and not here.
    std::string error;
};

// How many of the editor's pixels are within a small step of the colour (text is drawn smoothed).
int PixelsNear(const qm::vsthost::X11Editor& editor, std::uint32_t colour) {
    int count = 0;
    for (std::uint32_t pixel : editor.Pixels()) {
        bool alike = true;
        // The three colour bytes are compared one by one and the alpha byte is ignored. For the
        // note's colour, 96, 200, 255, a pixel counts with red 72 to 120, green 176 to 224 and
        // blue from 231 up.
        for (int shift : {0, 8, 16}) alike = alike && std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 24;
        count += alike ? 1 : 0;
    }
    return count;
}

// How bright the signal is: the energy of its steps between samples against its own energy (a
// low-pass spreads the saw's jump over several smaller steps).
double Brightness(const std::vector<float>& samples) {
    // A ratio, so loudness cancels out. The samples 0, 1, 0, 1 give steps of 3 against a level of
    // 2, which is 1.5, and 0, 2, 0, 2 give 12 against 8, the same.
    double steps = 0, level = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double step = double(samples[i]) - double(samples[i - 1]);
        steps += step * step;
        level += double(samples[i]) * double(samples[i]);
    }
    // Silence and an empty signal have no level to divide by and count as 0.
    return level > 0 ? steps / level : 0;
}

// How many pixels wide the part of the editor in the colour is; 0 when none shows it.
int ColumnsOf(const qm::vsthost::X11Editor& editor, std::uint32_t colour) {
    const std::vector<std::uint32_t> pixels = editor.Pixels();
    // The start values are crossed on purpose: when no pixel matches, right stays below left and
    // the result is 0. Otherwise it is the span between the outermost matching columns, gaps
    // included, so columns 3 and 10 alone give 8.
    int left = editor.width, right = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == colour) {
            const int x = int(i % std::size_t(editor.width));
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    return right > left ? right - left : 0;
}

HostSlider SliderInTheHost(const std::string& plugin, std::uint32_t barColour, std::uint32_t noteColour) {
    HostSlider seen;
    qm::test::VstTestHost host;
    if (!host.Open(plugin)) {
        seen.error = host.error;
        return seen;
    }
    AEffect* effect = host.Create();
    if (!effect || effect->numParams < 1 || effect->numOutputs < 1) {
        seen.error = "no effect with a parameter and an output";
        return seen;
    }
    constexpr float kRate = 48000.0f;
    constexpr int kBlock = 512;
    // Read before anything is set, so it is the value the slider had when the plug-in was
    // exported.
    seen.saved = effect->getParameter(effect, 0);
    qm::test::VstTestHost::Start(effect, kRate, kBlock);
    const char* display = std::getenv("DISPLAY");
    qm::vsthost::X11Editor editor(effect, display ? display : "");
    if (!editor.opened || !editor.IdleUntilShown()) {
        seen.error = "the editor did not open";
    } else {
        // Before any note the panel has no name to show.
        editor.IdleUntil([&] { return ColumnsOf(editor, barColour) > 0; });
        seen.noteBefore = PixelsNear(editor, noteColour);
        // Half a second of blocks from the note on, the editor idling between them.
        const auto play = [&] {
            std::vector<float> played;
            for (int block = 0; block < int(0.5f * kRate) / kBlock; ++block) {
                host.ProcessReplacing(effect, kBlock);
                editor.Idle();
                if (block * kBlock >= int(0.1f * kRate)) played.insert(played.end(), host.outputs[0].begin(), host.outputs[0].end());
            }
            return played;
        };
        // No note-off follows, so the same note sounds through both brightness measurements.
        qm::test::VstTestHost::SendMidi(effect, {qm::test::VstTestHost::MidiEvent(0, 0x90, 69, 100)});
        play();
        editor.IdleUntil([&] { return PixelsNear(editor, noteColour) > 10; });
        seen.notePixels = PixelsNear(editor, noteColour);
        // In the typed code the filter follows its input by 0.3 + cutoff * 0.6 per sample: 0.3
        // with the parameter at 0 and 0.9 with it at 1. The higher value leaves more of the saw's
        // edge, so the second measurement should be clearly larger.
        effect->setParameter(effect, 0, 0.0f);
        seen.darker = Brightness(play());
        effect->setParameter(effect, 0, 1.0f);
        seen.brighter = Brightness(play());
        // The condition never holds, so the editor simply idles for the full 100 milliseconds and
        // can paint the bar for the value 1.
        editor.IdleUntil([&] { return false; }, std::chrono::milliseconds(100));
        const int full = ColumnsOf(editor, barColour);
        effect->setParameter(effect, 0, 0.25f);
        // 0.25 is exact in binary floating point, so the row may compare what comes back with ==.
        seen.readBack = effect->getParameter(effect, 0);
        // The wait compares with the bar's earlier length and not with a computed one, as the
        // editor's scale is not known here. If nothing changes it runs out, and the row's check of
        // the two lengths fails.
        editor.IdleUntil([&] { return ColumnsOf(editor, barColour) < full; });
        seen.shortBar = ColumnsOf(editor, barColour);
        effect->setParameter(effect, 0, 0.9f);
        editor.IdleUntil([&] { return ColumnsOf(editor, barColour) > seen.shortBar; });
        seen.longBar = ColumnsOf(editor, barColour);
        // The editor closes before the effect is stopped and the host unloaded, since it is a
        // window on that effect.
        editor.Close();
    }
    qm::test::VstTestHost::Stop(effect);
    host.CloseAll();
    return seen;
}

// The rows are data with functions in them, and most of these capture the locals below by
// reference. The locals are therefore declared before the table and stay alive while Run works
// through it. Each row starts from the state the one before it left, so rows can't be reordered or
// dropped freely.
TEST_F(HandBuiltSynthX11Test, FromAnEmptySchematicToAPluginInAHost) {
    // The phase wraps at 1 and the saw runs from -1 to 1. For 440 Hz at 48 kHz the phase must grow
    // by 440 / 48000, about 0.00917, per sample, so freq is about 0.0183. With the slider at 0.75
    // the filter's factor is 0.3 + 0.75 * 0.6 = 0.75. The last line is not typed from here: one
    // row types it wrong and a later one repairs it to this text.
    const std::vector<std::string> voiceCode = {
        "streamin freq; streamin cutoff; streamout out;",
        "float phase, saw, y;",
        "phase = phase + freq * 0.5;",
        "phase = phase - ((phase >= 1) & 1);",
        "saw = phase * 2 - 1;",
        "y = y + (saw - y) * (0.3 + cutoff * 0.6);",
        "out = y * 0.25;",
    };
    // The last note-on's name, drawn on the panel below the slider.
    const std::vector<std::string> noteCode = {
        "def event(i, v)",
        "@note = %w(C C# D D# E F F# G G# A A# B)[v.data1 % 12] + (v.data1 / 12 - 1).to_s if v.is_a?(Midi) && v.status == 144 && v.data2 > 0",
        "redraw",
        "end",
        "def draw(v)",
        "v.drawString(@note, Font.new('Arial', 2, 1), nil, [0, 2.5], Color.new(96, 200, 255)) if @note",
        "end",
    };
    const std::string file = app.Path() + "/synth.qms";
    const std::string again = app.Path() + "/again.qms";
    // The script types only "Hand Synth" as the name. The export adds the rest, and the row waits
    // for the file under this full name.
    const std::string plugin = out.Path() + "/Hand Synth (64).so";
    double played = 0;
    std::string hostError;
    HostSlider slider;
    // Building the table does nothing to the application; the frame is still null at this point.
    // Anything that needs it has to stay inside a row's functions.
    const std::vector<Step> steps = {
        {"start the application", "an empty schematic, the toolbox listing the catalogue", "",
         [&] { ASSERT_TRUE(Start()); },
         [&] { return TopCount() == 0 && !Toolbox().GetList().GetItems().empty(); }},
        Place("module", "Module", POINT{200, 150}),
        {"double-click the module", "the view shows the module's inside", "",
         [&] {
             ASSERT_TRUE(MoveTo(frame->GetView(), CentreOf(Synth())));
             // Two clicks 80 milliseconds apart in one call, so that the view takes them as a
             // double-click and not as two separate ones.
             ASSERT_EQ(RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
         },
         [&] { return &Shown() == Synth(); }},
        Place("module input", "Module Input", POINT{20, 60}),
        Place("midi to voices", "MIDI to Voices", POINT{90, 60}),
        Place("voices to poly", "Voices to Poly", POINT{190, 60}),
        Place("dsp code", "DSP Code", POINT{40, 200}),
        Place("poly to mono", "Poly to Mono", POINT{260, 200}),
        Place("module output", "Module Output", POINT{380, 200}),
        // The cutoff's slider: a float preset of the module's preset manager, set by a drag across a
        // mouse area on the front panel, drawn as a bar as long as its value.
        Place("preset manager", "Preset Manager", POINT{720, 40}),
        Place("preset number", "Preset Number", POINT{560, 200}, "preset"),
        Place("front panel", "Front Panel", POINT{20, 420}),
        Place("mouse area", "Mouse Area", POINT{140, 420}),
        Place("string", "String", POINT{20, 540}, "track"),
        Place("drag x", "Drag X", POINT{280, 420}),
        Place("float", "Float", POINT{160, 540}, "one"),
        Place("float", "Float", POINT{160, 610}, "scale"),
        // Of the items called Multiply, the one that takes the type of what is linked to it.
        Place("multiply", "Multiply", POINT{700, 300}, nullptr, kMultiplyAnyType),
        Place("float", "Float", POINT{560, 420}, "length"),
        Place("float to area", "Float To Area", POINT{820, 300}),
        Place("fill rectangle", "Fill Rectangle", POINT{820, 440}),
        Place("string", "String", POINT{700, 540}, "colour"),
        Place("redraw", "Redraw", POINT{420, 540}),
        TypeIn("track", "0,0,20,2"),
        TypeIn("one", "1"),
        TypeIn("scale", "0.05"),
        TypeIn("length", "20"),
        TypeIn("colour", "(255:232:144:48)"),
        {"click the DSP code component, type a saw through a one-pole low-pass, its last line wrong",
         "the editor holds the text, its keywords in their colour", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(Code())));
             CMultiLineEditor& editor = Code()->GetEditingEditor();
             // The click opens a window for the editor, and the focus arrives separately. Typing
             // before both are there would lose the first keys.
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow() && editor.HasFocus(); }));
             X11WindowRig::Settle();
             // All lines but the last, then a Return from the empty string and the faulty line in
             // its place.
             TypeLines(std::vector<std::string>(voiceCode.begin(), voiceCode.end() - 1));
             TypeLines({"", "out = y * ;"});
         },
         [&] {
             // The edit is still open here, so this row is not marked as undoable. The next one
             // ends the edit and is checked against the bytes from before this one.
             return Code()->GetEditingEditor().GetText().Find("out = y * ;") >= 0 && EditorShows(kKeywordColour);
         }},
        {"click beside the component", "the edit ends and the component marks its error", "",
         [&] { ASSERT_TRUE(ClickAt(frame->GetView(), Beside())); },
         [&] { return !Code()->GetEditingEditor().HasWindow() && Code()->HasError(); }, true, true},
        {"click the component, put the missing operand in, click beside it",
         "the code compiles: inputs freq and cutoff, output out", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(Code())));
             CMultiLineEditor& editor = Code()->GetEditingEditor();
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow() && editor.HasFocus(); }));
             X11WindowRig::Settle();
             // The cursor goes to the end of the text and the semicolon is removed: "out = y * ;"
             // becomes "out = y * " and, with the next keys, "out = y * 0.25;".
             ASSERT_EQ(RunXdotool({"key", "ctrl+End", "BackSpace"}), 0);
             ASSERT_EQ(RunXdotool({"type", "--delay", "5", "0.25;"}), 0);
             // The click beside the component ends the edit, so it waits until the editor has
             // taken in the last key.
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.GetText().Find("out = y * 0.25;") >= 0; }));
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
         },
         [&] {
             // The code declares one streamout, yet two outputs are expected. The link rows
             // accordingly take the sound from output 1 and not from output 0.
             return !Code()->GetEditingEditor().HasWindow() && !Code()->HasError() && Code()->GetInputCount() == 2 &&
                    Code()->GetOutputCount() == 2;
         }, true},
        Link("Module Input", 0, "MIDI to Voices", 0),
        Link("MIDI to Voices", 0, "Voices to Poly", 0),
        Link("Voices to Poly", 0, "DSP Code", 0),
        Link("DSP Code", 1, "Poly to Mono", 0),
        Link("Poly to Mono", 0, "Module Output", 0),
        Link("Preset Manager", 0, "preset", 0),
        Link("preset", 0, "DSP Code", 1),
        Link("Front Panel", 0, "Mouse Area", 0),
        Link("track", 0, "Mouse Area", 1),
        Link("Mouse Area", 0, "Drag X", 0),
        Link("one", 0, "Drag X", 2),
        Link("scale", 0, "Drag X", 3),
        Link("Drag X", 0, "preset", 1),
        Link("preset", 0, "Multiply", 0),
        Link("length", 0, "Multiply", 1),
        Link("Multiply", 0, "Float To Area", 2),
        Link("one", 0, "Float To Area", 3),
        Link("Front Panel", 0, "Fill Rectangle", 0),
        Link("Float To Area", 0, "Fill Rectangle", 1),
        Link("colour", 0, "Fill Rectangle", 2),
        Link("Front Panel", 0, "Redraw", 0),
        Link("preset", 0, "Redraw", 1),
        {"drag from the MIDI to Voices output to the Poly to Mono input",
         "while held, the link's end stays at the pointer and the cursor refuses; let go, no link", "",
         [&] {
             bool refused = false;
             DragInView(OnOutput(Labelled("MIDI to Voices"), 0), OnInput(Labelled("Poly to Mono"), 0), [&] {
                 // The button is still down, so this pumps messages in the middle of the drag
                 // until the gesture itself reports the refusal.
                 refused = X11WindowRig::PumpUntil([&] {
                     const auto* drag = dynamic_cast<const LinkDragGesture*>(frame->GetView().GetGestures().Get());
                     CString help;
                     return drag && !drag->IsEndValid() &&
                            drag->Cursor(OnInput(Labelled("Poly to Mono"), 0), help) ==
                                reinterpret_cast<LPCSTR>(std::uintptr_t(kRefusedCursor));
                 });
             });
             // Not fatal: the row goes on to check that letting go drew no link. The one link at
             // each of the two connectors is the one from before.
             EXPECT_TRUE(refused) << "no refusal shown over the input";
         },
         [&] { return LinksInto(Labelled("Poly to Mono"), 0) == 1 && LinksFrom(Labelled("MIDI to Voices"), 0) == 1; }},
        {"drag the Poly to Mono input's link away to empty space", "the link is deleted", "",
         [&] { DragInView(OnInput(Labelled("Poly to Mono"), 0), POINT{330, 330}); },
         [&] { return LinksInto(Labelled("Poly to Mono"), 0) == 0 && LinksFrom(Code(), 1) == 0; }},
        {"click on empty space, Ctrl+Z", "the deleted link is back", "",
         [&] {
             // Gives the view the focus for Ctrl+Z. This row and the next are themselves the undo
             // and redo of the deletion, so none of the three is marked as undoable.
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             ASSERT_EQ(RunXdotool({"key", "ctrl+z"}), 0);
         },
         [&] { return LinksInto(Labelled("Poly to Mono"), 0) == 1 && LinksFrom(Code(), 1) == 1; }},
        {"Ctrl+Y", "the link is deleted again", "",
         [&] { ASSERT_EQ(RunXdotool({"key", "ctrl+y"}), 0); },
         [&] { return LinksInto(Labelled("Poly to Mono"), 0) == 0 && LinksFrom(Code(), 1) == 0; }},
        {"drag the DSP code's first input link away, click on empty space, Ctrl+Z",
         "the link is back and the saved bytes are those of before the deletion", "",
         [&] {
             // Here the link into Poly to Mono is still deleted, and these bytes include that. The
             // Link row that follows draws it again.
             const std::vector<std::uint8_t> before = SavedBytes();
             DragInView(OnInput(Code(), 0), POINT{330, 330});
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return LinksInto(Code(), 0) == 0; }));
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             ASSERT_EQ(RunXdotool({"key", "ctrl+z"}), 0);
             // Stricter than the link counts of the row's check: the undone schematic must save to
             // the very same bytes.
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return SavedBytes() == before; }));
         },
         [&] { return LinksInto(Code(), 0) == 1 && LinksFrom(Labelled("Voices to Poly"), 0) == 1; }},
        Link("DSP Code", 1, "Poly to Mono", 0),
        // The last note's name on the panel: a Ruby component with a MIDI and a View input.
        Place("ruby", "Ruby", POINT{900, 560}),
        {"right-press the Ruby component's input, choose Midi in the connector editor", "its input takes MIDI", "",
         [&] { ChooseInConnectorEditor(Ruby(), 0, "Change connector to \"Midi\""); },
         [&] { return InstHandle(Ruby()).GetConnectorType(0) == connector_types::kMidi; }, true},
        {"right-press it again, choose Add connector", "a second input", "",
         [&] { ChooseInConnectorEditor(Ruby(), 0, "Add connector"); },
         [&] { return Ruby()->GetInputCount() == 2; }, true},
        {"right-press the new input, choose View", "the second input takes the panel's View", "",
         [&] { ChooseInConnectorEditor(Ruby(), 1, "Change connector to \"View\""); },
         [&] { return InstHandle(Ruby()).GetConnectorType(1) == connector_types::kView; }, true},
        {"click the Ruby component's code, type over it the code that draws the last note's name, click beside",
         "the code runs without an error", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(Ruby())));
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return Ruby()->IsEditorOpen(); }));
             X11WindowRig::Settle();
             // The component's initial code goes first, so that only the typed code is left to
             // run.
             ASSERT_EQ(RunXdotool({"key", "ctrl+a", "BackSpace"}), 0);
             // For note 69 the typed code gives 69 % 12 = 9, the entry "A", and 69 / 12 - 1 = 4,
             // so it draws "A4". Status 144 is a note-on on the first channel, and the test for a
             // velocity above 0 leaves out note-ons that mean note-off. The colour 96, 200, 255 is
             // kNoteColour.
             TypeLines(noteCode);
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return Ruby()->GetWindowEditor().GetText().Find("drawString") >= 0; }));
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
         },
         [&] {
             // The editor must be closed, the component must have taken over the text, and neither
             // compiling nor running it may have left an error.
             return !Ruby()->IsEditorOpen() && Ruby()->GetCodeState().text.Find("drawString") >= 0 && !Ruby()->HasError() &&
                    Ruby()->GetErrorText().IsEmpty();
         }, true},
        Link("Module Input", 0, "Ruby", 0),
        Pictured(Link("Front Panel", 0, "Ruby", 1), "docs/hand-built-synth.png"),
        {"click on empty space, Backspace", "the view shows the top module again", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             ASSERT_EQ(RunXdotool({"key", "BackSpace"}), 0);
         },
         [&] { return &Shown() == &Top(); }},
        {"click the module's frame, drag its lower right corner out", "the module's body is wide enough for its panel",
         "",
         [&] {
             // Measured before the click, at the zoom in force, and used for the corner below.
             const Gdiplus::RectF body = frame->GetView().GetModifier().SchematicToWindow(InstHandle(Synth()).GetBodyRectScaled(Zoom()));
             ASSERT_TRUE(ClickAt(frame->GetView(), OnFrame()));
             X11WindowRig::Settle();
             // Half a grid unit inside the lower right corner. The drag then goes 24 units to the
             // right and 4 down, which gives the 20 unit wide slider room on the module.
             const POINT corner{LONG(body.GetRight() - Zoom() / 2), LONG(body.GetBottom() - Zoom() / 2)};
             DragInView(corner, POINT{corner.x + LONG(24 * Zoom()), corner.y + LONG(4 * Zoom())});
         },
         [&] { return InstHandle(Synth()).GetBodyRect().Width >= 24; }, true},
        {"drag across the slider on the module's panel, from its left end three quarters along",
         "the preset, and so the code's cutoff, holds 0.75; the panel draws the bar that long", "",
         [&] { DragInView(OnPanel(POINT{1, 1}), OnPanel(POINT{16, 1})); },
         [&] {
             // The drag covers 15 grid units, from 1 to 16, and each counts 0.05, which makes
             // 0.75. The bar is then 0.75 * 20 = 15 units long, so the cell at 14 has the bar's
             // colour and the one at 17 does not. The colour E89030 is the 232, 144, 48 typed into
             // the "colour" box.
             const float value = Preset() ? Preset()->GetParameter(0) : -1;
             return value > 0.7f && value < 0.8f && ViewShows(OnPanel(POINT{14, 0}), kBarColour) &&
                    !ViewShows(OnPanel(POINT{17, 0}), kBarColour);
         }},
        {"click on empty space, Ctrl+Shift+S, type synth.qms's path as the name in the file chooser, Return",
         "the file written, the schematic named after it", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             // The answer is prepared before the shortcut is sent, since the chooser may open as
             // soon as messages are next handled.
             AnswerChooser(NameTyped(file));
             ASSERT_EQ(RunXdotool({"key", "ctrl+shift+s"}), 0);
         },
         [&] {
             if (qm::ToNativePath(frame->GetDocument().GetPath()) != file) return false;
             // Read once the document has taken the new path. These bytes are what again.qms has
             // to match.
             saved = Bytes(file);
             return !saved.empty();
         }},
        {"Ctrl+Q", "the window closed", "",
         [&] { ASSERT_EQ(RunXdotool({"key", "--window", IdOf(frame->GetView()), "ctrl+q"}), 0); },
         [&] { return frame->HasQuit() && !frame->IsWindow(); }},
        {"start the program again, Ctrl+O, in the file chooser (at home, where synth.qms is) Tab to the list, End, Return",
         "synth.qms open: the module with its twenty-one components", "",
         [&] {
             ASSERT_TRUE(Start());
             // The chooser starts in the home folder, so HOME must point at the folder of
             // synth.qms before Ctrl+O is sent.
             home.emplace("HOME", app.Path().c_str());
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             // End picks the last entry, so the row depends on synth.qms being listed last among
             // the linked templates.
             AnswerChooser({"Tab", "End", "Return"});
             ASSERT_EQ(RunXdotool({"key", "ctrl+o"}), 0);
         },
         [&] {
             if (qm::ToNativePath(frame->GetDocument().GetPath()) != file) return false;
             // HOME is needed only until the chooser has done its work. Resetting an empty
             // optional does nothing, so polling this check again is harmless.
             home.reset();
             return Synth() && Synth()->GetContents().GetComponentCount() == 21;
         }},
        {"Ctrl+Shift+S, type again.qms over the name, Return", "the same bytes as synth.qms", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
             X11WindowRig::Settle();
             AnswerChooser(NameTyped("again.qms"));
             ASSERT_EQ(RunXdotool({"key", "ctrl+shift+s"}), 0);
         },
         [&] {
             if (qm::ToNativePath(frame->GetDocument().GetPath()) != again) return false;
             const std::vector<char> bytes = Bytes(again);
             // Finds where the files part, so that a failure names the first differing byte. A
             // file that merely continues past the old content passes the expectation below and is
             // caught by the comparison of the whole vectors.
             std::size_t first = 0;
             while (first < bytes.size() && first < saved.size() && bytes[first] == saved[first]) ++first;
             EXPECT_EQ(first, saved.size()) << "first differing byte of " << bytes.size() << " against " << saved.size();
             return bytes == saved;
         }},
        {"right-click the module, choose Create VST/VSTi, check 64-bit, type the name and the folder, press Export",
         "the plug-in file written", "",
         [&] {
             dialogs.SetParentWindow(frame->m_hWnd);
             // The positions of the fields are known once the dialog is open, so the actions are
             // put together in the hook and not beforehand.
             DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
                 X11WindowRig::Settle();
                 DialogForm& form = dialog.GetForm();
                 // FindField gives a pointer into the form's fields. Subtracting the start of the
                 // array turns it into the index that GetFieldScreenRect takes.
                 const auto field = [&](const char* name) { return int(form.FindField(name) - form.fields.data()); };
                 std::vector<std::string> actions = ClickOn(dialog.GetFieldScreenRect(field("8908")));
                 // Each field is clicked, its old text selected and the new text typed over it.
                 // The name comes first and then the folder, which is the temporary one that the
                 // expected plug-in path lies in.
                 for (const auto& [name, text] : {std::pair{"8909", std::string("Hand Synth")}, std::pair{"8915", out.Path()}}) {
                     const std::vector<std::string> click = ClickOn(dialog.GetFieldScreenRect(field(name)));
                     actions.insert(actions.end(), click.begin(), click.end());
                     actions.insert(actions.end(), {"key", "--delay", "20", "ctrl+a"});
                     const std::vector<std::string> keys = KeysOf(text);
                     actions.insert(actions.end(), keys.begin(), keys.end());
                 }
                 const std::vector<std::string> press = ClickOn(dialog.GetButtonScreenRect(form.FindButton("8922")));
                 // A pause lets the dialog take in the last keys before the button is pressed.
                 actions.insert(actions.end(), {"sleep", "0.3"});
                 actions.insert(actions.end(), press.begin(), press.end());
                 // All the actions go to a single process, which keeps their order. It runs in the
                 // background because the dialog is served by this thread in the meantime.
                 started.push_back(qm::test::StartXdotool(actions));
             });
             POINT p = OnFrame();
             // The chain below moves the pointer without --window, so the point has to be in
             // screen coordinates.
             frame->GetView().ClientToScreen(&p);
             // Also in the background, as the menu and the dialog it leads to are handled on this
             // thread. The chain right-clicks the frame, gives the menu 0.4 seconds to open and
             // clicks 20 pixels to the right and 172 below.
             started.push_back(qm::test::StartXdotool({"mousemove", "--sync", Text(p.x), Text(p.y), "click", "3", "sleep",
                                                       "0.4", "mousemove", Text(p.x + kMenuItemOffsetX),
                                                       Text(p.y + kMenuItemOffsetY), "sleep", "0.2", "click", "1"}));
         },
         [&] { return std::filesystem::exists(plugin) && dialogs.ended == 1; }},
        {"load the plug-in in the test host, play MIDI note 69", "440 Hz after the filter, within 0.5 %", "",
         [&] { played = PlayedFrequency(plugin, hostError); },
         [&] { return played > 440.0 * 0.995 && played < 440.0 * 1.005; }},
        {"in the test host: read the plug-in's parameter, open the editor, play note 69, set the parameter to 0, 1, 0.25 and 0.9",
         "the parameter is the slider's 0.75; the editor shows the note's name once it plays; 1 plays brighter than 0; the bar is as long as the parameter says",
         "",
         [&] { slider = SliderInTheHost(plugin, kBarColour, kNoteColour); },
         [&] {
             // Lengths at 0.9 and 0.25 should stand as 90 to 25, and multiplying crosswise avoids
             // a division. A short bar of 50 pixels asks for a long one of 180, since 180 * 25 =
             // 50 * 90. The tolerance of 2 * 90 lets the short bar be 2 pixels off: 52 still
             // passes with 180, 53 does not.
             return slider.error.empty() && std::fabs(slider.saved - 0.75f) < 0.05f && slider.readBack == 0.25f &&
                    slider.brighter > slider.darker * 1.5 && slider.shortBar > 0 &&
                    std::abs(slider.longBar * 25 - slider.shortBar * 90) <= 2 * 90 && slider.noteBefore == 0 &&
                    slider.notePixels > 10;
         }},
    };
    Run(steps);
    // The two error texts are checked outside the table, because the rows only see that a number
    // is missing. They name the reason why the host gave none.
    EXPECT_TRUE(hostError.empty()) << hostError;
    EXPECT_TRUE(slider.error.empty()) << slider.error;
    // Skipped when the script ended before the plug-in's parameter was read. The line for the
    // frequency below works the same way.
    if (slider.saved >= 0)
        std::printf("[ slider ] parameter %.3f, brightness %.3f at 0 and %.3f at 1, bar %d and %d pixels, note text %d pixels (%d before)\n",
                    slider.saved, slider.darker, slider.brighter, slider.shortBar, slider.longBar, slider.notePixels, slider.noteBefore);
    if (played != 0) std::printf("[ played ] %.2f Hz\n", played);
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

}  // namespace
