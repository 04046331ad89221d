// The engine's device start and stop: the plug-in modes, one device type at a time, the DirectSound
// restart. DirectSound opens PortAudio's null devices of the test home's ALSA configuration.
#include <gtest/gtest.h>

#include <vector>

#include "support/AudioDeviceRig.h"
#include "support/ScopedRunMode.h"
#include "core/SynthSampleClock.h"

namespace {

using qm::test::AudioDeviceRig;
using qm::test::ScopedRunMode;

// The option index of the named DirectSound device; -1 without it.
template <typename Component>
int OptionOf(Component* component, const char* name) {
    // Takes the first exact match. The result is a position in the component's own list, so an
    // index found for an input selector must not be used with an output selector. Callers skip
    // their test on a negative result, since the listed devices depend on the machine.
    const auto& options = component->GetOptions();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == CString(name)) return static_cast<int>(i);
    return -1;
}

// Each mode gets a fresh rig, so the counts for mode 3 cannot include anything left over from mode
// 2.
TEST(SynthAudioDevices, NothingStartsInThePluginRunModes) {
    for (const std::int32_t mode : {2, 3}) {
        AudioDeviceRig rig;
        const int driver = rig.drivers.Add("Plain");
        auto* output = rig.Add<CInstStreamAsioOut>(160);
        auto* directSound = rig.Add<CInstStreamDirectSoundOut>(169);
        // Set after the components are added, so the run mode changes only for the selection and
        // the two start calls.
        ScopedRunMode runMode(mode);
        output->SetSelectedIndex(driver);
        directSound->SetSelectedIndex(0);
        rig.synth->AudioDevices().StartAsio(false);
        rig.synth->AudioDevices().StartDirectSound();
        EXPECT_EQ(AudioState, 0) << mode;
        // Stricter than the state check above: the driver must not even be created, let alone
        // started and stopped again.
        EXPECT_EQ(rig.drivers.log.created, 0) << mode;
        EXPECT_FALSE(IsDirectSoundStreamOpen()) << mode;
        // The host drives audio in these modes.
        EXPECT_TRUE(rig.synth->IsAudioActive());
    }
}

TEST(SynthAudioDevices, TheDeviceListsStayEmptyInThePluginRunModes) {
    AudioDeviceRig rig;
    // A driver is registered, so an empty ASIO list must come from the run mode and not from a
    // lack of drivers.
    rig.drivers.Add("Plain");
    ScopedRunMode runMode(2);
    std::vector<CString> names;
    std::vector<std::int32_t> ids;
    GetAsioDriverNames(names);
    GetDirectSoundOutputDevices(names, ids);
    GetDirectSoundInputDevices(names, ids);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ids.empty());
}

TEST(SynthAudioDevices, StartingDirectSoundStopsAsioAndTellsItsSelectors) {
    AudioDeviceRig rig;
    const int driver = rig.drivers.Add("Plain");
    auto* asio = rig.Add<CInstStreamAsioOut>(160);
    auto* directSound = rig.Add<CInstStreamDirectSoundOut>(169);
    const int device = OptionOf(directSound, "qm_null");
    if (device < 0) GTEST_SKIP() << "PortAudio lists no ALSA device qm_null here";
    // Selecting with true also starts the device, which is why the state is checked straight
    // afterwards. AudioState is 0 with nothing running, 1 for DirectSound and 2 for ASIO.
    asio->SelectOption(driver, true);
    ASSERT_EQ(AudioState, 2);
    EXPECT_TRUE(rig.synth->IsAudioActive());
    EXPECT_EQ(rig.synth->GetActiveAudioOutput(), asio);

    directSound->SelectOption(device, true);
    EXPECT_EQ(AudioState, 1);
    // An index of -1 means that the selector has no device. Without this reset it would go on
    // showing a driver that no longer runs.
    EXPECT_EQ(asio->GetSelectedIndex(), -1);
    EXPECT_EQ(rig.drivers.log.released, 1);
    EXPECT_TRUE(IsDirectSoundStreamOpen());
    EXPECT_EQ(rig.synth->GetActiveAudioOutput(), directSound);
    // The stream has to run at the engine's own rate. The cast from float to double is exact, so
    // comparing for equality is fine.
    EXPECT_EQ(GetDirectSoundSampleRate(), static_cast<double>(rig.synth->GetSampleRate()));

    // And back: ASIO stops DirectSound, its selectors told.
    asio->SelectOption(driver, true);
    EXPECT_EQ(AudioState, 2);
    EXPECT_FALSE(IsDirectSoundStreamOpen());
    EXPECT_EQ(directSound->GetSelectedIndex(), -1);
    EXPECT_TRUE(rig.sink.MessageBoxes().empty());
}

TEST(SynthAudioDevices, StopDirectSoundReopensUnlessTheSelectorsAreTold) {
    AudioDeviceRig rig;
    auto* input = rig.Add<CInstStreamDirectSoundIn>(552);
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    const int in = OptionOf(input, "qm_null");
    const int out = OptionOf(output, "qm_null");
    if (in < 0 || out < 0) GTEST_SKIP() << "PortAudio lists no ALSA device qm_null here";
    output->SelectOption(out, true);
    input->SelectOption(in, true);
    ASSERT_EQ(AudioState, 1);
    // With false the selectors keep their devices, so the stop is followed by a reopening and the
    // state is 1 again. With true, further down, both selectors drop to -1 and nothing is left to
    // reopen.
    rig.synth->AudioDevices().StopDirectSound(false);
    EXPECT_EQ(AudioState, 1);
    EXPECT_TRUE(IsDirectSoundStreamOpen());
    rig.synth->AudioDevices().StopDirectSound(true);
    EXPECT_EQ(AudioState, 0);
    EXPECT_FALSE(IsDirectSoundStreamOpen());
    EXPECT_EQ(input->GetSelectedIndex(), -1);
    EXPECT_EQ(output->GetSelectedIndex(), -1);
    EXPECT_TRUE(rig.sink.MessageBoxes().empty());
}

TEST(SynthAudioDevices, AnUnsupportedRateIsReported) {
    AudioDeviceRig rig;
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    const int out = OptionOf(output, "qm_null");
    if (out < 0) GTEST_SKIP() << "PortAudio lists no ALSA device qm_null here";
    // The rate is changed before a device is selected, so the opening itself meets 500 Hz and
    // fails. Nothing is running yet that could refuse the change.
    rig.synth->Clock().SetSampleRate(500.0f, true);
    output->SelectOption(out, true);
    EXPECT_EQ(AudioState, 0);
    const auto boxes = rig.sink.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    // Only the last box is compared, so earlier messages would not fail the test.
    EXPECT_EQ(boxes.back().text, CString("DirectSound Error: The specified sample rate is not supported"));
}

// A running driver that refuses the new rate is restarted at the old one, and the listeners are
// told all the same.
TEST(SynthAudioDevices, ARefusedRateRestartsTheDriverAndStillTellsTheListeners) {
    AudioDeviceRig rig;
    qm::test::FakeAsioSettings settings;
    // Only the rate change fails in this fake. Creating and starting the driver still work, so the
    // test gets to state 2 first.
    settings.failing = "setSampleRate";
    const int driver = rig.drivers.Add("Stubborn", settings);
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    output->SelectOption(driver, true);
    ASSERT_EQ(AudioState, 2);
    struct Told : ISampleRateListener {
        // Reads the rate inside the callback, so the list holds what a listener would really see
        // at that moment.
        void OnSampleRateChanged() override { rates.push_back(synth->GetSampleRate()); }
        CSynth* synth = nullptr;
        std::vector<float> rates;
    } told;
    told.synth = rig.synth.get();
    rig.synth->Listeners().AddSampleRateListener(&told);
    const float old = rig.synth->GetSampleRate();
    // Counted after the first start, so one more than this means exactly one restart.
    const int starts = rig.drivers.log.Count("start");
    // The result is false although the listeners are called, so a caller can't take a notification
    // as proof that the rate changed.
    EXPECT_FALSE(rig.synth->Clock().SetSampleRate(old * 2.0f, false));
    EXPECT_EQ(rig.synth->GetSampleRate(), old);
    EXPECT_EQ(AudioState, 2);
    EXPECT_EQ(rig.drivers.log.Count("start"), starts + 1);
    // One entry holding the old rate: the listeners are told once, and only after the engine's
    // rate is back at its old value.
    EXPECT_EQ(told.rates, std::vector<float>{old});
    // The listener is a local declared after the rig and is destroyed before it, so it has to
    // leave the registry first.
    rig.synth->Listeners().RemoveSampleRateListener(&told);
}

}  // namespace
