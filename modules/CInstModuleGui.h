#pragma once
// A module's panel: a front panel (type 1191) or a properties panel (type 1192) placed inside the
// module, shown instead of the module's plain symbol. It registers with its module while it has
// one. This is the part the module relies on: the kind, the size and placement, and the relayout.
// PENDING(module GUI component): drawing, view routing and the record.
#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstModuleGui : public CInst {
public:
    static constexpr std::int16_t kFrontPanelTypeId = 1191;
    static constexpr std::int16_t kPropertiesPanelTypeId = 1192;

    CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstModuleGui() override;

    bool IsPropertiesPanel() const { return m_typeId == kPropertiesPanelTypeId; }
    // Lays the panel's items out again after a size change; the base has none.
    virtual void Relayout();
    // The panel's own query of a point relative to its placement; null when nothing is there.
    virtual HitRecord* QueryMousePositionInfo(float x, float y);
    virtual bool HitPanelView(float x, float y);

    // Grid units.
    float m_width = 10;
    float m_height = 10;
    Gdiplus::RectF m_placement;

private:
    std::int16_t m_typeId;
};
