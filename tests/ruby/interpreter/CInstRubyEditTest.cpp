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
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyLoadSave.h"
#include "ruby/CTimedEventRunRubyParseText.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyInterpreterHost.h"
#include "support/ArchiveBytes.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"

namespace {

namespace ct = connector_types;
using qm::test::ArchiveBytes;
using qm::test::ScopedPreference;

constexpr const char* kDefaultCode = "# default code\n";

// The default-code file exists before any component reads it.
class DefaultCodeFile : public ::testing::Environment {
public:
    void SetUp() override {
        const std::filesystem::path folder = std::filesystem::path(qm::ToNativePath(GetUserDataFolder().GetString())) / "Snippets";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "{default}.txt") << kDefaultCode;
    }
};
const auto* const g_defaultCode = ::testing::AddGlobalTestEnvironment(new DefaultCodeFile);

class Call : public CTimedEventBase {
public:
    explicit Call(std::function<void()> run) : CTimedEventBase(nullptr, 0.0), m_run(std::move(run)) {}
    void ExecuteOnRubyThread() override { m_run(); }

private:
    std::function<void()> m_run;
};

void OnRuby(std::function<void()> run) { GetRubyInterpreterHost().PostEvent(std::make_unique<Call>(std::move(run))); }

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
    CountedRubyEdit(CSynth* synth, CInstCustom* parent, std::atomic<int>* deletions)
        : CInstRubyEdit(kTypeId, synth, parent, 0, 0), m_deletions(deletions) {}
    ~CountedRubyEdit() override {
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
    ErrorEvent(CInstRubyEdit* component, const char* name, const char* error)
        : CTimedEventBase(component, 0.0), m_component(component), m_name(name), m_error(error) {}
    CString GetKindName() override { return CString(m_name); }
    void ExecuteOnRubyThread() override {
        if (*m_error) m_component->SetErrorText(CString(m_error), 2);
    }

private:
    CInstRubyEdit* m_component;
    const char* m_name;
    const char* m_error;
};

class RubyEditTest : public ::testing::Test {
protected:
    ~RubyEditTest() override {
        for (auto& component : components) GetRubyEditRemoval().TakeForDelete(std::move(component));
        WaitUntilRemoved();
    }

    CountedRubyEdit& Make() {
        components.push_back(std::make_unique<CountedRubyEdit>(&synth, &module, &deletions));
        return static_cast<CountedRubyEdit&>(*components.back());
    }
    void Remove(CInstRubyEdit& component) {
        for (auto& held : components)
            if (held.get() == &component) GetRubyEditRemoval().TakeForDelete(std::move(held));
    }
    // The interpreter thread deletes what the removal hands it at its next wake.
    void WaitUntilRemoved() {
        OnRuby([] {});
        OnRuby([] {});
    }
    std::vector<std::uint8_t> Save(CInstRubyEdit& component) {
        return qm::test::StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    void Load(CInstRubyEdit& component, const std::vector<std::uint8_t>& bytes, std::int16_t version) {
        EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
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
    void SetIns(CInstRubyEdit& component, const char* ruby) {
        OnRuby([&] { rb_ary_replace(static_cast<VALUE>(component.GetInputsArray()), rb_eval_string(ruby)); });
    }

    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    ScopedPreference<std::int32_t> timeout{&CPreferences::m_rubyTimeout, 8000};
    CSynth synth;
    TestModule module{&synth};
    std::atomic<int> deletions{0};
    std::vector<std::unique_ptr<CInst>> components;
};

// A v160 record: code, W, H, panel heights, off byte, n, m, connectors, state, line-flag pairs.
ArchiveBytes Record160(std::int32_t stateLength = 0) {
    ArchiveBytes record;
    record.ShortString("def event i\nend\n").F32(30.0f).F32(20.0f).F32(5.0f).F32(0.75f).U8(0);
    record.I32(2).I32(1);
    record.U16(2).ShortString("x").U16(51).ShortString("v");
    record.U16(33).ShortString("list");
    record.I32(stateLength);
    for (std::int32_t k = 0; k < stateLength; ++k) record.U8(static_cast<std::uint8_t>(k));
    record.I32(2).I32(1).I32(4).I32(7).I32(1);
    return record;
}

TEST_F(RubyEditTest, CaptionDescriptionAndTheNewComponentsCodeBodyAndConnectors) {
    CountedRubyEdit& component = Make();
    EXPECT_EQ(component.GetCaption(), CString("Ruby"));
    EXPECT_EQ(component.GetDescription(),
              CString("Allows you to run Ruby code within a schematic. You can process input data and send out results."));
    EXPECT_EQ(component.GetCodeState().text, CString(kDefaultCode));
    EXPECT_FLOAT_EQ(component.GetBodyWidth(), 40.0f);
    EXPECT_FLOAT_EQ(component.GetBodyHeight(), 25.0f);
    EXPECT_EQ(Connectors(component).size(), 2u);
    EXPECT_EQ(component.InputAt(0)->GetType(), ct::kString);
    EXPECT_EQ(component.OutputAt(0)->GetType(), ct::kString);
    // Made on the interpreter thread by the constructor's first run.
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[nil]");

    qm::test::ScopedRunMode plugin(2);
    EXPECT_EQ(Make().GetCodeState().text, CString());
}

TEST_F(RubyEditTest, Version160RecordLoadsAndOurSaveReloadsByteIdentical) {
    CountedRubyEdit& component = Make();
    Load(component, Record160().Get(), 160);
    EXPECT_EQ(component.GetCodeState().text, CString("def event i\nend\n"));
    EXPECT_FLOAT_EQ(component.GetBodyWidth(), 30.0f);
    EXPECT_EQ(Connectors(component), (std::vector<std::string>{"in 2 x", "in 51 v", "out 33 list"}));
    EXPECT_EQ(component.GetCodeState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 4}, {7, 1}}));
    EXPECT_EQ(Save(component), Record160().Get());
    CountedRubyEdit& copy = Make();
    Load(copy, Save(component), 160);
    EXPECT_EQ(Save(copy), Record160().Get());
}

TEST_F(RubyEditTest, OlderRecordsReadWhatTheirVersionHolds) {
    CountedRubyEdit& v116 = Make();
    Load(v116,
         ArchiveBytes().ShortString("x = 1").F32(10.0f).F32(8.0f).I32(1).I32(2).U16(3).ShortString("n").U16(1)
             .ShortString("a").U16(9).ShortString("t").Get(),
         116);
    EXPECT_EQ(Connectors(v116), (std::vector<std::string>{"in 3 n", "out 1 a", "out 9 t"}));
    // The panel heights stay as made.
    const auto saved = Save(v116);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 14, saved.begin() + 22),
              ArchiveBytes().F32(6.0f).F32(0.5f).Get());

    // One int per line, only non-zero flags kept; no "def ": the first marked line is the error.
    CountedRubyEdit& v150 = Make();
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
    for (const Case c : {Case{1, false, false, true}, Case{0, false, false, false}, Case{1, true, false, false},
                         Case{0, false, true, true}, Case{0, true, true, true}}) {
        ScopedPreference<bool> on(&CPreferences::m_forceOnAllRubyComponents, c.forceOn);
        ScopedPreference<bool> off(&CPreferences::m_forceOffAllRubyComponents, c.forceOff);
        CountedRubyEdit& component = Make();
        Load(component,
             ArchiveBytes().ShortString("").F32(1.0f).F32(1.0f).F32(6.0f).F32(0.5f).U8(c.stored).I32(0).I32(0)
                 .I32(0).Get(),
             130);
        EXPECT_EQ(component.IsInterpreterOff(), c.off) << int(c.stored) << c.forceOn << c.forceOff;
    }
}

TEST_F(RubyEditTest, BadRecordsAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* what;
        ArchiveBytes bytes;
        CArchiveException::Cause cause;
    };
    auto head = [] { return ArchiveBytes().ShortString("x").F32(1.0f).F32(1.0f).F32(6.0f).F32(0.5f).U8(0); };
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
        const auto before = Save(component);
        try {
            qm::test::LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { component.LoadData(ar, 160); });
            ADD_FAILURE() << c.what << " was read";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, c.cause) << c.what;
            if (std::string(c.what) == "not selectable") {
                EXPECT_NE(std::string(error.what()).find("type 5"), std::string::npos);
            }
        }
        EXPECT_EQ(Save(component), before) << c.what;
    }
}

TEST_F(RubyEditTest, ConnectorEditsChangeInsAndOutsAsTheConnectorsMove) {
    CountedRubyEdit& component = Make();
    SetIns(component, "['a', 'b', 'c']");
    component.OnInputInserted(1);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[\"a\", nil, \"b\", \"c\"]");
    component.OnInputDeleted(0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[nil, \"b\", \"c\"]");
    component.OnInputMoved(2, true);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[nil, \"c\", \"b\"]");
    component.OnInputMoved(0, false);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[\"c\", nil, \"b\"]");
    OnRuby([&] { rb_ary_replace(static_cast<VALUE>(component.GetOutputsArray()), rb_eval_string("[1, 2]")); });
    component.OnOutputInserted(0);
    component.OnOutputMoved(2, true);
    component.OnOutputDeleted(0);
    EXPECT_EQ(Inspect(component.GetOutputsArray()), "[2, 1]");
}

TEST_F(RubyEditTest, TypeChangesDeliverNilOrTheInputsValueAndValueInputsIgnoreTriggers) {
    const std::vector<ConnectorTypeId> order = {2, 3, 1, 23, 24, 33, 9, 15, 51, 7, 8, 12, 13, 14, 17, 18, 16, 4};
    EXPECT_EQ(CInstRubyEdit::SelectableTypes(), order);
    CountedRubyEdit& component = Make();
    EXPECT_EQ(component.GetAllowedInputTypes(0), order);
    EXPECT_EQ(component.GetAllowedOutputTypes(0), order);
    for (const auto& [type, expected] : std::vector<std::pair<ConnectorTypeId, std::string>>{
             {ct::kMidi, "[nil]"}, {ct::kFloat, "[0.0]"}, {ct::kValue, "[nil]"}, {ct::kInt, "[0]"}}) {
        SetIns(component, "[:old]");
        component.SetInputType(0, type);
        EXPECT_EQ(component.InputAt(0)->GetType(), type);
        EXPECT_EQ(Inspect(component.GetInputsArray()), expected) << type;
    }
    component.SetInputType(0, ct::kValue);
    SetIns(component, "[:kept]");
    component.L2R_TriggerId(component.NextTriggerId(), 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
}

TEST_F(RubyEditTest, ATimedValueReachesItsInputAndOtherKindsAreIgnored) {
    CountedRubyEdit& component = Make();
    component.SetInputType(0, ct::kValue);
    CTimedEventValue value(&component);
    value.value = RubyFixnum(7);
    component.T_Event(&value, 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[7]");
    CTimedEventBase other(&component, 0.0);
    SetIns(component, "[:kept]");
    component.T_Event(&other, 0);
    component.SetInterpreterOff(true, false);
    component.T_Event(&value, 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
}

TEST_F(RubyEditTest, WhileOffOnlyParseTextAndAllowedLoadSavePass) {
    CountedRubyEdit& component = Make();
    component.SetInterpreterOff(true, false);
    EXPECT_EQ(component.GetErrorText(), CString());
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
        ScopedPreference<bool> noSaveIo(&CPreferences::m_allowSaveIoWhenRubyOff, false);
        EXPECT_FALSE(loadSave());
        EXPECT_EQ(Save(component)[Save(component).size() - 8], 0u);
    }
    // A trigger changes nothing while off.
    SetIns(component, "[:kept]");
    component.L2R_TriggerId(component.NextTriggerId(), 0);
    EXPECT_EQ(Inspect(component.GetInputsArray()), "[:kept]");
    // Switched off by an error, the component says so and marks its module.
    component.SetInterpreterOff(false, false);
    const int marks = module.errorMarks;
    synth.SwitchOffRubyComponent(component);
    EXPECT_TRUE(component.IsInterpreterOff());
    EXPECT_EQ(component.GetErrorText(), ResourceString(19242));
    EXPECT_GT(module.errorMarks, marks);
}

TEST_F(RubyEditTest, AnErrorIsClearedByTheNextEventOfItsKindAndTheModuleMarkFollows) {
    CountedRubyEdit& component = Make();
    EXPECT_TRUE(component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyDraw", "Line 3: no")));
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: no"));
    EXPECT_EQ(component.GetErrorSource(), CString("RunRubyDraw"));
    EXPECT_TRUE(module.IsErrorInside());
    // Another kind leaves it.
    component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyMethod-ready", ""));
    EXPECT_EQ(component.GetErrorText(), CString("Line 3: no"));
    const int clears = module.errorClears;
    component.PostEvent(std::make_unique<ErrorEvent>(&component, "RunRubyDraw", ""));
    EXPECT_EQ(component.GetErrorText(), CString());
    EXPECT_GT(module.errorClears, clears);
    EXPECT_FALSE(module.IsErrorInside());
}

TEST_F(RubyEditTest, StopCancelsTheComponentsQueuedEvents) {
    CountedRubyEdit& component = Make();
    synth.PostTimedEvent(std::make_unique<CTimedEventBase>(&component, 5.0));
    component.Stop();
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(10.0), nullptr);
}

TEST_F(RubyEditTest, RemovalReleasesTheRubyValuesAndDeletesOnceWhenBothAreDone) {
    CountedRubyEdit& component = Make();
    RubyValue object = component.GetRubyObject();
    // Ruby may keep the object; it no longer points at the component.
    OnRuby([&] { rb_gc_register_address(reinterpret_cast<VALUE*>(&object)); });
    Remove(component);
    WaitUntilRemoved();
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 0u);
    bool pointsNowhere = false;
    OnRuby([&] {
        pointsNowhere = RTYPEDDATA_DATA(static_cast<VALUE>(object)) == nullptr;
        rb_gc_unregister_address(reinterpret_cast<VALUE*>(&object));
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
        auto code = std::make_unique<CTimedEventRunRubyCode>();
        code->codeText = "sleep 0.3";
        code->target = &other;
        EXPECT_FALSE(GetRubyInterpreterHost().PostEvent(std::move(code)));
    }
    Remove(component);
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 1u);
    EXPECT_EQ(deletions.load(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WaitUntilRemoved();
    EXPECT_EQ(GetRubyEditRemoval().GetWaitingCount(), 0u);
    EXPECT_EQ(deletions.load(), 1);
}

}  // namespace
