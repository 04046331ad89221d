#pragma once
// An engine with preset components in its root module, scripted sources on their inputs, a sink
// that records every output send in order, and a stand-in for the preset manager on input 0 that
// records what the presets send back.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

constexpr ConnectorTypeId kStringType = 1;
constexpr ConnectorTypeId kFloatType = 2;
constexpr ConnectorTypeId kIntType = 3;
constexpr ConnectorTypeId kTriggerType = 9;
constexpr ConnectorTypeId kBooleanType = 15;
constexpr ConnectorTypeId kFloatArrayType = 23;
constexpr ConnectorTypeId kPresetType = 27;

// Drives presets over its output 0 and records what comes back through their input 0.
class PresetManagerStandIn : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;

    void R2L_PresetFloatAutomation(TriggerId parameter, float value, WORD) override {
        automation.push_back({static_cast<std::int32_t>(parameter), value});
    }
    void R2L_PresetFloatAutomationRecording(TriggerId parameter, bool on, WORD) override {
        gestures.push_back({static_cast<std::int32_t>(parameter), on});
    }

    std::vector<std::pair<std::int32_t, float>> automation;
    std::vector<std::pair<std::int32_t, bool>> gestures;
};

class PresetRig {
public:
    CInstCustom* Root() { return synth.GetRootModule(); }

    template <typename Component>
    Component* Add(std::int16_t typeId) {
        return static_cast<Component*>(
            Root()->GetContents().AddComponent(std::make_unique<Component>(typeId, &synth, Root(), 0, 0)));
    }

    ScriptedComponent* AddScripted() {
        return static_cast<ScriptedComponent*>(
            Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, Root())));
    }

    // A source with one output of the type, linked to the input.
    ScriptedComponent* Source(CInst& target, int input, ConnectorTypeId type) {
        ScriptedComponent* source = AddScripted();
        source->AddOutput(type);
        ConnectComponents(*Root(), source->Out(0), *InputOf(target, input));
        return source;
    }

    // A sink with one trigger input per output of the component, each linked to its output: the
    // sink's triggers then name the outputs in the order they were sent.
    ScriptedComponent* Sink(CInst& component) {
        ScriptedComponent* sink = AddScripted();
        for (std::size_t i = 0; i < component.GetOutputCount(); ++i) {
            sink->AddInput(kTriggerType);
            ConnectComponents(*Root(), *OutputOf(component, static_cast<int>(i)), sink->In(static_cast<int>(i)));
        }
        return sink;
    }

    // A manager stand-in linked to input 0 of the presets.
    PresetManagerStandIn* Manager(std::initializer_list<CInst*> presets) {
        auto* manager = static_cast<PresetManagerStandIn*>(
            Root()->GetContents().AddComponent(std::make_unique<PresetManagerStandIn>(&synth, Root())));
        manager->AddOutput(kPresetType);
        for (CInst* preset : presets) ConnectComponents(*Root(), manager->Out(0), *InputOf(*preset, 0));
        return manager;
    }

    static CConnectorIn* InputOf(CInst& component, int i) {
        return static_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
    }
    static CConnectorOut* OutputOf(CInst& component, int i) {
        return static_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
    }

    CSynth synth;
};

// The output indexes a sink saw, in order.
inline std::vector<WORD> SentOutputs(const ScriptedComponent& sink) {
    std::vector<WORD> outputs;
    for (const auto& push : sink.triggers) outputs.push_back(push.index);
    return outputs;
}

}  // namespace qm::test
