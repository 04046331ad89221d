#include "components/frontpanel/CModulePropertiesLink.h"

#include <gtest/gtest.h>

#include "core/CInst.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"

using qm::test::ArchiveBytes;

namespace {

ArchiveBytes& Entry(ArchiveBytes& bytes, float first) {
    return bytes.F32(first).F32(2).F32(3).F32(4).F32(5).F32(6);
}

TEST(ModulePropertiesLink, EdgeFlagsAndCustomRectangleFromVersion157) {
    ArchiveBytes old;
    old.I32(1);
    Entry(old, 1).I32(2).U16(7).U16(0xFFFF);
    CModulePropertiesLink oldLink;
    EXPECT_EQ(qm::test::LoadFromBytes(old.Get(), [&](CArchive& ar) { oldLink.Load(ar, 156); }), 0u);
    ASSERT_EQ(oldLink.snapshot.size(), 1u);
    EXPECT_FALSE(oldLink.snapshot[0].hasCustomRect);
    EXPECT_EQ(oldLink.orderNumbers, (std::vector<std::int16_t>{7, -1}));

    ArchiveBytes current;
    current.I32(2);
    Entry(current, 1).Bytes({1, 0, 1, 0, 1}).F32(10).F32(11).F32(12).F32(13);
    Entry(current, 2).Bytes({0, 0, 0, 1, 0});
    current.I32(0);
    CModulePropertiesLink link;
    EXPECT_EQ(qm::test::LoadFromBytes(current.Get(), [&](CArchive& ar) { link.Load(ar, 160); }), 0u);
    ASSERT_EQ(link.snapshot.size(), 2u);
    EXPECT_TRUE(link.snapshot[0].edges[0] && link.snapshot[0].edges[2] && !link.snapshot[0].edges[1]);
    EXPECT_TRUE(link.snapshot[0].hasCustomRect);
    EXPECT_EQ(link.snapshot[0].customRect.Height, 13.0f);
    EXPECT_TRUE(link.snapshot[1].edges[3]);
    // Saving writes the current form back unchanged.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { link.Save(ar); }), current.Get());
}

TEST(ModulePropertiesLink, AColourComponentWithTwoEntriesGetsThree) {
    CSynth* noEngine = nullptr;
    CInst colour(403, noEngine, nullptr, 0, 0);
    ArchiveBytes bytes;
    bytes.I32(2);
    Entry(bytes, 1).Bytes({0, 0, 0, 0, 0});
    Entry(bytes, 20).Bytes({0, 0, 0, 0, 0});
    bytes.I32(0);
    CModulePropertiesLink link(&colour);
    qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { link.Load(ar, 160); });
    ASSERT_EQ(link.snapshot.size(), 3u);
    EXPECT_EQ(link.snapshot[0].scrollX, 1.0f + 5.0f);
    EXPECT_EQ(link.snapshot[0].viewWidth, 1.0f);
    EXPECT_EQ(link.snapshot[1].scrollX, 1.0f);
    EXPECT_EQ(link.snapshot[1].viewWidth, 5.0f);
    EXPECT_EQ(link.snapshot[2].scrollX, 20.0f);
}

TEST(ModulePropertiesLink, CountsBeyondTheDataAreRefusedAndChangeNothing) {
    CModulePropertiesLink link;
    link.orderNumbers = {3};
    for (const ArchiveBytes& bytes : {ArchiveBytes().I32(-1), ArchiveBytes().I32(0x10000000), ArchiveBytes().I32(0).I32(5).U16(1)}) {
        EXPECT_THROW(qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { link.Load(ar, 160); }), CArchiveException);
        EXPECT_EQ(link.orderNumbers, (std::vector<std::int16_t>{3}));
    }
}

}  // namespace
