/*
 * Renders the saw, triangle and sine stream oscillators, in float and double, inside a small
 * section and compares the samples with the wave tables. Render builds a fresh section per call:
 * constants feed the frequency (input 0) and the phase (input 1), the oscillator is linked to the
 * sink, and the samples are returned by value. Interpolated repeats the table lookup as the
 * reference for saw and triangle, while the sine tests index their table directly.
 * WaitForWaveTables has to come before the saw and triangle tables are read. Sync, old type ids
 * and the spectrum of a long saw signal have tests of their own.
 */
#include "stream/CInstStreamOscSaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "catalogue/ComponentCreation.h"
#include "streamcode/GlueSnippets.h"
#include "support/Spectrum.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// The root module's contents own the component; the returned pointer is good for as long as the
// section lives.
CInstStreamBase* AddOscillator(StreamSection& section, int typeId) {
    return static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
}

// The oscillator's output per sample with constant frequency and phase inputs (no sync).
template <typename Value>
std::vector<std::array<Value, 4>> Render(int typeId, const std::array<Value, 4>& in0, const std::array<Value, 4>& in1,
                                         int frames) {
    StreamSection section;
    CInstStreamBase* osc = AddOscillator(section, typeId);
    section.Link(section.AddConstant(in0), 0, osc, 0);
    section.Link(section.AddConstant(in1), 0, osc, 1);
    section.LinkToSink(osc, 0);
    section.Build();
    return section.OutputSeries<Value>(osc, frames);
}

// One band-limited table read as the oscillators interpolate: from entry k = round(p) towards k + 1.
template <typename Value>
Value Interpolated(const Value* table, int wave, Value phase) {
    // Phase 0.1 gives p = 204.8, k = 205 and d = 0.2, so the result is s1 + 0.2 * (s1 - s2): the
    // line from entry 205 to 206 extended backwards. Phase 0.3 gives p = 614.4, k = 614 and d =
    // -0.4, an ordinary blend towards entry 615. Because k is rounded and not floored, d stays
    // within -0.5 to 0.5.
    const Value p = phase * Value(2048);
    const Value k = std::nearbyint(p);
    const Value d = k - p;
    const int index = static_cast<int>(k);
    // Each wave takes 2048 entries in a row. The mask wraps inside the wave, so a phase that
    // rounds up to k = 2048 reads entry 0 and not the start of the next wave.
    const Value s1 = table[wave * 2048 + (index & 2047)], s2 = table[wave * 2048 + ((index + 1) & 2047)];
    return s1 + (s1 - s2) * d;
}

TEST(StreamOscillators, ZeroFrequencyHoldsThePhaseOnTheRichestWave) {
    WaitForWaveTables();
    const Lanes phases{0.1f, 0.25f, 0.3f, 0.7f};
    struct Case {
        int typeId;
        const float* table;
    };
    const Case cases[] = {{27, GetSawtoothTable(true)}, {165, GetTriangleTable(true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        // At frequency 0 the lookup uses wave 1023. Three equal samples show that the phase input
        // is an offset that does not add up from sample to sample.
        const auto series = Render<float>(c.typeId, Lanes{0, 0, 0, 0}, phases, 3);
        for (const Lanes& sample : series)
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_FLOAT_EQ(sample[lane], Interpolated(c.table, 1023, phases[lane])) << lane;
    }
    const DoubleLanes doublePhases{0.1, 0.25, 0.3, 0.7};
    for (const auto& [typeId, table] : {std::pair{1149, GetSawtoothTableDouble(true)}, std::pair{1150, GetTriangleTableDouble(true)}}) {
        SCOPED_TRACE(typeId);
        const auto series = Render<double>(typeId, DoubleLanes{0, 0, 0, 0}, doublePhases, 2);
        for (const DoubleLanes& sample : series)
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_DOUBLE_EQ(sample[lane], Interpolated(table, 1023, doublePhases[lane])) << lane;
    }
}

TEST(StreamOscillators, DoubleFormsAtNyquistReadTheFirstHarmonicOnly) {
    WaitForWaveTables();
    const DoubleLanes phases{0.125, 0.2, 0.5, 0.9};
    for (const auto& [typeId, table] : {std::pair{1149, GetSawtoothTableDouble(true)}, std::pair{1150, GetTriangleTableDouble(true)}}) {
        SCOPED_TRACE(typeId);
        // The phase advances by half a cycle per sample.
        const auto series = Render<double>(typeId, DoubleLanes{1, 1, 1, 1}, phases, 3);
        // The reference wraps with fmod: a lane starting at 0.9 reads 0.9, 0.4, 0.9. Frequency 1
        // stands for the Nyquist frequency, where only wave 1 may sound. The small tolerance
        // absorbs rounding in the running phase.
        for (std::size_t n = 0; n < series.size(); ++n)
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_NEAR(series[n][lane], Interpolated(table, 1, std::fmod(phases[lane] + 0.5 * n, 1.0)), 1e-12)
                    << n << " " << lane;
    }
}

TEST(StreamOscillators, SinePhaseOffsetAndTableIndexRounding) {
    const float* sine = GetSineTable();
    // in0 = 0: the index is round(in1 * 65536) & 65535, ties to even.
    const Lanes offsets{0.25f, 0.999995f, 1.5f / 65536, 2.5f / 65536};
    // 0.25 * 65536 is 16384. 0.999995 * 65536 is about 65535.7, which rounds to 65536 and is
    // masked to 0. 1.5 and 2.5 both round to the even 2.
    const int indexes[] = {16384, 0, 2, 2};
    const auto series = Render<float>(33, Lanes{0, 0, 0, 0}, offsets, 2);
    for (const Lanes& sample : series)
        for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(sample[lane], sine[indexes[lane]]) << lane;
    // Entry 16384 is a quarter of the 65536-entry table, where the sine peaks at exactly 1.
    EXPECT_EQ(series[0][0], 1.0f);
    const DoubleLanes doubleOffsets{0.25, 0.999995, 1.5 / 65536, 2.5 / 65536};
    const auto doubles = Render<double>(1148, DoubleLanes{0, 0, 0, 0}, doubleOffsets, 2);
    for (const DoubleLanes& sample : doubles)
        for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(sample[lane], GetSineTableDouble()[indexes[lane]]) << lane;
}

TEST(StreamOscillators, PhaseAdvancesByHalfTheFrequencyAndWrapsBothWays) {
    const float* sine = GetSineTable();
    // Per sample the output uses the phase before the advance; a negative frequency runs backwards.
    const Lanes in0{0.1f, -0.1f, 0.5f, -2.5f};
    const auto series = Render<float>(33, in0, Lanes{0, 0, 0, 0}, 6);
    // The model keeps the phase in float and does the steps in the same order as the oscillator,
    // because the samples are compared for exact equality.
    Lanes phase{0, 0, 0, 0};
    for (std::size_t n = 0; n < series.size(); ++n) {
        for (int lane = 0; lane < 4; ++lane) {
            // A negative phase gives a negative index, which the mask turns into the matching
            // entry from the end: -0.25 gives -16384, and & 65535 makes that 49152.
            const int index = static_cast<int>(std::nearbyint(phase[lane] * 65536.0f)) & 65535;
            EXPECT_EQ(series[n][lane], sine[index]) << n << " " << lane;
            const float next = phase[lane] + in0[lane] * 0.5f;
            // trunc drops whole cycles towards zero, so a phase keeps its sign and stays between
            // -1 and 1. Frequency -2.5 moves by -1.25 per sample, which gives the phases 0, -0.25,
            // -0.5, -0.75 and then 0 again.
            phase[lane] = next - std::trunc(next);
        }
    }
}

TEST(StreamOscillators, SyncRestartsALaneOnlyOnItsRisingEdge) {
    const float* sine = GetSineTable();
    StreamSection section;
    CInstStreamBase* osc = AddOscillator(section, 33);
    // Lane 0: true at sample 2 only; lane 1: true from sample 2 on; lanes 2 and 3: never.
    qm::test::TextPrimitive* sync = section.AddText(
        "OscSyncPattern",
        "float n=0;float one=1;float at={2,2,1000,1000};float held={0,0xffffffff,0,0};"
        "movaps xmm0,n;movaps xmm1,xmm0;cmpeqps xmm0,at;cmpnltps xmm1,at;andps xmm1,held;orps xmm0,xmm1;"
        "movaps out0,xmm0;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;");
    // Frequency 0.1 advances the phase by 0.05 per sample in every lane, so the lanes differ by
    // their sync pattern alone.
    section.Link(section.AddConstant(Lanes{0.1f, 0.1f, 0.1f, 0.1f}), 0, osc, 0);
    section.Link(sync, 0, osc, 2);
    section.LinkToSink(osc, 0);
    section.Build();
    const auto series = section.OutputSeries<float>(osc, 6);
    // The first row is for lanes 0 and 1, the second for lanes 2 and 3. A restart takes effect in
    // the sample of the edge itself, so sample 2 reads phase 0. Lane 1 stays true afterwards yet
    // runs on like lane 0, since a held level is not a new edge.
    const float expectedPhase[2][6] = {{0, 0.05f, 0, 0.05f, 0.1f, 0.15f}, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}};
    for (std::size_t n = 0; n < series.size(); ++n) {
        for (int lane = 0; lane < 4; ++lane) {
            const float phase = expectedPhase[lane < 2 ? 0 : 1][n];
            const int index = static_cast<int>(std::nearbyint(phase * 65536.0f)) & 65535;
            // The running phase may round to the entry next to the one computed here. Neighbouring
            // sine entries differ by at most 2 * pi / 65536, about 0.000096, which is within the
            // tolerance.
            EXPECT_NEAR(series[n][lane], sine[index], 1e-4f) << n << " " << lane;
        }
    }
}

TEST(StreamOscillators, OldIdsLoadAsTheSawAndAreSavedUnderIt) {
    CSynth synth;
    for (int alias : {72, 157, 196}) {
        SCOPED_TRACE(alias);
        std::unique_ptr<CInst> saw = CreateComponent(alias, &synth, synth.GetRootModule(), 0, 0);
        ASSERT_NE(saw, nullptr);
        // The instance reports 27 and not the id it was asked for, which is what puts 27 into a
        // saved file.
        EXPECT_EQ(saw->GetTypeId(), 27);
        EXPECT_EQ(saw->GetInputCount(), 3u);
        EXPECT_EQ(saw->GetCaption(), CreateComponent(27, &synth, synth.GetRootModule(), 0, 0)->GetCaption());
    }
    // The others keep their id; every class shares one cached unit.
    for (int typeId : {1149, 165, 1150, 33, 1148}) EXPECT_EQ(CreateComponent(typeId, &synth, synth.GetRootModule(), 0, 0)->GetTypeId(), typeId);
    // The components created above have registered all six keys: the aliases the saw, the list the
    // other five. Those instances are already gone, so the lookup also shows that cached code
    // outlives them.
    for (const char* key : {"CInstStreamOscSaw", "CInstStreamOscSawDouble", "CInstStreamOscTriangle",
                            "CInstStreamOscTriangleDouble", "CInstStreamOscSine", "CInstStreamOscSineDouble"}) {
        const CompiledCodeUnit* unit = FindCachedCode(key);
        ASSERT_NE(unit, nullptr) << key;
        EXPECT_FALSE(unit->IsFailed()) << key;
    }
}

TEST(StreamOscillators, SawAt440HzHasItsFundamentalThereAndNoAliasing) {
    WaitForWaveTables();
    constexpr double kRate = 44100;
    constexpr double kFrequency = 440;
    // The frequency input is a fraction of the Nyquist frequency: 440 / 22050 is about 0.01995.
    // The phase moves by half of that per sample, 440 / 44100 of a cycle, which makes 440 cycles
    // in 44100 samples.
    const float in0 = static_cast<float>(kFrequency / (kRate / 2));
    StreamSection section;
    CInstStreamBase* saw = AddOscillator(section, 27);
    section.Link(section.AddConstant(Lanes{in0, in0, in0, in0}), 0, saw, 0);
    section.LinkToSink(saw, 0);
    section.Build();
    const std::vector<Lanes> lanes = section.Run(static_cast<int>(kRate));
    std::vector<double> signal;
    for (const Lanes& sample : lanes) signal.push_back(sample[0]);
    const std::vector<double> spectrum = qm::test::MagnitudeSpectrum(signal);
    // The spectrum runs from bin 0 to the Nyquist bin, size N / 2 + 1, so 2 * (size - 1) recovers
    // the transform length N.
    const double binWidth = kRate / static_cast<double>(2 * (spectrum.size() - 1));
    EXPECT_NEAR(qm::test::PeakFrequency(spectrum, binWidth), kFrequency, 0.05);
    // Harmonics up to the Nyquist frequency are there (1/h of the fundamental); between them,
    // where an aliased harmonic would land, everything stays 80 dB down.
    double fundamental = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) fundamental = std::max(fundamental, spectrum[k]);
    // 22050 / 440 is 50.1, so harmonic 50 at 22000 Hz is the last one below the Nyquist frequency.
    const int harmonics = static_cast<int>(kRate / 2 / kFrequency);
    for (int h : {2, 10, harmonics}) {
        const auto bin = static_cast<std::size_t>(std::lround(h * kFrequency / binWidth));
        // A harmonic may fall between two bins, so the largest of three neighbours counts as its
        // level. The expected levels are about -6 dB for h = 2, -20 dB for h = 10 and -34 dB for h
        // = 50.
        const double level = std::max({spectrum[bin - 1], spectrum[bin], spectrum[bin + 1]}) / fundamental;
        EXPECT_NEAR(20 * std::log10(level), 20 * std::log10(1.0 / h), 1.0) << h;
    }
    double worst = 0;
    std::size_t worstBin = 0;
    for (std::size_t k = 8; k + 1 < spectrum.size(); ++k) {
        // The bin position of the nearest multiple of 440 Hz. Bins up to 8 away from it belong to
        // the skirt of that harmonic and are skipped; the loop starts at 8 to stay clear of the
        // constant part.
        const double nearest = std::round(static_cast<double>(k) * binWidth / kFrequency) * kFrequency / binWidth;
        if (std::fabs(static_cast<double>(k) - nearest) <= 8) continue;
        if (spectrum[k] > worst) worst = spectrum[k], worstBin = k;
    }
    // If nothing at all was found between the harmonics, log10(0) is minus infinity and the check
    // still holds.
    EXPECT_LT(20 * std::log10(worst / fundamental), -80.0) << "at " << worstBin * binWidth << " Hz";
}

}  // namespace
