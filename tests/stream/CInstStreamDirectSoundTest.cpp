// The DirectSound components' conversions and code, and the stream callback's silence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/win32/Sync.h"
#include "stream/AudioDeviceSuspension.h"
#include "support/AudioDeviceRig.h"

namespace {

using qm::test::AudioDeviceRig;

// Dividing by 32767 makes the positive peak exactly 1, so the most negative sample lands just
// below -1: -32768 / 32767 = -1.0000305. The four values are two interleaved stereo frames.
// Receiving them leaves the read position at 0.
TEST(DirectSoundComponents, InputDividesBy32767) {
    AudioDeviceRig rig;
    auto* input = rig.Add<CInstStreamDirectSoundIn>(552);
    const std::int16_t samples[4] = {-32768, 32767, 0, 16384};
    input->ReceiveInput(samples, 2);
    EXPECT_FLOAT_EQ(input->GetBuffer()[0], -1.0000305f);
    EXPECT_EQ(input->GetBuffer()[1], 1.0f);
    EXPECT_EQ(input->GetBuffer()[2], 0.0f);
    EXPECT_FLOAT_EQ(input->GetBuffer()[3], static_cast<float>(16384 / 32767.0));
    EXPECT_EQ(input->ReadPosition(), 0);
}

// Values are scaled by 32767 and cut toward zero: 0.5 gives 16383.5 and so 16383, 0.99999 gives
// 32766, and -0.00001 gives 0. Out of range input clamps symmetrically, so -7 becomes -32767 and
// not -32768, and a NaN becomes 0.
TEST(DirectSoundComponents, OutputTruncatesAndClamps) {
    AudioDeviceRig rig;
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    const float values[] = {1.0f, -1.0f, 0.99999f, 0.5f, 2.0f, -7.0f, std::numeric_limits<float>::quiet_NaN(), -0.00001f};
    const std::int16_t expected[] = {32767, -32767, 32766, 16383, 32767, -32767, 0, 0};
    std::copy(std::begin(values), std::end(values), output->GetBuffer());
    std::int16_t samples[8] = {};
    output->WriteOutput(samples, 4);
    EXPECT_EQ(std::vector<std::int16_t>(samples, samples + 8), std::vector<std::int16_t>(expected, expected + 8));
}

TEST(DirectSoundComponents, TheInputCodeWrapsItsReadPosition) {
    AudioDeviceRig rig;
    auto* input = rig.Add<CInstStreamDirectSoundIn>(552);
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    rig.Link(input, 0, output, 0);
    rig.Link(input, 1, output, 1);
    std::vector<std::int16_t> ring(2 * 8192);
    // The ring has 16384 values, fewer than 30000, so each position holds a different number and a
    // wrong read position cannot pass by chance.
    for (std::size_t k = 0; k < ring.size(); ++k) ring[k] = static_cast<std::int16_t>(k % 30000);
    input->ReceiveInput(ring.data(), 8192);
    // The audio mutex is held from here to the end of the test, across the rebuild and the
    // processing.
    CSingleLock audio(&AudioMutex, true);
    output->Rebuild(rig.synth->NextTriggerId());
    ASSERT_TRUE(output->IsCodeReady());
    // Two positions before the end: two stereo frames read 16382, 16383, 0 and 1, which leaves the
    // position at 2.
    input->ReadPosition() = 16382;
    output->ProcessSamples(0, 2, 2, true);
    EXPECT_EQ(output->GetBuffer()[0], input->GetBuffer()[16382]);
    EXPECT_EQ(output->GetBuffer()[1], input->GetBuffer()[16383]);
    EXPECT_EQ(output->GetBuffer()[2], input->GetBuffer()[0]);
    EXPECT_EQ(output->GetBuffer()[3], input->GetBuffer()[1]);
    EXPECT_EQ(input->ReadPosition(), 2);
}

TEST(DirectSoundStream, SuspendedOrWithoutAStreamTheCallbackWritesSilence) {
    // The 99s make sure that the zeros checked below were written by the callback and not left
    // from the start.
    std::vector<std::int16_t> out(2 * 16, 99);
    const std::vector<std::int16_t> in(2 * 16, 5);
    EXPECT_EQ(DirectSoundStreamCallback(in.data(), out.data(), 16), 0);
    EXPECT_EQ(out, std::vector<std::int16_t>(32, 0));
    SuspendDirectSound();
    out.assign(32, 99);
    EXPECT_EQ(DirectSoundStreamCallback(nullptr, out.data(), 16), 0);
    EXPECT_EQ(out, std::vector<std::int16_t>(32, 0));
    // Suspension is set through a free function and not through an object of this test, so it is
    // undone here before later tests run.
    ResumeDirectSound();
    EXPECT_EQ(GetDirectSoundSampleRate(), 0.0);
}

}  // namespace
