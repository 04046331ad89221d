/*
 * Drives queue and stack components for floats, ints and strings through their numbered inputs and
 * outputs. A test puts a value on a scripted source at input 0, triggers input 1 to push it, then
 * reads the head at output 0, the count at output 1 and the contents at output 2. Input 2 pops,
 * input 3 clears, and input 4 of the float kinds takes a whole array. Sinks on the outputs count
 * the triggers sent, and byte records check loading and saving.
 */
#include <cstdint>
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

constexpr int kFloatQueue = 559, kFloatStack = 238, kIntQueue = 587, kIntStack = 588, kStringQueue = 589,
              kStringStack = 590;

class Queues : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(Fresh(), input); }
    // A float queue or stack with a value source and sinks on its three outputs.
    CInst* MakeFloats(int typeId) {
        // Overwrites value and sinks, so Push and Counts(sinks) work on the collection made last;
        // finish checking one before making the next.
        CInst* made = Make(typeId);
        value = Source(*made, 0, kFloat);
        sinks = {Sink(*made, 0, kFloat), Sink(*made, 1, kInt), Sink(*made, 2, kFloatArray)};
        return made;
    }
    void Push(CInst& component, float v) {
        // The value has to be set before the trigger, because the component pulls it from the
        // source while it handles the push.
        value->floatValue = v;
        Trigger(component, 1);
    }
    float Head(CInst& component) { return component.R2L_GetFloat(Fresh(), 0); }
    std::vector<float> Array(CInst& component) {
        const std::vector<float>* array = component.R2L_GetFloatArray(Fresh(), 2);
        // A null array turns into {-1}, so a test that expects an empty array fails if the
        // component returns none.
        return array ? *array : std::vector<float>{-1};
    }
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
        // Zero is the number of bytes left over: the record must be read to its end, not just
        // without an exception.
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }

    ScriptedComponent* value = nullptr;
    std::vector<ScriptedComponent*> sinks;
};

TEST_F(Queues, QueueAndStackOrders) {
    struct Case {
        int typeId;
        float head;
        std::vector<float> array;
        float headAfterPop;
        std::vector<float> arrayAfterPop;
    };
    // After pushing 1, 2, 3 the queue's head is 1 and the stack's is 3. Output 2 lists the
    // contents head first for both, so popping drops the first array element.
    const Case cases[] = {
        {kFloatQueue, 1, {1, 2, 3}, 2, {2, 3}},
        {kFloatStack, 3, {3, 2, 1}, 2, {2, 1}},
    };
    for (const Case& c : cases) {
        CInst* collection = MakeFloats(c.typeId);
        for (float v : {1.0f, 2.0f, 3.0f}) Push(*collection, v);
        EXPECT_EQ(Head(*collection), c.head) << c.typeId;
        EXPECT_EQ(collection->R2L_GetInt(Fresh(), 1), 3);
        EXPECT_EQ(Array(*collection), c.array);
        Trigger(*collection, 2);
        EXPECT_EQ(Head(*collection), c.headAfterPop);
        EXPECT_EQ(Array(*collection), c.arrayAfterPop);
        // Three pushes and one pop make four triggers per output; the reads in between add none.
        EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{4, 4, 4})) << "each change sends on all three";
    }
}

// The first element of the new array becomes the head even for a stack: {7, 8, 9} gives head 7,
// and a pop leaves {8, 9}. The 99 pushed before must be gone.
TEST_F(Queues, ReplacingTheContentsKeepsTheArraysOrder) {
    for (int typeId : {kFloatQueue, kFloatStack}) {
        CInst* collection = MakeFloats(typeId);
        Push(*collection, 99);
        std::vector<float> replacement{7, 8, 9};
        // The source keeps a pointer to the local vector, which therefore has to outlive the
        // trigger below.
        Source(*collection, 4, kFloatArray)->floatArray = &replacement;
        Trigger(*collection, 4);
        EXPECT_EQ(Head(*collection), 7) << typeId;
        EXPECT_EQ(Array(*collection), replacement);
        Trigger(*collection, 2);
        EXPECT_EQ(Head(*collection), 8);
        EXPECT_EQ(Array(*collection), (std::vector<float>{8, 9}));
    }
}

TEST_F(Queues, LinkingAnArrayReplacesAtOnceAndUnlinkingChangesNothing) {
    CInst* stack = MakeFloats(kFloatStack);
    ScriptedComponent* source = AddScripted();
    source->AddOutput(kFloatArray);
    std::vector<float> replacement{4, 5};
    source->floatArray = &replacement;
    // No trigger is sent here; making the link is enough for the stack to take over {4, 5}.
    CLink* link = ConnectAndNotify(*root(), source->Out(0), InputOf(*stack, 4));
    EXPECT_EQ(Array(*stack), replacement);
    Unlink(link);
    EXPECT_EQ(Array(*stack), replacement);
    Trigger(*stack, 4);
    EXPECT_EQ(Array(*stack), replacement) << "no array: nothing happens";
    // The one trigger per output comes from the linking; neither the unlinking nor the trigger
    // without an array added another.
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1}));

    ScriptedComponent* pushSource = AddScripted();
    pushSource->AddOutput(kTrigger);
    ConnectAndNotify(*root(), pushSource->Out(0), InputOf(*stack, 1));
    EXPECT_EQ(stack->R2L_GetInt(Fresh(), 1), 2) << "linking the push input pushes nothing";
}

// A pop that removes nothing is silent, while a clear reports itself even if there was nothing to
// remove.
TEST_F(Queues, EmptyPopSendsNothingAndEmptyClearSendsOnAllThree) {
    CInst* queue = MakeFloats(kFloatQueue);
    Trigger(*queue, 2);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{0, 0, 0}));
    Trigger(*queue, 3);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1}));
    Trigger(*queue, 0);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1})) << "the value input alone does nothing";
    EXPECT_EQ(Head(*queue), 0);
    EXPECT_EQ(Array(*queue), std::vector<float>{});
    // Output 0 carries a single value, so asking it for an array gives null, unlike output 2,
    // which gives an empty array.
    EXPECT_EQ(queue->R2L_GetFloatArray(Fresh(), 0), nullptr);
}

TEST_F(Queues, IntAndStringCollections) {
    CInst* ints = Make(kIntStack);
    ScriptedComponent* intValue = Source(*ints, 0, kInt);
    for (std::int32_t v : {5, 6}) {
        intValue->intValue = v;
        Trigger(*ints, 1);
    }
    EXPECT_EQ(ints->R2L_GetInt(Fresh(), 0), 6);
    EXPECT_EQ(ints->R2L_GetInt(Fresh(), 1), 2);
    // Output 2 holds the array; read as a plain int it gives 0, not the count or the head.
    EXPECT_EQ(ints->R2L_GetInt(Fresh(), 2), 0);
    ASSERT_NE(ints->R2L_GetIntArray(Fresh(), 2), nullptr);
    EXPECT_EQ(*ints->R2L_GetIntArray(Fresh(), 2), (std::vector<std::int32_t>{6, 5}));

    CInst* strings = Make(kStringQueue);
    EXPECT_EQ(strings->R2L_GetString(Fresh(), 0), CString(""));
    EXPECT_EQ(strings->R2L_GetInt(Fresh(), 1), 0);
    ScriptedComponent* text = Source(*strings, 0, kString);
    for (const char* v : {"x", "y"}) {
        text->stringValue = v;
        Trigger(*strings, 1);
    }
    EXPECT_EQ(strings->R2L_GetString(Fresh(), 0), CString("x"));
    EXPECT_EQ(*strings->R2L_GetStringArray(Fresh(), 2), (std::vector<CString>{"x", "y"}));
}

// The record holds the count and then the elements in push order, a, b, c, whereas output 2 lists
// the top first, c, b, a. Loading must therefore leave the last element read on top.
TEST_F(Queues, StackIsStoredBottomToTop) {
    CInst* stack = Make(kStringStack);
    ScriptedComponent* text = Source(*stack, 0, kString);
    for (const char* v : {"a", "b", "c"}) {
        text->stringValue = v;
        Trigger(*stack, 1);
    }
    const auto record = ArchiveBytes().I32(3).ShortString("a").ShortString("b").ShortString("c").Get();
    EXPECT_EQ(Saved(*stack), record);
    CInst* loaded = Make(kStringStack);
    Load(*loaded, record);
    EXPECT_EQ(loaded->R2L_GetString(Fresh(), 0), CString("c"));
    EXPECT_EQ(*loaded->R2L_GetStringArray(Fresh(), 2), (std::vector<CString>{"c", "b", "a"}));

    CInst* queue = Make(kIntQueue);
    const auto ints = ArchiveBytes().I32(2).I32(10).I32(20).Get();
    // A queue's record starts with its head, so 10 comes out first. Loaded as version 78, the
    // contents are saved again as the same bytes.
    Load(*queue, ints, 78);
    EXPECT_EQ(queue->R2L_GetInt(Fresh(), 0), 10);
    EXPECT_EQ(Saved(*queue), ints);
}

TEST_F(Queues, FloatStackRecordsBeforeVersion110HoldNoContents) {
    CInst* stack = Make(kFloatStack);
    // At version 109 not even a count is read, so an empty record loads; from 110 on the count and
    // the elements follow.
    Load(*stack, {}, 109);
    EXPECT_EQ(stack->R2L_GetInt(Fresh(), 1), 0);
    Load(*stack, ArchiveBytes().I32(1).F32(2.5f).Get(), 110);
    EXPECT_EQ(Head(*stack), 2.5f);
}

TEST_F(Queues, BadCountsAreRefusedBeforeAnythingIsAllocated) {
    // In order: a negative count, a huge one, three elements announced but two present, a count
    // with nothing behind it, and too few bytes for a count. The third also fails for strings: its
    // float bytes read as two empty strings and then a length of 0x80 with only five bytes left.
    const std::vector<std::uint8_t> records[] = {
        ArchiveBytes().I32(-1).Get(),
        ArchiveBytes().I32(0x7FFFFFFF).Get(),
        ArchiveBytes().I32(3).F32(1).F32(2).Get(),
        ArchiveBytes().I32(1).Get(),
        ArchiveBytes().U8(1).Get(),
    };
    for (int typeId : {kFloatQueue, kFloatStack, kIntQueue, kIntStack, kStringQueue, kStringStack}) {
        for (const auto& record : records) {
            CInst* collection = Make(typeId);
            EXPECT_THROW(LoadFromBytes(record, [&](CArchive& ar) { collection->LoadData(ar, 160); }), CArchiveException)
                << typeId;
            // Elements read before the record ran out must not stay in the collection.
            EXPECT_EQ(collection->R2L_GetInt(Fresh(), 1), 0) << "nothing half-read";
        }
    }
}

TEST_F(Queues, FloatQueuePullsWithTheArrivingIdOthersWithAFreshOne) {
    CInst* queue = MakeFloats(kFloatQueue);
    TriggerId pulled = 0;
    // The comma expression notes the id of the pull and then returns 1.0f as the pushed value.
    value->onGetFloat = [&](TriggerId id, WORD) { return pulled = id, 1.0f; };
    const TriggerId id = Fresh();
    queue->L2R_TriggerId(id, 1);
    EXPECT_EQ(pulled, id);
    CInst* stack = MakeFloats(kFloatStack);
    // MakeFloats has put a new source into value, so the hook must be set again. Of the other
    // kinds, the float stack is the one tried here.
    value->onGetFloat = [&](TriggerId pull, WORD) { return pulled = pull, 1.0f; };
    const TriggerId other = Fresh();
    stack->L2R_TriggerId(other, 1);
    EXPECT_NE(pulled, other);
}

}  // namespace
