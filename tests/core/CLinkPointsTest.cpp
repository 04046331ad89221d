/*
 * Checks the bend-point list at its limits: the cap on its length, indexes outside it, and
 * coordinates that wrap. PointsOf copies a list into pairs so that one comparison covers both
 * values and order.
 */
#include "core/CLinkPoints.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<int, int>> PointsOf(const CLinkPoints& points) {
    std::vector<std::pair<int, int>> result;
    for (int i = 0; i < points.GetCount(); ++i) result.emplace_back(points.GetX(i), points.GetY(i));
    return result;
}

TEST(CLinkPoints, TheAppendBeyondTheLastPointIsIgnored) {
    CLinkPoints points;
    // 16383 points make 32766 coordinates, the most whole pairs an int16 count can hold.
    for (int i = 0; i < 16383; ++i) points.Add(static_cast<std::int16_t>(i), 1);
    EXPECT_EQ(points.GetCount(), 16383);
    points.Add(-1, -1);
    EXPECT_EQ(points.GetCount(), 16383);
    EXPECT_EQ(points.GetX(16382), 16382);
    // Inserting is held to the same bound, so the record's int16 value count never overflows.
    points.Insert(0, -1, -1);
    EXPECT_EQ(points.GetCount(), 16383);
    EXPECT_EQ(points.GetX(0), 0);
}

TEST(CLinkPoints, InsertRemoveAndSetKeepToTheRange) {
    CLinkPoints points;
    points.Insert(0, 9, 9);  // nothing to insert before
    EXPECT_EQ(points.GetCount(), 0);
    points.Add(1, 2);
    points.Add(3, 4);
    // A negative index inserts at the front; index 2 then puts (7, 8) before (3, 4).
    points.Insert(-5, 5, 6);
    points.Insert(2, 7, 8);
    points.Insert(4, 0, 0);  // not below the count
    EXPECT_EQ(PointsOf(points), (std::vector<std::pair<int, int>>{{5, 6}, {1, 2}, {7, 8}, {3, 4}}));
    points.Remove(1);
    // Three points remain after the first removal, so index 3 is already outside.
    points.Remove(3);
    points.Remove(-1);
    points.Set(0, -7, -8);
    points.Set(3, 1, 1);
    EXPECT_EQ(PointsOf(points), (std::vector<std::pair<int, int>>{{-7, -8}, {7, 8}, {3, 4}}));
    EXPECT_EQ(points.GetX(3), 0);
    EXPECT_EQ(points.GetY(-1), 0);
}

TEST(CLinkPoints, OffsetMovesEveryPointAndWraps) {
    CLinkPoints points;
    points.Add(1, 2);
    points.Add(32767, -32768);
    // 32767 + 1 wraps to -32768, and -32768 - 1 to 32767.
    points.Offset(1, -1);
    EXPECT_EQ(PointsOf(points), (std::vector<std::pair<int, int>>{{2, 1}, {-32768, 32767}}));
    points.Clear();
    EXPECT_EQ(points.GetCount(), 0);
}

}  // namespace
