/*
 * Runs LinkList beside a std::vector through the same changes and compares them after each one,
 * then counts the memory blocks a growing list takes. The links are invented addresses that serve
 * as distinct values and are not followed. The first test covers order and contents, the second
 * the promise that a single link is held without an allocation.
 */
#include "core/LinkList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/AllocationCounter.h"

namespace {

// Link(1) is address 16 and Link(2) is 32, so different numbers give different, aligned pointers.
// Counting starts at 1 because Link(0) would be null.
CLink* Link(std::uintptr_t n) { return reinterpret_cast<CLink*>(n * 16); }

// Every step that changes a list, run on the list and on a vector beside it: the list holds the
// same links in the same order after each step, across the move from inside the list to the heap
// and back down to one.
TEST(LinkList, EveryChangeLeavesTheLinksInTheOrderAVectorWouldHave) {
    enum Step { Append, InsertFront, InsertMiddle, EraseFront, EraseLast, EraseRange, PopBack, Clear };
    // A run must keep enough links for its next step. The last one appends seven, and three range
    // erases leave 5, 3 and 1 for the final EraseFront.
    const std::vector<std::vector<Step>> runs = {
        {Append, Append, Append, Append, Append, EraseFront, EraseLast, PopBack, PopBack, PopBack, Append},
        {InsertFront, InsertFront, InsertMiddle, Append, InsertMiddle, EraseRange, InsertFront, EraseFront},
        {Append, PopBack, Append, InsertFront, InsertFront, InsertFront, InsertMiddle, InsertMiddle, Clear, Append},
        {Append, Append, Append, Append, Append, Append, Append, EraseRange, EraseRange, EraseRange, EraseFront},
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        LinkList list;
        std::vector<CLink*> expected;
        std::uintptr_t next = 1;
        for (std::size_t s = 0; s < runs[r].size(); ++s) {
            switch (runs[r][s]) {
                case Append:
                    list.push_back(Link(next));
                    // The number moves on in the vector's call, so that both containers receive
                    // the same link.
                    expected.push_back(Link(next++));
                    break;
                case InsertFront:
                    list.insert(list.begin(), Link(next));
                    expected.insert(expected.begin(), Link(next++));
                    break;
                case InsertMiddle:
                    list.insert(list.begin() + list.size() / 2, Link(next));
                    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(expected.size() / 2), Link(next++));
                    break;
                case EraseFront:
                    list.erase(list.begin());
                    expected.erase(expected.begin());
                    break;
                case EraseLast:
                    list.erase(list.end() - 1);
                    expected.erase(expected.end() - 1);
                    break;
                case EraseRange:
                    // Takes out the second and third links, so at least three must be present; the
                    // front one stays.
                    list.erase(list.begin() + 1, list.begin() + 3);
                    expected.erase(expected.begin() + 1, expected.begin() + 3);
                    break;
                case PopBack:
                    list.pop_back();
                    expected.pop_back();
                    break;
                case Clear:
                    list.clear();
                    expected.clear();
                    break;
            }
            // A mismatch ends the test here, since the later steps would start from lists that
            // already differ.
            ASSERT_EQ(list, expected) << "run " << r << ", step " << s;
            ASSERT_EQ(list.size(), expected.size());
            ASSERT_EQ(list.empty(), expected.empty());
            if (!expected.empty()) {
                EXPECT_EQ(list.front(), expected.front());
                EXPECT_EQ(list.back(), expected.back());
            }
            EXPECT_EQ(list.ToVector(), expected);
        }
    }
}

TEST(LinkList, OneLinkTakesNoMemoryAndTheSecondTakesSomeOnce) {
    LinkList list;
    std::size_t afterOne = 0;
    std::size_t afterThree = 0;
    {
        // Both totals are read inside this scope and checked after it, which keeps the vector
        // built for the comparison out of the count.
        qm::test::CountedAllocations counted;
        list.push_back(Link(1));
        list.erase(list.begin());
        // Refilling the list after it was emptied must also cost nothing.
        list.insert(list.begin(), Link(2));
        afterOne = qm::test::CountedAllocationTotal();
        list.push_back(Link(3));
        // The total stays at 1 because this third link fits in the block taken for the second.
        list.push_back(Link(4));
        afterThree = qm::test::CountedAllocationTotal();
    }
    EXPECT_EQ(afterOne, 0u);
    EXPECT_EQ(afterThree, 1u);
    EXPECT_EQ(list, (std::vector<CLink*>{Link(2), Link(3), Link(4)}));
    EXPECT_THROW(list.at(3), std::out_of_range);
    EXPECT_EQ(list.at(2), Link(4));
}

}  // namespace
