// The Ruby timed events: names and kinds, the routes of a value event, and what each
// interpreter-thread event asks of its Ruby code component. The interpreter-thread work runs on a
// host whose start-up does not start libruby; what needs libruby is in ruby/interpreter/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/ConnectorTypeIds.h"
#include "ruby/CTimedEventCleanupRuby.h"
#include "ruby/CTimedEventCreateGlobalValue.h"
#include "ruby/CTimedEventRefreshRubyEditor.h"
#include "ruby/CTimedEventFreeGlobalValue.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyDraw.h"
#include "ruby/CTimedEventRunRubyEventMethod.h"
#include "ruby/CTimedEventRunRubyLoadSave.h"
#include "ruby/CTimedEventRunRubyMethod.h"
#include "ruby/CTimedEventRunRubyParseText.h"
#include "ruby/CTimedEventRunRubyScheduledMethod.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/CTimedEventRunRubyToS.h"
#include "ruby/CTimedEventScheduledMethod.h"
#include "ruby/CTimedEventSetupGlobalAndInputVars.h"
#include "ruby/CTimedEventTrigger.h"
#include "ruby/CTimedEventValue.h"
#include "support/RecordingRubyEdit.h"
#include "support/ScopedPreference.h"
#include "support/ScriptedComponent.h"
#include "support/ScopedRunMode.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"

namespace {

using qm::test::RecordingRubyEdit;
using qm::test::ScopedPreference;
using Calls = std::vector<std::string>;

TEST(RubyTimedEvents, NamesAndKinds) {
    // These two events put their method name into their kind name, so they are built and named
    // ahead of the table and then moved into it.
    auto method = std::make_unique<CTimedEventRunRubyMethod>();
    method->methodName = "mouseLDown";
    auto scheduled = std::make_unique<CTimedEventRunRubyScheduledMethod>();
    scheduled->methodName = "tick";
    // Declared before the table so that it outlives the RunRubyToS event, which is given its
    // address.
    CString text;
    struct Case {
        std::unique_ptr<CTimedEventBase> event;
        std::int32_t kind;
        const char* name;
    };
    // The kind name is not a unique key: the editor refresh event answers "RunRuby" just as
    // CTimedEventRunRuby does. The array is not const because its rows own their events through
    // unique_ptr.
    Case cases[] = {
        {std::make_unique<CTimedEventValue>(), 21, "Value"},
        {std::make_unique<CTimedEventScheduledMethod>(), 21, "ScheduleMethod"},
        {std::move(scheduled), 22, "RunRubyScheduledMethod-tick"},
        {std::make_unique<CTimedEventRunRuby>(), 22, "RunRuby"},
        {std::make_unique<CTimedEventRunRubyCode>(), 22, "RunRubyCode"},
        {std::make_unique<CTimedEventRunRubyDraw>(), 22, "RunRubyDraw"},
        {std::make_unique<CTimedEventRunRubyEventMethod>(), 22, "RunRubyEventMethod"},
        {std::make_unique<CTimedEventRunRubyLoadSave>(), 22, "RunRubyLoadSave"},
        {std::move(method), 22, "RunRubyMethod-mouseLDown"},
        {std::make_unique<CTimedEventRunRubyParseText>(), 22, "RunRubyParseText"},
        {std::make_unique<CTimedEventRunRubySetOutValue>(), 22, "SetOutValue"},
        {std::make_unique<CTimedEventRunRubyToS>(kRubyNil, &text), 22, "RunRubyToS"},
        {std::make_unique<CTimedEventSetupGlobalAndInputVars>(), 14, "SetupGlobalAndInputVars"},
        {std::make_unique<CTimedEventCleanupRuby>(), 22, "CleanupRuby"},
        {std::make_unique<CTimedEventCreateGlobalValue>(), 0, "CreateGlobalValue"},
        {std::make_unique<CTimedEventFreeGlobalValue>(), 0, "FreeGlobalValue"},
        {std::make_unique<CTimedEventTrigger>(), 1, "Trigger"},
        {std::make_unique<CTimedEventRefreshRubyEditor>(), 22, "RunRuby"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.event->GetKind(), c.kind) << c.name;
        EXPECT_EQ(c.event->GetKindName(), CString(c.name));
        EXPECT_EQ(c.event->time, 0.0) << c.name;
        // Deletion on the interpreter thread is off by default, so whoever makes an event that
        // must be freed there has to set the flag, as the release tests below do.
        EXPECT_FALSE(c.event->deleteOnRubyThread) << c.name;
    }
}

// These defaults act as "nothing to do" marks. An inputIndex of -1 makes a RunRuby event compile
// without storing an input first. The mark for no pending id differs by class: 0 in a value event,
// -1 in a scheduled method event.
TEST(RubyTimedEvents, FieldsStartAsTheirMakersExpect) {
    CTimedEventValue value;
    EXPECT_EQ(value.value, kRubyNil);
    EXPECT_EQ(value.pendingId, 0);
    EXPECT_EQ(value.GetMidiMessage(), nullptr);
    CTimedEventScheduledMethod scheduled;
    EXPECT_EQ(scheduled.pendingId, -1);
    EXPECT_EQ(scheduled.arguments, kRubyNil);
    CTimedEventRunRuby run;
    EXPECT_EQ(run.inputIndex, -1);
    EXPECT_TRUE(run.runInit);
    EXPECT_FALSE(run.systemModule);
    CTimedEventRunRubySetOutValue store;
    EXPECT_FALSE(store.takePending);
    CTimedEventCreateGlobalValue create;
    EXPECT_EQ(create.holder, nullptr);
}

// A host whose thread runs the events without libruby, and a Ruby component inside an engine.
class RubyEventsInEngine : public ::testing::Test {
protected:
    // The host starts in the constructor body, when all members, including the component that
    // points to it, have been built.
    RubyEventsInEngine() { host.Start(); }

    // Runs the event on the interpreter thread and answers what the component heard.
    Calls RunOnRubyThread(std::unique_ptr<CTimedEventBase> event) {
        // The calls are read as soon as PostEvent returns, so this relies on the post having run
        // the event by then. The answer is everything the component has heard since it was made,
        // not just what this event caused.
        EXPECT_TRUE(host.PostEvent(std::move(event)));
        return ruby.Calls();
    }

    // Member order matters, since destruction runs backwards: the component goes first, while the
    // host, engine and module it was given still exist, and the run mode, preference and timer
    // guards outlive the engine.
    qm::test::ScopedRunMode editing{0};
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    TestModule module{&synth};
    RubyInterpreterHost host{RubyInterpreterHost::Startup{}};
    RecordingRubyEdit ruby{&host, &synth, &module};
};

TEST_F(RubyEventsInEngine, EachInterpreterThreadEventCallsItsComponent) {
    struct Case {
        // A row holds a maker instead of a finished event because the component is passed to the
        // event's constructor, and each row gets a component of its own in the loop below.
        std::function<std::unique_ptr<CTimedEventBase>(CInst*)> make;
        Calls calls;
    };
    RubyEventArg result;
    const Case cases[] = {
        {[](CInst* c) {
             // The input is stored before the code is compiled. The first digit after
             // CompileRubyCode follows runInit: 0 here, where it is switched off, and 1 in the
             // next row, which keeps the default.
             auto e = std::make_unique<CTimedEventRunRuby>(c);
             e->inputIndex = 2;
             e->inputValue.code = 3;
             e->runInit = false;
             return e;
         },
         {"SetInputValue 2 3", "CompileRubyCode 00"}},
        {[](CInst* c) { return std::make_unique<CTimedEventRunRuby>(c); }, {"CompileRubyCode 10"}},
        {[](CInst* c) {
             auto e = std::make_unique<CTimedEventRunRubyDraw>(c);
             e->viewInputIndex = 1;
             e->viewInputName = "panel";
             return e;
         },
         {"RunDraw 1 panel"}},
        {[](CInst* c) {
             // With code 1999 the payload of the first argument is the input index and the second
             // argument is the value, so payload 4 and code 2 give "SetInputValue 4 2". The input
             // is stored before the method is called.
             auto e = std::make_unique<CTimedEventRunRubyEventMethod>(c);
             e->args[0].code = 1999;
             e->args[0].payload = 4;
             e->args[1].code = 2;
             return e;
         },
         {"SetInputValue 4 2", "CallMethod event 3"}},
        // Neither a connector reference nor an Integer names input 0.
        {[](CInst* c) {
             auto e = std::make_unique<CTimedEventRunRubyEventMethod>(c);
             e->args[0].code = 1;
             e->args[0].payload = 4;
             return e;
         },
         {"SetInputValue 0 0", "CallMethod event 3"}},
        {[](CInst* c) {
             auto e = std::make_unique<CTimedEventRunRubyLoadSave>(c);
             e->load = true;
             return e;
         },
         {"LoadOrSaveState 1"}},
        {[&result](CInst* c) {
             // The event writes its answer through this pointer into the local declared above the
             // table, which is checked once the loop is done.
             auto e = std::make_unique<CTimedEventRunRubyMethod>(c);
             e->methodName = "ready";
             e->argCount = 2;
             e->result = &result;
             return e;
         },
         {"CallMethod ready 2"}},
        {[](CInst* c) {
             auto e = std::make_unique<CTimedEventRunRubyParseText>(c);
             e->text = "x = 1";
             return e;
         },
         {"ParseText x = 1"}},
        {[](CInst* c) {
             // The value travels in the event itself here. The pending id is released only after
             // the value has been stored in the output.
             auto e = std::make_unique<CTimedEventRunRubySetOutValue>(c);
             e->outputIndex = 1;
             e->pendingId = 5;
             e->value = RubyFixnum(9);
             return e;
         },
         {"SetOutputValue 1 " + std::to_string(RubyFixnum(9)), "ReleasePendingOutput 5 on ruby thread"}},
        {[](CInst* c) {
             // No value is set in this row: takePending makes the event fetch it from the
             // component by its id. The recording component answers id 6 with RubyFixnum(6), which
             // is what then reaches output 0.
             auto e = std::make_unique<CTimedEventRunRubySetOutValue>(c);
             e->outputIndex = 0;
             e->pendingId = 6;
             e->takePending = true;
             return e;
         },
         {"GetPendingOutput 6", "SetOutputValue 0 " + std::to_string(RubyFixnum(6)),
          "ReleasePendingOutput 6 on ruby thread"}},
        {[](CInst* c) { return std::make_unique<CTimedEventSetupGlobalAndInputVars>(c); },
         {"SetupGlobalVariables", "SetupInputVariables"}},
        {[](CInst* c) { return std::make_unique<CTimedEventCleanupRuby>(c); }, {"ReleaseRubyValues"}},
    };
    for (const Case& c : cases) {
        // A fresh component starts with an empty record, so a row's expected calls are complete
        // and do not depend on the rows before it.
        RecordingRubyEdit component(&host, &synth, &module);
        EXPECT_TRUE(host.PostEvent(c.make(&component)));
        EXPECT_EQ(component.Calls(), c.calls) << c.calls.front();
    }
    EXPECT_EQ(result.code, 2);
}

TEST_F(RubyEventsInEngine, AMethodEventWithoutAComponentAnswersNoValue) {
    RubyEventArg result;
    // Set to something other than 0 beforehand, so that the 0 at the end proves the event wrote
    // the result instead of leaving it untouched.
    result.code = 2;
    auto event = std::make_unique<CTimedEventRunRubyMethod>();
    event->result = &result;
    EXPECT_TRUE(host.PostEvent(std::move(event)));
    EXPECT_EQ(result.code, 0);
}

TEST_F(RubyEventsInEngine, AScheduledMethodRunsOnTheInterpreterThreadAndDropsItsPendingId) {
    // 7 stands for a real id and -1 for none; the second round must record no release at all.
    for (std::int32_t pending : {7, -1}) {
        RecordingRubyEdit component(&host, &synth, &module);
        CTimedEventScheduledMethod scheduled(&component);
        scheduled.methodName = "later";
        scheduled.arguments = RubyFixnum(1);
        scheduled.pendingId = pending;
        // Execute runs on the test's thread and posts a second event that makes the call. The
        // release of id 7 is already recorded while this event is still alive, so it belongs to
        // the execution and not to the destructor.
        scheduled.Execute();
        Calls expected = {"post RunRubyScheduledMethod-later", "CallScheduledMethod later " + std::to_string(RubyFixnum(1))};
        if (pending == 7) expected.push_back("ReleasePendingOutput 7 on ruby thread");
        EXPECT_EQ(component.Calls(), expected) << pending;
    }
}

TEST_F(RubyEventsInEngine, AValueForAnInputArrivesThroughTEventThenDropsItsIdOnTheInterpreterThread) {
    auto value = std::make_unique<CTimedEventValue>(&ruby);
    value->index = 3;
    value->pendingId = 11;
    value->deleteOnRubyThread = true;
    value->Execute();
    // Executing the event only delivers it. The id is still held at this point, unlike with a
    // scheduled method, and is dropped when the event is released below.
    EXPECT_EQ(ruby.Calls(), Calls{"T_Event Value 3"});
    // Ownership passes to the host, which frees the event on the interpreter thread because of the
    // flag set above.
    host.ReleaseEvent(std::move(value), false);
    // The release is served at the interpreter thread's next wake, before this post runs.
    auto probe = std::make_unique<CTimedEventRunRubyParseText>(&ruby);
    EXPECT_EQ(RunOnRubyThread(std::move(probe)),
              (Calls{"T_Event Value 3", "ReleasePendingOutput 11 on ruby thread", "ParseText "}));
}

// An engine deleted with its Ruby component's events still queued frees them after the component:
// released on the interpreter thread then, the value, trigger and scheduled method events no
// longer reach for it.
TEST_F(RubyEventsInEngine, EventsFreedAfterTheirComponentWasDeletedLeaveItAlone) {
    auto gone = std::make_unique<RecordingRubyEdit>(&host, &synth, &module);
    gone->AddOutput(connector_types::kFloat);
    std::vector<std::unique_ptr<CTimedEventBase>> left;
    auto value = std::make_unique<CTimedEventValue>(gone.get());
    value->pendingId = 3;
    left.push_back(std::move(value));
    auto trigger = std::make_unique<CTimedEventTrigger>(gone.get());
    trigger->pendingId = 4;
    left.push_back(std::move(trigger));
    auto scheduled = std::make_unique<CTimedEventScheduledMethod>(gone.get());
    scheduled->pendingId = 5;
    left.push_back(std::move(scheduled));
    // From here the three events outlive the component they were made for, so freeing them must
    // not call into it, although each carries a pending id.
    gone.reset();
    for (auto& event : left) {
        event->deleteOnRubyThread = true;
        host.ReleaseEvent(std::move(event), false);
    }
    // The releases are served before this post runs; the live component beside hears none of them.
    EXPECT_EQ(RunOnRubyThread(std::make_unique<CTimedEventRunRubyParseText>(&ruby)), Calls{"ParseText "});
}

TEST_F(RubyEventsInEngine, AValueWithoutAPendingIdDropsNothing) {
    // pendingId keeps its default of 0. The flag is set all the same, so the event takes the same
    // way to the interpreter thread as one with an id, and only the missing id can explain the
    // missing release.
    auto value = std::make_unique<CTimedEventValue>(&ruby);
    value->deleteOnRubyThread = true;
    value->Execute();
    host.ReleaseEvent(std::move(value), false);
    // The cleanup event serves as the later post: a release would have been recorded between the
    // two expected calls.
    EXPECT_EQ(RunOnRubyThread(std::make_unique<CTimedEventCleanupRuby>(&ruby)),
              (Calls{"T_Event Value 0", "ReleaseRubyValues"}));
}

TEST_F(RubyEventsInEngine, AValueOnAValueOutputOfARubyComponentStoresItBeforeTheLinksDeliverIt) {
    ruby.AddOutput(connector_types::kValue);
    RecordingRubyEdit receiver(&host, &synth, &module);
    receiver.AddInput(connector_types::kValue);
    ConnectComponents(module, ruby.Out(0), receiver.In(0));
    CTimedEventValue value(&ruby);
    // Setting an output selects the other route: the value is not handed to the component's own
    // T_Event but stored in that output and passed on along its links.
    value.output = &ruby.Out(0);
    value.outputIndex = 0;
    value.pendingId = 4;
    value.value = RubyFixnum(3);
    value.Execute();
    // The store is posted to the interpreter thread, and the id is dropped there once the output
    // has its value.
    EXPECT_EQ(ruby.Calls(), (Calls{"post SetOutValue", "SetOutputValue 0 " + std::to_string(RubyFixnum(3)),
                                   "ReleasePendingOutput 4 on ruby thread"}));
    // The receiver hears the index of its own linked input, 0.
    EXPECT_EQ(receiver.Calls(), Calls{"T_Event Value 0"});
}

TEST_F(RubyEventsInEngine, AValueForAnOutputOfAnotherTypeBecomesAFlaggedTriggerOnTheGuiQueue) {
    ruby.AddOutput(connector_types::kFloat);
    CTimedEventValue value(&ruby);
    value.output = &ruby.Out(0);
    value.time = 2.5;
    value.pendingId = 8;
    value.value = RubyFixnum(1);
    value.Execute();
    // Nothing has reached the component yet: the value is neither stored nor its id dropped,
    // because both are left to the queued trigger.
    EXPECT_TRUE(ruby.Calls().empty());
    // 1e9 lies far beyond the event's time of 2.5, so an event in either queue would be due. The
    // ordinary queue must be empty, and the trigger must come from the GUI one.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDueGui(1e9);
    auto* trigger = dynamic_cast<CTimedEventTrigger*>(queued.get());
    // The checks below dereference the trigger, so the test has to stop here if the queue was
    // empty or held another kind of event.
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->time, 2.5);
    EXPECT_EQ(trigger->output, &ruby.Out(0));
    EXPECT_EQ(trigger->value, RubyFixnum(1));
    // The trigger carries the id onward with the value, and its flag makes sure it is freed on the
    // interpreter thread, where pending ids are released.
    EXPECT_EQ(trigger->pendingId, 8);
    EXPECT_TRUE(trigger->deleteOnRubyThread);
}

TEST_F(RubyEventsInEngine, ATriggerStoresTheOutputValueThenFiresTheOutput) {
    ruby.AddOutput(connector_types::kFloat);
    RecordingRubyEdit receiver(&host, &synth, &module);
    receiver.AddInput(connector_types::kFloat);
    ConnectComponents(module, ruby.Out(0), receiver.In(0));
    // Built without a component: the trigger reaches the Ruby component, and the index 0 it stores
    // under, through its output alone.
    CTimedEventTrigger trigger;
    trigger.output = &ruby.Out(0);
    trigger.pendingId = 2;
    trigger.value = RubyFixnum(5);
    trigger.Execute();
    EXPECT_EQ(ruby.Calls(), (Calls{"post SetOutValue", "SetOutputValue 0 " + std::to_string(RubyFixnum(5)),
                                   "ReleasePendingOutput 2 on ruby thread"}));
}

}  // namespace
