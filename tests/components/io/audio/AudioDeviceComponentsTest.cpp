// The audio device components on fake ASIO drivers and a fake DirectSound device list: the entry
// list and its selection through the engine's device components, the channel names, the DirectSound
// inputs, the control panel, and two engines that keep their lists apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/io/audio/CInstASIOPanel.h"
#include "components/io/audio/CInstAudioDevices.h"
#include "components/io/audio/CInstAudioInOuts.h"
#include "components/io/audio/CInstAudioSelect.h"
#include "components/io/audio/CInstDSInDevices.h"
#include "components/io/audio/CInstDSInSelect.h"
#include "core/ConnectorTypeIds.h"
#include "core/SynthWindowLink.h"
#include "platform/RunMode.h"
#include "support/AudioDeviceRig.h"
#include "support/FakeDirectSoundDevices.h"
#include "support/LockCheckRecorder.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"
#include "support/ThreadRoleCheckRecorder.h"

namespace {

using namespace connector_types;
using qm::test::AudioDeviceRig;
using qm::test::FakeAsioSettings;
using qm::test::ScopedFakeDirectSoundDevices;

constexpr int kAsioIn = 158;
constexpr int kAsioOut = 160;
constexpr int kDirectSoundOut = 169;
constexpr int kDirectSoundIn = 552;

// A null list gives an empty vector, so callers can compare names without a null check. Tests that
// must tell null from an empty list call R2L_GetStringArray themselves.
std::vector<std::string> Texts(const std::vector<CString>* list) {
    std::vector<std::string> texts;
    if (list)
        for (const CString& text : *list) texts.emplace_back(text.GetString());
    return texts;
}

// Expected rows are built from this list and from the index that Add returned, so no test relies
// on the fake being the only driver or the first one.
std::vector<std::string> AsioDriverTexts() {
    std::vector<CString> names;
    GetAsioDriverNames(names);
    return Texts(&names);
}

FakeAsioSettings Channels(int inputs, int outputs) {
    FakeAsioSettings settings;
    settings.inputs = inputs;
    settings.outputs = outputs;
    return settings;
}

// An engine on fake devices, with a window that counts its redraws. Of the four DirectSound
// devices, Foo, Bar and Baz have outputs and form entries 0 to 2, while Mic and Bar have inputs
// and form input rows 0 and 1. This is why ASIO entries start at 3 in the tests that make a
// DirectSound output component, and at 0 in those that do not.
class AudioComponents : public ::testing::Test {
protected:
    AudioComponents() {
        // The last two arguments are the input and output channel counts. The id of Foo is kept
        // because one test removes that device later.
        foo = devices.Add("Foo", 0, 2);
        devices.Add("Mic", 2, 0);
        devices.Add("Bar", 2, 2);
        devices.Add("Baz", 0, 8);
        rig.synth->Window().SetSchematicWindow(&window);
    }
    // The window is declared after the rig and so is destroyed before it. The engine must let go
    // of the pointer here, while both still exist.
    ~AudioComponents() override { rig.synth->Window().SetSchematicWindow(nullptr); }

    template <typename Component>
    Component* Make(int typeId) {
        return rig.Add<Component>(static_cast<std::int16_t>(typeId));
    }
    ScriptedComponent* Scripted() {
        return static_cast<ScriptedComponent*>(
            rig.Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(rig.synth.get(), rig.Root())));
    }
    // A source whose Int output feeds input 0.
    ScriptedComponent* IntSource(CInst& component) {
        ScriptedComponent* source = Scripted();
        source->AddOutput(kInt);
        // Only makes the link. The component learns of a value when Send triggers it or when it
        // reads the input itself on loading.
        ConnectComponents(*rig.Root(), source->Out(0),
                          *dynamic_cast<CConnectorIn*>(component.GetInputForLink(0)));
        return source;
    }
    ScriptedComponent* Sink(CInst& component, int output, ConnectorTypeId type) {
        ScriptedComponent* sink = Scripted();
        sink->AddInput(type);
        // Linked without a notice, so the sink's trigger list starts empty and tests can count
        // from zero.
        ConnectComponents(*rig.Root(), *dynamic_cast<CConnectorOut*>(component.GetOutputForLink(std::int16_t(output))),
                          sink->In(0));
        return sink;
    }
    void Send(CInst& select, ScriptedComponent& source, int entry) {
        // The value has to be in place before the trigger, since the selector reads its input
        // while it handles the trigger.
        source.intValue = entry;
        select.L2R_TriggerId(rig.synth->NextTriggerId(), 0);
    }
    std::int32_t Read(CInst& component, int output = 0) {
        return component.R2L_GetInt(rig.synth->NextTriggerId(), static_cast<WORD>(output));
    }
    std::vector<std::string> Names(CInst& component, int output) {
        return Texts(component.R2L_GetStringArray(rig.synth->NextTriggerId(), static_cast<WORD>(output)));
    }

    // Made before the engine's components, which list the devices when they are made.
    ScopedFakeDirectSoundDevices devices;
    AudioDeviceRig rig;
    FakeSchematicWindow window;
    int foo = -1;
};

// --- The entry list

TEST_F(AudioComponents, WithoutDeviceComponentsThereAreNoEntriesAndNothingIsSelected) {
    // A driver is installed, yet the list stays empty: entries depend on which device components
    // the engine holds, not on what the machine offers.
    rig.drivers.Add("Fake");
    auto* list = Make<CInstAudioDevices>(545);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);
    EXPECT_EQ(Read(*list), 0);
    EXPECT_TRUE(Names(*list, 1).empty());
    // Output 0 carries the count, so asking it for names gives null, whereas output 1 gives an
    // empty list.
    EXPECT_EQ(list->R2L_GetStringArray(rig.synth->NextTriggerId(), 0), nullptr);
    Send(*select, *source, 0);
    EXPECT_EQ(Read(*select), -1);
    EXPECT_EQ(AudioState, 0);
}

TEST_F(AudioComponents, EntriesAreTheDirectSoundOutputsThenTheAsioDrivers) {
    rig.drivers.Add("Fake");
    auto* list = Make<CInstAudioDevices>(545);
    ScriptedComponent* count = Sink(*list, 0, kInt);
    ScriptedComponent* names = Sink(*list, 1, kStringArray);
    Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    // The new device component changed the engine's device list: both outputs fired, with one id.
    ASSERT_EQ(count->triggers.size(), 1u);
    ASSERT_EQ(names->triggers.size(), 1u);
    EXPECT_EQ(count->triggers[0].id, names->triggers[0].id);
    EXPECT_EQ(Names(*list, 1), (std::vector<std::string>{"Foo", "Bar", "Baz"}));

    Make<CInstStreamAsioOut>(kAsioOut);
    std::vector<std::string> expected{"Foo", "Bar", "Baz"};
    // Drivers follow the DirectSound outputs in their own order, so driver n is entry 3 + n here.
    for (const std::string& driver : AsioDriverTexts()) expected.push_back(driver);
    EXPECT_EQ(Names(*list, 1), expected);
    EXPECT_EQ(Read(*list), static_cast<int>(expected.size()));
}

TEST_F(AudioComponents, AnEntryPastTheDirectSoundOutputsSelectsThatAsioDriverAndReadsBack) {
    const int fake = rig.drivers.Add("Fake");
    auto* directSound = Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);
    ScriptedComponent* changes = Sink(*select, 0, kInt);

    // Entry 3 is ASIO driver 0: the fake is driver `fake`.
    Send(*select, *source, 3 + fake);
    EXPECT_EQ(asio->GetSelectedIndex(), fake);
    // Minus one means nothing is selected: the entry belonged to the ASIO part, so the DirectSound
    // component must not react to it.
    EXPECT_EQ(directSound->GetSelectedIndex(), -1);
    EXPECT_EQ(AudioState, 2);
    EXPECT_EQ(GetOpenAsioDriverIndex(), fake);
    EXPECT_EQ(Read(*select), 3 + fake);
    EXPECT_GE(changes->triggers.size(), 1u) << "the start told the selector";

    // The same entry again clears it, as a second click on the row would.
    Send(*select, *source, 3 + fake);
    EXPECT_EQ(asio->GetSelectedIndex(), -1);
    EXPECT_EQ(AudioState, 0);
    EXPECT_EQ(Read(*select), -1);
}

// With both ASIO components present they share one driver. The selector makes its choice on the
// input component and the output takes over the same index, so one entry must show up in both.
TEST_F(AudioComponents, WithAnAsioInputTheDriverIsSelectedThereAndTheOutputFollows) {
    const int fake = rig.drivers.Add("Fake");
    auto* input = Make<CInstStreamAsioIn>(kAsioIn);
    auto* output = Make<CInstStreamAsioOut>(kAsioOut);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);
    // No DirectSound output component: the ASIO drivers are the first entries.
    Send(*select, *source, fake);
    EXPECT_EQ(input->GetSelectedIndex(), fake);
    EXPECT_EQ(output->GetSelectedIndex(), fake);
    EXPECT_EQ(Read(*select), fake);
}

// Clears an ASIO selection first and a DirectSound one after it, because each is held by a
// different component. The -5 in the second round shows that any negative entry acts like -1.
TEST_F(AudioComponents, ANegativeEntryClearsEverySelection) {
    const int fake = rig.drivers.Add("Fake");
    auto* input = Make<CInstStreamAsioIn>(kAsioIn);
    auto* output = Make<CInstStreamAsioOut>(kAsioOut);
    auto* directSound = Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);

    Send(*select, *source, 3 + fake);
    ASSERT_EQ(input->GetSelectedIndex(), fake);
    ASSERT_EQ(output->GetSelectedIndex(), fake);
    Send(*select, *source, -1);
    EXPECT_EQ(input->GetSelectedIndex(), -1);
    EXPECT_EQ(output->GetSelectedIndex(), -1);
    EXPECT_EQ(AudioState, 0);

    // Entry 1 is Bar, the second device with outputs, although it was the third device added: Mic
    // has no outputs and takes no row.
    Send(*select, *source, 1);
    ASSERT_EQ(directSound->GetSelectedIndex(), 1);
    EXPECT_EQ(Read(*select), 1);
    Send(*select, *source, -5);
    EXPECT_EQ(directSound->GetSelectedIndex(), -1);
    EXPECT_EQ(Read(*select), -1);
}

TEST_F(AudioComponents, EntriesPastTheEndSelectNothingAndAVanishedDeviceKeepsItsRow) {
    rig.drivers.Add("Fake");
    auto* directSound = Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);
    // The first number past the end: with a single driver the entries are 0 to 3, and this sends
    // 4.
    Send(*select, *source, 3 + static_cast<int>(AsioDriverTexts().size()));
    EXPECT_EQ(asio->GetSelectedIndex(), -1);
    EXPECT_EQ(directSound->GetSelectedIndex(), -1);
    EXPECT_EQ(Read(*select), -1);

    // A device gone since the lists were made: its row is still there, and its stream does not open.
    devices.Remove(foo);
    Send(*select, *source, 0);
    // The selection is kept by row and device id even though there is no device left to open, so
    // the rows after it do not shift.
    EXPECT_EQ(directSound->GetSelectedIndex(), 0);
    EXPECT_EQ(directSound->GetSelectedDeviceId(), foo);
}

TEST_F(AudioComponents, ASelectRepaintsTheWindowExceptInTheStandaloneProgram) {
    Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    auto* select = Make<CInstAudioSelect>(546);
    auto* inputSelect = Make<CInstDSInSelect>(1062);
    ScriptedComponent* source = IntSource(*select);
    ScriptedComponent* inputSource = IntSource(*inputSelect);
    // Building the components and links may already have caused redraws, so the count starts here.
    window.redraws = 0;
    // A select of -1 with nothing selected opens and closes no device, so the redraws counted
    // below come from the select itself and not from an audio start.
    Send(*select, *source, -1);
    Send(*inputSelect, *inputSource, -1);
    EXPECT_EQ(window.redraws, 2);

    window.redraws = 0;
    SetRunMode(kStandaloneProgramRunMode);
    Send(*select, *source, -1);
    Send(*inputSelect, *inputSource, -1);
    // The run mode is not part of the fixture and would stay set for the tests that follow, so it
    // is put back before the result is checked.
    SetRunMode(kEditingEnvironmentRunMode);
    EXPECT_EQ(window.redraws, 0);
}

TEST_F(AudioComponents, AStoppedSelectorHearsNoStateChangeUntilItStartsAgain) {
    const int fake = rig.drivers.Add("Fake");
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* changes = Sink(*select, 0, kInt);
    // A stopped selector must not be told of state changes. The first toggle below selects the
    // driver unheard; the second, after Start, clears it and is the one trigger counted.
    select->Stop();
    asio->ToggleOption(fake);
    EXPECT_TRUE(changes->triggers.empty());
    select->Start();
    asio->ToggleOption(fake);
    EXPECT_EQ(changes->triggers.size(), 1u);
}

TEST_F(AudioComponents, AfterALoadTheSelectorSelectsWhatItsLinkedInputReads) {
    const int fake = rig.drivers.Add("Fake");
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    auto* select = Make<CInstAudioSelect>(546);
    // Without a DirectSound output component, entry 0 is a real driver row. Taking an unlinked
    // input for 0 would therefore start a driver nobody chose.
    select->OnLoaded();
    EXPECT_EQ(asio->GetSelectedIndex(), -1) << "an unlinked input selects nothing";
    ScriptedComponent* source = IntSource(*select);
    source->intValue = fake;
    // No trigger was sent after intValue was set, so the selector has to fetch the entry from its
    // link here by itself.
    select->OnLoaded();
    EXPECT_EQ(asio->GetSelectedIndex(), fake);
}

// --- Channels

TEST_F(AudioComponents, ASelectedDirectSoundOutputNamesItsTwoChannelsAndNoAsioOnes) {
    // The idle driver has four outputs and two inputs, so any of its channels slipping into the
    // lists below would be seen.
    rig.drivers.Add("Fake", Channels(2, 4));
    auto* directSound = Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    Make<CInstStreamAsioOut>(kAsioOut);
    auto* channels = Make<CInstAudioInOuts>(1162);
    ScriptedComponent* inputs = Sink(*channels, 0, kStringArray);
    ScriptedComponent* outputs = Sink(*channels, 1, kStringArray);
    // Selects on the device component directly, without a selector, so the channel lists have to
    // follow the engine's state and not a selector's trigger.
    directSound->ToggleOption(0);
    ASSERT_EQ(directSound->GetSelectedDeviceId(), foo);
    EXPECT_EQ(Names(*channels, 1), (std::vector<std::string>{"Foo - Left", "Foo - Right"}));
    EXPECT_TRUE(Names(*channels, 0).empty());
    // Output 0 names the input channels and output 1 the output channels. There is no output 2,
    // hence null and not an empty list.
    EXPECT_EQ(channels->R2L_GetStringArray(rig.synth->NextTriggerId(), 2), nullptr);
    // Every state change fired both outputs with one id.
    ASSERT_FALSE(inputs->triggers.empty());
    ASSERT_EQ(inputs->triggers.size(), outputs->triggers.size());
    EXPECT_EQ(inputs->triggers.back().id, outputs->triggers.back().id);
}

TEST_F(AudioComponents, ASelectedAsioDriverNamesItsChannels) {
    // Three inputs against four outputs, so lists that were swapped would show in their lengths as
    // well as their names.
    const int fake = rig.drivers.Add("Fake", Channels(3, 4));
    auto* channels = Make<CInstAudioInOuts>(1162);
    auto* output = Make<CInstStreamAsioOut>(kAsioOut);
    output->ToggleOption(fake);
    EXPECT_EQ(Names(*channels, 1), (std::vector<std::string>{"Fake Out 1", "Fake Out 2", "Fake Out 3", "Fake Out 4"}));
    EXPECT_TRUE(Names(*channels, 0).empty()) << "no ASIO input component";
    // Toggling the selected driver a second time clears it, and the names have to go with it.
    output->ToggleOption(fake);
    EXPECT_TRUE(Names(*channels, 1).empty());

    // The input follows the output's driver.
    Make<CInstStreamAsioIn>(kAsioIn);
    output->ToggleOption(fake);
    EXPECT_EQ(Names(*channels, 0), (std::vector<std::string>{"Fake In 1", "Fake In 2", "Fake In 3"}));
    EXPECT_EQ(Names(*channels, 1).size(), 4u);
}

// --- DirectSound inputs

TEST_F(AudioComponents, DirectSoundInputsAreListedOnceTheirComponentExistsAndSelectedByNumber) {
    auto* list = Make<CInstDSInDevices>(1061);
    auto* select = Make<CInstDSInSelect>(1062);
    ScriptedComponent* source = IntSource(*select);
    EXPECT_EQ(Read(*list), 0);
    // No DirectSound input component exists yet, so even entry 0 has nothing to select although
    // the fake devices are there.
    Send(*select, *source, 0);
    EXPECT_EQ(Read(*select), -1);

    ScriptedComponent* names = Sink(*list, 1, kStringArray);
    auto* input = Make<CInstStreamDirectSoundIn>(kDirectSoundIn);
    EXPECT_EQ(names->triggers.size(), 1u);
    EXPECT_EQ(Names(*list, 1), (std::vector<std::string>{"Mic", "Bar"}));
    EXPECT_EQ(Read(*list), 2);
    EXPECT_EQ(list->R2L_GetStringArray(rig.synth->NextTriggerId(), 0), nullptr);

    Send(*select, *source, 1);
    EXPECT_EQ(input->GetSelectedIndex(), 1);
    EXPECT_EQ(Read(*select), 1);
    // Sending the selected row again clears it, just as for the outputs.
    Send(*select, *source, 1);
    EXPECT_EQ(input->GetSelectedIndex(), -1);
    // Selects a row first so that the -1 that follows has something to clear.
    Send(*select, *source, 0);
    Send(*select, *source, -1);
    EXPECT_EQ(input->GetSelectedIndex(), -1);
    // Past the two input rows: an entry beyond the end leaves nothing selected.
    Send(*select, *source, 7);
    EXPECT_EQ(Read(*select), -1);
}

// --- The control panel

TEST_F(AudioComponents, ThePanelOpensOnlyForASelectedDriver) {
    const int fake = rig.drivers.Add("Fake");
    auto* panel = Make<CInstASIOPanel>(1004);
    ScriptedComponent* changes = Sink(*panel, 0, kBoolean);
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    // With no driver selected the trigger has to be ignored without a word: no panel call and no
    // message box.
    panel->L2R_TriggerId(rig.synth->NextTriggerId(), 0);
    EXPECT_FALSE(panel->R2L_GetBoolean(rig.synth->NextTriggerId(), 0));
    EXPECT_EQ(rig.drivers.log.Count("controlPanel"), 0);
    EXPECT_TRUE(rig.sink.MessageBoxes().empty());

    asio->ToggleOption(fake);
    EXPECT_EQ(changes->triggers.size(), 1u);
    EXPECT_TRUE(panel->R2L_GetBoolean(rig.synth->NextTriggerId(), 0));
    panel->L2R_TriggerId(rig.synth->NextTriggerId(), 0);
    EXPECT_EQ(rig.drivers.log.Count("controlPanel"), 1);
    // Linking must not count as a trigger on this input, or wiring up a button would open the
    // control panel.
    EXPECT_FALSE(panel->TriggersOnLinkChange(0));
}

TEST_F(AudioComponents, APanelForADriverThatDidNotOpenReportsThatNoneIsOpen) {
    FakeAsioSettings failing;
    // Makes the driver fail when it is initialised, which leaves it selected but not open.
    failing.failing = "init";
    const int broken = rig.drivers.Add("Broken", failing);
    auto* panel = Make<CInstASIOPanel>(1004);
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    asio->ToggleOption(broken);
    // The output reports the selection and not whether the driver opened, so it reads true here
    // and the trigger gets as far as the message.
    ASSERT_TRUE(panel->R2L_GetBoolean(rig.synth->NextTriggerId(), 0));
    // Drops whatever the failed start reported, so the single box counted below is the panel's.
    rig.sink.Clear();
    panel->L2R_TriggerId(rig.synth->NextTriggerId(), 0);
    const auto boxes = rig.sink.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString("ASIO Error: No driver open"));
}

// --- The state notice

TEST_F(AudioComponents, TheStateNoticeIsCheckedForTheAudioMutexAndTheGuiThread) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    const int fake = rig.drivers.Add("Fake");
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    std::vector<IAudioDeviceListener*> listeners{Make<CInstASIOPanel>(1004), Make<CInstAudioSelect>(546),
                                                 Make<CInstAudioInOuts>(1162), Make<CInstDSInSelect>(1062)};
    // The recorders are made after the components are set up, so they count only the notices that
    // follow.
    qm::test::LockCheckRecorder locks;
    qm::test::ThreadRoleCheckRecorder roles;
    // The two toggles start and stop the audio, so the engine sends its own notices in both
    // directions before the listeners are called by hand.
    asio->ToggleOption(fake);
    asio->ToggleOption(fake);
    EXPECT_EQ(locks.Misses(), 0) << "the engine tells them with the audio mutex held";
    EXPECT_TRUE(roles.Misses().empty());

    // Calls the four listeners without the audio mutex: one miss each, four in all. The thread is
    // the right one, so no thread miss is added.
    for (IAudioDeviceListener* listener : listeners) listener->OnAudioStateChanged();
    EXPECT_EQ(locks.Misses(), 4);
    {
        CSingleLock audio(&AudioMutex, true);
        // Now the mutex is held but the thread passes for an audio thread. The lock misses stay at
        // 4 while each listener adds a thread miss, which shows that the two checks work
        // independently.
        AudioThreadScope audioThread;
        for (IAudioDeviceListener* listener : listeners) listener->OnAudioStateChanged();
    }
    EXPECT_EQ(locks.Misses(), 4);
    EXPECT_EQ(roles.Misses().size(), 4u) << "not on an audio block";
}

// --- Without an engine, and with two

TEST_F(AudioComponents, WithoutAnEngineSelectsDoNothingAndIndexesReadMinusOne) {
    // Neither an engine nor a parent is given, so construction, triggers, reads and destruction
    // all have to cope with null. Counts then read 0, indexes -1 and name lists empty.
    CInstAudioDevices list(545, nullptr, nullptr, 0, 0);
    CInstAudioSelect select(546, nullptr, nullptr, 0, 0);
    CInstDSInDevices inputs(1061, nullptr, nullptr, 0, 0);
    CInstDSInSelect inputSelect(1062, nullptr, nullptr, 0, 0);
    CInstAudioInOuts channels(1162, nullptr, nullptr, 0, 0);
    CInstASIOPanel panel(1004, nullptr, nullptr, 0, 0);
    select.L2R_TriggerId(1, 0);
    inputSelect.L2R_TriggerId(1, 0);
    panel.L2R_TriggerId(1, 0);
    EXPECT_EQ(list.R2L_GetInt(2, 0), 0);
    EXPECT_EQ(inputs.R2L_GetInt(2, 0), 0);
    EXPECT_EQ(select.R2L_GetInt(2, 0), -1);
    EXPECT_EQ(inputSelect.R2L_GetInt(2, 0), -1);
    EXPECT_FALSE(panel.R2L_GetBoolean(2, 0));
    EXPECT_TRUE(Texts(channels.R2L_GetStringArray(2, 1)).empty());
    EXPECT_TRUE(rig.sink.MessageBoxes().empty());
}

TEST_F(AudioComponents, TwoEnginesKeepTheirOwnEntriesAndSelections) {
    const int fake = rig.drivers.Add("Fake");
    Make<CInstStreamDirectSoundOut>(kDirectSoundOut);
    auto* asio = Make<CInstStreamAsioOut>(kAsioOut);
    auto* list = Make<CInstAudioDevices>(545);
    auto* select = Make<CInstAudioSelect>(546);
    ScriptedComponent* source = IntSource(*select);
    Send(*select, *source, 3 + fake);
    ASSERT_EQ(asio->GetSelectedIndex(), fake);

    // A second engine in the same process, made after the first has a driver selected. It has no
    // device components, so it must see no entries and no selection.
    AudioDeviceRig other;
    auto* otherList = other.Add<CInstAudioDevices>(545);
    auto* otherSelect = other.Add<CInstAudioSelect>(546);
    EXPECT_EQ(otherList->R2L_GetInt(other.synth->NextTriggerId(), 0), 0);
    EXPECT_EQ(otherSelect->R2L_GetInt(other.synth->NextTriggerId(), 0), -1);
    // Read again after the second engine was built and queried, to show that neither step
    // disturbed the first engine's list or selection.
    EXPECT_EQ(Read(*list), 3 + static_cast<int>(AsioDriverTexts().size()));
    EXPECT_EQ(Read(*select), 3 + fake);
}

}  // namespace
