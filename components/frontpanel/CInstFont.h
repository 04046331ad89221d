#pragma once
// A font made from a family, a size and a style, or set on its property panel. A family that is
// not installed (the names are compared case-sensitively) gives way to the first installed one
// of the fallback list, else "Arial". Every pull gets a new font made from the stored value.
#include <memory>

#include "components/frontpanel/CInstGraphicsValueProperty.h"
#include "core/GraphicsValueDescs.h"

class CInstFont : public CInstGraphicsValueProperty {
public:
    CInstFont(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFont() override;

    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // The previous font is deleted.
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;

    const FontDesc& GetFontDesc() const { return m_desc; }

private:
    void LoadValue(CArchive& ar) override;
    void SaveValue(CArchive& ar) override;
    void Recompute(TriggerId id) override;

    std::unique_ptr<Gdiplus::Font> m_font;
    FontDesc m_desc;
};
