/*
 * Tests the two tick lists that choose MIDI inputs and outputs. A tick takes the entry's slot in
 * the engine and makes the selector its listener; an untick, Stop, DetachLinks or deletion gives
 * the slot up. Stop keeps the ticks so that Start can take the slots again, and a tick whose slot
 * has gone to another component meanwhile is dropped. In the fixture, input entries run one above
 * the device numbers because the PC keyboard is entry 0, which matters wherever a test speaks to
 * the fake devices directly; output entries equal their device numbers.
 */
#include "components/midiaudio/CInstMidiTickList.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "components/midiaudio/CInstMidiInSelect.h"
#include "components/midiaudio/CInstMidiInputSelector.h"
#include "components/midiaudio/CInstMidiOutSelect.h"
#include "components/midiaudio/CInstMidiOutputSelector.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "core/SynthListenerRegistries.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"
#include "support/TimerHeldOff.h"
#include "support/ScopedRunMode.h"

namespace {

using namespace connector_types;

constexpr int kInputSelector = 144;
constexpr int kOutputSelector = 330;
constexpr int kInSelect = 512;
constexpr int kOutSelect = 513;
constexpr std::int16_t kVersion = 160;

// Three input and three output devices; outside the plug-in modes input entry 0 is the PC
// keyboard, so input entries 0 to 3 and output entries 0 to 2.
class MidiTickLists : public MidiComponentTest {
protected:
    MidiTickLists() : MidiComponentTest(3, 3) {}

    // An input select holding the entry, as another component that takes it.
    CInstMidiInSelect* HoldInput(int entry) {
        auto* select = Make<CInstMidiInSelect>(kInSelect);
        Source(*select, 0, kInt)->intValue = entry;
        // The value has to be in place before the trigger, since the trigger on input 0 is what
        // makes the select take the entry.
        select->L2R_TriggerId(select->NextTriggerId(), 0);
        EXPECT_EQ(select->GetHeldEntry(), entry);
        return select;
    }
    // Works like HoldInput, except that this select takes its entry on input 1.
    CInstMidiOutSelect* HoldOutput(int entry) {
        auto* select = Make<CInstMidiOutSelect>(kOutSelect);
        Source(*select, 1, kInt)->intValue = entry;
        select->L2R_TriggerId(select->NextTriggerId(), 1);
        EXPECT_EQ(select->GetHeldEntry(), entry);
        return select;
    }
    // The slot holds a listener interface pointer, so the selector is cast to that base before the
    // comparison. The entry indexes the slots directly and must be in range.
    bool InputHeldBy(int entry, const CInstMidiInputSelector* selector) {
        return synth.Midi().GetMidiInputSlots()[static_cast<std::size_t>(entry)].listener ==
               static_cast<const IMidiInputListener*>(selector);
    }
    bool OutputHeldBy(int entry, const CInstMidiOutputSelector* selector) {
        return synth.Midi().GetMidiOutputSlots()[static_cast<std::size_t>(entry)].listener ==
               static_cast<const IMidiOutputListener*>(selector);
    }
    // Collects the ticked entries in ascending order, whatever order they were ticked in, so the
    // expected lists are written sorted.
    std::vector<int> Ticked(const CInstOptionSelector& selector) {
        std::vector<int> ticked;
        for (int i = 0; i < static_cast<int>(selector.GetOptions().size()); ++i)
            if (selector.IsOptionSelected(i)) ticked.push_back(i);
        return ticked;
    }
};

TEST_F(MidiTickLists, TheOptionsAreTheEntriesAndSeveralCanBeTicked) {
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    EXPECT_EQ(inputs->GetOptions(), (std::vector<CString>{"PC Keyboard", "In 0", "In 1", "In 2"}));
    EXPECT_EQ(outputs->GetOptions(), (std::vector<CString>{"Out 0", "Out 1", "Out 2"}));
    EXPECT_FALSE(inputs->IsSingleSelection());
    EXPECT_FALSE(outputs->IsSingleSelection());
    EXPECT_TRUE(inputs->AreRowsOnLeft());
    EXPECT_FALSE(outputs->AreRowsOnLeft()) << "the output rows are mirrored";
}

TEST(MidiTickListsPlugin, InThePluginEntryZeroIsADeviceAndNoDevicesShowAsSuch) {
    qm::test::ScopedRunMode mode(2);
    FakeMidiDeviceLayer devices;
    // One input and no outputs: the input list shows just "In 0", with no PC keyboard before it,
    // and the output list is empty and falls back on its empty text.
    devices.AddNumberedDevices(1, 0);
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* inputs = static_cast<CInstMidiInputSelector*>(root->GetContents().AddComponent(
        std::make_unique<CInstMidiInputSelector>(kInputSelector, &synth, root, 0, 0)));
    auto* outputs = static_cast<CInstMidiOutputSelector*>(root->GetContents().AddComponent(
        std::make_unique<CInstMidiOutputSelector>(kOutputSelector, &synth, root, 0, 0)));
    EXPECT_EQ(inputs->GetOptions(), std::vector<CString>{"In 0"});
    EXPECT_TRUE(outputs->GetOptions().empty());
    EXPECT_EQ(outputs->GetEmptyText(), "<no devices>");
}

TEST_F(MidiTickLists, ATickAttachesAndAnUntickDetachesWithThePortLeftOpen) {
    // Held off for the whole test, so that the queued event is still there when the test pops it
    // by hand.
    const qm::test::TimerHeldOff timerOff;
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    ScriptedComponent* out = Sink(*inputs, 0, kMidi);
    inputs->ToggleOption(2);
    EXPECT_EQ(Ticked(*inputs), std::vector<int>{2});
    EXPECT_TRUE(InputHeldBy(2, inputs));
    ASSERT_EQ(devices->openedInputs.size(), 1u);
    EXPECT_EQ(devices->openedInputs[0].second, 1) << "entry 2 is device 1 behind the PC keyboard";

    MidiMessage note = ShortMessage(0x90, 1, 60, 100);
    // ReceiveMidi takes the device number, so device 1 here reaches the selector through entry 2.
    synth.Midi().ReceiveMidi(1, &note);
    // The time given is far past the event's own, so a queued event counts as due whatever the
    // engine's clock says.
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(queued, nullptr);
    // A cast to a reference throws on an event of another type, which fails the test instead of
    // reading a wrong object.
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.output, &OutputOf(*inputs, 0));
    EXPECT_EQ(event.time, synth.GetEventTime());
    EXPECT_EQ(event.message, note);
    EXPECT_TRUE(out->midiPushes.empty()) << "timed, not direct";

    inputs->ToggleOption(2);
    EXPECT_TRUE(Ticked(*inputs).empty());
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(2));
    EXPECT_TRUE(devices->detached.empty()) << "the port stays open";
    // The port is still open, yet the message queues nothing because the slot has no listener any
    // more.
    synth.Midi().ReceiveMidi(1, &note);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(MidiTickLists, AHeldEntryIsRefusedUntilItIsFreed) {
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    CInstMidiInSelect* other = HoldInput(1);
    EXPECT_TRUE(inputs->IsSelectionRefused(1));
    inputs->ToggleOption(1);
    // TakeDevice is called directly as well, because it has to refuse a held entry by itself and
    // not rely on the check made for a toggle.
    inputs->TakeDevice(1);
    EXPECT_TRUE(Ticked(*inputs).empty());

    // Stopping the other component frees entry 1, and the same toggle that was refused before now
    // succeeds.
    other->Stop();
    EXPECT_FALSE(inputs->IsSelectionRefused(1));
    inputs->ToggleOption(1);
    EXPECT_EQ(Ticked(*inputs), std::vector<int>{1});
    EXPECT_TRUE(InputHeldBy(1, inputs));
}

TEST_F(MidiTickLists, EntriesOutOfRangeAreRefusedAndChangeNothing) {
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    // Input entries end at 3, so 4 is the first one past the end. The two int limits would show
    // index arithmetic that overflows before the range check.
    for (int entry : {-1, 4, 100, 101, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(inputs->IsSelectionRefused(entry)) << entry;
        inputs->ToggleOption(entry);
        inputs->TakeDevice(entry);
        inputs->ReleaseDevice(entry);
        inputs->SelectOption(entry, true);
        outputs->TakeDevice(entry);
        outputs->SelectOption(entry, true);
    }
    EXPECT_TRUE(Ticked(*inputs).empty());
    // A refused entry must not make the stored flags grow either, not just stay unticked.
    EXPECT_EQ(inputs->GetFlagCount(), 0u);
    EXPECT_TRUE(Ticked(*outputs).empty());
    EXPECT_TRUE(devices->openedInputs.empty());
    EXPECT_TRUE(devices->openedOutputs.empty());
}

TEST_F(MidiTickLists, AnEntryWhosePortDoesNotOpenStaysUnticked) {
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    // The fake layer goes by device number, which for outputs is the entry number itself.
    devices->failingOutputs.insert(1);
    outputs->ToggleOption(1);
    EXPECT_TRUE(Ticked(*outputs).empty());
    // The failed open must also leave the slot free, or no other component could take it.
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(1));
}

TEST_F(MidiTickLists, TicksOneAndThreeSavedAndLoadedReattachWhenTheModuleStarts) {
    auto* saved = Make<CInstMidiInputSelector>(kInputSelector);
    saved->ToggleOption(1);
    saved->ToggleOption(3);
    const std::vector<std::uint8_t> record = qm::test::StoreToBytes([&](CArchive& ar) { saved->SaveData(ar); });
    // The first selector has to be destroyed before the load. While it lives it holds entries 1
    // and 3, and the loaded selector would be refused both.
    std::unique_ptr<CInst> gone = root()->GetContents().RemoveComponent(saved);
    gone.reset();
    ASSERT_TRUE(synth.Midi().IsMidiInputFree(1));
    ASSERT_TRUE(synth.Midi().IsMidiInputFree(3));

    auto* loaded = Make<CInstMidiInputSelector>(kInputSelector);
    // The result is the number of bytes left unread, so 0 means that the load consumed the whole
    // record.
    EXPECT_EQ(qm::test::LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, kVersion); }), 0u);
    EXPECT_EQ(Ticked(*loaded), (std::vector<int>{1, 3}));
    // A start right after loading keeps the entries the load took.
    root()->Start();
    EXPECT_TRUE(InputHeldBy(1, loaded));
    EXPECT_TRUE(InputHeldBy(3, loaded));
    root()->Stop();
    EXPECT_EQ(Ticked(*loaded), (std::vector<int>{1, 3})) << "stopping keeps the choice";
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(1));
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(3));
    // This start has to take the slots again from the kept ticks, unlike the first one, where the
    // load had already taken them.
    root()->Start();
    EXPECT_EQ(Ticked(*loaded), (std::vector<int>{1, 3}));
    EXPECT_TRUE(InputHeldBy(1, loaded));
    EXPECT_TRUE(InputHeldBy(3, loaded));
}

TEST_F(MidiTickLists, StoppingFreesTheEntriesAndStartingTakesBackThoseStillFree) {
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    outputs->ToggleOption(0);
    outputs->ToggleOption(2);
    outputs->Stop();
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(0));
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(2));
    // Another component takes entry 2 while the selector is stopped, so Start gets back entry 0
    // and drops the tick for 2.
    HoldOutput(2);
    outputs->Start();
    EXPECT_EQ(Ticked(*outputs), std::vector<int>{0});
    EXPECT_TRUE(OutputHeldBy(0, outputs));
    EXPECT_FALSE(OutputHeldBy(2, outputs));
}

TEST_F(MidiTickLists, MidiGoesToEveryTickedOutputInEntryOrder) {
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    // Ticked as 2 then 0 but sent to 0 then 2: the sending order follows the entries and not the
    // ticks.
    outputs->ToggleOption(2);
    outputs->ToggleOption(0);
    Play(*outputs, 0xB0, 3, 7, 99);
    ASSERT_EQ(devices->sent.size(), 2u);
    EXPECT_EQ(devices->sent[0].first, 0);
    EXPECT_EQ(devices->sent[1].first, 2);
    EXPECT_EQ(devices->sent[1].second, ShortMessage(0xB0, 3, 7, 99));
}

TEST_F(MidiTickLists, APortThatFailsToReopenAtStartIsUnticked) {
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    auto* outputs = Make<CInstMidiOutputSelector>(kOutputSelector);
    inputs->ToggleOption(1);
    inputs->ToggleOption(2);
    outputs->ToggleOption(1);
    // Input device 0 is entry 1 behind the PC keyboard, while output device 1 is entry 1. Input
    // entry 2 is device 1, which still opens and keeps its tick.
    devices->failingInputs.insert(0);
    devices->failingOutputs.insert(1);
    // The ports opened when they were ticked; this second opening is the one that fails, and it
    // has to clear the tick and free the slot.
    synth.Midi().OpenAttachedMidiDevices();
    EXPECT_EQ(Ticked(*inputs), std::vector<int>{2});
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(1));
    EXPECT_TRUE(Ticked(*outputs).empty());
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(1));
}

TEST_F(MidiTickLists, DeletedAndUndeletedInTheEditorItLetsGoAndTakesBack) {
    auto* inputs = Make<CInstMidiInputSelector>(kInputSelector);
    inputs->ToggleOption(3);
    inputs->DetachLinks();
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(3));
    // Held by reference, so the second count below sees the list as it is after ReattachLinks.
    const auto& listeners = synth.Listeners().GetMidiInputListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<IMidiInputListener*>(inputs)), 0);
    inputs->ReattachLinks();
    EXPECT_TRUE(InputHeldBy(3, inputs));
    // Exactly one entry, since a second registration would have the selector called twice.
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<IMidiInputListener*>(inputs)), 1);
}

// Both selectors get a null engine and a null parent, so there are no slots to list or to take.
TEST(MidiTickListsAlone, WithoutAnEngineEveryOptionIsRefused) {
    CInstMidiInputSelector inputs(kInputSelector, nullptr, nullptr, 0, 0);
    CInstMidiOutputSelector outputs(kOutputSelector, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(inputs.GetOptions().empty());
    EXPECT_TRUE(inputs.IsSelectionRefused(0));
    inputs.SelectOption(0, true);
    inputs.TakeDevice(0);
    EXPECT_FALSE(inputs.IsOptionSelected(0));
    MidiMessage note = ShortMessage(0x90, 1, 60, 100);
    // These calls have no expectations of their own; they pass by returning without reaching for
    // the engine.
    inputs.OnMidiMessage(&note);
    outputs.L2R_Midi(1, &note, 0);
    inputs.Stop();
    inputs.Start();
}

}  // namespace
