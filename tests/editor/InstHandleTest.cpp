#include "editor/InstHandle.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

using namespace connector_types;

namespace {

// Records the edit notices and the connector count each one saw.
class EditedComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    void OnInputInserted(WORD index) override { notices.push_back({'+', index, GetInputCount()}); }
    void OnInputDeleted(WORD index) override { notices.push_back({'-', index, GetInputCount()}); }
    void OnOutputInserted(WORD index) override { notices.push_back({'>', index, GetOutputCount()}); }
    void OnOutputDeleted(WORD index) override { notices.push_back({'<', index, GetOutputCount()}); }
    struct Notice {
        char kind;
        WORD index;
        std::size_t countThen;
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> notices;
};

class InstHandleTest : public ::testing::Test {
protected:
    InstHandleTest() {
        component = Add<EditedComponent>();
        other = Add<ScriptedComponent>();
        for (ConnectorTypeId type : {kTrigger, kFloat, kString}) component->AddInput(type);
        component->AddOutput(kInt);
        other->AddOutput(kString);
        other->AddInput(kInt);
    }
    template <typename T>
    T* Add() {
        return static_cast<T*>(synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<T>(&synth, synth.GetRootModule())));
    }
    CSynth synth;
    EditedComponent* component = nullptr;
    ScriptedComponent* other = nullptr;
};

TEST_F(InstHandleTest, AnInsertedConnectorFollowsItsModelAndTheRestMoveDown) {
    InstHandle handle(component);
    handle.InsertInputConnector(1);
    ASSERT_EQ(component->GetInputCount(), 4u);
    EXPECT_EQ(component->In(2).GetType(), kFloat);
    EXPECT_EQ(component->In(3).GetType(), kString);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(component->In(k).GetIndex(), k);
    for (int k = 2; k < 4; ++k) EXPECT_EQ(component->In(k).GetYOffset(), 2 * k + 3);
    handle.InsertOutputConnector(0);
    EXPECT_EQ(component->Out(1).GetType(), kInt);
    EXPECT_EQ(component->notices,
              (std::vector<EditedComponent::Notice>{{'+', 2, 3}, {'>', 1, 1}})) << "told before the change";
}

TEST_F(InstHandleTest, ConnectorNumbersCountInputsThenOutputsAndDeletingTakesTheLinks) {
    ConnectComponents(*synth.GetRootModule(), other->Out(0), component->In(2));
    ConnectComponents(*synth.GetRootModule(), component->Out(0), other->In(0));
    InstHandle handle(component);
    EXPECT_FALSE(handle.ConnectorHasLinks(1));
    EXPECT_TRUE(handle.ConnectorHasLinks(2));
    EXPECT_TRUE(handle.ConnectorHasLinks(3));
    EXPECT_FALSE(handle.ConnectorHasLinks(4));
    EXPECT_FALSE(handle.ConnectorHasLinks(-1));
    handle.DeleteInputConnector(2);
    handle.DeleteOutputConnector(0);
    EXPECT_EQ(component->GetInputCount(), 2u);
    EXPECT_EQ(component->GetOutputCount(), 0u);
    EXPECT_TRUE(other->Out(0).GetLinks().empty());
    EXPECT_TRUE(other->In(0).GetLinks().empty());
    EXPECT_TRUE(synth.GetRootModule()->GetContents().GetLinks().empty());
    handle.DeleteInputConnector(5);
    EXPECT_EQ(component->notices, (std::vector<EditedComponent::Notice>{{'-', 2, 3}, {'<', 0, 1}}));
}

}  // namespace
