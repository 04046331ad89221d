// Host entries on other threads while audio threads render the demo synth made through the
// plug-in's entry, as a host's GUI or automation thread calls them: every entry that reads or
// changes the engine holds the audio mutex for its whole call, so the ThreadSanitizer run (make
// test-tsan) sees no race, no lock check fires, and the blocks stay sound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "core/ProcessGlobals.h"
#include "plugin/IEditorWindow.h"
#include "plugin/presets/CInstPresetManager.h"
#include "support/MessagePump.h"
#include "support/PluginRig.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoPanel.h"
#include "tools/DemoSchematic.h"
#include "window/HeadlessScreen.h"
#include "window/WindowBackend.h"

namespace {

using namespace qm::test;
namespace demo = qm::demo;

constexpr int kBlocks = 600;

const std::vector<BYTE>& DemoArchive() {
    static const std::vector<BYTE> archive = demo::DemoPluginArchive();
    return archive;
}

AEffect* StartDemo(VstTestHost& host) {
    host.timeInfo.sampleRate = demo::kSampleRate;
    InstallPluginSchematic(DemoArchive());
    AEffect* effect = host.CreateWith(&CreatePluginInstance);
    if (effect) VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
    return effect;
}

// kBlocks blocks of 64 frames with a note off and the next note on every 4 blocks; true while
// every sample is finite.
bool Render(AEffect* effect) {
    std::vector<float> left(demo::kBlockFrames), right(demo::kBlockFrames);
    float* outputs[2] = {left.data(), right.data()};
    bool finite = true;
    int note = 60;
    for (int b = 0; b < kBlocks; ++b) {
        if (b % 4 == 0) {
            const int next = 60 + (b / 4) % 12;
            VstTestHost::SendMidi(effect, {VstTestHost::MidiEvent(0, 0x80, note, 0), VstTestHost::MidiEvent(8, 0x90, next, 100)});
            note = next;
        }
        effect->processReplacing(effect, nullptr, outputs, demo::kBlockFrames);
        for (float sample : left) finite = finite && std::isfinite(sample);
    }
    return finite;
}

// Calls the entry with a growing count on its own thread until the blocks are done; answers how
// often it ran.
class EntryThread {
public:
    explicit EntryThread(std::function<void(int)> entry)
        : m_thread([this, entry = std::move(entry)] {
              while (!m_done) {
                  entry(m_calls);
                  ++m_calls;
                  std::this_thread::yield();
              }
          }) {}
    // Returns once the entry has run at least once (or after 10 s), so a loaded machine cannot let
    // the blocks finish before this thread was ever scheduled.
    void WaitUntilRunning() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_calls == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int Stop() {
        m_done = true;
        m_thread.join();
        return m_calls;
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<int> m_calls{0};
    std::thread m_thread;
};

struct Chunks {
    explicit Chunks(AEffect* effect) {
        for (int preset : {0, 1}) {
            void* data = nullptr;
            const auto size = VstTestHost::Dispatch(effect, effGetChunk, preset, 0, &data);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            (preset ? program : bank).assign(bytes, bytes + size);
        }
    }
    std::vector<std::uint8_t> bank, program;
};

void SetChunk(AEffect* effect, std::vector<std::uint8_t>& chunk, bool preset) {
    VstTestHost::Dispatch(effect, effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
}

TEST(CVst2SynthThreads, EntriesFromASecondThreadWhileTheAudioThreadPlaysNotes) {
    struct Case {
        const char* name;
        std::function<void(AEffect*, Chunks&, int)> call;
    };
    const Case cases[] = {
        {"setParameter", [](AEffect* e, Chunks&, int i) { e->setParameter(e, i % 2, static_cast<float>(i % 10) / 10.0f); }},
        {"effSetProgram", [](AEffect* e, Chunks&, int i) { VstTestHost::Dispatch(e, effSetProgram, 0, i % 3); }},
        {"effSetChunk", [](AEffect* e, Chunks& chunks, int i) {
             SetChunk(e, i % 2 ? chunks.program : chunks.bank, i % 2 != 0);
         }},
        {"effString2Parameter", [](AEffect* e, Chunks&, int i) {
             std::string text = std::to_string(static_cast<double>(i % 10) / 10.0);
             VstTestHost::Dispatch(e, effString2Parameter, i % 2, 0, text.data());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PluginRig rig;
        AEffect* effect = StartDemo(rig.host);
        ASSERT_NE(effect, nullptr);
        Chunks chunks(effect);
        ASSERT_FALSE(chunks.bank.empty());
        EntryThread other([&](int i) { c.call(effect, chunks, i); });
        other.WaitUntilRunning();
        const bool finite = Render(effect);
        EXPECT_GT(other.Stop(), 0);
        EXPECT_TRUE(finite);
    }
}

TEST(CVst2SynthThreads, TwoInstancesRenderOnTwoThreadsWhileAThirdCallsChunkAndParameterEntries) {
    PluginRig rig;
    VstTestHost otherHost;
    AEffect* first = StartDemo(rig.host);
    AEffect* second = StartDemo(otherHost);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Chunks chunks(first);
    EntryThread host([&](int i) {
        switch (i % 4) {
        case 0: first->setParameter(first, i % 2, static_cast<float>(i % 7) / 7.0f); break;
        case 1: SetChunk(first, chunks.bank, false); break;
        case 2: {
            void* data = nullptr;
            VstTestHost::Dispatch(first, effGetChunk, 0, 0, &data);
            break;
        }
        default: first->getParameter(first, 0); break;
        }
    });
    host.WaitUntilRunning();
    bool secondFinite = false;
    std::thread secondAudio([&] { secondFinite = Render(second); });
    const bool firstFinite = Render(first);
    secondAudio.join();
    EXPECT_GT(host.Stop(), 0);
    EXPECT_TRUE(firstFinite);
    EXPECT_TRUE(secondFinite);
}

// A redraw holds the engine's state mutex and may then take the audio mutex; a host's program
// change on another thread opens an update bracket, which takes the state mutex. The entry takes
// both in that order, so the redraw gets the audio mutex instead of waiting for it forever.
TEST(CVst2SynthThreads, AProgramChangeFromTheHostKeepsTheEnginesLockOrderWithARedraw) {
    namespace build = qm::pluginbuild;
    PluginRig rig;
    // Update flags 0: the bracket stops the audio, under the state mutex.
    CInstPresetManager* manager = build::AddPresetManager(rig.Module(), {"A", "B"});
    build::AddFloatPreset(rig.Module(), *manager, "Level", {0.25f, 0.5f}, 1.0f, 30, 20);
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    CMutex& state = PluginRig::Plugin(effect)->GetSynth()->StateMutex();

    std::atomic<bool> drawing{false};
    bool audioTaken = false;
    std::thread redraw([&] {
        CSingleLock painting(&state, true);
        drawing = true;
        // Long enough for the host's call to reach its entry.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CSingleLock audio(&AudioMutex);
        audioTaken = audio.Lock(2000);
    });
    while (!drawing) std::this_thread::yield();
    VstTestHost::Dispatch(effect, effSetProgram, 0, 1);
    redraw.join();
    EXPECT_TRUE(audioTaken);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgram), 1);
}

// The demo's editor open on the headless screen, its work on this thread as a host's idle call
// does it: drags on both sliders and clicks on the program buttons (the values pushed through the
// panel's links), the window's timers and the tickers; meanwhile the host thread changes
// parameters, programs and chunks and the audio thread plays notes. Every push of the window's
// holds the audio mutex as the host's entries do, and nothing paints under it, so the
// ThreadSanitizer run sees no race and no block waits for a paint.
TEST(CVst2SynthThreads, TheEditorsMouseAndTimersOnTheGuiThreadWhileTheHostCallsEntriesAndTheAudioPlays) {
    namespace panel = demo::panel;
    SetEditorWindowFactory(&MakeSchematicEditorWindow);
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(400, 300);
    const HWND parent = screen.AddHostWindow(RECT{0, 0, 400, 300});
    {
        PluginRig rig;
        AEffect* effect = StartDemo(rig.host);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(VstTestHost::Dispatch(effect, effEditOpen, 0, 0, parent), 0);
        auto* window = dynamic_cast<CSchematicWnd*>(PluginRig::Plugin(effect)->GetSynth()->Window().GetSchematicWindow());
        ASSERT_NE(window, nullptr);
        const HWND editor = window->GetWindowHandle();
        const auto post = [&](UINT message, float x, float y, WPARAM flags) {
            ::PostMessage(editor, message, flags, MakePointParam(int(x * panel::kZoom), int(y * panel::kZoom)));
        };
        Chunks chunks(effect);
        EntryThread host([&](int i) {
            switch (i % 4) {
            case 0: effect->setParameter(effect, i % 2, static_cast<float>(i % 7) / 7.0f); break;
            case 1: VstTestHost::Dispatch(effect, effSetProgram, 0, i % 3); break;
            case 2: {
                void* data = nullptr;
                VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data);
                break;
            }
            default: SetChunk(effect, i % 8 == 3 ? chunks.program : chunks.bank, i % 8 == 3); break;
            }
        });
        host.WaitUntilRunning();
        std::atomic<bool> played{false};
        bool finite = false;
        // Blocks that waited more than a second: a block held back by painting, not a slow one.
        int stalled = 0;
        std::thread audio([&] {
            std::vector<float> left(demo::kBlockFrames), right(demo::kBlockFrames);
            float* outputs[2] = {left.data(), right.data()};
            finite = true;
            for (int b = 0; b < kBlocks; ++b) {
                if (b % 4 == 0) VstTestHost::SendMidi(effect, {VstTestHost::MidiEvent(0, 0x80, 60 + (b / 4 + 11) % 12, 0),
                                                               VstTestHost::MidiEvent(8, 0x90, 60 + (b / 4) % 12, 100)});
                const auto start = std::chrono::steady_clock::now();
                effect->processReplacing(effect, nullptr, outputs, demo::kBlockFrames);
                stalled += std::chrono::steady_clock::now() - start > std::chrono::seconds(1);
                for (float sample : left) finite = finite && std::isfinite(sample);
            }
            played = true;
        });
        int gestures = 0;
        while (!played) {
            const float y = gestures % 2 ? panel::kCutoffY : panel::kGainY;
            const float track = y + panel::kTrackHeight / 2;
            post(WM_LBUTTONDOWN, panel::kTrackX + 2, track, MK_LBUTTON);
            for (int step = 1; step <= 4; ++step) post(WM_MOUSEMOVE, panel::kTrackX + 2 + step * 3.5f, track, MK_LBUTTON);
            post(WM_LBUTTONUP, panel::kTrackX + 16, track, 0);
            const float cell = panel::kTrackX + (gestures % 3 + 0.5f) * panel::kCellWidth;
            post(WM_LBUTTONDOWN, cell, panel::kProgramsY + 1, MK_LBUTTON);
            post(WM_LBUTTONUP, cell, panel::kProgramsY + 1, 0);
            VstTestHost::Dispatch(effect, effEditIdle);
            ++gestures;
        }
        audio.join();
        EXPECT_GT(host.Stop(), 0);
        EXPECT_GT(gestures, 0);
        EXPECT_TRUE(finite);
        EXPECT_EQ(stalled, 0);
        VstTestHost::Dispatch(effect, effEditClose);
    }
    DestroyAllWindowsOfBackend();
    DiscardPendingMessages();
    SetEditorWindowFactory(nullptr);
    screen.Reset();
}

// A host that exits without closing its instance: the engine's timer thread, and here a thread
// that holds the lock as often as it can, still take the audio mutex while the exit handlers
// run. ThreadSanitizer reports a mutex destroyed under a thread that uses it (and fails the exit).
TEST(CVst2SynthThreadsDeathTest, AHostThatExitsWithoutClosingLeavesTheAudioMutexToItsThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VstTestHost* host = new VstTestHost;
            host->timeInfo.sampleRate = demo::kSampleRate;
            InstallPluginSchematic(DemoArchive());
            if (!host->CreateWith(&CreatePluginInstance)) std::_Exit(2);
            std::thread([] {
                for (;;) {
                    CSingleLock audio(&AudioMutex, true);
                }
            }).detach();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
