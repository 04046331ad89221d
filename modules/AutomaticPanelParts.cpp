/*
 * Makes, unlists and detaches the links between a panel's parts. The module is the link's parent,
 * but the caller holds the only owning pointer.
 */
#include "modules/AutomaticPanelParts.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "modules/CInstCustom.h"

namespace automatic_panel {

std::unique_ptr<CLink> MakePartLink(CInstCustom& module, CInst& source, CInst& target) {
    auto link = std::make_unique<CLink>(&module);
    link->SetSource(dynamic_cast<CConnectorOut*>(source.GetOutputForLink(0)));
    link->SetTarget(dynamic_cast<CConnectorIn*>(target.GetInputForLink(0)));
    return link;
}

void KeepOffModuleList(CInstCustom& module, CLink* link) {
    CModuleContents& contents = module.GetContents();
    // The list is fetched and searched afresh after each removal, so the loop ends only when no
    // occurrence of the link is left.
    const auto listed = [&] {
        const auto& links = contents.GetLinks();
        return std::find(links.begin(), links.end(), link) != links.end();
    };
    while (listed()) contents.RemoveLink(link);
}

void DisconnectQuietly(CLink* link) {
    if (link) link->Disconnect(false);
}

}  // namespace automatic_panel
