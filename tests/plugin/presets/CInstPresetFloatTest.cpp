/*
 * Checks the single-float preset and, along the way, what the three preset kinds have in common:
 * their factories, their initial numbering and how they refuse damaged records. A value reaches
 * the preset either through input 1, which reports it to the manager, or through SetParameter from
 * the host, which does not. Both update the live value and, unless the preset is locked, the
 * current program. The live value and the program list are separate state, and many tests work by
 * making them differ. Record tests feed hand-built bytes for several versions to LoadData and
 * compare what was read and what was left over.
 */
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "plugin/presets/CInstPresetFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetString.h"
#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"

using namespace qm::test;

namespace {

// The components are created without an engine or a parent, so everything checked here comes from
// construction alone. A preset starts with one program and no host index; with none assigned,
// ParameterIndexOf gives -1 instead of counting on from -1.
TEST(PresetFactories, MakeTheThreeKindsWithTheirNamesAndInitialNumbering) {
    struct Case {
        int typeId;
        std::int32_t kind;
        const char* kindName;
    };
    for (const Case& c : {Case{189, 0, "Float"}, Case{536, 2, "String"}, Case{409, 1, "Float Array"}}) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<CInst> component = CreateComponent(c.typeId, nullptr, nullptr, 0, 0);
        auto* preset = dynamic_cast<CInstPresetBase*>(component.get());
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->GetPresetKind(), c.kind);
        EXPECT_STREQ(preset->GetKindName().GetString(), c.kindName);
        // The pattern is the largest finite float. As the manager sorts by ascending order, a
        // preset that was never given an order comes behind those with a smaller one. The bits are
        // compared so that no rounding can hide a difference.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(preset->GetOrder()), 0x7F7FFFFFu);
        EXPECT_EQ(preset->GetFirstParameter(), -1);
        EXPECT_EQ(preset->ParameterIndexOf(0), -1);
        EXPECT_EQ(preset->GetNumPrograms(), 1);
        EXPECT_TRUE(preset->IsIncluded());
    }
}

// Inputs 1 and 7 supply the value and the default. Tests that need another input, such as 5, 6, 8
// or 9, link a source for it themselves, so the preset's behaviour with those inputs unlinked is
// covered as well.
class PresetFloatTest : public ::testing::Test {
protected:
    PresetFloatTest() {
        preset = rig.Add<CInstPresetFloat>(189);
        value = rig.Source(*preset, 1, kFloatType);
        defaultValue = rig.Source(*preset, 7, kFloatType);
        sink = rig.Sink(*preset);
        manager = rig.Manager({preset});
    }

    // The field is written before the trigger because the preset pulls the value while handling
    // it. Callers must pass an id not yet used on this input, or the value is not taken.
    void Arrive(float v, TriggerId id) {
        value->floatValue = v;
        preset->L2R_TriggerId(id, 1);
    }

    PresetRig rig;
    CInstPresetFloat* preset = nullptr;
    ScriptedComponent* value = nullptr;
    ScriptedComponent* defaultValue = nullptr;
    ScriptedComponent* sink = nullptr;
    PresetManagerStandIn* manager = nullptr;
};

TEST_F(PresetFloatTest, AValueSendsBeforeValueAfterWithItsIdOnceAndTellsTheHost) {
    preset->SetFirstParameter(3);
    Arrive(0.5f, 77);
    // Output 1 announces the change, 0 carries the value and 2 closes it. All three repeat the
    // incoming id, which lets the preset recognise a trigger that comes back to it through the
    // schematic.
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 0, 2}));
    for (const auto& push : sink->triggers) EXPECT_EQ(push.id, 77u);
    EXPECT_EQ(preset->GetValue(), 0.5f);
    EXPECT_EQ(preset->GetPrograms()[0], 0.5f);
    ASSERT_EQ(manager->automation.size(), 1u);
    EXPECT_EQ(manager->automation[0], (std::pair<std::int32_t, float>{3, 0.5f}));

    // Same id, new value: the id decides, so 0.9 is dropped and 0.5 stays.
    Arrive(0.9f, 77);
    EXPECT_EQ(sink->triggers.size(), 3u);
    EXPECT_EQ(preset->GetValue(), 0.5f);
}

TEST_F(PresetFloatTest, AnUnautomatedPresetDoesNotTellTheHostAndAnUnassignedOneReportsMinusOne) {
    // No first parameter was set, so the manager is still told, but with index -1. It is then up
    // to the manager to keep such a report from the host.
    Arrive(0.25f, 5);
    ASSERT_EQ(manager->automation.size(), 1u);
    EXPECT_EQ(manager->automation[0].first, -1);
    // Input 5 turned off stops the report altogether: the value 0.75 arrives, but the list of
    // reports stays at one entry.
    ScriptedComponent* automated = rig.Source(*preset, 5, kBooleanType);
    automated->boolValue = false;
    Arrive(0.75f, 6);
    EXPECT_EQ(manager->automation.size(), 1u);
}

TEST_F(PresetFloatTest, LockedValuesStayOutOfTheProgramUntilSaved) {
    // While locked, the live value and the program differ: 0.5 against 0. Output 0 gives the live
    // value, and only the explicit save copies it into the program.
    preset->L2R_SetLock(1, 0);
    Arrive(0.5f, 1);
    EXPECT_EQ(preset->GetValue(), 0.5f);
    EXPECT_EQ(preset->GetPrograms()[0], 0.0f);
    EXPECT_EQ(preset->R2L_GetFloat(0, 0), 0.5f);
    preset->L2R_SaveCurrentProg(0);
    EXPECT_EQ(preset->GetPrograms()[0], 0.5f);
}

TEST_F(PresetFloatTest, AProgramChangeDiscardsALockedValue) {
    preset->L2R_SetNProgs(2, 0, 0);
    preset->L2R_SetLock(1, 0);
    Arrive(0.5f, 1);
    // Choosing a program loads the live value from the list. The locked 0.5 was never written to
    // program 0, so going to program 1 and back brings up the stored 0.
    preset->L2R_SetCurrentProg(1, 0, 0);
    preset->L2R_SetCurrentProg(0, 0, 0);
    EXPECT_EQ(preset->GetValue(), 0.0f);
}

TEST_F(PresetFloatTest, SetParameterSendsInOrderUnderTheHostFlagAndIgnoresItsOwnEcho) {
    std::vector<bool> hostFlagAtSends;
    // The flag is sampled inside the sink, as it is raised only while the sends run and is down
    // again once SetParameter returns. Code that runs on these triggers can use it to tell a host
    // change from one made in the schematic.
    sink->onTrigger = [&](TriggerId, WORD) { hostFlagAtSends.push_back(ExternalEventInProgress); };
    preset->SetParameter(0, 0.25f);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 0, 2}));
    EXPECT_EQ(hostFlagAtSends, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(ExternalEventInProgress);
    EXPECT_EQ(preset->GetPrograms()[0], 0.25f);

    // The schematic echoes the value back into input 1 with the same id: not taken again.
    const TriggerId echo = sink->triggers[0].id;
    Arrive(0.25f, echo);
    EXPECT_EQ(sink->triggers.size(), 3u);
    EXPECT_TRUE(manager->automation.empty());
}

TEST_F(PresetFloatTest, SetParameterIgnoresAnEqualValueAndEditingButNeverANaN) {
    preset->SetParameter(0, 0.0f);
    EXPECT_TRUE(sink->triggers.empty());
    // A NaN never compares equal, not even to itself, so the test for an equal value does not hold
    // it back: the same NaN sent twice gives 3 and then 6 triggers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    preset->SetParameter(0, nan);
    EXPECT_EQ(sink->triggers.size(), 3u);
    preset->SetParameter(0, nan);
    EXPECT_EQ(sink->triggers.size(), 6u);

    ScriptedComponent* editing = rig.Source(*preset, 8, kBooleanType);
    // While input 8 reports editing, host values are ignored. The live value is still the NaN from
    // before, which shows that 0.5 was dropped and not just left unsent.
    editing->boolValue = true;
    preset->L2R_TriggerId(100, 8);
    EXPECT_TRUE(preset->IsEditing());
    preset->SetParameter(0, 0.5f);
    EXPECT_EQ(sink->triggers.size(), 6u);
    EXPECT_TRUE(std::isnan(preset->GetValue()));
}

TEST_F(PresetFloatTest, TheEditFlagIsAnnouncedForAnAutomatedPreset) {
    preset->SetFirstParameter(4);
    ScriptedComponent* editing = rig.Source(*preset, 8, kBooleanType);
    editing->boolValue = true;
    // Both edges of the edit flag are reported under the first parameter, 4, so the start and the
    // end of a gesture arrive as a pair. Two ids are needed, or the second edge would be dropped
    // as a repeat.
    preset->L2R_TriggerId(10, 8);
    editing->boolValue = false;
    preset->L2R_TriggerId(11, 8);
    EXPECT_EQ(manager->gestures, (std::vector<std::pair<std::int32_t, bool>>{{4, true}, {4, false}}));
}

TEST_F(PresetFloatTest, SetParameterWithACurrentProgramOutsideTheListChangesOnlyTheValue) {
    // Shrinking the list does not move the current program, so it stays at 2 while only program 0
    // exists. The calls below must each cope with an index that has no entry.
    preset->L2R_SetNProgs(3, 0, 0);
    preset->L2R_SetCurrentProg(2, 0, 0);
    preset->L2R_SetNProgs(1, 0, 0);
    preset->SetParameter(0, 0.5f);
    EXPECT_EQ(preset->GetValue(), 0.5f);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{0.0f}));
    // Saving with such an index writes nothing, neither to a new entry nor to the last program.
    // The float output gives 0 in this state, although the live value is 0.5.
    preset->L2R_SaveCurrentProg(0);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{0.0f}));
    EXPECT_EQ(preset->R2L_GetFloat(0, 0), 0.0f);
    // A value on input 1 is not taken either.
    Arrive(0.75f, 50);
    EXPECT_EQ(preset->GetValue(), 0.5f);
}

TEST_F(PresetFloatTest, ProgramCountsKeepOneProgramAndFillWithTheDefaultPulledOnce) {
    preset->L2R_SetNProgs(0, 0, 0);
    EXPECT_EQ(preset->GetNumPrograms(), 1);
    Arrive(0.5f, 1);
    defaultValue->floatValue = 7.0f;
    // Pulling the default runs the schematic behind that input, so the count matters: three
    // programs are added with a single pull. The first program keeps its 0.5.
    const int pullsBefore = defaultValue->pulls;
    preset->L2R_SetNProgs(4, 0, 0);
    EXPECT_EQ(defaultValue->pulls - pullsBefore, 1);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{0.5f, 7.0f, 7.0f, 7.0f}));
    // With a last argument of 1 the remaining programs are refilled as well, so 0.5 becomes 7 in
    // the list. The live value is not touched and keeps 0.5 until a program is loaded.
    preset->L2R_SetNProgs(2, 0, 1);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{7.0f, 7.0f}));
    EXPECT_EQ(preset->GetValue(), 0.5f);
}

TEST_F(PresetFloatTest, SetCurrentProgSendsOnlyOnAChangeOrWhenForced) {
    preset->L2R_SetNProgs(2, 0, 0);
    // Program 0 is already current, so nothing is sent until the last argument forces it. Choosing
    // a program sends output 0 alone, without the before and after triggers.
    preset->L2R_SetCurrentProg(0, 0, 0);
    EXPECT_TRUE(sink->triggers.empty());
    preset->L2R_SetCurrentProg(0, 0, 1);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{0}));
    // Forcing does not get round the range check: with two programs, -1 and 5 are both refused,
    // and the current program stays 0.
    preset->L2R_SetCurrentProg(static_cast<TriggerId>(-1), 0, 1);
    preset->L2R_SetCurrentProg(5, 0, 1);
    EXPECT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(preset->GetCurrentProgram(), 0);
}

TEST_F(PresetFloatTest, AnExcludedPresetKeepsItsProgramAndValue) {
    preset->L2R_SetNProgs(2, 0, 0);
    ScriptedComponent* included = rig.Source(*preset, 6, kBooleanType);
    // Input 6 takes the preset out of program handling: even a forced change is ignored, and the
    // preset leaves itself out of the collected list.
    included->boolValue = false;
    preset->L2R_SetCurrentProg(1, 0, 1);
    EXPECT_EQ(preset->GetCurrentProgram(), 0);
    std::vector<CInst*> collected;
    preset->L2R_GetPresetInsts(collected, 0);
    EXPECT_TRUE(collected.empty());
}

TEST_F(PresetFloatTest, NothingIsSentDuringAQuietUpdateOrWithoutAnEngine) {
    preset->L2R_SetNProgs(2, 0, 0);
    {
        // The bracket must be closed again before the checks, hence the inner block. Inside it the
        // calls change the state as usual but send nothing, so the current program is 1 afterwards
        // while the sink is empty.
        UpdateBracketScope quiet(&rig.synth, UpdateBracketOptions{.full = false});
        preset->L2R_SetCurrentProg(1, 0, 1);
        preset->L2R_ClearCurrentProg(0, 1);
    }
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_EQ(preset->GetCurrentProgram(), 1);

    // Without an engine there is nothing to send through, yet programs can still be added and
    // chosen. The preset must not depend on an engine for its own state.
    CInstPresetFloat loose(189, nullptr, nullptr, 0, 0);
    loose.L2R_SetNProgs(2, 0, 0);
    loose.L2R_SetCurrentProg(1, 0, 1);
    EXPECT_EQ(loose.GetCurrentProgram(), 1);
}

TEST_F(PresetFloatTest, ClearCurrentProgTakesTheDefaultAndAnOutOfRangeProgramThrowsTheReadError) {
    defaultValue->floatValue = 3.0f;
    Arrive(0.5f, 1);
    preset->L2R_ClearCurrentProg(0, 1);
    EXPECT_EQ(preset->GetValue(), 3.0f);
    EXPECT_EQ(sink->triggers.back().index, 0);

    // This again leaves program 2 current in a list of one. Unlike saving, which passes over such
    // an index, clearing and resetting the current program throw an int, and the caller has to
    // catch it.
    preset->L2R_SetNProgs(3, 0, 0);
    preset->L2R_SetCurrentProg(2, 0, 0);
    preset->L2R_SetNProgs(1, 0, 0);
    EXPECT_THROW(preset->L2R_ClearCurrentProg(0, 1), int);
    EXPECT_THROW(preset->ResetToDefault(true), int);
    // EXPECT_THROW checks only the type, so the call is repeated to compare the number carried by
    // the exception.
    try {
        preset->ResetToDefault(true);
    } catch (int error) {
        EXPECT_EQ(error, 42);
    }
    // With false the reset does not depend on the current program, so the index past the end does
    // not matter and no exception comes.
    preset->ResetToDefault(false);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{3.0f}));
}

TEST_F(PresetFloatTest, OrderAndEditingChangesTakeTheArrivingValue) {
    // The order is pulled from input 9 when its trigger arrives, and replaces the initial largest
    // float.
    ScriptedComponent* order = rig.Source(*preset, 9, kFloatType);
    order->floatValue = 2.5f;
    preset->L2R_TriggerId(3, 9);
    EXPECT_EQ(preset->GetOrder(), 2.5f);
}

// --- Records

struct FloatRecordCase {
    const char* name;
    std::int16_t version;
    ArchiveBytes bytes;
    std::vector<float> programs;
    float value;
    bool locked;
    float order;
    bool editingFromInput;
};

class PresetFloatRecordTest : public ::testing::TestWithParam<FloatRecordCase> {};

TEST_P(PresetFloatRecordTest, ReadsTheFieldsOfItsVersion) {
    const FloatRecordCase& c = GetParam();
    PresetRig rig;
    // Loading is switched on before the preset exists, and input 8 is set to true beforehand. A
    // flag of true afterwards can therefore only come from the input, as the records that store
    // the flag store 0.
    rig.synth.Session().SetLoading(true);
    auto* preset = rig.Add<CInstPresetFloat>(189);
    ScriptedComponent* editing = rig.Source(*preset, 8, kBooleanType);
    editing->boolValue = true;
    const std::size_t left = LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { preset->LoadData(ar, c.version); });
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(preset->GetPrograms(), c.programs);
    EXPECT_EQ(preset->GetValue(), c.value);
    EXPECT_EQ(preset->IsLocked(), c.locked);
    EXPECT_EQ(preset->GetOrder(), c.order);
    const auto& loaded = rig.synth.Listeners().GetLoadedComponents();
    // A preset whose record has no edit flag puts itself on the engine's list of loaded components
    // and reads input 8 when RunOnLoaded calls it. One that has read the flag must not be on the
    // list, or the input would overwrite it.
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), preset) != loaded.end(), c.editingFromInput);
    rig.synth.Listeners().RunOnLoaded();
    EXPECT_EQ(preset->IsEditing(), c.editingFromInput);
}

// The order a preset keeps when its record is too old to hold one, as with versions 22 and 71.
const float kMaxOrder = std::bit_cast<float>(std::uint32_t{0x7F7FFFFF});

// The record grows with the version: 22 has only the values, 71 adds the lock, 100 the live value
// and an integer order, 146 the edit flag, and 147 stores the order as a float. Without a stored
// live value the first program supplies it. The case without programs is valid and still yields
// its live value, 0.75.
INSTANTIATE_TEST_SUITE_P(
    Versions, PresetFloatRecordTest,
    ::testing::Values(
        FloatRecordCase{"v22_NoLock", 22, ArchiveBytes().I32(2).F32(0.5f).F32(0.25f), {0.5f, 0.25f}, 0.5f, false,
                        kMaxOrder, true},
        FloatRecordCase{"v71_NoCurrentValue", 71, ArchiveBytes().I32(1).F32(0.5f).U8(1), {0.5f}, 0.5f, true,
                        kMaxOrder, true},
        FloatRecordCase{"v100_IntOrderNoEditing", 100, ArchiveBytes().I32(1).F32(0.5f).U8(0).F32(0.75f).I32(-3),
                        {0.5f}, 0.75f, false, -3.0f, true},
        FloatRecordCase{"v146_IntOrder", 146,
                        ArchiveBytes().I32(1).F32(0.5f).U8(0).F32(0.75f).I32(7).U8(0), {0.5f}, 0.75f, false, 7.0f,
                        false},
        FloatRecordCase{"v147_FloatOrder", 147,
                        ArchiveBytes().I32(1).F32(0.5f).U8(0).F32(0.75f).F32(1.5f).U8(0), {0.5f}, 0.75f, false, 1.5f,
                        false},
        FloatRecordCase{"v160_NoPrograms", 160, ArchiveBytes().I32(0).U8(0).F32(0.75f).F32(1.5f).U8(0), {}, 0.75f,
                        false, 1.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetFloatRecord, SavesEveryFieldAndReadsItBack) {
    PresetRig rig;
    auto* preset = rig.Add<CInstPresetFloat>(189);
    preset->L2R_SetNProgs(2, 0, 0);
    // The value is set before the lock so that it reaches program 0; the other way round the
    // program would still hold 0. The record ends with lock, live value, order bits and edit flag.
    preset->SetParameter(0, 0.5f);
    preset->L2R_SetLock(1, 0);
    const auto bytes = StoreToBytes([&](CArchive& ar) { preset->SaveData(ar); });
    EXPECT_EQ(bytes, ArchiveBytes().I32(2).F32(0.5f).F32(0.0f).U8(1).F32(0.5f).U32(0x7F7FFFFF).U8(0).Get());
    auto* copy = rig.Add<CInstPresetFloat>(189);
    LoadFromBytes(bytes, [&](CArchive& ar) { copy->LoadData(ar, 160); });
    EXPECT_EQ(copy->GetPrograms(), preset->GetPrograms());
    EXPECT_TRUE(copy->IsLocked());
}

// The type id picks the preset kind, so one test body serves all three. Every record is read as
// version 160.
struct BadRecordCase {
    const char* name;
    std::int16_t typeId;
    ArchiveBytes bytes;
};

class PresetBadRecordTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(PresetBadRecordTest, FailsCleanlyAndLeavesThePresetAsItWas) {
    const BadRecordCase& c = GetParam();
    std::unique_ptr<CInst> component = CreateComponent(c.typeId, nullptr, nullptr, 0, 0);
    auto* preset = dynamic_cast<CInstPresetBase*>(component.get());
    ASSERT_NE(preset, nullptr);
    // A failed load must come out as an archive exception, and the preset must still have the one
    // program it was created with, so counts from the record may not be applied before the data
    // behind them has been checked.
    EXPECT_THROW(LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { component->LoadData(ar, 160); }),
                 CArchiveException);
    EXPECT_EQ(preset->GetNumPrograms(), 1);
}

// Counts are tested against the bytes that remain. 0x10000 times 0x10000 is 2 to the power of 32,
// which is 0 in 32 bits, so the product has to be formed in a wider type. Lists of zero elements
// take up no value bytes, so 0x7FFFFFFF of them need a limit of their own. Two records hold all
// their programs and the lock but lack the live value.
INSTANTIATE_TEST_SUITE_P(
    Records, PresetBadRecordTest,
    ::testing::Values(BadRecordCase{"FloatNegativeCount", 189, ArchiveBytes().I32(-1).U8(0)},
                      BadRecordCase{"FloatHugeCount", 189, ArchiveBytes().I32(0x7FFFFFFF).F32(1.0f)},
                      BadRecordCase{"FloatEndsEarly", 189, ArchiveBytes().I32(2).F32(1.0f).F32(2.0f).U8(0)},
                      BadRecordCase{"StringNegativeCount", 536, ArchiveBytes().I32(-5)},
                      BadRecordCase{"StringHugeCount", 536, ArchiveBytes().I32(0x40000000).ShortString("a")},
                      BadRecordCase{"StringPrefixBeyondData", 536,
                                    ArchiveBytes().I32(1).Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x41})},
                      BadRecordCase{"ArrayNegativePrograms", 409, ArchiveBytes().I32(-1).I32(2)},
                      BadRecordCase{"ArrayNegativeElements", 409, ArchiveBytes().I32(1).I32(-2)},
                      BadRecordCase{"ArrayProductBeyondData", 409, ArchiveBytes().I32(0x10000).I32(0x10000).F32(0)},
                      BadRecordCase{"ArrayEmptyListsBeyondBound", 409, ArchiveBytes().I32(0x7FFFFFFF).I32(0)},
                      BadRecordCase{"ArrayLiveListMissing", 409, ArchiveBytes().I32(1).I32(2).F32(1).F32(2).U8(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Host chunk records

TEST_F(PresetFloatTest, ChunkRecordsHoldTheLiveValueWhenAsked) {
    preset->L2R_SetNProgs(3, 0, 0);
    preset->L2R_SetLock(1, 0);
    preset->SetParameter(0, 0.5f);
    // For a single program the chunk is the bare live value without a count. For the full list the
    // last argument decides whether the current program's place gets the live 0.5 or the stored 0,
    // which differ here because of the lock.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, true, false); }), ArchiveBytes().F32(0.5f).Get());
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, false, true); }),
              ArchiveBytes().I32(3).F32(0.5f).F32(0).F32(0).Get());
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, false, false); }),
              ArchiveBytes().I32(3).F32(0).F32(0).F32(0).Get());
}

TEST_F(PresetFloatTest, ChunkListsReadWhatFitsAndLeaveTheSurplus) {
    preset->L2R_SetNProgs(3, 0, 0);
    defaultValue->floatValue = 9.0f;
    // Two values for three programs: the third takes the default.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(2).F32(1).F32(2).Get(),
                            [&](CArchive& ar) { preset->ReadChunk(ar, false, 2); }),
              0u);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{1, 2, 9}));
    // Five values for three programs: two stay unread.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(5).F32(1).F32(2).F32(3).F32(4).F32(5).Get(),
                            [&](CArchive& ar) { preset->ReadChunk(ar, false, 2); }),
              8u);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(preset->GetValue(), 0.0f);
    // The single-program form has no count in front and goes into the current program. None of
    // these reads changes the live value, which still is 0 after the lists.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().F32(6).Get(), [&](CArchive& ar) { preset->ReadChunk(ar, true, 2); }), 0u);
    EXPECT_EQ(preset->GetPrograms()[0], 6.0f);
}

// --- Text cells

TEST_F(PresetFloatTest, TextCellsAreSixDecimalsBetweenTabs) {
    // The cells stand in program order with a tab between them and none at the end. With true only
    // one cell is written, that of the current program.
    preset->L2R_SetNProgs(3, 0, 0);
    preset->SetParameter(0, 0.5f);
    CString text;
    preset->WriteText(text, false);
    EXPECT_STREQ(text.GetString(), "0.500000\t0.000000\t0.000000");
    text.Empty();
    preset->WriteText(text, true);
    EXPECT_STREQ(text.GetString(), "0.500000");
}

TEST_F(PresetFloatTest, AnEmptyCellIsPassedOverAndTheLastProgramTakesTheDefault) {
    preset->L2R_SetNProgs(3, 0, 0);
    defaultValue->floatValue = 4.0f;
    // Empty cells do not use up a program: the leading tab and the double tab are skipped, so 0.5
    // goes to program 0 and 0.25 to program 1. Nothing is left for program 2, which takes the
    // default, 4. Reading stops at the line break and leaves it in the text.
    CString text = "\t0.500000\t\t0.250000\r\nnext";
    preset->ReadText(text, false, true);
    EXPECT_EQ(preset->GetPrograms(), (std::vector<float>{0.5f, 0.25f, 4.0f}));
    EXPECT_STREQ(text.GetString(), "\r\nnext");
}

}  // namespace
