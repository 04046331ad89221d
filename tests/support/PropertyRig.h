#pragma once
// Property components in a module of an engine's root, beside a "Properties" View wireless
// output of that module, with a scripted source on every input and a recording sink on every
// output; recorders can be linked to the input ports of a loaded panel. The panels are the
// engine's built-in property panels.
#include <memory>

#include "components/frontpanel/CModulePropertiesLink.h"
#include "core/CSynth.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

class PropertyRig {
public:
    PropertyRig() {
        CInstCustom* root = synth.GetRootModule();
        module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 20)));
        properties = static_cast<CInstWirelessOut*>(module->GetContents().AddComponent(
            std::make_unique<CInstWirelessOut>(CInstWirelessOut::kTypeId, &synth, module, 2, 2)));
        properties->SetInputType(0, 7);
        properties->SetLabel("Properties");
        source = Scripted();
        sink = Scripted();
    }

    // The component of that class and type id, its inputs fed by the source and its outputs by
    // the sink (input i of the component from the source's output i, and so on).
    template <typename Component>
    Component* Add(std::int16_t typeId) {
        auto* component = static_cast<Component*>(
            module->GetContents().AddComponent(std::make_unique<Component>(typeId, &synth, module, 10, 10)));
        for (std::size_t i = 0; i < component->GetInputCount(); ++i) {
            auto* input = static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(i)));
            while (source->GetOutputCount() <= i) source->AddOutput(input->GetType());
            ConnectComponents(*module, source->Out(static_cast<int>(i)), *input);
        }
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(i)));
            while (sink->GetInputCount() <= i) sink->AddInput(output->GetType());
            ConnectComponents(*module, *output, sink->In(static_cast<int>(i)));
        }
        return component;
    }

    // A recorder of the triggers that leave input port n of the component's loaded panel.
    static ScriptedComponent* RecordPanelInput(CInst& component, int port) {
        CInstCustom* panel = component.GetPropertiesLink()->GetPanel();
        auto* recorder = static_cast<ScriptedComponent*>(
            panel->GetContents().AddComponent(std::make_unique<ScriptedComponent>(panel->GetSynth(), panel)));
        recorder->AddInput(1);
        ConnectComponents(*panel, *panel->GetInputPorts().at(static_cast<std::size_t>(port))->GetPortConnector(),
                          recorder->In(0));
        return recorder;
    }

    // The "Properties" input inside the component's loaded panel.
    static CInstWirelessIn* PanelViewInput(CInst& component) {
        CInstCustom* panel = component.GetPropertiesLink()->GetPanel();
        for (const auto& inner : panel->GetContents().GetComponents())
            if (inner && inner->IsWirelessIn()) return static_cast<CInstWirelessIn*>(inner.get());
        return nullptr;
    }

    bool Serves(CInstWirelessIn* input) const {
        for (CInstWirelessIn* served : properties->GetServedInputs())
            if (served == input) return true;
        return false;
    }

    int SendsOn(WORD output) const {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == output;
        return count;
    }

    CSynth synth;
    CInstCustom* module = nullptr;
    CInstWirelessOut* properties = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;

private:
    ScriptedComponent* Scripted() {
        return static_cast<ScriptedComponent*>(
            module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
    }
};

}  // namespace qm::test
