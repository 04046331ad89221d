#pragma once
// A fixture for the type-adaptive components: a real engine and its root module, components made
// by type id through the factory or from a table of rows, scripted sources of a chosen type and
// value on chosen inputs, linked as the editor links them (both ends told).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstAllBase.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

// A type-adaptive component on the operator symbol of type 1042 (inputs 0 and 1, output 0) whose
// table the test gives; it records its type changes.
class TableComponent : public CInstAllBase {
public:
    TableComponent(CSynth* synth, CInstCustom* parent, TypeSignatureTable rows)
        : CInstAllBase(1042, synth, parent, 5, 5), table(rows) {}

    const TypeSignatureTable& GetTypeSignatures() override { return table; }
    bool CanSetInputType(WORD index) override { return static_cast<int>(index) != refusedInput; }
    bool CanSetOutputType(WORD) override { return outputsSettable; }
    void OnTypesChanged(TriggerId id) override { typeChanges.push_back(id); }

    TypeSignatureTable table;
    int refusedInput = -1;
    bool outputsSettable = false;
    std::vector<TriggerId> typeChanges;
};

class GenericComponentTest : public ::testing::Test {
protected:
    CInstCustom* root() { return synth.GetRootModule(); }

    template <typename Component = CInst>
    Component* Make(int typeId) {
        std::unique_ptr<CInst> made = CreateComponent(typeId, &synth, root(), 5, 5);
        auto* component = dynamic_cast<Component*>(made.get());
        EXPECT_NE(component, nullptr) << "type " << typeId;
        root()->GetContents().AddComponent(std::move(made));
        return component;
    }
    TableComponent* MakeTable(TypeSignatureTable rows) {
        return static_cast<TableComponent*>(
            root()->GetContents().AddComponent(std::make_unique<TableComponent>(&synth, root(), rows)));
    }

    static CConnectorIn& InputOf(CInst& component, int i) {
        return *dynamic_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
    }
    static CConnectorOut& OutputOf(CInst& component, int i) {
        return *dynamic_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
    }
    static std::vector<ConnectorTypeId> Types(CInst& component) {
        std::vector<ConnectorTypeId> types;
        for (std::size_t i = 0; i < component.GetInputCount(); ++i) types.push_back(InputOf(component, int(i)).GetType());
        for (std::size_t i = 0; i < component.GetOutputCount(); ++i)
            types.push_back(OutputOf(component, int(i)).GetType());
        return types;
    }

    // A scripted component whose one output of that type feeds the input, linked as the user links.
    ScriptedComponent* Source(CInst& component, int input, ConnectorTypeId type) {
        auto* source = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        source->AddOutput(type);
        lastLink = ConnectAndNotify(*root(), source->Out(0), InputOf(component, input));
        return source;
    }
    // A scripted component whose one input of that type takes the output.
    ScriptedComponent* Sink(CInst& component, int output, ConnectorTypeId type) {
        auto* sink = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        sink->AddInput(type);
        lastLink = ConnectAndNotify(*root(), OutputOf(component, output), sink->In(0));
        return sink;
    }
    // Taken out as the editor does, telling both ends, and freed.
    static void Unlink(CLink* link) {
        link->Disconnect(true);
        std::unique_ptr<CLink> gone(link);
    }

    CSynth synth;
    CLink* lastLink = nullptr;
};
