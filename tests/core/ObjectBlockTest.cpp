#include "core/ObjectBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

int g_alive = 0;

struct Counted {
    QM_BLOCK_ALLOCATED
    explicit Counted(int v, bool fail = false) : value(v) {
        if (fail) throw std::runtime_error("constructor");
        ++g_alive;
    }
    ~Counted() { --g_alive; }
    int value;
    char payload[40] = {};
};

struct Larger : Counted {
    QM_BLOCK_ALLOCATED
    using Counted::Counted;
    char more[200] = {};
};

// Objects of one block outlive the block and each other in any order; every one keeps its own
// storage until it is deleted.
TEST(ObjectBlock, ObjectsOutliveTheBlockAndLeaveInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    for (const auto& order : orders) {
        std::vector<std::unique_ptr<Counted>> objects;
        {
            ObjectBlock block(4, sizeof(Counted));
            for (int i = 0; i < 4; ++i) objects.emplace_back(new (block) Counted(i));
            // One leaves while the block still hands out slots.
            objects[order[0]].reset();
        }
        for (int i = 0; i < 4; ++i) {
            if (objects[i]) {
                EXPECT_EQ(objects[i]->value, i);
            }
        }
        for (int i : order) objects[i].reset();
        EXPECT_EQ(g_alive, 0);
    }
}

TEST(ObjectBlock, BeyondItsRoomOrSizeAnObjectIsAllocatedAlone) {
    std::vector<std::unique_ptr<Counted>> objects;
    {
        ObjectBlock block(2, sizeof(Counted));
        for (int i = 0; i < 3; ++i) objects.emplace_back(new (block) Counted(i));
        objects.emplace_back(new (block) Larger(3));
        ObjectBlock empty(0, sizeof(Counted));
        objects.emplace_back(new (empty) Counted(4));
    }
    objects.emplace_back(new Counted(5));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(objects[i]->value, i);
    EXPECT_EQ(g_alive, 6);
    objects.clear();
    EXPECT_EQ(g_alive, 0);
}

TEST(ObjectBlock, AConstructorThatThrowsGivesItsSlotBack) {
    std::unique_ptr<Counted> kept;
    {
        ObjectBlock block(2, sizeof(Counted));
        EXPECT_THROW((void)new (block) Counted(0, true), std::runtime_error);
        kept.reset(new (block) Counted(1));
    }
    EXPECT_EQ(kept->value, 1);
    kept.reset();
    EXPECT_EQ(g_alive, 0);
}

// Storage handed back in runs: objects of two blocks interleaved with ones allocated alone. A block
// stays while an object of it lives on (read afterwards), and goes with its last; under the
// address sanitizer an early or a missing free shows.
TEST(ObjectBlock, ReleasesInRunsGiveEachBlockItsSharesBackOnce) {
    std::vector<Counted*> released;
    std::unique_ptr<Counted> survivor;
    {
        ObjectBlock first(4, sizeof(Counted));
        ObjectBlock second(3, sizeof(Counted));
        released = {new (first) Counted(0), new (first) Counted(1), new Counted(2), new (second) Counted(3),
                    new (second) Counted(4), new (first) Counted(5), new (second) Counted(6)};
        survivor.reset(new (first) Counted(7));
    }
    {
        ObjectBlock::Releases releases;
        for (Counted* object : released) {
            void* storage = object;
            object->~Counted();
            releases.Add(storage);
        }
        releases.Add(nullptr);
    }
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(survivor->value, 7);
    survivor.reset();
    EXPECT_EQ(g_alive, 0);
}

}  // namespace
