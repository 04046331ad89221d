#pragma once
// A real component in an engine's root module with every input fed by one scripted source (its
// output i linked to input i, answering the values a test sets per index) and every output linked
// to input i of one scripted sink, which records what each output sends. Inputs named in unlinked
// keep no link (the source still has their output, so the numbers match).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

template <typename Component>
class WiredComponent {
public:
    explicit WiredComponent(std::int16_t typeId, std::set<WORD> unlinked = {})
        : WiredComponent(
              [typeId](CSynth* synth, CInstCustom* root) { return std::make_unique<Component>(typeId, synth, root, 0, 0); },
              std::move(unlinked)) {}

    // make builds the component (a constructor with test doubles).
    using Make = std::function<std::unique_ptr<Component>(CSynth*, CInstCustom*)>;
    explicit WiredComponent(const Make& make, std::set<WORD> unlinked = {}) {
        CInstCustom* root = synth.GetRootModule();
        component = static_cast<Component*>(root->GetContents().AddComponent(make(&synth, root)));
        source = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        for (std::size_t i = 0; i < component->GetInputCount(); ++i) {
            auto* input = static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(i)));
            source->AddOutput(input->GetType());
            if (!unlinked.count(static_cast<WORD>(i))) ConnectComponents(*root, source->Out(static_cast<int>(i)), *input);
        }
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        source->onGetString = [this](TriggerId, WORD index) { return strings[index]; };
        source->onGetInt = [this](TriggerId, WORD index) { return ints[index]; };
        source->onGetBoolean = [this](TriggerId, WORD index) { return bools[index]; };
    }

    // A trigger arriving on the component's input.
    void Trigger(WORD input) { component->L2R_TriggerId(component->NextTriggerId(), input); }
    int SendsOn(WORD output) const {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == output;
        return count;
    }

    CSynth synth;
    Component* component = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;
    // The values the source answers for the component's input of that index.
    std::map<WORD, CString> strings;
    std::map<WORD, std::int32_t> ints;
    std::map<WORD, bool> bools;
};

}  // namespace qm::test
