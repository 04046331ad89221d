/*
 * Checks the scalar variables, which hold four lanes of float, int or double: their sizes, texts,
 * placement in memory and archive records. Each also carries a list of references made of code
 * offset, stage and addend; AddReference appends to it, LoadReferences replaces it, and saving and
 * cloning take it along. Records are built by hand for several archive versions, because the
 * layout of lanes and references depends on the version passed to Load.
 */
#include "asm/CVar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "asm/CVarDouble.h"
#include "asm/CVarFloat.h"
#include "asm/CVarInt.h"
#include "asm/CompiledCodeUnit.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

TEST(CVarScalar, ByteAndElementSizesByKind) {
    CVarFloat f(nullptr, "f", 0, 0, 0, 0);
    CVarInt i(nullptr, "i", 0, 0, 0, 0);
    CVarDouble d(nullptr, "d", 0, 0, 0, 0);
    EXPECT_EQ(f.GetByteSize(), 16);
    EXPECT_EQ(i.GetByteSize(), 16);
    EXPECT_EQ(d.GetByteSize(), 32);
    EXPECT_EQ(d.GetElementSize(), 8);
    EXPECT_EQ(f.GetKind(), CVarKindFloat);
    EXPECT_EQ(i.GetKind(), CVarKindInt);
    EXPECT_EQ(d.GetKind(), CVarKindDouble);
}

TEST(CVarScalar, TextsOfLanesAndReferences) {
    CVarInt k(nullptr, "k", 1, -1, 0, 7);
    EXPECT_EQ(k.GetText(), "k={1,-1,0,7}\r\n");
    EXPECT_EQ(k.GetReferencesText(), "");
    k.AddReference(20, 0, 1);
    k.AddReference(7, 4, 0);
    // Entries print as stage.offset in the order they were added, not sorted; the addend 4 of the
    // second one does not appear.
    EXPECT_EQ(k.GetReferencesText(), "  1.20,0.7,\r\n");
    EXPECT_EQ(k.GetText(), "k={1,-1,0,7}\r\n  1.20,0.7,\r\n");
    CVarFloat f(nullptr, "x", 1.5f, 0, -2, 0.25f);
    EXPECT_EQ(f.GetText(), "x={1.500000,0.000000,-2.000000,0.250000}\r\n");
}

TEST(CVarScalar, GetReferenceOutsideTheListIsNull) {
    CVarFloat f(nullptr, "f", 0, 0, 0, 0);
    f.AddReference(3, 8, 2);
    ASSERT_NE(f.GetReference(0), nullptr);
    EXPECT_EQ(f.GetReference(0)->addend, 8);
    EXPECT_EQ(f.GetReference(0)->stage, 2);
    // Both -1 and the count itself are outside the list and give null, so callers can probe an
    // index without checking the count first.
    EXPECT_EQ(f.GetReference(-1), nullptr);
    EXPECT_EQ(f.GetReference(1), nullptr);
}

TEST(CVarScalar, WriteDataAndWriteLanePlaceLanesAtTheDataOffset) {
    CVarDouble d(nullptr, "d", 1, 2, 3, 4);
    // The lanes take bytes 8 to 39, which makes byte 40 the first one behind them.
    d.SetDataOffset(8);
    std::array<std::uint8_t, 48> area{};
    std::uint8_t* base = area.data();
    d.WriteData(0, base);
    double lanes[4];
    std::memcpy(lanes, area.data() + 8, 32);
    EXPECT_EQ(lanes[0], 1);
    EXPECT_EQ(lanes[3], 4);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(area[40], 0);
    CVarInt i(nullptr, "i", 9, 8, 7, 6);
    area.fill(0);
    // With the default data offset of 0, lane 2 lands at bytes 8 to 11, and lane 0 keeps the zero
    // from the fill.
    i.WriteLane(0, base, 2);
    std::int32_t values[4];
    std::memcpy(values, area.data(), 16);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[2], 7);
}

TEST(CVarScalar, Version141RecordWithOneLaneFillsAllFourAndSaveWritesFour) {
    // At version 141 the record holds one value for all lanes. Saving writes four, so the record
    // changes layout when it is loaded and stored again.
    auto bytes = ArchiveBytes().ShortString("v").F32(2.5f).I32(64).U16(0).Get();
    CVarFloat f(nullptr, "", 0, 0, 0, 0);
    LoadFromBytes(bytes, [&](CArchive& ar) { f.Load(ar, 141); });
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(f.GetLane(lane), 2.5f);
    EXPECT_EQ(f.GetDataOffset(), 64);
    auto saved = StoreToBytes([&](CArchive& ar) { f.Save(ar); });
    auto expected = ArchiveBytes().U8(1).ShortString("v").F32(2.5f).F32(2.5f).F32(2.5f).F32(2.5f).I32(64).U16(0).Get();
    EXPECT_EQ(saved, expected);
}

struct ReferenceCase {
    int version;
    std::vector<std::uint8_t> entry;
    // Braces fill this as code offset, stage, addend, while AddReference takes code offset,
    // addend, stage.
    CodeVarReference expected;
};

TEST(CVarReferences, EntryLayoutsByArchiveVersion) {
    // Version 38 has a signed 16-bit code offset, so FE FF is -2; version 39 widens it to 32 bits.
    // Up to 139 the addend is an unsigned byte counted in units of 4, so 0xFF becomes 255 * 4 =
    // 1020. From 140 it is a signed 32-bit byte count, so FC FF FF FF is -4.
    const ReferenceCase cases[] = {
        {38, {0xFE, 0xFF, 0x02, 0x03}, {-2, 2, 12}},
        {39, {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02}, {-2, 1, 8}},
        {139, {0x10, 0x00, 0x00, 0x00, 0x03, 0xFF}, {16, 3, 1020}},
        {140, {0x10, 0x00, 0x00, 0x00, 0x03, 0xFC, 0xFF, 0xFF, 0xFF}, {16, 3, -4}},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.version);
        ArchiveBytes bytes;
        bytes.U16(1);
        for (std::uint8_t b : c.entry) bytes.U8(b);
        CVarFloat f(nullptr, "f", 0, 0, 0, 0);
        // This entry has to be gone after loading, which shows that LoadReferences replaces the
        // list instead of appending to it.
        f.AddReference(99, 99, 0);
        std::size_t left = LoadFromBytes(bytes.Get(), [&](CArchive& ar) { f.LoadReferences(ar, c.version); });
        EXPECT_EQ(left, 0u);
        // Has to stop the test on failure, because GetReference returns null for an index outside
        // the list and the next lines dereference it.
        ASSERT_EQ(f.GetReferenceCount(), 1);
        EXPECT_EQ(f.GetReference(0)->codeOffset, c.expected.codeOffset);
        EXPECT_EQ(f.GetReference(0)->stage, c.expected.stage);
        EXPECT_EQ(f.GetReference(0)->addend, c.expected.addend);
    }
}

TEST(CVarReferences, NegativeCountReadsNothingAndEmptiesTheList) {
    CVarInt i(nullptr, "i", 0, 0, 0, 0);
    i.AddReference(1, 2, 3);
    // The count is read as a signed 16-bit number, so 0xFFFF is -1. It is treated like an empty
    // list, and the old entry is dropped.
    LoadFromBytes(ArchiveBytes().U16(0xFFFF).Get(), [&](CArchive& ar) { i.LoadReferences(ar, 160); });
    EXPECT_EQ(i.GetReferenceCount(), 0);
}

TEST(CVarReferences, ShortRecordRaisesEndOfFile) {
    CVarInt i(nullptr, "i", 0, 0, 0, 0);
    // The count announces two references but the bytes end after the first, so reading the second
    // runs past the end and throws.
    auto bytes = ArchiveBytes().U16(2).I32(5).U8(1).I32(0).Get();
    EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { i.LoadReferences(ar, 160); }), CArchiveException);
}

TEST(CVarScalar, SaveLoadRoundTripAndCloneKeepOffsetAndReferences) {
    CVarDouble d(nullptr, "dd", 0.5, -1, 2, 1e10);
    d.SetDataOffset(96);
    d.AddReference(12, -8, 3);
    auto saved = StoreToBytes([&](CArchive& ar) { d.Save(ar); });
    ASSERT_EQ(saved[0], CVarKindDouble);
    CVarDouble loaded(nullptr, "", 0, 0, 0, 0);
    saved.erase(saved.begin());
    LoadFromBytes(saved, [&](CArchive& ar) { loaded.Load(ar, 160); });
    EXPECT_EQ(loaded.GetText(), d.GetText());
    EXPECT_EQ(loaded.GetDataOffset(), 96);

    // Declared before the clone so that it outlives it; the clone keeps a pointer to its owner.
    CompiledCodeUnit other;
    std::unique_ptr<CVar> clone = d.Clone(&other);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetOwner(), &other);
    EXPECT_EQ(clone->GetKind(), CVarKindDouble);
    EXPECT_EQ(clone->GetDataOffset(), 96);
    EXPECT_EQ(clone->GetText(), d.GetText());
}

}  // namespace
