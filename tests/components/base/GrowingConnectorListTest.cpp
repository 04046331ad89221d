/*
 * Exercises a connector list that grows as its connectors get links and shrinks as they lose them,
 * with dropped connectors kept in a pool. A test component lays the list over its own inputs and
 * adjusts it whenever their links change, so connecting, disconnecting and reattaching drive it. A
 * reattached link may lead to a pooled connector, which must then return as the same object at its
 * old index.
 */
#include "components/base/GrowingConnectorList.h"

#include <gtest/gtest.h>

#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

// A component whose inputs are one growing list at x 2, and one output to feed them from.
class ListOwner : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    GrowingConnectorList<CConnectorIn> list{*this, m_inputs, 2};
    void OnInputLinksChanged(WORD) override {
        // Together the two calls leave one free input after the last linked one: with only input 0
        // linked the list holds two.
        list.EnsureSpare(false, kInt);
        list.Trim(1);
    }
};

class GrowingList : public GenericComponentTest {
protected:
    ListOwner* owner = static_cast<ListOwner*>(
        root()->GetContents().AddComponent(std::make_unique<ListOwner>(&synth, root())));
    ScriptedComponent* source = [this] {
        auto* made = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        made->AddOutput(kInt);
        return made;
    }();
    CLink* Link(int i) { return ConnectAndNotify(*root(), source->Out(0), *owner->list.ForLink(i, kInt)); }
};

// Pooled connectors that get links again return until the oldest of them is back, whatever the
// order in which the links come back.
TEST_F(GrowingList, TheOldestPooledConnectorWithLinksBringsBackEveryNewerOne) {
    owner->list.Append(kInt);
    CLink* links[4];
    for (int i = 0; i < 4; ++i) links[i] = Link(i);
    ASSERT_EQ(owner->list.Count(), 5u);
    const CConnectorIn* third = owner->list.At(3);
    // Going from the end, inputs 4, 3 and 2 enter the pool in that order.
    for (int i = 3; i >= 1; --i) links[i]->Disconnect(true);
    EXPECT_EQ(owner->list.Count(), 2u);
    EXPECT_EQ(owner->list.PoolSize(), 3u);
    EXPECT_TRUE(owner->list.IsPooled(third));

    // Input 3 can return to its index only if the newer input 2 comes back first, even though that
    // one has no link yet.
    links[3]->Reattach();
    ASSERT_EQ(owner->list.Count(), 5u) << "inputs 2 and 3 back, 4 as the spare";
    EXPECT_EQ(owner->list.At(3), third);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(owner->list.At(std::size_t(i))->GetIndex(), i);
        EXPECT_EQ(owner->list.At(std::size_t(i))->GetXOffset(), 2);
        EXPECT_EQ(owner->list.At(std::size_t(i))->GetYOffset(), 2 * i + 3);
        EXPECT_EQ(owner->list.At(std::size_t(i))->GetType(), kInt);
    }
    EXPECT_EQ(owner->list.PoolSize(), 0u);
    // Both connectors are already back in the list, so it must not grow again.
    links[1]->Reattach();
    links[2]->Reattach();
    EXPECT_EQ(owner->list.Count(), 5u);
}

TEST_F(GrowingList, TrimKeepsTheMinimumAndForLinkRefusesNegativeIndices) {
    for (int n = 0; n < 4; ++n) owner->list.Append(kInt);
    owner->list.Trim(3);
    EXPECT_EQ(owner->list.Count(), 3u);
    owner->list.Trim(1);
    EXPECT_EQ(owner->list.Count(), 1u);
    // A refused index must not append a connector either.
    EXPECT_EQ(owner->list.ForLink(-1, kInt), nullptr);
    EXPECT_EQ(owner->list.Count(), 1u);
}

}  // namespace
