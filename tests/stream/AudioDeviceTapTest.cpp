// The real device layers on PortAudio: a known signal through the DirectSound output and through an
// ASIO output reaches the ALSA file device "qm_tap" of the test home (tests/support/
// IsolatedUserFolders.cpp), which writes it raw into $HOME/tap.raw. The null device under it is not
// paced, so each run stops after a count of device blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/AudioDeviceRig.h"

namespace {

using qm::test::AudioDeviceRig;

constexpr int kBlocks = 20;

std::string TapPath() { return std::string(std::getenv("HOME")) + "/tap.raw"; }

std::vector<char> ReadTap() {
    std::ifstream file(TapPath(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int OptionOf(const std::vector<CString>& options, const char* name) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == CString(name)) return static_cast<int>(i);
    return -1;
}

bool WaitForBlocks(AudioDeviceRig& rig, int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rig.counter.blocks.load() < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The samples after the leading zeros (the device's priming silence).
template <typename Sample>
std::vector<Sample> AfterSilence(const std::vector<char>& bytes) {
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == Sample{}) ++first;
    return std::vector<Sample>(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end());
}

TEST(AudioDeviceTap, DirectSoundOutputWritesTheSignal) {
    AudioDeviceRig rig;
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    const int tap = OptionOf(output->GetOptions(), "qm_tap");
    if (tap < 0) GTEST_SKIP() << "PortAudio lists no ALSA device qm_tap here";
    auto* left = rig.AddConstant(0.5f);
    auto* right = rig.AddConstant(-0.25f);
    rig.Link(left, 0, output, 0);
    rig.Link(right, 0, output, 1);
    output->SelectOption(tap, true);
    ASSERT_EQ(AudioState, 1);
    ASSERT_TRUE(rig.sink.MessageBoxes().empty());
    SetDirectSoundOwnerSynth(rig.synth.get());
    ASSERT_TRUE(WaitForBlocks(rig, kBlocks));
    ReleaseDirectSoundForSynth(rig.synth.get());
    EXPECT_FALSE(rig.counter.offAudioThread);

    const std::vector<std::int16_t> played = AfterSilence<std::int16_t>(ReadTap());
    ASSERT_GE(played.size(), 2u * 256 * 4);
    // Interleaved left, right: trunc(0.5 x 32767) and trunc(-0.25 x 32767).
    for (std::size_t k = 0; k + 1 < 2u * 256 * 4; k += 2) {
        ASSERT_EQ(played[k], 16383) << k;
        ASSERT_EQ(played[k + 1], -8191) << k;
    }
}

TEST(AudioDeviceTap, AsioOutputWritesTheSignal) {
    AudioDeviceRig rig;
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    const int tap = OptionOf(output->GetOptions(), "ALSA: qm_tap");
    if (tap < 0) GTEST_SKIP() << "the ASIO catalogue has no driver \"ALSA: qm_tap\" here";
    output->SelectOption(tap, true);
    ASSERT_EQ(AudioState, 2);
    ASSERT_TRUE(rig.sink.MessageBoxes().empty()) << rig.sink.MessageBoxes()[0].text.View();
    const int channels = static_cast<int>(output->GetInputCount());
    ASSERT_GE(channels, 1);
    {
        // The driver's thread renders meanwhile.
        CSingleLock audio(&AudioMutex, true);
        auto* source = rig.AddConstant(0.75f);
        rig.Link(source, 0, output, 0);
        rig.synth->RebuildStreamCode();
        rig.counter.blocks = 0;
    }
    ASSERT_TRUE(WaitForBlocks(rig, kBlocks));
    rig.synth->StopAsio(true);

    const std::vector<float> played = AfterSilence<float>(ReadTap());
    const std::size_t frames = 256 * 4;
    ASSERT_GE(played.size(), frames * static_cast<std::size_t>(channels));
    // Interleaved frames: channel 0 carries the signal, the unlinked channels the zero area.
    for (std::size_t f = 0; f < frames; ++f) {
        ASSERT_EQ(played[f * static_cast<std::size_t>(channels)], 0.75f) << f;
        for (int c = 1; c < channels; ++c) ASSERT_EQ(played[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)], 0.0f) << f;
    }
}

}  // namespace
