// Ruby code in this process, on the process's interpreter host: started once, by the global
// environment below, before any test, with the process's own Ctrl-C handler in place.
#include <gtest/gtest.h>
#include <signal.h>

#include <ruby.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "ruby/CTimedEventCreateGlobalValue.h"
#include "ruby/CTimedEventFreeGlobalValue.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyToS.h"
#include "ruby/EvalRubyText.h"
#include "ruby/Frame.h"
#include "ruby/RubyInterpreterHost.h"
#include "support/RecordingRubyEdit.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"

namespace {

using qm::test::RecordingRubyEdit;
using qm::test::ScopedPreference;
using Clock = std::chrono::steady_clock;

std::atomic<int> g_interrupts{0};
// A handler of its own gives the start-up test an address to compare with the one installed after
// the interpreter has started.
void CountInterrupt(int) { ++g_interrupts; }

// Runs a function on the interpreter thread as an event of the component.
class Call : public CTimedEventBase {
public:
    // The time is fixed at 0.0, and the target may be null for work that belongs to no component.
    explicit Call(std::function<void()> run, CInst* target = nullptr) : CTimedEventBase(target, 0.0), m_run(std::move(run)) {}
    void ExecuteOnRubyThread() override { m_run(); }

private:
    std::function<void()> m_run;
};

// Returns what PostEvent returns, which is false when the poster gave up waiting or the event was
// dropped. Functions that capture locals by reference must therefore finish within the time limit,
// since the locals belong to the waiting caller.
bool OnRuby(std::function<void()> run, CInst* target = nullptr) {
    return GetRubyInterpreterHost().PostEvent(std::make_unique<Call>(std::move(run), target));
}

// The text of a Ruby expression's inspect, evaluated on the interpreter thread.
std::string Inspect(const std::string& expression) {
    std::string text;
    OnRuby([&] {
        int state = 0;
        // The protected form turns an exception into a state value instead of letting it jump out
        // through the C++ frames.
        VALUE value = rb_eval_string_protect(expression.c_str(), &state);
        if (state != 0) {
            // Clears the pending exception, which would otherwise stay set on the interpreter
            // thread for whatever runs next.
            rb_set_errinfo(Qnil);
            text = "<raised>";
            return;
        }
        VALUE shown = rb_inspect(value);
        // The bytes are copied here, on the interpreter thread, while the Ruby string is still
        // alive. The explicit length keeps zero bytes.
        text.assign(RSTRING_PTR(shown), static_cast<std::size_t>(RSTRING_LEN(shown)));
    });
    return text;
}

// Prepares the one interpreter that the whole test process shares. The signal handler and the
// preference must be set before Start, so that the tests can tell what the start-up left alone.
class RubyEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        struct sigaction action{};
        action.sa_handler = CountInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        GetPreferences().m_rubyInterpreterOn = true;
        GetRubyInterpreterHost().Start();
        // Before any test could require rubygems.
        gemBeforeAnyTest = Inspect("defined?(Gem)");
    }
    // Recorded at start-up because another test requires rubygems; reading it later would make the
    // answer depend on the order of the tests.
    static inline std::string gemBeforeAnyTest;
};

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new RubyEnvironment);

TEST(RubyStartup, EncodingsScriptNameAndGemsAreAsTheScriptsExpect) {
    EXPECT_EQ(Inspect("Encoding.default_external"), "#<Encoding:Windows-1252>");
    EXPECT_EQ(Inspect("Encoding.default_internal"), "#<Encoding:Windows-1252>");
    EXPECT_EQ(Inspect("Encoding.find('CP1252')"), "#<Encoding:Windows-1252>");
    EXPECT_EQ(Inspect("$0"), "\"embedded\"");
    EXPECT_EQ(Inspect("1.class"), "Integer");
    EXPECT_EQ(RubyEnvironment::gemBeforeAnyTest, "nil");
    EXPECT_EQ(Inspect("Frame.new(0).class"), "Frame");
}

TEST(RubyStartup, TheHostKeepsItsCtrlCAndTheFaultGuardComesFirst) {
    struct sigaction current{};
    ::sigaction(SIGINT, nullptr, &current);
    // Ruby normally installs its own SIGINT handler when it starts, so finding this one shows that
    // it was kept or put back.
    EXPECT_EQ(current.sa_handler, &CountInterrupt);
    ::sigaction(SIGSEGV, nullptr, &current);
    // The flag makes the handler run on the alternate signal stack, which it needs when the fault
    // is an exhausted normal stack.
    EXPECT_NE(current.sa_flags & SA_ONSTACK, 0);
}

TEST(RubyStartup, EvaluatedTextIsWindows1252AndAnExceptionIsReported) {
    // Starts at a value that is neither success nor a likely error, so the 0 below shows that the
    // function really ran.
    int state = -1;
    // The byte E9 is a single character in Windows-1252, so the text is 4 bytes long; converted to
    // UTF-8 it would be 5.
    OnRuby([&] { state = EvalRubyText(CString("$qm_text = 'caf\xE9'")); });
    EXPECT_EQ(state, 0);
    EXPECT_EQ(Inspect("[$qm_text.encoding.name, $qm_text.bytesize]"), "[\"Windows-1252\", 4]");
    OnRuby([&] {
        state = EvalRubyText(CString("raise 'no'"));
        // The evaluation reports the exception through its state, and the error is cleared here so
        // that later runs start without it.
        rb_set_errinfo(Qnil);
    });
    EXPECT_NE(state, 0);
}

TEST(RubyStartup, RubygemsCanStillBeRequired) { EXPECT_EQ(Inspect("require 'rubygems'; defined?(Gem)"), "\"constant\""); }

TEST(RubyGlobalValues, KindsZeroToTwoMakeRootedValuesAndOthersNothing) {
    // Each holder starts with a value the host would not make, so a changed holder shows a created
    // value and the unchanged fourth shows that kind 3 was ignored. Its post still succeeds.
    RubyValue holders[4] = {kRubyTrue, kRubyTrue, kRubyTrue, kRubyTrue};
    for (std::int16_t kind = 0; kind < 4; ++kind)
        EXPECT_TRUE(GetRubyInterpreterHost().PostCreateGlobalValue(&holders[kind], kind));
    EXPECT_EQ(holders[3], kRubyTrue);
    std::string classes;
    std::int32_t frameCount = -1;
    OnRuby([&] {
        // A collection is forced before the values are read, because only values registered with
        // the collector can be relied on after it.
        rb_gc_start();
        for (int i = 0; i < 3; ++i) {
            classes += rb_obj_classname(static_cast<VALUE>(holders[i]));
            classes += " ";
        }
        if (Frame* frame = FrameOf(holders[2])) frameCount = frame->count;
        classes += std::to_string(RARRAY_LEN(static_cast<VALUE>(holders[1])));
    });
    EXPECT_EQ(classes, "Float Array Frame 0");
    EXPECT_EQ(frameCount, 0);
    for (int i = 0; i < 3; ++i) {
        // The event gets the holder's address, not the value, so the array must outlive these
        // posts.
        auto free = std::make_unique<CTimedEventFreeGlobalValue>();
        free->holder = &holders[i];
        EXPECT_TRUE(GetRubyInterpreterHost().PostEvent(std::move(free)));
    }
    // Collected now, not left to a process that never finalises the interpreter.
    OnRuby([] { rb_gc_start(); });
}

TEST(RubyThreads, ToTextFromInsideARunIsServedInline) {
    CString text;
    EXPECT_TRUE(OnRuby([&] {
        VALUE value = rb_eval_string("[1, 'b']");
        // This post is made from the interpreter thread itself. Queuing it and waiting would block
        // the thread on work that only it can do, so it must run on the spot.
        GetRubyInterpreterHost().PostEvent(std::make_unique<CTimedEventRunRubyToS>(value, &text));
    }));
    EXPECT_EQ(text, CString("[1, \"b\"]"));
    // A to_s that raises gives the empty text.
    text = "x";
    EXPECT_TRUE(OnRuby([&] {
        VALUE value = rb_eval_string("o = Object.new; def o.to_s; raise 'no'; end; o");
        GetRubyInterpreterHost().PostEvent(std::make_unique<CTimedEventRunRubyToS>(value, &text));
    }));
    EXPECT_EQ(text, CString());
}

TEST(RubyThreads, PostsRunInOrderAndRubyThreadsKeepTheirValues) {
    auto code = std::make_unique<CTimedEventRunRubyCode>();
    code->codeText = "$qm_order = []; $qm_worker = Thread.new { 3.times { |i| $qm_order << i } }";
    EXPECT_TRUE(GetRubyInterpreterHost().PostEvent(std::move(code)));
    // The worker may not have finished when the first post returns. Joining it lets it run to its
    // end, with a limit of 10 seconds so that a stuck thread fails the test instead of hanging it.
    EXPECT_EQ(Inspect("$qm_worker.join(10); $qm_order"), "[0, 1, 2]");
}

TEST(RubyThreads, AProducedEngineAndGuiEventReachTheEngineQueues) {
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    TestModule module{&synth};
    RecordingRubyEdit component(&GetRubyInterpreterHost(), &synth, &module);
    EXPECT_TRUE(OnRuby(
        [&] {
            VALUE later = rb_float_new(0.5);
            // The time makes the trip through a Ruby Float: 0.5 is due when the queue is asked at
            // 1.0, and the GUI event at -1.0 is due at 0.0.
            auto engineEvent = std::make_unique<CTimedEventBase>(&component, NUM2DBL(later));
            GetRubyInterpreterHost().AddEngineEvent(std::move(engineEvent));
            GetRubyInterpreterHost().AddGuiEvent(std::make_unique<CTimedEventBase>(&component, -1.0));
        },
        &component));
    EXPECT_NE(synth.GetTimedEventQueue().PopDue(1.0), nullptr);
    EXPECT_NE(synth.GetTimedEventQueue().PopDueGui(0.0), nullptr);
}

TEST(RubyThreadsTwoSecondRun, ThePosterGivesUpAfterHalfASecondAndAPostMeanwhileIsDropped) {
    qm::test::ScopedRunMode editing(0);
    RecordingRubyEdit slow(&GetRubyInterpreterHost());
    RecordingRubyEdit other(&GetRubyInterpreterHost());
    {
        // Sets the half-second wait. The surrounding block puts the preference back before the
        // longer limit is set.
        ScopedPreference<std::int32_t> limit(&CPreferences::m_rubyTimeout, -500);
        auto code = std::make_unique<CTimedEventRunRubyCode>();
        code->codeText = "sleep 2";
        code->target = &slow;
        const auto start = Clock::now();
        EXPECT_FALSE(GetRubyInterpreterHost().PostEvent(std::move(code)));
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        // The lower bound allows a little for timer accuracy. The upper one lies well under the
        // script's 2 seconds, so it can hold only if the poster left before the script ended.
        EXPECT_GE(waited, 0.49);
        EXPECT_LT(waited, 1.5);
        EXPECT_TRUE(slow.IsOff());
        // The sleeping script still holds the interpreter, so this post fails and its component is
        // switched off too, though its own code did nothing wrong.
        EXPECT_FALSE(OnRuby([] {}, &other));
        EXPECT_TRUE(other.IsOff());
    }
    // With 8000 the poster waits for the run that is still going, then for its own.
    ScopedPreference<std::int32_t> limit(&CPreferences::m_rubyTimeout, 8000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    RecordingRubyEdit patient(&GetRubyInterpreterHost());
    auto code = std::make_unique<CTimedEventRunRubyCode>();
    code->codeText = "sleep 0.3";
    code->target = &patient;
    EXPECT_TRUE(GetRubyInterpreterHost().PostEvent(std::move(code)));
    // A run of 0.3 seconds ends well within the limit, so the component stays on.
    EXPECT_FALSE(patient.IsOff());
}

}  // namespace
