#pragma once
// What the two automatic module panels share: linking their parts without entering the module's
// link list, and the order of switching them on and off.
#include <memory>

class CConnectorIn;
class CConnectorOut;
class CInst;
class CInstCustom;
class CLink;

namespace automatic_panel {

// A link owned by the caller, made in the module, from output 0 of source to input 0 of target.
std::unique_ptr<CLink> MakePartLink(CInstCustom& module, CInst& source, CInst& target);
// Re-attaching puts a link on the module's list (maybe more than once); the parts' links stay off it.
void KeepOffModuleList(CInstCustom& module, CLink* link);
// Takes the link off both connectors without notifying them, before its ends are deleted.
void DisconnectQuietly(CLink* link);

}  // namespace automatic_panel
