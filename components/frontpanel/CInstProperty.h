#pragma once
// The base of components whose settings a small built-in panel module edits: the panel-open flag
// and the link that owns the panel and keeps its layout, with their record.
#include <memory>

#include "components/frontpanel/CModulePropertiesLink.h"
#include "core/CInst.h"

class CInstProperty : public CInst {
public:
    using CInst::CInst;
    ~CInstProperty() override;

    // Panel open byte, has-link byte, the link record when there is a link.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    bool HasPropertiesPanel() override { return m_panelOpen; }
    bool IsEditFamily() override { return true; }
    CModulePropertiesLink* GetPropertiesLink() override { return m_propertyLink.get(); }
    // PENDING(property components): opening and closing the panel (TogglePanel), building it from
    // its MODULE resource, refreshing and destroying it; until then the flag and the link are kept
    // and stored as read.

    // Called while the component has no link.
    virtual void CreatePropertyLink();

protected:
    // The two bytes and the link record, as the edit boxes store them inside their longer record.
    void ReadPanelState(CArchive& ar, std::int16_t version, bool hasLinkByte);
    void WritePanelState(CArchive& ar);

    bool m_panelOpen = false;
    std::unique_ptr<CModulePropertiesLink> m_propertyLink;

private:
    // The module's start/stop list holds this component at most once, and never after it is gone.
    void RegisterOnce();
    void UnregisterIfRegistered();
    bool m_registered = false;
    bool m_registeredBeforeDetach = false;
};
