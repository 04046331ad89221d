#include "components/frontpanel/CInstProperty.h"

#include "platform/mfc/CArchive.h"

CInstProperty::~CInstProperty() { UnregisterIfRegistered(); }

void CInstProperty::RegisterOnce() {
    if (m_registered) return;
    RegisterWithModule();
    m_registered = true;
}

void CInstProperty::UnregisterIfRegistered() {
    if (!m_registered) return;
    UnregisterFromModule();
    m_registered = false;
}

void CInstProperty::LoadData(CArchive& ar, std::int16_t version) { ReadPanelState(ar, version, true); }
void CInstProperty::SaveData(CArchive& ar) { WritePanelState(ar); }

void CInstProperty::ReadPanelState(CArchive& ar, std::int16_t version, bool hasLinkByte) {
    BYTE open = 0, hasLink = 0;
    ar >> open;
    if (hasLinkByte) ar >> hasLink;
    auto link = std::make_unique<CModulePropertiesLink>(this);
    if (hasLink) link->Load(ar, version);
    m_panelOpen = open != 0;
    if (hasLink) {
        m_propertyLink = std::move(link);
        RegisterOnce();
    }
}

void CInstProperty::WritePanelState(CArchive& ar) {
    ar << static_cast<BYTE>(m_panelOpen ? 1 : 0) << static_cast<BYTE>(m_propertyLink ? 1 : 0);
    if (m_propertyLink) m_propertyLink->Save(ar);
}

void CInstProperty::CreatePropertyLink() { m_propertyLink = std::make_unique<CModulePropertiesLink>(this); }

void CInstProperty::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    m_registeredBeforeDetach = m_registered;
    UnregisterIfRegistered();
}

void CInstProperty::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    if (m_registeredBeforeDetach || (m_propertyLink && m_propertyLink->panel)) RegisterOnce();
}
