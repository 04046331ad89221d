/*
 * Collects the values of a growing list of inputs into one array. Link changes first settle the
 * list, then infer one element type from what the output's target takes and the linked sources
 * give, and ApplyElementType sets it on all inputs and, as an array type, on the output. A type
 * chosen by hand, or fixed by a retired id, sets m_locked and ends the inference. Pulls rebuild
 * the array each time; triggers are passed on to the output.
 */
#include "components/generic/CInstAllArrayBuilder.h"

#include <algorithm>

#include "components/generic/ArrayConnectorDrawing.h"
#include "components/generic/ArrayElementTypes.h"
#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/TypeAdoption.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr std::int16_t kInputX = 0;
constexpr float kBodyWidth = 8;

// A type read from a record that names no element type stands for none.
ConnectorTypeId StoredElementType(std::int32_t type) {
    return IsArrayElementType(static_cast<ConnectorTypeId>(type)) ? static_cast<ConnectorTypeId>(type) : kTemplate;
}

}  // namespace

CInstAllArrayBuilder::CInstAllArrayBuilder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y), m_list(*this, m_inputs, kInputX) {
    if (const RetiredTypeId* retired = typeId != kTypeId ? FindRetiredTypeId(typeId) : nullptr;
        retired && retired->genericTypeId == kTypeId) {
        // Locked, so that later link changes cannot replace the retired id's type through
        // InferElementType.
        m_locked = true;
        ApplyElementType(retired->inputTypes[0]);
    }
}

// --- Record

void CInstAllArrayBuilder::LoadData(CArchive& ar, std::int16_t version) {
    BYTE locked = 0;
    std::int32_t type = kTemplate, ignored = 0, count = 0;
    const auto existing = static_cast<std::int32_t>(m_inputs.size());
    if (version >= 128) {
        // From version 128 the order is lock flag, type, count, followed up to version 147 by an
        // int32 that is read only to move past it. The count is checked against the inputs already
        // present.
        ar >> locked >> type;
        count = ReadAddedConnectorCount(ar, existing);
        if (version < 148) ar >> ignored;
    } else {
        // The old count leaves the spare out.
        count = ReadAddedConnectorCount(ar, existing + 1) + 1;
        // Older records start with the count and have no lock flag, so their type is taken as
        // fixed. A stored 3 appends 4 inputs, and the limit was checked with that extra one
        // included.
        ar >> ignored >> type;
        locked = 1;
    }
    m_locked = locked != 0;
    m_elementType = StoredElementType(type);
    // An input that existed before the load gets the stored type here; Append gives it to the new
    // ones.
    if (!m_inputs.empty()) m_inputs.back()->SetType(m_elementType);
    for (std::int32_t n = 0; n < count; ++n) m_list.Append(m_elementType);
    if (!m_outputs.empty()) m_outputs[0]->SetType(ArrayTypeOf(m_elementType));
}

// Writes the layout LoadData reads from version 148 on; the order and widths of the three fields
// must stay in step with it.
void CInstAllArrayBuilder::SaveData(CArchive& ar) {
    ar << static_cast<BYTE>(m_locked ? 1 : 0) << static_cast<std::int32_t>(m_elementType)
       << static_cast<std::int32_t>(ElementCount());
}

// --- Geometry

Gdiplus::RectF CInstAllArrayBuilder::GetBodyRect(float zoom) {
    // Reaches one unit past the drawn background on both sides: at m_x 10 it covers 9 to 17, while
    // the background covers 10 to 16.
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 1, m_y, kBodyWidth, GrowingBodyHeight(*this)), zoom,
                      true);
}

Gdiplus::RectF CInstAllArrayBuilder::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, kBodyWidth, 2); }

void CInstAllArrayBuilder::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    DrawGrowingArrayBody(*this, graphics, x, y, zoom, IndexTagSide::Inputs, ElementCount());
}

// --- The input list and the element type

void CInstAllArrayBuilder::OnLinksChanged() {
    // The list is settled before the type is inferred, so the type reaches the inputs that remain.
    m_list.EnsureSpare(false, m_elementType);
    m_list.Trim(1);
    InferElementType();
}

void CInstAllArrayBuilder::OnInputLinksChanged(WORD) { OnLinksChanged(); }

void CInstAllArrayBuilder::OnOutputLinksChanged(WORD) { InferElementType(); }

CConnectorBase* CInstAllArrayBuilder::GetInputForLink(std::int16_t i) { return m_list.ForLink(i, m_elementType); }

void CInstAllArrayBuilder::ApplyElementType(ConnectorTypeId type) {
    m_elementType = type;
    m_list.SetAllTypes(type);
    if (!m_outputs.empty()) m_outputs[0]->SetType(ArrayTypeOf(type));
}

void CInstAllArrayBuilder::InferElementType() {
    if (m_locked) return;
    ConnectorTypeId candidate = 0;
    // The output's side is asked first, so its type outranks the sources: if the target takes a
    // float array and a linked source gives Int, the two disagree and the type stays unchanged.
    if (!m_outputs.empty()) candidate = ElementTypeOf(m_outputs[0]->L2R_GetInputType(NextTriggerId()));
    for (const auto& input : m_inputs) {
        // An input without links says nothing about the type, so the spare is passed over.
        if (input->GetLinks().empty()) continue;
        const ConnectorTypeId source = input->GetSourceType();
        if (!NamesAType(source) || !IsArrayElementType(source)) continue;
        if (!NamesAType(candidate))
            candidate = source;
        else if (source != candidate)
            return;  // Sources of two element types: the type stays as it was.
    }
    // The candidate can still be 0 when there is no output and no linked source names an element
    // type.
    ApplyElementType(candidate == 0 ? kTemplate : candidate);
}

bool CInstAllArrayBuilder::CanSetOutputType(WORD) { return true; }
bool CInstAllArrayBuilder::CanSetInputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllArrayBuilder::GetAllowedInputTypes(WORD) {
    return {kArrayElementTypes.begin(), kArrayElementTypes.end()};
}

std::vector<ConnectorTypeId> CInstAllArrayBuilder::GetAllowedOutputTypes(WORD) {
    return {kArrayTypes.begin(), kArrayTypes.end()};
}

// The index is only checked, since all inputs share one type. Choosing kTemplate removes the lock
// and lets the links decide again; any other type locks it.
void CInstAllArrayBuilder::SetInputType(int i, ConnectorTypeId type) {
    if (i < 0 || static_cast<std::size_t>(i) >= m_inputs.size() || !IsArrayElementType(type)) return;
    m_locked = type != kTemplate;
    if (m_locked)
        ApplyElementType(type);
    else
        OnLinksChanged();
}

void CInstAllArrayBuilder::SetOutputType(int i, ConnectorTypeId type) {
    if (i != 0 || m_outputs.empty() || !IsArrayType(type)) return;
    // Goes through the element type so that inputs and output stay matched: kFloatArray here sets
    // every input to kFloat.
    SetInputType(0, ElementTypeOf(type));
}

// --- Values

std::vector<float>* CInstAllArrayBuilder::R2L_GetFloatArray(TriggerId id, WORD) {
    m_floatCache.clear();
    for (std::size_t i = 0; i < ElementCount(); ++i) {
        const float value = m_inputs[i]->R2L_GetFloat(id);
        m_floatCache.push_back(value);
    }
    return &m_floatCache;
}

std::vector<std::int32_t>* CInstAllArrayBuilder::R2L_GetIntArray(TriggerId id, WORD) {
    m_intCache.clear();
    for (std::size_t i = 0; i < ElementCount(); ++i) {
        const std::int32_t value = m_inputs[i]->R2L_GetInt(id);
        m_intCache.push_back(value);
    }
    return &m_intCache;
}

std::vector<CString>* CInstAllArrayBuilder::R2L_GetStringArray(TriggerId id, WORD) {
    m_stringCache.clear();
    for (std::size_t i = 0; i < ElementCount(); ++i) {
        CString value = m_inputs[i]->R2L_GetString(id);
        m_stringCache.push_back(std::move(value));
    }
    return &m_stringCache;
}

void CInstAllArrayBuilder::L2R_TriggerId(TriggerId id, WORD) {
    // One source linked to several inputs delivers the same id more than once; only the first
    // arrival is sent on.
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_lastTriggerId) && !m_outputs.empty()) m_outputs[0]->Send(id);
}
