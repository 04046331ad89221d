// The demo's front panel as a host shows it: the exported plug-in loaded by the test host, its
// editor opened in a window of the host's own under the test's Xvfb, driven by the host's idle
// calls, read back pixel by pixel and played with xdotool's mouse. The tests skip where Xvfb (or
// xdotool) is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "plugin/presets/CInstPresetManager.h"
#include "support/GoldenImage.h"
#include "support/ChildProcess.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/Spectrum.h"
#include "support/TempFolder.h"
#include "support/Xdotool.h"
#include "tools/DemoPanelPicture.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"
#include "tools/XvfbServer.h"
// Xlib last: its macros clash with the engine's names.
#include "tools/X11Editor.h"
#include "TestPaths.h"

namespace {

namespace demo = qm::demo;
namespace panel = qm::demo::panel;
using qm::vsthost::VstTestHost;
using qm::vsthost::X11Editor;

constexpr const char* kGolden = "tests/tools/golden/demo-panel.png";
constexpr int kWidth = 320;
constexpr int kHeight = 192;
constexpr int kStep = 8;

std::unique_ptr<Gdiplus::Bitmap> ToBitmap(const std::vector<std::uint32_t>& pixels, int width, int height) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    if (pixels.size() != std::size_t(width) * std::size_t(height)) return bitmap;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(pixels[std::size_t(y) * width + x]));
    return bitmap;
}

// A part of a picture (pixels of the whole editor), as its own bitmap.
std::unique_ptr<Gdiplus::Bitmap> Part(Gdiplus::Bitmap& picture, const RECT& r) {
    auto part = std::make_unique<Gdiplus::Bitmap>(int(r.right - r.left), int(r.bottom - r.top), Gdiplus::PixelFormat32bppARGB);
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) {
            Gdiplus::Color c;
            picture.GetPixel(int(x), int(y), &c);
            part->SetPixel(int(x - r.left), int(y - r.top), c);
        }
    return part;
}

// The note text's field in editor pixels.
RECT NoteField() {
    return RECT{LONG(panel::kTrackX * kStep), LONG(panel::kNoteY * kStep), LONG((panel::kTrackX + panel::kRowWidth) * kStep),
                LONG((panel::kNoteY + 2.5f) * kStep)};
}

// The point of a slider's track at value v (0 to 1), in editor pixels.
POINT SliderPoint(float y, float v) {
    return POINT{LONG((panel::kTrackX + v * panel::kTrackWidth) * kStep), LONG((y + panel::kTrackHeight / 2) * kStep)};
}

std::vector<double> Slice(const std::vector<float>& samples, VstInt32 from, VstInt32 to) {
    return std::vector<double>(samples.begin() + from, samples.begin() + to);
}

// The headless picture of the editor, as the demo writes it.
TEST(DemoPanel, HeadlessTheEditorShowsThePanelAsThePicture) {
    const std::unique_ptr<Gdiplus::Bitmap> picture = demo::DrawDemoPanel();
    ASSERT_EQ(picture->GetWidth(), UINT(kWidth));
    ASSERT_EQ(picture->GetHeight(), UINT(kHeight));
    EXPECT_TRUE(qm::test::MatchesGolden(*picture, kGolden));
}

// Each slider writes its value beside the track and has a handle on the bar's end; both follow a
// program change.
TEST(DemoPanel, HeadlessEachSliderShowsItsValueAsANumberAndAHandleOnTheBarsEnd) {
    qm::pluginbuild::PluginSchematic schematic;
    demo::BuildDemoSynth(*schematic.module, demo::kVoiceCode, "");
    CInstPresetManager* manager = nullptr;
    std::vector<CInst*> readouts;
    for (const auto& component : schematic.module->GetContents().GetComponents()) {
        if (component->GetTypeId() == CInstPresetManager::kTypeId) manager = static_cast<CInstPresetManager*>(component.get());
        if (component->GetTypeId() == panel::kFormatString) readouts.push_back(component.get());
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(readouts.size(), 2u) << "one readout per slider, Cutoff first";
    for (std::size_t program = 0; program < demo::kCutoffs.size(); ++program) {
        SCOPED_TRACE(program);
        manager->SelectProgram(std::int32_t(program), true, false);
        CString cutoff, gain;
        cutoff.Format("%.2f", demo::kCutoffs[program]);
        gain.Format("%.2f", demo::kGains[program]);
        EXPECT_EQ(readouts[0]->R2L_GetString(readouts[0]->NextTriggerId(), 0), cutoff);
        EXPECT_EQ(readouts[1]->R2L_GetString(readouts[1]->NextTriggerId(), 0), gain);
    }

    // In the picture of the first program: the handle's light ring just right of each bar's end,
    // where the track alone would be dark.
    const std::unique_ptr<Gdiplus::Bitmap> picture = demo::DrawDemoPanel();
    for (const auto& [y, value] : {std::pair{panel::kCutoffY, demo::kCutoffs[0]}, std::pair{panel::kGainY, demo::kGains[0]}}) {
        SCOPED_TRACE(y);
        const POINT end = SliderPoint(y, value);
        Gdiplus::Color ring;
        picture->GetPixel(end.x + int(0.9f * kStep), end.y, &ring);
        EXPECT_GT(ring.GetR(), 200);
        EXPECT_GT(ring.GetB(), 200);
    }
}

class DemoEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<qm::test::TempFolder>();
        path = folder->Path() + "/" + demo::kPluginName + ".so";
        ASSERT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), path, demo::DemoPluginArchive()), "");
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        server = std::make_unique<qm::vsthost::XvfbServer>(800, 480);
        if (!server->IsRunning()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(server->Reason());
        display.emplace("DISPLAY", server->DisplayName().c_str());
        host = std::make_unique<VstTestHost>();
        host->timeInfo.sampleRate = demo::kSampleRate;
        ASSERT_TRUE(host->Open(path)) << host->error;
    }
    void TearDown() override {
        // The instances and their windows go before their display does.
        host.reset();
        display.reset();
        server.reset();
    }

    AEffect* Start() {
        AEffect* effect = host->Create();
        if (effect) VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
        return effect;
    }
    // Blocks of the held note (or silence) while the editor idles between them.
    demo::StereoRender Play(AEffect* effect, const std::vector<demo::PhraseEvent>& events, double seconds,
                            X11Editor* editor = nullptr) {
        return demo::Play(*host, effect, events, demo::Frames(seconds), [&](VstInt32) {
            if (editor) editor->Idle();
        });
    }
    // The editor once its exposures are all painted.
    static std::unique_ptr<Gdiplus::Bitmap> Shown(X11Editor& editor) {
        EXPECT_TRUE(editor.IdleUntilShown());
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            editor.Idle();
        }
        return ToBitmap(editor.Pixels(), editor.width, editor.height);
    }
    // xdotool's run, with the host idling meanwhile so the editor sees each event as it comes.
    static int RunXdotool(X11Editor& editor, const std::vector<std::string>& arguments) {
        const pid_t pid = qm::test::StartXdotool(arguments);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            editor.Idle();
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 5; ++i) {
            editor.Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string WindowArgument(X11Editor& editor) const {
        return std::to_string(reinterpret_cast<std::uintptr_t>(editor.Window()->Id()));
    }

    static std::unique_ptr<qm::test::TempFolder> folder;
    static std::string path;
    std::unique_ptr<qm::vsthost::XvfbServer> server;
    std::optional<qm::test::ScopedEnvironmentVariable> display;
    std::unique_ptr<VstTestHost> host;
};

std::unique_ptr<qm::test::TempFolder> DemoEditor::folder;
std::string DemoEditor::path;

TEST_F(DemoEditor, TheEditorOpensInTheHostsWindowAtItsRectAndShowsThePicture) {
    AEffect* effect = Start();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    X11Editor editor(effect, server->DisplayName());
    ASSERT_TRUE(editor.opened);
    EXPECT_EQ(editor.width, kWidth);
    EXPECT_EQ(editor.height, kHeight);
    EXPECT_TRUE(qm::test::MatchesGolden(*Shown(editor), kGolden));

    // Closed, the window is gone from the host's; opened again, the same picture comes back.
    editor.Close();
    editor.Idle();
    ASSERT_TRUE(editor.Reopen());
    EXPECT_TRUE(qm::test::MatchesGolden(*Shown(editor), kGolden));

    // A second instance's editor beside the first shows its own panel; the first stays as it is.
    AEffect* second = Start();
    ASSERT_NE(second, nullptr);
    X11Editor beside(second, server->DisplayName(), kWidth + 20, 0);
    ASSERT_TRUE(beside.opened);
    EXPECT_TRUE(qm::test::MatchesGolden(*Shown(beside), kGolden));
    editor.Idle();
    EXPECT_TRUE(qm::test::MatchesGolden(*ToBitmap(editor.Pixels(), kWidth, kHeight), kGolden));
}

TEST_F(DemoEditor, AnOpenIntoAWindowThatDoesNotExistOrASecondOpenIsRefusedWithAMessage) {
    AEffect* effect = Start();
    ASSERT_NE(effect, nullptr);
    testing::internal::CaptureStderr();
    const VstIntPtr missing = VstTestHost::Dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(0x3FFFFF7)));
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing, 0);
    EXPECT_NE(refused.find("the parent window 0x3fffff7 does not exist"), std::string::npos) << refused;

    // Still closed: a real window takes the editor.
    X11Editor editor(effect, server->DisplayName());
    ASSERT_TRUE(editor.opened);
    const std::unique_ptr<Gdiplus::Bitmap> before = Shown(editor);

    testing::internal::CaptureStderr();
    qm::vsthost::X11HostWindow other(server->DisplayName(), 100, 100, 400, 0);
    const VstIntPtr twice = VstTestHost::Dispatch(effect, effEditOpen, 0, 0, other.Id());
    const std::string ignored = testing::internal::GetCapturedStderr();
    EXPECT_EQ(twice, 0);
    EXPECT_NE(ignored.find("CVst2Editor::open> the editor is open already"), std::string::npos) << ignored;
    editor.Idle();
    EXPECT_EQ(other.PixelAt(10, 10), 0xFF000000u) << "nothing of the editor went into the second window";
    EXPECT_TRUE(qm::test::MatchesGolden(*ToBitmap(editor.Pixels(), kWidth, kHeight), kGolden));
}

TEST_F(DemoEditor, ADragOnTheCutoffSliderIsAHostParameterChangeThatDarkensAHeldNoteAndTravelsInTheChunk) {
    if (!qm::test::IsOnPath("xdotool")) QM_SKIP_OR_FAIL_WITHOUT_TOOL("xdotool is not installed (scripts/setup installs it)");
    AEffect* effect = Start();
    ASSERT_NE(effect, nullptr);
    X11Editor editor(effect, server->DisplayName());
    ASSERT_TRUE(editor.opened);
    const std::unique_ptr<Gdiplus::Bitmap> before = Shown(editor);
    ASSERT_NEAR(effect->getParameter(effect, 0), demo::kCutoffs[0], 1e-6);

    const demo::StereoRender bright = Play(effect, {{0, 0x90, 57, 100}}, 0.5, &editor);
    host->automation.clear();
    // Half the track to the left: the value goes down by half its range.
    const POINT from = SliderPoint(panel::kCutoffY, 0.75f), to = SliderPoint(panel::kCutoffY, 0.25f);
    const std::string window = WindowArgument(editor);
    ASSERT_EQ(RunXdotool(editor, {"mousemove", "--window", window, std::to_string(from.x), std::to_string(from.y),
                                  "mousedown", "1", "mousemove", "--window", window, std::to_string((from.x + to.x) / 2),
                                  std::to_string(from.y), "mousemove", "--window", window, std::to_string(to.x),
                                  std::to_string(to.y), "mouseup", "1"}),
              0);

    ASSERT_FALSE(host->automation.empty());
    EXPECT_EQ(host->automation.back().first, 0);
    const float value = host->automation.back().second;
    EXPECT_NEAR(value, demo::kCutoffs[0] - 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), value);
    EXPECT_EQ(host->beginEdits, std::vector<VstInt32>{0}) << "the drag is one edit gesture";
    EXPECT_EQ(host->endEdits, std::vector<VstInt32>{0});
    for (const auto& [parameter, automated] : host->automation) EXPECT_EQ(parameter, 0) << "Gain stays";

    // The note goes on with the new cutoff; the bar is shorter now.
    const demo::StereoRender dark = Play(effect, {}, 0.5, &editor);
    const double brightCentroid = qm::test::SpectralCentroid(Slice(bright.left, demo::Frames(0.1), demo::Frames(0.5)), demo::kSampleRate);
    const double darkCentroid = qm::test::SpectralCentroid(Slice(dark.left, demo::Frames(0.05), demo::Frames(0.5)), demo::kSampleRate);
    EXPECT_LT(darkCentroid, brightCentroid * 0.8) << brightCentroid << " Hz, then " << darkCentroid << " Hz";
    const POINT dropped = SliderPoint(panel::kCutoffY, 0.6f);
    Gdiplus::Color was, now;
    before->GetPixel(dropped.x, dropped.y, &was);
    editor.IdleUntil([&] {
        ToBitmap(editor.Pixels(), kWidth, kHeight)->GetPixel(dropped.x, dropped.y, &now);
        return now.GetValue() != was.GetValue();
    });
    EXPECT_NE(now.GetValue(), was.GetValue()) << "the bar no longer reaches 0.6 of the track";
    // The program row is as it was: program 0 stays the current one and stays lit, and nothing is
    // lit over the row's label.
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgram), 0);
    const std::unique_ptr<Gdiplus::Bitmap> after = ToBitmap(editor.Pixels(), kWidth, kHeight);
    int changed = 0;
    for (int y = int(panel::kProgramsY * kStep); y < int((panel::kProgramsY + 2.5f) * kStep); ++y) {
        for (int x = 0; x < int((panel::kTrackX + 3 * panel::kCellWidth) * kStep); ++x) {
            Gdiplus::Color a, b;
            before->GetPixel(x, y, &a);
            after->GetPixel(x, y, &b);
            if (a.GetValue() != b.GetValue()) ++changed;
        }
    }
    EXPECT_EQ(changed, 0) << "pixels of the program row changed with the drag";

    // The state chunk taken now carries the dragged value into another instance.
    void* data = nullptr;
    const VstIntPtr size = VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<BYTE> chunk(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    AEffect* other = Start();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(VstTestHost::Dispatch(other, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<BYTE*>(chunk.data())), 1);
    EXPECT_FLOAT_EQ(other->getParameter(other, 0), value);
}

TEST_F(DemoEditor, PlayingANoteShowsItsNameAndFrequencyInTheNextPaint) {
    // Each note's Ruby run is bounded on the audio thread: on a loaded machine the interpreter
    // (below normal priority) can miss the bound, and the note component then switches off, as it
    // must. Such an attempt is tried again with a fresh instance; one must show every note.
    std::string failures;
    for (int attempt = 0; attempt < 3; ++attempt) {
        failures.clear();
        AEffect* effect = Start();
        ASSERT_NE(effect, nullptr);
        X11Editor editor(effect, server->DisplayName());
        ASSERT_TRUE(editor.opened);
        const std::unique_ptr<Gdiplus::Bitmap> empty = Part(*Shown(editor), NoteField());
        for (const int note : {69, 60, 61}) {
            const std::unique_ptr<Gdiplus::Bitmap> expected =
                Part(*demo::DrawDemoPanel(panel::NoteText(note).c_str()), NoteField());
            ASSERT_GT(qm::test::CountDifferingPixels(*expected, *empty, 40), 50) << "the text shows in the field";
            Play(effect, {{0, 0x90, note, 100}, {demo::Frames(0.05), 0x80, note, 0}}, 0.1, &editor);
            long differing = -1;
            editor.IdleUntil([&] {
                const std::unique_ptr<Gdiplus::Bitmap> shown = Part(*ToBitmap(editor.Pixels(), kWidth, kHeight), NoteField());
                differing = qm::test::CountDifferingPixels(*expected, *shown, 40);
                return differing >= 0 && differing <= 10;
            });
            if (differing > 10 || differing < 0)
                failures += panel::NoteText(note) + ": " + std::to_string(differing) + " pixels differ; ";
        }
        if (failures.empty()) return;
    }
    ADD_FAILURE() << failures;
}

// The same panel with note code that raises: its field stays empty, the panel and the sound go on.
TEST_F(DemoEditor, NoteCodeThatRaisesLeavesTheFieldEmptyWhileTheAudioGoesOn) {
    const std::string raising = folder->Path() + "/Raising.so";
    ASSERT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), raising,
                                demo::DemoPluginArchive(demo::kVoiceCode, "def event(c, v)\n  raise 'no note here'\nend\n")),
              "");
    host = std::make_unique<VstTestHost>();
    host->timeInfo.sampleRate = demo::kSampleRate;
    ASSERT_TRUE(host->Open(raising)) << host->error;
    AEffect* effect = Start();
    ASSERT_NE(effect, nullptr);
    X11Editor editor(effect, server->DisplayName());
    ASSERT_TRUE(editor.opened);
    const std::unique_ptr<Gdiplus::Bitmap> empty = Part(*Shown(editor), NoteField());
    const demo::StereoRender played = Play(effect, {{0, 0x90, 69, 100}}, 0.3, &editor);
    EXPECT_GT(demo::Peak(played), 0.01);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        editor.Idle();
    }
    EXPECT_LE(qm::test::CountDifferingPixels(*Part(*ToBitmap(editor.Pixels(), kWidth, kHeight), NoteField()), *empty, 40), 0);
    EXPECT_TRUE(qm::test::MatchesGolden(*ToBitmap(editor.Pixels(), kWidth, kHeight), kGolden));
    EXPECT_GT(demo::Peak(Play(effect, {}, 0.1, &editor)), 0.01);
}

TEST_F(DemoEditor, WhenTheXServerGoesTheHostLivesTheAudioGoesOnAndTheEditorReportsClosed) {
    AEffect* effect = Start();
    ASSERT_NE(effect, nullptr);
    X11Editor editor(effect, server->DisplayName());
    ASSERT_TRUE(editor.opened);
    Shown(editor);
    Play(effect, {{0, 0x90, 57, 100}}, 0.2, &editor);

    testing::internal::CaptureStderr();
    server->Stop();
    for (int i = 0; i < 10; ++i) {
        editor.Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("CVst2Editor::idle> the editor's window is gone; the editor is closed"), std::string::npos) << said;
    EXPECT_GT(demo::Peak(Play(effect, {}, 0.2, &editor)), 0.01) << "the held note goes on";
    // Closed, a second close or more idle calls change nothing.
    editor.Close();
    editor.Idle();
    EXPECT_GT(demo::Peak(Play(effect, {}, 0.1)), 0.01);
}

// Note code whose event never ends, with a note in every block from an audio thread of the host's:
// every block is rendered, the editor goes on repainting (a host change moves the cutoff slider)
// and the plug-in closes. In a child process, which an alarm ends should anything hang; each
// case in its own test, as libruby starts once per process.
class DemoEditorRunawayRuby : public DemoEditor, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoEditorRunawayRuby, TheAudioRendersEveryBlockTheEditorRepaintsAndThePluginCloses) {
    const std::string runaway = folder->Path() + "/Runaway.so";
    ASSERT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), runaway,
                                demo::DemoPluginArchive(demo::kVoiceCode,
                                                        (std::string("def event(c, v)\n ") + GetParam() + "\nend\n").c_str())),
              "");
    constexpr int kBlocks = 400;
    const int result = qm::test::RunInChildProcess([&] {
        ::alarm(60);
        VstTestHost child;
        child.timeInfo.sampleRate = demo::kSampleRate;
        if (!child.Open(runaway)) return 10;
        AEffect* effect = child.Create();
        if (!effect) return 11;
        VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
        int code = 0;
        {
            X11Editor editor(effect, server->DisplayName());
            if (!editor.opened || !editor.IdleUntilShown()) return 12;
            std::atomic<int> rendered{0};
            std::thread audio([&] {
                for (int block = 0; block < kBlocks; ++block) {
                    VstTestHost::SendMidi(effect, {VstTestHost::MidiEvent(0, 0x90, 60 + block % 12, 100)});
                    child.ProcessReplacing(effect, demo::kBlockFrames);
                    ++rendered;
                }
            });
            const RECT track{LONG(panel::kTrackX * kStep), LONG(panel::kCutoffY * kStep),
                             LONG((panel::kTrackX + panel::kTrackWidth) * kStep),
                             LONG((panel::kCutoffY + panel::kTrackHeight) * kStep)};
            // The host thread meanwhile: idle calls, and host changes of the cutoff the panel shows.
            float cutoff = 0.0f;
            while (rendered < kBlocks) {
                const std::unique_ptr<Gdiplus::Bitmap> before = Part(*ToBitmap(editor.Pixels(), kWidth, kHeight), track);
                cutoff = cutoff < 0.5f ? 0.9f : 0.1f;
                effect->setParameter(effect, 0, cutoff);
                const bool repainted = editor.IdleUntil([&] {
                    return qm::test::CountDifferingPixels(*before, *Part(*ToBitmap(editor.Pixels(), kWidth, kHeight), track),
                                                          40) > 20;
                });
                if (!repainted) code = 13;
            }
            audio.join();
            if (code == 0 && rendered != kBlocks) code = 14;
        }
        child.CloseAll();
        return code;
    });
    // 13: the editor stopped repainting; -1: something hung until the alarm.
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Runaways, DemoEditorRunawayRuby,
                         ::testing::Values("loop { }", "sleep 10", "a = []\n loop { a << Array.new(16) }"));

}  // namespace
