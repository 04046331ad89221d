// The native methods of RubyEdit and the classes beside it, called from component code on the
// process's interpreter host: what they send, queue and record.
#include "ruby/RubyEditClass.h"
#include "core/SynthWindowLink.h"

#include <gtest/gtest.h>

#include <ruby.h>

#include <memory>
#include <string>
#include <vector>

#include "codeedit/CMultiLineEditor.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/SynthListenerRegistries.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventCreateDropList.h"
#include "ruby/CTimedEventCreateEdit.h"
#include "ruby/CTimedEventRefreshRubyEditor.h"
#include "ruby/CTimedEventScheduledMethod.h"
#include "ruby/CTimedEventSetViewSize.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/CTimedEventRunRubyParseText.h"
#include "ruby/RubyColouredLines.h"
#include "ruby/RubyEditRemoval.h"
#include "support/RubyEditRecord.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"
#include "tools/DemoPanel.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

namespace {

namespace ct = connector_types;
using qm::test::OnRubyThread;
using qm::test::RubyEvalIn;
using qm::test::RubyPins;
using qm::test::ScopedPreference;

using Event = std::unique_ptr<CTimedEventBase>;

// Builds one Ruby component inside a private engine, module and recording sink, then lets each
// test drive it through triggers, direct calls or evaluated Ruby. Outputs that fire straight away
// land in seen, while queued work stays in the engine's two queues until NextEngineEvent or
// NextGuiEvent takes it out. A test must call Make before Eval or Trigger, since both go through
// component. Popped events belong to the fixture, which hands them to the interpreter thread for
// deletion instead of destroying them in place.
class RubyEditMethodsTest : public ::testing::Test {
protected:
    ~RubyEditMethodsTest() override {
        // Popped events are no longer in the queue, so Clear would miss them. They go to the
        // interpreter thread first, while the component and its connectors still exist.
        for (Event* held : {&engineEvent, &guiEvent})
            if (*held) ReleaseTimedEventToRuby(std::move(*held), false);
        synth.GetTimedEventQueue().Clear();
        // A test may have handed the component over itself, as the mouse capture test does; owned
        // is then null and there is nothing left to remove.
        if (owned) GetRubyEditRemoval().TakeForDelete(std::move(owned));
        // The interpreter thread deletes what was handed to it at its next wakes.
        OnRubyThread([] {});
        OnRubyThread([] {});
    }

    // The component with the code and connectors, each output linked to an input of the sink,
    // which records the value its input reads at every trigger.
    CInstRubyEdit& Make(const std::string& code, const RubyPins& inputs = {{ct::kFloat, "x"}},
                        const RubyPins& outputs = {{ct::kFloat, "y"}}) {
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        // A plain alias of what owned holds. It keeps its value when owned is moved away, so after
        // that it may be compared but not followed.
        component = made.get();
        owned = std::move(made);
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::RubyEditRecord(code, inputs, outputs).Get(),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        // Loading alone is followed by an explicit run here, so the code's methods and top-level
        // assignments exist before the outputs are linked and a test starts.
        component->PostRunRuby(true);
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            sink.AddInput(outputs[k].first);
            ConnectComponents(module, *static_cast<CConnectorOut*>(component->GetOutputForLink(std::int16_t(k))),
                              sink.In(int(k)));
        }
        // The value is pulled from inside the trigger, so an entry shows what the output held at
        // that moment and not its final value. A trigger on sink input 1 while the output holds 7
        // is recorded as "1:7".
        sink.onTrigger = [this](TriggerId id, WORD index) {
            seen.push_back(std::to_string(index) + ":" + std::string(sink.In(index).R2L_GetString(id).View()));
        };
        return *component;
    }
    std::string Eval(const std::string& expression) { return RubyEvalIn(*component, expression); }
    // Runs the code's event method as a trigger on input 0 does.
    void Trigger(WORD input = 0) { component->L2R_TriggerId(component->NextTriggerId(), input); }
    // The next engine or GUI event due by t, kept by the fixture.
    CTimedEventBase* NextEngineEvent(double t = 1e9) {
        // The event returned by the previous call is given up here, so a test must finish with one
        // pointer before asking for the next. The result is null when nothing is due by t; the
        // large default takes events however far ahead they lie.
        if (engineEvent) ReleaseTimedEventToRuby(std::move(engineEvent), false);
        engineEvent = synth.GetTimedEventQueue().PopDue(t);
        return engineEvent.get();
    }
    CTimedEventBase* NextGuiEvent(double t = 1e9) {
        if (guiEvent) ReleaseTimedEventToRuby(std::move(guiEvent), false);
        guiEvent = synth.GetTimedEventQueue().PopDueGui(t);
        // The editors' error-mark refresh follows every change of the error line; it is not Ruby's.
        while (dynamic_cast<CTimedEventRefreshRubyEditor*>(guiEvent.get())) {
            // The refresh still runs, so the editor keeps up with the error line, but it is
            // destroyed here and not handed to Ruby. The loop ends on an empty queue because a
            // dynamic_cast of null gives null.
            guiEvent->Execute();
            guiEvent = synth.GetTimedEventQueue().PopDueGui(t);
        }
        return guiEvent.get();
    }
    double Now() { return synth.GetEventTime(); }

    // Members are destroyed in reverse order, so the events, the component, the sink and the
    // module go before the engine they were built on, and the preferences and run mode are
    // restored last. Keep that order when adding a member.
    qm::test::ScopedRunMode editing{0};
    // The tests pop and execute queued events by hand, which works only if nothing else drains the
    // queues meanwhile.
    qm::test::TimerHeldOff timerOff;
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    // The setTimeout test relies on this number: 8000 is what it expects to be in force whenever
    // the component has no limit of its own.
    ScopedPreference<std::int32_t> timeout{&CPreferences::m_rubyTimeout, 8000};
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent sink{&synth, &module};
    std::unique_ptr<CInst> owned;
    CInstRubyEdit* component = nullptr;
    std::vector<std::string> seen;
    Event engineEvent;
    Event guiEvent;
};

TEST_F(RubyEditMethodsTest, OutputByIndexOrNameFiresAfterTheInputsRunAndAnUnknownNameSendsNothing) {
    // With a single argument, output sends to output 0, so "output 5" is a value and not an index.
    // The call with an unknown name returns nil and leaves @outs at two entries.
    Make("def event(c, v)\n output 5\n output 'gain', 7\n @unknown = output('none', 9)\nend",
         {{ct::kFloat, "x"}}, {{ct::kFloat, "y"}, {ct::kFloat, "gain"}});
    Trigger();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:5", "1:7"}));
    EXPECT_EQ(Eval("[@unknown, @outs]"), "[nil, [5, 7]]");
    EXPECT_EQ(NextEngineEvent(), nullptr);
    EXPECT_EQ(NextGuiEvent(), nullptr);
    // Two sends of one output during a run: both fire, in order, after it, and the last stays.
    seen.clear();
    // New text takes effect once the code is run again, which redefines event in the same
    // component; the links to the sink stay as Make set them.
    component->SetCodeText(CString("def event(c, v)\n output 0, 1\n output 0, 2\nend"));
    component->PostRunRuby(false);
    Trigger();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:1", "0:2"}));
    EXPECT_EQ(component->R2L_GetInt(0, 0), 2);
    // Nothing of the run's ids stays held.
    EXPECT_EQ(Eval("$intern_fouts.size"), "0");
}

// Switched back on, the code runs as after an edit: init, then ready, and the old watches are gone.
TEST_F(RubyEditMethodsTest, SwitchedBackOnTheCodeRunsAnewWithInitAndReady) {
    // Line ends as the editor keeps them, so the editor's text is the code's.
    Make("def init\r\n ($switch_calls ||= []) << :init\r\nend\r\ndef ready\r\n ($switch_calls ||= []) << :ready\r\nend");
    component->SetInterpreterOff(true, false);
    // The run in Make has already put both symbols into this global, which outlives the switch.
    // Emptying it here means that whatever it holds later came from switching back on.
    Eval("$switch_calls = []");
    // Set while the interpreter is off, so that the empty list below shows the watch being dropped
    // by the switch and not merely never made.
    component->SetWatch(CString("n"), CString("1"));
    component->SetInterpreterOff(false, false);
    EXPECT_EQ(Eval("$switch_calls"), "[:init, :ready]");
    EXPECT_TRUE(component->GetWatches().empty());
    EXPECT_EQ(component->GetDrawingEditor().GetText(), component->GetCodeState().text);
}

TEST_F(RubyEditMethodsTest, OutputOutsideAnInputsRunFiresOnTheGuiQueue) {
    Make("def tick\n output 0, 3\nend");
    // Calling tick directly means no input is being handled, so there is no end of a run at which
    // the output could fire. The value is stored at once and only the trigger is queued.
    OnRubyThread([&] { rb_funcall(static_cast<VALUE>(component->GetRubyObject()), rb_intern("tick"), 0); }, component);
    EXPECT_EQ(component->R2L_GetInt(0, 0), 3);
    EXPECT_TRUE(seen.empty());
    CTimedEventBase* trigger = NextGuiEvent();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetKindName(), CString("Trigger"));
    // The mark decides who may destroy the event: the fixture passes it to the interpreter thread,
    // never deleting it on the test's own thread.
    EXPECT_TRUE(trigger->deleteOnRubyThread);
    trigger->Execute();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:3"}));
}

TEST_F(RubyEditMethodsTest, ALaterOutputIsAValueEventAndOutsWaitsForIt) {
    // The run keeps the time it saw: while the GUI thread waits for the run the audio mutex is
    // free, so the engine's clock may tick between the trigger and the run.
    Make("def event(c, v)\n @seen = time\n output 0, 5, @seen + 1\nend");
    // Gives @outs a known earlier value, so that reading [1] after the trigger proves the 5 has
    // not been stored early.
    OnRubyThread([&] { component->SetOutputValue(0, RubyFixnum(1)); });
    const double before = Now();
    Trigger();
    EXPECT_EQ(Eval("@outs"), "[1]");
    EXPECT_TRUE(seen.empty());
    // Ruby prints a Float with enough digits to read back as the same double, so going through
    // text loses nothing and the due time can be compared with runTime + 1.
    const double runTime = std::stod(Eval("@seen"));
    EXPECT_GE(runTime, before);
    auto* value = dynamic_cast<CTimedEventValue*>(NextEngineEvent());
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->time, runTime + 1);
    EXPECT_TRUE(value->deleteOnRubyThread);
    EXPECT_EQ(value->outputIndex, 0);
    // Due, it fires through the GUI queue, which stores the value first.
    value->Execute();
    EXPECT_EQ(Eval("@outs"), "[1]");
    ASSERT_NE(NextGuiEvent(), nullptr);
    // The engine event only passed the value on; this second step is the one that changes @outs
    // from [1] to [5] and then triggers the sink, which therefore reads the new value.
    guiEvent->Execute();
    EXPECT_EQ(Eval("@outs"), "[5]");
    EXPECT_EQ(seen, (std::vector<std::string>{"0:5"}));
}

TEST_F(RubyEditMethodsTest, AValueOutputAtNowStoresAtOnceAndAMidiOutputMakesAMidiEvent) {
    Make("def event(c, v)\n output 0, :now\n output 1, Midi.new('on', 60, 100)\n output 2, Midi.new(248), time + 2\nend",
         {{ct::kFloat, "x"}}, {{ct::kValue, "v"}, {ct::kMidi, "m"}, {ct::kValue, "later"}});
    Trigger();
    // Only the first output appears: the MIDI output leaves no entry in @outs, and the third value
    // is not due for another two time units.
    EXPECT_EQ(Eval("@outs"), "[:now]");
    std::vector<std::string> kinds;
    // Events come out in the order they are due, and in the order sent when they share a time, so
    // the count in kinds tells which of the three output calls is being checked.
    while (CTimedEventBase* event = NextEngineEvent()) {
        kinds.push_back(std::string(event->GetKindName().View()));
        EXPECT_TRUE(event->deleteOnRubyThread);
        TimedEventMidiKind kind = TimedEventMidiKind::None;
        const MidiMessage* message = GetTimedEventMidi(*event, kind);
        if (kinds.size() == 2) {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(kind, TimedEventMidiKind::MidiEvent);
            // In a MIDI status byte the low four bits are the channel counted from zero, so 0x90
            // is a note-on for channel 1.
            EXPECT_EQ(message->GetStatusByte(), 0x90);
            EXPECT_EQ(message->data1, 60);
            EXPECT_EQ(message->data2, 100);
            EXPECT_EQ(event->output, component->GetOutputForLink(1));
        }
        if (kinds.size() == 3) {
            // The message is copied when the value is sent: receivers never read Ruby.
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(kind, TimedEventMidiKind::RubyMidiValue);
            // 248 is 0xF8. Its upper half gives the status 0xF0, and its lower half, 8, is kept as
            // channel 8 + 1 = 9, even though system messages have no channel.
            EXPECT_EQ(message->status, 0xF0);
            EXPECT_EQ(message->channel, 9);
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Value", "MIDI", "Value"}));
}

TEST_F(RubyEditMethodsTest, AMidiInputArrivesAsAMidiObjectHoldingACopy) {
    Make("def event(c, v)\n @got = [v.class, v.to_array]\nend", {{ct::kMidi, "m"}});
    MidiMessage message;
    message.InitShort(0xB0, 3, 7, 100);
    component->L2R_Midi(component->NextTriggerId(), &message, 0);
    // Overwrites the same struct once the call has returned. A Midi object that merely pointed at
    // it could show 128, 1, 1, 1; the copy still reads 176 (0xB0), 3, 7, 100.
    message.InitShort(0x80, 1, 1, 1);
    EXPECT_EQ(Eval("@got"), "[Midi, [176, 3, 7, 100]]");
}

// The demo's note component: each note-on's name and frequency (against the same text made in
// C++), sent from the GUI queue as the window's timer drains it; note-offs change nothing.
TEST_F(RubyEditMethodsTest, TheDemosNoteCodeNamesEachNoteOn) {
    namespace panel = qm::demo::panel;
    Make(panel::kNoteCode, {{ct::kMidi, "midi"}}, {{ct::kString, "text"}});
    MidiMessage message;
    // Covers the tuning note A4, a black key and both ends of the MIDI range, where mistakes in
    // octave or rounding show first.
    for (const int note : {69, 61, 0, 127}) {
        message.InitShort(0x90, 1, note, 100);
        component->L2R_Midi(component->NextTriggerId(), &message, 0);
        CTimedEventBase* sent = NextGuiEvent();
        ASSERT_NE(sent, nullptr) << component->GetErrorText().GetString();
        sent->Execute();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "0:" + panel::NoteText(note));
    }
    // A fixed text guards against the Ruby and C++ versions being wrong in the same way. Note 127
    // lies 58 semitones above 440 Hz, and 440 * 2^(58/12) is 12543.85; 127 = 10 * 12 + 7 gives G
    // in octave 10 - 1 = 9.
    EXPECT_EQ(seen.back(), "0:G9  12543.85 Hz");
    const std::size_t count = seen.size();
    message.InitShort(0x80, 1, 61, 0);
    component->L2R_Midi(component->NextTriggerId(), &message, 0);
    // By MIDI convention a note-on with velocity 0 is a note-off, so this message must be ignored
    // just like the 0x80 one before it.
    message.InitShort(0x90, 1, 62, 0);
    component->L2R_Midi(component->NextTriggerId(), &message, 0);
    EXPECT_EQ(NextGuiEvent(), nullptr);
    EXPECT_EQ(seen.size(), count) << "note-offs change nothing";
    EXPECT_EQ(component->GetErrorText(), CString());
}

TEST_F(RubyEditMethodsTest, NoteCodeThatRaisesLeavesItsErrorTextAndSendsNothing) {
    Make("def event(c, v)\n  raise 'no note here'\nend\n", {{ct::kMidi, "midi"}}, {{ct::kString, "text"}});
    MidiMessage message;
    message.InitShort(0x90, 1, 60, 100);
    component->L2R_Midi(component->NextTriggerId(), &message, 0);
    EXPECT_EQ(component->GetErrorText(), CString("Line 2: no note here (in method 'event')"));
    EXPECT_EQ(NextGuiEvent(), nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(RubyEditMethodsTest, InputQueuesForAnyIndexAndArrivesAsAValue) {
    // Comparing c with 0 works because a connector equals its index. The trigger on input 0 takes
    // the first branch and queues; the delivery on index 7 takes the second and records what
    // arrived.
    Make("def event(c, v)\n if c == 0 then input 7, 'seven', time + 1 else @got = [c.index, v] end\nend",
         {{ct::kFloat, "x"}, {ct::kFloat, "z"}});
    Trigger();
    CTimedEventBase* event = NextEngineEvent();
    ASSERT_NE(event, nullptr);
    // The component has just two inputs, yet index 7 is kept as given and not refused. On delivery
    // @ins grows to reach it, which makes its size 8.
    EXPECT_EQ(event->index, 7);
    EXPECT_EQ(event->GetTarget(), component);
    event->Execute();
    EXPECT_EQ(Eval("@got"), "[7, \"seven\"]");
    EXPECT_EQ(Eval("@ins.size"), "8");
    // Delivered and deleted, the value is no longer held.
    ReleaseTimedEventToRuby(std::move(engineEvent), false);
    OnRubyThread([] {});
    EXPECT_EQ(Eval("$intern_fouts.size"), "0");
}

TEST_F(RubyEditMethodsTest, ScheduleMethodCallsTheNameAtItsTimeWithWhatTheArrayHolds) {
    Make("def tick\n @ticks = (@ticks || 0) + 1\nend\ndef many(*a)\n @many = a\nend\ndef two(a, b = :b)\n @two = [a, b]\nend");
    // The last argument is the due time, so only the first call queues anything: the second gives
    // no time, and a nil name is ignored without an error.
    Eval("scheduleMethod('tick', 2.5); scheduleMethod('tick'); scheduleMethod('', 1.0); scheduleMethod(nil, 1.0)");
    // Whatever stands between the name and the time is passed on as arguments. Thus many gets [1,
    // 2] at 3.0, while two gets just 9 at 4.0 and its second parameter falls back to :b.
    Eval("scheduleMethod('many', 1, 2, 3.0); scheduleMethod('two', 9, 4)");
    std::vector<std::pair<std::string, double>> due;
    while (CTimedEventBase* event = NextEngineEvent()) {
        auto* scheduled = dynamic_cast<CTimedEventScheduledMethod*>(event);
        ASSERT_NE(scheduled, nullptr);
        EXPECT_TRUE(scheduled->deleteOnRubyThread);
        due.emplace_back(std::string(scheduled->methodName.View()), scheduled->time);
        event->Execute();
    }
    EXPECT_EQ(due, (std::vector<std::pair<std::string, double>>{{"tick", 2.5}, {"many", 3.0}, {"two", 4.0}}));
    EXPECT_EQ(Eval("[@ticks, @many, @two]"), "[1, [1, 2], [9, :b]]");
    EXPECT_EQ(component->GetErrorText(), CString());
    OnRubyThread([] {});
    EXPECT_EQ(Eval("$intern_fouts.size"), "0");
}

TEST_F(RubyEditMethodsTest, BadSelectorsTimesAndReceiversRaiseTypeErrorAndQueueNothing) {
    Make("", {{ct::kFloat, "x"}}, {{ct::kFloat, "y"}});
    // Selectors must be integers, strings or connectors: a symbol fails even though an output is
    // called y. An explicit nil as the time is an error too, unlike leaving the time out.
    for (const char* call : {"output :y, 1", "output [0], 1", "output 0, 1, 'soon'", "output 0, 1, nil",
                             "input :x, 1", "input 0, 1, 'soon'", "redraw 1.5",
                             "RubyEdit.instance_method(:output).bind_call(Object.new, 1)"}) {
        // The wrapper answers :type for a TypeError and :none when nothing is raised, so a call
        // that is quietly accepted fails the comparison as well.
        EXPECT_EQ(Eval(std::string("begin\n ") + call + "\n :none\nrescue TypeError\n :type\nend"), ":type") << call;
    }
    EXPECT_EQ(NextEngineEvent(), nullptr);
    EXPECT_EQ(NextGuiEvent(), nullptr);
    // A value must not stay registered when its call is refused, or each bad call would keep one
    // Ruby object alive.
    EXPECT_EQ(Eval("$intern_fouts.size"), "0");
    // A connector object selects by its index.
    Eval("output RubyEditConnector.new(0, 'other'), 4");
    EXPECT_EQ(component->R2L_GetInt(0, 0), 4);
}

TEST_F(RubyEditMethodsTest, SetTimeoutStoresTheValueOrThePreferencesMark) {
    Make("");
    struct Case {
        const char* argument;
        std::int32_t stored;
        const char* inForce;
    };
    // Negative numbers and strings, even '2000', store the mark -1000, and the preference's 8000
    // then applies. Other numbers are stored as whole ones, so 2.9 becomes 2, and nil stores 0,
    // which is a value of its own and not the mark.
    for (const Case& c : {Case{"-5", -1000, "8000"}, Case{"'x'", -1000, "8000"}, Case{"'2000'", -1000, "8000"},
                          Case{"2000", 2000, "2000"}, Case{"2.9", 2, "2"}, Case{"nil", 0, "0"}}) {
        EXPECT_EQ(Eval(std::string("setTimeout(") + c.argument + ")"), c.inForce) << c.argument;
        EXPECT_EQ(component->GetMethodTimeout(), c.stored) << c.argument;
        EXPECT_EQ(Eval("timeout"), c.inForce) << c.argument;
    }
}

TEST_F(RubyEditMethodsTest, IsKeyPressedReadsTheKeyOfANameNumberOrCharacter) {
    Make("");
    struct Case {
        const char* key;
        int pressed;  // the virtual key held down, 0 for none
        bool down;
    };
    // Names are matched without regard to case and as whole names: 'uphill' does not count as up,
    // and 'left ctrl' means the control key. A string of digits such as '5' is a virtual key
    // number, not the character on that key, and a symbol names no key.
    const Case cases[] = {
        {"'a'", 'A', true},          {"'a'", 'B', false},        {"'left ctrl'", VK_CONTROL, true},
        {"'Control'", VK_CONTROL, true}, {"'shift'", VK_SHIFT, true}, {"'ALT'", VK_MENU, true},
        {"'space bar'", VK_SPACE, true}, {"'Return'", VK_RETURN, true}, {"'enter'", VK_RETURN, true},
        {"'up'", VK_UP, true},       {"'arrow down'", VK_DOWN, true}, {"'Left'", VK_LEFT, true},
        {"'ARROW RIGHT'", VK_RIGHT, true}, {"'uphill'", VK_UP, false}, {"'5'", 5, true},
        {"65", 'A', true},           {"0", 'A', false},          {"''", 'A', false},
        // A character typed with Shift names its key; one typed without names none.
        {":a", 'A', false},          {"'!'", '1', true},         {"'-'", 0xBD, false},
    };
    for (const Case& c : cases) {
        // Recorded keys persist between calls, so without the reset a key from an earlier case
        // could make a later one pass or fail. The reset after the loop does the same for other
        // tests.
        ResetKeyState();
        if (c.pressed) RecordKeyStateMessage(MSG{nullptr, WM_KEYDOWN, static_cast<WPARAM>(c.pressed), 0, 0});
        EXPECT_EQ(Eval(std::string("isKeyPressed(") + c.key + ")"), c.down ? "true" : "false") << c.key;
    }
    ResetKeyState();
}

TEST_F(RubyEditMethodsTest, EditsDropListsAndViewRequestsBecomeGuiEventsWhenTheirArgumentsFit) {
    Make("", {{ct::kView, "view"}, {ct::kView, "other"}});
    // Each call fails for its own reason: no area, no items, an input index beyond the two that
    // exist, and an area with three numbers instead of four. Failure is a false result, not an
    // exception.
    EXPECT_EQ(Eval("[createEdit(0, 1), createDropList(0, 1, [2, 3]), createEdit(5, 1, [0, 0, 4, 2]),"
                   " createEdit(nil, 1, [0, 0, 4])]"),
              "[false, false, false, false]");
    // These requests have no result to report, so a size that is not a suitable array, a flag that
    // is not true or false, or an unknown input name simply queues nothing.
    EXPECT_EQ(Eval("setViewSize([5]); setViewSize('other', 7); showInParent(1); showInParent('nope', true)"), "nil");
    EXPECT_EQ(NextGuiEvent(), nullptr);

    EXPECT_EQ(Eval("createEdit('other', 4, [1, 2, 30, 4], 'text', nil, nil, nil, true)"), "true");
    auto* edit = dynamic_cast<CTimedEventCreateEdit*>(NextGuiEvent());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->viewInput, 1);
    EXPECT_EQ(edit->id, 4);
    EXPECT_EQ(edit->area.Width, 30.0f);
    EXPECT_EQ(edit->text, CString("text"));
    // The nil arguments keep their defaults; for the background that is opaque white in ARGB form.
    EXPECT_EQ(edit->backColour, 0xFFFFFFFFu);
    EXPECT_TRUE(edit->multiline);
    EXPECT_FALSE(edit->password);
    // Unlike the trigger, value and scheduled method events, this one is not marked for deletion
    // on the interpreter thread.
    EXPECT_FALSE(edit->deleteOnRubyThread);

    EXPECT_EQ(Eval("createDropList(false, 2, [3, 4.5], 'a,b,c', 1, 'opts', [0, '2x', 1.9])"), "true");
    auto* list = dynamic_cast<CTimedEventCreateDropList*>(NextGuiEvent());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewInput, 0);
    EXPECT_EQ(list->y, 4.5f);
    EXPECT_EQ(list->items, CString("a,b,c"));
    EXPECT_EQ(list->checked, 1);
    EXPECT_EQ(list->options, CString("opts"));
    // Entries are converted to integers one by one: '2x' yields its leading digits, 2, and 1.9 is
    // cut to 1. The false given as the selector likewise ended up as input 0.
    EXPECT_EQ(list->disabled, (std::vector<std::int32_t>{0, 2, 1}));
    // The last argument may also be a single number. A negative one disables no item, while 3
    // becomes a list holding just 3.
    Eval("createDropList(0, 2, [0, 0], 'a', -1, '', -1); createDropList(0, 2, [0, 0], 'a', -1, '', 3)");
    EXPECT_TRUE(dynamic_cast<CTimedEventCreateDropList*>(NextGuiEvent())->disabled.empty());
    EXPECT_EQ(dynamic_cast<CTimedEventCreateDropList*>(NextGuiEvent())->disabled, std::vector<std::int32_t>{3});

    // Four numbers are read as a rectangle, of which only the width 200 and height 100 are used;
    // two numbers are the size itself. Without a selector the request goes to input 0.
    Eval("setViewSize([0, 0, 200, 100]); setViewSize('other', [7, 8])");
    auto* size = dynamic_cast<CTimedEventSetViewSize*>(NextGuiEvent());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->viewInput, component->GetInputForLink(0));
    EXPECT_EQ(std::make_pair(size->width, size->height), std::make_pair(200.0f, 100.0f));
    size = dynamic_cast<CTimedEventSetViewSize*>(NextGuiEvent());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->viewInput, component->GetInputForLink(1));
    EXPECT_EQ(std::make_pair(size->width, size->height), std::make_pair(7.0f, 8.0f));
    Eval("showInParent(true)");
    EXPECT_EQ(NextGuiEvent()->GetKindName(), CString("SetShowInParent"));
}

TEST_F(RubyEditMethodsTest, MouseCaptureSetsAndClearsTheEnginesHolderAndList) {
    Make("", {{ct::kView, "view"}});
    ScriptedComponent source(&synth, &module);
    source.AddOutput(ct::kView);
    ConnectComponents(module, source.Out(0), *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
    // Held by reference, so the checks below see the live list after each call without fetching it
    // again.
    const auto& listed = synth.Listeners().GetMouseCaptureComponents();
    Eval("captureMouse");
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), component);
    EXPECT_EQ(listed, std::vector<CInst*>{component});
    EXPECT_EQ(source.captureRequests.size(), 1u);
    // A selector that names no input still takes the capture.
    Eval("captureMouse('none')");
    // The holder is set regardless of the selector, but with no input found there is no source to
    // ask, so the count stays at 1.
    EXPECT_EQ(source.captureRequests.size(), 1u);
    Eval("releaseMouse");
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(source.captureReleases, 1);
    // Removed while it holds the mouse, the component leaves neither behind.
    Eval("captureMouse");
    // Emptying owned here also tells the fixture's destructor that the component is already gone.
    // The engine must drop its pointer during this call, since it would otherwise refer to a
    // component awaiting deletion.
    GetRubyEditRemoval().TakeForDelete(std::move(owned));
    EXPECT_EQ(synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_TRUE(listed.empty());
}

// A View source that answers its area and records the redraws asked of it.
class ViewSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Hands out a pointer to its own member, so the caller sees the current area and must not free
    // it. Null stands for a view that has no area to report.
    Gdiplus::RectF* R2L_GetViewArea(TriggerId, WORD) override { return hasArea ? &area : nullptr; }
    void R2L_Redraw(TriggerId, WORD) override { redraws.push_back("whole"); }
    void R2L_RedrawArea(TriggerId, Gdiplus::RectF* rect, WORD) override {
        // Notes only the left edge and the width, cut to whole numbers: [4, 0, 8, 2] is recorded
        // as "4,8".
        redraws.push_back(std::to_string(int(rect->X)) + "," + std::to_string(int(rect->Width)));
    }
    Gdiplus::RectF area{1.5f, 2.0f, 30.0f, 12.5f};
    bool hasArea = true;
    std::vector<std::string> redraws;
};

TEST_F(RubyEditMethodsTest, ViewQueriesAndRedrawsGoToTheViewInputsSource) {
    Make("", {{ct::kFloat, "x"}, {ct::kView, "panel"}});
    ViewSource view(&synth, &module);
    view.AddOutput(ct::kView);
    ConnectComponents(module, view.Out(0), *static_cast<CConnectorIn*>(component->GetInputForLink(1)));
    // Without a selector the query goes to input 0. That is the Float input here, so the answer is
    // nil even though a linked view waits at index 1.
    EXPECT_EQ(Eval("[getViewSize('panel'), getViewPos(1), getViewSize, getViewSize('none')]"),
              "[[30.0, 12.5], [1.5, 2.0], nil, nil]");
    view.hasArea = false;
    EXPECT_EQ(Eval("getViewSize(1)"), "nil");
    // An incomplete rectangle falls back to redrawing the whole view, whereas an index with no
    // input does nothing. Four calls therefore leave three records.
    Eval("redraw('panel'); redraw(1, [4, 0, 8, 2]); redraw(1, [4, 0]); redraw(9)");
    EXPECT_EQ(view.redraws, (std::vector<std::string>{"whole", "4,8", "whole"}));
}

TEST_F(RubyEditMethodsTest, DrawingOutputsArePulledAsCopiesOfTheirObjects) {
    // The top-level code fills @outs directly and sends nothing, so the values can only be reached
    // by a receiver pulling them.
    Make("@outs[0] = Color.new(1, 2, 3, 4)\n@outs[1] = Pen.new(Color.new(0, 0, 255), 2)\n@outs[2] = 5\n"
         "@outs[3] = Font.new('Arial', 1.5, 0)",
         {{ct::kFloat, "x"}}, {{ct::kColour, "c"}, {ct::kPen, "p"}, {ct::kColour, "n"}, {ct::kFont, "f"}});
    const Gdiplus::ARGB* colour = component->R2L_GetColor(0, 0);
    ASSERT_NE(colour, nullptr);
    // Four arguments are taken with alpha first, so 1, 2, 3, 4 pack into 0x01020304.
    EXPECT_EQ(*colour, 0x01020304u);
    ASSERT_NE(component->R2L_GetPen(0, 8.0f, 1), nullptr);
    EXPECT_EQ(component->R2L_GetPen(0, 8.0f, 1)->GetWidth(), 2.0f);
    // The output holds the number 5. An object of the wrong type is answered with null and not
    // converted, as is the bitmap asked of the colour output below.
    EXPECT_EQ(component->R2L_GetColor(0, 2), nullptr);
    ASSERT_NE(component->R2L_GetFont(0, 8.0f, 3), nullptr);
    EXPECT_EQ(component->R2L_GetFont(0, 8.0f, 3)->GetSize(), 1.5f);
    EXPECT_EQ(component->R2L_GetBitmap(0, 0), nullptr);
}

TEST_F(RubyEditMethodsTest, TimeCaptionParentAndWatch) {
    Make("");
    component->SetLabel(CString("Mixer"));
    module.SetLabel(CString("Panel"));
    EXPECT_EQ(Eval("[time.class, caption, parent.class, parent.caption]"), "[Float, \"Mixer\", CustomModule, \"Panel\"]");
    EXPECT_EQ(Eval("caption.encoding.to_s"), "\"Windows-1252\"");
    Eval("watch(nil); watch('n', false); watch(:v, [1, 2]); watch; watch(Class.new { def to_s; raise 'no'; end }.new)");
    // A label whose to_s raises does not stop the call: its value 3 is filed under "Quick Watch".
    // The name 'n' was already used above, and the final list shows it once, with 4.
    Eval("watch(Class.new { def to_s; raise 'no'; end }.new, 3); watch('n', 4)");
    using Pair = std::pair<CString, CString>;
    EXPECT_EQ(component->GetWatches(),
              (std::vector<Pair>{{CString("Quick Watch"), CString("3")}, {CString("n"), CString("4")},
                                 {CString("v"), CString("[1, 2]")}}));
}

TEST_F(RubyEditMethodsTest, RubyEditConnectorEqualsItsIndexAndNameAndCountsAsItsIndex) {
    Make("");
    // The reversed forms depend on Ruby's own protocols: Integer asks the connector to coerce for
    // "5 - c", and "when c" calls the connector's === with the string. Arithmetic gives plain
    // numbers from the index 2, so c + 1 is 3.
    EXPECT_EQ(Eval("c = RubyEditConnector.new(2, 'gain'); [c == 2, c == 'gain', c < 3, c + 1, 'gain' == c, c == 3,"
                   " (case 'gain' when c then :hit end), 5 - c, c * 2]"),
              "[true, true, true, 3, true, false, :hit, 3, 4]");
}

TEST_F(RubyEditMethodsTest, ParseFillsTheLineFormatWhichThenLetsGo) {
    Make("def parse(t, f)\n f.newLine\n f.addSection(2, 4, [255, 128, 1, 9])\n f.addSection(6, 5, [1, 1, 1])\n"
         " f.addSection(0, 0, [1, 2])\n f.endLine(t.size)\n @kept = f\nend");
    RubyColouredLines lines;
    // Leaves a stale line behind, so that finding exactly one line afterwards shows the parse
    // starts from an empty list.
    lines.NewLine();
    auto parse = std::make_unique<CTimedEventRunRubyParseText>(component);
    parse->text = "abcdefgh";
    // The event borrows this local object, which works because PostEvent has finished the parse by
    // the time it returns.
    parse->lines = &lines;
    component->PostEvent(std::move(parse));
    ASSERT_EQ(lines.lines.size(), 1u);
    // Sections give first and last column, both inclusive. The gaps 0 to 1 and 5 to 7 are filled
    // with colour 0, the last ending at 7 because endLine got the length 8. Red is in the low
    // byte, so 255, 128, 1 becomes 0x0180FF and the fourth number is dropped. The section running
    // from 6 back to 5 and the one with two colour parts are skipped.
    EXPECT_EQ(lines.lines[0], (std::vector<RubyColourSpan>{{0, 1, 0}, {2, 4, 0x0180FF}, {5, 7, 0}}));
    EXPECT_EQ(component->GetErrorText(), CString());
    // Ruby code may keep the format object beyond the parse, when the C++ lines could be gone. Its
    // methods must then have no effect: a live link would have emptied the list here.
    Eval("@kept.newLine; @kept.clear");
    EXPECT_EQ(lines.lines.size(), 1u);
}

TEST_F(RubyEditMethodsTest, TheLinesParseColoursAreWhatTheFaceDraws) {
    Make("def parse(t, f)\n f.newLine\n f.addSection(0, 2, [255, 0, 0])\n f.endLine(3)\nend");
    CMultiLineEditor& editor = component->GetDrawingEditor();
    editor.Reparse();
    ASSERT_EQ(editor.GetColouredLines().size(), 1u);
    EXPECT_EQ(editor.GetColouredLines()[0][0], ColourSpan(0, 2, RGB(255, 0, 0)));
    Gdiplus::Bitmap bitmap(300, 100, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    editor.DrawInto(&graphics, Gdiplus::RectF(0, 0, 300, 100), 10);
    // GDI+ may batch its drawing, so it is flushed before single pixels are read.
    graphics.Flush();
    const int w = editor.GetCharWidth(), h = editor.GetLineHeight(), left = editor.GetMarginWidth();
    // "def" red, the "parse" after it in plain black: the first line of the code itself.
    const auto count = [&](int from, int to, bool red) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = from; x < to; ++x) {
                Gdiplus::Color c;
                bitmap.GetPixel(x, y, &c);
                // The limits are loose because smoothed glyph edges blend with the background;
                // only clearly red or clearly dark pixels count.
                const bool isRed = c.GetR() > 150 && c.GetG() < 110 && c.GetB() < 110;
                const bool isDark = c.GetR() < 110 && c.GetG() < 110 && c.GetB() < 110;
                n += red ? isRed : isDark;
            }
        return n;
    };
    EXPECT_GT(count(left, left + 3 * w, true), 10);
    // The characters have a fixed width, so "def" fills cells 0 to 2, the space cell 3 and "parse"
    // cells 4 to 8. No red from the first word may spill into the second.
    EXPECT_EQ(count(left + 4 * w, left + 9 * w, true), 0);
    EXPECT_GT(count(left + 4 * w, left + 9 * w, false), 10);
}

TEST_F(RubyEditMethodsTest, ClearEventsFromAMethodTheQueueDeliveredCancelsEverythingOfTheComponent) {
    Make("def event(c, v)\n scheduleMethod('clear', 1.0)\n output 0, 9, 5.0\n input 0, 3, 6.0\nend\n"
         "def clear\n output 0, 1, 7.0\n clearEvents\nend");
    Trigger();
    // The limit of 1.0 takes only the scheduled clear and leaves the output due at 5.0 and the
    // input due at 6.0 in the queue to be cancelled.
    CTimedEventBase* first = NextEngineEvent(1.0);
    ASSERT_NE(first, nullptr);
    // As the timer thread delivers it, under the audio mutex (the fixture holds it).
    first->Execute();
    // Covers the value that clear itself queued for 7.0 just before clearEvents, besides the two
    // left from the trigger. The running event was already out of the queue, so it was not
    // destroyed beneath its own method.
    EXPECT_EQ(NextEngineEvent(), nullptr);
    EXPECT_EQ(NextGuiEvent(), nullptr);
    EXPECT_EQ(component->GetErrorText(), CString());
    OnRubyThread([] {});
    EXPECT_EQ(Eval("$intern_fouts.size"), "0");
}

}  // namespace
