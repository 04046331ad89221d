/*
 * Answers a typed pull in two steps: SourceFor checks the asked output against the type the getter
 * stands for, and the getter then repeats the same call on input 0. Nothing is cached on the way,
 * so a repeated pull goes back to the source. Without a source the answer is neutral: false, 0, an
 * empty text or a null pointer.
 */
#include "components/generic/CInstAllPassThrough.h"

#include "core/CConnectorIn.h"

using namespace connector_types;

// The match is on the output's type and nothing is converted: R2L_GetInt on a float output answers
// 0, not the truncated float. The input count is tested before m_inputs[0], as indexing an empty
// vector is undefined.
CConnectorIn* CInstAllPassThrough::SourceFor(WORD index, ConnectorTypeId type) const {
    return OutputIs(index, type) && GetInputCount() > 0 ? m_inputs[0].get() : nullptr;
}

// Only types are read; the component holds no value of its own that would need a field.
void CInstAllPassThrough::LoadData(CArchive& ar, std::int16_t version) { LoadTypesWhereStored(ar, version); }

bool CInstAllPassThrough::CanSetOutputType(WORD) { return true; }

bool CInstAllPassThrough::R2L_GetBoolean(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kBoolean);
    // The && keeps a null source from being dereferenced and turns it into false.
    return source && source->R2L_GetBoolean(id);
}

std::int32_t CInstAllPassThrough::R2L_GetInt(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kInt);
    return source ? source->R2L_GetInt(id) : 0;
}

float CInstAllPassThrough::R2L_GetFloat(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kFloat);
    return source ? source->R2L_GetFloat(id) : 0.0f;
}

CString CInstAllPassThrough::R2L_GetString(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kString);
    return source ? source->R2L_GetString(id) : CString();
}

const Gdiplus::RectF* CInstAllPassThrough::R2L_GetArea(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kArea);
    // Null here also means a wrong type or a missing input, so callers must test before use.
    return source ? source->R2L_GetArea(id) : nullptr;
}

Gdiplus::StringFormat* CInstAllPassThrough::R2L_GetStringFormat(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kStringFormat);
    return source ? source->R2L_GetStringFormat(id) : nullptr;
}

const Gdiplus::ARGB* CInstAllPassThrough::R2L_GetColor(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kColour);
    return source ? source->R2L_GetColor(id) : nullptr;
}

Gdiplus::Pen* CInstAllPassThrough::R2L_GetPen(TriggerId id, float zoom, WORD index) {
    CConnectorIn* source = SourceFor(index, kPen);
    return source ? source->R2L_GetPen(id, zoom) : nullptr;
}

Gdiplus::Font* CInstAllPassThrough::R2L_GetFont(TriggerId id, float zoom, WORD index) {
    CConnectorIn* source = SourceFor(index, kFont);
    return source ? source->R2L_GetFont(id, zoom) : nullptr;
}

Gdiplus::Bitmap* CInstAllPassThrough::R2L_GetBitmap(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kBitmap);
    return source ? source->R2L_GetBitmap(id) : nullptr;
}

std::vector<std::int32_t>* CInstAllPassThrough::R2L_GetIntArray(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kIntArray);
    // The pointer is handed on without a copy, so a change made through it lands in the vector the
    // source answered with.
    return source ? source->R2L_GetIntArray(id) : nullptr;
}

std::vector<float>* CInstAllPassThrough::R2L_GetFloatArray(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kFloatArray);
    return source ? source->R2L_GetFloatArray(id) : nullptr;
}

std::vector<CString>* CInstAllPassThrough::R2L_GetStringArray(TriggerId id, WORD index) {
    CConnectorIn* source = SourceFor(index, kStringArray);
    return source ? source->R2L_GetStringArray(id) : nullptr;
}
