// The program `quillmere FILE` under the test's own Xvfb: one top-level window whose editing view
// shows the example schematic, an end with a message when the X server goes away under it, and a
// recovery copy of a move that stays whole when the program is killed, and unsaved changes
// written to the recovery copy when the X server goes.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/SchematicDocument.h"
#include "core/CRegistryKey.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/GoldenImage.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/Xdotool.h"
#include "support/XvfbServer.h"
#include "TestPaths.h"

// After the engine's headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kGolden = "tests/app/golden/demo-editing-view.png";

// The program started on the display with its own settings and temporary folders (a killed
// program leaves its temporary files there, e.g. those of the toolbox's component prototypes);
// its stderr goes to a file.
class RunningProgram {
public:
    RunningProgram(const std::string& display, const std::string& folder, const std::string& file) : m_errors(folder + "/stderr.txt") {
        const std::string config = folder + "/config", data = folder + "/data", temporary = folder + "/tmp";
        ::mkdir(temporary.c_str(), 0700);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("TMPDIR", temporary.c_str(), 1);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("XDG_DATA_HOME", data.c_str(), 1);
            const int errors = ::open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (errors >= 0) ::dup2(errors, 2);
            ::execl(QM_EDITING_PROGRAM, "quillmere", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~RunningProgram() { Kill(); }
    // SIGKILL: no handler of the program runs. True once it ended so.
    bool Kill() {
        if (m_pid <= 0 || m_ended) return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // The exit status once it ended within the time; -1 when it did not end normally or in time.
    int WaitFor(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    std::string Errors() const {
        std::ifstream in(m_errors);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_errors;
    pid_t m_pid = -1;
    bool m_ended = false;
};

// The test's own look at the screen.
class Screen {
public:
    explicit Screen(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~Screen() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }
    // The mapped top-level windows that are not pop-ups (menus, tooltips, drag images).
    std::vector<Window> TopLevelWindows() {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XSync(m_display, False);
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable &&
                !attributes.override_redirect)
                found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }
    std::string NameOf(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(m_display, window, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }
    // The largest child: the editing view.
    Window LargestChild(Window window, int& width, int& height) {
        Window root = 0, parent = 0, *children = nullptr, best = 0;
        unsigned count = 0;
        width = height = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.width * attributes.height > width * height) {
                best = children[i];
                width = attributes.width;
                height = attributes.height;
            }
        }
        if (children) XFree(children);
        return best;
    }
    std::unique_ptr<Gdiplus::Bitmap> Picture(Window window, int width, int height) {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
        XSync(m_display, False);
        XImage* image = XGetImage(m_display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return bitmap;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap->SetPixel(x, y, Gdiplus::Color(0xFF000000u | std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF)));
        XDestroyImage(image);
        return bitmap;
    }

private:
    Display* m_display;
};

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

CInst* FindByLabel(CInstCustom& module, const char* label) {
    for (const auto& component : module.GetContents().GetComponents())
        if (component->GetLabel() == CString(label)) return component.get();
    return nullptr;
}

// The component's left edge in grid units in the schematic file; NaN when it cannot be read.
float LeftOf(const std::string& file, const char* label) {
    CString error;
    const std::unique_ptr<SchematicDocument> read = SchematicDocument::Open(file.c_str(), error);
    CInst* component = read ? FindByLabel(read->GetTopModule(), label) : nullptr;
    return component ? InstHandle(component).GetBodyRectScaled(1).X : std::numeric_limits<float>::quiet_NaN();
}

class QuillmereProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.IsRunning()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(server.Reason());
    }
    // Started on the example schematic; its window once it shows, 0 when none came.
    Window Start(Screen& screen) {
        program = std::make_unique<RunningProgram>(server.DisplayName(), folder.Path(), QM_EXAMPLE_SCHEMATIC);
        Window shown = 0;
        WaitUntil(
            [&] {
                for (Window w : screen.TopLevelWindows())
                    if (screen.NameOf(w).find("demo.qms") != std::string::npos) shown = w;
                return shown != 0;
            },
            20s);
        return shown;
    }

    // "MIDI to voices" dragged with xdotool in the program's view, from where the file's own
    // zoom and view offset show it; its left edge in the file before the move, NaN when the
    // drag could not be made.
    float DragVoices(Screen& screen, Window frame) {
        CString error;
        const std::unique_ptr<SchematicDocument> demo = SchematicDocument::Open(QM_EXAMPLE_SCHEMATIC, error);
        EXPECT_TRUE(demo) << error.GetString();
        CInst* voices = demo ? FindByLabel(demo->GetTopModule(), "MIDI to voices") : nullptr;
        const float failed = std::numeric_limits<float>::quiet_NaN();
        if (!voices) return ADD_FAILURE() << "no MIDI to voices", failed;
        CInstCustom& top = demo->GetTopModule();
        const Gdiplus::RectF body = InstHandle(voices).GetBodyRectScaled(top.GetZoom());
        const int x = int(body.X + body.Width / 2 - top.GetViewOffset().X), y = int(body.Y + body.Height / 2 - top.GetViewOffset().Y);
        int width = 0, height = 0;
        const std::string view = std::to_string(screen.LargestChild(frame, width, height));
        if (!(x > 0 && y > 0 && x + 64 < width && y + 32 < height)) return ADD_FAILURE() << x << "," << y << " outside", failed;
        const qm::test::ScopedEnvironmentVariable display("DISPLAY", server.DisplayName().c_str());
        const auto moveTo = [&](int toX, int toY) {
            return qm::test::RunXdotool({"mousemove", "--sync", "--window", view, std::to_string(toX), std::to_string(toY)}) == 0;
        };
        bool made = moveTo(x, y) && qm::test::RunXdotool({"mousedown", "1"}) == 0;
        for (int step = 1; made && step <= 4; ++step) made = moveTo(x + 16 * step, y + 8 * step);
        made = made && qm::test::RunXdotool({"mouseup", "1"}) == 0;
        if (!made) return ADD_FAILURE() << "xdotool failed", failed;
        return InstHandle(voices).GetBodyRectScaled(1).X;
    }
    std::string RecoveryFolder() const { return folder.Path() + "/data/Tallowbrook/Quillmere/Recovery"; }

    qm::test::XvfbServer server{1280, 800};
    qm::test::TempFolder folder;
    std::unique_ptr<RunningProgram> program;
};

TEST_F(QuillmereProgramTest, TheExampleOpensInOneWindowWhoseViewShowsTheSchematic) {
    Screen screen(server.DisplayName());
    ASSERT_TRUE(screen.IsOpen());
    const Window frame = Start(screen);
    ASSERT_NE(frame, 0u) << program->Errors();
    EXPECT_EQ(screen.TopLevelWindows().size(), 1u);
    EXPECT_EQ(screen.NameOf(frame), "demo.qms - Quillmere");
    int width = 0, height = 0;
    const Window view = screen.LargestChild(frame, width, height);
    ASSERT_NE(view, 0u);
    ASSERT_GT(width, 300);
    // The view is painted by its timers; the picture settles once every thumbnail and glyph is in.
    std::unique_ptr<Gdiplus::Bitmap> picture;
    WaitUntil(
        [&] {
            picture = screen.Picture(view, width, height);
            return bool(qm::test::MatchesGolden(*picture, kGolden));
        },
        10s);
    EXPECT_TRUE(qm::test::MatchesGolden(*picture, kGolden));
}

// The sound libraries probe every device at the start (the sound check of the status bar); what
// they say goes to the program's log, and the terminal stays empty.
TEST_F(QuillmereProgramTest, TheStartWritesNothingToTheTerminal) {
    Screen screen(server.DisplayName());
    ASSERT_TRUE(screen.IsOpen());
    ASSERT_NE(Start(screen), 0u) << program->Errors();
    const std::string log = folder.Path() + "/data/Tallowbrook/Quillmere/quillmere.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    // The window may show before the sound check has run; a machine without sound says something.
    WaitUntil([&] { return std::filesystem::file_size(log) > 0; }, 5s);
    EXPECT_EQ(program->Errors(), "");
}

TEST_F(QuillmereProgramTest, TheProgramEndsWithAMessageWhenTheXServerGoes) {
    {
        Screen screen(server.DisplayName());
        ASSERT_TRUE(screen.IsOpen());
        ASSERT_NE(Start(screen), 0u) << program->Errors();
    }
    server.Stop();
    EXPECT_EQ(program->WaitFor(20s), 1) << program->Errors();
    EXPECT_NE(program->Errors().find("the X server went away"), std::string::npos) << program->Errors();
    EXPECT_NE(program->Errors().find("no unsaved changes"), std::string::npos) << program->Errors();
    EXPECT_FALSE(std::filesystem::exists(RecoveryFolder())) << "nothing to keep";
}

// Auto recovery off (the default): a move not saved yet is written to the recovery copy when the
// X server goes, and the end says where.
TEST_F(QuillmereProgramTest, UnsavedChangesGoToTheRecoveryCopyWhenTheXServerGoes) {
    if (!qm::test::IsOnPath("xdotool")) QM_SKIP_OR_FAIL_WITHOUT_TOOL("xdotool is not installed");
    float before = 0;
    {
        Screen screen(server.DisplayName());
        ASSERT_TRUE(screen.IsOpen());
        const Window frame = Start(screen);
        ASSERT_NE(frame, 0u) << program->Errors();
        before = DragVoices(screen, frame);
        ASSERT_FALSE(std::isnan(before));
        // The move has reached the program once its title shows the schematic modified.
        ASSERT_TRUE(WaitUntil([&] { return screen.NameOf(frame).find('*') != std::string::npos; }, 10s)) << screen.NameOf(frame);
    }
    server.Stop();
    EXPECT_EQ(program->WaitFor(20s), 1) << program->Errors();
    const std::string copy = RecoveryFolder() + "/demo.qms";
    EXPECT_NE(program->Errors().find("the unsaved schematic was written to " + copy), std::string::npos) << program->Errors();
    EXPECT_GT(LeftOf(copy, "MIDI to voices"), before);
    EXPECT_EQ(LeftOf(QM_EXAMPLE_SCHEMATIC, "MIDI to voices"), before) << "the schematic's own file is untouched";
}

// Auto recovery on at one second, in the program's own settings, then a component dragged: the
// copy appears, reads back with the move, and a kill -9 leaves it whole and the same.
TEST_F(QuillmereProgramTest, TheRecoveryCopyOfAMoveOutlivesAKillOfTheProgram) {
    if (!qm::test::IsOnPath("xdotool")) QM_SKIP_OR_FAIL_WITHOUT_TOOL("xdotool is not installed");
    {
        const qm::test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str());
        CRegistryKey key;
        ASSERT_EQ(key.Open("Software\\Tallowbrook\\Quillmere", true, false), 1);
        ASSERT_EQ(key.WriteInt("Enable Auto Recovery", 1), 1);
        ASSERT_EQ(key.WriteInt("Recovery Save Frequency", 1), 1);
    }
    Screen screen(server.DisplayName());
    ASSERT_TRUE(screen.IsOpen());
    const Window frame = Start(screen);
    ASSERT_NE(frame, 0u) << program->Errors();
    const float before = DragVoices(screen, frame);
    ASSERT_FALSE(std::isnan(before));

    const std::string recovery = RecoveryFolder();
    const std::string copy = recovery + "/demo.qms";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(copy); }, 20s)) << program->Errors();
    const float moved = LeftOf(copy, "MIDI to voices");
    EXPECT_GT(moved, before) << "the copy holds the move";
    const std::vector<char> saved = Bytes(copy);
    ASSERT_FALSE(saved.empty());

    ASSERT_TRUE(program->Kill());
    EXPECT_EQ(Bytes(copy), saved);
    EXPECT_EQ(LeftOf(copy, "MIDI to voices"), moved);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(recovery)) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"demo.qms"}) << "no temporary file is left";
    EXPECT_EQ(LeftOf(QM_EXAMPLE_SCHEMATIC, "MIDI to voices"), before) << "the schematic's own file is untouched";
}

}  // namespace
