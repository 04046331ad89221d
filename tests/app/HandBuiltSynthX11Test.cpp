// A synth built by hand in the editing application, under the test's own Xvfb and driven only by
// xdotool's key and mouse events: from an empty schematic, components found in the toolbox by its
// search box and dragged into the schematic, saved, quit and opened again to the same bytes. The
// steps are one table of gestures and what each must show; a row that waits for work still
// under way says why, and the test names the rows it did not run. Each row's CPU time, from its
// first input event to its painted result, goes to the test's log.
#include "app/AppFrame.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/SchematicDocument.h"
#include "catalogue/CGOToolboxItem.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "editor/gestures/LinkDragGesture.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "stream/CInstStreamCode.h"
#include "support/CapturingMessageSink.h"
#include "support/ExportRig.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

double ProcessCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One row of the script: what the person does, and what the window must show after it.
struct Step {
    std::string gesture;
    std::string expected;
    // Not empty: the row waits for this and is not run.
    std::string pending;
    std::function<void()> act;
    std::function<bool()> shows;
};

class HandBuiltSynthX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        ClearToolboxFiles();
    }
    void TearDown() override {
        sink.SetAnswer(IDNO);
        frame.reset();
        ClearToolboxFiles();
    }
    static void ClearToolboxFiles() {
        std::error_code ignored;
        std::filesystem::remove(qm::ToNativePath(GetRecentItemsFilePath()), ignored);
        std::filesystem::remove_all(qm::ToNativePath(GetTagsFolder()), ignored);
    }
    bool Start() {
        frame = std::make_unique<AppFrame>();
        if (!frame->Create(0, 0, 1000, 700)) return false;
        X11WindowRig::Settle();
        return frame->GetToolbox() != nullptr;
    }
    ToolboxModel& Toolbox() { return *frame->GetToolbox(); }
    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    std::size_t TopCount() { return std::size_t(Top().GetContents().GetComponentCount()); }
    CInst* Labelled(const CString& label) {
        for (const auto& component : Top().GetContents().GetComponents())
            if (component->GetLabel() == label || component->GetCaption() == label) return component.get();
        return nullptr;
    }
    static std::string IdOf(const CWnd& window) { return std::to_string(GetX11Display().NativeWindowOf(window.m_hWnd)); }
    static bool MoveTo(const CWnd& window, POINT p) {
        return RunXdotool({"mousemove", "--sync", "--window", IdOf(window), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
    static bool ClickAt(const CWnd& window, POINT p) {
        if (!MoveTo(window, p)) return false;
        X11WindowRig::Settle();
        return RunXdotool({"click", "1"}) == 0;
    }
    CGOToolboxItem* FirstListed() {
        const auto& items = Toolbox().GetList().GetItems();
        return items.empty() ? nullptr : items.front();
    }
    bool FirstListedIs(const char* caption) { return FirstListed() && FirstListed()->GetCaption() == caption; }

    // The search box clicked, its text replaced by the search; the drag waits for the list.
    void Search(const std::string& text) {
        ToolboxSearchBox& box = Toolbox().GetSearchBox();
        ASSERT_TRUE(ClickAt(box, POINT{40, 20}));
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.IsEditActive(); }));
        ASSERT_EQ(RunXdotool({"key", "ctrl+a", "BackSpace"}), 0);
        ASSERT_EQ(RunXdotool({"type", "--delay", "20", text}), 0);
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.GetText() == text.c_str(); })) << box.GetText().GetString();
    }
    // The first listed item pressed, carried over to the view's point and let go there.
    void DragFirstListedTo(const char* caption, POINT at) {
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return FirstListedIs(caption); }))
            << "first listed: " << (FirstListed() ? FirstListed()->GetCaption().GetString() : "nothing");
        ToolboxWnd& list = Toolbox().GetList();
        const Gdiplus::RectF r = FirstListed()->GetRect();
        const POINT press{LONG(r.X + 30), LONG(r.Y + r.Height / 2)};
        ASSERT_TRUE(MoveTo(list, press));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
        X11WindowRig::Settle();
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(MoveTo(list, POINT{press.x + 10 * step, press.y + 2 * step}));
            X11WindowRig::Settle();
        }
        ASSERT_TRUE(MoveTo(frame->GetView(), at));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    }
    // A row that finds a component by its search and drags it into the schematic.
    Step Place(const char* search, const char* caption, POINT at) {
        auto count = std::make_shared<std::size_t>(0);
        return Step{std::string("search the toolbox for \"") + search + "\", drag \"" + caption + "\" into the schematic",
                    std::string("the top module holds one more component, \"") + caption + "\"",
                    "",
                    [=, this] {
                        *count = TopCount();
                        Search(search);
                        DragFirstListedTo(caption, at);
                    },
                    [=, this] { return TopCount() == *count + 1 && Labelled(caption) != nullptr; }};
    }
    POINT ToView(Gdiplus::PointF p) {
        const Gdiplus::PointF w = frame->GetView().GetModifier().SchematicToWindow(p);
        return POINT{LONG(w.X), LONG(w.Y)};
    }
    float Zoom() { return frame->GetView().GetModifier().GetZoom(); }
    // Just inside the connector's square, where a press finds it.
    POINT OnOutput(CInst* c, int o) {
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(int(c->GetInputCount()) + o, Zoom());
        return ToView(Gdiplus::PointF(p.X - 0.4f * Zoom(), p.Y));
    }
    POINT OnInput(CInst* c, int i) {
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(i, Zoom());
        return ToView(Gdiplus::PointF(p.X + 0.4f * Zoom(), p.Y));
    }
    POINT CentreOf(CInst* c) {
        const Gdiplus::RectF body = frame->GetView().GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(Zoom()));
        return POINT{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    }
    // Pressed at one point of the view, carried in small moves and let go at the other; the
    // check runs while the button is still down at the end.
    void DragInView(POINT from, POINT to, const std::function<void()>& whileHeld = nullptr) {
        CWnd& view = frame->GetView();
        ASSERT_TRUE(MoveTo(view, from));
        X11WindowRig::Settle();
        ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
        X11WindowRig::Settle();
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(MoveTo(view, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
            X11WindowRig::Settle();
        }
        if (whileHeld) whileHeld();
        ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    }
    static std::size_t LinksInto(CInst* c, int i) { return c->GetInputForLink(std::int16_t(i))->GetLinks().size(); }
    static std::size_t LinksFrom(CInst* c, int o) { return c->GetOutputForLink(std::int16_t(o))->GetLinks().size(); }
    // A row that draws a link from an output to an input.
    Step Link(const char* from, int output, const char* to, int input) {
        return Step{std::string("drag from output ") + std::to_string(output) + " of \"" + from + "\" to input " +
                        std::to_string(input) + " of \"" + to + "\"",
                    "the link is drawn", "",
                    [=, this] { DragInView(OnOutput(Labelled(from), output), OnInput(Labelled(to), input)); },
                    [=, this] { return LinksInto(Labelled(to), input) == 1; }};
    }
    CInstStreamCode* Code() { return static_cast<CInstStreamCode*>(Labelled("DSP Code")); }
    // The view's empty lower right corner: a click there ends an edit.
    POINT Beside() {
        RECT client{};
        frame->GetView().GetClientRect(&client);
        return POINT{client.right - 10, client.bottom - 10};
    }
    // Whether the open code editor shows pixels of the colour.
    bool EditorShows(std::uint32_t colour) {
        CMultiLineEditor& editor = Code()->GetEditingEditor();
        if (!editor.HasWindow()) return false;
        const unsigned long window = GetX11Display().NativeWindowOf(editor.GetWindow()->GetSafeHwnd());
        const Gdiplus::Rect& area = editor.GetWindowRect();
        for (std::uint32_t pixel : rig.Host().PixelsOf(window, 0, 0, area.Width, area.Height))
            if (pixel == colour) return true;
        return false;
    }
    static void TypeLines(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                ASSERT_EQ(RunXdotool({"key", "Return"}), 0);
            }
            ASSERT_EQ(RunXdotool({"type", "--delay", "5", lines[i]}), 0);
        }
    }

    // The rows run in order; the first that fails ends the script with its name.
    void Run(const std::vector<Step>& steps) {
        std::vector<std::string> notRun;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const std::string name = "step " + std::to_string(i + 1) + ": " + step.gesture;
            if (!step.pending.empty()) {
                notRun.push_back(name + " (pending: " + step.pending + ")");
                continue;
            }
            SCOPED_TRACE(name);
            const double before = ProcessCpuMilliseconds();
            step.act();
            if (HasFatalFailure()) return;
            const bool shown = X11WindowRig::PumpUntil(step.shows);
            frame->GetView().UpdateWindow();
            PumpWindowMessages();
            const double cpu = ProcessCpuMilliseconds() - before;
            std::printf("[ step %2zu ] %6.1f ms CPU  %s\n", i + 1, cpu, step.gesture.c_str());
            ASSERT_TRUE(shown) << name << "\n  expected: " << step.expected;
        }
        for (const std::string& name : notRun) std::printf("[ not run ] %s\n", name.c_str());
        if (!notRun.empty()) RecordProperty("pending_rows", int(notRun.size()));
    }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    qm::test::TempFolder app;
    qm::test::ScopedApplicationFolder appFolder{CString(app.Path().c_str())};
    CapturingMessageSink sink;
    std::unique_ptr<AppFrame> frame;
    std::vector<char> saved;
};

// The cursor of a link drag over a place it cannot end.
constexpr int kRefusedCursor = 5009;
// The saw's keywords are drawn in this colour.
constexpr std::uint32_t kKeywordColour = 0xFF008000u;

TEST_F(HandBuiltSynthX11Test, FromAnEmptySchematicToAPluginInAHost) {
    const std::vector<std::string> voiceCode = {
        "streamin freq; streamin cutoff; streamout out;",
        "float phase, saw, y;",
        "phase = phase + freq * 0.5;",
        "phase = phase - ((phase >= 1) & 1);",
        "saw = phase * 2 - 1;",
        "y = y + (saw - y) * cutoff;",
        "out = y * 0.25;",
    };
    const std::string file = app.Path() + "/synth.qms";
    const std::string again = app.Path() + "/again.qms";
    const std::vector<Step> steps = {
        {"start the application", "an empty schematic, the toolbox listing the catalogue", "",
         [&] { ASSERT_TRUE(Start()); },
         [&] { return TopCount() == 0 && !Toolbox().GetList().GetItems().empty(); }},
        Place("midi to voices", "MIDI to Voices", POINT{30, 60}),
        Place("voices to poly", "Voices to Poly", POINT{130, 60}),
        Place("dsp code", "DSP Code", POINT{230, 60}),
        Place("poly to mono", "Poly to Mono", POINT{430, 60}),
        Place("directsound out", "DirectSound Out", POINT{430, 200}),
        {"search the toolbox for a float preset with a slider, drag it into the schematic",
         "a slider on the front panel whose value is a preset", "the library holds no slider module yet", nullptr,
         nullptr},
        {"click the DSP code component, type a saw through a one-pole low-pass, its last line wrong",
         "the editor holds the text, its keywords in their colour", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(Code())));
             CMultiLineEditor& editor = Code()->GetEditingEditor();
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow() && editor.HasFocus(); }));
             X11WindowRig::Settle();
             TypeLines(std::vector<std::string>(voiceCode.begin(), voiceCode.end() - 1));
             TypeLines({"", "out = y * ;"});
         },
         [&] {
             return Code()->GetEditingEditor().GetText().Find("out = y * ;") >= 0 && EditorShows(kKeywordColour);
         }},
        {"click beside the component", "the edit ends and the component marks its error", "",
         [&] { ASSERT_TRUE(ClickAt(frame->GetView(), Beside())); },
         [&] { return !Code()->GetEditingEditor().HasWindow() && Code()->HasError(); }},
        {"click the component, put the missing operand in, click beside it",
         "the code compiles: inputs freq and cutoff, output out", "",
         [&] {
             ASSERT_TRUE(ClickAt(frame->GetView(), CentreOf(Code())));
             CMultiLineEditor& editor = Code()->GetEditingEditor();
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.HasWindow() && editor.HasFocus(); }));
             X11WindowRig::Settle();
             ASSERT_EQ(RunXdotool({"key", "ctrl+End", "BackSpace"}), 0);
             ASSERT_EQ(RunXdotool({"type", "--delay", "5", "0.25;"}), 0);
             ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return editor.GetText().Find("out = y * 0.25;") >= 0; }));
             ASSERT_TRUE(ClickAt(frame->GetView(), Beside()));
         },
         [&] {
             return !Code()->GetEditingEditor().HasWindow() && !Code()->HasError() && Code()->GetInputCount() == 2 &&
                    Code()->GetOutputCount() == 2;
         }},
        Link("MIDI to Voices", 0, "Voices to Poly", 0),
        Link("Voices to Poly", 0, "DSP Code", 0),
        Link("DSP Code", 1, "Poly to Mono", 0),
        Link("Poly to Mono", 0, "DirectSound Out", 0),
        {"drag from the MIDI to Voices output to the DirectSound Out input",
         "while held, the link's end stays at the pointer and the cursor refuses; let go, no link", "",
         [&] {
             bool refused = false;
             DragInView(OnOutput(Labelled("MIDI to Voices"), 0), OnInput(Labelled("DirectSound Out"), 0), [&] {
                 refused = X11WindowRig::PumpUntil([&] {
                     const auto* drag = dynamic_cast<const LinkDragGesture*>(frame->GetView().GetGestures().Get());
                     CString help;
                     return drag && !drag->IsEndValid() &&
                            drag->Cursor(OnInput(Labelled("DirectSound Out"), 0), help) == reinterpret_cast<LPCSTR>(std::uintptr_t(kRefusedCursor));
                 });
             });
             EXPECT_TRUE(refused) << "no refusal shown over the input";
         },
         [&] {
             return LinksInto(Labelled("DirectSound Out"), 0) == 1 && LinksFrom(Labelled("MIDI to Voices"), 0) == 1;
         }},
        {"drag the Poly to Mono input's link away to empty space", "the link is deleted", "",
         [&] { DragInView(OnInput(Labelled("Poly to Mono"), 0), POINT{330, 300}); },
         [&] { return LinksInto(Labelled("Poly to Mono"), 0) == 0 && LinksFrom(Code(), 1) == 0; }},
        {"Ctrl+Z", "the deleted link is back",
         "the editing application's Undo and Redo do not reach the view's record of actions yet", nullptr, nullptr},
        Link("DSP Code", 1, "Poly to Mono", 0),
        {"undo and redo every step above", "the schematic's saved bytes before and after each step",
         "the editing application's Undo and Redo do not reach the view's record of actions yet", nullptr, nullptr},
        {"add a Ruby component, type code that writes the last note's name to a text on the panel",
         "the panel's text shows the note's name", "the front panel's item actions are still being built", nullptr,
         nullptr},
        {"save the schematic as synth.qms, quit", "the file written, the window closed", "",
         [&] {
             ASSERT_TRUE(frame->SaveTo(file.c_str()));
             saved = Bytes(file);
             ASSERT_TRUE(frame->Quit());
         },
         [&] { return !saved.empty() && frame->HasQuit() && !frame->IsWindow(); }},
        {"start again, open synth.qms, save it as again.qms", "the same bytes as synth.qms", "",
         [&] {
             ASSERT_TRUE(Start());
             ASSERT_TRUE(frame->OpenFile(file.c_str()));
             ASSERT_TRUE(frame->SaveTo(again.c_str()));
             const std::vector<char> bytes = Bytes(again);
             std::size_t first = 0;
             while (first < bytes.size() && first < saved.size() && bytes[first] == saved[first]) ++first;
             EXPECT_EQ(first, saved.size()) << "first differing byte of " << bytes.size() << " against " << saved.size();
         },
         [&] { return Bytes(again) == saved && TopCount() == 5; }},
        {"make a module of the synth with MIDI in and audio out ports, export it through the export dialog",
         "the plug-in file written", "the schematic's module actions are still being built", nullptr, nullptr},
        {"load the plug-in in the test host, play MIDI note 69",
         "440 Hz after the filter, within 0.5 %; the slider's value is a host parameter; the editor shows the panel",
         "waits for the export row", nullptr, nullptr},
    };
    Run(steps);
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

}  // namespace
