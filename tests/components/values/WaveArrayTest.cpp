/*
 * Tests a component that keeps a list of sample waves, driven from outside through its numbered
 * inputs and outputs. Scripted sources hold the values the component reads, a trigger on an input
 * makes it act, and results are pulled from the outputs or counted as triggers at the sinks.
 * Setting a source alone therefore changes nothing until the matching input is fired. The tests
 * cover mono and stereo conversion, resizing with the order of sending and destroying, the text
 * listing, and the record layouts of three versions.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"
#include "support/RecordingMemHolder.h"

namespace {

using namespace connector_types;
using qm::test::RecordingMemHolder;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Floats = std::vector<float>;
using Ints = std::vector<std::int32_t>;

constexpr int kWaveArray = 537;

// A wave a test owns, as a producer would make it.
struct OwnedWave {
    // mem is built from buffer.get(), so buffer must be initialized first, which the declaration
    // order of the two members ensures. The length is in bytes: 6 floats give 24.
    OwnedWave(const Floats& values, std::int32_t channels)
        : buffer(AllocateSampleBuffer(values.size())),
          mem(buffer.get(), static_cast<std::int32_t>(values.size() * 4), channels) {
        std::memcpy(buffer.get(), values.data(), values.size() * 4);
    }
    SampleBuffer buffer;
    MemData mem;
};

// A null record and one of zero bytes both give an empty vector, so tests that must tell them
// apart compare the pointer.
Floats SamplesOf(const MemData* mem) { return mem ? Floats(mem->data, mem->data + mem->byteLength / 4) : Floats{}; }

class WaveArray : public MidiComponentTest {
protected:
    WaveArray() {
        array = Make(kWaveArray);
        count = Source(*array, 0, kInt);
        index = Source(*array, 3, kInt);
        wave = Source(*array, 4, kMem);
        mono = Source(*array, 6, kBoolean);
        slotsSink = Sink(*array, 0, kMemArray);
        framesSink = Sink(*array, 1, kIntArray);
        channelsSink = Sink(*array, 2, kInt);
    }
    void Fire(WORD input) { array->L2R_TriggerId(synth.NextTriggerId(), input); }
    void Resize(std::int32_t slots) {
        count->intValue = slots;
        Fire(1);
    }
    void StoreAt(std::int32_t at, MemData* mem) {
        index->intValue = at;
        wave->memValue = mem;
        Fire(5);
    }
    // Dereferences the pulled pointer, which relies on the output giving a list even when there
    // are no slots.
    MemArray& Slots() { return *array->R2L_GetMemArray(1, 0); }
    Ints Frames() { return *array->R2L_GetIntArray(1, 1); }

    CInst* array = nullptr;
    ScriptedComponent *count, *index, *wave, *mono, *slotsSink, *framesSink, *channelsSink;
};

TEST_F(WaveArray, StoredWavesTakeTheArraysChannelMode) {
    EXPECT_EQ(array->R2L_GetInt(1, 2), 2) << "stereo after construction";
    EXPECT_TRUE(Slots().empty()) << "an empty list, never null";
    EXPECT_EQ(array->R2L_GetIntArray(1, 0), nullptr);
    Resize(2);
    OwnedWave stereo({1, 3, -2, 4, 0.5f, 0.5f}, 2);
    // Three samples with channels 0 in a stereo array: the slot is marked as 2 channels and has 3
    // / 2 = 1 frame, with the odd sample left over.
    OwnedWave plain({1, 2, 3}, 0);
    StoreAt(0, &stereo.mem);
    StoreAt(1, &plain.mem);
    EXPECT_EQ(SamplesOf(Slots()[0]), (Floats{1, 3, -2, 4, 0.5f, 0.5f})) << "stereo into stereo: unchanged";
    EXPECT_EQ(SamplesOf(Slots()[1]), (Floats{1, 2, 3})) << "channels 0: taken as it is";
    EXPECT_EQ(Slots()[1]->channels, 2);
    EXPECT_NE(Slots()[0]->data, stereo.mem.data) << "a copy of its own";

    mono->boolValue = true;
    Fire(6);
    // (1 + 3) / 2 = 2, (-2 + 4) / 2 = 1 and (0.5 + 0.5) / 2 = 0.5.
    const Floats mixed{2, 1, 0.5f};
    EXPECT_EQ(SamplesOf(Slots()[0]), mixed) << "converted: the mean of each pair";
    EXPECT_EQ(array->R2L_GetInt(1, 2), 1);
    EXPECT_EQ(Frames(), (Ints{3, 1})) << "the frames stay as they were";
    Fire(6);
    EXPECT_EQ(SamplesOf(Slots()[0]), mixed) << "mono twice converts once";
    // One trigger for two firings of the mode input: the second finds the array already mono and
    // sends nothing.
    EXPECT_EQ(channelsSink->triggers.size(), 1u);

    StoreAt(1, &stereo.mem);
    EXPECT_EQ(SamplesOf(Slots()[1]), mixed) << "a stereo wave of 2n into mono: n means";
    EXPECT_EQ(Frames(), (Ints{3, 3}));
    OwnedWave single({7, 8}, 1);
    StoreAt(1, &single.mem);
    EXPECT_EQ(Slots()[1]->channels, 1);

    mono->boolValue = false;
    Fire(6);
    // The means are doubled, so an original pair such as 1 and 3 does not come back.
    EXPECT_EQ(SamplesOf(Slots()[0]), (Floats{2, 2, 1, 1, 0.5f, 0.5f})) << "back to stereo: each sample twice";
    EXPECT_EQ(Slots()[0]->channels, 2);
    StoreAt(1, &single.mem);
    EXPECT_EQ(SamplesOf(Slots()[1]), (Floats{7, 7, 8, 8})) << "mono n into stereo: 2n";
    EXPECT_EQ(Frames(), (Ints{3, 2}));

    const std::size_t sends = slotsSink->triggers.size();
    StoreAt(2, &single.mem);
    StoreAt(-1, &single.mem);
    StoreAt(0, nullptr);
    EXPECT_EQ(slotsSink->triggers.size(), sends) << "outside the slots, or without a wave: nothing";
    EXPECT_EQ(Slots().size(), 2u) << "storing never grows the array";
}

TEST_F(WaveArray, RemovedSlotsGoAfterTheArrayWasSent) {
    Resize(3);
    OwnedWave a({1, 2}, 2);
    for (std::int32_t at : {0, 1, 2}) StoreAt(at, &a.mem);
    // Taken before the resize, because slot 1 can no longer be reached through the list
    // afterwards.
    MemData* second = Slots()[1];
    RecordingMemHolder& holder = *AddScripted<RecordingMemHolder>();
    holder.Hold(second);
    std::vector<int> toldAtSend;
    std::vector<std::size_t> slotsAtSend;
    // Runs inside the send and so sees what a receiver sees: the list already has one slot while
    // the removed record still exists.
    slotsSink->onTrigger = [&](TriggerId id, WORD) {
        toldAtSend.push_back(holder.told);
        slotsAtSend.push_back(slotsSink->In(0).R2L_GetMemArray(id)->size());
    };
    Resize(1);
    EXPECT_EQ(toldAtSend, (std::vector<int>{0}));
    EXPECT_EQ(slotsAtSend, (std::vector<std::size_t>{1}));
    EXPECT_EQ(holder.told, 1) << "slots 1 and 2 destroyed after the send";
    EXPECT_EQ(Frames(), (Ints{1}));
    EXPECT_EQ(framesSink->triggers.size(), 5u) << "three stores, the first resize and this one";

    Resize(1);
    EXPECT_EQ(framesSink->triggers.size(), 5u) << "an unchanged count does nothing";
    Resize(-2);
    EXPECT_TRUE(Slots().empty()) << "a negative count counts as 0";
    Resize(2);
    EXPECT_EQ(Slots(), (MemArray{nullptr, nullptr}));
    StoreAt(1, &a.mem);
    index->intValue = 1;
    Fire(2);
    EXPECT_EQ(Slots()[1], nullptr) << "emptied";
    // An empty slot counts 0 frames.
    EXPECT_EQ(Frames(), (Ints{0, 0}));
}

TEST_F(WaveArray, TheTextListsEverySlot) {
    EXPECT_EQ(array->R2L_GetString(1, 0), CString("Empty wave array"));
    Resize(1);
    EXPECT_EQ(array->R2L_GetString(1, 0), CString("1 Waves\r\nindex\tbytes\tsamples\tchannels\r\n0\t\t<empty>\r\n"));
    Resize(2);
    // 4 floats are 16 bytes, and 4 / 2 channels give the 2 in the samples column.
    OwnedWave a({1, 2, 3, 4}, 2);
    StoreAt(1, &a.mem);
    EXPECT_EQ(array->R2L_GetString(1, 0),
              CString("2 Waves\r\nindex\tbytes\tsamples\tchannels\r\n0\t\t<empty>\r\n1\t\t16\t2\t2\r\n"));
}

TEST_F(WaveArray, StoresItsSlotsByVersion) {
    // Mode 1 and two slots: the first has 2 floats followed by its frame count 2, the second has
    // length 0 and frame count 0.
    const auto current = ArchiveBytes().I32(1).I32(2).I32(2).F32(0.25f).F32(-1).I32(2).I32(0).I32(0).Get();
    struct Case {
        std::int16_t version;
        std::vector<std::uint8_t> record;
        std::int32_t mode;
        Ints frames;
    };
    // Version 87 lacks the frame counts, so 2 floats / mode 1 give 2. Version 84 also lacks the
    // mode, so the new component's stereo stays and 2 / 2 gives 1.
    const Case cases[] = {
        {160, current, 1, {2, 0}},
        {87, ArchiveBytes().I32(1).I32(2).I32(2).F32(0.25f).F32(-1).I32(0).Get(), 1, {2, 0}},
        {84, ArchiveBytes().I32(2).I32(2).F32(0.25f).F32(-1).I32(0).Get(), 2, {1, 0}},
    };
    for (const Case& c : cases) {
        CInst* loaded = Make(kWaveArray);
        ScriptedComponent* sink = Sink(*loaded, 0, kMemArray);
        EXPECT_EQ(LoadFromBytes(c.record, [&](CArchive& ar) { loaded->LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(loaded->R2L_GetInt(1, 2), c.mode) << "v" << c.version << ": v84 keeps the current mode";
        EXPECT_EQ(*loaded->R2L_GetIntArray(1, 1), c.frames) << "v" << c.version << ": v87 computes n / mode";
        const MemArray& slots = *loaded->R2L_GetMemArray(1, 0);
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_EQ(SamplesOf(slots[0]), (Floats{0.25f, -1}));
        EXPECT_EQ(slots[0]->channels, c.mode);
        EXPECT_EQ(slots[1], nullptr);
        loaded->OnLoaded();
        // Counts LoadData and OnLoaded together: the two produce a single send.
        EXPECT_EQ(sink->triggers.size(), 1u);
    }
    CInst* loaded = Make(kWaveArray);
    LoadFromBytes(current, [&](CArchive& ar) { loaded->LoadData(ar, 160); });
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), current);
    // The fixture's own array was not touched in this test, so it writes the state after
    // construction: mode 2 and no slots.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { array->SaveData(ar); }), ArchiveBytes().I32(2).I32(0).Get());

    // A slot count far beyond the data, 9 floats announced with too few bytes behind them, and a
    // negative length. The component already holds the good record, so a load that replaced slots
    // before reading everything would show below.
    for (const auto& broken : {ArchiveBytes().I32(1).I32(1000000).I32(0).Get(),
                               ArchiveBytes().I32(1).I32(1).I32(9).F32(1).I32(9).Get(),
                               ArchiveBytes().I32(1).I32(1).I32(-1).I32(0).Get()}) {
        EXPECT_THROW(LoadFromBytes(broken, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), CArchiveException);
        ASSERT_EQ(loaded->R2L_GetMemArray(1, 0)->size(), 2u) << "a refused record changes nothing";
        EXPECT_EQ(SamplesOf((*loaded->R2L_GetMemArray(1, 0))[0]), (Floats{0.25f, -1}));
    }
}

}  // namespace
