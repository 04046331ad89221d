/*
 * Checks the conversion from note number to oscillator frequency and the constant buffer behind
 * it. Compute runs one component on a constant and returns its four lanes, so a single run covers
 * four notes. The buffer test instead creates and destroys instances by hand, because the buffer
 * is shared by all instances of one precision and lives as long as they do.
 */
#include "stream/CInstStreamPitchToFreq.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"
#include "core/SynthSampleClock.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// Expects a fresh section, since it builds the section itself; each precision therefore gets its
// own below.
template <typename Value>
std::array<Value, 4> Compute(StreamSection& section, int typeId, const std::array<Value, 4>& in0) {
    auto* op = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    section.Link(section.AddConstant(in0), 0, op, 0);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<Value>(op);
}

TEST(StreamPitchToFreq, NoteFiftySevenIsExactlyFourFortyOverTheRate) {
    StreamSection floats;
    const Lanes f = Compute<float>(floats, 35, Lanes{57, 69, 45, 0});
    // As a fraction of the Nyquist frequency, the 220 Hz of MIDI note 57 is 220 / (rate / 2),
    // which equals 440 / rate. An octave up, note 69, doubles it, and note 45 halves it.
    const float base = 440.0f / floats.synth.GetSampleRate();
    // Exact equality holds because note 57 makes the exponent zero and the factor 1.
    EXPECT_EQ(f[0], base);
    EXPECT_NEAR(f[1] / base, 2.0, 1e-6);
    EXPECT_NEAR(f[2] / base, 0.5, 1e-6);
    // The series is not range-reduced: far below the base note it drifts.
    EXPECT_NEAR(f[3] / base, 0.03786, 1e-4);
    StreamSection doubles;
    const DoubleLanes d = Compute<double>(doubles, 1151, DoubleLanes{57, 69, 45, -60});
    const double dbase = 440.0 / static_cast<double>(doubles.synth.GetSampleRate());
    EXPECT_EQ(d[0], dbase);
    EXPECT_NEAR(d[1] / dbase, 2.0, 2e-8);
    EXPECT_NEAR(d[2] / dbase, 0.5, 1e-8);
    // 117 semitones below the base the true factor would be about 0.0012; the series gives 6.649
    // there, and the test pins that behaviour.
    EXPECT_NEAR(d[3] / dbase, 6.649, 1e-3);
}

TEST(StreamPitchToFreq, SharedBufferFollowsTheRateAndGoesWithTheLastInstance) {
    // The first check requires that no instance is left alive in the process.
    ASSERT_EQ(CInstStreamPitchToFreq::GetSharedBuffer(false), nullptr);
    {
        CSynth synth;
        std::unique_ptr<CInst> first = CreateComponent(35, &synth, synth.GetRootModule(), 0, 0);
        std::unique_ptr<CInst> second = CreateComponent(35, &synth, synth.GetRootModule(), 0, 0);
        std::unique_ptr<CInst> doubleForm = CreateComponent(1151, &synth, synth.GetRootModule(), 0, 0);
        const auto* floats = static_cast<const float*>(CInstStreamPitchToFreq::GetSharedBuffer(false));
        const auto* doubles = static_cast<const double*>(CInstStreamPitchToFreq::GetSharedBuffer(true));
        ASSERT_NE(floats, nullptr);
        ASSERT_NE(doubles, nullptr);
        EXPECT_EQ(floats[3], 440.0f / synth.GetSampleRate());
        ASSERT_TRUE(synth.Clock().SetSampleRate(48000, true));
        // The pointers were fetched before the rate changed, so this shows that the buffer is
        // rewritten in place. Compiled code holding its address would see the new rate too.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(floats[i], 440.0f / 48000.0f) << i;
        EXPECT_EQ(doubles[1], 440.0 / 48000.0);
        first.reset();
        // One instance of this precision is still alive, so the buffer must stay at the same
        // address.
        EXPECT_EQ(CInstStreamPitchToFreq::GetSharedBuffer(false), floats);
        second.reset();
        EXPECT_EQ(CInstStreamPitchToFreq::GetSharedBuffer(false), nullptr);
        // Float and double are counted separately: the last float instance takes only the float
        // buffer with it.
        EXPECT_NE(CInstStreamPitchToFreq::GetSharedBuffer(true), nullptr);
        doubleForm.reset();
        EXPECT_EQ(CInstStreamPitchToFreq::GetSharedBuffer(true), nullptr);
    }
    // Without an engine the buffer holds 440 / 44100.
    CInstStreamPitchToFreq alone(35, nullptr, nullptr, 0, 0);
    EXPECT_EQ(static_cast<const float*>(CInstStreamPitchToFreq::GetSharedBuffer(false))[0], 440.0f / 44100.0f);
}

}  // namespace
