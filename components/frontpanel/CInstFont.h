#pragma once
// A font made from a family, a size and a style, or set on its property panel. A family that is
// not installed (the names are compared case-sensitively) gives way to the first installed one
// of the fallback list, else "Arial". Every pull gets a new font made from the stored value.
#include <memory>

#include "components/frontpanel/CInstProperty.h"
#include "components/frontpanel/GraphicsValueDescs.h"

class CInstFont : public CInstProperty {
public:
    CInstFont(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFont() override;

    // From version 159 the property record and the font; older records store nothing, and the
    // font is made from the inputs once the load is done.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void CreatePanelModule() override;
    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // The previous font is deleted.
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;

    const FontDesc& GetFontDesc() const { return m_desc; }

private:
    void Recompute(TriggerId id);

    std::unique_ptr<Gdiplus::Font> m_font;
    FontDesc m_desc;
    bool m_recomputeAfterLoad = false;
};
