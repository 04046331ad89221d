// The ASIO input and output components on fake drivers: their channel connectors, the engine start
// through a selection, and whole driver blocks through the buffer switch.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/AudioDeviceRig.h"

namespace {

using qm::test::AudioDeviceRig;
using qm::test::FakeAsioSettings;

constexpr ConnectorTypeId kMono = 6;
constexpr ConnectorTypeId kTemplate = 20;

FakeAsioSettings Channels(int inputs, int outputs, int frames = 256) {
    FakeAsioSettings settings;
    settings.inputs = inputs;
    settings.outputs = outputs;
    settings.preferred = frames;
    return settings;
}

TEST(AsioComponents, EightInputsGiveEightLabelledMonoOutputs) {
    AudioDeviceRig rig;
    const int eight = rig.drivers.Add("Eight", Channels(8, 2));
    auto* input = rig.Add<CInstStreamAsioIn>(158);
    ASSERT_NE(input->GetCodeUnit(), nullptr);
    EXPECT_FALSE(input->GetCodeUnit()->IsFailed()) << rig.sink.DebugText();
    EXPECT_GT(input->GetCodeUnit()->GetVariableCount(), 0);
    ASSERT_LT(eight, static_cast<int>(input->GetOptions().size()));
    EXPECT_EQ(input->GetOptions()[static_cast<std::size_t>(eight)], CString("Eight"));
    input->SelectOption(eight, true);
    EXPECT_EQ(AudioState, 2);
    EXPECT_EQ(GetOpenAsioDriverIndex(), eight);
    ASSERT_EQ(input->GetOutputCount(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(input->GetOutputForLink(static_cast<std::int16_t>(k))->GetType(), kMono);
        EXPECT_EQ(input->GetOutputForLink(static_cast<std::int16_t>(k))->GetName(),
                  CString(("Fake In " + std::to_string(k + 1)).c_str()));
    }
    EXPECT_EQ(input->GetOutputsByteSize(), 128);
    int offset = 12608;
    // The allocation moves the offset by 512, not by the 128 bytes of the eight outputs: room for
    // 32 slots of 16 bytes is set aside. Output 5 therefore lies 5 * 16 = 80 bytes in, and index
    // 32, one past the last slot, answers 0.
    input->R2L_AllocateOffsets(77, &offset, 0);
    EXPECT_EQ(input->GetOutsOffset(), 12608);
    EXPECT_EQ(offset, 12608 + 512);
    EXPECT_EQ(input->R2L_GetOffset(77, 5), input->GetOutsOffset() + 80);
    EXPECT_EQ(input->R2L_GetOffset(77, 32), 0);

    // Deselecting stops the device and clears the selection.
    input->DeselectOption(eight);
    EXPECT_EQ(AudioState, 0);
    EXPECT_EQ(input->GetSelectedIndex(), -1);
    EXPECT_EQ(GetOpenAsioDriverIndex(), -1);
}

TEST(AsioComponents, ASmallerDriverKeepsTheLinkedOutputsAndSparesComeBackFirst) {
    AudioDeviceRig rig;
    const int eight = rig.drivers.Add("Eight", Channels(8, 2));
    const int two = rig.drivers.Add("Two", Channels(2, 2));
    auto* input = rig.Add<CInstStreamAsioIn>(158);
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    input->SelectOption(eight, true);
    ASSERT_EQ(input->GetOutputCount(), 8u);
    // The engine switched the output to the same driver.
    EXPECT_EQ(output->GetSelectedIndex(), eight);
    EXPECT_EQ(output->GetInputCount(), 2u);
    rig.Link(input, 0, output, 0);
    // This link decides how far the outputs can shrink at the next switch: output 6 has to stay at
    // its index while something is linked to it.
    rig.Link(input, 6, output, 1);
    CConnectorBase* seventh = input->GetOutputForLink(7);

    input->SelectOption(two, true);
    // The outputs up to linked index 6 make seven, and the unlinked last one goes to the spares.
    // Outputs 2 to 5 have no link either but stay, since removing them would shift output 6.
    ASSERT_EQ(input->GetOutputCount(), 7u);
    EXPECT_EQ(input->GetSpareCount(), 1u);
    for (int k = 0; k < 7; ++k) {
        CConnectorBase* connector = input->GetOutputForLink(static_cast<std::int16_t>(k));
        EXPECT_EQ(connector->GetType(), k < 2 ? kMono : kTemplate) << k;
        EXPECT_EQ(connector->GetName(), k < 2 ? CString(("Fake In " + std::to_string(k + 1)).c_str())
                                              : CString("*not applicable"))
            << k;
    }
    EXPECT_EQ(output->GetSelectedIndex(), two);

    // Growing again takes the spare before making a new connector, so the same object is back at
    // index 7 and the spare list is empty.
    input->SelectOption(eight, true);
    ASSERT_EQ(input->GetOutputCount(), 8u);
    EXPECT_EQ(input->GetOutputForLink(7), seventh);
    EXPECT_EQ(input->GetSpareCount(), 0u);
}

TEST(AsioComponents, ABlockPlaysTheInputThroughTheSectionToTheDriver) {
    AudioDeviceRig rig;
    const int frames = 64;
    const int index = rig.drivers.Add("Loop", Channels(2, 3, frames));
    auto* input = rig.Add<CInstStreamAsioIn>(158);
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    output->SelectOption(index, true);
    ASSERT_EQ(AudioState, 2);
    ASSERT_EQ(input->GetOutputCount(), 2u);
    ASSERT_EQ(output->GetInputCount(), 3u);
    // Crossed over: channel 1 of the driver plays input channel 0 and the other way round.
    rig.Link(input, 0, output, 1);
    rig.Link(input, 1, output, 0);
    // The links were made after the driver started, so the code is rebuilt to carry them before a
    // block is played.
    rig.synth->RebuildStreamCode();
    ASSERT_TRUE(output->IsCodeReady());

    const auto& buffers = rig.drivers.log.buffers;
    // The list holds the two inputs first and then the three outputs: 0 and 1 are inputs, 2 to 4
    // are outputs. Each has two halves, and the test uses half 1 throughout because the callback
    // below is told to work on that one.
    ASSERT_EQ(buffers.size(), 5u);
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        // Two different ramps make swapped or mixed channels show up: left runs from 0 to 0.63,
        // right from -0.5 to -0.437.
        left[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
        right[static_cast<std::size_t>(i)] = -0.5f + 0.001f * static_cast<float>(i);
    }
    std::memcpy(buffers[0].buffers[1], left.data(), frames * sizeof(float));
    std::memcpy(buffers[1].buffers[1], right.data(), frames * sizeof(float));
    AsioBufferSwitchCallback(1, 1);
    std::vector<float> played(frames);
    std::memcpy(played.data(), buffers[2].buffers[1], frames * sizeof(float));
    EXPECT_EQ(played, right);
    std::memcpy(played.data(), buffers[3].buffers[1], frames * sizeof(float));
    EXPECT_EQ(played, left);
    // A driver channel whose input has no link receives the zero area.
    std::memcpy(played.data(), buffers[4].buffers[1], frames * sizeof(float));
    EXPECT_EQ(played, std::vector<float>(frames, 0.0f));
    // The read position wrapped after the block's last sample.
    EXPECT_EQ(input->GetReadPosition(), 0);
    EXPECT_GE(rig.counter.blocks.load(), 1);
    EXPECT_FALSE(rig.counter.offAudioThread);
}

TEST(AsioComponents, TheListingAndTheOutputRecord) {
    AudioDeviceRig rig;
    const int index = rig.drivers.Add("Two", Channels(2, 2));
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    EXPECT_EQ(output->R2L_GetString(1, 0), CString("No audio code compiled"));
    output->SelectOption(index, true);
    const CString listing = output->R2L_GetString(2, 0);
    // Find gives 0 for a match at the start and -1 for none, so the listing must open with the
    // first input's entry and contain both headings.
    EXPECT_EQ(listing.Find("in0="), 0);
    EXPECT_GE(listing.Find("***** Init ***** "), 0);
    EXPECT_GE(listing.Find("***** Sample Rate ***** "), 0);

    const std::vector<std::uint8_t> bytes = qm::test::StoreToBytes([&](CArchive& ar) { output->SaveData(ar); });
    // The record is two floats, the selected driver index and the channel count, which is 2 here.
    EXPECT_EQ(bytes, qm::test::ArchiveBytes().F32(12.0f).F32(8.0f).I32(index).I32(2).Get());
    // A count beyond any driver's channels is refused before anything is made.
    auto* loaded = rig.Add<CInstStreamAsioOut>(160);
    // 33 is one more than the 32 slots the input component sets aside, and the index -1 stands for
    // no selected driver. The load throws and the component keeps two inputs.
    EXPECT_THROW(qm::test::LoadFromBytes(qm::test::ArchiveBytes().F32(12.0f).F32(8.0f).I32(-1).I32(33).Get(),
                                         [&](CArchive& ar) { loaded->LoadData(ar, 160); }),
                 CArchiveException);
    EXPECT_EQ(loaded->GetInputCount(), 2u);
}

// The width of a record places the channel outputs made for its count where the resize places
// the others: at most 30000 grid units out, however wide the stored body.
TEST(AsioComponents, ChannelOutputsOfARecordStandWhereTheResizePutsThem) {
    struct Case {
        float width;
        std::int16_t x;
    };
    // An ordinary width of 40 is used as it is; 7.06e28 and infinity are held at 30000, and a huge
    // negative width comes out at 6. The bounds have to be applied before the conversion, because
    // turning a float outside the range of a 16-bit integer into one is undefined.
    for (const Case& k : {Case{40.0f, 40}, Case{7.06e28f, 30000}, Case{std::numeric_limits<float>::infinity(), 30000},
                          Case{-1e30f, 6}}) {
        AudioDeviceRig rig;
        auto* input = rig.Add<CInstStreamAsioIn>(158);
        ASSERT_NO_THROW(qm::test::LoadFromBytes(qm::test::ArchiveBytes().F32(k.width).F32(8.0f).I32(-1).I32(3).Get(),
                                                [&](CArchive& ar) { input->LoadData(ar, 160); }));
        // The index in the record is -1, so the three outputs come from the stored count and not
        // from a driver.
        ASSERT_EQ(input->GetOutputCount(), 3u) << k.width;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(input->GetOutputForLink(std::int16_t(i))->GetXOffset(), k.x) << k.width;
    }
}

}  // namespace
