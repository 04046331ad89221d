/*
 * Builds small wireless test schematics inside one engine. Start from root, nest modules under it,
 * then place wireless ends in whichever module the test needs. Feed and Listen attach scripted
 * components to those ends, so a test can send values in and see what arrives. Parents take
 * ownership of what is added, and callers get plain pointers.
 */
#pragma once
// Test fixture: an engine with modules made on demand, and wireless outputs and inputs made
// through the factory, typed and labelled as the editor makes them.
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "support/ScriptedComponent.h"

class WirelessSchematic {
public:
    WirelessSchematic() : root(synth.GetRootModule()) {}

    // Passing an earlier result as parent nests modules, such as root, then A, then B inside A.
    CInstCustom* Module(CInstCustom& parent) {
        return static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 20, 30)));
    }
    CInstWirelessOut* Out(CInstCustom& parent, ConnectorTypeId type, const char* label = "",
                          int typeId = CInstWirelessOut::kTypeId) {
        // The cast is unchecked, so typeId must name a type the factory builds as a
        // CInstWirelessOut.
        auto* output = static_cast<CInstWirelessOut*>(
            parent.GetContents().AddComponent(CreateComponent(typeId, &synth, &parent, 4, 4)));
        output->SetLabel(label);
        output->SetInputType(0, type);
        return output;
    }
    CInstWirelessIn* In(CInstCustom& parent, ConnectorTypeId type, const char* label = "",
                        int typeId = CInstWirelessIn::kTypeId) {
        auto* input = static_cast<CInstWirelessIn*>(
            parent.GetContents().AddComponent(CreateComponent(typeId, &synth, &parent, 4, 8)));
        input->SetLabel(label);
        input->SetOutputType(0, type);
        return input;
    }
    ScriptedComponent* Scripted(CInstCustom& parent) {
        return static_cast<ScriptedComponent*>(
            parent.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &parent)));
    }
    // A component feeding the output's wireless connector.
    ScriptedComponent* Feed(CInstWirelessOut& output, ConnectorTypeId type) {
        // The source goes in the output's own module, the one the link is made in.
        ScriptedComponent* source = Scripted(*output.GetParent());
        source->AddOutput(type);
        // The scripted component is new on each call, so index 0 is the output just added.
        ConnectComponents(*output.GetParent(), source->Out(0),
                          *static_cast<CConnectorIn*>(output.GetInputConnector(0)));
        return source;
    }
    // A component fed by the input's output.
    ScriptedComponent* Listen(CInstWirelessIn& input, ConnectorTypeId type) {
        ScriptedComponent* target = Scripted(*input.GetParent());
        target->AddInput(type);
        ConnectComponents(*input.GetParent(), *input.GetWirelessConnector(), target->In(0));
        return target;
    }

    // Must stay declared before root, whose initialiser calls into it.
    CSynth synth;
    CInstCustom* root;
};
