/*
 * Renders small stream sections to check a component that turns cutoff and Q into five
 * coefficients, and a second-order filter that uses them, in float form (types 41 and 40) and
 * double form (1158 and 1157). A test adds components to a StreamSection, links constants or small
 * assembler texts to the inputs, links the output under test to a sink, calls Build and then
 * renders. The coefficient component takes the cutoff on input 0 and Q on input 1, and its outputs
 * 0 to 4 go to the filter's inputs 1 to 5, input 0 being the signal. Streams have four lanes, so
 * several tests put different values in the lanes to show that they do not affect one another.
 */
#include "stream/CInstStreamBiquad.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// The root module takes ownership of the new component, so the returned pointer is valid no longer
// than the section. The cast is unchecked: typeId has to name a type derived from CInstStreamBase.
CInstStreamBase* Add(StreamSection& section, int typeId) {
    return static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
}

// The five coefficient outputs of the first sample for constant cutoff and Q lanes.
template <typename Value>
std::array<std::array<Value, 4>, 5> Coefficients(int typeId, const std::array<Value, 4>& cutoff,
                                                 const std::array<Value, 4>& q) {
    // A new section per call means that sample 0 is the first one the component sees, so the
    // coefficients come from these constants and not from earlier input. Value has to fit the
    // type: float for 41, double for 1158.
    StreamSection section;
    CInstStreamBase* coefs = Add(section, typeId);
    section.Link(section.AddConstant(cutoff), 0, coefs, 0);
    section.Link(section.AddConstant(q), 0, coefs, 1);
    for (int i = 0; i < 5; ++i) section.LinkToSink(coefs, i);
    section.Build();
    section.Run(1);
    std::array<std::array<Value, 4>, 5> result;
    for (std::size_t i = 0; i < 5; ++i) result[i] = section.OutputLanes<Value>(coefs, i);
    return result;
}

TEST(StreamBiquad, QuarterRateButterworthCoefficients) {
    // A cutoff of 0.5 is half of the Nyquist frequency, so the prewarped tan(pi/4) is 1. With 1/Q
    // = 1.41422, a0 = 1 / (1 + 1.41422 + 1) = 0.292893, a1 is twice that, b1 = 2 * (1 - 1) * a0 =
    // 0 and b2 = (1 - 1.41422 + 1) * a0 = 0.17157.
    const double expected[5] = {0.292893, 0.585786, 0.292893, 0.0, 0.171573};
    const auto floats = Coefficients<float>(41, Lanes{0.5f, 0.5f, 0.5f, 0.5f}, Lanes{0.7071f, 0.7071f, 0.7071f, 0.7071f});
    const auto doubles = Coefficients<double>(1158, DoubleLanes{0.5, 0.5, 0.5, 0.5}, DoubleLanes{0.7071, 0.7071, 0.7071, 0.7071});
    for (int i = 0; i < 5; ++i) {
        for (int lane = 0; lane < 4; ++lane) {
            // The float form's 1/x is the processor's 12-bit estimate.
            EXPECT_NEAR(floats[i][lane], expected[i], 2e-4) << i;
            // Doubles need some slack too: 0.7071 is not exactly 1/sqrt(2), which moves b2 by
            // about 5e-6, and the expected values have six decimals.
            EXPECT_NEAR(doubles[i][lane], expected[i], 2e-5) << i;
        }
    }
    // A low-pass has equal outer numerator coefficients. The comparison is exact in all four
    // lanes, so a0 and a2 must be the same value, not two roundings of it.
    EXPECT_EQ(floats[0], floats[2]);
    EXPECT_EQ(doubles[0], doubles[2]);
}

TEST(StreamBiquad, CutoffIsClampedPerLane) {
    const Lanes q{0.7f, 0.7f, 0.7f, 0.7f};
    // The reference holds the limits themselves, 0.01 and 0.997. The next call has two lanes below
    // the range and two above it, so a clamp decided from one lane for the whole register would
    // give different results.
    const auto low = Coefficients<float>(41, Lanes{0.01f, 0.01f, 0.997f, 0.997f}, q);
    const auto clamped = Coefficients<float>(41, Lanes{0.0f, -3.0f, 1.0f, 40.0f}, q);
    EXPECT_EQ(clamped, low);
    const DoubleLanes dq{0.7, 0.7, 0.7, 0.7};
    EXPECT_EQ(Coefficients<double>(1158, DoubleLanes{0.0, -3.0, 1.0, 40.0}, dq),
              Coefficients<double>(1158, DoubleLanes{0.01, 0.01, 0.997, 0.997}, dq));
}

TEST(StreamBiquad, CoefficientsAreRenewedOnlyOnEveryFourthSample) {
    for (int typeId : {41, 1158}) {
        SCOPED_TRACE(typeId);
        StreamSection section;
        CInstStreamBase* coefs = Add(section, typeId);
        // A cutoff that changes every sample: 0.1, 0.2, ...
        qm::test::TextPrimitive* cutoff =
            typeId == 41 ? section.AddText("BiquadCutoffSteps", "float c=0.1;float step=0.1;movaps xmm0,c;movaps out0,xmm0;"
                                                                "addps xmm0,step;movaps c,xmm0;")
                         : section.AddText("BiquadCutoffStepsDouble",
                                           "streamdoubleout out0;double c=0.1;double step=0.1;movapd xmm0,c[0];"
                                           "movapd out0[0],xmm0;movapd out0[2],xmm0;addpd xmm0,step[0];movapd c[0],xmm0;",
                                           0, 0);
        // Type 45 is the connector type for streamdouble; the output has to exist before it can be
        // linked.
        if (typeId == 1158) cutoff->AddOut(45);
        section.Link(cutoff, 0, coefs, 0);
        section.Link(typeId == 41 ? section.AddConstant(Lanes{1, 1, 1, 1}) : section.AddConstant(DoubleLanes{1, 1, 1, 1}), 0,
                     coefs, 1);
        section.LinkToSink(coefs, 0);
        section.Build();
        std::vector<double> a0;
        for (int n = 0; n < 9; ++n) {
            // Rendering one sample per call makes each value readable. The count of four has to
            // carry on from one call to the next, otherwise each sample would bring new
            // coefficients.
            section.RenderInto(1, true);
            a0.push_back(typeId == 41 ? section.OutputLanes<float>(coefs)[0] : section.OutputLanes<double>(coefs)[0]);
        }
        // Samples 0 to 3 keep the a0 of cutoff 0.1, samples 4 to 7 that of 0.5, and sample 8
        // brings that of 0.9. The cutoffs seen in between are ignored, and a0 grows with the
        // cutoff.
        for (int n : {1, 2, 3}) EXPECT_EQ(a0[n], a0[0]) << n;
        for (int n : {5, 6, 7}) EXPECT_EQ(a0[n], a0[4]) << n;
        EXPECT_GT(a0[4], a0[0]);
        EXPECT_GT(a0[8], a0[4]);
    }
}

// Q at or below 0, or NaN, in lanes 0 and 2 beside valid Qs in lanes 1 and 3.
TEST(StreamBiquad, LanesWithoutAPositiveQGetFiveZerosAndTheirNeighboursAreUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The edge cases matter separately: -0.0 equals 0.0 but has its sign bit set, and a comparison
    // with NaN is false, so a test for Q <= 0 would let it through.
    const double invalidQs[] = {0.0, -0.0, -1e-6, -0.7071, -inf, nan};
    // Tiny, ordinary and huge Qs keep what they gave before.
    const double validQs[][2] = {{0.7071, 1e-6}, {1e-20, 10.0}, {0.5, inf}};
    const DoubleLanes cutoff{0.3, 0.3, 0.3, 0.3};
    const Lanes floatCutoff{0.3f, 0.3f, 0.3f, 0.3f};
    for (double bad : invalidQs) {
        for (const auto& good : validQs) {
            SCOPED_TRACE(testing::Message() << "Q " << bad << " beside " << good[0] << ", " << good[1]);
            // Narrowing keeps the cases intact: 1e-20 is still a normal float, and infinities and
            // NaN stay what they are.
            const auto f = [](double q) { return static_cast<float>(q); };
            const auto floats = Coefficients<float>(41, floatCutoff, Lanes{f(bad), f(good[0]), f(bad), f(good[1])});
            // The reference run has the same good Qs in lanes 1 and 3 and copies of them in lanes
            // 0 and 2, so a difference in lanes 1 or 3 can come only from the bad neighbour.
            const auto floatsValid =
                Coefficients<float>(41, floatCutoff, Lanes{f(good[0]), f(good[0]), f(good[1]), f(good[1])});
            const auto doubles = Coefficients<double>(1158, cutoff, DoubleLanes{bad, good[0], bad, good[1]});
            const auto doublesValid = Coefficients<double>(1158, cutoff, DoubleLanes{good[0], good[0], good[1], good[1]});
            for (int i = 0; i < 5; ++i) {
                for (int lane : {0, 2}) {
                    // +0.0 exactly, so the filter's products stay 0.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(floats[i][lane]), 0u) << i << " " << lane;
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(doubles[i][lane]), 0u) << i << " " << lane;
                }
                // Bits are compared because == would accept -0.0 for 0.0 and would reject a NaN
                // that is the same in both runs.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(floats[i][1]), std::bit_cast<std::uint32_t>(floatsValid[i][1])) << i;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(floats[i][3]), std::bit_cast<std::uint32_t>(floatsValid[i][3])) << i;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(doubles[i][1]), std::bit_cast<std::uint64_t>(doublesValid[i][1])) << i;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(doubles[i][3]), std::bit_cast<std::uint64_t>(doublesValid[i][3])) << i;
            }
        }
    }
}

// A Q that passes through 0 leaves the filter silent meanwhile, not poisoned: with Q = -0.5, 0, 0.5
// and then 0.7071 on samples 0, 4, 8 and 12, a constant 1 comes through at the low-pass's gain of 1.
TEST(StreamBiquad, FilterRecoversOnceQIsPositiveAgain) {
    for (int coefsType : {41, 1158}) {
        SCOPED_TRACE(coefsType);
        const bool isFloat = coefsType == 41;
        StreamSection section;
        CInstStreamBase* coefs = Add(section, coefsType);
        CInstStreamBase* filter = Add(section, isFloat ? 40 : 1157);
        // Q grows by 0.125 a sample from -0.5, and minps holds it at 0.7071: sample 12 would be
        // 1.0. The capped value is what gets stored, so the counter does not run away over 400
        // samples. Since coefficients are taken on every fourth sample, the steps in between have
        // no effect.
        qm::test::TextPrimitive* q =
            isFloat ? section.AddText("BiquadQSteps", "float q=-0.5;float step=0.125;float top=0.7071;movaps xmm0,q;"
                                                      "minps xmm0,top;movaps out0,xmm0;addps xmm0,step;movaps q,xmm0;")
                    : section.AddText("BiquadQStepsDouble",
                                      "streamdoubleout out0;double q=-0.5;double step=0.125;double top=0.7071;movapd xmm0,q[0];"
                                      "minpd xmm0,top[0];movapd out0[0],xmm0;movapd out0[2],xmm0;addpd xmm0,step[0];"
                                      "movapd q[0],xmm0;",
                                      0, 0);
        if (!isFloat) q->AddOut(45);
        section.Link(isFloat ? section.AddConstant(Lanes{0.1f, 0.1f, 0.1f, 0.1f})
                             : section.AddConstant(DoubleLanes{0.1, 0.1, 0.1, 0.1}),
                     0, coefs, 0);
        section.Link(q, 0, coefs, 1);
        section.Link(isFloat ? section.AddConstant(Lanes{1, 1, 1, 1}) : section.AddConstant(DoubleLanes{1, 1, 1, 1}), 0,
                     filter, 0);
        // The coefficient order a0, a1, a2, b1, b2 is the same on both components, shifted by one
        // for the filter's signal input.
        for (int i = 0; i < 5; ++i) section.Link(coefs, i, filter, i + 1);
        section.LinkToSink(filter, 0);
        section.Build();
        std::vector<double> out;
        for (int n = 0; n < 400; ++n) {
            section.RenderInto(1, true);
            out.push_back(isFloat ? section.OutputLanes<float>(filter)[0] : section.OutputLanes<double>(filter)[0]);
        }
        // Samples 4 to 7 use the coefficients of Q = 0. With all five at zero the filter's inner
        // value is just the input, so its two delays stay finite while the output is 0, and later
        // samples can settle.
        for (int n = 4; n < 8; ++n) EXPECT_EQ(out[n], 0.0) << n;
        for (double y : out) ASSERT_TRUE(std::isfinite(y));
        // The float form's 1/x estimate moves the gain a little.
        EXPECT_NEAR(out.back(), 1.0, isFloat ? 1e-2 : 1e-3);
    }
}

TEST(StreamBiquad, DirectFormTwoWithTheFeedbackSubtracted) {
    // a0, a1, a2, b1, b2 on inputs 1 to 5, an impulse on input 0.
    const float c[5] = {0.5f, 0.25f, 0.125f, -0.5f, 0.25f};
    for (int typeId : {40, 1157}) {
        SCOPED_TRACE(typeId);
        StreamSection section;
        CInstStreamBase* filter = Add(section, typeId);
        CInstStreamBase* impulse = Add(section, 36);
        if (typeId == 40) {
            section.Link(impulse, 0, filter, 0);
        } else {
            // cvtps2pd widens the two lower floats, and the result is written to both halves, so
            // double lane 3 carries float lane 1.
            CInstStreamBase* widen = section.AddText("BiquadImpulseToDouble",
                                                     "streamin in0;streamdoubleout out0;cvtps2pd xmm0,in0;movapd out0[0],xmm0;"
                                                     "movapd out0[2],xmm0;",
                                                     0, 0);
            // The variable has the base type, so it is cast back to reach AddIn and AddOut. The
            // types, 39 for stream and 45 for streamdouble, match the text's declarations.
            static_cast<qm::test::TextPrimitive*>(widen)->AddIn(39);
            static_cast<qm::test::TextPrimitive*>(widen)->AddOut(45);
            section.Link(impulse, 0, widen, 0);
            section.Link(widen, 0, filter, 0);
        }
        for (int i = 0; i < 5; ++i) {
            const float v = c[i];
            if (typeId == 40) section.Link(section.AddConstant(Lanes{v, v, v, v}), 0, filter, i + 1);
            else section.Link(section.AddConstant(DoubleLanes{v, v, v, v}), 0, filter, i + 1);
        }
        section.LinkToSink(filter, 0);
        section.Build();
        double d1 = 0, d2 = 0;
        for (int n = 0; n < 12; ++n) {
            section.RenderInto(1, true);
            // Lane 3 is read, so a filter that worked in lane 0 alone would fail here.
            const double out = typeId == 40 ? section.OutputLanes<float>(filter)[3] : section.OutputLanes<double>(filter)[3];
            // The reference recurrence, by hand: n = 0 gives w = 1 and y = 0.5; n = 1 gives w =
            // 0.5 * 1 = 0.5 and y = 0.25 + 0.25 = 0.5; n = 2 gives w = 0.25 - 0.25 = 0 and y =
            // 0.125 + 0.125 = 0.25. An added feedback would already differ at n = 1.
            const double w = (n == 0 ? 1.0 : 0.0) - c[3] * d1 - c[4] * d2;
            const double y = w * c[0] + c[1] * d1 + c[2] * d2;
            // d2 has to take the old d1 before d1 is overwritten.
            d2 = d1;
            d1 = w;
            EXPECT_NEAR(out, y, 1e-6) << n;
        }
    }
}

TEST(StreamBiquad, UnlinkedCoefficientsGiveSilence) {
    StreamSection section;
    CInstStreamBase* filter = Add(section, 40);
    section.Link(section.AddConstant(Lanes{1, -2, 3, 0.5f}), 0, filter, 0);
    section.LinkToSink(filter, 0);
    section.Build();
    // Input 0 has a signal but inputs 1 to 5 have no link and count as 0, so each product is 0.
    for (const auto& sample : section.OutputSeries<float>(filter, 4)) EXPECT_EQ(sample, (Lanes{0, 0, 0, 0}));
}

// The amplitude of the low-pass's steady output for a table sine at the frequency.
double LowPassGain(double frequency, double cutoff, double rate) {
    StreamSection section;
    CInstStreamBase* sine = Add(section, 33);
    CInstStreamBase* coefs = Add(section, 41);
    CInstStreamBase* filter = Add(section, 40);
    // Frequencies are given to the components as fractions of half the sample rate: 10000 Hz at
    // 44100 is about 0.4535, and a cutoff of 1000 Hz about 0.04535.
    const float in0 = static_cast<float>(frequency / (rate / 2));
    const float fc = static_cast<float>(cutoff / (rate / 2));
    section.Link(section.AddConstant(Lanes{in0, in0, in0, in0}), 0, sine, 0);
    section.Link(section.AddConstant(Lanes{fc, fc, fc, fc}), 0, coefs, 0);
    section.Link(section.AddConstant(Lanes{0.7071f, 0.7071f, 0.7071f, 0.7071f}), 0, coefs, 1);
    section.Link(sine, 0, filter, 0);
    for (int i = 0; i < 5; ++i) section.Link(coefs, i, filter, i + 1);
    section.LinkToSink(filter, 0);
    section.Build();
    const std::vector<Lanes> lanes = section.Run(8192);
    double sum = 0;
    // The first 4096 samples are left out so that the filter's start-up does not count. A sine of
    // amplitude A has a mean square of A * A / 2, hence the factor 2 under the root.
    for (std::size_t n = 4096; n < lanes.size(); ++n) sum += double(lanes[n][0]) * lanes[n][0];
    return std::sqrt(2 * sum / 4096.0);
}

TEST(StreamBiquad, LowPassAtOneKilohertzAttenuatesTenKilohertz) {
    constexpr double kRate = 44100;
    // The bilinear second-order Butterworth: |H|^2 = 1 / (1 + (tan(pi f / R) / tan(pi fc / R))^4).
    auto expected = [&](double f) {
        const double ratio = std::tan(std::numbers::pi * f / kRate) / std::tan(std::numbers::pi * 1000 / kRate);
        return 20 * std::log10(1 / std::sqrt(1 + std::pow(ratio, 4)));
    };
    // The amplitude is used as the gain, which relies on a sine of amplitude 1. At 10 kHz the
    // ratio of the tangents is about 12.1, so the formula gives about -43.3 dB; at 100 Hz it gives
    // nearly 0 dB.
    const double stop = 20 * std::log10(LowPassGain(10000, 1000, kRate));
    EXPECT_NEAR(stop, expected(10000), 0.5);
    EXPECT_LT(stop, -40.0);
    EXPECT_NEAR(20 * std::log10(LowPassGain(100, 1000, kRate)), expected(100), 0.1);
}

}  // namespace
