/*
 * Checks the components that create, cut, copy, read, write and analyse Mem values, blocks of
 * bytes with a channel count. Tests own their source memory through a small struct or take it from
 * a producer component, then trigger a component and compare the bytes it gives out. Much of this
 * is about lifetime: a Mem is passed as a plain pointer, so a component must switch its output and
 * send before the old record goes, and whoever keeps a pointer must be told when the record is
 * destroyed. Loading and saving are checked by version.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MemProducer.h"
#include "support/MidiComponents.h"
#include "support/RecordingMemHolder.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::MemProducer;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

// Type ids as Make takes them.
enum : int {
    kCreate = 344, kCopy = 1181, kSection = 1180, kInfo = 1182, kReadByte = 378, kWriteByte = 380,
    kToFloatArray = 1179, kEnvelope = 347, kGetAt = 346, kArrayGetAt = 361
};

// A Mem value a test owns: its bytes in aligned memory, as a producer would make it.
struct OwnedMem {
    // The size is rounded up to whole floats, plus one spare. Three bytes get two floats, that is
    // 8 bytes, so a test may look at the byte just after the end, and an empty value still has an
    // address.
    OwnedMem(const Bytes& bytes, std::int32_t channels = 1)
        : buffer(AllocateSampleBuffer((bytes.size() + 3) / 4 + 1)),
          mem(buffer.get(), static_cast<std::int32_t>(bytes.size()), channels) {
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
    }
    // Packs the floats as raw bytes, so the byte length is four times their number whatever the
    // channel count says.
    static OwnedMem OfFloats(const Floats& values, std::int32_t channels = 1) {
        Bytes bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return OwnedMem(bytes, channels);
    }
    // Reads through the record, so it shows what a component wrote into the memory after it was
    // made.
    Bytes Contents() const {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(mem.data);
        return Bytes(begin, begin + mem.byteLength);
    }
    // Must stay declared before mem: members are built in this order, and mem takes its address
    // from the buffer.
    SampleBuffer buffer;
    MemData mem;
};

using Holder = qm::test::RecordingMemHolder;

class MemComponents : public MidiComponentTest {
protected:
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(synth.NextTriggerId(), input); }
    // No Mem and a Mem of 0 bytes look the same here, so tests check the pointer for null first
    // where it matters.
    static Bytes ContentsOf(const MemData* mem) {
        if (!mem) return {};
        const auto* begin = reinterpret_cast<const std::uint8_t*>(mem->data);
        return Bytes(begin, begin + mem->byteLength);
    }
    // The root component owns the producer from here on; the pointer returned is for use by the
    // test and must not be deleted.
    MemProducer* ArrayProducer() {
        return static_cast<MemProducer*>(
            root()->GetContents().AddComponent(std::make_unique<MemProducer>(&synth, root(), kMemArray)));
    }
    // Null reads as empty, as in the bytes helper above.
    static Floats ArrayOf(CInst& component, WORD output = 0) {
        const Floats* array = component.R2L_GetFloatArray(1, output);
        return array ? *array : Floats{};
    }
};

TEST_F(MemComponents, CreateMakesZeroedMemoryAndFreesTheOldAfterTheSend) {
    CInst* create = Make(kCreate);
    ScriptedComponent* size = Source(*create, 0, kInt);
    ScriptedComponent* stereo = Source(*create, 3, kBoolean);
    ScriptedComponent* sink = Sink(*create, 0, kMem);
    size->intValue = 100;
    // Input 1 creates the memory from the size on input 0; input 2 frees it and input 3 applies
    // the stereo flag.
    Trigger(*create, 1);
    MemData* first = create->R2L_GetMem(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->byteLength, 100);
    EXPECT_EQ(first->channels, 1);
    EXPECT_EQ(ContentsOf(first), Bytes(100, 0));
    // The samples start on a 16-byte boundary, which aligned SSE loads require.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first->data) % 16, 0u);

    Holder* holder = AddScripted<Holder>();
    // The holder counts how often it is told that the record it holds is going away.
    holder->Hold(first);
    size->intValue = 0;
    // -1 and the old pointer are values the callback cannot leave behind if all is well, so a send
    // that never happens makes the checks fail.
    int toldDuringSend = -1;
    MemData* pulledDuringSend = first;
    sink->onTrigger = [&](TriggerId id, WORD) {
        toldDuringSend = holder->told;
        pulledDuringSend = sink->In(0).R2L_GetMem(id);
    };
    Trigger(*create, 1);
    EXPECT_EQ(pulledDuringSend, nullptr) << "a size of 0 makes the output null";
    // While the trigger travels, the output is already null but the old record still exists, so a
    // receiver can let go of it in time.
    EXPECT_EQ(toldDuringSend, 0);
    EXPECT_EQ(holder->told, 1) << "the old record goes after the send";

    size->intValue = 8;
    stereo->boolValue = true;
    Trigger(*create, 1);
    ASSERT_NE(create->R2L_GetMem(1, 0), nullptr);
    EXPECT_EQ(create->R2L_GetMem(1, 0)->channels, 2);
    Trigger(*create, 2);
    EXPECT_EQ(create->R2L_GetMem(1, 0), nullptr) << "freed";
    // A negative size acts like 0 and makes no memory.
    size->intValue = -5;
    Trigger(*create, 1);
    EXPECT_EQ(create->R2L_GetMem(1, 0), nullptr);
    // Counted first, so that the check is about this one trigger and not about the sends before
    // it.
    const std::size_t sends = sink->triggers.size();
    Trigger(*create, 0);
    EXPECT_EQ(sink->triggers.size(), sends) << "the size alone does nothing";
}

TEST_F(MemComponents, TheStereoFlagChangesOnlyTheChannelCount) {
    CInst* create = Make(kCreate);
    Source(*create, 0, kInt)->intValue = 16;
    ScriptedComponent* stereo = Source(*create, 3, kBoolean);
    ScriptedComponent* sink = Sink(*create, 0, kMem);
    Trigger(*create, 3);
    EXPECT_TRUE(sink->triggers.empty()) << "without memory the flag does nothing";
    Trigger(*create, 1);
    MemData* mono = create->R2L_GetMem(1, 0);
    ASSERT_NE(mono, nullptr);
    mono->data[0] = 0.5f;
    // The address is kept apart because the record mono points to is replaced below, while the
    // samples stay.
    float* const data = mono->data;
    Holder* parts = AddScripted<Holder>();
    parts->Hold(mono);

    // Switching the flag makes a new record over the same memory: the sample written above is
    // still there, and the byte length does not change.
    stereo->boolValue = true;
    Trigger(*create, 3);
    MemData* now = create->R2L_GetMem(1, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->channels, 2);
    EXPECT_EQ(now->data, data) << "the same memory";
    EXPECT_EQ(now->byteLength, 16);
    EXPECT_EQ(now->data[0], 0.5f);
    EXPECT_EQ(parts->told, 1) << "a holder of the old record is told";
    // One send came from creating the memory and one from the flag; the first flag trigger,
    // without memory, added none.
    EXPECT_EQ(sink->triggers.size(), 2u);
}

TEST_F(MemComponents, CreateStoresItsBytes) {
    // The record holds the byte count, the channel count and then the bytes. Five bytes show that
    // the length need not be a multiple of a float.
    const auto stored = ArchiveBytes().I32(5).I32(2).Bytes({1, 2, 3, 4, 0xFF}).Get();
    struct Case {
        std::int16_t version;
        std::vector<std::uint8_t> record;
        std::int32_t channels;
        std::vector<std::uint8_t> saved;
    };
    // The channel count is in the record from version 106 on. A version-105 record goes straight
    // from the count to the bytes and loads as mono, and saving it writes the newer form with a 1
    // added.
    const Case cases[] = {
        {160, stored, 2, stored},
        {106, stored, 2, stored},
        {105, ArchiveBytes().I32(5).Bytes({1, 2, 3, 4, 0xFF}).Get(), 1, ArchiveBytes().I32(5).I32(1).Bytes({1, 2, 3, 4, 0xFF}).Get()},
    };
    for (const Case& c : cases) {
        CInst* create = Make(kCreate);
        ScriptedComponent* sink = Sink(*create, 0, kMem);
        EXPECT_EQ(LoadFromBytes(c.record, [&](CArchive& ar) { create->LoadData(ar, c.version); }), 0u);
        const MemData* mem = create->R2L_GetMem(1, 0);
        ASSERT_NE(mem, nullptr);
        EXPECT_EQ(mem->channels, c.channels) << "v" << c.version;
        EXPECT_EQ(ContentsOf(mem), (Bytes{1, 2, 3, 4, 0xFF}));
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { create->SaveData(ar); }), c.saved);
        // The receiver sees exactly one trigger for the whole load, after OnLoaded.
        create->OnLoaded();
        EXPECT_EQ(sink->triggers.size(), 1u) << "sent once loaded";
    }

    CInst* create = Make(kCreate);
    // Without memory the record is just a count of 0; no channel count follows.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { create->SaveData(ar); }), ArchiveBytes().I32(0).Get());
    EXPECT_EQ(LoadFromBytes(stored, [&](CArchive& ar) { create->LoadData(ar, 160); }), 0u);
    const MemData* kept = create->R2L_GetMem(1, 0);
    // The first record promises six bytes and has five, the second has a negative count, and the
    // third claims almost 2 GiB with nothing behind it.
    for (const auto& broken : {ArchiveBytes().I32(6).I32(1).Bytes({1, 2, 3, 4, 5}).Get(), ArchiveBytes().I32(-1).Get(),
                               ArchiveBytes().I32(INT32_MAX).I32(1).Get()}) {
        EXPECT_THROW(LoadFromBytes(broken, [&](CArchive& ar) { create->LoadData(ar, 160); }), CArchiveException);
        // The same pointer, not just equal bytes: the old value may be replaced only after the new
        // record has been read in full.
        EXPECT_EQ(create->R2L_GetMem(1, 0), kept) << "a refused record changes nothing";
    }
}

TEST_F(MemComponents, SectionCopiesARunWithTheSourcesChannels) {
    // Two channels but an odd-sized run below: start and length count bytes, not frames.
    OwnedMem source(Bytes{10, 11, 12, 13, 14, 15}, 2);
    CInst* section = Make(kSection);
    Source(*section, 0, kMem)->memValue = &source.mem;
    ScriptedComponent* start = Source(*section, 1, kInt);
    ScriptedComponent* length = Source(*section, 2, kInt);
    struct Case {
        std::int32_t start, length;
        std::optional<Bytes> want;
    };
    // A length of 0 or less means up to the end, so 1, -1 gives the last five bytes. A length that
    // is too long is cut. A negative start counts as 0 and does not shorten the run: -3, 2 gives
    // bytes 0 and 1. A start at or after the end gives no Mem at all.
    const Case cases[] = {
        {0, 0, Bytes{10, 11, 12, 13, 14, 15}}, {2, 3, Bytes{12, 13, 14}}, {4, 10, Bytes{14, 15}},
        {-3, 2, Bytes{10, 11}},                {1, -1, Bytes{11, 12, 13, 14, 15}},
        {6, 1, std::nullopt},                  {9, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        start->intValue = c.start;
        length->intValue = c.length;
        Trigger(*section, 3);
        const MemData* cut = section->R2L_GetMem(1, 0);
        if (!c.want) {
            EXPECT_EQ(cut, nullptr) << c.start << "," << c.length;
            continue;
        }
        ASSERT_NE(cut, nullptr) << c.start << "," << c.length;
        EXPECT_EQ(ContentsOf(cut), *c.want) << c.start << "," << c.length;
        EXPECT_EQ(cut->channels, 2);
        // The section has its own memory, so it does not depend on the source staying alive.
        EXPECT_NE(cut->data, source.mem.data) << "a copy";
    }
}

TEST_F(MemComponents, BytesAreReadAndWrittenOnlyInside) {
    OwnedMem mem(Bytes{0xFF, 7, 0});
    CInst* reader = Make(kReadByte);
    ScriptedComponent* memSource = Source(*reader, 0, kMem);
    ScriptedComponent* position = Source(*reader, 1, kInt);
    memSource->memValue = &mem.mem;
    struct Case {
        std::int32_t position, want;
    };
    // Bytes are read as unsigned, so FF is 255. A position outside gives 9999, which is no byte
    // value and differs from the -9999 for a missing Mem or another output.
    for (const Case& c : {Case{0, 255}, Case{1, 7}, Case{-1, 9999}, Case{3, 9999}}) {
        position->intValue = c.position;
        EXPECT_EQ(reader->R2L_GetInt(1, 0), c.want) << "position " << c.position;
    }
    EXPECT_EQ(reader->R2L_GetInt(1, 1), -9999);
    memSource->memValue = nullptr;
    EXPECT_EQ(reader->R2L_GetInt(1, 0), -9999) << "without a Mem";

    CInst* writer = Make(kWriteByte);
    Source(*writer, 0, kMem)->memValue = &mem.mem;
    ScriptedComponent* at = Source(*writer, 1, kInt);
    ScriptedComponent* value = Source(*writer, 2, kInt);
    // The second field is the value to write here. 0x1AB leaves AB at position 2 and -2 leaves FE
    // at position 0; the positions -1 and 3 lie just outside and must change nothing.
    for (const Case& c : {Case{2, 0x1AB}, Case{-1, 5}, Case{3, 5}, Case{0, -2}}) {
        at->intValue = c.position;
        value->intValue = c.want;
        Trigger(*writer, 3);
    }
    EXPECT_EQ(mem.Contents(), (Bytes{0xFE, 7, 0xAB})) << "the low 8 bits, nothing outside";
    // Position 3 is in the spare part of the buffer, so a write past the end would show up here.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(mem.buffer.get())[3], 0) << "the byte after the end stays";
}

TEST_F(MemComponents, CopyIsCutAtTheDestinationsEnd) {
    struct Case {
        std::int32_t offset;
        Bytes source, want;
    };
    // At offset 2 just two of the four source bytes fit. Offset 4 is the end itself and copies
    // nothing. A negative offset counts as 0 and the source is still taken from its first byte, so
    // -2 puts the 9 at the front.
    const Case cases[] = {
        {1, {1, 2}, {0, 1, 2, 0}},
        {2, {1, 2, 3, 4}, {0, 0, 1, 2}},
        {4, {1}, {0, 0, 0, 0}},
        {-2, {9}, {9, 0, 0, 0}},
        {0, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        OwnedMem destination(Bytes{0, 0, 0, 0});
        OwnedMem source(c.source);
        CInst* copy = Make(kCopy);
        Source(*copy, 0, kMem)->memValue = &destination.mem;
        Source(*copy, 1, kInt)->intValue = c.offset;
        Source(*copy, 2, kMem)->memValue = &source.mem;
        // Input 3 does the copy. The destination Mem is changed in place, which is why the result
        // is read from the test's own memory.
        Trigger(*copy, 3);
        EXPECT_EQ(destination.Contents(), c.want) << "offset " << c.offset;
    }
}

TEST_F(MemComponents, InfoGivesTheAddressInTwoHalves) {
    OwnedMem mem(Bytes(24, 0), 2);
    CInst* info = Make(kInfo);
    ScriptedComponent* source = Source(*info, 0, kMem);
    const auto sinks = Sinks(*info, 4, kInt);
    source->memValue = &mem.mem;
    Trigger(*info, 0);
    // Both halves go through an unsigned type. A low half with its top bit set would otherwise be
    // widened as a negative number and overwrite the high half.
    const auto high = static_cast<std::uint32_t>(info->R2L_GetInt(1, 0));
    const auto low = static_cast<std::uint32_t>(info->R2L_GetInt(1, 1));
    EXPECT_EQ((static_cast<std::uint64_t>(high) << 32) | low, reinterpret_cast<std::uintptr_t>(mem.mem.data));
    EXPECT_EQ(info->R2L_GetInt(1, 2), 24);
    EXPECT_EQ(info->R2L_GetInt(1, 3), 2);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1, 1}));

    source->memValue = nullptr;
    // Relinking reads the source again and sends on all four outputs. The trigger on input 1 after
    // it adds nothing, so the counts stop at 2.
    info->L2R_ReLink(synth.NextTriggerId(), 0);
    for (WORD output : {0, 1, 2, 3}) EXPECT_EQ(info->R2L_GetInt(1, output), 0) << "relinked to nothing";
    Trigger(*info, 1);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{2, 2, 2, 2})) << "other inputs do nothing";
}

TEST_F(MemComponents, FloatsOfAMemAsAnArray) {
    OwnedMem mem = OwnedMem::OfFloats({1, 2, 3, 4, 5}, 2);
    CInst* toArray = Make(kToFloatArray);
    Source(*toArray, 0, kMem)->memValue = &mem.mem;
    ScriptedComponent* start = Source(*toArray, 1, kInt);
    ScriptedComponent* count = Source(*toArray, 2, kInt);
    ScriptedComponent* sink = Sink(*toArray, 0, kFloatArray);
    struct Case {
        std::int32_t start, count;
        Floats want;
    };
    // Start and count are in single floats, not frames: the two channels have no effect. A count
    // of 0 takes the rest, 3, 9 is cut to the last two, and a start of -1 counts as 0. A start at
    // the end gives an empty array, which is still sent.
    const Case cases[] = {{0, 0, {1, 2, 3, 4, 5}}, {1, 2, {2, 3}}, {3, 9, {4, 5}}, {-1, 1, {1}}, {5, 1, {}}};
    for (const Case& c : cases) {
        start->intValue = c.start;
        count->intValue = c.count;
        Trigger(*toArray, 3);
        EXPECT_EQ(ArrayOf(*toArray), c.want) << c.start << "," << c.count;
        // The same output pulled as an integer gives the number of floats.
        EXPECT_EQ(toArray->R2L_GetInt(1, 0), static_cast<std::int32_t>(c.want.size()));
    }
    EXPECT_EQ(sink->triggers.size(), std::size(cases)) << "sent in every case";
}

TEST_F(MemComponents, EnvelopePerBlockOfFrames) {
    CInst* envelope = Make(kEnvelope);
    ScriptedComponent* source = Source(*envelope, 0, kMem);
    ScriptedComponent* perPoint = Source(*envelope, 1, kInt);
    const auto sinks = Sinks(*envelope, 5, kFloatArray);
    OwnedMem mono = OwnedMem::OfFloats({1, -2, 3, 0, 5, 6, -7, 8, 9, -1});
    source->memValue = &mono.mem;
    perPoint->intValue = 4;
    Trigger(*envelope, 1);
    EXPECT_EQ(envelope->R2L_GetInt(1, 4), 3) << "blocks of 4, 4 and 2 frames";
    // Outputs 0 and 1 are the lowest and highest left sample of each block, 2 and 3 the same for
    // the right. The first block is 1, -2, 3, 0 and gives -2 and 3; the last has just 9 and -1.
    EXPECT_EQ(ArrayOf(*envelope, 0), (Floats{-2, -7, -1}));
    EXPECT_EQ(ArrayOf(*envelope, 1), (Floats{3, 8, 9}));
    EXPECT_EQ(ArrayOf(*envelope, 2), ArrayOf(*envelope, 0)) << "mono: right is left";
    EXPECT_EQ(ArrayOf(*envelope, 3), ArrayOf(*envelope, 1));
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1, 1, 1}));

    // Six floats make three frames: left is 1, 2, 0.5 and right is -1, -3, 4. The block size of
    // 100 is larger than that, so one short block covers them all.
    OwnedMem stereo = OwnedMem::OfFloats({1, -1, 2, -3, 0.5f, 4}, 0);
    source->memValue = &stereo.mem;
    perPoint->intValue = 100;
    Trigger(*envelope, 0);
    EXPECT_EQ(ArrayOf(*envelope, 0), (Floats{0.5f})) << "channels 0 read as stereo; one block of all 3 frames";
    EXPECT_EQ(ArrayOf(*envelope, 1), (Floats{2}));
    EXPECT_EQ(ArrayOf(*envelope, 2), (Floats{-3}));
    EXPECT_EQ(ArrayOf(*envelope, 3), (Floats{4}));

    // A block size of 0 gives no points at all.
    perPoint->intValue = 0;
    Trigger(*envelope, 1);
    EXPECT_EQ(envelope->R2L_GetInt(1, 4), 0);
    EXPECT_TRUE(ArrayOf(*envelope, 0).empty());
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{3, 3, 3, 3, 3})) << "sent also when empty";
    // Output 4 carries the number of points, so it has no array to give.
    EXPECT_EQ(envelope->R2L_GetFloatArray(1, 4), nullptr);
}

TEST_F(MemComponents, GetAtForgetsAnEntryThatIsDestroyed) {
    MemProducer* producer = ArrayProducer();
    CInst* getAt = Make(kGetAt);
    ConnectComponents(*root(), OutputOf(*producer, 0), InputOf(*getAt, 0));
    ScriptedComponent* index = Source(*getAt, 1, kInt);
    const auto sinks = Sinks(*getAt, 2, kMem);
    // Replacing the array must not trigger by itself, so that taking an entry and losing it can be
    // seen apart.
    producer->sendOnReplace = false;
    producer->ReplaceArray({MemProducer::Samples{{1, 2}}, std::nullopt, MemProducer::Samples{{3}}});
    index->intValue = 2;
    const TriggerId incoming = synth.NextTriggerId();
    // Input 2 takes the entry at the index: entry 2 is one float, 4 bytes. Entry 1 is empty on
    // purpose.
    getAt->L2R_TriggerId(incoming, 2);
    const MemData* entry = getAt->R2L_GetMem(1, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->byteLength, 4);
    ASSERT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    EXPECT_GT(sinks[0]->triggers[0].id, incoming);
    EXPECT_GT(sinks[1]->triggers[0].id, sinks[0]->triggers[0].id) << "a new id on output 0, another on output 1";
    index->intValue = 1;
    // Index 1 would be the empty entry, so taking it would turn the output to null.
    Trigger(*getAt, 1);
    EXPECT_EQ(getAt->R2L_GetMem(1, 0), entry) << "the index alone takes nothing";
    index->intValue = 2;

    producer->ReplaceArray({MemProducer::Samples{{9}}});
    // The component keeps a plain pointer to an entry it does not own. If it did not hear of the
    // entry's end, this pull would return a pointer to freed memory.
    EXPECT_EQ(getAt->R2L_GetMem(1, 0), nullptr) << "the array's owner destroyed the entry without a send";
    producer->Resend();
    EXPECT_EQ(getAt->R2L_GetMem(1, 0), nullptr) << "index 2 is outside the new array";
    // A new array arriving on input 0 makes it take the entry again, now at index 0 of the
    // single-entry array.
    index->intValue = 0;
    producer->Resend();
    ASSERT_NE(getAt->R2L_GetMem(1, 0), nullptr);
    EXPECT_EQ(getAt->R2L_GetMem(1, 0)->data[0], 9.0f);
}

TEST_F(MemComponents, ArrayGetAtLooksUpOnEveryPull) {
    MemProducer* producer = ArrayProducer();
    CInst* getAt = Make(kArrayGetAt);
    ConnectComponents(*root(), OutputOf(*producer, 0), InputOf(*getAt, 0));
    ScriptedComponent* index = Source(*getAt, 1, kInt);
    ScriptedComponent* sink = Sink(*getAt, 0, kMem);
    producer->sendOnReplace = false;
    producer->ReplaceArray({MemProducer::Samples{{1}}, MemProducer::Samples{{2, 3}}});
    // No trigger is sent before these pulls: unlike the component of the test above, this one
    // keeps no entry and goes to the array and the index each time. Entry 1 has two floats, so 8
    // bytes.
    for (const auto& [at, bytes] : std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 8}, {0, 4}}) {
        index->intValue = at;
        ASSERT_NE(getAt->R2L_GetMem(1, 0), nullptr);
        EXPECT_EQ(getAt->R2L_GetMem(1, 0)->byteLength, bytes);
    }
    // The array has two entries, so 2 is the first index past the end.
    for (std::int32_t at : {2, -1}) {
        index->intValue = at;
        EXPECT_EQ(getAt->R2L_GetMem(1, 0), nullptr) << at;
    }
    const TriggerId id = synth.NextTriggerId();
    getAt->L2R_TriggerId(id, 1);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, id) << "the incoming id passes on";
}

}  // namespace
