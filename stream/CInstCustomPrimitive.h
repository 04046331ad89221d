#pragma once
// A module that looks, saves and behaves like a primitive: its inside is a built-in module loaded
// from a MODULE resource when it is made. Its record is the plain component record (type id,
// position, label), so the inside is never read from or written to a file, and the user cannot
// open it.
#include "modules/CInstCustom.h"

class CInstCustomPrimitive : public CInstCustom {
public:
    CInstCustomPrimitive(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, UINT resourceId);

    // The texts of its own type, not a module's.
    CString GetCaption() override { return CInst::GetCaption(); }
    CString GetDescription() override { return CInst::GetDescription(); }
    void Load(CArchive& ar, std::int16_t version) override { CInst::Load(ar, version); }
    void Save(CArchive& ar) override { CInst::Save(ar); }
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    bool IsEnterableModule() override { return false; }
    // Without a front panel inside, the symbol of its type. With one, a primitive's background
    // and title around the panel, the panel's view over them, then connectors and label as a
    // module draws them.
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    bool IsResizable() override { return false; }
    // The module's arrangement; without a displayed panel input i then sits at (0, 2i + 3) and
    // output i at (symbol width - 2, 2i + 3), as on a primitive.
    void ArrangeConnectors() override;

private:
    // As the title of the type's symbol; plain without one.
    bool HasPlainTitle() const;
};
