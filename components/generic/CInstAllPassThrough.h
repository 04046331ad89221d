#pragma once
// The base of the two components that pass pulls of their output straight to input 0 (with the
// same trigger id and, for pens and fonts, the caller's scale) and decide only about triggers.
// Answers belong to their source.
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllBase.h"

class CInstAllPassThrough : public CInstAllBase {
public:
    using CInstAllBase::CInstAllBase;

    // Records older than the type record keep the types a retired id fixed, locks and all.
    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetOutputType(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

private:
    // Input 0 when the output exists and carries the type; null otherwise.
    CConnectorIn* SourceFor(WORD index, ConnectorTypeId type) const;
};
