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

}  // namespace
