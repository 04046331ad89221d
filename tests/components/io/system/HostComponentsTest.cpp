// The host's playback components, the plug-in information, the folders, and the components that
// act on the window a schematic runs in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/io/system/CInstExeBackCol.h"
#include "components/io/system/CInstExeZoom.h"
#include "components/io/system/CInstVstPluginInfo.h"
#include "core/CPreferences.h"
#include "core/ConnectorTypeIds.h"
#include "core/ISchematicWindow.h"
#include "core/IStandaloneFrame.h"
#include "core/MainWindowNotifications.h"
#include "core/PlaybackInfo.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "platform/FileUtils.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/MidiComponents.h"
#include "support/ScopedRunMode.h"
#include "window/CWnd.h"

namespace {

using namespace connector_types;
using qm::test::ScopedRunMode;

constexpr int kTempo = 474;
constexpr int kTimeSignature = 495;
constexpr int kOfflineMode = 473;
constexpr int kPluginFolder = 456;
constexpr int kSchematicFolder = 1066;
constexpr int kExeZoom = 557;
constexpr int kFullScreen = 485;
constexpr int kFocusMode = 1067;
constexpr int kQuitExe = 558;

// The process-wide playback values back at the host's defaults, no kind marked.
void ResetPlayback() {
    SetPlaybackTempo(120.0);
    SetPlaybackTimeSigNumerator(4.0);
    SetPlaybackTimeSigDenominator(4.0);
    SetPlaybackOffline(false);
    // The setters leave a change pending until listeners are notified. Notifying here uses those
    // changes up, so the next test does not receive them.
    NotifyPlaybackInfoListeners();
}

class PlaybackComponents : public MidiComponentTest {
protected:
    // The playback values belong to the process, so they are reset on both sides of a test. The
    // destructor body runs before the base fixture is destroyed, which means the inherited engine
    // still exists while listeners are notified.
    PlaybackComponents() { ResetPlayback(); }
    ~PlaybackComponents() override { ResetPlayback(); }
};

TEST_F(PlaybackComponents, TempoReadsTheHostsValueAtOnceAndFiresOnlyOnTheNextChange) {
    CInst* tempo = Make(kTempo);
    EXPECT_FLOAT_EQ(tempo->R2L_GetFloat(0, 0), 120.0f) << "before the host reports";

    SetPlaybackTempo(90.0);
    // Made between the setter and the notification: it reads 90 straight away, yet still gets the
    // one pending trigger when the listeners are told.
    CInst* late = Make(kTempo);
    ScriptedComponent* lateSink = Sink(*late, 0, kFloat);
    EXPECT_FLOAT_EQ(late->R2L_GetFloat(0, 0), 90.0f) << "added while the host reports 90";
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(lateSink->triggers.size(), 1u) << "the pending change of 90";
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(lateSink->triggers.size(), 1u) << "no change, nothing sent";
    SetPlaybackTempo(90.0);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(lateSink->triggers.size(), 1u) << "the same tempo again is no change";
    SetPlaybackTempo(91.5);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(lateSink->triggers.size(), 2u);
    EXPECT_FLOAT_EQ(late->R2L_GetFloat(0, 0), 91.5f);
}

TEST_F(PlaybackComponents, TimeSignatureFiresNumeratorThenDenominatorWithOneId) {
    CInst* signature = Make(kTimeSignature);
    EXPECT_FLOAT_EQ(signature->R2L_GetFloat(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(signature->R2L_GetFloat(0, 1), 4.0f);
    // The component has outputs 0 and 1; asking for an index beyond them gives 0.
    EXPECT_FLOAT_EQ(signature->R2L_GetFloat(0, 2), 0.0f);
    // Both outputs into one sink, so the order of the two pushes shows.
    ScriptedComponent* sink = AddScripted();
    sink->AddInput(kFloat);
    sink->AddInput(kFloat);
    ConnectComponents(*root(), OutputOf(*signature, 0), sink->In(0));
    ConnectComponents(*root(), OutputOf(*signature, 1), sink->In(1));

    SetPlaybackTimeSigNumerator(3.0);
    SetPlaybackTimeSigDenominator(8.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].index, 0);
    EXPECT_EQ(sink->triggers[1].index, 1);
    // One shared id marks the two pushes as a single event for whatever is connected downstream,
    // and it equals the engine's counter because it was newly drawn for this change.
    EXPECT_EQ(sink->triggers[0].id, sink->triggers[1].id);
    EXPECT_EQ(sink->triggers[0].id, synth.GetTriggerCounter()) << "a fresh id of the engine";

    SetPlaybackTimeSigDenominator(4.0);
    NotifyPlaybackInfoListeners();
    // Going from 3/8 to 3/4 marks the denominator alone, so one more trigger arrives, on input 1,
    // and the numerator still reads 3.
    ASSERT_EQ(sink->triggers.size(), 3u) << "3/4: only the denominator changed";
    EXPECT_EQ(sink->triggers[2].index, 1);
    EXPECT_FLOAT_EQ(signature->R2L_GetFloat(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(signature->R2L_GetFloat(0, 1), 4.0f);
}

TEST_F(PlaybackComponents, OfflineModeFollowsTheProcessLevel) {
    CInst* offline = Make(kOfflineMode);
    ScriptedComponent* sink = Sink(*offline, 0, kBoolean);
    EXPECT_FALSE(offline->R2L_GetBoolean(0, 0));
    SetPlaybackOffline(true);
    NotifyPlaybackInfoListeners();
    EXPECT_TRUE(offline->R2L_GetBoolean(0, 0));
    EXPECT_EQ(sink->triggers.size(), 1u);
}

TEST_F(PlaybackComponents, ADeletedComponentIsNotToldAndAnUndoneOneIs) {
    CInst* tempo = Make(kTempo);
    ScriptedComponent* sink = Sink(*tempo, 0, kFloat);
    tempo->DetachLinks();
    SetPlaybackTempo(95.0);
    NotifyPlaybackInfoListeners();
    tempo->ReattachLinks();
    // The baseline is taken after reattaching, so triggers from before or during it do not matter.
    // The next tempo change must then add exactly one; a component listed twice would add two.
    const std::size_t relinked = sink->triggers.size();
    SetPlaybackTempo(100.0);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(sink->triggers.size(), relinked + 1) << "listed again, once";
    // Stopping takes the component off the notifications as well, although its links are still in
    // place.
    tempo->Stop();
    SetPlaybackTempo(110.0);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(sink->triggers.size(), relinked + 1) << "stopped";
}

// --- Plug-in information

class PluginInfo : public MidiComponentTest {
protected:
    PluginInfo() { info = Make<CInstVstPluginInfo>(CInstVstPluginInfo::kTypeId); }
    // Links a text source to the given input and returns it, so that a test can change stringValue
    // afterwards and have the component read the new text.
    ScriptedComponent* Text(int input, const char* text) {
        ScriptedComponent* source = Source(*info, input, kString);
        source->stringValue = text;
        return source;
    }
    CInstVstPluginInfo* info;
};

TEST_F(PluginInfo, CategoryTextsGiveTheirIndexWithoutCaseOrSurroundingSpace) {
    ScriptedComponent* category = Text(0, "");
    struct Case {
        const char* text;
        int index;
        bool effect;
    };
    // Case and surrounding blanks are ignored when a text is matched. A text outside the list that
    // contains "instrument" gets 19, the index of plain "Instrument", and other unknown texts get
    // 0. The effect flag is false for the texts with "instrument" in them and true for the rest,
    // the empty one included.
    const Case cases[] = {
        {"Instrument|Synth", 24, false},
        {"  iNSTRUMENT|synth \t", 24, false},
        {"Fx|Delay", 2, true},
        {"Fx", 0, true},
        {"Instrument", 19, false},
        {"Something else", 0, true},
        {"my INSTRUMENT kind", 19, false},
        {"", 0, true},
    };
    for (const Case& c : cases) {
        category->stringValue = c.text;
        EXPECT_EQ(info->GetVst3CategoryIndex(), c.index) << c.text;
        EXPECT_EQ(info->IsEffect(), c.effect) << c.text;
    }
    // Shows that the text was pulled through the link, which is why changing one source between
    // cases is enough.
    EXPECT_GT(category->pulls, 0);
}

TEST_F(PluginInfo, ClassIdWithOrWithoutBracesAndTrailingTextGivesTheSameBytes) {
    ScriptedComponent* text = Text(5, "");
    GUID expected{};
    ASSERT_TRUE(StringToClsid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", expected));
    // The accepted forms vary the braces, letter case, blanks before and after the opening brace,
    // and text after the id. All have to parse to the same bytes as the plain braced form.
    for (const char* form : {"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8} and more text",
                             " 6ba7b810-9dad-11d1-80b4-00c04fd430c8", "  {  6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"}) {
        text->stringValue = form;
        EXPECT_TRUE(info->GetVst3GuidText() == expected) << form;
    }
    // Text that is empty, cut short or holds a non-hex digit such as the final Z gives the
    // all-zero GUID, so no partly parsed id gets out.
    for (const char* junk : {"", "not a guid", "{6BA7B810-9DAD-11D1-80B4}", "{6BA7B810-9DAD-11D1-80B4-00C04FD430CZ}"}) {
        text->stringValue = junk;
        EXPECT_TRUE(info->GetVst3GuidText() == GUID{}) << junk;
    }
}

TEST_F(PluginInfo, VersionIsEmptyWhileUnlinkedAndTheNumberOnceLinked) {
    // Empty text means that nothing is linked, which keeps it distinct from a linked version
    // number of 0.
    EXPECT_EQ(info->GetVersionText(), "");
    ScriptedComponent* version = Source(*info, 3, kInt);
    EXPECT_EQ(info->GetVersionText(), "0") << "linked and 0";
    version->intValue = -12;
    EXPECT_EQ(info->GetVersionText(), "-12");
}

TEST_F(PluginInfo, TextsAndFlagsComeFromTheirInputs) {
    Text(1, "Name");
    Text(2, "Vendor");
    Text(4, "Abcd");
    Text(6, "a@b.c");
    Text(7, "http://x");
    Text(11, "out");
    Source(*info, 9, kBoolean)->boolValue = true;
    EXPECT_EQ(info->GetPluginName(), "Name");
    EXPECT_EQ(info->GetVendor(), "Vendor");
    EXPECT_EQ(info->GetVst2UniqueId(), "Abcd");
    EXPECT_EQ(info->GetEmail(), "a@b.c");
    EXPECT_EQ(info->GetUrl(), "http://x");
    EXPECT_EQ(info->GetOutputFolder(), "out");
    // Input 9 is the one flag linked here, so the two flags around it in these checks must read
    // false without a link.
    EXPECT_FALSE(info->GetHostEditorResizing());
    EXPECT_TRUE(info->GetCreateWavetableFiles());
    EXPECT_FALSE(info->GetEmbedAllDlls());
}

// --- Folders

using FolderComponents = MidiComponentTest;

TEST_F(FolderComponents, PluginFolderIsTheLinkedTextTheSettingOrTheLibrarysFolder) {
    CInst* folder = Make(kPluginFolder);
    ScopedRunMode editor{0};
    // The preferences are shared by the whole process, so the folder is kept and put back below.
    // The checks in between are EXPECTs, which carry on after a failure, so the restoring line is
    // still reached.
    const CString kept = GetPreferences().m_vst64.m_folder;
    GetPreferences().m_vst64.m_folder = "C:\\plugins";
    EXPECT_EQ(folder->R2L_GetString(0, 0), "C:\\plugins");
    ScriptedComponent* linked = Source(*folder, 0, kString);
    linked->stringValue = "D:\\mine";
    EXPECT_EQ(folder->R2L_GetString(0, 0), "D:\\mine");
    {
        // In this run mode the module's own folder wins even over the linked text, which itself
        // wins over the setting in mode 0.
        ScopedRunMode plugin{2};
        EXPECT_EQ(folder->R2L_GetString(0, 0), GetOwnModuleFolder());
    }
    GetPreferences().m_vst64.m_folder = kept;

    ScriptedComponent* sink = Sink(*folder, 0, kString);
    folder->L2R_TriggerId(4321, 0);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, 4321u) << "the incoming id passed on";
    // Loading fires the output once more without any incoming trigger, which brings the count to
    // two.
    folder->OnLoaded();
    EXPECT_EQ(sink->triggers.size(), 2u);
}

TEST_F(FolderComponents, SchematicFolderSplitsThePathAndFiresOnceAfterLoad) {
    CInst* folder = Make(kSchematicFolder);
    synth.Session().SetSchematicPath("C:\\songs\\live\\set.qms");
    // The path is split at its last backslash: the folder comes without a trailing one and the
    // name keeps its extension.
    EXPECT_EQ(folder->R2L_GetString(0, 0), "C:\\songs\\live");
    EXPECT_EQ(folder->R2L_GetString(0, 1), "set.qms");
    std::vector<ScriptedComponent*> sinks = Sinks(*folder, 2, kString);
    folder->OnLoaded();
    ASSERT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    // Both outputs fire under one id, so the folder and the name count as one event downstream.
    EXPECT_EQ(sinks[0]->triggers[0].id, sinks[1]->triggers[0].id);
}

// --- Window colour

using ExeBackColour = MidiComponentTest;

TEST_F(ExeBackColour, ThreeStoredBytesLoadOpaqueAndSaveBackTheSame) {
    auto* colour = Make<CInstExeBackCol>(CInstExeBackCol::kTypeId);
    EXPECT_EQ(colour->GetColour(), 0xFFFFFFFFu);
    const std::vector<std::uint8_t> stored{0x12, 0x34, 0x56};
    EXPECT_EQ(qm::test::LoadFromBytes(stored, [&](CArchive& ar) { colour->LoadData(ar, 160); }), 0u);
    // The bytes are red, green and blue in that order, and alpha is set to FF on loading: 12 34 56
    // becomes 0xFF123456. Saving writes the three colour bytes back without the alpha.
    EXPECT_EQ(colour->GetColour(), 0xFF123456u);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { colour->SaveData(ar); }), stored);
}

TEST_F(ExeBackColour, ATriggerTakesALinkedColourAndKeepsItsOwnWithoutOne) {
    auto* colour = Make<CInstExeBackCol>(CInstExeBackCol::kTypeId);
    colour->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(colour->GetColour(), 0xFFFFFFFFu) << "no link, no colour";
    ScriptedComponent* source = Source(*colour, 0, kColour);
    const Gdiplus::ARGB red = 0x80FF0000;
    // The source holds a pointer to the colour, so the variable has to stay alive while triggers
    // can pull it.
    source->colourValue = &red;
    colour->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(colour->GetColour(), red);
    // A linked source may have no colour to give. The component then keeps the last one, including
    // its alpha of 0x80, instead of returning to white.
    source->colourValue = nullptr;
    colour->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(colour->GetColour(), red);
}

class ExeBackgroundPicture : public HeadlessWindowTest {};

TEST_F(ExeBackgroundPicture, TheProgramsWindowIsPaintedInTheFirstColourComponentsColour) {
    ScopedRunMode program{kStandaloneProgramRunMode};
    for (bool withColour : {true, false}) {
        CSynth synth;
        if (withColour) {
            std::unique_ptr<CInst> made = CreateComponent(CInstExeBackCol::kTypeId, &synth, synth.GetRootModule(), 5, 5);
            const std::vector<std::uint8_t> stored{0x20, 0x80, 0xC0};
            qm::test::LoadFromBytes(stored, [&](CArchive& ar) { made->LoadData(ar, 160); });
            synth.GetRootModule()->GetContents().AddComponent(std::move(made));
        }
        synth.GetRootModule()->SetZoom(1);
        // Scrolls the view sideways so that the pixel sampled below lies outside the schematic and
        // shows the window's own background.
        synth.GetRootModule()->SetViewOffset(Gdiplus::PointF(1000, 0));
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(host, 120, 80);
        ASSERT_TRUE(window.HasWindow());
        // Painting happens when messages are handled, so the pixel may be read only after this.
        PumpPendingMessages();
        // The stored bytes 20 80 C0 give 0xFF2080C0; in the round without a colour component the
        // background is white.
        EXPECT_EQ(screen.GetPixel(60, 50), withColour ? 0xFF2080C0u : 0xFFFFFFFFu) << "beyond the schematic's extent";
        window.DestroyWindow();
    }
}

// --- Zoom, full screen, focus mode, quit

class RecordingFrame : public IStandaloneFrame {
public:
    void SetZoom(float factor) override { zooms.push_back(factor); }
    void OnModuleGuiResized(CInst*) override { ++resized; }
    void ToggleFullScreen() override { ++fullScreens; }
    void Quit() override { ++quits; }

    std::vector<float> zooms;
    int resized = 0;
    int fullScreens = 0;
    int quits = 0;
};

// The main window of an editing application: it records the notifications and closes.
class RecordingMainWindow : public CWnd {
public:
    struct Notification {
        WPARAM code;
        MainWindowNotification record;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && lParam) {
            Notification n{wParam, {}};
            // The record is copied because lParam points to the sender's memory, which need not
            // outlive the handling of this message.
            std::memcpy(&n.record, reinterpret_cast<const void*>(lParam), sizeof n.record);
            notifications.push_back(n);
        }
        if (message == WM_CLOSE) {
            ++closes;
            // The default handling of WM_CLOSE would destroy the window. Returning here keeps it
            // alive, so a test can count the requests and go on using it.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Notification> notifications;
    int closes = 0;
};

// The window that shows the engine, as far as these components ask it.
class MainWindowOwner : public ISchematicWindow {
public:
    bool IsVisible() override { return true; }
    void RedrawNow() override {}
    void RedrawComponent(CInst*) override {}
    void RedrawComponentRect(CInst*, const RECT&) override {}
    void PaintComponentDirect(CInst*, bool) override {}
    void RefreshNavStrip(bool) override {}
    void TakeFocus() override {}
    void CaptureMouse() override {}
    void RecordStateChange(CInst&, CStateData*) override {}
    HWND GetWindowHandle() override { return self; }
    HWND GetMainWindowHandle() override { return main; }

    HWND self = nullptr;
    HWND main = nullptr;
};

class WindowComponents : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        mainWindow.CreateEx(0, nullptr, "main", WS_CHILD, 0, 0, 10, 10, host);
        // The final 7 is the child window's control id, which the tests expect back as sourceId in
        // a notification.
        view.CreateEx(0, nullptr, "view", WS_CHILD, 0, 0, 10, 10, host, 7);
        owner.self = view.GetSafeHwnd();
        owner.main = mainWindow.GetSafeHwnd();
        synth.Window().SetSchematicWindow(&owner);
    }
    // The engine is the first member declared and so the last destroyed. It would outlive the
    // owner and the frame it points to, so both pointers are cleared here. FocusModeFlag is global
    // and would carry over into the next test.
    void TearDown() override {
        synth.Window().SetSchematicWindow(nullptr);
        synth.Window().SetStandaloneFrame(nullptr);
        FocusModeFlag = false;
        HeadlessWindowTest::TearDown();
    }
    CInst* Make(int typeId) {
        std::unique_ptr<CInst> made = CreateComponent(typeId, &synth, synth.GetRootModule(), 5, 5);
        // The raw pointer is taken before the move; the root module owns the component from then
        // on.
        CInst* component = made.get();
        synth.GetRootModule()->GetContents().AddComponent(std::move(made));
        return component;
    }
    // Adds an int source to the root module and links it to the component's input 0, so the test
    // sets a value through intValue and the component pulls it when triggered.
    ScriptedComponent* IntSource(CInst& component) {
        auto* source = static_cast<ScriptedComponent*>(
            synth.GetRootModule()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, synth.GetRootModule())));
        source->AddOutput(kInt);
        ConnectComponents(*synth.GetRootModule(), source->Out(0),
                          *dynamic_cast<CConnectorIn*>(component.GetInputForLink(0)));
        return source;
    }

    CSynth synth;
    RecordingMainWindow mainWindow;
    CWnd view;
    MainWindowOwner owner;
    RecordingFrame frame;
};

TEST_F(WindowComponents, ZoomStepsGiveTheirFactorsToTheFrame) {
    ScopedRunMode program{kStandaloneProgramRunMode};
    synth.Window().SetStandaloneFrame(&frame);
    CInst* zoom = Make(kExeZoom);
    ScriptedComponent* step = IntSource(*zoom);
    // Steps 0 to 6 cover the table from 0.25 to 2.0. Steps 7 and -1 lie outside it and still reach
    // the frame, as a factor of 0.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, -1}) {
        step->intValue = n;
        zoom->L2R_TriggerId(synth.NextTriggerId(), 1);
    }
    zoom->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(frame.zooms, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 0.0f, 0.0f}))
        << "input 0 applies nothing";
    EXPECT_TRUE(mainWindow.notifications.empty()) << "the frame takes it";
}

TEST_F(WindowComponents, WithoutAFrameTheEditorsMainWindowGetsTheZoomRecord) {
    ScopedRunMode editor{kEditingEnvironmentRunMode};
    CInst* zoom = Make(kExeZoom);
    ScriptedComponent* step = IntSource(*zoom);
    step->intValue = 6;
    zoom->L2R_TriggerId(synth.NextTriggerId(), 1);
    ASSERT_EQ(mainWindow.notifications.size(), 1u);
    // This reference points into a vector that grows with the next notification, so it is used up
    // before the full screen trigger below; the second record is then indexed afresh.
    const auto& sent = mainWindow.notifications[0];
    EXPECT_EQ(sent.code, kZoomOrPanelSizeNotification);
    // Checks the number itself next to the named constant, so changing the constant's value fails
    // the test.
    EXPECT_EQ(sent.code, WPARAM(99004));
    EXPECT_EQ(sent.record.source, view.GetSafeHwnd());
    EXPECT_EQ(sent.record.sourceId, 7u);
    EXPECT_EQ(sent.record.code, 0u);
    EXPECT_FLOAT_EQ(sent.record.zoom, 2.0f);
    EXPECT_EQ(sent.record.flag, 0);

    Make(kFullScreen)->L2R_TriggerId(synth.NextTriggerId(), 0);
    ASSERT_EQ(mainWindow.notifications.size(), 2u);
    EXPECT_EQ(mainWindow.notifications[1].code, WPARAM(99005));
    EXPECT_EQ(mainWindow.notifications[1].record.source, view.GetSafeHwnd());
}

TEST_F(WindowComponents, OutsideTheEditorNothingIsSent) {
    CInst* zoom = Make(kExeZoom);
    CInst* fullScreen = Make(kFullScreen);
    CInst* focus = Make(kFocusMode);
    CInst* quit = Make(kQuitExe);
    // The flag is set so that the run mode, and not a cleared flag, is what keeps the focus
    // component from closing the window.
    FocusModeFlag = true;
    for (int mode : {kPluginRunMode, kStandaloneProgramRunMode}) {
        ScopedRunMode runMode{mode};
        zoom->L2R_TriggerId(synth.NextTriggerId(), 1);
        fullScreen->L2R_TriggerId(synth.NextTriggerId(), 0);
        focus->L2R_TriggerId(synth.NextTriggerId(), 0);
        quit->L2R_TriggerId(synth.NextTriggerId(), 0);
    }
    // A close request is posted, so without pumping the messages the count of zero would prove
    // nothing.
    PumpPendingMessages();
    EXPECT_TRUE(mainWindow.notifications.empty());
    EXPECT_EQ(mainWindow.closes, 0);
}

TEST_F(WindowComponents, TheFrameTakesFullScreenAndQuit) {
    synth.Window().SetStandaloneFrame(&frame);
    Make(kFullScreen)->L2R_TriggerId(synth.NextTriggerId(), 0);
    Make(kQuitExe)->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(frame.fullScreens, 1);
    EXPECT_EQ(frame.quits, 1);
    EXPECT_TRUE(mainWindow.notifications.empty());
}

TEST_F(WindowComponents, FocusModeClosesTheMainWindowOnlyWhileTheFlagIsSet) {
    ScopedRunMode editor{kEditingEnvironmentRunMode};
    CInst* focus = Make(kFocusMode);
    focus->L2R_TriggerId(synth.NextTriggerId(), 0);
    PumpPendingMessages();
    EXPECT_EQ(mainWindow.closes, 0);
    FocusModeFlag = true;
    focus->L2R_TriggerId(synth.NextTriggerId(), 0);
    // Because the request is posted, the trigger returns before the window starts to close; the
    // pump below is what delivers it.
    EXPECT_EQ(mainWindow.closes, 0) << "posted, not sent";
    PumpPendingMessages();
    EXPECT_EQ(mainWindow.closes, 1);
}

TEST_F(WindowComponents, APanelOfTheRootsModuleResizedReachesTheFrameOrInFocusModeTheMainWindow) {
    ScopedRunMode editor{kEditingEnvironmentRunMode};
    CInst* module = Make(1);
    auto* inner = dynamic_cast<CInstCustom*>(module);
    ASSERT_NE(inner, nullptr);
    // The panel sits inside a module that is itself placed in the root, one level below the module
    // being shown.
    CInst* panel = inner->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, inner));
    synth.Window().SetStandaloneFrame(&frame);
    synth.HostWrapper().OnModuleGuiResized(panel);
    EXPECT_EQ(frame.resized, 1);
    EXPECT_TRUE(mainWindow.notifications.empty());

    FocusModeFlag = true;
    // The second half depends on the root being the current module, so that is made sure of before
    // the resize is reported again.
    ASSERT_EQ(synth.GetCurrentModule(), synth.GetRootModule());
    synth.HostWrapper().OnModuleGuiResized(panel);
    EXPECT_EQ(frame.resized, 1) << "focus mode tells the editor only";
    ASSERT_EQ(mainWindow.notifications.size(), 1u);
    EXPECT_EQ(mainWindow.notifications[0].code, kZoomOrPanelSizeNotification);
    // A resize uses the same notification code as a zoom. The record tells them apart: flag 1 with
    // a zoom of 0 here, flag 0 with the factor for a zoom step.
    EXPECT_EQ(mainWindow.notifications[0].record.flag, 1);
    EXPECT_EQ(mainWindow.notifications[0].record.zoom, 0.0f);
}

TEST(ExeZoomFactor, StepsOutsideTheTableGiveZero) {
    EXPECT_FLOAT_EQ(CInstExeZoom::ZoomFactor(3), 1.0f);
    // 7 is the first step past the table's end and -1 the last before its start; the two extreme
    // values check that a far-off step is rejected as well.
    for (int n : {7, -1, 1000, INT32_MIN}) EXPECT_EQ(CInstExeZoom::ZoomFactor(n), 0.0f) << n;
}

}  // namespace
