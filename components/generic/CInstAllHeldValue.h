#pragma once
// The base of the type-adaptive components that answer their output's pulls from one value they
// keep (a change detector, a select and the two holding switches): each getter answers the kept
// value of its own type, once the member has agreed and brought the value up to date. Pens and
// fonts are handed out as drawing objects made from the kept description.
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllBase.h"
#include "components/generic/DrawingObjectCache.h"
#include "components/generic/StoredValue.h"

// The types the two holding switches hold, in the order of their signature rows.
inline constexpr ConnectorTypeId kSwitchHeldTypes[] = {
    connector_types::kTemplate,   connector_types::kFloat,      connector_types::kInt,
    connector_types::kString,     connector_types::kBoolean,    connector_types::kColour,
    connector_types::kPen,        connector_types::kFont,       connector_types::kStringFormat,
    connector_types::kArea,       connector_types::kFloatArray, connector_types::kIntArray,
    connector_types::kStringArray};

class CInstAllHeldValue : public CInstAllBase {
public:
    using CInstAllBase::CInstAllBase;

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    // Made at the scale; the same object while the description and the scale stay.
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

    const StoredValue& GetStoredValue() const { return m_value; }

protected:
    // Whether a pull of that output for that type is answered from the kept value (after the
    // member has taken it afresh where it does that on a pull); false gives the empty answer.
    virtual bool PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) = 0;

    StoredValue m_value;

private:
    PenCache m_pen;
    FontCache m_font;
};
