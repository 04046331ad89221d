/*
 * Checks four components that turn a pair of float arrays into another pair: a forward and an
 * inverse Fourier transform, and the conversions between rectangular and polar form. Inputs 0 and
 * 1 supply the arrays and a trigger on input 2 starts the work. A test wires a component, points
 * its sources at local vectors, computes, and then reads the outputs and the trigger ids that
 * reached the sinks. The fixture's source and sink members belong to the component wired last.
 */
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Floats = std::vector<float>;

enum : int { kFft = 1195, kIfft = 1196, kToMagPhase = 1197, kFromMagPhase = 1198 };

// A spectrum component with its two array inputs fed and a sink on each output.
class Spectra : public MidiComponentTest {
protected:
    // Replaces the fixture's sources and sinks, so after a second call an earlier component can be
    // read but no longer fed through these members.
    CInst* Wired(int typeId) {
        CInst* component = Make(typeId);
        first = Source(*component, 0, kFloatArray);
        second = Source(*component, 1, kFloatArray);
        sinks = Sinks(*component, 2, kFloatArray);
        return component;
    }
    // Returns the id it sent, so that a test can tell it from the ids the component sends on.
    TriggerId Compute(CInst& component) {
        const TriggerId id = synth.NextTriggerId();
        component.L2R_TriggerId(id, 2);
        return id;
    }
    // Returns a copy, which later computations can't change. The component has to give an array
    // here, even an empty one, since the pointer is dereferenced.
    static Floats Output(CInst& component, WORD output) { return *component.R2L_GetFloatArray(1, output); }

    ScriptedComponent* first = nullptr;
    ScriptedComponent* second = nullptr;
    std::vector<ScriptedComponent*> sinks;
};

TEST_F(Spectra, TransformsTheLargestPowerOfTwoAndPassesTheRest) {
    CInst* fft = Wired(kFft);
    // Lengths 7 and 6 are cut to 6. The largest power of two in that is 4, so elements 0 to 3 are
    // transformed and elements 4 and 5 pass unchanged.
    Floats real{0, 1, 0, 0, 7, 8, 9};
    Floats imaginary{0, 0, 0, 0, -5, -6};
    first->floatArray = &real;
    second->floatArray = &imaginary;
    const TriggerId incoming = Compute(*fft);
    // A single 1 at index 1 of 4 transforms to 1, -i, -1, i; the forward direction divides by 4,
    // which gives the steps of 0.25.
    EXPECT_EQ(Output(*fft, 0), (Floats{0.25f, 0, -0.25f, 0, 7, 8})) << "cut to the shorter input";
    EXPECT_EQ(Output(*fft, 1), (Floats{0, -0.25f, 0, 0.25f, -5, -6}));
    ASSERT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    const TriggerId sent0 = sinks[0]->triggers[0].id;
    const TriggerId sent1 = sinks[1]->triggers[0].id;
    EXPECT_GT(sent0, incoming) << "a new id on output 0";
    EXPECT_GT(sent1, sent0) << "then another on output 1";
    EXPECT_EQ(Output(*fft, 5), Output(*fft, 0)) << "any index but 1 is output 0";

    CInst* ifft = Wired(kIfft);
    // The sources hold only a pointer, so these copies have to live until the inverse has
    // computed.
    Floats spectrumRe = Output(*fft, 0);
    Floats spectrumIm = Output(*fft, 1);
    first->floatArray = &spectrumRe;
    second->floatArray = &spectrumIm;
    Compute(*ifft);
    EXPECT_EQ(Output(*ifft, 0), (Floats{0, 1, 0, 0, 7, 8})) << "the inverse is unscaled";
    EXPECT_EQ(Output(*ifft, 1), (Floats{0, 0, 0, 0, -5, -6}));
}

TEST_F(Spectra, NothingToTransformKeepsTheOutputsAndSendsNothing) {
    CInst* fft = Wired(kFft);
    Floats real{1, 0};
    Floats imaginary{0, 0};
    first->floatArray = &real;
    second->floatArray = &imaginary;
    Compute(*fft);
    // The source already points at this vector and sees the new values. Five real values against
    // no imaginary ones are cut to length 0, so the outputs keep the first result, where 1, 0
    // became 1, 1 and was divided by 2.
    real = {1, 2, 3, 4, 5};
    second->floatArray = nullptr;
    Compute(*fft);
    EXPECT_EQ(Output(*fft, 0), (Floats{0.5f, 0.5f})) << "an unlinked input is an empty copy";
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    for (WORD input : {0, 1}) fft->L2R_TriggerId(synth.NextTriggerId(), input);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1})) << "only input 2 computes";
}

TEST_F(Spectra, PolarFormsElementByElement) {
    struct Case {
        int typeId;
        Floats a, b, wantA, wantB;
    };
    const float pi = std::numbers::pi_v<float>;
    // For the first type a and b are real and imaginary parts, so 3 and 4 give magnitude 5, and 0,
    // 0 gives phase 0. For the second they are magnitude and phase, so 2 at pi gives -2 and 0.
    // Unequal lengths are cut to the shorter one.
    const Case cases[] = {
        {kToMagPhase, {0, 3, -1, 0}, {1, 4, 0, 0}, {1, 5, 1, 0}, {pi / 2, std::atan2(4.0f, 3.0f), pi, 0}},
        {kFromMagPhase, {2, 1, 5}, {pi, pi / 2, 0}, {-2, 0, 5}, {0, 1, 0}},
        {kToMagPhase, {1, 2, 3}, {1}, {std::sqrt(2.0f)}, {pi / 4}},
        {kFromMagPhase, {}, {1, 2}, {}, {}},
    };
    for (const Case& c : cases) {
        CInst* component = Wired(c.typeId);
        Floats a = c.a, b = c.b;
        first->floatArray = &a;
        second->floatArray = &b;
        const TriggerId incoming = Compute(*component);
        const Floats outA = Output(*component, 0), outB = Output(*component, 1);
        ASSERT_EQ(outA.size(), c.wantA.size()) << c.typeId;
        ASSERT_EQ(outB.size(), c.wantB.size()) << c.typeId;
        for (std::size_t i = 0; i < outA.size(); ++i) {
            // The tolerance is needed because pi / 2 is rounded as a float, so its cosine comes
            // out close to 0 but not exactly 0.
            EXPECT_NEAR(outA[i], c.wantA[i], 1e-6) << c.typeId << " element " << i;
            EXPECT_NEAR(outB[i], c.wantB[i], 1e-6) << c.typeId << " element " << i;
        }
        ASSERT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1})) << "sent also when empty";
        // This differs from the transforms, which send a separate id on each output.
        EXPECT_EQ(sinks[0]->triggers[0].id, sinks[1]->triggers[0].id) << "one refreshed id on both";
        EXPECT_NE(sinks[0]->triggers[0].id, incoming);
    }
}

TEST_F(Spectra, RecordHoldsBothOutputs) {
    // Two arrays follow each other, each with its own count. Their lengths differ on purpose:
    // loading doesn't cut them to the shorter one as computing does.
    const auto record = ArchiveBytes().I32(2).F32(1.5f).F32(-2).I32(1).F32(3).Get();
    for (int typeId : {kFft, kIfft, kToMagPhase, kFromMagPhase}) {
        CInst* component = Make(typeId);
        EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { component->LoadData(ar, 78); }), 0u);
        EXPECT_EQ(Output(*component, 0), (Floats{1.5f, -2}));
        EXPECT_EQ(Output(*component, 1), (Floats{3}));
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { component->SaveData(ar); }), record) << typeId;
        // The first array is complete and empty, and only the second runs short. Output 0 must
        // therefore not be replaced before the second array has been read.
        const auto broken = ArchiveBytes().I32(0).I32(2).F32(1).Get();
        EXPECT_THROW(LoadFromBytes(broken, [&](CArchive& ar) { component->LoadData(ar, 160); }), CArchiveException);
        EXPECT_EQ(Output(*component, 0), (Floats{1.5f, -2})) << "a broken record changes nothing";
    }
}

}  // namespace
