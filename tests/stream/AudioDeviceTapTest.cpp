// The real device layers on PortAudio: a known signal through the DirectSound output and through an
// ASIO output reaches the ALSA file device "qm_tap" of the test home (tests/support/
// IsolatedUserFolders.cpp), which writes it raw into $HOME/tap.raw. The null device under it is not
// paced, so each run stops after a count of device blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
// Stopping an ASIO driver aborts its stream and drops what the ALSA ring still holds, so the ASIO
// run goes on until the signal has passed well through it.
constexpr int kAsioBlocks = 400;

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

// The longest run of whole frames (of `channels` samples) equal to the frame given, at any place
// in the file: the device primes with silence, and the file plugin writes in its own periods.
template <typename Sample>
std::size_t LongestRun(const std::vector<char>& bytes, const std::vector<Sample>& frame) {
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    const std::size_t n = frame.size();
    std::size_t best = 0;
    for (std::size_t start = 0; start < n; ++start) {
        std::size_t run = 0;
        for (std::size_t k = start; k + n <= samples.size(); k += n) {
            run = std::equal(frame.begin(), frame.end(), samples.begin() + static_cast<std::ptrdiff_t>(k)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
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
    std::remove(TapPath().c_str());
    output->SelectOption(tap, true);
    ASSERT_EQ(AudioState, 1);
    ASSERT_TRUE(rig.sink.MessageBoxes().empty());
    SetDirectSoundOwnerSynth(rig.synth.get());
    ASSERT_TRUE(WaitForBlocks(rig, kBlocks));
    ReleaseDirectSoundForSynth(rig.synth.get());
    EXPECT_FALSE(rig.counter.offAudioThread);

    // Interleaved left, right: trunc(0.5 x 32767) and trunc(-0.25 x 32767), a block at least.
    EXPECT_GE(LongestRun<std::int16_t>(ReadTap(), {16383, -8191}), 256u);
}

TEST(AudioDeviceTap, AsioOutputWritesTheSignal) {
    AudioDeviceRig rig;
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    const int tap = OptionOf(output->GetOptions(), "ALSA: qm_tap");
    if (tap < 0) GTEST_SKIP() << "the ASIO catalogue has no driver \"ALSA: qm_tap\" here";
    std::remove(TapPath().c_str());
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
    ASSERT_TRUE(WaitForBlocks(rig, kAsioBlocks));
    rig.synth->AudioDevices().StopAsio(true);

    // Channel 0 carries the signal, the unlinked channels the zero area.
    std::vector<float> frame(static_cast<std::size_t>(channels), 0.0f);
    frame[0] = 0.75f;
    EXPECT_GE(LongestRun<float>(ReadTap(), frame), 256u);
}

}  // namespace
