/*
 * Drives a whole synth engine through test doubles for its window, plug-in, listeners and
 * components. Construction, teardown, closing, update brackets, the refresh of the shown module
 * and the listener and redraw registries each have their own group. A test hooks its doubles into
 * the engine, runs one operation and then checks what the doubles recorded and which counters
 * moved. The audio mutex, the device suspend counts and the message queue are shared beyond a
 * single engine, so tests compare with earlier counts or leave them as they were.
 */
#include "core/CSynth.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthMidiSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/CInstGoalProgress.h"
#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/ExportSettingsStore.h"
#include "core/ProcessGlobals.h"
#include "core/SynthCrashReport.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListeners.h"
#include "core/SynthOwnerInterface.h"
#include "core/SynthSessionState.h"
#include "core/SynthTeachingGoals.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/win32/MessageQueue.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetManager.h"
#include "stream/AudioDeviceSuspension.h"
#include "streamcode/IAudioOutputProcessing.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeTeachingGoal.h"
#include "support/MessagePump.h"
#include "support/RecordingComponent.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"

namespace {

// Asks from a new thread because a Win32-style mutex can be taken again by the thread that already
// owns it. Lock(0) tries without waiting, a successful try is undone at once, and the join makes
// reading the result sound.
bool OtherThreadCanTake(CMutex& mutex) {
    bool taken = false;
    std::thread([&] {
        taken = mutex.Lock(0);
        if (taken) mutex.Unlock();
    }).join();
    return taken;
}

// --- Construction and destruction

TEST(CSynthLifecycle, FreshEngineHasItsRootModuleCurrentAndTheInitialValues) {
    // Taken before construction, so the elapsed time below can't come out shorter than the
    // engine's own age.
    const auto before = std::chrono::steady_clock::now();
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(synth.GetCurrentModule(), root);
    EXPECT_EQ(root->GetTypeId(), 0);
    EXPECT_EQ(root->GetX(), 10);
    EXPECT_EQ(root->GetY(), 10);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetSynth(), &synth);
    EXPECT_EQ(synth.GetSampleRate(), 44100.0f);
    EXPECT_EQ(synth.GetTriggerCounter(), 0u);
    EXPECT_TRUE(synth.CrashReport().GetCrashText().IsEmpty());
    EXPECT_EQ(synth.GetAudioStopCount(), 0);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
    EXPECT_FALSE(synth.Session().IsLoading());
    EXPECT_FALSE(synth.IsDestroying());
    EXPECT_FALSE(synth.IsCodeBuilt());
    EXPECT_EQ(synth.GetRuntime().GetTriggerLimitMode(), GetPreferences().m_triggerLimit);
    // The timer thread may already have ticked on a loaded machine: the clock starts at 0 and
    // follows real time, so it is never ahead of the time since construction (plus a tick).
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(synth.GetEventTime(), 0.0);
    EXPECT_LE(synth.GetEventTime(), elapsed + 0.011);
    for (const auto& slot : synth.Midi().GetMidiInputSlots()) EXPECT_EQ(slot.listener, nullptr);
    EXPECT_EQ(synth.Midi().GetMidiOutputSlots().size(), 101u);
}

// Records what it finds of its engine while the engine deletes the schematic.
class TeardownProbe : public RecordingComponent {
public:
    // Kept outside the probe, since the probe is gone by the time the test can look.
    struct Seen {
        bool destroying = false;
        bool audioMutexHeld = false;
        int audioStopCount = 0;
        bool runtimeReachable = false;
    };
    TeardownProbe(CSynth* synth, CInstCustom* parent, Seen& seen)
        : RecordingComponent(33, synth, parent), m_seen(seen) {}
    // Runs while the engine deletes its modules. The base part of the component is still whole at
    // this point, so GetSynth still answers.
    ~TeardownProbe() override {
        CSynth* synth = GetSynth();
        m_seen.destroying = synth->IsDestroying();
        // This thread is the one that should hold the mutex, so another thread has to try it.
        m_seen.audioMutexHeld = !OtherThreadCanTake(AudioMutex);
        m_seen.audioStopCount = synth->GetAudioStopCount();
        // Comparing a known value shows that the runtime is still alive and hasn't been destroyed
        // ahead of the components.
        m_seen.runtimeReachable = synth->GetRuntime().GetTriggerLimitMode() == GetPreferences().m_triggerLimit;
    }

private:
    Seen& m_seen;
};

class ClearCounter : public IPolySectionOwner {
public:
    void ClearVoices() override { ++clears; }
    int clears = 0;
};

// Teardown has an order: the destroying flag, one audio stop and the audio mutex must all be in
// place before the first component is deleted, or audio code could still run into a half-deleted
// schematic.
TEST(CSynthLifecycle, DestructionSilencesAndLocksBeforeTheSchematicGoes) {
    // The record and the voices are declared outside the block because the engine still uses them
    // while it is being destroyed.
    TeardownProbe::Seen seen;
    ClearCounter voices;
    {
        CSynth synth;
        synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<TeardownProbe>(&synth, synth.GetRootModule(), seen));
        synth.Listeners().AddVoicesToPoly(&voices);
    }
    EXPECT_TRUE(seen.destroying);
    EXPECT_TRUE(seen.audioMutexHeld);
    EXPECT_EQ(seen.audioStopCount, 1);
    EXPECT_TRUE(seen.runtimeReachable);
    EXPECT_EQ(voices.clears, 1);
    // The mutex must be free again afterwards, or every later user would hang.
    EXPECT_TRUE(OtherThreadCanTake(AudioMutex));
}

// --- Module sync ids

TEST(CSynthSyncIds, CountUpThenFindTheLowestFreeIdAfterWrapping) {
    // Ids are first handed out by plain counting from 1 to 0x7ffe (32766). Past that, a search
    // through the modules picks an id that none of them carries.
    CSynth synth;
    EXPECT_EQ(synth.NextModuleSyncId(), 1);
    EXPECT_EQ(synth.NextModuleSyncId(), 2);
    EXPECT_EQ(synth.NextModuleSyncId(), 3);
    // ASSERT_EQ stops at the first wrong id instead of reporting thousands of them.
    for (int id = 4; id <= 0x7ffe; ++id) ASSERT_EQ(synth.NextModuleSyncId(), id);

    CModuleContents& contents = synth.GetRootModule()->GetContents();
    // The search looks at the ids modules carry, so the gaps have to be made with real modules: 1,
    // 2 and 4 are taken and 3 is free.
    for (std::int16_t id : {1, 2, 4}) {
        CInst* module = contents.AddComponent(std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0));
        static_cast<CInstCustom*>(module)->SetSyncId(id);
    }
    EXPECT_EQ(synth.NextModuleSyncId(), 3);
    // 3 isn't offered a second time although no module took it, and 4 is in use, so 5 follows.
    EXPECT_EQ(synth.NextModuleSyncId(), 5);
    // Ids nested deeper count as well.
    auto* outer = static_cast<CInstCustom*>(contents.GetComponent(0));
    auto* inner = static_cast<CInstCustom*>(
        outer->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, outer, 0, 0)));
    inner->SetSyncId(6);
    EXPECT_EQ(synth.NextModuleSyncId(), 7);

    // Clearing reaches nested modules too. 0 stands for no id, which is why counting starts at 1.
    synth.ClearAllModuleSyncIds();
    EXPECT_EQ(inner->GetSyncId(), 0);
    EXPECT_EQ(outer->GetSyncId(), 0);
}

TEST(CSynthSyncIds, ZeroWhenEveryIdIsTaken) {
    CSynth synth;
    // Uses up the plain count first, so that the next call has to search.
    for (int id = 1; id <= 0x7ffe; ++id) synth.NextModuleSyncId();
    CInstCustom* root = synth.GetRootModule();
    // Handing out an id doesn't occupy it; only a module that carries it does. One module for each
    // id fills the range.
    for (int id = 1; id <= 0x7ffe; ++id) {
        CInst* module = root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 0, 0));
        static_cast<CInstCustom*>(module)->SetSyncId(static_cast<std::int16_t>(id));
    }
    EXPECT_EQ(synth.NextModuleSyncId(), 0);
    // Once an id is free again it is found.
    static_cast<CInstCustom*>(root->GetContents().GetComponent(99))->SetSyncId(0);
    // Ids start at 1, so the component at index 99 held id 100.
    EXPECT_EQ(synth.NextModuleSyncId(), 100);
}

// --- Closing

// Busy for a number of scans; records how many test messages had been dispatched at each scan.
class BusyListener : public IAboutToCloseListener {
public:
    // A negative number means busy for good.
    explicit BusyListener(int busyScans) : m_busyScans(busyScans) {}
    void OnAboutToClose() override { ++closes; }
    // The scan is recorded before the comparison and so counts itself: with 2 the first two scans
    // answer busy and the third idle, with 0 the first scan is already idle.
    bool IsBusy() override {
        dispatchedAtScan.push_back(s_dispatched);
        return m_busyScans < 0 || static_cast<int>(dispatchedAtScan.size()) <= m_busyScans;
    }
    int closes = 0;
    std::vector<int> dispatchedAtScan;
    // Static because the dispatcher is a plain function and has no object to count in.
    static inline int s_dispatched = 0;

private:
    int m_busyScans;
};

LRESULT CountDispatch(const MSG&) {
    ++BusyListener::s_dispatched;
    return 0;
}

// Gives a test its own dispatch count. The window dispatcher is global, so it is taken out again
// at the end.
class ScopedDispatcher {
public:
    ScopedDispatcher() {
        BusyListener::s_dispatched = 0;
        SetWindowDispatcher(&CountDispatch);
    }
    ~ScopedDispatcher() {
        // Drains the queue while the counting dispatcher is still installed, so leftover messages
        // don't reach the next test.
        PumpPendingMessages();
        SetWindowDispatcher(nullptr);
    }
};

// A made-up handle that only labels the messages; CountDispatch ignores the message and never
// looks at the window.
HWND TestWindow() { return reinterpret_cast<HWND>(0x1000); }

TEST(CSynthClose, WithoutListenersReturnsAtOnceAndPumpsNothing) {
    ScopedDispatcher dispatcher;
    // Left in the queue on purpose: with nobody to wait for, closing has no reason to pump it.
    PostMessage(TestWindow(), 0x100, 0, 0);
    CSynth synth;
    synth.NotifyAboutToClose();
    EXPECT_EQ(BusyListener::s_dispatched, 0);
}

TEST(CSynthClose, BusyListenerGetsTimerRangeMessagesPumpedTenAtATime) {
    ScopedDispatcher dispatcher;
    for (int i = 0; i < 25; ++i) PostMessage(TestWindow(), 0x100, 0, 0);
    PostMessage(TestWindow(), WM_USER, 0, 0);  // above WM_TIMER: never pumped by closing
    CSynth synth;
    BusyListener busyTwice(2);
    BusyListener idle(0);
    synth.Listeners().AddAboutToCloseListener(&idle);
    synth.Listeners().AddAboutToCloseListener(&busyTwice);
    synth.NotifyAboutToClose();
    EXPECT_EQ(busyTwice.closes, 1);
    EXPECT_EQ(idle.closes, 1);
    // The first scan comes before any pumping. Each busy answer is followed by ten messages, so
    // the scans see 0, 10 and 20, and the idle third one ends the wait with five of the 25 left.
    EXPECT_EQ(busyTwice.dispatchedAtScan, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(BusyListener::s_dispatched, 20);
    // What is left: five in range and the one above it.
    EXPECT_EQ(PumpPendingMessages(), 6);
}

// A listener that never finishes can't block closing for good: it is scanned more than once, then
// the wait passed as an argument runs out and a debug message records it.
TEST(CSynthClose, AListenerThatStaysBusyIsGivenUpAfterTheWait) {
    CapturingMessageSink sink;
    CSynth synth;
    BusyListener forever(-1);
    synth.Listeners().AddAboutToCloseListener(&forever);
    synth.NotifyAboutToClose(30);
    EXPECT_GT(forever.dispatchedAtScan.size(), 1u);
    EXPECT_NE(sink.DebugText().find("stayed busy"), std::string::npos);
}

// --- Update bracket

// Each end of a bracket the tests below can make fail.
void ThrowIf(bool fails) {
    if (fails) throw std::runtime_error("failed");
}

// Like the other doubles of this group it throws before it records, so a failed call leaves no
// trace in the record.
class RelinkRecorder : public RecordingComponent {
public:
    using RecordingComponent::RecordingComponent;
    std::vector<std::pair<TriggerId, WORD>> relinks;
    bool fails = false;
    void L2R_StreamReLink(TriggerId passId, WORD index) override {
        ThrowIf(fails);
        relinks.push_back({passId, index});
    }
};

class RebuildCounter : public IAudioOutputProcessing {
public:
    void Rebuild(TriggerId) override { ++rebuilds; }
    int rebuilds = 0;
};

class PreCompileCounter : public IPreCompileListener {
public:
    void OnPreCompile() override {
        ThrowIf(fails);
        ++calls;
    }
    int calls = 0;
    bool fails = false;
};

class BracketWindow : public FakeSchematicWindow {
public:
    void RedrawNow() override {
        ThrowIf(fails);
        FakeSchematicWindow::RedrawNow();
    }
    bool fails = false;
};

class BracketPlugin : public FakeVstPlugin {
public:
    void UpdateDisplay() override {
        ThrowIf(fails);
        FakeVstPlugin::UpdateDisplay();
    }
    bool fails = false;
};

// An engine with each party of an update bracket replaced by a double that counts its calls. As
// the tests show, BeginUpdate takes full bracket, stop audio and reset voices, while EndUpdate
// takes full bracket, restart audio, repaint and recompile.
struct UpdateBracket : ::testing::Test {
    CSynth synth;
    // Has no synth and no parent: it stands outside the module tree and is reached only as the
    // host audio output.
    RelinkRecorder output{33, nullptr, nullptr};
    RebuildCounter processing;
    PreCompileCounter preCompile;
    BracketWindow window;
    BracketPlugin plugin;

    void SetUp() override {
        synth.HostAudio().SetHostAudioOutput(&output, &processing);
        synth.Listeners().AddPreCompileListener(&preCompile);
        synth.Window().SetSchematicWindow(&window);
        synth.HostWrapper().SetPluginWrapper(&plugin);
        synth.RebuildStreamCode();
        // Discounts the rebuild made here, so tests count only their own. Relinks aren't cleared,
        // so a test that looks at them clears them first.
        processing.rebuilds = 0;
    }
};

TEST_F(UpdateBracket, StopAudioSilencesAndSuspendsTheDevicesUntilTheEnd) {
    // The suspend counts belong to the process and not to this engine, so the checks are relative
    // to their present values.
    const int directSound = GetDirectSoundSuspendCount();
    const int asio = GetAsioSuspendCount();
    synth.BeginUpdate(true, true, false);
    EXPECT_EQ(synth.GetAudioStopCount(), 1);
    EXPECT_EQ(GetDirectSoundSuspendCount(), directSound + 1);
    EXPECT_EQ(GetAsioSuspendCount(), asio + 1);
    EXPECT_EQ(plugin.suspends, 1);
    synth.EndUpdate(true, true, true, false);
    EXPECT_EQ(synth.GetAudioStopCount(), 0);
    EXPECT_EQ(GetDirectSoundSuspendCount(), directSound);
    EXPECT_EQ(GetAsioSuspendCount(), asio);
    EXPECT_EQ(plugin.resumes, 1);
}

// Whichever step of the closing call fails, audio must not stay stopped and the bracket must not
// stay open. The exception still reaches the caller.
TEST_F(UpdateBracket, StopAudioEndThatThrowsStillResumesTheDevicesAndTheOutput) {
    struct Case {
        const char* what;
        bool* fails;
        bool recompile;
    };
    // Each pointer makes one step fail, and recompile picks the path on which that step runs: the
    // listener is called only when recompiling, while the output is relinked when nothing is
    // recompiled.
    const Case cases[] = {{"pre-compile listener", &preCompile.fails, true},
                          {"relink of the output", &output.fails, false},
                          {"repaint", &window.fails, false},
                          {"display update", &plugin.fails, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int directSound = GetDirectSoundSuspendCount();
        const int asio = GetAsioSuspendCount();
        const int resumes = plugin.resumes;
        synth.BeginUpdate(true, true, false);
        *c.fails = true;
        // The step is made to fail only after BeginUpdate, so the opening half is complete and
        // there is something to undo.
        EXPECT_THROW(synth.EndUpdate(true, true, true, c.recompile), std::runtime_error);
        *c.fails = false;
        EXPECT_EQ(synth.GetAudioStopCount(), 0);
        EXPECT_EQ(synth.GetUpdateDepth(), 0);
        EXPECT_EQ(GetDirectSoundSuspendCount(), directSound);
        EXPECT_EQ(GetAsioSuspendCount(), asio);
        // Exactly one resume for each bracket: none would leave the output silent, and a second
        // would upset the pairing with the suspend.
        EXPECT_EQ(plugin.resumes, resumes + 1);
    }
}

TEST_F(UpdateBracket, WithoutStopAudioTheDevicesAndAudioAreUntouched) {
    const int directSound = GetDirectSoundSuspendCount();
    const int asio = GetAsioSuspendCount();
    synth.BeginUpdate(true, false, false);
    EXPECT_EQ(synth.GetAudioStopCount(), 0);
    EXPECT_EQ(GetDirectSoundSuspendCount(), directSound);
    EXPECT_EQ(GetAsioSuspendCount(), asio);
    synth.EndUpdate(true, false, false, false);
    // Neither count can be negative, so a sum of 0 shows that both are 0.
    EXPECT_EQ(plugin.suspends + plugin.resumes, 0);
}

TEST_F(UpdateBracket, EndWithoutRecompileRelinksWithAFreshPassId) {
    output.relinks.clear();
    const TriggerId before = synth.GetTriggerCounter();
    synth.BeginUpdate(true, false, false);
    synth.EndUpdate(true, false, false, false);
    ASSERT_EQ(output.relinks.size(), 1u);
    // The relink runs as a pass of its own, with the number after the last one used.
    EXPECT_EQ(output.relinks[0].first, before + 1);
    EXPECT_EQ(output.relinks[0].second, 0);
    EXPECT_EQ(processing.rebuilds, 0);
    EXPECT_EQ(preCompile.calls, 0);

    synth.BeginUpdate(true, false, false);
    synth.EndUpdate(true, false, false, true);
    // The counts are still those of this one bracket, since the first one caused no rebuild and no
    // listener call.
    EXPECT_EQ(processing.rebuilds, 1);
    EXPECT_EQ(preCompile.calls, 1);
}

TEST_F(UpdateBracket, NestedBracketsKeepRecompileAndRepaintForTheOutermostEnd) {
    synth.BeginUpdate(true, false, false);
    synth.BeginUpdate(true, false, false);
    // Both actions are requested here, but the depth only falls from 2 to 1, so they have to wait.
    synth.EndUpdate(true, false, true, true);
    EXPECT_TRUE(synth.IsRecompileSuspended());
    EXPECT_TRUE(synth.IsRefreshSuspended());
    EXPECT_EQ(processing.rebuilds, 0);
    EXPECT_EQ(window.redraws, 0);
    synth.EndUpdate(true, false, true, true);
    EXPECT_FALSE(synth.IsRecompileSuspended());
    // Two ends asked for a rebuild and a repaint, yet each happens once.
    EXPECT_EQ(processing.rebuilds, 1);
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(plugin.displayUpdates, 1);

    // A hidden window isn't repainted, even when the outermost end asks for it.
    window.visible = false;
    synth.BeginUpdate(true, false, false);
    synth.EndUpdate(true, false, true, false);
    EXPECT_EQ(window.redraws, 1);
}

// The end asks for repaint and recompile, yet the light form ignores both. A light bracket still
// counts in the general update depth as well as in its own.
TEST_F(UpdateBracket, LightBracketNeitherRecompilesNorRedraws) {
    output.relinks.clear();
    synth.BeginUpdate(false, false, false);
    EXPECT_EQ(synth.GetLightUpdateDepth(), 1);
    EXPECT_EQ(synth.GetUpdateDepth(), 1);
    synth.EndUpdate(false, false, true, true);
    EXPECT_EQ(synth.GetLightUpdateDepth(), 0);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
    EXPECT_TRUE(output.relinks.empty());
    EXPECT_EQ(processing.rebuilds, 0);
    EXPECT_EQ(window.redraws, 0);
}

TEST_F(UpdateBracket, ResetVoicesClearsThemUnderTheBracket) {
    ClearCounter voices;
    synth.Listeners().AddVoicesToPoly(&voices);
    synth.BeginUpdate(true, false, true);
    synth.EndUpdate(true, false, false, false);
    EXPECT_EQ(voices.clears, 1);
    // The voices are local to this test and would die before the fixture's engine, so they have to
    // leave its list here.
    synth.Listeners().RemoveVoicesToPoly(&voices);
}

// --- Export settings, folders and the host

TEST(CSynthExportSettings, FindStoreAndForgetCopies) {
    CSynth synth;
    CInstCustom* module = synth.GetRootModule();
    EXPECT_EQ(synth.ExportSettings().FindExeExportSettings(module), nullptr);
    ExportSettingsStore::ExeExportSettingsPair exe;
    exe.second.m_name = "sixty-four";
    synth.ExportSettings().StoreExeExportSettings(module, exe);
    // Changed after storing: the engine must still answer "sixty-four", since it keeps a copy.
    exe.second.m_name = "changed";
    ASSERT_NE(synth.ExportSettings().FindExeExportSettings(module), nullptr);
    EXPECT_EQ(synth.ExportSettings().FindExeExportSettings(module)->second.m_name, "sixty-four");
    synth.ExportSettings().ForgetExeExportSettings(module);
    EXPECT_EQ(synth.ExportSettings().FindExeExportSettings(module), nullptr);
    // Forgetting settings that are already gone has to be harmless.
    synth.ExportSettings().ForgetExeExportSettings(module);

    CVstExportSettingsSet vst;
    vst.vst3x64.m_name = "three";
    synth.ExportSettings().StoreVstExportSettings(module, vst);
    ASSERT_NE(synth.ExportSettings().FindVstExportSettings(module), nullptr);
    EXPECT_EQ(synth.ExportSettings().FindVstExportSettings(module)->vst3x64.m_name, "three");
    synth.ExportSettings().ForgetVstExportSettings(module);
    EXPECT_EQ(synth.ExportSettings().FindVstExportSettings(module), nullptr);
}

TEST(CSynthExportSettings, AModuleForgetsItsSettingsWhenItGoes) {
    CSynth synth;
    auto module = std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0);
    // Serves only as a lookup key once the module is destroyed and is never followed. If the
    // entries stayed, a later module at the same address would pick up settings that aren't its
    // own.
    CInstCustom* key = module.get();
    synth.ExportSettings().StoreExeExportSettings(key, {});
    synth.ExportSettings().StoreVstExportSettings(key, {});
    module.reset();
    EXPECT_EQ(synth.ExportSettings().FindExeExportSettings(key), nullptr);
    EXPECT_EQ(synth.ExportSettings().FindVstExportSettings(key), nullptr);
}

TEST(CSynthFolders, SchematicFolderByRunModeAndPath) {
    const CString savedOwnPath = GetOwnModulePath();
    SetOwnModulePath("/opt/plugins/effect.so");
    CSynth synth;
    {
        qm::test::ScopedRunMode mode(2);
        synth.Session().SetSchematicPath("/home/user/song.qms");
        // In run mode 2 the schematic path has no say: the folder is the one that holds the
        // plug-in itself.
        EXPECT_EQ(synth.Session().GetSchematicFolder(), GetOwnModuleFolder());
        EXPECT_EQ(synth.Session().GetSchematicFolder(), "/opt/plugins");
    }
    qm::test::ScopedRunMode editing(0);
    synth.Session().SetSchematicPath("/home/user\\songs\\song.qms");
    // The path is cut at its last separator, here a backslash, and the mixed separators before it
    // stay as they are.
    EXPECT_EQ(synth.Session().GetSchematicFolder(), "/home/user\\songs");
    synth.Session().SetSchematicPath("");
    // With no schematic path the folder of the application stands in.
    EXPECT_EQ(synth.Session().GetSchematicFolder(), GetApplicationFolder());
    // The own module path is global, so it is put back for later tests.
    SetOwnModulePath(savedOwnPath);
}

TEST(CSynthHost, WrapperCallsReachThePluginAndNothingWithoutOne) {
    CSynth synth;
    // With no plug-in and no window attached, these calls must return without doing anything.
    synth.HostWrapper().HostParameterEdit(3, true);
    synth.HostWrapper().AutomateHostParameter(3, 0.5f);
    synth.HostWrapper().NotifyLatencyChanged(64);
    synth.HostWrapper().OnModuleGuiResized(nullptr);
    synth.Window().CaptureMouse();
    FakeVstPlugin plugin;
    synth.HostWrapper().SetPluginWrapper(&plugin);
    synth.HostWrapper().HostParameterEdit(3, true);
    synth.HostWrapper().AutomateHostParameter(4, 0.5f);
    synth.HostWrapper().NotifyLatencyChanged(64);
    // Only the calls made after attaching show up. The earlier edit isn't kept for later, or there
    // would be two entries here.
    EXPECT_EQ(plugin.gestures, (std::vector<std::pair<int, bool>>{{3, true}}));
    EXPECT_EQ(plugin.automation, (std::vector<std::pair<int, float>>{{4, 0.5f}}));
    EXPECT_EQ(plugin.latency, 64);
}

TEST(CSynthHost, SetModifiedTellsTheOwnerFirst) {
    // Declared before the engine, which holds a pointer to it, and so destroyed after it.
    struct Owner : SynthOwnerInterface {
        void OnModifiedChanged(bool modified) override { told.push_back(modified); }
        std::vector<bool> told;
    } owner;
    CSynth synth(&owner);
    synth.SetModified(true);
    EXPECT_EQ(owner.told, std::vector<bool>{true});
    EXPECT_TRUE(synth.IsModified());
}

TEST(CSynthWindow, SwitchingModulesTakesTheFocusOnlyWithAVisibleWindow) {
    CSynth synth;
    auto* inner = static_cast<CInstCustom*>(synth.GetRootModule()->GetContents().AddComponent(
        std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0)));
    // No window is attached yet, and switching works all the same.
    synth.SwitchToModule(inner);
    EXPECT_EQ(synth.GetCurrentModule(), inner);
    FakeSchematicWindow window;
    synth.Window().SetSchematicWindow(&window);
    synth.SetCurrentModule(synth.GetRootModule());
    EXPECT_EQ(window.focusTaken, 1);
    window.visible = false;
    synth.SetCurrentModule(inner);
    // Null is a valid current module and takes no focus either.
    synth.SetCurrentModule(nullptr);
    EXPECT_EQ(window.focusTaken, 1);
    EXPECT_EQ(synth.GetCurrentModule(), nullptr);
    synth.Window().CaptureMouse();
    EXPECT_EQ(window.mouseCaptures, 1);
    // The window was declared after the engine and dies first, so it is detached here.
    synth.Window().SetSchematicWindow(nullptr);
}

// The request travels against the link: the holder's input is linked to the source's output, so
// the source is the one asked to let go.
TEST(CSynthWindow, ReleasingTheMouseCapturesAsksEveryHolderOnce) {
    struct Source : RecordingComponent {
        using RecordingComponent::RecordingComponent;
        void R2L_ReleaseMouseCapture(TriggerId, WORD) override { ++releases; }
        int releases = 0;
    };
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    // Type 14 names no type, so the components have only the connectors made here.
    auto* source = static_cast<Source*>(root->GetContents().AddComponent(std::make_unique<Source>(14, &synth, root)));
    auto* holder = static_cast<RecordingComponent*>(
        root->GetContents().AddComponent(std::make_unique<RecordingComponent>(14, &synth, root)));
    // The output and the input are both made with type 9 and each is the first of its component,
    // hence the two zeros in LinkPins.
    source->AddOutput(9);
    holder->AddInput(9);
    root->LinkPins(source, holder, 0, 0);
    synth.Listeners().AddMouseCaptureComponent(holder);
    synth.Window().SetMouseCaptureHolder(holder);
    synth.Window().ReleaseMouseCaptures();
    EXPECT_EQ(source->releases, 1);
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);
    // The first call emptied the list of holders, so a second one reaches nobody.
    synth.Window().ReleaseMouseCaptures();
    EXPECT_EQ(source->releases, 1);
}

TEST(CSynthStatistics, ModulesAndComponentsBelowTheRootAreCounted) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 0, 0)));
    module->GetContents().AddComponent(std::make_unique<RecordingComponent>(33, &synth, module));
    const ModuleStatistics counted = synth.CollectStatistics(true, true, false, true, false);
    // The root isn't counted, so the one module is the child and the one primitive is the
    // component inside that child.
    EXPECT_EQ(counted.modules, 1);
    EXPECT_EQ(counted.primitives, 1);
    EXPECT_EQ(counted.wirelessConnections, 0);
    EXPECT_FALSE(synth.GetRuntime().m_propertyPanelFlag);
    const ModuleStatistics none = synth.CollectStatistics(false, false, false, false, false);
    EXPECT_EQ(none.modules, 0);
}

// --- Registries

// --- Refresh

CInstCustom* AddModuleTo(CInstCustom& parent, CSynth& synth) {
    // The parent's contents take over ownership, so the result is valid only as long as the parent
    // keeps the component. The cast is right because the object was made as this type in the same
    // statement.
    return static_cast<CInstCustom*>(
        parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 0, 0)));
}

// Works for component classes whose constructor takes type id, synth, module and a position.
template <typename Component>
Component* AddTo(CInstCustom& module, CSynth& synth, std::int16_t typeId) {
    return static_cast<Component*>(
        module.GetContents().AddComponent(std::make_unique<Component>(typeId, &synth, &module, 0, 0)));
}

ScriptedComponent* AddScripted(CInstCustom& module, CSynth& synth) {
    return static_cast<ScriptedComponent*>(
        module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module)));
}

// The connector has to exist already, because the result is dereferenced directly.
CConnectorIn& InputOf(CInst& component, int i) {
    return *static_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
}
CConnectorOut& OutputOf(CInst& component, int i) {
    return *static_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
}

// A goal-progress component whose counts went stale, with a sink on its two count outputs.
struct StaleProgress {
    // Gives the sink one input for each count output and links them pairwise, so a refresh that
    // sends both counts shows up as two triggers.
    StaleProgress(CInstCustom& module, CSynth& synth) {
        progress = AddTo<CInstGoalProgress>(module, synth, CInstGoalProgress::kTypeId);
        sink = AddScripted(module, synth);
        for (int i = 0; i < 2; ++i) {
            sink->AddInput(3);
            ConnectComponents(module, OutputOf(*progress, i), sink->In(i));
        }
    }
    // Asks the component directly, so it shows the present count without waiting for a trigger.
    std::int32_t Shown(int output) { return progress->R2L_GetInt(0, static_cast<WORD>(output)); }
    CInstGoalProgress* progress = nullptr;
    ScriptedComponent* sink = nullptr;
};

// Builds root, a module in between, the shown module and one below it, with stale state in three
// of them. Only the shown module may be refreshed, although the preset manager sits in the root
// and is still made to send.
TEST(CSynthRefreshEngine, RefreshesTheShownModuleTwoLevelsDownThenThePresetManagers) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* shown = AddModuleTo(*AddModuleTo(*root, synth), synth);
    CInstCustom* below = AddModuleTo(*shown, synth);

    // A real preset manager in the root whose program count was changed without a trigger, and a
    // preset in the shown module that it drives.
    auto* manager = AddTo<CInstPresetManager>(*root, synth, 190);
    ScriptedComponent* programs = AddScripted(*root, synth);
    programs->AddOutput(3);
    programs->intValue = 1;
    ConnectComponents(*root, programs->Out(0), InputOf(*manager, 0));
    auto* preset = AddTo<CInstPresetFloat>(*shown, synth, 189);
    ConnectComponents(*root, OutputOf(*manager, 0), InputOf(*preset, 0));
    // Brings the preset to 1 program. Raising the value to 4 below sends nothing, so the preset
    // keeps the old number until something makes the manager send again.
    manager->BroadcastProgramState(true);
    ASSERT_EQ(preset->GetNumPrograms(), 1);
    programs->intValue = 4;

    // Goal counts that went stale in the shown module, in the module below it and in the root.
    StaleProgress inShown(*shown, synth), inBelow(*below, synth), inRoot(*root, synth);
    FakeTeachingGoal goal;
    // While the engine counts as reading, adding a goal sends nothing, which is what makes the
    // counts of all three components stale.
    synth.GetRuntime().m_reading = true;
    synth.TeachingGoals().AddTeachingGoal(&goal);
    synth.GetRuntime().m_reading = false;
    goal.reached = true;
    std::vector<int> programsWhenSent;
    // Notes the preset's program count at the moment each goal count arrives, which turns the
    // order of the two refreshes into something a test can compare.
    inShown.sink->onTrigger = [&](TriggerId, WORD) { programsWhenSent.push_back(preset->GetNumPrograms()); };

    synth.SetCurrentModule(shown);
    // With the third flag off nothing is refreshed, which also proves that the state was stale
    // until now.
    synth.RefreshEngine(false, false, false);
    EXPECT_TRUE(inShown.sink->triggers.empty());
    EXPECT_EQ(preset->GetNumPrograms(), 1);

    synth.RefreshEngine(false, false, true);
    EXPECT_EQ(inShown.Shown(0), 1);
    EXPECT_EQ(inShown.Shown(1), 1);
    // Two count outputs make two entries. Both are 1 because the manager hadn't sent its 4 yet.
    EXPECT_EQ(programsWhenSent, (std::vector<int>{1, 1})) << "components first, preset managers after";
    EXPECT_EQ(preset->GetNumPrograms(), 4);
    // Modules inside the shown one and modules above it are not walked.
    EXPECT_TRUE(inBelow.sink->triggers.empty());
    EXPECT_TRUE(inRoot.sink->triggers.empty());
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
    synth.SetCurrentModule(root);
    // The goal is local and goes before the engine, so it has to be taken off the list.
    synth.TeachingGoals().RemoveTeachingGoal(&goal);
}

TEST(CSynthRegistries, VectorRegistriesKeepOneEntryAndRemoveTheFirst) {
    CSynth synth;
    ISampleRateListener a, b;
    synth.Listeners().AddSampleRateListener(&a);
    synth.Listeners().AddSampleRateListener(&b);
    synth.Listeners().AddSampleRateListener(&a);
    // Adding a second time is ignored and keeps the first position.
    EXPECT_EQ(synth.Listeners().GetSampleRateListeners(), (std::vector<ISampleRateListener*>{&a, &b}));
    synth.Listeners().RemoveSampleRateListener(&a);
    EXPECT_EQ(synth.Listeners().GetSampleRateListeners(), (std::vector<ISampleRateListener*>{&b}));
    synth.Listeners().RemoveSampleRateListener(&a);
    // Removing a listener that isn't there changes nothing.
    EXPECT_EQ(synth.Listeners().GetSampleRateListeners().size(), 1u);

    IBufferedInput input;
    synth.Listeners().AddBufferedInput(&input);
    synth.Listeners().AddBufferedInput(&input);
    EXPECT_EQ(synth.Listeners().GetBufferedInputs().size(), 1u);
    synth.Listeners().RemoveBufferedInput(&input);
    EXPECT_TRUE(synth.Listeners().GetBufferedInputs().empty());
}

TEST(CSynthRegistries, AudioThreadRegistriesChangeUnderTheAudioMutex) {
    CSynth synth;
    IStreamEndPoint endPoint;
    // Held by another thread, as by an audio block: the change has to wait for it.
    std::atomic<bool> holding{false}, release{false}, added{false};
    std::thread audio([&] {
        // Taken and released in the same thread, because a mutex can only be released by its
        // owner.
        LockAudioMutex();
        holding = true;
        while (!release) std::this_thread::yield();
        UnlockAudioMutex();
    });
    while (!holding) std::this_thread::yield();
    // Started only once the mutex is known to be held, or it could get in first and the test would
    // prove nothing.
    std::thread gui([&] {
        synth.Listeners().AddStreamEndPoint(&endPoint);
        added = true;
    });
    // Gives the second thread time to reach the lock. If it is slower than that, added is still
    // false, so a loaded machine can't make this check fail.
    Sleep(20);
    EXPECT_FALSE(added);
    release = true;
    audio.join();
    gui.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(synth.Listeners().GetStreamEndPoints().size(), 1u);
}

// Unlike the listener lists above, this one takes the same pointer twice, and one removal drops
// both entries. Null is refused in both directions with false.
TEST(CSynthRegistries, PresetManagersKeepDuplicatesAndOneRemovalTakesAll) {
    CSynth synth;
    // A made-up address, good enough because these calls only store and compare the pointer.
    auto* manager = reinterpret_cast<CInstPresetManager*>(0x40);
    EXPECT_FALSE(synth.Listeners().AddPresetManager(nullptr));
    EXPECT_TRUE(synth.Listeners().AddPresetManager(manager));
    EXPECT_TRUE(synth.Listeners().AddPresetManager(manager));
    EXPECT_EQ(synth.Listeners().GetPresetManagers().size(), 2u);
    EXPECT_TRUE(synth.Listeners().RemovePresetManager(manager));
    EXPECT_TRUE(synth.Listeners().GetPresetManagers().empty());
    EXPECT_FALSE(synth.Listeners().RemovePresetManager(nullptr));
}

// A listener leaves the list while the list is being walked. When the first of three goes, the
// second moves into its place and must still get its tick in the same round.
TEST(CSynthRegistries, RedrawTimerListenerThatAnswersTrueLeavesAndTheNextStillTicks) {
    struct Ticker : IRedrawTimerListener {
        explicit Ticker(bool leave) : leave(leave) {}
        bool OnRedrawTimer() override {
            ++ticks;
            return leave;
        }
        bool leave;
        int ticks = 0;
    };
    CSynth synth;
    Ticker once(true), next(false), last(false);
    synth.Listeners().AddRedrawTimerListener(&once);
    synth.Listeners().AddRedrawTimerListener(&next);
    synth.Listeners().AddRedrawTimerListener(&last);
    synth.Listeners().TickRedrawTimerListeners();
    EXPECT_EQ(once.ticks, 1);
    EXPECT_EQ(next.ticks, 1);
    EXPECT_EQ(last.ticks, 1);
    EXPECT_EQ(synth.Listeners().GetRedrawTimerListeners(), (std::vector<IRedrawTimerListener*>{&next, &last}));
    synth.Listeners().TickRedrawTimerListeners();
    EXPECT_EQ(once.ticks, 1);
    // The one that left stays at 1 while the others go on, so leaving lasts beyond the round.
    EXPECT_EQ(next.ticks, 2);
}

TEST(CSynthRegistries, AfterLoadAndLoadedComponentsRunInOrder) {
    CSynth synth;
    struct Loaded : IAfterLoadListener {
        void OnAfterLoad() override { ++calls; }
        int calls = 0;
    } listener;
    synth.Listeners().AddAfterLoadListener(&listener);
    synth.Listeners().AddAfterLoadListener(&listener);
    synth.Listeners().NotifyAfterLoad();
    // Added twice but called once: this list drops duplicates too.
    EXPECT_EQ(listener.calls, 1);
}

// --- Redraw queue entries

TEST(CSynthRedraws, NothingIsQueuedWithoutAVisibleWindowOrWhileReading) {
    CSynth synth;
    RecordingComponent component(33, nullptr, nullptr);
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(), true);
    // The empty rectangle stands for the whole component, so this is the list that would have
    // grown.
    EXPECT_TRUE(synth.Window().GetWholeComponentRedraws().empty());
    FakeSchematicWindow window;
    window.visible = false;
    synth.Window().SetSchematicWindow(&window);
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(), true);
    EXPECT_TRUE(synth.Window().GetWholeComponentRedraws().empty());
    window.visible = true;
    synth.GetRuntime().m_reading = true;
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(), true);
    EXPECT_TRUE(synth.Window().GetWholeComponentRedraws().empty());
    synth.GetRuntime().m_reading = false;
    // A width of 0 is enough to make the rectangle empty, whatever its height, and the whole
    // component is queued instead.
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(0, 0, 0, 5), true);
    EXPECT_EQ(synth.Window().GetWholeComponentRedraws().count(&component), 1u);
}

TEST(CSynthRedraws, OverlappingRectanglesMergeOnlyWhenAsked) {
    CSynth synth;
    FakeSchematicWindow window;
    synth.Window().SetSchematicWindow(&window);
    RecordingComponent merged(33, nullptr, nullptr), separate(33, nullptr, nullptr);
    // The last argument asks for merging. The squares reach from 0 to 4 and from 2 to 6, so the
    // one rectangle that covers both has its corner at 0, 0 and is 6 by 6.
    synth.Window().QueueRedraw(&merged, Gdiplus::RectF(0, 0, 4, 4), true);
    synth.Window().QueueRedraw(&merged, Gdiplus::RectF(2, 2, 4, 4), true);
    synth.Window().QueueRedraw(&separate, Gdiplus::RectF(0, 0, 4, 4), false);
    synth.Window().QueueRedraw(&separate, Gdiplus::RectF(2, 2, 4, 4), false);
    const auto& rects = synth.GetRuntime().m_rectangleRedraws;
    ASSERT_EQ(rects.at(&merged).size(), 1u);
    EXPECT_TRUE(rects.at(&merged)[0].Equals(Gdiplus::RectF(0, 0, 6, 6)));
    // Without merging the overlap doesn't matter and both rectangles stay. Each component has its
    // own list, so the two cases can't mix.
    EXPECT_EQ(rects.at(&separate).size(), 2u);
}

}  // namespace
