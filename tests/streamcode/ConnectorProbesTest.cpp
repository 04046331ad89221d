// Reading the probe capture of the main sound process through a connector.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/SynthHostAudio.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/GlueSnippets.h"
#include "support/ScriptedComponent.h"

namespace {

// Reports whatever offset the test sets, so a test can move the probed stream between two reads.
// The initial 13000 lies inside the 16000 byte area of the fixture's process.
struct ProbedComponent : ScriptedComponent {
    ProbedComponent(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) { AddOutput(39); }
    int R2L_GetOffset(TriggerId, WORD) override { return offset; }
    int offset = 13000;
};

struct Probes : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    ProbedComponent probed{&synth, &module};
    CMonoSoundProcess process{&synth, 16000};
    float samples[4][256] = {};
    float minimum[4] = {};
    float maximum[4] = {};

    // Makes the probed component the host output, which turns its process into the main sound
    // process that probes are read from.
    void SetUp() override {
        probed.SetSoundProcess(&process);
        synth.HostAudio().SetHostAudioOutput(&probed, nullptr);
    }
    // The synth is declared first and so destroyed last. The output is cleared here so that it
    // does not keep a pointer to the destroyed component.
    void TearDown() override { synth.HostAudio().SetHostAudioOutput(nullptr, nullptr); }

    std::int32_t Field(std::int32_t offset) {
        std::int32_t value;
        std::memcpy(&value, process.GetDataArea() + offset, sizeof value);
        return value;
    }
    void SetField(std::int32_t offset, std::int32_t value) {
        std::memcpy(process.GetDataArea() + offset, &value, sizeof value);
    }
    // What the compiled capture would have left: entry e, lane l holds e * 10 + l.
    void Capture(std::int32_t writeIndex) {
        // An entry is 16 bytes, four floats, so entry 6 lane 2 holds 62 and sits 104 bytes into
        // the ring.
        for (int entry = 0; entry < 256; ++entry)
            for (int lane = 0; lane < 4; ++lane) {
                const float value = static_cast<float>(entry * 10 + lane);
                std::memcpy(process.GetDataArea() + kDataProbeRing + entry * 16 + lane * 4, &value, 4);
            }
        const float low[4] = {-1, -2, -3, -4}, high[4] = {1, 2, 3, 4};
        std::memcpy(process.GetDataArea() + kDataProbeMinimum, low, sizeof low);
        std::memcpy(process.GetDataArea() + kDataProbeMaximum, high, sizeof high);
        SetField(kDataProbeIndex, writeIndex);
    }
};

TEST_F(Probes, FirstReadPointsTheCaptureAtTheOffsetAndReportsNothingYet) {
    EXPECT_FALSE(probed.Out(0).GetProbeSamples(samples, minimum, maximum));
    EXPECT_EQ(Field(kDataProbeOffset), 13000);
    EXPECT_EQ(Field(kDataProbeIsDouble), 0);
    // An index of -1 marks a capture without any entry, which is why the repeated read below fails
    // although offset and kind now match.
    EXPECT_EQ(Field(kDataProbeIndex), -1);
    // Nothing recorded yet.
    EXPECT_FALSE(probed.Out(0).GetProbeSamples(samples, minimum, maximum));
}

TEST_F(Probes, SamplesComeOutOldestFirst) {
    // This read arms the capture. Without it the read after Capture would find another offset in
    // the record and restart instead of delivering.
    ASSERT_FALSE(probed.Out(0).GetProbeSamples(samples, nullptr, nullptr));
    Capture(5);
    ASSERT_TRUE(probed.Out(0).GetProbeSamples(samples, minimum, maximum));
    for (int k : {0, 1, 249, 250, 255}) {
        // The index names the newest entry, so the oldest is the one after it. With index 5, k = 0
        // gives entry 6, k = 249 gives 255, k = 250 wraps to 0 and k = 255 ends at entry 5.
        const int entry = (5 + 1 + k) % 256;
        for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(samples[lane][k], entry * 10 + lane) << k;
    }
    EXPECT_EQ(minimum[2], -3);
    EXPECT_EQ(maximum[3], 4);
    // Without the minimum and maximum.
    EXPECT_TRUE(probed.Out(0).GetProbeSamples(samples, nullptr, nullptr));
}

TEST_F(Probes, AskingAnotherKindOrOffsetRestartsTheCapture) {
    ASSERT_FALSE(probed.Out(0).GetProbeSamples(samples, nullptr, nullptr));
    Capture(7);
    double doubles[4][256];
    EXPECT_FALSE(probed.Out(0).GetProbeSamplesDouble(doubles, nullptr, nullptr));
    EXPECT_EQ(Field(kDataProbeIsDouble), 1);
    EXPECT_EQ(Field(kDataProbeIndex), -1);

    // A valid index again, so that the refusal below comes from the changed offset and not from an
    // empty capture.
    SetField(kDataProbeIndex, 3);
    probed.offset = 13100;
    EXPECT_FALSE(probed.Out(0).GetProbeSamplesDouble(doubles, nullptr, nullptr));
    EXPECT_EQ(Field(kDataProbeOffset), 13100);
}

TEST_F(Probes, NothingOutsideTheMainProcessOrItsDataArea) {
    ProbedComponent other(&synth, &module);
    EXPECT_FALSE(other.Out(0).GetProbeSamples(samples, nullptr, nullptr));
    // 16000 is the first byte past the area and -16 lies before it. The record must keep its
    // initial zero, so a refused read does not arm the capture.
    for (int offset : {16000, -16}) {
        probed.offset = offset;
        EXPECT_FALSE(probed.Out(0).GetProbeSamples(samples, nullptr, nullptr)) << offset;
        EXPECT_EQ(Field(kDataProbeOffset), 0) << offset;
    }
    synth.HostAudio().SetHostAudioOutput(nullptr, nullptr);
    probed.offset = 13000;
    EXPECT_FALSE(probed.Out(0).GetProbeSamples(samples, nullptr, nullptr));
    EXPECT_EQ(Field(kDataProbeOffset), 0);
}

TEST_F(Probes, AreaTooSmallForTheRecordIsNotTouched) {
    CMonoSoundProcess small(&synth, 0x2000);
    probed.SetSoundProcess(&small);
    // Offset 16 does lie within the 8192 bytes, so it is the size needed for the probe record that
    // leads to the null result.
    probed.offset = 16;
    EXPECT_EQ(probed.Out(0).GetProbeRecord(&small, false), nullptr);
}

}  // namespace
