/*
 * Checks the link between MemData records and the holders registered on them. A holder registered
 * twice is removed in one call, and is told once when the record dies, whether by delete or
 * through ClearWaveArray. SourceHolder logs these calls in told, so the tests can compare pointers
 * after the records are gone.
 */
#include "asm/MemData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A holder that keeps its source until it is told the source goes.
struct SourceHolder : IMemDataHolder {
    MemData* source = nullptr;
    std::vector<MemData*> told;
    void OnMemDataDeleted(MemData* record) override {
        told.push_back(record);
        if (record == source) source = nullptr;
    }
};

TEST(MemDataHolders, RemoveTakesEveryRegistration) {
    SourceHolder a, b;
    MemData mem;
    mem.AddHolder(&a);
    mem.AddHolder(&b);
    mem.AddHolder(&a);
    mem.RemoveHolder(&a);
    EXPECT_EQ(mem.holders, std::vector<IMemDataHolder*>{&b});
    mem.RemoveHolder(&a);
    EXPECT_EQ(mem.holders.size(), 1u) << "removing an absent holder changes nothing";
}

TEST(MemDataHolders, DestroyingTellsEachHolderOnce) {
    SourceHolder a, b;
    std::vector<float> samples(4);
    // The samples belong to the vector, which outlives the record, so deleting the record must
    // leave them alone.
    auto* mem = new MemData(samples.data(), 16, 1);
    a.source = b.source = mem;
    mem->AddHolder(&b);
    mem->AddHolder(&a);
    mem->AddHolder(&b);
    delete mem;
    EXPECT_EQ(a.told.size(), 1u);
    EXPECT_EQ(b.told.size(), 1u);
    EXPECT_EQ(a.source, nullptr);
    EXPECT_EQ(b.source, nullptr);
}

TEST(MemDataHolders, ClearWaveArrayTellsTheHoldersOfEveryEntry) {
    SourceHolder holder;
    MemArray entries;
    std::vector<float*> buffers;
    for (int i = 0; i < 2; ++i) {
        buffers.push_back(AllocateSampleBuffer(4));
        entries.push_back(new MemData(buffers.back(), 16, 1));
        entries.back()->AddHolder(&holder);
    }
    // Null entries must be passed over, as they have no holders to tell.
    entries.push_back(nullptr);
    buffers.push_back(nullptr);
    // Copied before the clear, which empties entries; later just the pointer values are compared,
    // never followed.
    const std::vector<MemData*> expected(entries.begin(), entries.begin() + 2);
    ClearWaveArray(entries, buffers);
    EXPECT_EQ(holder.told, expected);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(buffers.empty());
}

TEST(SampleBuffers, AreAlignedZeroedAndNullForNothing) {
    EXPECT_EQ(AllocateSampleBuffer(0), nullptr);
    SampleBuffer buffer(AllocateSampleBuffer(3));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % 16, 0u);
    // Reads index 3 although 3 elements were asked for, since the size is rounded up to 4.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 0.0f) << "the rounded-up area is zeroed too";
}

}  // namespace
