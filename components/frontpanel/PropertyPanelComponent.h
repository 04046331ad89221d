#pragma once
// What a component with a property panel adds to its base class: the panel-open flag and the link
// that owns the panel and keeps its layout, with their record; opening, closing, refreshing and
// dropping the panel, which joins the enclosing module's "Properties" view while open; the P badge
// of an open panel. The front-panel property components have it on CInst (CInstProperty), the
// index selector on the option selector.
#include <cstdint>
#include <memory>

#include "components/frontpanel/CModulePropertiesLink.h"
#include "core/CInst.h"

template <typename Base>
class PropertyPanelComponent : public Base {
public:
    using Base::Base;
    ~PropertyPanelComponent() override;

    // Panel open byte, has-link byte, the link record when there is a link.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    // Both let the "Properties" views around re-match, so the panel leaves or joins them.
    void Stop() override;
    void Start() override;
    bool HasPropertiesPanel() override { return m_panelOpen; }
    bool IsEditFamily() override { return true; }
    // The base's drawing, then the P badge while the panel is open.
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    CModulePropertiesLink* GetPropertiesLink() override { return m_propertyLink.get(); }
    // Opening builds the panel the first time (a panel that cannot be built leaves the component
    // closed), sends it the value, then joins the module's start/stop list and counts as open.
    // Closing keeps the panel loaded.
    void TogglePanel() override;
    // The label (panel input 0), then the value, each with a fresh id.
    void RefreshPanel() override;
    // Unloads the panel, keeping its layout; a pinned panel stays.
    void DeletePanelModule() override;

    // Called while the component has no link.
    virtual void CreatePropertyLink();

protected:
    // The two bytes and the link record, as the edit boxes store them inside their longer record.
    void ReadPanelState(CArchive& ar, std::int16_t version, bool hasLinkByte);
    void WritePanelState(CArchive& ar);
    // Undoes a panel state just read into a component that had no link, when the rest of its
    // record fails: nothing of a failed load stays registered.
    void DropPanelState();
    // The panel module from the MODULE resource, when there is a link without a panel. A resource
    // that is missing or does not load shows its error and leaves no panel.
    void LoadPanelResource(UINT id);
    // Panel input n, while the panel is open.
    void TriggerOpenPanel(TriggerId id, int input);
    // The value's panel inputs, each with a fresh id: input 1.
    virtual void SendValueToPanel();
    // True where some of what the panel pulls is offered only while the panel is open: opening
    // then counts the panel open before the value goes to it.
    virtual bool OffersPanelValuesOnlyWhileOpen() const { return false; }
    // Where the badge's box starts, in grid units from the position; false for no badge.
    virtual bool PanelBadgeOrigin(Gdiplus::PointF& origin);
    // The badge with its box in pixels.
    static void DrawPanelBadge(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, Gdiplus::ARGB fill,
                               float zoom);
    // The shadow ellipse under a badge.
    static void DrawPanelBadgeShadow(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, float zoom);

    bool m_panelOpen = false;
    std::unique_ptr<CModulePropertiesLink> m_propertyLink;

private:
    // The module's start/stop list holds this component at most once, and never after it is gone.
    void RegisterOnce();
    void UnregisterIfRegistered();
    void RematchPropertiesViews();
    bool m_registered = false;
    bool m_registeredBeforeDetach = false;
};

// Instantiated with the member definitions (PropertyPanelComponent.cpp), for each base that has a
// panel.
extern template class PropertyPanelComponent<CInst>;
