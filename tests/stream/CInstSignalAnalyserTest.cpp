/*
 * Checks that the signal analyser compiles the poly code linked to its input 0, runs it for a
 * requested number of samples and offers values, cycles and a code listing at its outputs.
 * AnalyserRig builds the graph: voices feed a text of assembler, the text feeds the analyser, and
 * a scripted integer gives the sample count. Trigger sets that integer before it fires the
 * analyser, and the arrays are read after that. The remaining tests cover type changes on load,
 * separation from the voices' own section, large code and faults.
 */
#include "stream/CInstSignalAnalyser.h"

#include <gtest/gtest.h>

#include <string>

#include "asm/CodeFaultRecord.h"
#include "catalogue/ConnectorTypes.h"
#include "support/CapturingMessageSink.h"
#include "support/PolySection.h"
#include "support/ScriptedComponent.h"

using qm::test::PolySection;
using qm::test::TextPrimitive;

namespace {

constexpr const char* kConstantHalf = "float v=0.5;movaps xmm0,v;movaps out0,xmm0;";
constexpr const char* kTooLarge =
    "CInstSignalAnalyser::PolyStreamEndPointCompileAndInit> error: using more than 90000 bytes";

// An analyser whose poly input is fed by a text joined to the voices, its sample count by an int.
struct AnalyserRig {
    explicit AnalyserRig(const std::string& text = kConstantHalf) {
        analyser = static_cast<CInstSignalAnalyser*>(poly.AddType(145));
        source = poly.AddPolyText(text);
        poly.Link(poly.voices, 1, source, 0);
        poly.Link(source, 0, analyser, 0);
        count = poly.section.Add<ScriptedComponent>();
        count->AddOutput(3);
        poly.Link(count, 0, analyser, 1);
    }
    void Trigger(std::int32_t samples) {
        count->intValue = samples;
        analyser->L2R_TriggerId(analyser->NextTriggerId(), 2);
    }
    std::string Listing() { return analyser->R2L_GetString(analyser->NextTriggerId(), 1).GetString(); }

    PolySection poly;
    CInstSignalAnalyser* analyser = nullptr;
    TextPrimitive* source = nullptr;
    ScriptedComponent* count = nullptr;
};

TEST(SignalAnalyser, RunsTheRequestedSamplesOfLaneZeroWithTheirCycles) {
    struct Case {
        std::int32_t requested;
        std::size_t run;
    };
    AnalyserRig rig;
    // Counts below one still run a single sample: 0 and -7 both give arrays of length 1. Going
    // from 1000 down to 3 shows that a shorter run leaves no old entries behind.
    for (const Case& c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{1000, 1000}, Case{3, 3}}) {
        SCOPED_TRACE(c.requested);
        rig.Trigger(c.requested);
        std::vector<float>* values = rig.analyser->R2L_GetFloatArray(1, 0);
        std::vector<float>* cycles = rig.analyser->R2L_GetFloatArray(1, 2);
        ASSERT_NE(values, nullptr);
        ASSERT_NE(cycles, nullptr);
        ASSERT_EQ(values->size(), c.run);
        ASSERT_EQ(cycles->size(), c.run);
        for (float value : *values) EXPECT_EQ(value, 0.5f);
        for (float cycle : *cycles) EXPECT_GT(cycle, 0.0f);
    }
    // Output 1 carries the text listing, so asking it for floats gives null, and asking output 2
    // for an integer gives 0.
    EXPECT_EQ(rig.analyser->R2L_GetFloatArray(1, 1), nullptr);
    EXPECT_EQ(rig.analyser->R2L_GetInt(1, 2), 0);
}

TEST(SignalAnalyser, ListsBothBuffersOnceCompiledAndNothingAfterADetach) {
    AnalyserRig rig;
    EXPECT_EQ(rig.Listing(), "");
    rig.Trigger(4);
    const std::string listing = rig.Listing();
    // With position 0, rfind matches at the very start or not at all, so this is a prefix test.
    EXPECT_EQ(listing.rfind("***** Init ***** \r\n", 0), 0u);
    const std::size_t sample = listing.find("\r\n***** Sample Rate ***** \r\n");
    ASSERT_NE(sample, std::string::npos);
    // The constant's load lies in the per-sample code.
    EXPECT_NE(listing.find("movaps", sample), std::string::npos);
    rig.analyser->DetachLinks();
    EXPECT_EQ(rig.Listing(), "");
    rig.analyser->ReattachLinks();
    rig.Trigger(1);
    EXPECT_NE(rig.Listing(), "");
}

TEST(SignalAnalyser, ARelinkGivesTypeAdaptiveSourcesThePolyType) {
    PolySection poly;
    auto* analyser = static_cast<CInstSignalAnalyser*>(poly.AddType(145));
    CInst* gain = poly.AddType(20);
    poly.Link(gain, 0, analyser, 0);
    // Type 39 adapts to the chain it is linked into; OnLoaded has to turn it into 5 here.
    gain->GetOutputForLink(0)->SetType(39);
    analyser->OnLoaded();
    EXPECT_EQ(gain->GetOutputForLink(0)->GetType(), 5);
}

TEST(SignalAnalyser, AVoicesComponentLeavesItOutOfItsSection) {
    AnalyserRig rig;
    CInst* collect = rig.poly.AddType(1173);
    rig.poly.Link(rig.source, 0, collect, 0);
    rig.poly.section.LinkToSink(collect, 0);
    rig.poly.section.Build();
    const auto& endPoints = rig.poly.voices->GetEndPoints();
    EXPECT_EQ(endPoints.size(), 1u);
    EXPECT_EQ(endPoints.count(static_cast<IPolyStreamEndPoint*>(rig.analyser)), 0u);
    // Its own run leaves the section's voices and code alone.
    rig.poly.Start(1, 4);
    rig.Trigger(2);
    EXPECT_EQ(rig.analyser->GetValues(), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(rig.poly.section.Run(1).at(0)[0], 0.5f);
}

TEST(SignalAnalyser, CodePastTheBuffersIsNeitherWrittenNorRunAndLargeCodeIsReported) {
    struct Case {
        int additions;  // three bytes each
        bool runs;
    };
    // At three bytes each, the additions take 60000, 105000 and 135000 bytes. The second case
    // passes the 90000 named in the warning yet still runs; the third is reported and not run,
    // which leaves two entries of 0.
    for (const Case& c : {Case{20000, true}, Case{35000, true}, Case{45000, false}}) {
        SCOPED_TRACE(c.additions);
        // The additions work on xmm1 alone, so they add bytes without changing the 0.5 that goes
        // through xmm0.
        std::string text = "movaps xmm1,xmm0;";
        for (int i = 0; i < c.additions; ++i) text += "addps xmm1,xmm1;";
        text += kConstantHalf;
        CapturingMessageSink sink;
        AnalyserRig rig(text);
        rig.Trigger(2);
        bool warned = false;
        for (const auto& box : sink.MessageBoxes()) warned = warned || box.text == kTooLarge;
        EXPECT_EQ(warned, c.additions * 3 > CInstSignalAnalyser::kWarningSize);
        EXPECT_EQ(rig.analyser->GetValues(), (std::vector<float>(2, c.runs ? 0.5f : 0.0f)));
    }
}

TEST(SignalAnalyser, AFaultInTheCodeIsRecordedAndTheRunGoesOn) {
    // The fault record is global and outlives a test, so it is cleared here and again at the end.
    ClearCodeFault();
    // The value is stored before the fault, so a call that runs shows it.
    AnalyserRig rig(std::string(kConstantHalf) + "push rbx;mov rbx,0;mov eax,[rbx];pop rbx;");
    CapturingMessageSink sink;
    // rbx is zero when mov eax,[rbx] runs, so each call faults after its store, and the run still
    // reaches all three samples.
    rig.Trigger(3);
    EXPECT_NE(GetCodeFaultRecord()->faultAddress, nullptr);
    EXPECT_EQ(rig.analyser->GetValues(), (std::vector<float>(3, 0.5f)));
    // In the editing run mode a recorded fault skips every call; the arrays still get their entries.
    {
        qm::test::ScopedRunMode editing(0);
        rig.Trigger(4);
    }
    EXPECT_EQ(rig.analyser->GetValues(), (std::vector<float>(4, 0.0f)));
    EXPECT_EQ(rig.analyser->GetCycles().size(), 4u);
    ClearCodeFault();
}

}  // namespace
