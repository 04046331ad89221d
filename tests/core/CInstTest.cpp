/*
 * Pins down the behaviour of the component base class through a recording subclass, both alone and
 * inside an engine. A lone component gets null for engine and module, while many other tests share
 * a fixture of engine, module and component. Records go through in-memory archives and are
 * compared byte by byte; MIDI and timed events are followed from the component into the engine's
 * two heaps and back. The preferences, the run mode and the trigger counter used without an engine
 * are process-wide, so tests restore them or compare relative values.
 */
#include "core/CInst.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventQueue.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/RecordingComponent.h"
#include "support/SynthDoubles.h"
#include "support/SysexBlock.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

// The process-wide counter of components without an engine can only be seen fresh before any
// test runs, so its first ids are taken in a global environment.
std::array<TriggerId, 3> g_firstIdsWithoutEngine{};

constexpr std::string_view kFirstIdsSuite = "CInstTriggerId";
constexpr std::string_view kFirstIdsTest = "WithoutEngineTheFirstIdsAreZeroOneTwo";

// Looks the test up by suite and name and returns whether the current filter selects it. The names
// compare by content, since one side of each comparison is a string_view. If the test is renamed
// without changing the two constants, this returns false and the ids are never taken.
bool FirstIdsTestRuns() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (suite.name() != kFirstIdsSuite) continue;
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (suite.GetTestInfo(j)->name() == kFirstIdsTest) return suite.GetTestInfo(j)->should_run();
    }
    return false;
}

class FirstTriggerIdsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A first component builds the symbol table and loads the installed fonts: tens of
        // milliseconds that every other test process, run alone, would pay for nothing.
        if (!FirstIdsTestRuns()) return;
        RecordingComponent component(7, nullptr, nullptr);
        // Three ids in a row from one component, taken before any test can advance the shared
        // counter.
        for (TriggerId& id : g_firstIdsWithoutEngine) id = component.NextTriggerId();
    }
};

// Registered during static initialisation because an environment must be known before the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_firstIdsEnvironment =
    ::testing::AddGlobalTestEnvironment(new FirstTriggerIdsEnvironment);

// Restores the preferences a test changes.
class ScopedPreferences {
public:
    ~ScopedPreferences() {
        GetPreferences().m_savePositionsAsBytes = m_savePositionsAsBytes;
        GetPreferences().m_triggerLimit = m_triggerLimit;
    }

private:
    // The initialisers read the current preferences when the guard is constructed, so a test must
    // declare the guard before it changes a preference.
    bool m_savePositionsAsBytes = GetPreferences().m_savePositionsAsBytes;
    std::int32_t m_triggerLimit = GetPreferences().m_triggerLimit;
};

// A component in a module of an engine: the smallest fixture in which the component has an engine.
struct CInstInEngine : ::testing::Test {
    // The order matters: the module points to the engine and the component to both, and members
    // are destroyed in reverse, so the component goes first and the engine last.
    CSynth synth;
    TestModule module{&synth};
    RecordingComponent component{7, &synth, &module, 3, 250};
};

// --- Trigger ids

TEST(CInstTriggerId, WithoutEngineTheFirstIdsAreZeroOneTwo) {
    EXPECT_EQ(g_firstIdsWithoutEngine, (std::array<TriggerId, 3>{0, 1, 2}));
}

TEST(CInstTriggerId, WithoutEngineIdsComeFromOneProcessWideCounter) {
    // The calls alternate between two components to show one shared sequence: first, first + 1,
    // first + 2. The start value depends on which tests ran earlier, so it is not checked.
    RecordingComponent a(7, nullptr, nullptr);
    RecordingComponent b(17, nullptr, nullptr);
    const TriggerId first = a.NextTriggerId();
    EXPECT_EQ(b.NextTriggerId(), first + 1);
    EXPECT_EQ(a.NextTriggerId(), first + 2);
}

TEST_F(CInstInEngine, EngineFirstTriggerIdIsOneThenTwo) {
    EXPECT_EQ(component.NextTriggerId(), 1u);
    EXPECT_EQ(component.NextTriggerId(), 2u);
    // The counter holds the last id handed out: it is raised before use, so the first id is 1.
    // Without an engine the sequence starts at 0 instead.
    EXPECT_EQ(synth.GetTriggerCounter(), 2u);
}

TEST_F(CInstInEngine, EngineIsFoundThroughNestedModules) {
    TestModule inner(&synth, &module);
    // The component gets no engine of its own and reaches it through its parent module. That it
    // draws on the same counter shows in the ids: 1 here, then 2 for the fixture's component.
    RecordingComponent deep(7, nullptr, &inner);
    EXPECT_EQ(deep.GetSynth(), &synth);
    EXPECT_EQ(deep.NextTriggerId(), 1u);
    EXPECT_EQ(component.NextTriggerId(), 2u);
}

TEST(CInstTriggerId, TriggerCounterWrapsAtTwoToTheThirtyTwo) {
    CSynth synth;
    TestModule module(&synth);
    RecordingComponent component(7, &synth, &module);
    // The next id is 0xFFFFFFFF + 1, which wraps to 0 in 32 bits, so 0 is a possible id and cannot
    // serve as a marker for "none".
    synth.SetTriggerCounter(0xFFFFFFFF);
    EXPECT_EQ(component.NextTriggerId(), 0u);
}

TEST_F(CInstInEngine, RefreshTriggerIdKeepsTheStoredIdOnlyInTriggerLimitModeOne) {
    struct Case {
        int mode;
        bool fresh;
    };
    // With the counter at 40, a fresh id is 41. Mode 1 leaves the stored 7 alone, while 0, 2 and
    // 1000 each replace it, so the test is for exactly 1 and not for a small or non-zero mode.
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{1000, true}, Case{2, true}}) {
        SCOPED_TRACE(c.mode);
        synth.GetRuntime().SetTriggerLimitMode(c.mode);
        synth.SetTriggerCounter(40);
        TriggerId stored = 7;
        // The id is passed by reference: the call updates the caller's stored value and also
        // returns it.
        const TriggerId result = component.RefreshTriggerId(stored);
        EXPECT_EQ(stored, c.fresh ? 41u : 7u);
        EXPECT_EQ(result, stored);
    }
}

TEST(CInstTriggerId, RefreshTriggerIdWithoutEngineKeepsTheStoredId) {
    RecordingComponent component(7, nullptr, nullptr);
    TriggerId stored = 123;
    EXPECT_EQ(component.RefreshTriggerId(stored), 123u);
    EXPECT_EQ(stored, 123u);
}

TEST_F(CInstInEngine, LowTriggerLimitFollowsTheEngineModeOrThePreference) {
    ScopedPreferences restore;
    synth.GetRuntime().SetTriggerLimitMode(1);
    EXPECT_FALSE(component.UsesLowTriggerLimit());
    synth.GetRuntime().SetTriggerLimitMode(1000);
    EXPECT_TRUE(component.UsesLowTriggerLimit());

    // A component without an engine falls back to the process-wide preference, which uses the same
    // values: 1 is false and 1000 is true.
    RecordingComponent alone(7, nullptr, nullptr);
    GetPreferences().m_triggerLimit = 1;
    EXPECT_FALSE(alone.UsesLowTriggerLimit());
    GetPreferences().m_triggerLimit = 1000;
    EXPECT_TRUE(alone.UsesLowTriggerLimit());
}

TEST_F(CInstInEngine, FanOutIsActiveWithoutEngineOrWhileAnOutputSendsToSeveralLinks) {
    EXPECT_FALSE(component.IsFanOutActive());
    {
        // The scope object marks the fan-out for as long as it lives, so the flag must drop again
        // at the closing brace.
        FanOutScope fanOut(&synth);
        EXPECT_TRUE(component.IsFanOutActive());
    }
    EXPECT_FALSE(component.IsFanOutActive());
    RecordingComponent alone(7, nullptr, nullptr);
    EXPECT_TRUE(alone.IsFanOutActive());
}

TEST(CInstTriggerId, UpdateIfChangedStoresOnlyNewValues) {
    std::int32_t stored = 5;
    // The result tells whether the value differed. An equal value returns false, so a caller can
    // skip the work that follows a change.
    EXPECT_FALSE(CInst::UpdateIfChanged(5, stored));
    EXPECT_TRUE(CInst::UpdateIfChanged(-1, stored));
    EXPECT_EQ(stored, -1);
}

// --- Common record

TEST(CInstRecord, Version120ReadsPositionsAsBytes) {
    RecordingComponent component(7, nullptr, nullptr);
    // In version 120 each position takes one byte, so 0xFA reads as 250 and not as a negative
    // number. The type id is absent because Load does not read it.
    const auto bytes = ArchiveBytes{0x03, 0xFA}.ShortString("ab").I32(77).Get();
    // LoadFromBytes returns the number of bytes left unread, so 0 proves that the whole record was
    // consumed.
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.Load(ar, 120); }), 0u);
    EXPECT_EQ(component.GetX(), 3);
    EXPECT_EQ(component.GetY(), 250);
    EXPECT_EQ(component.GetLabel(), "ab");
    EXPECT_EQ(component.classData, 77);
}

TEST(CInstRecord, FromVersion121PositionsAreInt16FoldedIntoOneTo1020) {
    struct Case {
        std::uint16_t stored;
        WORD read;
    };
    // A non-zero value v reads back as (v - 1) % 1020 + 1, and 0 stays 0. For example, 2050 gives
    // 2049 % 1020 + 1 = 10, and 2040 gives 1020, not 0. The stored bits count as unsigned: 65535
    // gives 65534 % 1020 + 1 = 255.
    const Case cases[] = {{0, 0},      {3, 3},     {1020, 1020}, {1021, 1},    {1025, 5},
                          {2040, 1020}, {2050, 10}, {65531, 251}, {65535, 255}, {32767, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        RecordingComponent component(7, nullptr, nullptr);
        const auto bytes = ArchiveBytes{}.U16(c.stored).U16(7).ShortString("").I32(0).Get();
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.Load(ar, 121); }), 0u);
        EXPECT_EQ(component.GetX(), c.read);
        EXPECT_EQ(component.GetY(), 7);
    }
}

TEST(CInstRecord, SaveWritesTypeIdPositionsLabelThenClassData) {
    ScopedPreferences restore;
    GetPreferences().m_savePositionsAsBytes = false;
    RecordingComponent component(7, nullptr, nullptr, 3, 250);
    component.SetLabel("ab");
    component.classData = 0x01020304;
    const auto bytes = StoreToBytes([&](CArchive& ar) { component.Save(ar); });
    // Little-endian throughout: type id 07 00, x 03 00, y FA 00, then the label as a length byte
    // 02 with its two characters, then the class data with its lowest byte first.
    const std::vector<std::uint8_t> expected = {0x07, 0x00, 0x03, 0x00, 0xFA, 0x00, 0x02, 0x61, 0x62,
                                                0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(bytes, expected);
}

// A type without a symbol writes the id it was constructed with, so its record reads back.
TEST(CInstRecord, ComponentWithoutSymbolWritesItsConstructedTypeId) {
    for (std::int16_t typeId : {std::int16_t{486}, std::int16_t{500}, std::int16_t{1190}, std::int16_t{1200},
                                std::int16_t{-1}}) {
        SCOPED_TRACE(typeId);
        RecordingComponent component(typeId, nullptr, nullptr, 1, 2);
        EXPECT_EQ(component.GetSymbol(), nullptr);
        EXPECT_EQ(component.GetTypeId(), typeId);
        const auto bytes = StoreToBytes([&](CArchive& ar) { component.Save(ar); });
        ASSERT_GE(bytes.size(), 2u);
        // The two bytes are joined as an int, so for -1 they form 0xFFFF; the cast to 16 bits
        // turns that back into -1 before the comparison.
        EXPECT_EQ(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)), typeId);
    }
}

TEST(CInstRecord, LargePositionsAreSavedAsInt16AndReadBackFolded) {
    ScopedPreferences restore;
    GetPreferences().m_savePositionsAsBytes = false;
    RecordingComponent component(7, nullptr, nullptr, 2050, 7);
    const auto bytes = StoreToBytes([&](CArchive& ar) { component.Save(ar); });
    ASSERT_GE(bytes.size(), 6u);
    // Bytes 2 to 5 hold the positions. 2050 is 0x0802 and is stored as 02 08, unfolded; the
    // folding happens when the record is read.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2, bytes.begin() + 6),
              (std::vector<std::uint8_t>{0x02, 0x08, 0x07, 0x00}));

    // The caller that creates the component consumes the type id.
    const std::vector<std::uint8_t> record(bytes.begin() + 2, bytes.end());
    RecordingComponent back(7, nullptr, nullptr);
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { back.Load(ar, SchematicFormatVersion()); }), 0u);
    // A large position does not survive the round trip: 2050 was written and 10 comes back.
    EXPECT_EQ(back.GetX(), 10);
    EXPECT_EQ(back.GetY(), 7);
}

TEST(CInstRecord, BytePreferenceWritesTheLowBytesOfThePositions) {
    ScopedPreferences restore;
    GetPreferences().m_savePositionsAsBytes = true;
    RecordingComponent component(7, nullptr, nullptr, 2050, 7);
    component.SetLabel("ab");
    const auto bytes = StoreToBytes([&](CArchive& ar) { component.Save(ar); });
    // Only the low byte of each position is kept, so 2050 (0x0802) becomes 02 and its high byte is
    // lost. The four zeros at the end are the class data, which this test leaves at its default.
    const std::vector<std::uint8_t> expected = {0x07, 0x00, 0x02, 0x07, 0x02, 0x61, 0x62, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(CInstRecord, TruncatedRecordRaisesEndOfData) {
    struct Case {
        std::int16_t version;
        std::vector<std::uint8_t> record;
    };
    const Case cases[] = {
        {120, ArchiveBytes{0x03, 0xFA}.ShortString("label").I32(9).Get()},
        {160, ArchiveBytes{}.U16(3).U16(250).ShortString("label").I32(9).Get()},
    };
    for (const Case& c : cases) {
        // Cuts the record at each length short of the full one, so the end of data falls inside
        // every field in turn. Version 120 has 2 + 6 + 4 = 12 bytes, giving lengths 0 to 11;
        // version 160 has 4 + 6 + 4 = 14.
        for (std::size_t length = 0; length < c.record.size(); ++length) {
            SCOPED_TRACE(::testing::Message() << "version " << c.version << ", " << length << " bytes");
            const std::vector<std::uint8_t> cut(c.record.begin(), c.record.begin() + static_cast<long>(length));
            RecordingComponent component(7, nullptr, nullptr);
            // A hand-written try block is used because the cause inside the exception has to be
            // checked as well as its type.
            try {
                LoadFromBytes(cut, [&](CArchive& ar) { component.Load(ar, c.version); });
                ADD_FAILURE() << "no exception";
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            }
        }
    }
}

TEST_F(CInstInEngine, LoadAndSaveStepTheLoadProgress) {
    FakeLoadProgress progress;
    synth.Session().SetLoadProgress(&progress);
    const auto bytes = StoreToBytes([&](CArchive& ar) { component.Save(ar); });
    // Drops the two bytes of the type id, which Save writes but Load does not expect.
    const std::vector<std::uint8_t> record(bytes.begin() + 2, bytes.end());
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { component.Load(ar, 160); }), 0u);
    // One step comes from the Save above and one from the Load.
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(progress.pumpedSteps, 0);
    // The progress object lives on this test's stack while the engine belongs to the fixture and
    // outlives it, so the pointer must be cleared before returning.
    synth.Session().SetLoadProgress(nullptr);
}

TEST_F(CInstInEngine, CancelledProgressMakesLoadReadNothingAndSaveWriteNothing) {
    FakeLoadProgress progress;
    progress.cancelled = true;
    synth.Session().SetLoadProgress(&progress);
    const auto record = ArchiveBytes{}.U16(5).U16(6).ShortString("x").I32(1).Get();
    // The whole record is left unread. The component therefore keeps the position it was
    // constructed with, and the class data stays 0.
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { component.Load(ar, 160); }), record.size());
    EXPECT_EQ(component.GetX(), 3);
    EXPECT_EQ(component.classData, 0);
    EXPECT_TRUE(StoreToBytes([&](CArchive& ar) { component.Save(ar); }).empty());
    EXPECT_EQ(progress.steps, 0);
    synth.Session().SetLoadProgress(nullptr);
}

// --- Without a symbol

TEST(CInstWithoutSymbol, HasNoConnectorsAndPlaceholderRectangles) {
    RecordingComponent component(14, nullptr, nullptr, 4, 10);
    EXPECT_EQ(component.GetInputCount(), 0u);
    EXPECT_EQ(component.GetOutputCount(), 0u);
    // The placeholder rectangle does not depend on the zoom, not even at 0.
    for (float zoom : {0.0f, 1.0f, 8.0f}) {
        const auto body = component.GetBodyRect(zoom);
        EXPECT_TRUE(body.Equals(Gdiplus::RectF(-999, -999, -999, -999))) << zoom;
    }
    // The label rectangle keeps the given x and lies 1.5 above the given y: 10 becomes 8.5.
    EXPECT_TRUE(component.GetLabelRect(4, 10).Equals(Gdiplus::RectF(4, 8.5f, 6, 2)));
    EXPECT_FALSE(component.HasFramedBody());
    EXPECT_FALSE(component.SymbolHasConnectorType(0));
    EXPECT_FALSE(component.SymbolHasConnectorType(2));
}

TEST(CInstWithoutSymbol, GetStateDataShowsErrorAndReturnsNull) {
    // The sink has to exist before the call below, so that the message box is captured instead of
    // waiting for a user.
    CapturingMessageSink sink;
    RecordingComponent component(7, nullptr, nullptr);
    EXPECT_EQ(component.GetStateData(), nullptr);
    const auto boxes = sink.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: GetData");
    // The mask keeps only the button bits, so an icon flag in the type would not fail the test.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
}

// --- Connector queries

struct CInstConnectors : ::testing::Test {
    // Four connectors of different types serve the whole group: input 0 is a template (20) and
    // input 1 a stream (39), while output 0 is a boolean stream (44) and output 1 a double stream
    // (45).
    RecordingComponent component{14, nullptr, nullptr};
    void SetUp() override {
        component.AddInput(20);
        component.AddInput(39);
        component.AddOutput(44);
        component.AddOutput(45);
    }
};

TEST_F(CInstConnectors, TypeTestsCheckTheIndexAndTheType) {
    using Test = bool (CInst::*)(WORD);
    struct Case {
        const char* name;
        Test test;
        WORD index;
        bool expected;
    };
    // The table mixes matching types, wrong types and indexes past the end, which must give false.
    // The stream kinds are kept apart: a boolean stream does not pass IsOutputStream, nor does a
    // plain stream pass as boolean or double.
    const Case cases[] = {
        {"IsInputTemplate(0)", &CInst::IsInputTemplate, 0, true},
        {"IsInputTemplate(1)", &CInst::IsInputTemplate, 1, false},
        {"IsInputTemplate(2)", &CInst::IsInputTemplate, 2, false},
        {"IsInputStream(1)", &CInst::IsInputStream, 1, true},
        {"IsInputStream(0xFFFF)", &CInst::IsInputStream, 0xFFFF, false},
        {"IsInputStreamBoolean(1)", &CInst::IsInputStreamBoolean, 1, false},
        {"IsInputStreamDouble(1)", &CInst::IsInputStreamDouble, 1, false},
        {"IsOutputTemplate(0)", &CInst::IsOutputTemplate, 0, false},
        {"IsOutputStream(0)", &CInst::IsOutputStream, 0, false},
        {"IsOutputStreamBoolean(0)", &CInst::IsOutputStreamBoolean, 0, true},
        {"IsOutputStreamDouble(1)", &CInst::IsOutputStreamDouble, 1, true},
        {"IsOutputStreamDouble(2)", &CInst::IsOutputStreamDouble, 2, false},
        {"TriggersOnLinkChange(0)", &CInst::TriggersOnLinkChange, 0, false},
        {"TriggersOnLinkChange(9)", &CInst::TriggersOnLinkChange, 9, false},
    };
    for (const Case& c : cases) EXPECT_EQ((component.*c.test)(c.index), c.expected) << c.name;
}

TEST_F(CInstConnectors, ConnectorGettersGiveNullOutsideTheVectors) {
    EXPECT_NE(component.GetInputConnector(1), nullptr);
    // These getters take signed indexes, so a negative one must be refused as well as one past the
    // end.
    EXPECT_EQ(component.GetInputConnector(-1), nullptr);
    EXPECT_EQ(component.GetInputConnector(2), nullptr);
    EXPECT_EQ(component.GetInputForLink(-1), nullptr);
    EXPECT_EQ(component.GetInputForLink(2), nullptr);
    EXPECT_EQ(component.GetOutputForLink(2), nullptr);
    EXPECT_EQ(component.GetOutputForLink(-32768), nullptr);
    ASSERT_NE(component.GetOutputForLink(1), nullptr);
    EXPECT_TRUE(component.GetOutputForLink(1)->IsOutput());
    EXPECT_EQ(component.GetInputConnector(0)->GetOwner(), &component);
}

TEST_F(CInstConnectors, TypeSettersChangeOnlyExistingConnectors) {
    // Indexes before, just past and far past the two connectors must leave the types as they were;
    // the checks after the loop confirm it.
    for (int bad : {-1, 2, 1000}) {
        component.SetInputType(bad, 2);
        component.SetOutputType(bad, 2);
    }
    EXPECT_TRUE(component.IsInputStream(1));
    EXPECT_TRUE(component.IsOutputStreamBoolean(0));

    component.SetInputType(1, 45);
    EXPECT_TRUE(component.IsInputStreamDouble(1));
    // Changing the type keeps the earlier one, here 39, available as the previous type.
    EXPECT_EQ(component.GetInputConnector(1)->GetPreviousType(), 39);
    component.SetOutputType(0, 20);
    EXPECT_TRUE(component.IsOutputTemplate(0));
}

TEST(CInstEditing, MoveByWrapsAtSixteenBits) {
    RecordingComponent component(7, nullptr, nullptr, 1, 65535);
    // Both coordinates wrap as unsigned 16-bit values: 1 - 2 gives 65535, and 65535 + 1 gives 0.
    component.MoveBy(-2, 1);
    EXPECT_EQ(component.GetX(), 65535);
    EXPECT_EQ(component.GetY(), 0);
}

// --- Engine and module membership

TEST_F(CInstInEngine, ModuleQueriesNeedAnEngine) {
    EXPECT_FALSE(component.IsInCurrentModule());
    synth.SetCurrentModule(&module);
    EXPECT_TRUE(component.IsInCurrentModule());

    EXPECT_FALSE(component.IsInParentModule());
    // This component is added to the module's contents, while the fixture's component only names
    // the module as its parent. The checks below show the difference: true for the first, false
    // for the second.
    CInst* inside = module.GetContents().AddComponent(std::make_unique<RecordingComponent>(33, &synth, &module));
    EXPECT_TRUE(inside->IsInParentModule());
    EXPECT_FALSE(component.IsInParentModule());

    RecordingComponent alone(7, nullptr, nullptr);
    EXPECT_EQ(alone.GetSynth(), nullptr);
    EXPECT_FALSE(alone.IsInCurrentModule());
    EXPECT_FALSE(alone.IsInParentModule());
    EXPECT_FALSE(alone.IsSynthBeingDestroyed());
}

TEST_F(CInstInEngine, IsDescendantOfWalksTheParentChain) {
    TestModule inner(&synth, &module);
    TestModule other(&synth, &module);
    RecordingComponent deep(7, &synth, &inner);
    EXPECT_TRUE(deep.IsDescendantOf(&inner));
    EXPECT_TRUE(deep.IsDescendantOf(&module));
    EXPECT_FALSE(deep.IsDescendantOf(&other));
    EXPECT_FALSE(deep.IsDescendantOf(nullptr));
    // The walk starts at the parent, so a module does not count as its own descendant.
    EXPECT_FALSE(module.IsDescendantOf(&module));
}

TEST_F(CInstInEngine, StopStartRegistrationOnlyInTheEditingRunMode) {
    // The run mode is process-wide, so it is saved here and put back once the check in mode 2 is
    // done; otherwise later tests would run in the wrong mode.
    const std::int32_t runMode = RunMode;
    component.RegisterWithModule();
    EXPECT_EQ(module.GetStartStopList(), std::vector<CInst*>{&component});
    component.UnregisterFromModule();
    EXPECT_TRUE(module.GetStartStopList().empty());

    SetRunMode(2);
    component.RegisterWithModule();
    EXPECT_TRUE(module.GetStartStopList().empty());
    SetRunMode(runMode);

    // Here neither the module nor the component has an engine, and registering must do nothing
    // even though the parent module exists.
    TestModule orphanModule(nullptr);
    RecordingComponent withoutEngine(7, nullptr, &orphanModule);
    withoutEngine.RegisterWithModule();
    EXPECT_TRUE(orphanModule.GetStartStopList().empty());
}

TEST_F(CInstInEngine, StopLeavesTheRedrawQueues) {
    FakeSchematicWindow window;
    synth.Window().SetSchematicWindow(&window);
    // Queued once with an empty rectangle and once with a real one, so that Stop has to clean both
    // lists. They hold plain pointers, which would dangle if the component were deleted while
    // still listed.
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(), true);
    synth.Window().QueueRedraw(&component, Gdiplus::RectF(0, 0, 2, 2), true);
    ASSERT_EQ(synth.Window().GetWholeComponentRedraws().count(&component), 1u);
    component.Stop();
    EXPECT_EQ(synth.Window().GetWholeComponentRedraws().count(&component), 0u);
    EXPECT_EQ(synth.GetRuntime().m_rectangleRedraws.count(&component), 0u);
    synth.Window().SetSchematicWindow(nullptr);
}

TEST_F(CInstInEngine, AfterLoadListOnlyWhileLoading) {
    // Outside a load the call has no effect, which is why the list holds a single entry after the
    // second call.
    component.AddToAfterLoadList();
    EXPECT_TRUE(synth.Listeners().GetLoadedComponents().empty());
    synth.Session().SetLoading(true);
    component.AddToAfterLoadList();
    EXPECT_EQ(synth.Listeners().GetLoadedComponents(), std::vector<CInst*>{&component});
}

TEST_F(CInstInEngine, RefreshConnectorsRunsOnLoadedInsideAnUpdate) {
    struct Probe : RecordingComponent {
        using RecordingComponent::RecordingComponent;
        // Starts at -1 so that an OnLoaded that never ran cannot be mistaken for one that ran at
        // depth 0.
        int depthSeen = -1;
        void OnLoaded() override { depthSeen = GetSynth()->GetUpdateDepth(); }
    } probe(33, &synth, &module);
    probe.RefreshConnectors();
    EXPECT_EQ(probe.depthSeen, 1);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
}

TEST_F(CInstInEngine, RefreshConnectorsThatThrowsLeavesTheUpdateDepthAsItWas) {
    struct Failing : RecordingComponent {
        using RecordingComponent::RecordingComponent;
        // The exception leaves through the open update, so the depth has to be lowered during
        // unwinding. If it stayed at 1, the engine would go on behaving as if an update were in
        // progress.
        void OnLoaded() override { throw std::runtime_error("relink"); }
    } failing(33, &synth, &module);
    EXPECT_THROW(failing.RefreshConnectors(), std::runtime_error);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
}

TEST_F(CInstInEngine, PushUndoStateIsRecordedOnlyWithASchematicWindow) {
    // An invented address is enough, because the test only compares the pointer and never follows
    // it.
    auto* before = reinterpret_cast<CStateData*>(0x1234);
    // With no window this push is dropped, so just the second one appears in the recorded list.
    component.PushUndoState(before);
    FakeSchematicWindow window;
    synth.Window().SetSchematicWindow(&window);
    component.PushUndoState(before);
    ASSERT_EQ(window.stateChanges.size(), 1u);
    EXPECT_EQ(window.stateChanges[0].component, &component);
    EXPECT_EQ(window.stateChanges[0].before, before);
    synth.Window().SetSchematicWindow(nullptr);
}

TEST_F(CInstInEngine, ArrayMutexIsTheEnginesAndNothingWithoutEngine) {
    component.LockArrayMutex();
    // Starts as true so that the expected false can only come from the failed attempt. The attempt
    // runs on another thread because a mutex may let its own holder in again; joining before the
    // check keeps the variable free of a data race.
    bool otherThreadGotIt = true;
    std::thread([&] { otherThreadGotIt = synth.ArrayMutex().Lock(0); }).join();
    EXPECT_FALSE(otherThreadGotIt);
    component.UnlockArrayMutex();
    std::thread([&] {
        otherThreadGotIt = synth.ArrayMutex().Lock(0);
        // The thread that took the mutex also has to release it, and it does so before it ends.
        if (otherThreadGotIt) synth.ArrayMutex().Unlock();
    }).join();
    EXPECT_TRUE(otherThreadGotIt);

    RecordingComponent alone(7, nullptr, nullptr);
    alone.LockArrayMutex();
    alone.UnlockArrayMutex();
}

TEST_F(CInstInEngine, SoundProcessIsUsedOnlyWhenItIsTheComponentsOwn) {
    // The processes are compared by address only, so invented pointers will do. Null does not
    // match even while the component has no process of its own.
    auto* process = reinterpret_cast<CMonoSoundProcess*>(0x10);
    EXPECT_FALSE(component.InputUsesSoundProcess(nullptr, 0, false));
    EXPECT_FALSE(component.InputUsesSoundProcess(process, 0, false));
    component.SetSoundProcess(process);
    EXPECT_TRUE(component.InputUsesSoundProcess(process, 0, false));
    EXPECT_TRUE(component.OutputUsesSoundProcess(process, 3, true));
    EXPECT_FALSE(component.OutputUsesSoundProcess(reinterpret_cast<CMonoSoundProcess*>(0x20), 0, false));
}

// --- MIDI from devices and timed events

TEST_F(CInstInEngine, ReceiveMidiPushesAtOnceWithAFreshId) {
    MidiMessage message;
    message.data1 = 60;
    component.ReceiveMidi(&message, 2);
    ASSERT_EQ(component.midiPushes.size(), 1u);
    EXPECT_EQ(component.midiPushes[0].id, 1u);
    // On the direct path the message is handed on by pointer, without a copy, and nothing goes
    // through the GUI heap.
    EXPECT_EQ(component.midiPushes[0].pointer, &message);
    EXPECT_EQ(component.midiPushes[0].index, 2);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDueGui(1e9), nullptr);
}

TEST_F(CInstInEngine, MidiDeferredToTheGuiHeapComesBackThroughIndex99) {
    component.midiOnGuiThread = true;
    MidiMessage message;
    message.data1 = 61;
    // A system-exclusive message carries its data in a separate block, so the comparisons below
    // also cover that block, not just the short data bytes.
    message.InitSysex(SysexBlock({0xF0, 0x01, 0xF7}), 3);
    component.ReceiveMidi(&message, 4);
    EXPECT_TRUE(component.midiPushes.empty());
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDueGui(1e9);
    ASSERT_NE(queued, nullptr);
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.target, &component);
    // The original index 4 is replaced by 99, which marks MIDI that has already been deferred
    // once.
    EXPECT_EQ(event.index, 99);
    EXPECT_EQ(event.time, synth.GetEventTime());
    EXPECT_EQ(event.message, message);

    // Delivered on the GUI thread: pushed on as a copy, whatever the component wants.
    component.T_Event(&event, event.index);
    ASSERT_EQ(component.midiPushes.size(), 1u);
    EXPECT_EQ(component.midiPushes[0].index, 99);
    EXPECT_NE(component.midiPushes[0].pointer, &event.message);
    EXPECT_EQ(component.midiPushes[0].message, message);
    // The component still asks for the GUI thread, but nothing may be queued again; otherwise the
    // message would go round for ever.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDueGui(1e9), nullptr);
}

TEST(CInstMidi, DeferredMidiWithoutEngineIsDropped) {
    RecordingComponent component(7, nullptr, nullptr);
    component.midiOnGuiThread = true;
    MidiMessage message;
    component.ReceiveMidi(&message, 0);
    // A null message must be tolerated too, and like the other it leaves no push behind.
    component.ReceiveMidi(nullptr, 0);
    EXPECT_TRUE(component.midiPushes.empty());
}

TEST_F(CInstInEngine, TimedEventsCarryingMidiGoToReceiveMidi) {
    CTimedEventMIDI midi;
    midi.message.data1 = 62;
    // A value event counts as MIDI only when its optional message is set. Of the five deliveries
    // below two carry MIDI; the plain value, the base event and null are ignored.
    CTimedEventValue rubyMidi;
    rubyMidi.rubyMidi = MidiMessage{};
    rubyMidi.rubyMidi->data1 = 63;
    CTimedEventValue plainValue;
    CTimedEventBase other;

    component.T_Event(&midi, 3);
    component.T_Event(&rubyMidi, 5);
    component.T_Event(&plainValue, 5);
    component.T_Event(&other, 5);
    component.T_Event(nullptr, 5);
    ASSERT_EQ(component.midiPushes.size(), 2u);
    EXPECT_EQ(component.midiPushes[0].pointer, &midi.message);
    EXPECT_EQ(component.midiPushes[0].index, 3);
    EXPECT_EQ(component.midiPushes[1].pointer, &*rubyMidi.rubyMidi);
    EXPECT_EQ(component.midiPushes[1].index, 5);
}

TEST_F(CInstInEngine, TimedEventAtIndex99OtherThanMidiIsIgnored) {
    CTimedEventValue rubyMidi;
    rubyMidi.rubyMidi = MidiMessage{};
    CTimedEventBase other;
    // The same kind of event is delivered at index 5 in the test above. At 99 it is dropped, since
    // that index is reserved for deferred MIDI events.
    component.T_Event(&rubyMidi, 99);
    component.T_Event(&other, 99);
    EXPECT_TRUE(component.midiPushes.empty());
}

// --- Timed events of a component that goes

// Notes whether it ran and whether it was released; the notes outlive the event.
class WatchedTimedEvent : public CTimedEventBase {
public:
    // Held through a shared pointer by both the event and the test, so the test can still read the
    // flags after the queue has destroyed the event.
    struct Watch {
        bool ran = false;
        bool released = false;
    };
    // Due long after anything the engine's timer could reach during a test.
    static constexpr double kDue = 1e6;

    WatchedTimedEvent(std::shared_ptr<Watch> watch, CInst* target, CConnectorOut* through = nullptr)
        : CTimedEventBase(target, kDue), m_watch(std::move(watch)) {
        output = through;
    }
    ~WatchedTimedEvent() override { m_watch->released = true; }
    void Execute() override { m_watch->ran = true; }

private:
    std::shared_ptr<Watch> m_watch;
};

std::shared_ptr<WatchedTimedEvent::Watch> PostWatched(CSynth& synth, bool guiHeap, CInst* target,
                                                      CConnectorOut* through = nullptr) {
    auto watch = std::make_shared<WatchedTimedEvent::Watch>();
    auto event = std::make_unique<WatchedTimedEvent>(watch, target, through);
    // Picks one of the engine's two heaps. The event moves into the queue, so the returned watch
    // is the caller's only view of it.
    if (guiHeap) {
        synth.PostGuiTimedEvent(std::move(event));
    } else {
        synth.PostTimedEvent(std::move(event));
    }
    return watch;
}

TEST_F(CInstInEngine, DeletedComponentsEventsAreReleasedUnrunAndTheOthersStay) {
    CTimedEventQueue& queue = synth.GetTimedEventQueue();
    auto doomed = std::make_unique<RecordingComponent>(7, &synth, &module);
    doomed->AddOutput(4);
    auto* output = static_cast<CConnectorOut*>(doomed->GetOutputForLink(0));
    // The events refer to the doomed component in different ways: as target, through one of its
    // outputs with a null target, and as target on the GUI heap. Each reference would dangle after
    // the deletion.
    const auto direct = PostWatched(synth, false, doomed.get());
    const auto throughOutput = PostWatched(synth, false, nullptr, output);
    const auto onGuiHeap = PostWatched(synth, true, doomed.get());
    const auto other = PostWatched(synth, false, &component);
    // A MIDI event as a device selector posts it: aimed at the component and sent through its output.
    MidiMessage note;
    note.status = 0x90;
    // This event has no watch, so its removal shows only in the queue checks below, which must
    // find nothing but the event of the other component.
    PostMidiFromOutput(*doomed, output, note);

    doomed.reset();
    for (const auto& watch : {direct, throughOutput, onGuiHeap}) {
        EXPECT_TRUE(watch->released);
        EXPECT_FALSE(watch->ran);
    }
    EXPECT_FALSE(other->released);
    // Twice the due time of the watched events is late enough to make each of them due, so
    // whatever is left in the heap comes out.
    std::unique_ptr<CTimedEventBase> due = queue.PopDue(2 * WatchedTimedEvent::kDue);
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->GetTarget(), &component);
    EXPECT_EQ(queue.PopDue(2 * WatchedTimedEvent::kDue), nullptr);
    EXPECT_EQ(queue.PopDueGui(2 * WatchedTimedEvent::kDue), nullptr);
}

TEST_F(CInstInEngine, DeletingAModuleReleasesTheEventsOfTheComponentsInside) {
    auto inner = std::make_unique<TestModule>(&synth, &module);
    auto* child = static_cast<RecordingComponent*>(
        inner->GetContents().AddComponent(std::make_unique<RecordingComponent>(7, &synth, inner.get())));
    // One event waits on each heap: the child's on the engine heap and the module's on the GUI
    // heap. Deleting the module has to clear both, and child dangles afterwards.
    const auto childEvent = PostWatched(synth, false, child);
    const auto moduleEvent = PostWatched(synth, true, inner.get());
    inner.reset();
    EXPECT_TRUE(childEvent->released);
    EXPECT_TRUE(moduleEvent->released);
    EXPECT_FALSE(childEvent->ran || moduleEvent->ran);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(2 * WatchedTimedEvent::kDue), nullptr);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDueGui(2 * WatchedTimedEvent::kDue), nullptr);
}

// --- Cursors

TEST(CursorResourceForKind, WholeTable) {
    // Kinds 1 to 14 have their own entries, and kind 2 maps to 0 instead of a resource id. Values
    // outside that range, such as 0, 15 and negative numbers, fall back to 5011.
    const std::pair<int, int> cases[] = {{1, 5000},  {2, 0},     {3, 5007},  {4, 5012},  {5, 5018},  {6, 5021},
                                         {7, 5008},  {8, 5022},  {9, 5023},  {10, 5006}, {11, 5005}, {12, 5003},
                                         {13, 5004}, {14, 5019}, {0, 5011},  {-1, 5011}, {-3, 5011}, {15, 5011}, {1000, 5011}};
    for (const auto& [kind, resource] : cases) EXPECT_EQ(CursorResourceForKind(kind), resource) << kind;
}

}  // namespace
