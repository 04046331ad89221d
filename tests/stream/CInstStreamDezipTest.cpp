/*
 * Checks a smoothing component that is a module inside but looks like a primitive outside. A time
 * in milliseconds on input 1 becomes a length in samples, which the tests read from an edit
 * component within the module, and a signal on input 0 then glides to its new value over that
 * length. The fixture covers length, start and stop, and saving without rendering; DezipFromStep
 * renders a real section to measure the glide itself.
 */
#include "stream/CInstStreamDezip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CInstAllEdit.h"
#include "core/CConnectorIn.h"
#include "core/SynthSampleClock.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::ArchiveBytes;
using qm::test::StreamSection;

namespace {

// Searches the components inside the dezip for type 29 and takes the first one, whose text is the
// computed length. Returns null when there is none, which callers have to rule out before reading
// the text.
CInstAllEdit* LengthEdit(CInstStreamDezip& dezip) {
    std::vector<CInst*> edits;
    dezip.CollectComponentsOfType(edits, 29);
    return edits.empty() ? nullptr : dynamic_cast<CInstAllEdit*>(edits.front());
}

// A dezip in an engine's root module with a time source on input 1.
struct DezipFixture {
    DezipFixture() {
        CInstCustom* root = synth.GetRootModule();
        dezip = static_cast<CInstStreamDezip*>(root->GetContents().AddComponent(CreateComponent(534, &synth, root, 30, 10)));
        time = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        time->AddOutput(2);
        ConnectComponents(*root, time->Out(0), *static_cast<CConnectorIn*>(dezip->GetInputForLink(1)));
    }
    CString LengthText() { return LengthEdit(*dezip)->GetText(); }
    // Setting the source's value is not enough: the dezip renews its length when a trigger arrives
    // on input 1, so the value must be in place before the trigger.
    void SetTime(float milliseconds) {
        time->floatValue = milliseconds;
        dezip->L2R_TriggerId(dezip->NextTriggerId(), 1);
    }

    CSynth synth;
    CInstStreamDezip* dezip = nullptr;
    ScriptedComponent* time = nullptr;
};

TEST(StreamDezip, TheLengthIsTheTimeInWholeHopsOfSamples) {
    DezipFixture f;
    ASSERT_EQ(f.synth.GetSampleRate(), 44100.0f);
    // The time is turned into samples and cut to a multiple of 128, towards zero. 40 ms is 1764
    // samples, or 13 whole hops, which gives 1664; 2.9024 ms is just under 128 samples and gives
    // 0, while 2.9026 ms is just over and gives 128. A time of 0 counts as 40 ms, and -40 ms gives
    // -1664, where rounding down would give -1792.
    const struct {
        float milliseconds;
        const char* samples;
    } cases[] = {{40, "1664"}, {1, "0"}, {0, "1664"}, {2.9024f, "0"}, {2.9026f, "128"}, {100, "4352"}, {-40, "-1664"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        f.SetTime(c.milliseconds);
        EXPECT_EQ(f.LengthText(), c.samples);
    }
}

TEST(StreamDezip, OnlyInputOneRenewsTheLengthAndNothingGoesInside) {
    DezipFixture f;
    f.time->floatValue = 1;
    // The source already holds 1 ms, but a trigger on input 0 leaves the old length standing. The
    // same value takes effect once input 1 is triggered.
    f.dezip->L2R_TriggerId(f.dezip->NextTriggerId(), 0);
    EXPECT_EQ(f.LengthText(), "1664");
    f.dezip->L2R_TriggerId(f.dezip->NextTriggerId(), 1);
    EXPECT_EQ(f.LengthText(), "0");
}

TEST(StreamDezip, TheLengthFollowsTheSampleRateWhileStarted) {
    DezipFixture f;
    // 40 ms at 48000 Hz is 1920 samples, exactly 15 hops, so nothing is cut off.
    ASSERT_TRUE(f.synth.Clock().SetSampleRate(48000, false));
    EXPECT_EQ(f.LengthText(), "1920");
    // While stopped, the dezip keeps its length through a rate change. Start has to catch up with
    // the rate of that moment: 40 ms at 96000 Hz is 3840 samples.
    f.dezip->Stop();
    f.synth.Clock().SetSampleRate(96000, false);
    EXPECT_EQ(f.LengthText(), "1920");
    f.dezip->Start();
    EXPECT_EQ(f.LengthText(), "3840");
}

// Deleting it in the editor takes it out of its module's stop list and undoing puts it back, once.
TEST(StreamDezip, JoinsItsModulesStopListOnceAndLeavesItWhileDeleted) {
    DezipFixture f;
    const auto& list = f.synth.GetRootModule()->GetStartStopList();
    EXPECT_EQ(std::count(list.begin(), list.end(), f.dezip), 1);
    f.dezip->DetachLinks();
    EXPECT_EQ(std::count(list.begin(), list.end(), f.dezip), 0);
    f.dezip->ReattachLinks();
    EXPECT_EQ(std::count(list.begin(), list.end(), f.dezip), 1);
}

TEST(StreamDezip, IsAPrimitiveToTheUser) {
    DezipFixture f;
    // The fixture asks for type 534, and the component reports 535, the id that is also saved.
    EXPECT_EQ(f.dezip->GetTypeId(), 535);
    EXPECT_TRUE(f.dezip->IsModule());
    EXPECT_FALSE(f.dezip->IsEnterableModule());
    EXPECT_FALSE(f.dezip->IsResizable());
    EXPECT_EQ(f.dezip->GetCaption(), "Dezip");
    EXPECT_EQ(f.dezip->GetLabel(), "");
    ASSERT_EQ(f.dezip->GetInputCount(), 2u);
    ASSERT_EQ(f.dezip->GetOutputCount(), 1u);
    EXPECT_EQ(f.dezip->GetInputForLink(0)->GetType(), 39);
    EXPECT_EQ(f.dezip->GetInputForLink(1)->GetType(), 2);
    EXPECT_EQ(f.dezip->GetOutputForLink(0)->GetType(), 39);
    EXPECT_EQ(f.dezip->GetInputForLink(1)->GetYOffset(), 5);
    EXPECT_EQ(f.dezip->GetX(), 30);
    EXPECT_EQ(f.dezip->GetY(), 10);
}

TEST(StreamDezip, TheRecordHoldsOnlyTypePositionAndLabel) {
    DezipFixture f;
    f.dezip->SetLabel("smooth");
    const std::vector<std::uint8_t> bytes = qm::test::StoreToBytes([&](CArchive& ar) { f.dezip->Save(ar); });
    // The components inside are not part of the record, so loading has to build them again. That
    // is why the loaded copy is checked for its one glide and for the default length of 1664.
    EXPECT_EQ(bytes, ArchiveBytes().U16(535).U16(30).U16(10).ShortString("smooth").Get());
    std::unique_ptr<CInst> loaded;
    qm::test::LoadFromBytes(bytes, [&](CArchive& ar) {
        loaded = LoadComponent(ar, 160, &f.synth, f.synth.GetRootModule());
    });
    auto* dezip = dynamic_cast<CInstStreamDezip*>(loaded.get());
    ASSERT_NE(dezip, nullptr);
    EXPECT_EQ(dezip->GetLabel(), "smooth");
    std::vector<CInst*> glides;
    dezip->CollectComponentsOfType(glides, 533);
    EXPECT_EQ(glides.size(), 1u);
    ASSERT_NE(LengthEdit(*dezip), nullptr);
    EXPECT_EQ(LengthEdit(*dezip)->GetText(), "1664");
}

// Lane 0 of a dezip whose signal steps from 0 to 1 at sample 200.
std::vector<float> DezipFromStep(float milliseconds, int frames) {
    StreamSection section;
    auto* dezip = static_cast<CInstStreamDezip*>(
        section.Root()->GetContents().AddComponent(CreateComponent(535, &section.synth, section.Root(), 50, 10)));
    // The code keeps its own sample count in n. The comparison yields an all-ones mask once n is
    // not less than 200, and the mask lets the value 1 through; n is raised after the output is
    // written, so sample 199 is 0 and sample 200 is 1.
    qm::test::TextPrimitive* step = section.AddText(
        "DezipTargetStep", "float n=0;float one=1;float at=200;movaps xmm0,n;cmpnltps xmm0,at;andps xmm0,one;"
                           "movaps out0,xmm0;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;");
    section.Link(step, 0, dezip, 0);
    // A time of 0 leaves input 1 unlinked, so the dezip falls back to 40 ms.
    if (milliseconds != 0) {
        auto* time = section.Add<ScriptedComponent>();
        time->AddOutput(2);
        time->floatValue = milliseconds;
        section.Link(time, 0, dezip, 1);
        dezip->L2R_TriggerId(dezip->NextTriggerId(), 1);
    }
    section.LinkToSink(dezip, 0);
    section.Build();
    std::vector<float> out;
    for (const qm::test::Lanes& sample : section.Run(frames)) out.push_back(sample[0]);
    return out;
}

TEST(StreamDezip, TheGlideInsideMovesTheSignalOverTheTime) {
    // 40 ms at 44100 Hz: 1664 samples from the hop after the step.
    const std::vector<float> out = DezipFromStep(0, 2200);
    // The step at 200 is taken up at the next multiple of 128, which is 256. Up to there the
    // output must be exactly 0.
    for (int n = 0; n < 256; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    // The first glide sample already moves by one part: n = 256 gives 1/1664, and n = 1919 gives
    // 1664/1664 = 1.
    for (int n = 256; n < 256 + 1664; ++n) ASSERT_NEAR(out[n], (n - 255) / 1664.0f, 1e-4f) << n;
    for (int n = 256 + 1664; n < 2200; ++n) ASSERT_NEAR(out[n], 1.0f, 1e-5f) << n;
}

// 1 ms is about 44 samples, which is cut to a length of 0. The jump is then complete in one
// sample, but it still waits for the hop at 256.
TEST(StreamDezip, ATimeBelowOneHopSnaps) {
    const std::vector<float> out = DezipFromStep(1, 300);
    EXPECT_EQ(out[255], 0.0f);
    EXPECT_EQ(out[256], 1.0f);
    EXPECT_EQ(out[299], 1.0f);
}

TEST(StreamDezip, ToolboxPrototypeWithoutEngineAndCloneInAModule) {
    for (std::int16_t typeId : {535, 29, 406}) {
        SCOPED_TRACE(typeId);
        std::unique_ptr<CInst> prototype = CreateComponentForToolbox(typeId);
        ASSERT_NE(prototype, nullptr);
        Gdiplus::Bitmap bitmap(40, 40, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        // A prototype has to draw itself although it was created without an engine.
        prototype->DrawFitted(&graphics, Gdiplus::RectF(0, 0, 40, 40));
    }
    DezipFixture f;
    // Brings the original's length to 0, so that 1664 in the clone can't be a value copied from
    // it.
    f.SetTime(1);
    std::unique_ptr<CInst> clone = CloneComponent(f.dezip, f.synth.GetRootModule());
    auto* copy = dynamic_cast<CInstStreamDezip*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // A copy's time input is not linked: 40 ms.
    EXPECT_EQ(LengthEdit(*copy)->GetText(), "1664");
}

}  // namespace
