/*
 * Checks the components that hold or read arrays of 32-bit integers: one edited by triggers, one
 * forced to a size, a history, a lookup by index and two conversions to Mem. The tests set
 * scripted sources, trigger an input and then pull the outputs. Sinks count the triggers sent,
 * which shows which outputs an edit reports on. Records are loaded from and saved to bytes in
 * memory, with the version number deciding what a record is expected to hold.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Ints = std::vector<std::int32_t>;

// Type ids as Make takes them.
enum : int { kEditable = 336, kFixedSize = 615, kHistory = 611, kGetAt = 337, kToFloatMem = 458, kToIntMem = 490 };

class IntArrays : public MidiComponentTest {
protected:
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(synth.NextTriggerId(), input); }
    // A null array reads as an empty one here, so a test that must tell the two apart has to look
    // at the pointer itself.
    static Ints ArrayOf(CInst& component, WORD output = 0) {
        const Ints* array = component.R2L_GetIntArray(1, output);
        return array ? *array : Ints{};
    }
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // The version is handed to the component apart from the bytes, so the same record can be
    // loaded as if it came from different versions.
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version) {
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
};

TEST_F(IntArrays, EditableArrayEditsLikeItsFloatTwinAndReadsAsLines) {
    CInst* array = Make(kEditable);
    ScriptedComponent* value = Source(*array, 0, kInt);
    ScriptedComponent* index = Source(*array, 1, kInt);
    const auto sinks = Sinks(*array, 3, kInt);
    value->intValue = -7;
    index->intValue = 2;
    // Input 2 sets the value at the index. Index 2 is past the end of the empty array, so it grows
    // to 0, 0, -7.
    Trigger(*array, 2);
    index->intValue = 0;
    value->intValue = 5;
    // Input 5 inserts at the index: the 5 goes in front and the three others move up by one.
    Trigger(*array, 5);
    EXPECT_EQ(ArrayOf(*array), (Ints{5, 0, 0, -7}));
    // Output 2 gives the size. Pulled as a string, output 0 gives one number per line, with a line
    // end after the last one too.
    EXPECT_EQ(array->R2L_GetInt(1, 2), 4);
    EXPECT_STREQ(array->R2L_GetString(1, 0).GetString(), "5\r\n0\r\n0\r\n-7\r\n");
    index->intValue = 1;
    // Input 6 removes the element at the index, here the first of the two zeros.
    Trigger(*array, 6);
    EXPECT_EQ(ArrayOf(*array), (Ints{5, 0, -7}));
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{3, 3, 3}));
    // Input 3 clears the array. Output 1 gets no trigger from this, while the three edits before
    // it were sent on all three outputs.
    Trigger(*array, 3);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{4, 3, 4})) << "clear: array and size";
}

TEST_F(IntArrays, TheIdSentIsRefreshedAfterThePulls) {
    CInst* array = Make(kEditable);
    TriggerId lastPull = 0;
    ScriptedComponent* value = Source(*array, 0, kInt);
    // Notes the id under which the component asks for the value, to compare it with the id it
    // sends afterwards.
    value->onGetInt = [&](TriggerId id, WORD) {
        lastPull = id;
        return 3;
    };
    ScriptedComponent* sink = Sink(*array, 0, kIntArray);
    const TriggerId incoming = synth.NextTriggerId();
    array->L2R_TriggerId(incoming, 2);
    ASSERT_EQ(sink->triggers.size(), 1u);
    // Ids grow in this order: the incoming one, the one of the pull, the one sent on.
    EXPECT_GT(lastPull, incoming);
    EXPECT_GT(sink->triggers[0].id, lastPull);
}

TEST_F(IntArrays, OnlyLinkingTheContentsInputLoadsAtOnce) {
    CInst* array = Make(kEditable);
    const auto sinks = Sinks(*array, 3, kInt);
    ScriptedComponent* trigger = AddScripted();
    trigger->AddOutput(kTrigger);
    // The links are made one at a time because the linking itself is under test. The trigger goes
    // to the set input first, so that a value of 9 would show up at once if linking set anything.
    ConnectAndNotify(*root(), trigger->Out(0), InputOf(*array, 2));
    ScriptedComponent* value = AddScripted();
    value->AddOutput(kInt);
    value->intValue = 9;
    ConnectAndNotify(*root(), value->Out(0), InputOf(*array, 0));
    EXPECT_TRUE(ArrayOf(*array).empty()) << "linking the set input sets nothing";
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{0, 0, 0}));

    Ints source{4, 5, 6};
    ScriptedComponent* contents = AddScripted();
    contents->AddOutput(kIntArray);
    contents->intArray = &source;
    // Input 4 takes a whole array. Linking it copies the source without a trigger and sends on all
    // three outputs.
    ConnectAndNotify(*root(), contents->Out(0), InputOf(*array, 4));
    EXPECT_EQ(ArrayOf(*array), source);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1}));
}

TEST_F(IntArrays, FixedSizeHistoryAndGetAt) {
    CInst* fixed = Make(kFixedSize);
    Ints source{1, 2};
    Source(*fixed, 0, kIntArray)->intArray = &source;
    Source(*fixed, 1, kInt)->intValue = 4;
    Source(*fixed, 2, kInt)->intValue = -1;
    // Input 1 is the wanted size and input 2 the filler: two elements brought to size 4 get -1
    // twice.
    Trigger(*fixed, 3);
    EXPECT_EQ(ArrayOf(*fixed), (Ints{1, 2, -1, -1}));

    CInst* history = Make(kHistory);
    ScriptedComponent* size = Source(*history, 0, kInt);
    ScriptedComponent* value = Source(*history, 1, kInt);
    ScriptedComponent* oldestFirst = Source(*history, 3, kBoolean);
    size->intValue = 2;
    Trigger(*history, 0);
    for (std::int32_t v : {7, 8}) {
        value->intValue = v;
        Trigger(*history, 2);
    }
    EXPECT_EQ(ArrayOf(*history), (Ints{8, 7}));
    // The order is looked up when the array is read: flipping the flag turns 8, 7 into 7, 8 with
    // no trigger between.
    oldestFirst->boolValue = true;
    EXPECT_EQ(ArrayOf(*history), (Ints{7, 8}));
    oldestFirst->boolValue = false;
    size->intValue = 1;
    Trigger(*history, 0);
    EXPECT_EQ(ArrayOf(*history), (Ints{8})) << "shrinking drops the oldest";

    CInst* getAt = Make(kGetAt);
    Ints values{10, 20, 30};
    Source(*getAt, 0, kIntArray)->intArray = &values;
    ScriptedComponent* index = Source(*getAt, 1, kInt);
    // Indexes run from 0 to 2 for three values. Index 3 and index -1 give 0 and not the nearest
    // element.
    for (const auto& [at, want] : std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 30}, {3, 0}, {-1, 0}, {0, 10}}) {
        index->intValue = at;
        Trigger(*getAt, 2);
        EXPECT_EQ(getAt->R2L_GetInt(1, 0), want) << "index " << at;
    }
}

TEST_F(IntArrays, RecordsByVersion) {
    // A record is the element count followed by the elements, 32 bits each. 70000 would not
    // survive being stored in 16 bits.
    const auto array = ArchiveBytes().I32(2).I32(-3).I32(70000).Get();
    struct Case {
        int typeId;
        std::int16_t version;
        std::vector<std::uint8_t> record;
        Ints loaded;
    };
    const Case cases[] = {
        {kEditable, 160, array, {-3, 70000}},
        {kEditable, 89, array, {-3, 70000}},
        {kFixedSize, 78, array, {-3, 70000}},
        {kHistory, 78, array, {-3, 70000}},
    };
    for (const Case& c : cases) {
        CInst* component = Make(c.typeId);
        Load(*component, c.record, c.version);
        EXPECT_EQ(*component->R2L_GetIntArray(1, 0), c.loaded) << c.typeId << " v" << c.version;
        // Saving must give back the bytes that were loaded, whichever version they were loaded as.
        EXPECT_EQ(Saved(*component), c.record) << c.typeId;
    }

    CInst* old = Make(kEditable);
    Load(*old, {}, 88);
    EXPECT_TRUE(ArrayOf(*old).empty()) << "a version-88 record holds no array";
    EXPECT_EQ(Saved(*old), ArchiveBytes().I32(0).Get());
    // The count promises three elements but one follows, so the load must throw instead of filling
    // up the rest.
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().I32(3).I32(1).Get(), [&](CArchive& ar) { old->LoadData(ar, 160); }),
                 CArchiveException);

    CInst* getAt = Make(kGetAt);
    // From version 94 on the record holds the last value itself, so it can be read before anything
    // is linked.
    Load(*getAt, ArchiveBytes().I32(-12).Get(), 94);
    EXPECT_EQ(getAt->R2L_GetInt(1, 0), -12);
    Ints values{4, 5};
    Source(*getAt, 0, kIntArray)->intArray = &values;
    Source(*getAt, 1, kInt)->intValue = 1;
    // A version-93 record is empty. The sources are linked before the load because OnLoaded then
    // fetches the value through them: index 1 of 4, 5 is 5.
    Load(*getAt, {}, 93);
    getAt->OnLoaded();
    EXPECT_EQ(getAt->R2L_GetInt(1, 0), 5) << "older records take the value after the load";
}

TEST_F(IntArrays, ConvertedToMem) {
    Ints values{1, -2, 3};
    CInst* toFloat = Make(kToFloatMem);
    Source(*toFloat, 0, kIntArray)->intArray = &values;
    CInst* toInt = Make(kToIntMem);
    Source(*toInt, 0, kIntArray)->intArray = &values;
    ScriptedComponent* sink = Sink(*toInt, 0, kMem);
    Trigger(*toFloat, 0);
    Trigger(*toInt, 0);

    const MemData* floats = toFloat->R2L_GetMem(1, 0);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats->byteLength, 12);
    EXPECT_EQ(floats->channels, 1);
    // This component converts the numbers to floats; the other one copies the integers bit by bit
    // into the same 12 bytes, which is why that result is compared as raw memory.
    EXPECT_EQ(std::vector<float>(floats->data, floats->data + 3), (std::vector<float>{1.0f, -2.0f, 3.0f}));
    const MemData* ints = toInt->R2L_GetMem(1, 0);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->byteLength, 12);
    EXPECT_EQ(ints->channels, 1);
    EXPECT_EQ(std::memcmp(ints->data, values.data(), 12), 0) << "the same 12 bytes";

    values.clear();
    // Starts as a pointer that is not null, so the check below fails if the sink is never
    // triggered.
    const MemData* pulledDuringSend = ints;
    sink->onTrigger = [&](TriggerId id, WORD) { pulledDuringSend = sink->In(0).R2L_GetMem(id); };
    Trigger(*toInt, 0);
    EXPECT_EQ(pulledDuringSend, nullptr) << "an empty array gives no Mem, already during the send";
    EXPECT_EQ(toInt->R2L_GetMem(1, 0), nullptr);
}

}  // namespace
