// The start-up's load path and script, and the global functions component code calls: what they
// answer, post, play and read.
#include "ruby/RubyGlobalFunctions.h"

#include <gtest/gtest.h>

#include <ruby.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/FileUtils.h"
#include "platform/RunMode.h"
#include "platform/win32/PlaySound.h"
#include "ruby/CTimedEventMessageBox.h"
#include "ruby/CTimedEventShowCursor.h"
#include "ruby/RubyEditRemoval.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/MissingTool.h"
#include "support/RubyEditRecord.h"
#include "support/RubyEval.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"
#include "support/TempFolder.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"
#include "support/WaveFileBytes.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"

namespace {

namespace ct = connector_types;
using qm::test::RubyEval;
using qm::test::ScopedPreference;

// A negative range takes the last three entries, so their order is fixed as well: the library
// folder, then RubyBin64 under the install folder, then RubyBin64 under the executable's folder.
// Scripts therefore find a file in an earlier load path entry before one of the same name in these
// three.
TEST(RubyLoadPath, TheThreeFoldersEndTheLoadPathWithForwardSlashes) {
    EXPECT_EQ(RubyEval("[$INSTALL_PATH.include?('\\\\'), $EXE_PATH.include?('\\\\'), $INSTALL_PATH.empty?]"),
              "[false, false, false]");
    EXPECT_EQ(RubyEval("$LOAD_PATH[-3..] == [$INSTALL_PATH + '/RubyInc', $INSTALL_PATH + '/RubyBin64', "
                       "$EXE_PATH + '/RubyBin64']"),
              "true");
    // Ruby puts the folders named in RUBYLIB ahead of its own entries, which would move the index,
    // so the exact position is checked only when that variable is unset.
    if (!std::getenv("RUBYLIB")) {
        EXPECT_EQ(RubyEval("$LOAD_PATH.index($INSTALL_PATH + '/RubyInc')"), "8");
    }
    // The conversion changes the separators and keeps the one at the end.
    EXPECT_EQ(RubyFolderText("C:\\Program Files\\Quillmere\\"), "C:/Program Files/Quillmere/");
}

// Outside the editing run mode there is no application folder: no entry is built on an empty one.
TEST(RubyLoadPath, OutsideTheEditingModeOnlyTheLibraryFolderIsSearched) {
    qm::test::ScopedRunMode plugin{2};
    // The values go into a global because separate evaluations below read them back. The dup
    // matters: the load path is changed in place, so a saved reference would change along with it
    // and nothing could be compared or restored.
    EXPECT_EQ(RubyEval("saved = [$LOAD_PATH.dup, $INSTALL_PATH, $EXE_PATH]; $qm_saved = saved; nil"), "nil");
    qm::test::OnRubyThread([] { DefineLoadPath(GetRubyInterpreterHost()); });
    // Exactly one entry is added, RubyBin64 under the executable's folder. An entry '/RubyInc' is
    // what joining an empty install path with the folder name would have produced.
    EXPECT_EQ(RubyEval("[$INSTALL_PATH, $LOAD_PATH.size - $qm_saved[0].size, $LOAD_PATH[-1] == $EXE_PATH + "
                       "'/RubyBin64', $LOAD_PATH.include?('/RubyInc')]"),
              "[\"\", 1, true, false]");
    // The interpreter is shared by the whole process, so later tests need the old values back. The
    // array is refilled with replace because Ruby does not allow $LOAD_PATH itself to be assigned.
    RubyEval("$LOAD_PATH.replace($qm_saved[0]); $INSTALL_PATH = $qm_saved[1]; $EXE_PATH = $qm_saved[2]");
}

TEST(RubyStartupScript, InvertedColoursIsFalseAndExecRunsLikeSystem) {
    EXPECT_EQ(RubyEval("invertedColours"), "false");
    // Ruby's own exec replaces the process and does not return. The third element can appear only
    // if both calls came back, each with the command's success as its value.
    EXPECT_EQ(RubyEval("[exec('true'), exec('false'), :still_here]"), "[true, false, :still_here]");
}

TEST(RubyGoalText, TheValueFollowsACompletedFlagAndATextWithoutACommaIsSkipped) {
    struct Case {
        const char* text;
        bool parsed;
        const char* key;
        std::int32_t value;
    };
    // The number after the flag counts only when the flag is 1: "name,1,42" gives 42, while
    // "name,0,42" gives -1. In "a b,1,7,9" the value ends at the next comma, giving 7, and
    // "short,1" has a completed flag but no number, giving 0.
    for (const Case& c : {Case{"name,1,42", true, "name", 42}, Case{"name,0,42", true, "name", -1},
                          Case{"a b,1,7,9", true, "a b", 7}, Case{"short,1", true, "short", 0},
                          Case{"no comma", false, "", 0}, Case{"", false, "", 0}}) {
        CString key;
        std::int32_t value = 0;
        EXPECT_EQ(ParseGoalText(c.text, key, value), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(key, c.key) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Gives each test a synth with a loaded Ruby component and a schematic window, so that expressions
// run as that component's code and the GUI events they post can be taken from the synth's queue.
// Nothing else empties that queue here; a test sees an event only through NextGuiEvent.
class RubyGlobalFunctionsTest : public ::testing::Test {
protected:
    RubyGlobalFunctionsTest() {
        // The raw pointer is taken before ownership moves to the fixture, since the tests need the
        // concrete type while the removal at the end takes the owning pointer.
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        component = made.get();
        owned = std::move(made);
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::RubyEditRecord("", {{ct::kFloat, "x"}}, {}).Get(),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        component->PostRunRuby(true);
        // messageBox answers nil and posts nothing while no schematic window is set, so the tests
        // that expect events depend on this line.
        synth.Window().SetSchematicWindow(&window);
    }
    // The order matters. Sound is stopped first, then the event still held and those still queued
    // are let go while the component they may point to exists, and only then is the component
    // handed over for removal. The calls on the interpreter thread come last, and all of this
    // happens before the synth, the module and the other members are destroyed.
    ~RubyGlobalFunctionsTest() override {
        PlaySoundA(nullptr, nullptr, 0);
        synth.Window().SetSchematicWindow(nullptr);
        if (guiEvent) ReleaseTimedEventToRuby(std::move(guiEvent), false);
        synth.GetTimedEventQueue().Clear();
        GetRubyEditRemoval().TakeForDelete(std::move(owned));
        qm::test::OnRubyThread([] {});
        qm::test::OnRubyThread([] {});
    }

    std::string Eval(const std::string& expression) { return RubyEval(expression, component); }
    // Takes the next GUI event, using a time far enough ahead that the posted ones are due. The
    // result is null when the queue is empty or the event is of another type. The fixture keeps
    // ownership, so the pointer is good only until the next call, which first releases the
    // previous event to Ruby.
    template <typename Event>
    Event* NextGuiEvent() {
        if (guiEvent) ReleaseTimedEventToRuby(std::move(guiEvent), false);
        guiEvent = synth.GetTimedEventQueue().PopDueGui(1e9);
        return dynamic_cast<Event*>(guiEvent.get());
    }
    // Creates the parent folders too, so a name such as "songs/beep.wav" works in an empty
    // temporary folder, and returns the full path for use in a script.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder.Path() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        qm::test::WriteFileBytes(path, bytes);
        return path;
    }
    // 400 samples at 8000 a second last 50 ms, which keeps the synchronous playSound case short.
    static std::vector<std::uint8_t> ShortWave() {
        return qm::test::SimpleWave(1, 1, 8000, 16, qm::test::Pcm16(std::vector<std::int16_t>(400, 1000)));
    }

    // Members are built from here down and destroyed in reverse, so the run mode, the timer hold
    // and the preference are in force before the synth exists and are undone only after it has
    // gone.
    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    CSynth synth;
    TestModule module{&synth};
    FakeSchematicWindow window;
    // Empty once the destructor has handed the component over; component must not be used after
    // that.
    std::unique_ptr<CInst> owned;
    CInstRubyEdit* component = nullptr;
    std::unique_ptr<CTimedEventBase> guiEvent;
    qm::test::TempFolder folder;
};

TEST_F(RubyGlobalFunctionsTest, MessageBoxPostsIdTextTitleAndTheStyleItsWordsName) {
    struct Case {
        const char* call;
        std::int32_t id;
        const char* text;
        const char* caption;
        std::uint32_t style;
    };
    // A single argument is the text, with id 0 and the title "Alert". Style words are found in any
    // letter case and with any of the separators used here, and their bits add up: YesNo 4,
    // Question 0x20 and DefButton2 0x100 make 0x124. YESNOCANCEL counts as 3 without the 4 of the
    // YesNo inside it, so with 0x40 and 0x200 it gives 0x243. With two default buttons named, the
    // first decides: defbutton1 adds nothing and defbutton3's 0x200 stays out.
    for (const Case& c : {Case{"messageBox 'text'", 0, "text", "Alert", 0},
                          Case{"messageBox 7, 'q', 'Ask', 'YesNo Question DefButton2'", 7, "q", "Ask", 0x124},
                          Case{"messageBox 1, 'w', 'T', 'okcancel+warning'", 1, "w", "T", 0x31},
                          Case{"messageBox 1, 'd', 'T', 'defbutton1 defbutton3'", 1, "d", "T", 0},
                          Case{"messageBox 2, 'n', 'T', 'YESNOCANCEL information defbutton3'", 2, "n", "T", 0x243},
                          Case{"messageBox 3, 'e', 'T', :retrycancel_hand", 3, "e", "T", 0x15}}) {
        EXPECT_EQ(Eval(c.call), "true") << c.call;
        auto* box = NextGuiEvent<CTimedEventMessageBox>();
        ASSERT_NE(box, nullptr) << c.call;
        EXPECT_EQ(box->GetKindName(), "MessageBox");
        EXPECT_EQ(box->id, c.id) << c.call;
        EXPECT_EQ(box->text, c.text) << c.call;
        EXPECT_EQ(box->caption, c.caption) << c.call;
        EXPECT_EQ(box->style, c.style) << c.call;
        // The event carries the component whose code made the call.
        EXPECT_EQ(box->component, component);
    }
}

TEST_F(RubyGlobalFunctionsTest, MessageBoxWithoutAWindowOrArgumentsPostsNothingAndChecksItsTexts) {
    EXPECT_EQ(Eval("messageBox"), "nil");
    EXPECT_EQ(Eval("messageBox 1, 5"), "<TypeError>");
    // A Symbol is refused as a title, although the style argument takes one.
    EXPECT_EQ(Eval("messageBox 1, 'x', :title"), "<TypeError>");
    // The function is reachable from any object through send, but a receiver that is not a
    // component raises.
    EXPECT_EQ(Eval("Object.new.send(:messageBox, 'x')"), "<TypeError>");
    synth.Window().SetSchematicWindow(nullptr);
    EXPECT_EQ(Eval("messageBox 'x'"), "nil");
    // Checked once at the end, so it covers the failed calls above as well as the one without a
    // window.
    EXPECT_EQ(NextGuiEvent<CTimedEventBase>(), nullptr);
}

TEST_F(RubyGlobalFunctionsTest, AlertShowsItsTextAtOnceAndNeedsAString) {
    CapturingMessageSink sink;
    EXPECT_EQ(RubyEval("alert 'Hello'"), "nil");
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, "Hello");
    EXPECT_EQ(sink.MessageBoxes()[0].type, MB_OK);
    // The rejected argument raises before anything is shown, so the count below stays at one.
    EXPECT_EQ(RubyEval("alert 5"), "<TypeError>");
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
}

// With the running component's editor shown, alert is a box on the editor's screen that the run
// waits for; nothing of it goes to the message sink.
TEST_F(RubyGlobalFunctionsTest, WithTheEditorShownAlertWaitsForItsBoxToClose) {
    qm::test::X11WindowRig rig(100, 80, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    CWnd editor;
    ASSERT_TRUE(editor.CreateEx(0, nullptr, "editor", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, static_cast<HWND>(rig.Host().Id())));
    CapturingMessageSink sink;
    // Started before the alert because the alert blocks this thread until its box is closed. With
    // --sync the tool waits for a window of that title to appear and then sends it Return.
    const pid_t user = qm::test::StartXdotool({"search", "--sync", "--name", "^Quillmere$", "key", "--window", "%1", "Return"});
    // The symbol is the value of the statement after alert, so it comes back only once the box has
    // closed and the run has gone on.
    EXPECT_EQ(Eval("alert 'Hello'; :closed"), ":closed");
    // A zero exit status shows that the box was really found and sent the key, not that alert
    // returned without one.
    EXPECT_EQ(qm::test::WaitForChildProcess(user), 0);
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(RubyGlobalFunctionsTest, ShowCursorHidesOnlyForFalse) {
    // This is not Ruby's own notion of truth: nil shows the cursor although Ruby treats it as
    // false. 0 is true in Ruby and shows it too.
    for (const auto& [argument, show] : {std::pair{"nil", 1}, std::pair{"false", 0}, std::pair{"true", 1},
                                         std::pair{"0", 1}}) {
        EXPECT_EQ(Eval(std::string("showCursor ") + argument), "nil");
        auto* cursor = NextGuiEvent<CTimedEventShowCursor>();
        ASSERT_NE(cursor, nullptr) << argument;
        EXPECT_EQ(cursor->show, show) << argument;
    }
}

TEST_F(RubyGlobalFunctionsTest, PlaySoundPlaysWithTheModesFlagsAndStops) {
    const std::string wave = Write("beep.wav", ShortWave());
    struct Case {
        std::string call;
        bool stop;
        DWORD flags;
        bool played;
    };
    // The flags are the Windows ones: 0x20000 for a file name, 2 for no default sound and 1 for
    // asynchronous play. 'Sync' drops the 1, giving 0x20002, and 'loop' adds 8, giving 0x2000B. A
    // Symbol as mode has no effect, so :sync plays like a call without a mode. No argument, an
    // empty text or a non-String stops the sound and still answers true.
    for (const Case& c : {Case{"playSound '" + wave + "'", false, 0x20003, true},
                          Case{"playSound '" + wave + "', 'Sync'", false, 0x20002, true},
                          Case{"playSound '" + wave + "', 'loop'", false, 0x2000B, true},
                          Case{"playSound '" + wave + "', :sync", false, 0x20003, true},
                          Case{"playSound", true, 0, false},
                          Case{"playSound ''", true, 0, false},
                          Case{"playSound 5", true, 0, false}}) {
        EXPECT_EQ(Eval(c.call), "true") << c.call;
        const SoundRequest request = GetLastSoundRequest();
        EXPECT_EQ(request.stop, c.stop) << c.call;
        EXPECT_EQ(request.flags, c.flags) << c.call;
        EXPECT_EQ(request.played, c.played) << c.call;
        if (!c.stop) {
            EXPECT_EQ(request.sound, wave.c_str());
        }
    }
    // A looping sound plays until a call without a file stops it.
    Eval("playSound '" + wave + "', 'LOOP'");
    // A machine without a sound device cannot keep a loop going, so this is checked only when the
    // request reached one. The stop below must hold either way.
    if (GetLastSoundRequest().onDevice) {
        EXPECT_TRUE(IsSoundPlaying());
    }
    Eval("playSound");
    EXPECT_FALSE(IsSoundPlaying());
}

TEST_F(RubyGlobalFunctionsTest, AMissingSoundIsLookedForInTheSchematicFolderAndANonWaveFilePlaysNothing) {
    Write("songs/beep.wav", ShortWave());
    synth.Session().SetSchematicPath(CString((folder.Path() + "/songs/song.qms").c_str()));
    EXPECT_EQ(Eval("playSound 'beep.wav'"), "true");
    // The name is not found as given, so the folder of the schematic's path is put in front of it,
    // and the request records that full path.
    EXPECT_EQ(GetLastSoundRequest().sound, (folder.Path() + "/songs/beep.wav").c_str());
    EXPECT_TRUE(GetLastSoundRequest().played);
    const std::string text = Write("notes.txt", {'n', 'o', 't', 'e', 's'});
    EXPECT_EQ(Eval("playSound '" + text + "'"), "true");
    EXPECT_EQ(GetLastSoundRequest().sound, text.c_str());
    // The file exists, so a request is made and recorded, but its content is not a wave and it
    // fails to play. The script still gets true.
    EXPECT_FALSE(GetLastSoundRequest().played);
    // Without a schematic folder a missing file is not tried at all.
    synth.Session().SetSchematicPath(CString());
    EXPECT_EQ(Eval("playSound 'elsewhere.wav'"), "true");
    // The last request is still the one for notes.txt, which shows that no new request was made.
    EXPECT_EQ(GetLastSoundRequest().sound, text.c_str());
}

// A schematic file whose head holds the goals: (name, completed, seconds).
std::vector<std::uint8_t> GoalFile(const std::vector<std::tuple<std::string, int, int>>& goals) {
    qm::test::ArchiveBytes bytes;
    bytes.U16(160).I32(static_cast<std::int32_t>(goals.size()));
    for (const auto& [name, completed, seconds] : goals) {
        bytes.ShortString(name).I32(completed);
        // The seconds are present only for a completed goal. A reader that expected them after a 0
        // would take the next goal's name for a number.
        if (completed == 1) bytes.I32(seconds);
    }
    return bytes.Get();
}

TEST_F(RubyGlobalFunctionsTest, GoalDataNestsFoldersAndListsModuleFilesOnlyInFoldersWithoutSubfolders) {
    std::filesystem::create_directories(folder.Path() + "/root/A");
    // "again" appears twice on purpose: the later entry wins, so its 5 gives way to -1, the value
    // of a goal not completed.
    Write("root/B/lesson.qmm", GoalFile({{"first", 1, 42}, {"second", 0, 0}, {"again", 1, 5}, {"again", 0, 0}}));
    // Holds valid goals, so only its extension can keep it out of the result.
    Write("root/B/readme.txt", GoalFile({{"ignored", 1, 1}}));
    // The head is complete but the count breaks off after one byte. The file is still listed, with
    // an empty Hash, and its upper-case extension is accepted.
    Write("root/B/broken.QMM", {0xA0, 0x00, 0x05});
    // Lies beside subfolders, so its goals must not show up under 'root'.
    Write("root/top.qmm", GoalFile({{"unlisted", 1, 1}}));
    // A link to a folder with module files; the keys below hold only A and B, so links are not
    // followed as subfolders.
    std::filesystem::create_directory_symlink(folder.Path() + "/root/B", folder.Path() + "/root/Link");
    const std::string call = "d = extractGoalData('" + folder.Path() + "/root'); ";
    EXPECT_EQ(Eval(call + "[d.keys, d['root'].keys.sort, d['root']['A'], d['root']['B'].keys.sort]"),
              "[[\"root\"], [\"A\", \"B\"], {}, [\"broken\", \"lesson\"]]");
    EXPECT_EQ(Eval(call + "[d['root']['B']['lesson'], d['root']['B']['broken']]"),
              "[{\"first\"=>42, \"second\"=>-1, \"again\"=>-1}, {}]");
    EXPECT_EQ(Eval(call + "d['root']['B'].keys.first.encoding.name"), "\"Windows-1252\"");
    // A folder without subfolders stands for itself; a non-String gives an empty Hash, whatever
    // the receiver.
    EXPECT_EQ(Eval("h = extractGoalData('" + folder.Path() + "/root/B/'); [h.keys, h[''].keys.sort]"),
              "[[\"\"], [\"broken\", \"lesson\"]]");
    // The argument is looked at before the receiver: a non-String answers an empty Hash even on a
    // plain object, while the String on the next line gets as far as the receiver check and
    // raises.
    EXPECT_EQ(Eval("[extractGoalData(5), Object.new.send(:extractGoalData, nil)]"), "[{}, {}]");
    EXPECT_EQ(Eval("Object.new.send(:extractGoalData, 'x')"), "<TypeError>");
}

TEST_F(RubyGlobalFunctionsTest, SchematicLocationSplitsTheSchematicPath) {
    synth.Session().SetSchematicPath("C:\\songs\\demo\\tune.qms");
    // The folder comes without its closing backslash. With no schematic path both keys are still
    // there, holding empty texts, so a script can read them without checking for nil.
    EXPECT_EQ(Eval("schematicLocation"), "{:folder=>\"C:\\\\songs\\\\demo\", :filename=>\"tune.qms\"}");
    synth.Session().SetSchematicPath(CString());
    EXPECT_EQ(Eval("schematicLocation"), "{:folder=>\"\", :filename=>\"\"}");
}

}  // namespace
