#include "catalogue/SymbolTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/MakeComponent.h"
#include "core/SymbolConnectors.h"

namespace {

// Five inputs and three outputs.
constexpr std::int16_t kType = 16;

struct ConnectorFacts {
    std::vector<ConnectorTypeId> types;
    std::vector<int> indices;
    std::vector<std::int16_t> offsets;
    bool operator==(const ConnectorFacts&) const = default;
};

ConnectorFacts Facts(CInst& component) {
    ConnectorFacts facts;
    for (std::int16_t i = 0; CConnectorBase* input = component.GetInputForLink(i); ++i) {
        facts.types.push_back(input->GetType());
        facts.indices.push_back(input->GetIndex());
        facts.offsets.push_back(input->GetXOffset());
        facts.offsets.push_back(input->GetYOffset());
        EXPECT_TRUE(input->IsOwnedBy(&component));
    }
    for (std::int16_t i = 0; CConnectorBase* output = component.GetOutputForLink(i); ++i) {
        facts.types.push_back(output->GetType());
        facts.indices.push_back(output->GetIndex());
        facts.offsets.push_back(output->GetXOffset());
        facts.offsets.push_back(output->GetYOffset());
        EXPECT_TRUE(output->IsOwnedBy(&component));
    }
    return facts;
}

// Components made while shared blocks serve get the connectors they get alone, and leave in any
// order, some while the scope still hands out room and some after it, more than one block's worth.
TEST(SharedConnectorBlocks, ConnectorsAreThoseMadeAloneAndLeaveInAnyOrder) {
    const ConnectorFacts alone = Facts(*std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0));
    ASSERT_EQ(alone.types.size(), 8u);
    constexpr int kCount = 100;  // 800 connectors: several blocks
    const std::vector<int> strides = {1, 7, 31};
    for (const int stride : strides) {
        std::vector<std::unique_ptr<CInst>> components;
        {
            const SharedConnectorBlocks blocks;
            for (int i = 0; i < kCount; ++i) {
                components.push_back(std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0));
                // Some leave while the block they share still hands out room.
                if (i % stride == 3) components.back().reset();
            }
        }
        for (auto& component : components) {
            if (component) {
                EXPECT_EQ(Facts(*component), alone);
            }
        }
        for (int start = 0; start < stride; ++start) {
            for (int i = start; i < kCount; i += stride) components[i].reset();
        }
    }
}

// A component with a member of wide alignment; such a class is allocated apart, aligned.
struct alignas(64) WideAlignedComponent : CInst {
    using CInst::CInst;
    float lanes[16] = {};
};

// The components themselves come from the shared blocks too, however they are made: plain new, the
// factory's nothrow new, and a class of wide alignment that keeps its alignment.
TEST(SharedConnectorBlocks, ComponentsMadeAnyWayLeaveInAnyOrderAndWideAlignmentHolds) {
    const ConnectorFacts alone = Facts(*std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0));
    for (bool shared : {true, false}) {
        std::vector<std::unique_ptr<CInst>> components;
        {
            std::unique_ptr<SharedConnectorBlocks> blocks;
            if (shared) blocks = std::make_unique<SharedConnectorBlocks>();
            for (int i = 0; i < 20; ++i) {
                components.push_back(MakeComponent<CInst>(kType, nullptr, nullptr, 0, 0));
                components.push_back(std::make_unique<WideAlignedComponent>(kType, nullptr, nullptr, 0, 0));
                components.push_back(std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0));
            }
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            ASSERT_NE(components[i], nullptr);
            EXPECT_EQ(Facts(*components[i]), alone);
            if (i % 3 == 1) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(components[i].get()) % 64, 0u);
            }
        }
        for (std::size_t i = 0; i < components.size(); i += 2) components[i].reset();
        for (std::size_t i = components.size(); i-- > 0;) components[i].reset();
    }
}

TEST(SharedConnectorBlocks, ScopesNestAndTheInnermostServes) {
    EXPECT_EQ(SharedConnectorBlocks::Current(), nullptr);
    {
        const SharedConnectorBlocks outer;
        EXPECT_EQ(SharedConnectorBlocks::Current(), &outer);
        auto before = std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0);
        {
            const SharedConnectorBlocks inner;
            EXPECT_EQ(SharedConnectorBlocks::Current(), &inner);
            auto nested = std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0);
            EXPECT_EQ(Facts(*nested), Facts(*before));
        }
        EXPECT_EQ(SharedConnectorBlocks::Current(), &outer);
        auto after = std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0);
        EXPECT_EQ(Facts(*after), Facts(*before));
    }
    EXPECT_EQ(SharedConnectorBlocks::Current(), nullptr);
}

}  // namespace
