#include "plugin/hostinfo/CInstVstHostInfo.h"

#include <algorithm>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"

namespace {

// Every instance in the process that hears of the host; one started again is listed again. The
// list and the host values have no lock: the plug-in sets them while it starts, components come
// and go on the GUI thread.
std::vector<CInstVstHostInfo*>& RegisteredHostInfo() {
    static std::vector<CInstVstHostInfo*> components;
    return components;
}

void RemoveEveryEntry(CInstVstHostInfo* component) {
    auto& list = RegisteredHostInfo();
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

}  // namespace

CInstVstHostInfo::CInstVstHostInfo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    RegisteredHostInfo().push_back(this);
    RegisterWithModule();
}

CInstVstHostInfo::~CInstVstHostInfo() {
    RemoveEveryEntry(this);
    UnregisterFromModule();
}

void CInstVstHostInfo::SetHostInfo(const CString& product, const CString& vendor, std::int32_t version) {
    HostProductName = product;
    HostVendorName = vendor;
    HostVendorVersion = version;
    HostInfoKnown = true;
    // A receiver may stop a component: walk a copy.
    const std::vector<CInstVstHostInfo*> components = RegisteredHostInfo();
    for (CInstVstHostInfo* component : components) component->SendAll();
}

void CInstVstHostInfo::SendAll() {
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

void CInstVstHostInfo::Stop() {
    CInst::Stop();
    RemoveEveryEntry(this);
}

void CInstVstHostInfo::Start() { RegisteredHostInfo().push_back(this); }

void CInstVstHostInfo::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstVstHostInfo::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstVstHostInfo::L2R_TriggerId(TriggerId id, WORD index) {
    if (HostInfoKnown || index > 2) return;
    if (CConnectorOut* output = OutputAt(index)) output->Send(id);
}

CString CInstVstHostInfo::R2L_GetString(TriggerId, WORD index) {
    if (index > 1) return CString();
    if (HostInfoKnown) return index == 0 ? HostVendorName : HostProductName;
    CConnectorIn* input = InputAt(index);
    return input ? input->R2L_GetString(NextTriggerId()) : CString();
}

std::int32_t CInstVstHostInfo::R2L_GetInt(TriggerId, WORD index) {
    if (index != 2) return 0;
    if (HostInfoKnown) return HostVendorVersion;
    CConnectorIn* input = InputAt(2);
    return input ? input->R2L_GetInt(NextTriggerId()) : 0;
}
