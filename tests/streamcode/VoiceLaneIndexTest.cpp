/*
 * Checks that a VoiceLaneIndex still finds voices after many starts and ends. Voice v of a round
 * belongs to process v / 4 and lane v % 4, and Find must return both.
 */
#include "streamcode/VoiceLaneIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "streamcode/CPolySoundProcess.h"
#include "streamcode/CPolySoundProcessList.h"

namespace {

TEST(VoiceLaneIndex, ManyStartsAndEndsKeepEveryLiveVoiceFindable) {
    CPolySoundProcessList list(nullptr);
    CProcessDataArea area(true);
    std::vector<std::unique_ptr<CPolySoundProcess>> processes;
    for (int p = 0; p < 300; ++p) {
        processes.push_back(std::make_unique<CPolySoundProcess>(&list, area));
        processes.back()->SetSequence(static_cast<std::uint64_t>(p));
    }
    VoiceLaneIndex index;
    // Rounds of starts and ends leave tombstones behind; the table grows and reuses them.
    for (int round = 0; round < 20; ++round) {
        // Each round has its own block of 10000 ids, so voices from early rounds stay findable.
        // 1200 are added and the even ones removed, leaving 600.
        for (int v = 0; v < 1200; ++v) index.Add(round * 10000 + v, processes[static_cast<std::size_t>(v / 4)].get(), v % 4);
        for (int v = 0; v < 1200; v += 2) index.Remove(round * 10000 + v, processes[static_cast<std::size_t>(v / 4)].get(), v % 4);
    }
    EXPECT_EQ(index.GetCount(), 20u * 600u);
    int lane = -1;
    // Voice 7 is in process 7 / 4 = 1, lane 3; voice 6 was removed, and Find then sets lane to -1.
    EXPECT_EQ(index.Find(19 * 10000 + 7, lane), processes[1].get());
    EXPECT_EQ(lane, 3);
    EXPECT_EQ(index.Find(19 * 10000 + 6, lane), nullptr);
    EXPECT_EQ(lane, -1);
    // A removal that names another lane removes nothing.
    index.Remove(5 * 10000 + 1, processes[0].get(), 2);
    EXPECT_EQ(index.Find(5 * 10000 + 1, lane), processes[0].get());
    index.Clear();
    EXPECT_EQ(index.Find(5 * 10000 + 1, lane), nullptr);
    EXPECT_EQ(index.GetCount(), 0u);
}

}  // namespace
