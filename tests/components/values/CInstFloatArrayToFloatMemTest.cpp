/*
 * Feeds a float array to the component under test and pulls the memory record it makes from it.
 * Each trigger replaces the record, and recording holders registered on the old one show when they
 * are told that it goes. The order matters: the new record is sent on first, and only then are the
 * old holders released.
 */
#include <cstring>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "support/MidiComponents.h"
#include "support/RecordingMemHolder.h"

namespace {

using namespace connector_types;

using RecordingHolder = qm::test::RecordingMemHolder;

class ArrayToMem : public MidiComponentTest {
protected:
    ArrayToMem() {
        toMem = Make(457);
        // The source keeps a pointer to the vector, so a test changes the values and triggers
        // again without linking anew.
        Source(*toMem, 0, kFloatArray)->floatArray = &values;
        sink = Sink(*toMem, 0, kMem);
    }
    // The container owns the holder, and the returned pointer stays valid only while it remains
    // there.
    RecordingHolder* Holder(std::int16_t typeId) {
        return static_cast<RecordingHolder*>(
            root()->GetContents().AddComponent(std::make_unique<RecordingHolder>(&synth, root(), typeId)));
    }
    void Trigger() { toMem->L2R_TriggerId(synth.NextTriggerId(), 0); }

    std::vector<float> values;
    CInst* toMem = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST_F(ArrayToMem, CopiesTheArrayIntoAlignedMonoMemory) {
    values = {1, 2, 3};
    Trigger();
    MemData* mem = toMem->R2L_GetMem(1, 0);
    ASSERT_NE(mem, nullptr);
    // Three floats of 4 bytes. The length leaves out the zero padding.
    EXPECT_EQ(mem->byteLength, 12);
    EXPECT_EQ(mem->channels, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mem->data) % 16, 0u);
    EXPECT_EQ(std::vector<float>(mem->data, mem->data + 3), values);
    EXPECT_EQ(mem->data[3], 0.0f) << "zero-filled to the next 16 bytes";
}

TEST_F(ArrayToMem, AnEmptyArrayGivesNoValue) {
    values = {1};
    Trigger();
    values.clear();
    Trigger();
    // The record of the first trigger must not linger, yet the sink is triggered both times.
    EXPECT_EQ(toMem->R2L_GetMem(1, 0), nullptr);
    EXPECT_EQ(sink->triggers.size(), 2u);
}

TEST_F(ArrayToMem, ReplacingSendsTheNewValueBeforeTheOldHoldersAreTold) {
    values = {1, 2};
    Trigger();
    MemData* old = toMem->R2L_GetMem(1, 0);
    RecordingHolder* parts = Holder(362);
    RecordingHolder* mipmap = Holder(448);
    parts->Hold(old);
    parts->Hold(old);
    mipmap->Hold(old);

    values = {5, 6, 7};
    MemData* pulledDuringSend = nullptr;
    // Starts at -1, so a callback that never ran cannot pass for a count of 0.
    int toldDuringSend = -1;
    // Runs inside Trigger, at the moment of the send, and so sees the state between the new record
    // and the release of the old one.
    sink->onTrigger = [&](TriggerId id, WORD) {
        pulledDuringSend = sink->In(0).R2L_GetMem(id);
        toldDuringSend = parts->told;
    };
    Trigger();
    ASSERT_NE(pulledDuringSend, nullptr);
    EXPECT_NE(pulledDuringSend, old);
    EXPECT_EQ(pulledDuringSend->byteLength, 12) << "the new record";
    EXPECT_EQ(toldDuringSend, 0) << "the old record goes after the send";
    EXPECT_EQ(parts->told, 1) << "once, though registered twice";
    EXPECT_EQ(parts->source, nullptr);
    EXPECT_EQ(mipmap->told, 1);
    EXPECT_EQ(mipmap->source, nullptr) << "the mipmap holder forgets its source too";
}

TEST_F(ArrayToMem, DestroyingTheProducerTellsTheHolders) {
    CInst* producer = Make(457);
    Source(*producer, 0, kFloatArray)->floatArray = &values;
    values = {1};
    producer->L2R_TriggerId(synth.NextTriggerId(), 0);
    RecordingHolder* parts = Holder(362);
    parts->Hold(producer->R2L_GetMem(1, 0));
    Unlink(lastLink);
    // RemoveComponent hands ownership back, and reset destroys the producer at once, so the checks
    // below see the result of its destructor.
    root()->GetContents().RemoveComponent(producer).reset();
    EXPECT_EQ(parts->told, 1);
    EXPECT_EQ(parts->source, nullptr);
}

}  // namespace
