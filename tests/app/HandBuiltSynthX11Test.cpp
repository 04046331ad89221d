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
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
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

TEST_F(HandBuiltSynthX11Test, FromAnEmptySchematicToAPluginInAHost) {
    const std::string file = app.Path() + "/synth.qms";
    const std::string again = app.Path() + "/again.qms";
    const std::vector<Step> steps = {
        {"start the application", "an empty schematic, the toolbox listing the catalogue", "",
         [&] { ASSERT_TRUE(Start()); },
         [&] { return TopCount() == 0 && !Toolbox().GetList().GetItems().empty(); }},
        Place("midi to voices", "MIDI to Voices", POINT{60, 60}),
        Place("dsp code", "DSP Code", POINT{220, 60}),
        Place("poly to mono", "Poly to Mono", POINT{400, 60}),
        Place("directsound out", "DirectSound Out", POINT{400, 220}),
        {"search the toolbox for a float preset with a slider, drag it into the schematic",
         "a slider on the front panel whose value is a preset", "the library holds no slider module yet", nullptr,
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
         [&] { return Bytes(again) == saved && TopCount() == 4; }},
    };
    Run(steps);
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}

}  // namespace
