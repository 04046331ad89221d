/*
 * Checks the number operators: float maths, integer and bit operations, and the conversion from
 * pitch to frequency. Tables cover the plain results and the guarded edges of each domain. Later
 * tests change a source between pulls to show when a value is reused and when it is computed
 * again, which differs between operators. The pitch converter also depends on the sample clock, so
 * its tests change the rate while it is running, stopped or detached.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "catalogue/ConnectorTypes.h"
#include "components/values/CInstFloatPitchToFreq.h"
#include "core/ScopeGuards.h"
#include "core/SynthSampleClock.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// The operators share the component fixture of the MIDI components: factory-made components,
// scripted sources and sinks.
class ValueOperators : public MidiComponentTest {
protected:
    // A float operator of that type with sources on its inputs answering a and b.
    CInst* FloatOperator(int typeId, float a, float b = 0) {
        CInst* component = Make(typeId);
        // There are only two values, so these helpers suit operators with at most two inputs. A
        // one-input operator ignores b.
        const float values[] = {a, b};
        for (std::size_t i = 0; i < component->GetInputCount(); ++i)
            Source(*component, static_cast<int>(i), kFloat)->floatValue = values[i];
        return component;
    }
    CInst* IntOperator(int typeId, std::int32_t a, std::int32_t b = 0) {
        CInst* component = Make(typeId);
        const std::int32_t values[] = {a, b};
        for (std::size_t i = 0; i < component->GetInputCount(); ++i)
            Source(*component, static_cast<int>(i), kInt)->intValue = values[i];
        return component;
    }
    TriggerId Fresh() { return synth.NextTriggerId(); }
};

struct FloatCase {
    int typeId;
    float a;
    float b;
    float expected;
};

TEST_F(ValueOperators, FloatResultsAndDomainGuards) {
    const float pi = std::numbers::pi_v<float>;
    // Outside their domains the operators answer with a finite number, not infinity or NaN. The
    // reciprocal of 0 is the largest float, the logarithm of 0 or less is 0, and types 413 and 414
    // give 0 outside -1 to 1. For type 99 the inputs 2 and 3 mean 3 to the power of 2, which is 9.
    const FloatCase cases[] = {
        {305, 2.5f, 0, -2.5f},
        {306, 4.0f, 0, 0.25f},
        {306, 0.0f, 0, 3.4028235e+38f},
        {240, 100.0f, 0, 2.0f},
        {240, 0.0f, 0, 0.0f},
        {240, -5.0f, 0, 0.0f},
        {99, 2.0f, 3.0f, 9.0f},  // the second input is the base
        {410, pi / 2, 0, 1.0f},
        {411, 0.0f, 0, 1.0f},
        {412, pi / 4, 0, std::tan(pi / 4)},
        {413, 1.5f, 0, 0.0f},
        {413, 1.0f, 0, pi / 2},
        {414, -1.0001f, 0, 0.0f},
        {414, -1.0f, 0, pi},
        {415, 1.0f, 0, pi / 4},
        {416, 1.0f, 0, std::sinh(1.0f)},
        {417, 0.0f, 0, 1.0f},
        {418, 20.0f, 0, 1.0f},
    };
    for (const FloatCase& c : cases) {
        CInst* component = FloatOperator(c.typeId, c.a, c.b);
        EXPECT_FLOAT_EQ(component->R2L_GetFloat(Fresh(), 0), c.expected) << "type " << c.typeId << " of " << c.a;
    }
}

TEST_F(ValueOperators, NegatingZeroGivesPositiveZero) {
    CInst* inv = FloatOperator(305, 0.0f);
    // Positive and negative zero compare as equal, so only the sign bit can show that the result
    // is not -0.
    EXPECT_FALSE(std::signbit(inv->R2L_GetFloat(Fresh(), 0)));
}

struct IntCase {
    int typeId;
    std::int32_t a;
    std::int32_t b;
    std::int32_t expected;
};

TEST_F(ValueOperators, IntResults) {
    // Negating INT32_MIN has no positive counterpart and gives the same value back. Shift counts
    // use only five bits, so 33 acts as 1 and 35 as 3, which turns 64 into 8. Shifting right keeps
    // the sign: -8 by 1 is -4, and -1 stays -1.
    const IntCase cases[] = {
        {303, 7, 0, -7},
        {303, INT32_MIN, 0, INT32_MIN},
        {1023, 0, 0, -1},
        {507, 0b1100, 0b1010, 0b1000},
        {1022, 0b1100, 0b1010, 0b1110},
        {1021, 0b1100, 0b1010, 0b0110},
        {508, 1, 33, 2},  // only the low five bits of the count
        {508, 1, 31, INT32_MIN},
        {509, -1, 7, -1},
        {509, -1, 31, -1},
        {509, -8, 1, -4},
        {509, 64, 35, 8},
    };
    for (const IntCase& c : cases) {
        CInst* component = IntOperator(c.typeId, c.a, c.b);
        EXPECT_EQ(component->R2L_GetInt(Fresh(), 0), c.expected) << "type " << c.typeId << " of " << c.a << ", " << c.b;
    }
}

// The expected values are those for an input of 0: a cosine of 1, the limit for the reciprocal and
// all bits set for the inversion.
TEST_F(ValueOperators, UnlinkedInputsReadZero) {
    EXPECT_FLOAT_EQ(Make(411)->R2L_GetFloat(Fresh(), 0), 1.0f);
    EXPECT_FLOAT_EQ(Make(306)->R2L_GetFloat(Fresh(), 0), 3.4028235e+38f);
    EXPECT_EQ(Make(1023)->R2L_GetInt(Fresh(), 0), -1);
}

TEST_F(ValueOperators, OlderTangentIdLoadsAsTangentAndSavesAsTangent) {
    CInst* tan = FloatOperator(39, 1.0f);
    EXPECT_EQ(tan->GetTypeId(), 412);
    EXPECT_FLOAT_EQ(tan->R2L_GetFloat(Fresh(), 0), std::tan(1.0f));
    const auto bytes = qm::test::StoreToBytes([&](CArchive& ar) { tan->Save(ar); });
    ASSERT_GE(bytes.size(), 2u);
    // The record starts with the type id, low byte first. It must hold 412 and not the 39 the
    // component was made with.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 412);
    EXPECT_EQ(std::string(tan->GetCaption().GetString()), std::string(Make(412)->GetCaption().GetString()));
}

TEST_F(ValueOperators, EachTriggerIdPassesOnOnce) {
    for (int typeId : {305, 306, 240, 99, 410, 303, 1023, 507, 1022, 1021, 508, 509}) {
        CInst* component = Make(typeId);
        // The list mixes float and integer operators, so the sink takes its type from the output
        // itself.
        ScriptedComponent* sink = Sink(*component, 0, OutputOf(*component, 0).GetType());
        const TriggerId id = Fresh();
        component->L2R_TriggerId(id, 0);
        // The repeat arrives on the second input where there is one, which shows that the id is
        // remembered for the whole component and not for each input. Of the three triggers two get
        // through.
        component->L2R_TriggerId(id, component->GetInputCount() > 1 ? 1 : 0);
        component->L2R_TriggerId(Fresh(), 0);
        ASSERT_EQ(sink->triggers.size(), 2u) << "type " << typeId;
        EXPECT_EQ(sink->triggers[0].id, id) << "the same id goes on";
    }
}

TEST_F(ValueOperators, MathsReusesItsValueForTheCachedIdOnly) {
    CInst* sine = Make(410);
    ScriptedComponent* x = Source(*sine, 0, kFloat);
    x->floatValue = 0.0f;
    const TriggerId first = Fresh();
    EXPECT_FLOAT_EQ(sine->R2L_GetFloat(first, 0), 0.0f);
    x->floatValue = std::numbers::pi_v<float> / 2;
    // The source has moved to pi / 2, but the id is the one already answered, so the old 0 is
    // returned without computing.
    EXPECT_FLOAT_EQ(sine->R2L_GetFloat(first, 0), 0.0f) << "the cached id";
    EXPECT_FLOAT_EQ(sine->R2L_GetFloat(Fresh(), 0), 1.0f) << "another id computes again";
}

TEST_F(ValueOperators, LogKeepsItsValueUntilATriggerAndReadsZeroOnceUnlinked) {
    CInst* log = Make(240);
    ScriptedComponent* x = Source(*log, 0, kFloat);
    // This is read straight after the source is linked, before another link could replace it, and
    // is needed for the unlinking below.
    CLink* link = lastLink;
    x->floatValue = 10.0f;
    EXPECT_FLOAT_EQ(log->R2L_GetFloat(Fresh(), 0), 1.0f);
    x->floatValue = 1000.0f;
    EXPECT_FLOAT_EQ(log->R2L_GetFloat(Fresh(), 0), 1.0f) << "new pull ids keep the value";
    // The pulls above kept 1, the logarithm of 10, although the source already gave 1000. Only
    // after this trigger does the result become 3.
    log->L2R_TriggerId(Fresh(), 0);
    EXPECT_FLOAT_EQ(log->R2L_GetFloat(Fresh(), 0), 3.0f);
    // Removing the link takes effect without a trigger: the held 3 is dropped and the result is 0.
    Unlink(link);
    EXPECT_FLOAT_EQ(log->R2L_GetFloat(Fresh(), 0), 0.0f);
}

TEST_F(ValueOperators, PowComputesAgainForANewPullIdOnlyInAFanOut) {
    CInst* pow = Make(99);
    ScriptedComponent* exponent = Source(*pow, 0, kFloat);
    ScriptedComponent* base = Source(*pow, 1, kFloat);
    exponent->floatValue = 2.0f;
    base->floatValue = 3.0f;
    EXPECT_FLOAT_EQ(pow->R2L_GetFloat(Fresh(), 0), 9.0f);
    base->floatValue = 4.0f;
    EXPECT_FLOAT_EQ(pow->R2L_GetFloat(Fresh(), 0), 9.0f) << "no fan-out: the cached value";
    {
        // The scope lasts only for this block. Inside it a new pull id computes 4 to the power of
        // 2, which is 16, and after it the cached value would be used again.
        FanOutScope fanOut(&synth);
        EXPECT_FLOAT_EQ(pow->R2L_GetFloat(Fresh(), 0), 16.0f);
    }
    base->floatValue = 5.0f;
    // Outside a fan-out the new base of 5 counts only once a trigger arrives, and then gives 25.
    pow->L2R_TriggerId(Fresh(), 0);
    EXPECT_FLOAT_EQ(pow->R2L_GetFloat(Fresh(), 0), 25.0f) << "a trigger computes";
}

TEST_F(ValueOperators, PitchToFrequencyFollowsTheSampleRate) {
    ASSERT_TRUE(synth.Clock().SetSampleRate(48000, true));
    CInst* converter = Make(283);
    Source(*converter, 0, kFloat)->floatValue = 69.0f;
    ScriptedComponent* sink = Sink(*converter, 0, kFloat);
    // The result is the frequency divided by the sample rate, so the same pitch of 69 gives half
    // the value when the rate doubles to 96000.
    EXPECT_FLOAT_EQ(converter->R2L_GetFloat(Fresh(), 0), 880.0f / 48000.0f);

    ASSERT_TRUE(synth.Clock().SetSampleRate(96000, false));
    ASSERT_EQ(sink->triggers.size(), 1u) << "one fresh trigger for the new rate";
    EXPECT_FLOAT_EQ(converter->R2L_GetFloat(sink->triggers[0].id, 0), 880.0f / 96000.0f);

    // The rate change sent one trigger and these two add two more, as this converter does not stop
    // a repeated id.
    const TriggerId id = Fresh();
    converter->L2R_TriggerId(id, 0);
    converter->L2R_TriggerId(id, 0);
    EXPECT_EQ(sink->triggers.size(), 3u) << "every trigger passes, repeats included";

    // The change to 44100 goes unnoticed while the converter is stopped. Starting it again brings
    // the fourth trigger.
    converter->Stop();
    synth.Clock().SetSampleRate(44100, false);
    EXPECT_EQ(sink->triggers.size(), 3u) << "a stopped converter is not told";
    converter->Start();
    EXPECT_EQ(sink->triggers.size(), 4u) << "starting takes the current rate";
}

TEST_F(ValueOperators, PitchToFrequencyStopsListeningWhileDeleted) {
    CInst* converter = Make(283);
    converter->DetachLinks();
    // Linked after the delete, so that anything the converter still sent would arrive.
    ScriptedComponent* sink = Sink(*converter, 0, kFloat);
    synth.Clock().SetSampleRate(96000, false);
    EXPECT_TRUE(sink->triggers.empty()) << "a deleted converter is not told";
    converter->ReattachLinks();
    // The number of triggers sent by the reattach is left open, so the next check counts from
    // here. Exactly one more shows that the converter listens once and not twice.
    const std::size_t afterReattach = sink->triggers.size();
    EXPECT_GE(afterReattach, 1u) << "the reattach takes the current rate";
    synth.Clock().SetSampleRate(48000, false);
    EXPECT_EQ(sink->triggers.size(), afterReattach + 1) << "listening again";
}

// Without an engine there is no clock to ask, so the rate falls back to 44100. The unlinked input
// reads as pitch 0, which lies 69 semitones below 880 and so 57 below 440.
TEST(PitchToFrequencyWithoutEngine, Uses44100) {
    CInstFloatPitchToFreq converter(283, nullptr, nullptr, 0, 0);
    const float expected = static_cast<float>(440.0 * std::pow(2.0, -57.0 / 12.0) / 44100.0);
    // The expected value is only about 0.00037, so the tolerance is scaled to it; a fixed one
    // could hide a wrong result.
    EXPECT_NEAR(converter.R2L_GetFloat(1, 0), expected, expected * 1e-5f);
}

}  // namespace
