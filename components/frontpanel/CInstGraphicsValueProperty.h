#pragma once
// The base of the pen, font and string format components: a value made from the inputs on each
// trigger or set on the property panel, stored after the property record from version 159. An
// older record stores nothing, and the value is made from the inputs once the load is done.
#include "components/frontpanel/CInstProperty.h"

class CInstGraphicsValueProperty : public CInstProperty {
public:
    CInstGraphicsValueProperty(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                               UINT panelModule);
    ~CInstGraphicsValueProperty() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void CreatePanelModule() override;

protected:
    // The value from the inputs.
    virtual void Recompute(TriggerId id) = 0;
    // A value that cannot be read leaves the stored one as it was.
    virtual void LoadValue(CArchive& ar) = 0;
    virtual void SaveValue(CArchive& ar) = 0;
    // The input's text; empty without the input.
    static CString PulledString(CConnectorIn* input, TriggerId id);

private:
    UINT m_panelModule;
    bool m_recomputeAfterLoad = false;
};
