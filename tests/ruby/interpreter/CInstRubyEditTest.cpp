// The Ruby code component on the process's interpreter host (started by the program's global
// environment): its record, connectors, posting rules, error texts and removal.
#include "ruby/CInstRubyEdit.h"

#include <gtest/gtest.h>

#include <ruby.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/win32/AudioThread.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyDraw.h"
#include "ruby/CTimedEventRunRubyLoadSave.h"
#include "ruby/CTimedEventRunRubyMethod.h"
#include "ruby/CTimedEventRunRubyParseText.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/EvalRubyText.h"
#include "support/ArchiveBytes.h"
#include "support/RubyEditRecord.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"

namespace {

namespace ct = connector_types;
using qm::test::ArchiveBytes;
using qm::test::ScopedPreference;

// DefaultCodeFile writes this text to disk, and the first test compares a new component's code
// with it, so both must come from the one constant.
constexpr const char* kDefaultCode = "# default code\n";

// The default-code file exists before any component reads it.
class DefaultCodeFile : public ::testing::Environment {
public:
    // create_directories accepts a folder that is already there, so repeated runs on one machine
    // work.
    void SetUp() override {
        const std::filesystem::path folder = std::filesystem::path(qm::ToNativePath(GetUserDataFolder().GetString())) / "Snippets";
        std::filesystem::create_directories(folder);
        // The stream is a temporary: it is closed at the end of this statement, so the text is on
        // disk before the first test starts. An earlier file of that name is overwritten.
        std::ofstream(folder / "{default}.txt") << kDefaultCode;
    }
};
// Registered during static initialisation, because an environment has to be known before
// RUN_ALL_TESTS starts. GoogleTest owns and deletes the object, so the pointer exists only to give
// the registration somewhere to happen.
const auto* const g_defaultCode = ::testing::AddGlobalTestEnvironment(new DefaultCodeFile);

// Carries an arbitrary function to the interpreter thread as an event. It belongs to no component
// (null) and is due at time 0.0, so no component's posting rules or error texts come into play.
class Call : public CTimedEventBase {
public:
    explicit Call(std::function<void()> run) : CTimedEventBase(nullptr, 0.0), m_run(std::move(run)) {}
    void ExecuteOnRubyThread() override { m_run(); }

private:
    std::function<void()> m_run;
};

// Callers capture their locals by reference and read the results on the next line, so this relies
// on PostEvent returning only after the run is over. The result of the post is not passed on: if
// the run did not happen, the caller's variables keep their initial values, which is why those are
// chosen to differ from what is expected.
void OnRuby(std::function<void()> run) { GetRubyInterpreterHost().PostEvent(std::make_unique<Call>(std::move(run))); }

// Turns a Ruby value into its inspect text, such as [nil, "b"], so that tests can compare whole
// arrays as strings. The bytes are copied while still on the interpreter thread, since the Ruby
// string may be collected once the run ends.
std::string Inspect(RubyValue value) {
    std::string text;
    OnRuby([&] {
        VALUE shown = rb_inspect(static_cast<VALUE>(value));
        text.assign(RSTRING_PTR(shown), static_cast<std::size_t>(RSTRING_LEN(shown)));
    });
    return text;
}

// Counts its deletions, so that a test sees it deleted exactly once.
class CountedRubyEdit : public CInstRubyEdit {
public:
    // The counter belongs to the caller and has to outlive the component, whose destructor writes
    // to it. It is atomic because the interpreter thread deletes the component while the test's
    // thread reads the count.
    CountedRubyEdit(CSynth* synth, CInstCustom* parent, std::atomic<int>* deletions)
        : CInstRubyEdit(kTypeId, synth, parent, 0, 0), m_deletions(deletions) {}
    ~CountedRubyEdit() override {
        // A component made without a counter is allowed and counts nothing.
        if (m_deletions) ++*m_deletions;
    }
    using CInst::InputAt;
    using CInst::OutputAt;

private:
    std::atomic<int>* m_deletions;
};

// A named event that leaves an error text on its component, or none.
class ErrorEvent : public CTimedEventBase {
public:
    // The name plays the part of the event's kind, by which a component decides whether a later
    // event clears its error. Passing an empty error text models a run that succeeds.
    ErrorEvent(CInstRubyEdit* component, const char* name, const char* error)
        : CTimedEventBase(component, 0.0), m_component(component), m_name(name), m_error(error) {}
    CString GetKindName() override { return CString(m_name); }
    void ExecuteOnRubyThread() override {
        // An empty text must not reach SetErrorText, or the event itself would overwrite an error
        // that the component is supposed to keep or clear by its own rule.
        if (*m_error) m_component->SetErrorText(CString(m_error), 2);
    }

private:
    CInstRubyEdit* m_component;
    const char* m_name;
    const char* m_error;
};

class RubyEditTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the components are handed over and
    // deleted while the synth, the module and the counter they refer to still exist. Waiting here
    // is essential: without it the interpreter thread could still be deleting a component after
    // the fixture is gone.
    ~RubyEditTest() override {
        for (auto& component : components) GetRubyEditRemoval().TakeForDelete(std::move(component));
        WaitUntilRemoved();
    }

    // The reference stays good when the vector grows, because only the owning pointers move and
    // not the components. It ends with Remove or with the fixture.
    CountedRubyEdit& Make() {
        components.push_back(std::make_unique<CountedRubyEdit>(&synth, &module, &deletions));
        return static_cast<CountedRubyEdit&>(*components.back());
    }
    // Finds the owner by address and gives the component up. The slot remains in the vector, and a
    // component that is not held there is left alone. After the call the reference may already
    // dangle.
    void Remove(CInstRubyEdit& component) {
        for (auto& held : components)
            if (held.get() == &component) GetRubyEditRemoval().TakeForDelete(std::move(held));
    }
    // The interpreter thread deletes what the removal hands it at its next wake.
    void WaitUntilRemoved() {
        // One empty run may return before the thread has got round to the deletions of that wake.
        // The second run can be served only after the thread is done with the first wake, so when
        // it returns the deletions are over.
        OnRuby([] {});
        OnRuby([] {});
    }
    std::vector<std::uint8_t> Save(CInstRubyEdit& component) {
        return qm::test::StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // Meant for records that must be accepted. The refusal test calls LoadFromBytes itself, as
    // there the load ends in an exception.
    void Load(CInstRubyEdit& component, const std::vector<std::uint8_t>& bytes, std::int16_t version) {
        EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
    // Lists inputs first and then outputs, each as direction, type number and name: a type 2 input
    // called x becomes "in 2 x". One comparison thus covers count, order, types and names
    // together.
    static std::vector<std::string> Connectors(CountedRubyEdit& component) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < component.GetInputCount(); ++i)
            list.push_back("in " + std::to_string(component.InputAt(static_cast<int>(i))->GetType()) + " " +
                           std::string(component.InputAt(static_cast<int>(i))->GetName().View()));
        for (std::size_t i = 0; i < component.GetOutputCount(); ++i)
            list.push_back("out " + std::to_string(component.OutputAt(static_cast<int>(i))->GetType()) + " " +
                           std::string(component.OutputAt(static_cast<int>(i))->GetName().View()));
        return list;
    }
    // Replaces the contents and keeps the array object, so the component's own handle to its
    // inputs stays valid. The text must evaluate to an Array without raising, because
    // rb_eval_string does not catch Ruby exceptions.
    void SetIns(CInstRubyEdit& component, const char* ruby) {
        OnRuby([&] { rb_ary_replace(static_cast<VALUE>(component.GetInputsArray()), rb_eval_string(ruby)); });
    }

    // Members are destroyed in reverse order, so the run mode and the preferences declared first
    // are still in force while the synth, the module and the components go. Keep components last
    // and deletions before it.
    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    // In milliseconds. Long enough that an ordinary run on a slow machine is not given up; tests
    // of the timeout put their own shorter value over it for a while.
    ScopedPreference<std::int32_t> timeout{&CPreferences::m_rubyTimeout, 8000};
    CSynth synth;
    TestModule module{&synth};
    std::atomic<int> deletions{0};
    std::vector<std::unique_ptr<CInst>> components;
};

// A v160 record: code, W, H, panel heights, off byte, n, m, connectors, state, line-flag pairs.
ArchiveBytes Record160(std::int32_t stateLength = 0) {
    ArchiveBytes record;
    // The floats are width 30, height 20 and the two panel heights 5 and 0.75, all different from
    // a new component's 40, 25, 6 and 0.5, so a field that was not read shows up. The zero byte
    // after them means the interpreter is on.
    record.ShortString("def event i\nend\n").F32(30.0f).F32(20.0f).F32(5.0f).F32(0.75f).U8(0);
    // Two inputs and one output. Both counts come before any connector, and the connectors then
    // follow inputs first.
    record.I32(2).I32(1);
    record.U16(2).ShortString("x").U16(51).ShortString("v");
    record.U16(33).ShortString("list");
    record.I32(stateLength);
    for (std::int32_t k = 0; k < stateLength; ++k) record.U8(static_cast<std::uint8_t>(k));
    // Two pairs of line index and flag, 1 with 4 and 7 with 1. With the count in front that makes
    // five integers, the 20 bytes the round-trip test cuts off the end.
    record.I32(2).I32(1).I32(4).I32(7).I32(1);
    return record;
}

TEST_F(RubyEditTest, CaptionDescriptionAndTheNewComponentsCodeBodyAndConnectors) {
    CountedRubyEdit& component = Make();
    EXPECT_EQ(component.GetCaption(), CString("Ruby"));
    EXPECT_EQ(component.GetDescription(),
              CString("Allows you to run Ruby code within a schematic. You can process input data and send out results."));
    // The text comes from the file that DefaultCodeFile wrote, which shows that the constructor
    // reads it.
    EXPECT_EQ(component.GetCodeState().text, CString(kDefaultCode));
    EXPECT_FLOAT_EQ(component.GetBodyWidth(), 40.0f);
    EXPECT_FLOAT_EQ(component.GetBodyHeight(), 25.0f);
    EXPECT_EQ(Connectors(component).size(), 2u);
    EXPECT_EQ(component.InputAt(0)->GetType(), ct::kString);
    EXPECT_EQ(component.OutputAt(0)->GetType(), ct::kString);
    // Made on the interpreter thread by the constructor's first run, a String input's value empty.
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[\"\"]");

    // In run mode 2, the plug-in, a new component starts with empty code although the default file
    // is still there.
    qm::test::ScopedRunMode plugin(2);
    EXPECT_EQ(Make().GetCodeState().text, CString());
}

// The first comparison leaves out the state, as an empty state in the record becomes a real one on
// saving. The second has no such gap: a component loaded from the saved bytes must save exactly
// those bytes again, state included.
TEST_F(RubyEditTest, Version160RecordLoadsAndOurSaveReloadsByteIdentical) {
    CountedRubyEdit& component = Make();
    Load(component, Record160().Get(), 160);
    EXPECT_EQ(component.GetCodeState().text, CString("def event i\nend\n"));
    EXPECT_FLOAT_EQ(component.GetBodyWidth(), 30.0f);
    EXPECT_EQ(Connectors(component), (std::vector<std::string>{"in 2 x", "in 51 v", "out 33 list"}));
    EXPECT_EQ(component.GetCodeState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 4}, {7, 1}}));
    // The record as read, with the state doSave gives now in place of the empty one.
    const auto record = Record160().Get();
    // The save calls into Ruby for the state, so the bytes between head and flags are longer than
    // the record's and cannot be compared with it.
    const auto saved = Save(component);
    constexpr std::size_t kFlags = 20;
    // Everything up to the state length. The record is 81 bytes: 17 for the code with its length
    // byte, 17 for four floats and the off byte, 8 for the counts, 15 for the connectors, 4 for
    // the state length and 20 for the flags. So head is 81 - 20 - 4 = 57.
    const std::size_t head = record.size() - kFlags - 4;
    // Has to stop the test on failure, because the iterator arithmetic below would run outside a
    // shorter buffer.
    ASSERT_GT(saved.size(), record.size());
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(head)),
              std::vector<std::uint8_t>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(head)));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.end() - kFlags, saved.end()),
              std::vector<std::uint8_t>(record.end() - kFlags, record.end()));
    CountedRubyEdit& copy = Make();
    Load(copy, saved, 160);
    EXPECT_EQ(Save(copy), saved);
}

TEST_F(RubyEditTest, OlderRecordsReadWhatTheirVersionHolds) {
    CountedRubyEdit& v116 = Make();
    // A version 116 record goes from the size straight to the counts and ends after the
    // connectors: no panel heights, no off byte, no state and no line flags.
    Load(v116,
         ArchiveBytes().ShortString("x = 1").F32(10.0f).F32(8.0f).I32(1).I32(2).U16(3).ShortString("n").U16(1)
             .ShortString("a").U16(9).ShortString("t").Get(),
         116);
    EXPECT_EQ(Connectors(v116), (std::vector<std::string>{"in 3 n", "out 1 a", "out 9 t"}));
    // The panel heights stay as made.
    const auto saved = Save(v116);
    // In the saved bytes the heights start at 14: one length byte, five characters of code, then
    // width and height of four bytes each. The save writes them even though the record loaded had
    // none, so they show the values the component was made with.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 14, saved.begin() + 22),
              ArchiveBytes().F32(6.0f).F32(0.5f).Get());

    // One int per line, only non-zero flags kept; no "def ": the first marked line is the error.
    CountedRubyEdit& v150 = Make();
    // After the three zeros for inputs, outputs and state length come the count 6 and the flags 0,
    // 0, 0, 0, 3, 0. The position in that row is the line index, so the 3 belongs to index 4.
    Load(v150,
         ArchiveBytes().ShortString("x = 1").F32(10.0f).F32(8.0f).F32(6.0f).F32(0.5f).U8(0).I32(0).I32(0).I32(0)
             .I32(6).I32(0).I32(0).I32(0).I32(0).I32(3).I32(0).Get(),
         150);
    EXPECT_EQ(v150.GetCodeState().lineFlags, (std::map<std::int32_t, std::int32_t>{{4, 3}}));
    EXPECT_EQ(v150.GetErrorText(), CString("Line 5: error"));
    EXPECT_EQ(v150.GetErrorLine(), 4);
}

TEST_F(RubyEditTest, ForcedOnOrOffAtLoadAndOffWins) {
    struct Case {
        BYTE stored;
        bool forceOn, forceOff, off;
    };
    // With neither preference set the stored byte decides, 1 meaning off. Forcing on turns a
    // stored 1 into on, forcing off turns a stored 0 into off, and with both set the component
    // ends up off.
    for (const Case c : {Case{1, false, false, true}, Case{0, false, false, false}, Case{1, true, false, false},
                         Case{0, false, true, true}, Case{0, true, true, true}}) {
        // Both preferences have to be in place before the load, because that is where they are
        // applied. They end with each pass, so no case leaks into the next.
        ScopedPreference<bool> on(&CPreferences::m_forceOnAllRubyComponents, c.forceOn);
        ScopedPreference<bool> off(&CPreferences::m_forceOffAllRubyComponents, c.forceOff);
        CountedRubyEdit& component = Make();
        // The three zeros at the end are the input count, the output count and the state length. A
        // version 130 record stops there, without line flags.
        Load(component,
             ArchiveBytes().ShortString("").F32(1.0f).F32(1.0f).F32(6.0f).F32(0.5f).U8(c.stored).I32(0).I32(0)
                 .I32(0).Get(),
             130);
        EXPECT_EQ(component.IsInterpreterOff(), c.off) << int(c.stored) << c.forceOn << c.forceOff;
    }
}

// Each case breaks a different field, and what matters is both the cause reported and that the
// component is left untouched. A loader that stored fields as it read them would fail the
// comparison at the end of the loop.
TEST_F(RubyEditTest, BadRecordsAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* what;
        ArchiveBytes bytes;
        CArchiveException::Cause cause;
    };
    // A correct beginning up to and including the off byte, so that each case using it fails only
    // at what it appends.
    auto head = [] { return ArchiveBytes().ShortString("x").F32(1.0f).F32(1.0f).F32(6.0f).F32(0.5f).U8(0); };
    // The limit is on the sum: 600 and 401 are each acceptable but make 1001. Type 60 lies outside
    // the known types, while type 5 is merely absent from the selectable ones. The last case
    // claims 2^30 bytes of state and supplies one, so it must end as a short file.
    const std::vector<Case> cases = {
        {"short", ArchiveBytes().ShortString("x").F32(1.0f), CArchiveException::endOfFile},
        {"negative n", head().I32(-1).I32(0), CArchiveException::badIndex},
        {"negative m", head().I32(0).I32(-1), CArchiveException::badIndex},
        {"above 1000", head().I32(600).I32(401), CArchiveException::badIndex},
        {"type outside", head().I32(1).I32(0).U16(60).ShortString("a"), CArchiveException::badSchema},
        {"not selectable", head().I32(1).I32(0).U16(5).ShortString("a"), CArchiveException::badSchema},
        {"negative state", head().I32(0).I32(0).I32(-4), CArchiveException::badIndex},
        {"state beyond", head().I32(0).I32(0).I32(1 << 30).U8(1), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        CountedRubyEdit& component = Make();
        // The full saved record stands for the component's whole persistent condition, and
        // comparing it afterwards catches a change to any saved field.
        const auto before = Save(component);
        try {
            qm::test::LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { component.LoadData(ar, 160); });
            // Reached only when the load did not throw. Without it an accepted bad record could
            // pass unnoticed.
            ADD_FAILURE() << c.what << " was read";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, c.cause) << c.what;
            if (std::string(c.what) == "not selectable") {
                // A type that cannot be selected is named by number in the message, so that a
                // user's report tells which connector type was met.
                EXPECT_NE(std::string(error.what()).find("type 5"), std::string::npos);
            }
        }
        EXPECT_EQ(Save(component), before) << c.what;
    }
}

// The handlers are called on their own, with three elements in the array for a single connector,
// so what is checked is purely how they rearrange the Ruby array.
TEST_F(RubyEditTest, ConnectorEditsChangeInsAndOutsAsTheConnectorsMove) {
    CountedRubyEdit& component = Make();
    SetIns(component, "['a', 'b', 'c']");
    // An inserted connector gets nil at its own index and pushes the later values up, so existing
    // values stay with their connectors.
    component.OnInputInserted(1);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[\"a\", nil, \"b\", \"c\"]");
    component.OnInputDeleted(0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[nil, \"b\", \"c\"]");
    // With true the element trades places with the one before it, here index 2 with 1. With false,
    // as in the next move, it trades with the one after it, index 0 with 1.
    component.OnInputMoved(2, true);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[nil, \"c\", \"b\"]");
    component.OnInputMoved(0, false);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[\"c\", nil, \"b\"]");
    OnRuby([&] { rb_ary_replace(static_cast<VALUE>(component.GetOutputsArray()), rb_eval_string("[1, 2]")); });
    // From [1, 2] the insertion gives [nil, 1, 2], the move up of index 2 gives [nil, 2, 1], and
    // the deletion of index 0 leaves [2, 1].
    component.OnOutputInserted(0);
    component.OnOutputMoved(2, true);
    component.OnOutputDeleted(0);
    EXPECT_EQ(Inspect(component.GetOutputsArray()), "[2, 1]");
}

TEST_F(RubyEditTest, TypeChangesDeliverNilOrTheInputsValueAndValueInputsIgnoreTriggers) {
    // The order counts as well as the contents, since vectors are compared element by element.
    const std::vector<ConnectorTypeId> order = {2, 3, 1, 23, 24, 33, 9, 15, 51, 7, 8, 12, 13, 14, 17, 18, 16, 4};
    EXPECT_EQ(CInstRubyEdit::SelectableTypes(), order);
    CountedRubyEdit& component = Make();
    EXPECT_EQ(component.GetAllowedInputTypes(0), order);
    EXPECT_EQ(component.GetAllowedOutputTypes(0), order);
    // The changes follow one another on the same input. Midi and Value inputs end with nil, Float
    // with 0.0 and Int with 0.
    for (const auto& [type, expected] : std::vector<std::pair<ConnectorTypeId, std::string>>{
             {ct::kMidi, "[nil]"}, {ct::kFloat, "[0.0]"}, {ct::kValue, "[nil]"}, {ct::kInt, "[0]"}}) {
        // The marker is put back before each change, so a type change that left the old value in
        // place would show as [:old].
        SetIns(component, "[:old]");
        component.SetInputType(0, type);
        EXPECT_EQ(component.InputAt(0)->GetType(), type);
        EXPECT_EQ(Inspect(component.GetInputsArray()), expected) << type;
    }
    component.SetInputType(0, ct::kValue);
    SetIns(component, "[:kept]");
    // A fresh trigger id is taken so that the trigger cannot be passed over as one already seen.
    // The element must still survive, as a Value input gets its contents from timed values and not
    // from triggers.
    component.L2R_TriggerId(component.NextTriggerId(), 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
}

TEST_F(RubyEditTest, ATimedValueReachesItsInputAndOtherKindsAreIgnored) {
    CountedRubyEdit& component = Make();
    component.SetInputType(0, ct::kValue);
    // The event lives on the stack and is handed over by address, so T_Event must neither keep nor
    // delete it. The same object is used again below.
    CTimedEventValue value(&component);
    value.value = RubyFixnum(7);
    component.T_Event(&value, 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[7]");
    // A plain base event carries no value and must leave the input alone.
    CTimedEventBase other(&component, 0.0);
    SetIns(component, "[:kept]");
    component.T_Event(&other, 0);
    // From here even an event of the right kind is dropped, because the component is off. One
    // check after both attempts covers the wrong kind and the off state.
    component.SetInterpreterOff(true, false);
    component.T_Event(&value, 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
}

TEST_F(RubyEditTest, WhileOffOnlyParseTextAndAllowedLoadSavePass) {
    CountedRubyEdit& component = Make();
    // Switching off in this way leaves no error text, unlike the switch-off after an error further
    // down.
    component.SetInterpreterOff(true, false);
    EXPECT_EQ(component.GetErrorText(), CString());
    // Tells whether the post was accepted. The event writes through pointers to the lambda's
    // locals, which is sound only because the post is finished before the lambda returns.
    auto loadSave = [&] {
        auto event = std::make_unique<CTimedEventRunRubyLoadSave>(&component);
        std::uint8_t* data = nullptr;
        std::int32_t length = 0;
        event->data = &data;
        event->length = &length;
        return component.PostEvent(std::move(event));
    };
    EXPECT_FALSE(component.PostEvent(std::make_unique<CTimedEventRunRuby>(&component)));
    EXPECT_TRUE(component.PostEvent(std::make_unique<CTimedEventRunRubyParseText>(&component)));
    EXPECT_TRUE(loadSave());
    {
        // The preference decides whether state may still be loaded and saved while the component
        // is off. With it false the load/save event is refused like an ordinary run.
        ScopedPreference<bool> noSaveIo(&CPreferences::m_allowSaveIoWhenRubyOff, false);
        EXPECT_FALSE(loadSave());
        // With no state and no line flags the record ends in two four-byte zeros, the state length
        // and the flag count. Eight bytes from the end is therefore the first byte of the state
        // length, and zero there means no state was written.
        EXPECT_EQ(Save(component)[Save(component).size() - 8], 0u);
    }
    // A trigger changes nothing while off.
    SetIns(component, "[:kept]");
    component.L2R_TriggerId(component.NextTriggerId(), 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
    // Switched off by an error, the component says so and marks its module.
    component.SetInterpreterOff(false, false);
    // Earlier steps may have marked the module already, so only an increase from this point
    // counts.
    const int marks = module.errorMarks;
    synth.SwitchOffRubyComponent(component);
    EXPECT_TRUE(component.IsInterpreterOff());
    EXPECT_EQ(component.GetErrorText(), ResourceString(19242));
    EXPECT_GT(module.errorMarks, marks);
}

// The component remembers the kind of the event that caused its error and clears the text before
// or with the next event of that kind. Events of other kinds leave it, so a failing draw stays
// visible while other callbacks succeed.
TEST_F(RubyEditTest, AnErrorIsClearedByTheNextEventOfItsKindAndTheModuleMarkFollows) {
    CountedRubyEdit& component = Make();
    EXPECT_TRUE(component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyDraw", "Line 3: no")));
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: no"));
    EXPECT_EQ(component.GetErrorSource(), CString("RunRubyDraw"));
    EXPECT_TRUE(module.IsErrorInside());
    // Another kind leaves it.
    component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyMethod-ready", ""));
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: no"));
    // The count is taken just before the clearing event, so that the increase can come only from
    // it.
    const int clears = module.errorClears;
    component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyDraw", ""));
    EXPECT_EQ(component.GetErrorText(), CString());
    EXPECT_GT(module.errorClears, clears);
    EXPECT_FALSE(module.IsErrorInside());
}

TEST_F(RubyEditTest, StopCancelsTheComponentsQueuedEvents) {
    CountedRubyEdit& component = Make();
    // Due at 5.0 and asked for at 10.0, the event would be returned if Stop had left it in the
    // queue.
    synth.PostTimedEvent(std::make_unique<CTimedEventBase>(&component, 5.0));
    component.Stop();
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(10.0), nullptr);
}

// The Ruby object can outlive its component if a script holds on to it. Removal therefore has to
// cut the link from object to component, and collecting the object later must not delete the
// component again.
TEST_F(RubyEditTest, RemovalReleasesTheRubyValuesAndDeletesOnceWhenBothAreDone) {
    CountedRubyEdit& component = Make();
    // Fetched before the removal, since the component may not be touched afterwards.
    RubyValue object = component.GetRubyObject();
    // Ruby may keep the object; it no longer points at the component.
    OnRuby([&] { rb_gc_register_address(reinterpret_cast<VALUE*>(&object)); });
    Remove(component);
    WaitUntilRemoved();
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 0u);
    bool pointsNowhere = false;
    OnRuby([&] {
        // The data pointer of the wrapper object is null once the component has let go of it.
        pointsNowhere = RTYPEDDATA_DATA(static_cast<VALUE>(object)) == nullptr;
        rb_gc_unregister_address(reinterpret_cast<VALUE*>(&object));
        // With the registration gone the collector is free to take the object. If its release
        // touched the component, the deletion count checked below would go beyond one.
        rb_gc_start();
    });
    EXPECT_TRUE(pointsNowhere);
    EXPECT_EQ(deletions.load(), 1);
}

// The cleanup post finds the interpreter busy with a run whose poster gave up, and is dropped: the
// component waits until the interpreter thread has released its values, then goes, once.
TEST_F(RubyEditTest, RemovalWhoseCleanupIsDroppedWaitsForTheInterpreterThread) {
    CountedRubyEdit& component = Make();
    CountedRubyEdit& other = Make();
    {
        // Its poster gives up and leaves the run going.
        ScopedPreference<std::int32_t> shortWait(&CPreferences::m_rubyTimeout, -50);
        // The run is aimed at the other component, so the one being removed has nothing of its own
        // running. The 0.3 second sleep keeps the interpreter occupied well after the poster has
        // returned false.
        auto code = std::make_unique<CTimedEventRunRubyCode>();
        code->codeText = "sleep 0.3";
        code->target = &other;
        EXPECT_FALSE(GetRubyInterpreterHost().PostEvent(std::move(code)));
    }
    Remove(component);
    // The component counts as waiting and is not deleted, because its Ruby values are still
    // unreleased. Deleting it now would leave the interpreter with handles to a dead component.
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 1u);
    EXPECT_EQ(deletions.load(), 0);
    // Longer than the 0.3 second sleep, so the interpreter is free again by the time the empty
    // runs are posted.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WaitUntilRemoved();
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 0u);
    EXPECT_EQ(deletions.load(), 1);
}


// --- Compiling and running the code

using Pins = qm::test::RubyPins;
constexpr auto& RecordWith = qm::test::RubyEditRecord;
constexpr auto& Eval = qm::test::RubyEvalIn;

class RubyCodeTest : public RubyEditTest {
protected:
    // Goes the way a schematic does: load a version 160 record, then compile and run. A given
    // state is part of the record, so loadState can be tested through the same path. The defaults
    // are one Float input x and one Float output y.
    CountedRubyEdit& MakeWith(const std::string& code, const Pins& inputs = {{ct::kFloat, "x"}},
                              const Pins& outputs = {{ct::kFloat, "y"}}, const std::vector<std::uint8_t>& state = {}) {
        CountedRubyEdit& component = Make();
        Load(component, RecordWith(code, inputs, outputs, state).Get(), 160);
        component.PostRunRuby(true);
        return component;
    }
    // Setting the text alone does not run anything; the post with true compiles it. Instance
    // variables of the component survive, which the run counters below depend on.
    void Recompile(CInstRubyEdit& component, const std::string& code) {
        component.SetCodeText(CString(code.c_str()));
        component.PostRunRuby(true);
    }
    void Trigger(CountedRubyEdit& component, WORD input = 0) { component.L2R_TriggerId(component.NextTriggerId(), input); }
    // Each compilation creates a new proc, so an unchanged object id shows that the code was run
    // again without being compiled.
    std::string ProcId(CInstRubyEdit& component) { return Eval(component, "@intern_tlwbEvalProc.object_id"); }
    // Asks for the state as a save of the schematic would, then unmarshals it in Ruby and returns
    // the inspect text. The layout is inputs, outputs and the value of saveState, for example
    // [[""], [], 42].
    std::string SavedState(CInstRubyEdit& component) {
        std::uint8_t* data = nullptr;
        std::int32_t length = 0;
        auto save = std::make_unique<CTimedEventRunRubyLoadSave>(&component);
        save->data = &data;
        save->length = &length;
        component.PostEvent(std::move(save));
        std::string state;
        OnRuby([&] {
            const VALUE loaded = rb_marshal_load(rb_str_new(reinterpret_cast<const char*>(data), length));
            const VALUE shown = rb_inspect(loaded);
            state.assign(RSTRING_PTR(shown), static_cast<std::size_t>(RSTRING_LEN(shown)));
        });
        // The event allocates the buffer and the caller frees it. That is possible here because
        // rb_str_new made its own copy.
        std::free(data);
        return state;
    }
    // Posts a call by method name, as the engine does for its callbacks. The argument list must
    // not be longer than the event's args can hold, since the loop does not check.
    void CallMethod(CInstRubyEdit& component, const char* name, std::vector<RubyEventArg> args) {
        auto call = std::make_unique<CTimedEventRunRubyMethod>(&component);
        call->methodName = name;
        call->argCount = static_cast<std::int32_t>(args.size());
        for (std::size_t k = 0; k < args.size(); ++k) call->args[k] = args[k];
        component.PostEvent(std::move(call));
    }
};

TEST_F(RubyCodeTest, CodeIsCompiledOnlyAfterAnEditAndRunAgainForEveryInputWithoutEvent) {
    CountedRubyEdit& component = MakeWith("@runs = (@runs || 0) + 1\n");
    const std::string compiled = ProcId(component);
    // Making the component has already run the code, so the counter is read and not assumed. One
    // post with false and two triggers then add 3, and the recompile adds the fourth.
    const std::string runs = Eval(component, "@runs");
    component.PostRunRuby(false);
    Trigger(component);
    Trigger(component);
    EXPECT_EQ(ProcId(component), compiled);
    EXPECT_EQ(Eval(component, "@runs"), std::to_string(std::stoi(runs) + 3));
    Recompile(component, "@runs = (@runs || 0) + 1\n");
    // The text is the same as before, yet a post with true gives a new proc.
    EXPECT_NE(ProcId(component), compiled);
    // The code's value is the result text.
    EXPECT_EQ(component.GetResultText(), CString(std::to_string(std::stoi(runs) + 4).c_str()));
    EXPECT_TRUE(component.HasResult());
}

TEST_F(RubyCodeTest, EmptyCodeRunsNeitherInitNorTheScanAndWhitespaceCompiles) {
    CountedRubyEdit& component = MakeWith("def init\n $inits = ($inits || 0) + 1\nend\n");
    EXPECT_TRUE(component.HasCallback(RubyCallback::Init));
    // init ran when the component was made, so the global is reset to see whether the empty code
    // runs it again.
    OnRuby([] { rb_gv_set("$inits", INT2FIX(0)); });
    Recompile(component, "");
    EXPECT_FALSE(component.HasCallback(RubyCallback::Init));
    EXPECT_EQ(Eval(component, "$inits"), "0");
    // Removing the text also removes the method from the Ruby object, not just the component's
    // note that it has one.
    EXPECT_EQ(Eval(component, "respond_to?(:init)"), "false");
    const std::string before = ProcId(component);
    // Only text of length zero skips compilation. Blanks and line breaks count as code, so a new
    // proc appears and no error is left.
    Recompile(component, "  \n\t\n");
    EXPECT_NE(ProcId(component), before);
    EXPECT_EQ(component.GetErrorText(), CString());
}

TEST_F(RubyCodeTest, DeletedMethodsAreNoLongerCalledAndADeletedSaveStateSavesNil) {
    CountedRubyEdit& component = MakeWith("def draw(v)\n $draws = ($draws || 0) + 1\nend\ndef saveState\n 42\nend\n",
                                          {{ct::kView, "view"}}, {{ct::kInt, "n"}});
    // A Ruby global outlasts components and tests, so the count has to start from a known zero.
    OnRuby([] { rb_gv_set("$draws", INT2FIX(0)); });
    auto draw = [&] { component.PostEvent(std::make_unique<CTimedEventRunRubyDraw>(&component)); };
    draw();
    EXPECT_EQ(Eval(component, "$draws"), "1");
    // The input element is the same empty string that a newly made component shows, and the
    // outputs are still empty as nothing has been sent. Only the third element comes from the
    // script.
    EXPECT_EQ(SavedState(component), "[[\"\"], [], 42]");
    Recompile(component, "x = 1\n");
    // The draw event is still posted, but with the method gone it must not reach the old
    // definition, so the count stays at 1.
    draw();
    EXPECT_EQ(Eval(component, "$draws"), "1");
    EXPECT_FALSE(component.HasCallback(RubyCallback::Draw));
    EXPECT_EQ(SavedState(component), "[[\"\"], [], nil]");
}

TEST_F(RubyCodeTest, ErrorTextsNameTheCodeLineAndTheMethod) {
    CountedRubyEdit& component = MakeWith("a = 1\nb = 2\nnot_a_method_here()\n");
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: undefined method `not_a_method_here'"));
    EXPECT_EQ(component.GetErrorLine(), 2);
    EXPECT_FALSE(component.HasCallback(RubyCallback::Event));

    // The faulty call sits on the third line of the text, after a blank one. Defining the method
    // raises nothing; the error appears only when a trigger calls it, and then the text also names
    // the method.
    Recompile(component, "def event(i, v)\n\n nope_here()\nend\n");
    EXPECT_EQ(component.GetErrorText(), CString());
    Trigger(component);
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: undefined method `nope_here' (in method 'event')"));

    // A syntax error keeps the first line of the interpreter's message.
    Recompile(component, "x = 1\ndef f(\n");
    const CString syntax = component.GetErrorText();
    // The interpreter's message can span several lines. The component keeps a single one, which
    // must still carry the line number and the words "syntax error".
    EXPECT_TRUE(StartsWith(syntax, CString("Line "))) << syntax.GetString();
    EXPECT_NE(syntax.Find("syntax error"), -1) << syntax.GetString();
    EXPECT_EQ(syntax.Find('\n'), -1) << syntax.GetString();

    // init raising after a good compile: callbacks scanned, the error kept.
    Recompile(component, "def init\n raise 'first'\nend\ndef draw(v)\nend\n");
    // A failure in init does not undo the compile: draw is still registered, and the scan for
    // callbacks must not wipe the error.
    EXPECT_EQ(component.GetErrorText(), CString("Line 2: first (in method 'init')"));
    EXPECT_TRUE(component.HasCallback(RubyCallback::Draw));
}

// The formatting reads the line from the prefix the interpreter gives evaluated source.
TEST_F(RubyCodeTest, TheInterpreterNamesEvaluatedSourceEval) {
    std::string backtrace;
    std::string message;
    OnRuby([&] {
        EXPECT_NE(EvalRubyText(CString("\nraise 'x'")), 0);
        const VALUE error = rb_errinfo();
        VALUE first = rb_ary_entry(rb_funcall(error, rb_intern("backtrace"), 0), 0);
        // StringValueCStr takes the address of its argument, so a variable is needed here and the
        // call result cannot be passed directly. Assigning to the std::string copies the text out
        // of Ruby.
        backtrace = StringValueCStr(first);
        // Clears the pending error, so that the next failure is not confused with this one and
        // nothing stays pending when the run returns.
        rb_set_errinfo(Qnil);
        EXPECT_NE(EvalRubyText(CString("def f(\n")), 0);
        VALUE text = rb_funcall(rb_errinfo(), rb_intern("message"), 0);
        message = StringValueCStr(text);
        rb_set_errinfo(Qnil);
    });
    // rfind with position 0 matches only at the very start, so this is a test for a prefix.
    EXPECT_EQ(backtrace.rfind("eval:3:", 0), 0u) << backtrace;
    EXPECT_EQ(message.rfind("eval:2: syntax error", 0), 0u) << message;
}

TEST_F(RubyCodeTest, AStateMarshalledInFormat48LoadsThroughDoLoad) {
    // Marshal 4.8 of [[1.5], ["ab"], 7], byte by byte: version, an Array of 3, an Array holding
    // the Float "1.5", an Array holding the String "ab", the Integer 7.
    const std::vector<std::uint8_t> state = {0x04, 0x08, '[', 0x08, '[', 0x06, 'f', 0x08, '1', '.', '5',
                                             '[', 0x06, '"', 0x07, 'a', 'b', 'i', 0x0c};
    // The three elements go separate ways: the first fills the inputs, the second the outputs, and
    // the third is handed to loadState. The restored output can also be pulled at once.
    CountedRubyEdit& component =
        MakeWith("def loadState(s)\n @loaded = s\nend\n", {{ct::kFloat, "x"}}, {{ct::kString, "y"}}, state);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[1.5]");
    EXPECT_EQ(Inspect(component.GetOutputsArray()), "[\"ab\"]");
    EXPECT_EQ(Eval(component, "@loaded"), "7");
    EXPECT_EQ(component.R2L_GetString(0, 0), CString("ab"));
    EXPECT_EQ(component.GetErrorText(), CString());
}

TEST_F(RubyCodeTest, EngineCalledMethodsGetTheArgumentsTheirArityTakes) {
    struct Case {
        const char* code;
        const char* method;
        const char* got;
    };
    // The values stand for connector, value and time in event, so the result shows which ones were
    // passed. One parameter gets 1, two get 1 and 2, and a splat gets the same two. mouseLDown(x,
    // y) gets 2 and 3, so there the leading argument is dropped.
    const std::vector<RubyEventArg> three = {RubyEventArg::Int(1), RubyEventArg::Int(2), RubyEventArg::Int(3)};
    for (const Case& c : {Case{"def event(c)\n @got = [c]\nend", "event", "[1]"},
                          Case{"def event(c, v)\n @got = [c, v]\nend", "event", "[1, 2]"},
                          Case{"def event(c, v, t)\n @got = [c, v, t]\nend", "event", "[1, 2, 3]"},
                          Case{"def event(*a)\n @got = a\nend", "event", "[1, 2]"},
                          Case{"def mouseLDown(x, y)\n @got = [x, y]\nend", "mouseLDown", "[2, 3]"},
                          Case{"def mouseLDown\n @got = []\nend", "mouseLDown", "[]"}}) {
        CountedRubyEdit& component = MakeWith(c.code);
        CallMethod(component, c.method, three);
        EXPECT_EQ(Eval(component, "@got"), c.got) << c.code;
        EXPECT_EQ(component.GetErrorText(), CString()) << c.code;
    }
    CountedRubyEdit& component = MakeWith("def draw(v)\n @got = [v.class, v.gridStep]\nend");
    auto draw = [&] {
        // The index and name go into the connector object that a two-parameter draw receives
        // first. With a single parameter only the View is passed.
        auto event = std::make_unique<CTimedEventRunRubyDraw>(&component);
        event->viewInputIndex = 4;
        event->viewInputName = "panel";
        component.PostEvent(std::move(event));
    };
    draw();
    // Posted without a published context: a View that draws nothing.
    EXPECT_EQ(Eval(component, "@got"), "[View, 8.0]");
    // The connector object compares equal to its name, so scripts may test it against a string as
    // well as read its index.
    Recompile(component, "def draw(c, v)\n @got = [c.index, c.name, c == 'panel', v.class]\nend");
    draw();
    EXPECT_EQ(Eval(component, "@got"), "[4, \"panel\", true, View]");
    // Starts at 0, so the -999 for an unknown method can only have come from the call.
    std::int32_t missing = 0;
    OnRuby([&] { missing = component.MethodArgCount(CString("noSuchMethod")); });
    EXPECT_EQ(missing, -999);
    // The event of a trigger: connector, value and time.
    Recompile(component, "def event(c, v, t)\n @got = [c.index, c == 'x', v, t.class]\nend");
    Trigger(component);
    // The value is 0.0 because nothing is connected to the Float input x.
    EXPECT_EQ(Eval(component, "@got"), "[0, true, 0.0, Float]");
}

TEST_F(RubyCodeTest, AnEndlessDrawStopsAtTheTimeoutAndSwitchesTheComponentOff) {
    ScopedPreference<std::int32_t> shortTimeout(&CPreferences::m_rubyTimeout, 500);
    CountedRubyEdit& component =
        MakeWith("def draw(v)\n loop { }\nend\ndef event(c, v)\n @main = Thread.current == Thread.main\nend");
    Trigger(component);
    // The guarded call runs in a Ruby thread of its own.
    EXPECT_EQ(Eval(component, "@main"), "false");
    const auto start = std::chrono::steady_clock::now();
    component.PostEvent(std::make_unique<CTimedEventRunRubyDraw>(&component));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound allows some slack under the 500 ms limit. The upper one is below the
    // fixture's 8000 ms, so passing it shows that the shorter limit was used.
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(component.IsInterpreterOff());
    EXPECT_EQ(component.GetErrorText(), ResourceString(19242));
    // In the exported modes the same callback runs directly on Ruby's main thread, without the
    // guarding thread.
    for (int mode : {1, 2, 3}) {
        qm::test::ScopedRunMode exported(mode);
        CountedRubyEdit& plain = MakeWith("def event(c, v)\n @main = Thread.current == Thread.main\nend");
        Trigger(plain);
        EXPECT_EQ(Eval(plain, "@main"), "true") << mode;
    }
}

// A component's code ends its own run, whatever it calls: in the exported program (1), the plug-in
// (2, 3) and the editing environment that exports (0) the process stays, the component shows why
// its run ended, and its next event runs.
TEST_F(RubyCodeTest, ExitAndAbortEndOnlyTheRunThatCallsThem) {
    struct Case {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"exit", "Line 3: exit (in method 'event')"},
        {"exit 4", "Line 3: exit (in method 'event')"},
        {"exit!", "Line 3: exit (in method 'event')"},
        {"exit!(true)", "Line 3: exit (in method 'event')"},
        {"Process.exit!(4)", "Line 3: exit (in method 'event')"},
        {"Kernel.exit!", "Line 3: exit (in method 'event')"},
        {"abort", "Line 3: exit (in method 'event')"},
        {"abort 'gone'", "Line 3: gone (in method 'event')"},
        {"Process.abort('gone')", "Line 3: gone (in method 'event')"},
    };
    for (int mode : {0, 1, 2, 3}) {
        qm::test::ScopedRunMode running(mode);
        for (const Case& c : cases) {
            // The call stands on the third line of the code and happens only in the first run.
            // That run ends before the output, leaving it nil. In the second run the counter is 2,
            // the call is skipped, the output becomes 2 and the earlier error is cleared.
            CountedRubyEdit& component = MakeWith(std::string("def event(i, v)\n @runs = (@runs || 0) + 1\n ") + c.call +
                                                  " if @runs == 1\n output 0, @runs\nend\n");
            Trigger(component);
            EXPECT_EQ(component.GetErrorText(), CString(c.error)) << mode << " " << c.call;
            // Ending a run early is an ordinary error; unlike a timeout it leaves the component
            // on.
            EXPECT_FALSE(component.IsInterpreterOff()) << mode << " " << c.call;
            EXPECT_EQ(Eval(component, "@outs[0]"), "nil") << mode << " " << c.call;
            Trigger(component);
            EXPECT_EQ(component.GetErrorText(), CString()) << mode << " " << c.call;
            EXPECT_EQ(Eval(component, "@outs[0]"), "2") << mode << " " << c.call;
        }
    }
    // At the top of the code, as the load of a schematic runs it.
    for (const char* call : {"exit!", "abort 'gone'"}) {
        CountedRubyEdit& component = MakeWith(std::string("x = 1\n") + call + "\n");
        // Only the presence of an error is checked. That the loop gets here at all shows the
        // process went on.
        EXPECT_FALSE(component.GetErrorText().IsEmpty()) << call;
    }
}

// An exported plug-in's audio thread waits for a run no longer than its idle wait and a block's
// bound: a run that never ends is given up there, switches its component off with its message,
// leaves its outputs as they were, and is stopped in the interpreter, which serves the others
// again, with no Ruby thread left behind.
class RubyThreadsAudioBound : public RubyCodeTest {
protected:
    // Posts until the interpreter takes one: the stopped run has let go of it.
    static bool InterpreterServesAgain() {
        // A refused post returns false and is tried again, up to 1000 times, after which the
        // caller's assertion stops the test.
        for (int k = 0; k < 1000; ++k)
            if (GetRubyInterpreterHost().PostEvent(std::make_unique<Call>([] {}))) return true;
        return false;
    }
};

TEST_F(RubyThreadsAudioBound, ARunawayEventOnTheAudioThreadIsGivenUpAndStopped) {
    // Three ways of not returning: a busy loop, a blocking sleep, and a loop that keeps allocating
    // and so keeps the garbage collector at work.
    const char* runaways[] = {"loop { }", "sleep 10", "a = []\n loop { a << Array.new(16) }"};
    qm::test::ScopedRunMode plugin(2);
    for (const char* runaway : runaways) {
        // Both ways of setting an output are used before the code runs away. Neither value may be
        // seen later, as a run that was given up does not publish.
        CountedRubyEdit& component = MakeWith(std::string("def event(i, v)\n output 0, 5\n @outs[0] = 7\n ") +
                                              runaway + "\nend\n");
        const std::string threadsBefore = Eval(component, "Thread.list.size");
        std::atomic<bool> posted{false};
        std::thread audio([&] {
            // Covers the rest of the lambda, so both triggers are treated as coming from the audio
            // thread.
            const AudioThreadScope block;
            Trigger(component);
            // Off now: later notes are dropped before they reach the interpreter.
            Trigger(component);
            posted = true;
        });
        audio.join();
        EXPECT_TRUE(posted) << runaway;
        EXPECT_TRUE(component.IsInterpreterOff()) << runaway;
        EXPECT_EQ(component.GetErrorText(), ResourceString(19242)) << runaway;
        // Must come before the Eval below, which needs an interpreter that takes posts again.
        ASSERT_TRUE(InterpreterServesAgain()) << runaway;
        // Neither the 5 nor the 7 from the abandoned run got out.
        EXPECT_EQ(component.R2L_GetFloat(0, 0), 0.0f) << runaway;
        // An equal count of Ruby threads shows that the stopped run did not leave one behind.
        EXPECT_EQ(Eval(component, "Thread.list.size"), threadsBefore) << runaway;
    }
    // A run within the bound is served as before, on the interpreter's own Ruby thread. On a
    // loaded machine the interpreter (below normal priority) may not get a processor within the
    // bound at all: such a try is given up as any late run is, so a few tries are allowed.
    CountedRubyEdit& quick = MakeWith("def event(i, v)\n @main = Thread.current == Thread.main\n output 0, 5\nend\n");
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (quick.IsInterpreterOff()) {
            // A try that came too late has switched the component off, and its run may still be in
            // progress. Wait until the interpreter accepts posts, then switch on for the next try.
            ASSERT_TRUE(InterpreterServesAgain());
            quick.SetInterpreterOff(false, false);
        }
        std::thread audio([&] {
            const AudioThreadScope block;
            Trigger(quick);
        });
        audio.join();
        if (!quick.IsInterpreterOff()) break;
    }
    // Fails only if all five tries were late.
    EXPECT_FALSE(quick.IsInterpreterOff());
    EXPECT_EQ(quick.R2L_GetFloat(0, 0), 5.0f);
    EXPECT_EQ(Eval(quick, "@main"), "true");
}

TEST_F(RubyCodeTest, OutputPullsConvertThePublishedElements) {
    // The position in this list is the output index used in the pulls below, from 0 for the Float
    // to 7 for the Area.
    const Pins outputs = {{ct::kFloat, "f"},      {ct::kInt, "i"},      {ct::kBoolean, "b"},
                          {ct::kString, "s"},     {ct::kFloatArray, "fa"}, {ct::kIntArray, "ia"},
                          {ct::kStringArray, "sa"}, {ct::kArea, "ar"}};
    CountedRubyEdit& component = MakeWith("", {{ct::kFloat, "x"}}, outputs);
    struct Case {
        const char* element;
        float f;
        std::int32_t i;
        bool b;
        const char* s;
    };
    // Integers keep their low 32 bits: 2**40 + 5 gives 5 and 2**32 gives 0, whose boolean is then
    // false although the number is not zero. 2.75 is cut to 2. A string gives its leading number
    // but is false as a boolean. An object whose to_s raises gives empty results instead of an
    // error.
    for (const Case& c : {Case{"true", 1.0f, 1, true, "true"}, Case{"2.75", 2.75f, 2, true, "2.75"},
                          Case{"nil", 0.0f, 0, false, ""}, Case{"false", 0.0f, 0, false, "false"},
                          Case{"'12abc'", 12.0f, 12, false, "12abc"}, Case{"-1", -1.0f, -1, true, "-1"},
                          Case{"2**40 + 5", 1099511627781.0f, 5, true, "1099511627781"},
                          Case{"2**32", 4294967296.0f, 0, false, "4294967296"},
                          Case{"Class.new { def to_s; raise 'no'; end }.new", 0.0f, 0, false, ""}}) {
        // Puts the element into all eight outputs, so each output type converts the same value.
        // replace keeps the array object the component holds.
        Recompile(component, std::string("@outs.replace([") + c.element + "] * 8)\n");
        EXPECT_FLOAT_EQ(component.R2L_GetFloat(0, 0), c.f) << c.element;
        EXPECT_EQ(component.R2L_GetInt(0, 1), c.i) << c.element;
        EXPECT_EQ(component.R2L_GetBoolean(0, 2), c.b) << c.element;
        EXPECT_EQ(component.R2L_GetString(0, 3), CString(c.s)) << c.element;
    }
    Recompile(component, "@outs.replace([[2.75]] * 8)\n");
    EXPECT_EQ(*component.R2L_GetFloatArray(0, 4), std::vector<float>{2.75f});
    EXPECT_EQ(*component.R2L_GetIntArray(0, 5), std::vector<std::int32_t>{2});
    Recompile(component, "@outs.replace([[1, '2.5', true, nil]] * 8)\n");
    EXPECT_EQ(*component.R2L_GetFloatArray(0, 4), (std::vector<float>{1.0f, 2.5f, 1.0f, 0.0f}));
    // Elements are converted one by one: '2.5' is read as a number and cut to 2, true counts as 1
    // and nil as 0.
    EXPECT_EQ(*component.R2L_GetIntArray(0, 5), (std::vector<std::int32_t>{1, 2, 1, 0}));
    // Within an array true becomes "True", whereas the single String output above gives "true".
    // nil becomes an empty string, so positions are kept.
    EXPECT_EQ(*component.R2L_GetStringArray(0, 6),
              (std::vector<CString>{CString("1"), CString("2.5"), CString("True"), CString()}));
    // A pull of another output type gives null.
    EXPECT_EQ(component.R2L_GetFloatArray(0, 5), nullptr);
    Recompile(component, "@outs.replace([[1, 2]] * 8)\n");
    const Gdiplus::RectF* area = component.R2L_GetArea(0, 7);
    ASSERT_NE(area, nullptr);
    // Missing numbers of an area are filled with zero: [1, 2] sets the position and leaves the
    // size 0 by 0.
    EXPECT_EQ((std::vector<float>{area->X, area->Y, area->Width, area->Height}), (std::vector<float>{1, 2, 0, 0}));
    Recompile(component, "@outs.replace([nil] * 8)\n");
    area = component.R2L_GetArea(0, 7);
    // A nil element still gives a rectangle, with all zeros. Null is kept for an element that does
    // not exist, as checked further down.
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->X + area->Y + area->Width + area->Height, 0.0f);
    EXPECT_TRUE(component.R2L_GetFloatArray(0, 4)->empty());
    {
        ScopedPreference<bool> exact(&CPreferences::m_displayExactFloats, false);
        Recompile(component, "@outs.replace([[1.0 / 3]] * 8)\n");
        EXPECT_EQ(component.R2L_GetStringArray(0, 6)->at(0), CString("0.333333"));
    }
    {
        // With exact floats on, one third shows as the nearest single-precision number,
        // 0.33333334, instead of six decimals.
        ScopedPreference<bool> exact(&CPreferences::m_displayExactFloats, true);
        Recompile(component, "@outs.replace([[1.0 / 3]] * 8)\n");
        EXPECT_EQ(component.R2L_GetStringArray(0, 6)->at(0), CString("0.33333334"));
    }
    // Past the end of @outs: the empty results.
    Recompile(component, "@outs.replace([7])\n");
    EXPECT_EQ(component.R2L_GetInt(0, 0), 7);
    EXPECT_EQ(component.R2L_GetInt(0, 1), 0);
    EXPECT_EQ(component.R2L_GetString(0, 3), CString());
    EXPECT_EQ(component.R2L_GetArea(0, 7), nullptr);
    // A pull on the interpreter thread reads what was published.
    float onRuby = -1.0f;
    OnRuby([&] { onRuby = component.R2L_GetFloat(0, 0); });
    EXPECT_EQ(onRuby, 7.0f);
}

TEST_F(RubyCodeTest, InputsStartByTypeAndAnOutputNamedOutsLeavesOutsAlone) {
    // The arrays are made with the new component's String input: its value is empty.
    CountedRubyEdit& fresh = Make();
    EXPECT_EQ(Inspect(fresh.GetInputsArray()), "[\"\"]");
    // A Trigger input carries nil.
    fresh.SetInputType(0, ct::kTrigger);
    EXPECT_EQ(Inspect(fresh.GetInputsArray()), "[nil]");

    CountedRubyEdit& component = MakeWith("", {{ct::kFloat, "f"}}, {{ct::kInt, "outs"}, {ct::kInt, "gain"}});
    OnRuby([&] {
        // Setting an output also sets an instance variable of the output's name, hence @gain. For
        // the output called outs that would replace the @outs array with 5, so the variable is
        // left alone and only the element changes.
        component.SetOutputValue(0, RubyFixnum(5));
        component.SetOutputValue(1, RubyFixnum(6));
    });
    EXPECT_EQ(Inspect(component.GetOutputsArray()), "[5, 6]");
    EXPECT_EQ(Eval(component, "[@outs, @gain]"), "[[5, 6], 6]");
    EXPECT_EQ(component.R2L_GetInt(0, 0), 5);
    EXPECT_EQ(component.R2L_GetInt(0, 1), 6);
}

// Pulls on two threads while the interpreter thread keeps rewriting @outs: each pull sees one
// whole published value.
class RubyThreadsPulls : public RubyCodeTest {};

// Each run writes the same counter three times, as a number and as both halves of a pair. A pull
// that mixed two runs would show a pair with unequal halves.
TEST_F(RubyThreadsPulls, PullsFromTwoThreadsWhileRubyRewritesOuts) {
    CountedRubyEdit& component =
        MakeWith("@n = (@n || 0) + 1\n@outs.replace([@n, [@n, @n]])\n", {{ct::kFloat, "x"}},
                 {{ct::kInt, "n"}, {ct::kIntArray, "pair"}});
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    auto pull = [&] {
        while (!stop) {
            const std::int32_t n = component.R2L_GetInt(0, 0);
            if (n < 0) ++torn;
            // The vector is read after the call has returned, while the interpreter thread goes on
            // publishing, so the result has to stay intact beyond the pull. Null and empty results
            // are not counted as torn.
            if (const std::vector<std::int32_t>* pair = component.R2L_GetIntArray(0, 1))
                if (!pair->empty() && (pair->size() != 2 || (*pair)[0] != (*pair)[1])) ++torn;
        }
    };
    std::thread first(pull);
    std::thread second(pull);
    for (int k = 0; k < 50; ++k) Trigger(component);
    // Set only after all triggers are through, so both threads pull during the whole series; the
    // joins then make the count final.
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(torn.load(), 0);
    // The counter rises by one per trigger on top of the run that compiled the code, so 50 is the
    // least it can be.
    EXPECT_GE(component.R2L_GetInt(0, 0), 50);
}

}  // namespace
