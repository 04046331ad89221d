/*
 * Tests the component that leads a group of presets: it numbers their parameters for the host,
 * switches all of them to a program, and keeps the program count and names. Presets are linked to
 * its output 0, and it reaches them through that link; edits go the other way, from a preset
 * through the manager to the plugin wrapper. BuildParameterMap has to run before host indices are
 * valid. Selecting a program or resetting is bracketed by outputs 4 and 5 and by the engine's
 * update and audio-stop counts, so several tests check that these return to zero.
 */
#include "core/SynthListenerRegistries.h"
#include "plugin/presets/CInstPresetManager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListeners.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetString.h"
#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"

using namespace qm::test;

namespace {

// The manager is made first and presets are linked to it as a test needs them. The order in which
// AddFloat is called is therefore the creation order, which the sorting tests deliberately make
// differ from the order values.
class PresetManagerTest : public ::testing::Test {
protected:
    PresetManagerTest() { manager = rig.Add<CInstPresetManager>(190); }

    CInstPresetFloat* AddFloat(float order, bool automated = true) {
        auto* preset = rig.Add<CInstPresetFloat>(189);
        ScriptedComponent* orderSource = rig.Source(*preset, 9, kFloatType);
        orderSource->floatValue = order;
        // The order is only taken over when input 9 is triggered. A preset without a source on
        // input 5 counts as automated, so a source is added there just to turn it off.
        preset->L2R_TriggerId(1, 9);
        if (!automated) rig.Source(*preset, 5, kBooleanType)->boolValue = false;
        ConnectComponents(*rig.Root(), *PresetRig::OutputOf(*manager, 0), *PresetRig::InputOf(*preset, 0));
        return preset;
    }

    ScriptedComponent* Input(int i, ConnectorTypeId type) {
        // The map keeps one source per input. Asking again returns the linked source, so a test
        // can change its value without linking a second one to the same input; the type matters
        // only on the first call.
        ScriptedComponent*& source = inputs[i];
        if (!source) source = rig.Source(*manager, i, type);
        return source;
    }

    // A new id each time keeps the manager from dropping the trigger as a repeat. Starting above
    // 5000 avoids the small ids that tests pass by hand.
    void Trigger(int input) { manager->L2R_TriggerId(++nextId, static_cast<WORD>(input)); }

    void SetProgramCount(int count) {
        Input(0, kIntType)->intValue = count;
        Trigger(0);
    }

    PresetRig rig;
    CInstPresetManager* manager = nullptr;
    std::map<int, ScriptedComponent*> inputs;
    TriggerId nextId = 5000;
};

TEST_F(PresetManagerTest, ANewManagerHasOneNamedProgramAndCountsParametersUntilItsMapIsBuilt) {
    EXPECT_EQ(manager->GetProgramNames(), (std::vector<CString>{"Program 1"}));
    EXPECT_EQ(manager->GetProgramCount(), 1);
    EXPECT_EQ(manager->GetParameterCount(), 0);
    AddFloat(1);
    // Before the map is built the parameters are counted afresh, so the new preset shows at once.
    // Once built, the map fixes the count: the second preset does not add to it.
    EXPECT_EQ(manager->GetParameterCount(), 1);
    manager->BuildParameterMap();
    AddFloat(2);
    EXPECT_EQ(manager->GetParameterCount(), 1);
    EXPECT_EQ(rig.Root()->PresetManager(), manager);
    EXPECT_EQ(rig.synth.Listeners().GetPresetManagers().size(), 1u);
}

TEST_F(PresetManagerTest, AutomatedPresetsComeFirstByOrderAndFillTheHostIndices) {
    CInstPresetFloat* second = AddFloat(2);
    CInstPresetFloat* first = AddFloat(1);
    CInstPresetFloat* unautomated = AddFloat(0, false);
    auto* list = rig.Add<CInstPresetFloatArray>(409);
    // The list preset must have its eight elements before the map is built, as each element takes
    // one host index.
    rig.Source(*list, 1, kIntType)->intValue = 8;
    list->L2R_TriggerId(1, 1);
    rig.Source(*list, 13, kFloatType)->floatValue = 3;
    list->L2R_TriggerId(2, 13);
    ConnectComponents(*rig.Root(), *PresetRig::OutputOf(*manager, 0), *PresetRig::InputOf(*list, 0));

    manager->BuildParameterMap();
    // Sorted by order: one float at 0, one at 1 and the list at 2 to 9, together 10. The
    // unautomated preset has the lowest order but is numbered after all automated ones, at 10,
    // which is just past the host's range.
    EXPECT_EQ(manager->GetParameterCount(), 10);
    EXPECT_EQ(first->GetFirstParameter(), 0);
    EXPECT_EQ(second->GetFirstParameter(), 1);
    EXPECT_EQ(list->GetFirstParameter(), 2);
    EXPECT_EQ(unautomated->GetFirstParameter(), 10);
    first->SetParameter(0, 0.25f);
    // Host index 9 less the list's first parameter 2 is element 7, its last.
    list->SetParameter(9, 0.5f);
    EXPECT_EQ(manager->GetParameter(0), 0.25f);
    EXPECT_EQ(manager->GetParameter(9), 0.5f);
    // Index 10 belongs to the unautomated preset, but for the host it is out of range: reading
    // gives 0, and writing must not reach the preset.
    EXPECT_EQ(manager->GetParameter(10), 0.0f);
    manager->SetParameter(1, 0.75f);
    EXPECT_EQ(second->GetValue(), 0.75f);
    manager->SetParameter(10, 0.75f);
    EXPECT_EQ(unautomated->GetValue(), 0.0f);
    EXPECT_TRUE(manager->GetParameterName(-1).IsEmpty());
    EXPECT_TRUE(manager->CanBeAutomated(9));
    EXPECT_FALSE(manager->CanBeAutomated(10));
}

TEST_F(PresetManagerTest, EditsInsideTheSchematicReachTheHostOnlyForMappedParameters) {
    FakeVstPlugin plugin;
    rig.synth.HostWrapper().SetPluginWrapper(&plugin);
    CInstPresetFloat* preset = AddFloat(1);
    ScriptedComponent* value = rig.Source(*preset, 1, kFloatType);
    value->floatValue = 0.5f;
    preset->L2R_TriggerId(10, 1);
    // Without a map the preset still reports index -1, which the manager does not pass on to the
    // host. After the map is built the same input gives index 0.
    EXPECT_TRUE(plugin.automation.empty());
    manager->BuildParameterMap();
    value->floatValue = 0.75f;
    preset->L2R_TriggerId(11, 1);
    EXPECT_EQ(plugin.automation, (std::vector<std::pair<int, float>>{{0, 0.75f}}));
    rig.Source(*preset, 8, kBooleanType)->boolValue = true;
    preset->L2R_TriggerId(12, 8);
    EXPECT_EQ(plugin.gestures, (std::vector<std::pair<int, bool>>{{0, true}}));
}

TEST_F(PresetManagerTest, ProgramNamesAndStatusTexts) {
    SetProgramCount(128);
    // An index past the 128 programs still gets a name, made from the index plus one.
    EXPECT_STREQ(manager->GetProgramName(200).GetString(), "Program 201");
    manager->SelectProgram(5, false, false);
    // The status text shows the index counted from zero and the last valid index, then the number
    // of programs.
    EXPECT_STREQ(manager->R2L_GetString(0, 0).GetString(), "PRESET prog=5/127 total=128");
    SetProgramCount(3);
    manager->StoreProgramName(1, "Lead");
    EXPECT_STREQ(manager->R2L_GetString(0, 3).GetString(), "Program 1\r\nLead\r\nProgram 3");
    // Program 5 was current when the count fell to 3, so the current program has moved to the last
    // one, 2.
    EXPECT_EQ(manager->R2L_GetInt(0, 1), 2);
}

TEST_F(PresetManagerTest, SelectProgramSendsInOrderWithTheAfterTriggerUnderTheAudioMutex) {
    CInstPresetFloat* preset = AddFloat(1);
    SetProgramCount(4);
    std::vector<std::string> log;
    // The recording starts only after the program count was set, as that sends triggers of its
    // own. The star marks sends made while this thread holds the audio mutex.
    ScriptedComponent* managerSink = rig.Sink(*manager);
    managerSink->onTrigger = [&](TriggerId, WORD index) {
        log.push_back("out" + std::to_string(index) + (AudioMutex.IsHeldByCurrentThread() ? "*" : ""));
    };
    ScriptedComponent* presetSink = rig.Sink(*preset);
    presetSink->onTrigger = [&](TriggerId, WORD index) { log.push_back("preset" + std::to_string(index)); };
    FakeVstPlugin plugin;
    rig.synth.HostWrapper().SetPluginWrapper(&plugin);

    manager->SelectProgram(2, true, false);
    // Output 4 comes before any preset changes, and outputs 1 and 2 only after the preset has
    // loaded its new value. Output 5 alone is sent with the mutex held, so a handler on it runs
    // while that lock is taken.
    EXPECT_EQ(log, (std::vector<std::string>{"out4", "preset0", "out1", "out2", "out5*"}));
    EXPECT_EQ(preset->GetCurrentProgram(), 2);
    EXPECT_EQ(plugin.suspends, 1);
    // The runtime flag and the update depth are raised only during the change; left standing, they
    // would make the engine act as if the change were still going on.
    EXPECT_FALSE(rig.synth.GetRuntime().m_presetChange);
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
}

// Counts how often the engine announces a recompile, which shows whether a program change led to
// relinking.
struct RecompileCounter : IPreCompileListener {
    void OnPreCompile() override { ++count; }
    int count = 0;
};

TEST_F(PresetManagerTest, UpdateFlagsKeepAudioRunningAndChooseRelinking) {
    SetProgramCount(4);
    FakeVstPlugin plugin;
    rig.synth.HostWrapper().SetPluginWrapper(&plugin);
    RecompileCounter recompiles;
    rig.synth.Listeners().AddPreCompileListener(&recompiles);
    ScriptedComponent* flags = Input(6, kIntType);
    // Flags of 0 stop the audio once and recompile once. With 1 and 4 both set the next change
    // does neither, so both counters stay at 1.
    flags->intValue = 0;
    manager->SelectProgram(1, true, false);
    EXPECT_EQ(plugin.suspends, 1);
    EXPECT_EQ(recompiles.count, 1);
    flags->intValue = 1 | 4;
    manager->SelectProgram(2, true, false);
    EXPECT_EQ(plugin.suspends, 1);
    EXPECT_EQ(recompiles.count, 1);
    // The counter is a local object while the engine belongs to the fixture and lives longer, so
    // it has to be taken off the list before the test ends.
    rig.synth.Listeners().RemovePreCompileListener(&recompiles);
}

TEST_F(PresetManagerTest, AnIndexBeyondTheLastProgramSelectsTheLast) {
    CInstPresetFloat* preset = AddFloat(1);
    SetProgramCount(128);
    // With 128 programs the last index is 127. The manager limits the index before passing it on;
    // a preset given 200 would refuse it and stay on its old program.
    manager->SelectProgram(200, true, false);
    EXPECT_EQ(manager->GetCurrentProgram(), 127);
    EXPECT_EQ(preset->GetCurrentProgram(), 127);
    EXPECT_STREQ(manager->R2L_GetString(0, 0).GetString(), "PRESET prog=127/127 total=128");
}

TEST_F(PresetManagerTest, ShrinkingTheCountMovesTheCurrentProgramGrowingItDoesNot) {
    AddFloat(1);
    ScriptedComponent* sink = rig.Sink(*manager);
    SetProgramCount(16);
    manager->SelectProgram(12, true, false);
    sink->triggers.clear();
    SetProgramCount(8);
    EXPECT_EQ(manager->GetCurrentProgram(), 7);
    // Going from 16 to 8 leaves program 12 without an entry, so a full change to program 7 is sent
    // first: 4, 1, 2, 5. The 1, 2, 3 after it belong to the new count, and growing the count sends
    // only those.
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{4, 1, 2, 5, 1, 2, 3}));

    sink->triggers.clear();
    SetProgramCount(16);
    EXPECT_EQ(manager->GetCurrentProgram(), 7);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 2, 3}));
}

TEST_F(PresetManagerTest, ACountOutsideTheRangeIsRefusedAndNotStored) {
    CInstPresetFloat* preset = AddFloat(1);
    SetProgramCount(4);
    // A refused count is not moved to the nearest valid one: the old 4 stays in the manager, and
    // the preset keeps its four programs.
    for (int count : {0, -3, 10000}) {
        SetProgramCount(count);
        EXPECT_EQ(manager->GetProgramCount(), 4);
    }
    EXPECT_EQ(preset->GetNumPrograms(), 4);
    // The broadcast pulls the count input itself, without a trigger, so the range check has to
    // apply on that path too.
    Input(0, kIntType)->intValue = 20000;
    manager->BroadcastProgramState(true);
    EXPECT_EQ(manager->GetProgramCount(), 4);
}

// An edit gesture on a preset (its editing input) refreshes the managers. A program input that
// holds no program then, as a press position does before the first press, leaves the current
// program; the load takes the number as it is.
TEST_F(PresetManagerTest, ARefreshKeepsTheCurrentProgramWhenTheProgramInputHoldsNone) {
    CInstPresetFloat* preset = AddFloat(1);
    SetProgramCount(3);
    ScriptedComponent* program = Input(1, kIntType);
    program->intValue = 2;
    Trigger(1);
    ASSERT_EQ(manager->GetCurrentProgram(), 2);
    ScriptedComponent* editing = rig.Source(*preset, 8, kBooleanType);

    struct Case {
        int input;
        int expected;
    };
    // With three programs only 0 to 2 count: -1 and 3 leave program 2, and 1 is taken, after which
    // -2 leaves 1. The edit flag is flipped on each pass so that every one is a real gesture.
    for (const Case c : {Case{-1, 2}, Case{3, 2}, Case{1, 1}, Case{-2, 1}}) {
        program->intValue = c.input;
        editing->boolValue = !editing->boolValue;
        preset->L2R_TriggerId(++nextId, 8);
        EXPECT_EQ(manager->GetCurrentProgram(), c.expected) << "program input " << c.input;
    }
    program->intValue = -1;
    manager->BroadcastProgramState(true);
    EXPECT_EQ(manager->GetCurrentProgram(), -1) << "a load stores the number even outside the range";
}

TEST_F(PresetManagerTest, TheNameInputIsCutButTheStoreTriggerKeepsTheWholeName) {
    ScriptedComponent* name = Input(2, kStringType);
    name->stringValue = "abcdefghijklmnopqrstuvwxyz0123";
    Trigger(2);
    // Input 2 keeps the first 24 of the 30 characters, "a" to "x". Input 4 pulls the same source
    // again but stores the name uncut, so the two inputs can leave different names for one text.
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "abcdefghijklmnopqrstuvwx");
    Input(4, kTriggerType);
    Trigger(4);
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "abcdefghijklmnopqrstuvwxyz0123");
}

TEST_F(PresetManagerTest, AllNamesSplitAtCommasAndLineBreaksWithoutBlanks) {
    // A comma and a line break both end a name, and the blanks around each are removed. The three
    // names replace the single initial one.
    Input(5, kStringType)->stringValue = " One , Two\r\nThree ";
    Trigger(5);
    EXPECT_EQ(manager->GetProgramNames(), (std::vector<CString>{"One", "Two", "Three"}));
}

TEST_F(PresetManagerTest, LinkingTheResetInputsDoesNotFireThem) {
    CInstPresetFloat* preset = AddFloat(1);
    rig.Source(*preset, 7, kFloatType)->floatValue = 5.0f;
    for (int input : {9, 10}) {
        Input(input, kTriggerType);
        // A link change is signalled without a trigger. If the manager took it for one, merely
        // wiring up a reset input would overwrite the program with the default, 5, which is why
        // the stored 0 is checked first.
        PresetRig::InputOf(*manager, input)->NotifyLinksChanged();
        EXPECT_EQ(preset->GetPrograms()[0], 0.0f);
    }
    Trigger(10);
    EXPECT_EQ(preset->GetPrograms()[0], 5.0f);
}

TEST_F(PresetManagerTest, ReleasingTheLockSavesTheProgramAndTheStoreTriggerSavesIt) {
    CInstPresetFloat* preset = AddFloat(1);
    ScriptedComponent* lock = Input(3, kBooleanType);
    lock->boolValue = true;
    Trigger(3);
    EXPECT_TRUE(preset->IsLocked());
    // The manager's lock has been passed on to the preset, so the host value stays in the live
    // value and the program keeps 0.
    preset->SetParameter(0, 0.5f);
    EXPECT_EQ(preset->GetPrograms()[0], 0.0f);
    lock->boolValue = false;
    // Releasing the lock does more than unlock: the manager has the presets save first, so 0.5
    // ends up in the program instead of being lost at the next program change.
    Trigger(3);
    EXPECT_FALSE(preset->IsLocked());
    EXPECT_EQ(preset->GetPrograms()[0], 0.5f);
}

TEST_F(PresetManagerTest, TheResetInputClosesItsBracketWhenAPresetRefusesTheReset) {
    AddFloat(1);
    CInstPresetFloat* stale = AddFloat(2);
    SetProgramCount(4);
    manager->SelectProgram(3, false, false);
    // The stale preset keeps program 3 while its list shrinks to 2.
    stale->L2R_SetNProgs(2, 0, 0);
    ScriptedComponent* sink = rig.Sink(*manager);
    Input(9, kTriggerType);
    EXPECT_NO_THROW(Trigger(9));
    // The exception is caught inside the manager, and output 5 still follows output 4. If it
    // escaped, the update depth and the audio stop would stay raised and the mutex might stay
    // locked, which the last three checks rule out.
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{4, 5}));
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
    EXPECT_EQ(rig.synth.GetAudioStopCount(), 0);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
}

TEST_F(PresetManagerTest, ASameTriggerIdIsTakenOncePerInputGroup) {
    ScriptedComponent* name = Input(2, kStringType);
    name->stringValue = "A";
    manager->L2R_TriggerId(77, 2);
    name->stringValue = "B";
    manager->L2R_TriggerId(77, 2);
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "A");
    Input(4, kTriggerType);
    // Id 77 was used up for input 2, so "B" was not taken there. Input 4 keeps its own record of
    // ids: the same 77 is new to it, and it pulls the name source again and gets "B".
    manager->L2R_TriggerId(77, 4);
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "B");
}

TEST_F(PresetManagerTest, RecordsKeepNamesLockAndCount) {
    SetProgramCount(3);
    manager->StoreProgramName(0, "A");
    manager->StoreProgramName(1, "B");
    const auto bytes = StoreToBytes([&](CArchive& ar) { manager->SaveData(ar); });
    // Only the two names that were stored are written, although there are three programs; the
    // count stands separately at the end. The lock comes between them.
    EXPECT_EQ(bytes, ArchiveBytes().I32(2).ShortString("A").ShortString("B").U8(0).I32(3).Get());
    auto* copy = rig.Add<CInstPresetManager>(190);
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(1).ShortString("X").U8(1).I32(50000).Get(),
                            [&](CArchive& ar) { copy->LoadData(ar, 160); }),
              0u);
    EXPECT_EQ(copy->GetProgramNames(), (std::vector<CString>{"X"}));
    EXPECT_TRUE(copy->IsLocked());
    // The stored 50000 is out of range, so the count stays at 1, while the name and the lock from
    // the same record are kept. Only a negative number of names makes the load fail.
    EXPECT_EQ(copy->GetProgramCount(), 1);
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().I32(-1).Get(), [&](CArchive& ar) { copy->LoadData(ar, 160); }),
                 CArchiveException);
}

TEST_F(PresetManagerTest, StopAndStartFollowTheEngineAndTheModule) {
    // Stop takes the manager out of both the module and the engine's list, and Start enters it
    // again. The size of 1 also shows that a restart does not enter it twice.
    manager->Stop();
    EXPECT_EQ(rig.Root()->PresetManager(), nullptr);
    EXPECT_TRUE(rig.synth.Listeners().GetPresetManagers().empty());
    manager->Start();
    EXPECT_EQ(rig.Root()->PresetManager(), manager);
    EXPECT_EQ(rig.synth.Listeners().GetPresetManagers().size(), 1u);
}

TEST_F(PresetManagerTest, AnOrderChangeMakesTheEngineBroadcastTheProgramState) {
    CInstPresetFloat* preset = AddFloat(1);
    // Neither input is triggered, so the manager knows nothing of 6 and 4 yet. The preset's order
    // change makes the engine broadcast, and the manager then pulls both. The count has to be
    // applied before the program, as program 4 does not exist while there is only one.
    Input(0, kIntType)->intValue = 6;
    Input(1, kIntType)->intValue = 4;
    rig.Source(*preset, 9, kFloatType)->floatValue = 3;
    preset->L2R_TriggerId(100, 9);
    EXPECT_EQ(manager->GetProgramCount(), 6);
    EXPECT_EQ(preset->GetNumPrograms(), 6);
    EXPECT_EQ(preset->GetCurrentProgram(), 4);
}

}  // namespace
