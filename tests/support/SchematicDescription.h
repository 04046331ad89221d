#pragma once
// A module described as text: every component with its type, edit label and connectors (type,
// name, link count, address), then every link by its ends and its places in both connectors'
// lists, in the module's own order (a save writes them so). What an edit and its undo must leave
// the same.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CConnectorBase.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"

namespace qm::test {

inline std::string DescribeModule(CInstCustom& module) {
    std::string text;
    for (const auto& component : module.GetContents().GetComponents()) {
        const InstHandle handle(component.get());
        text += std::to_string(handle.GetTypeId()) + " '" + std::string(handle.GetEditLabel()) + "':";
        for (int n = 0; n < handle.GetConnectorCount(); ++n) {
            const CConnectorBase* connector = handle.ConnectorAt(n);
            text += " " + std::to_string(handle.GetConnectorType(n)) + "/" + std::string(handle.GetConnectorName(n)) + "/" +
                    std::to_string(connector->GetLinks().size()) + "@" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(connector));
        }
        text += "\n";
    }
    for (const CLink* link : module.GetContents().GetLinks())
        text += std::to_string(link->GetSource()->GetOwner()->GetIndex()) + "." +
                std::to_string(link->GetSourceConnectorNumber()) + "[" + std::to_string(link->GetSourcePosition()) +
                "] -> " + std::to_string(link->GetTargetOwner()->GetIndex()) + "." +
                std::to_string(link->GetTargetIndex()) + "[" + std::to_string(link->GetTargetPosition()) + "]\n";
    return text;
}

}  // namespace qm::test
