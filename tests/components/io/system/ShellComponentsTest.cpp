// The shell and external code components: programs started with argument vectors (stub programs
// on PATH record what they receive), the wait for a program on a worker, web addresses, and the
// frame function of a native library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "components/io/system/CInstFrameDll.h"
#include "components/io/system/CInstShellExecute.h"
#include "core/CTimedEventQueue.h"
#include "core/ConnectorTypeIds.h"
#include "TestPaths.h"
#include "platform/win32/AudioThread.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeFrameValueBridge.h"
#include "support/MidiComponents.h"
#include "support/ScopedEnvironment.h"
#include "support/StubPrograms.h"
#include "support/TempFolder.h"
#include "support/ThreadRoleCheckRecorder.h"
#include "support/TimerHeldOff.h"

namespace {

namespace fs = std::filesystem;
using namespace connector_types;
using namespace std::chrono_literals;
using qm::test::StubPrograms;

constexpr int kShellExecute = 286;
constexpr int kWebURL = 455;
constexpr int kFrameDll = 1069;

class ShellExecute : public MidiComponentTest {
protected:
    // Inputs 0 and 1 carry the command and the file text, input 2 runs, and input 3 tells it not
    // to wait. Input 2 gets no source here, so the tests trigger it directly.
    ShellExecute() {
        shell = Make<CInstShellExecute>(kShellExecute);
        command = Source(*shell, 0, kString);
        file = Source(*shell, 1, kString);
        dontWait = Source(*shell, 3, kBoolean);
        done = Sink(*shell, 0, kTrigger);
    }
    // The three values are put in place first, because the trigger on input 2 acts on what the
    // sources hold at that moment.
    void Run(const std::string& c, const std::string& f, bool noWait = false) {
        command->stringValue = CString(c.c_str());
        file->stringValue = CString(f.c_str());
        dontWait->boolValue = noWait;
        shell->L2R_TriggerId(synth.NextTriggerId(), 2);
    }
    // The count is the total since the fixture was made, so a second run in the same test waits
    // for 2. The completion trigger travels through the timed event queue and reaches the sink
    // when this loop dispatches it. The deadline turns a lost trigger into a failure instead of a
    // hang.
    bool DispatchUntilDone(std::size_t count, std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            synth.GetTimedEventQueue().DispatchGuiEvents();
            // Checked before the deadline, so a trigger delivered by the last dispatch still
            // counts.
            if (done->triggers.size() >= count) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
    }

    StubPrograms stubs;
    CapturingMessageSink sink;
    CInstShellExecute* shell;
    ScriptedComponent* command;
    ScriptedComponent* file;
    ScriptedComponent* dontWait;
    ScriptedComponent* done;
};

TEST_F(ShellExecute, ArgumentsAreSplitAtSpacesAndGroupedByQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
    };
    // Quotes group text without ending the word, so pre"fix suffix"post becomes the single
    // argument "prefix suffixpost". A closed empty pair gives an empty argument, while an unclosed
    // quote drops the argument it began in. Backslashes stay as they are, and runs of spaces
    // produce nothing.
    const Case cases[] = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"  prog   -c  \"x; y\"  ", {"prog", "-c", "x; y"}},
        {"/usr/bin/tool --flag=1 /tmp/a\\b", {"/usr/bin/tool", "--flag=1", "/tmp/a\\b"}},
        {"pre\"fix suffix\"post", {"prefix suffixpost"}},
        {"one \"\" three", {"one", "", "three"}},
        {"kept \"unclosed rest", {"kept"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> split;
        for (const CString& argument : CInstShellExecute::SplitArguments(c.text)) split.emplace_back(argument.View());
        EXPECT_EQ(split, c.arguments) << c.text;
    }
}

TEST_F(ShellExecute, AProgramGetsItsArgumentsAsTheyWereGroupedAndNoShellSeesThem) {
    const std::string program = stubs.Add("record");
    Run(program, "a \"b c\" d");
    ASSERT_TRUE(DispatchUntilDone(1));
    EXPECT_EQ(stubs.ArgumentsOf("record"), (std::vector<std::string>{"a", "b c", "d"}));

    // Removes the first run's record, so the arguments read below can only come from the second
    // run.
    fs::remove(stubs.Folder() + "/record.args");
    // This file would appear only if something interpreted the shell syntax in the arguments, so
    // its absence is the proof.
    const std::string marker = stubs.Folder() + "/made-by-a-shell";
    // The backtick part is not quoted, so it splits at its space into two arguments that keep
    // their backticks. The quoted parts arrive whole, with semicolon, bar and dollar sign as plain
    // characters.
    Run("record", "\"x;touch " + marker + "\" \"|\" \"$(touch " + marker + ")\" `touch " + marker + "`");
    ASSERT_TRUE(DispatchUntilDone(2)) << "a bare name is found on PATH";
    EXPECT_EQ(stubs.ArgumentsOf("record"),
              (std::vector<std::string>{"x;touch " + marker, "|", "$(touch " + marker + ")", "`touch", marker + "`"}));
    EXPECT_FALSE(fs::exists(marker)) << "no shell ran";
}

TEST_F(ShellExecute, WaitingFiresAfterTheProgramEndsAndNotWaitingAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    Run("sh", "-c \"sleep 0.2; echo x\"");
    EXPECT_EQ(done->triggers.size(), 0u) << "the trigger does not block";
    ASSERT_TRUE(DispatchUntilDone(1));
    // The program sleeps for 200 ms; the limit of 190 leaves a little room for clock rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 190ms);

    const auto again = std::chrono::steady_clock::now();
    // The second trigger is counted without dispatching the queue, so it was sent from within the
    // run call. The 400 ms limit lies below the program's 500 ms sleep, so waiting for the program
    // would fail the test.
    Run("sh", "-c \"sleep 0.5\"", true);
    EXPECT_EQ(done->triggers.size(), 2u) << "input 3 true: at once";
    EXPECT_LT(std::chrono::steady_clock::now() - again, 400ms);
}

// Waiting is switched on in all three runs, yet the count rises without any dispatch: when no
// program starts there is nothing to wait for. The cases are a path that does not exist, an empty
// command and a name missing from PATH.
TEST_F(ShellExecute, AMissingProgramAndAnEmptyCommandFireAtOnce) {
    Run(stubs.Folder() + "/no-such-program", "x");
    EXPECT_EQ(done->triggers.size(), 1u);
    Run("", "");
    EXPECT_EQ(done->triggers.size(), 2u);
    Run("no-such-program-on-path", "");
    EXPECT_EQ(done->triggers.size(), 3u);
}

TEST_F(ShellExecute, AVeryLongCommandLineRunsWhole) {
    stubs.Add("record");
    // The 2000 characters contain no space, so they must arrive as one argument with nothing cut
    // off.
    const std::string longArgument(2000, 'q');
    Run("record", longArgument);
    ASSERT_TRUE(DispatchUntilDone(1));
    EXPECT_EQ(stubs.ArgumentsOf("record"), std::vector<std::string>{longArgument});
}

TEST_F(ShellExecute, OpenHandsTheFileToTheDefaultApplicationAsOneArgument) {
    stubs.Add("xdg-open");
    // The word "open" acts as a verb here, not as a program name. The file text is then passed on
    // unsplit, so the space in the name does not break it into two arguments.
    Run("open", "/home/me/my song.wav");
    EXPECT_EQ(done->triggers.size(), 1u) << "at once";
    EXPECT_EQ(stubs.ArgumentsOf("xdg-open"), std::vector<std::string>{"/home/me/my song.wav"});
}

TEST_F(ShellExecute, RunasGoesThroughPkexecAndWithoutItNothingRuns) {
    const std::string program = stubs.Add("tool");
    // Without pkexec both a bare "runas" and one naming a program still fire the output, so a
    // patch waiting for the trigger goes on. The debug text has to name the program that is
    // missing.
    Run("runas", "x");
    Run("runas   " + program, "x \"y z\"");
    EXPECT_EQ(done->triggers.size(), 2u);
    EXPECT_FALSE(stubs.Ran("tool")) << "no pkexec on PATH";
    EXPECT_NE(sink.DebugText().find("pkexec"), std::string::npos);

    // The same component finds pkexec as soon as it is on PATH, so the earlier failure must not be
    // remembered. The program named after "runas" becomes the first argument, without the extra
    // spaces, followed by the split file text.
    stubs.Add("pkexec");
    Run("runas   " + program, "x \"y z\"");
    EXPECT_EQ(stubs.ArgumentsOf("pkexec"), (std::vector<std::string>{program, "x", "y z"}));
    EXPECT_FALSE(stubs.Ran("tool")) << "pkexec runs it, the stub only records";
    EXPECT_EQ(done->triggers.size(), 3u);
}

TEST_F(ShellExecute, LinkingTheRunInputRunsNothing) {
    stubs.Add("record");
    command->stringValue = "record";
    // A usable command is set before the link is made, so a run started by the linking itself
    // would leave a record.
    ScriptedComponent* run = Source(*shell, 2, kTrigger);
    (void)run;
    EXPECT_FALSE(stubs.Ran("record"));
    EXPECT_EQ(done->triggers.size(), 0u);
}

TEST_F(ShellExecute, DeletedWhileWaitingItReturnsPromptlyAndFiresNothing) {
    Run("sleep", "5");
    const auto started = std::chrono::steady_clock::now();
    // Removal destroys the component while its worker still waits on a five second program. It
    // must return within 900 ms, so it cannot sit out the program, and the pointer must not be
    // used afterwards.
    root()->GetContents().RemoveComponent(shell);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 900ms);
    // Dispatching once more shows that no completion event for the deleted component was left in
    // the queue. The sink is a separate component and can still be read.
    synth.GetTimedEventQueue().DispatchGuiEvents();
    EXPECT_EQ(done->triggers.size(), 0u);
}

class WebUrl : public MidiComponentTest {
protected:
    WebUrl() {
        url = Make(kWebURL);
        address = Source(*url, 0, kString);
    }
    StubPrograms stubs;
    CapturingMessageSink sink;
    CInst* url;
    ScriptedComponent* address;
};

TEST_F(WebUrl, TheAddressOpensAsOneArgumentAndOneBeginningWithADashIsRefused) {
    stubs.Add("xdg-open");
    // An address with a leading dash could be taken as an option by the opening program, so it is
    // refused with a debug message.
    address->stringValue = "-x https://example.org/?a=1&b=2";
    url->L2R_TriggerId(synth.NextTriggerId(), 1);
    EXPECT_NE(sink.DebugText().find("refused"), std::string::npos);
    address->stringValue = "";
    url->L2R_TriggerId(synth.NextTriggerId(), 1);
    url->L2R_TriggerId(synth.NextTriggerId(), 0);
    // Gives a program started by mistake time to write its record before its absence is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stubs.Ran("xdg-open"));
    // The ampersand and the semicolon would end a command in a shell; here they have to stay part
    // of the one argument.
    address->stringValue = "https://example.org/?a=1&b=2;c";
    url->L2R_TriggerId(synth.NextTriggerId(), 1);
    EXPECT_EQ(stubs.ArgumentsOf("xdg-open"), std::vector<std::string>{"https://example.org/?a=1&b=2;c"});
    EXPECT_FALSE(url->TriggersOnLinkChange(1));
}

// --- Frame function

class FixtureLibrary {
public:
    // Opening a library that is already loaded gives another reference to the same copy. The
    // globals read here are therefore the ones the component's function writes.
    FixtureLibrary() : m_handle(dlopen(QM_TEST_EXTERNAL_DLL, RTLD_NOW)) {}
    ~FixtureLibrary() {
        if (m_handle) dlclose(m_handle);
    }
    template <typename T>
    T& Global(const char* name) {
        // The reference points into the library itself, so it is valid while the handle is open.
        // The cast checks nothing: the type must match the exported variable.
        return *static_cast<T*>(dlsym(m_handle, name));
    }
    std::int32_t& parameterCount() { return Global<std::int32_t>("qm_frame_parameter_count"); }
    float*& parameters() { return Global<float*>("qm_frame_parameters"); }
    float& firstParameter() { return Global<float>("qm_frame_first_parameter"); }

private:
    void* m_handle;
};

class FrameDll : public MidiComponentTest {
protected:
    // Input 0 takes the frames, and the path and function name come in on inputs 1 and 2. Input 3,
    // for parameters, is linked in the test that needs it.
    FrameDll() {
        dll = Make<CInstFrameDll>(kFrameDll);
        path = Source(*dll, 1, kString);
        function = Source(*dll, 2, kString);
    }
    // Nothing left for the timer once it runs again, before the engine goes.
    ~FrameDll() override { synth.GetTimedEventQueue().Clear(); }
    // Both strings are set before either input is triggered, so no lookup mixes a new path with a
    // name left from an earlier call.
    void Use(const char* library, const char* name) {
        path->stringValue = library;
        function->stringValue = name;
        dll->L2R_TriggerId(synth.NextTriggerId(), 1);
        dll->L2R_TriggerId(synth.NextTriggerId(), 2);
    }
    // The samples of the frame the component sent, or nothing when it sent none.
    std::vector<float> Pass(std::vector<float> samples, WORD input = 0) {
        // The event is local to this call, so what the component sends has to be a frame it holds
        // itself.
        FrameValueEvent event;
        event.samples = std::move(samples);
        dll->T_Event(&event, input);
        // The time lies far ahead, so the posted event counts as due whatever its own time is.
        std::unique_ptr<CTimedEventBase> posted = synth.GetTimedEventQueue().PopDue(1e9);
        auto* sent = dynamic_cast<PostedFrameEvent*>(posted.get());
        // An empty result stands both for nothing sent and for a sent frame without samples.
        if (!sent) return {};
        EXPECT_EQ(sent->output, &OutputOf(*dll, 0));
        // The cast relies on the fake bridge of this fixture, which supplies the frame holders.
        // The samples are copied out before the posted event is destroyed on return.
        auto* holder = static_cast<FakeFrameHolder*>(sent->holder);
        return std::vector<float>(holder->samples, holder->samples + holder->count);
    }

    // The sent frame waits in the queue for Pass, not for the engine's timer.
    qm::test::TimerHeldOff timerOff;
    // Members exist before the constructor body runs, so the bridge is in place when the component
    // is made. It counts the frames created, released and still alive.
    FakeFrameValueBridge bridge;
    FixtureLibrary library;
    CInstFrameDll* dll;
    ScriptedComponent* path;
    ScriptedComponent* function;
};

TEST_F(FrameDll, WithoutALibraryEveryFrameIsCopiedAndSentUnchanged) {
    EXPECT_EQ(Pass({1, 2, 3}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Pass({4, 5}), (std::vector<float>{4, 5}));
    EXPECT_EQ(Pass({}), std::vector<float>{});
    // Three passes of 3, 2 and 0 samples share one created frame, so a change of size must not
    // create another.
    EXPECT_EQ(bridge.created, 1) << "one frame of its own, resized";
}

TEST_F(FrameDll, TheFunctionDoublesTheSamplesInPlace) {
    Use(QM_TEST_EXTERNAL_DLL, "qm_frame_double");
    ASSERT_TRUE(dll->IsFunctionFound());
    EXPECT_EQ(Pass({1, -2, 0.5f}), (std::vector<float>{2, -4, 1}));
    // The function works in place on the component's own frame. Had the second pass started from
    // the first result it would give 4, -8, 2.
    EXPECT_EQ(Pass({1, -2, 0.5f}), (std::vector<float>{2, -4, 1})) << "from the incoming frame each time";
}

TEST_F(FrameDll, ParametersReachTheFunctionAndClearedOnesAreZeroAndNull) {
    Use(QM_TEST_EXTERNAL_DLL, "qm_frame_double");
    ScriptedComponent* parameters = Source(*dll, 3, kFloatArray);
    std::vector<float> values{0.25f, 7};
    // Hands out a pointer to the local vector, which outlives the calls that read it.
    parameters->onGetFloatArray = [&](TriggerId, WORD) { return &values; };
    // The component reads the array on this trigger; the frame after it then passes count and
    // pointer to the function, which stores them in the library's globals.
    dll->L2R_TriggerId(synth.NextTriggerId(), 3);
    Pass({1});
    EXPECT_EQ(library.parameterCount(), 2);
    EXPECT_NE(library.parameters(), nullptr);
    EXPECT_EQ(library.firstParameter(), 0.25f);
    // The last link made is the one from the parameter source. Triggering input 3 with nothing
    // linked clears the parameters, so the function gets a count of 0 and a null pointer.
    Unlink(lastLink);
    dll->L2R_TriggerId(synth.NextTriggerId(), 3);
    Pass({1});
    EXPECT_EQ(library.parameterCount(), 0);
    EXPECT_EQ(library.parameters(), nullptr);
}

TEST_F(FrameDll, AMissingFunctionAWindowsDllOrNoLibraryLeavesTheFrameUnprocessed) {
    qm::test::TempFolder folder;
    const std::string text = folder.Path() + "/notes.txt";
    std::ofstream(text) << "not a library";
    const std::string windowsDll = folder.Path() + "/effect.dll";
    // The letters MZ open a Windows executable, a format the native loader does not accept.
    std::ofstream(windowsDll, std::ios::binary) << "MZ\x90\0\3";
    const std::pair<std::string, std::string> cases[] = {
        {QM_TEST_EXTERNAL_DLL, "qm_no_such_function"},
        {QM_TEST_EXTERNAL_DLL, ""},
        {windowsDll, "qm_frame_double"},
        {text, "qm_frame_double"},
        {folder.Path() + "/missing.so", "qm_frame_double"},
    };
    // One component goes through all the cases in turn, and each must leave it without a function.
    // The frame is still copied and sent, so a failed lookup does not silence the output.
    for (const auto& [library, name] : cases) {
        Use(library.c_str(), name.c_str());
        EXPECT_FALSE(dll->IsFunctionFound()) << library << " " << name;
        EXPECT_EQ(Pass({3, 4}), (std::vector<float>{3, 4})) << library << " " << name;
    }
}

TEST_F(FrameDll, OnlyValueEventsOnInputZeroArePassed) {
    // The right kind of event on the wrong input sends nothing; the lines below try the opposite,
    // a plain event on the right input.
    EXPECT_TRUE(Pass({1}, 1).empty());
    CTimedEventBase other;
    dll->T_Event(&other, 0);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(FrameDll, TheRecordKeepsPathNameAndParametersAndResolvesOnLoad) {
    // The record holds the path, the name, a 32-bit count and then that many floats. Saving must
    // give back exactly these bytes.
    const std::vector<std::uint8_t> bytes = qm::test::ArchiveBytes()
                                                .ShortString(QM_TEST_EXTERNAL_DLL)
                                                .ShortString("qm_frame_double")
                                                .I32(2)
                                                .F32(1.5f)
                                                .F32(-3)
                                                .Get();
    auto* loaded = Make<CInstFrameDll>(kFrameDll);
    EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(loaded->GetLibraryPath(), QM_TEST_EXTERNAL_DLL);
    EXPECT_EQ(loaded->GetFunctionName(), "qm_frame_double");
    EXPECT_EQ(loaded->GetParameters(), (std::vector<float>{1.5f, -3}));
    // No input was triggered on this component, so loading the record must look up the function by
    // itself.
    EXPECT_TRUE(loaded->IsFunctionFound());
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), bytes);

    // The count promises 1000 floats but the record ends right after it, so loading has to throw
    // and not accept a partial list.
    const std::vector<std::uint8_t> damaged = qm::test::ArchiveBytes().ShortString("x").ShortString("y").I32(1000).Get();
    EXPECT_THROW(qm::test::LoadFromBytes(damaged, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), CArchiveException);
}

TEST_F(FrameDll, ResolvingInsideAnAudioBlockIsReported) {
    qm::test::ThreadRoleCheckRecorder recorder;
    {
        // Marks this thread as an audio thread for the inner block. Opening a library can block,
        // so a lookup made there must show up in the recorder.
        AudioThreadScope audio;
        Use(QM_TEST_EXTERNAL_DLL, "qm_frame_double");
    }
    EXPECT_FALSE(recorder.Misses().empty());
}

TEST_F(FrameDll, TheFrameIsReleasedWithTheComponent) {
    Pass({1});
    // The posted event is already gone when Pass returns, so the one live holder is the frame the
    // component keeps for reuse. Removing the component must release it exactly once.
    EXPECT_EQ(bridge.liveHolders, 1);
    root()->GetContents().RemoveComponent(dll);
    EXPECT_EQ(bridge.released, 1);
    EXPECT_EQ(bridge.liveHolders, 0);
}

}  // namespace
