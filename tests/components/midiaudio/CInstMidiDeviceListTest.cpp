/*
 * Tests the components that list the MIDI input and output entries: the count at output 0, the
 * names at output 1 and the free flags at output 2, where 0 means held or without a port. Select
 * components take and release entries, and a running list updates its flags and triggers output 2
 * when they differ. A stopped list keeps its old flags until Start compares them again.
 */
#include "components/midiaudio/CInstMidiDeviceList.h"

#include <algorithm>
#include <vector>

#include "components/midiaudio/CInstMidiInDevices.h"
#include "components/midiaudio/CInstMidiInSelect.h"
#include "components/midiaudio/CInstMidiOutDevices.h"
#include "components/midiaudio/CInstMidiOutSelect.h"
#include "core/SynthListenerRegistries.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

constexpr int kInDevices = 514;
constexpr int kOutDevices = 515;
constexpr int kInSelect = 512;
constexpr int kOutSelect = 513;

// Two input and three output devices; outside the plug-in modes input entry 0 is the PC keyboard.
class MidiDeviceLists : public MidiComponentTest {
protected:
    MidiDeviceLists() : MidiComponentTest(2, 3) {}
};

std::vector<CString> Texts(std::initializer_list<const char*> texts) {
    std::vector<CString> result;
    for (const char* text : texts) result.emplace_back(text);
    return result;
}

TEST_F(MidiDeviceLists, ListTheEntriesOfTheirDirection) {
    auto* inputs = Make<CInstMidiInDevices>(kInDevices);
    auto* outputs = Make<CInstMidiOutDevices>(kOutDevices);
    // Two devices plus the PC keyboard make three input entries; the outputs have no extra entry,
    // so their three devices give the same count.
    EXPECT_EQ(inputs->R2L_GetInt(1, 0), 3);
    EXPECT_EQ(*inputs->R2L_GetStringArray(1, 1), Texts({"PC Keyboard", "In 0", "In 1"}));
    EXPECT_EQ(*inputs->R2L_GetIntArray(1, 2), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(outputs->R2L_GetInt(1, 0), 3);
    EXPECT_EQ(*outputs->R2L_GetStringArray(1, 1), Texts({"Out 0", "Out 1", "Out 2"}));
    EXPECT_EQ(*outputs->R2L_GetIntArray(1, 2), (std::vector<std::int32_t>{1, 1, 1}));
}

TEST_F(MidiDeviceLists, AnEntryWithoutPortIsNotAvailableAndNeverFree) {
    // Device 1 is input entry 2, since the keyboard takes entry 0. The table must be filled again
    // before the missing name shows up in the list.
    devices->inputNames[1] = CString();
    synth.Midi().FillMidiInputTable();
    auto* inputs = Make<CInstMidiInDevices>(kInDevices);
    EXPECT_EQ(*inputs->R2L_GetStringArray(1, 1), Texts({"PC Keyboard", "In 0", "<not available>"}));
    EXPECT_EQ(*inputs->R2L_GetIntArray(1, 2), (std::vector<std::int32_t>{1, 1, 0}));
}

TEST_F(MidiDeviceLists, OutputDevicesFlagAnEntryThatASelectHoldsAndFireOnlyOnChange) {
    auto* outputs = Make<CInstMidiOutDevices>(kOutDevices);
    ScriptedComponent* flags = Sink(*outputs, 2, kIntArray);
    auto* select = Make<CInstMidiOutSelect>(kOutSelect);
    ScriptedComponent* index = Source(*select, 1, kInt);

    index->intValue = 1;
    select->L2R_TriggerId(select->NextTriggerId(), 1);
    ASSERT_EQ(select->GetHeldEntry(), 1);
    EXPECT_EQ(outputs->GetFreeFlags(), (std::vector<std::int32_t>{1, 0, 1}));
    const std::size_t fired = flags->triggers.size();
    EXPECT_EQ(fired, 1u);

    // An index of -1 lets the held entry go, so the flag returns to 1 and the list triggers a
    // second time.
    index->intValue = -1;
    select->L2R_TriggerId(select->NextTriggerId(), 1);
    EXPECT_EQ(outputs->GetFreeFlags(), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(flags->triggers.size(), fired + 1);

    // A change of the other direction leaves the output flags alone.
    auto* inSelect = Make<CInstMidiInSelect>(kInSelect);
    Source(*inSelect, 0, kInt)->intValue = 2;
    inSelect->L2R_TriggerId(inSelect->NextTriggerId(), 0);
    // Makes sure an input entry really was taken; otherwise the unchanged trigger count below
    // would prove nothing.
    ASSERT_EQ(inSelect->GetHeldEntry(), 2);
    EXPECT_EQ(flags->triggers.size(), fired + 1);
}

TEST_F(MidiDeviceLists, LoadingFiresAllThreeOutputsWithOneId) {
    auto* inputs = Make<CInstMidiInDevices>(kInDevices);
    std::vector<ScriptedComponent*> sinks = {Sink(*inputs, 0, kInt), Sink(*inputs, 1, kStringArray),
                                             Sink(*inputs, 2, kIntArray)};
    inputs->OnLoaded();
    for (ScriptedComponent* sink : sinks) ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sinks[0]->triggers[0].id, sinks[1]->triggers[0].id);
    EXPECT_EQ(sinks[0]->triggers[0].id, sinks[2]->triggers[0].id);
}

TEST_F(MidiDeviceLists, AStoppedListCatchesUpWhenItStarts) {
    auto* inputs = Make<CInstMidiInDevices>(kInDevices);
    ScriptedComponent* flags = Sink(*inputs, 2, kIntArray);
    // Stopped before the select takes entry 1, the list misses that change: its flags stay {1, 1,
    // 1} until Start turns them into {1, 0, 1} and triggers once.
    inputs->Stop();
    auto* select = Make<CInstMidiInSelect>(kInSelect);
    Source(*select, 0, kInt)->intValue = 1;
    select->L2R_TriggerId(select->NextTriggerId(), 0);
    EXPECT_TRUE(flags->triggers.empty());
    EXPECT_EQ(inputs->GetFreeFlags(), (std::vector<std::int32_t>{1, 1, 1}));

    inputs->Start();
    EXPECT_EQ(inputs->GetFreeFlags(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(flags->triggers.size(), 1u);
    inputs->Start();
    EXPECT_EQ(flags->triggers.size(), 1u) << "nothing changed";
    const auto& listeners = synth.Listeners().GetMidiInputListeners();
    // The registry holds interface pointers, hence the cast. A count of 1 shows that the second
    // Start in a row did not register the list twice.
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<IMidiInputListener*>(inputs)), 1);
}

// Uses no fixture, so there is no synth behind these lists. Their arrays must still be non-null,
// only empty, and stopping, starting and loading must cope with the null engine.
TEST(MidiDeviceListsAlone, WithoutAnEngineThereAreNoEntries) {
    CInstMidiInDevices inputs(kInDevices, nullptr, nullptr, 0, 0);
    CInstMidiOutDevices outputs(kOutDevices, nullptr, nullptr, 0, 0);
    for (CInst* list : {static_cast<CInst*>(&inputs), static_cast<CInst*>(&outputs)}) {
        EXPECT_EQ(list->R2L_GetInt(1, 0), 0);
        EXPECT_TRUE(list->R2L_GetStringArray(1, 1)->empty());
        EXPECT_TRUE(list->R2L_GetIntArray(1, 2)->empty());
        list->Stop();
        list->Start();
        list->OnLoaded();
    }
    inputs.OnDeviceListChanged();
    EXPECT_TRUE(inputs.GetFreeFlags().empty());
}

}  // namespace
