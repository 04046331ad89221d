/*
 * Splits the array at input 0 into one scalar per output and keeps a single element type across
 * all connectors. Link changes and user choices both end in ApplyElementType, which gives the
 * outputs the element type and the input the matching array type. Values are pulled: a getter asks
 * input 0 for the whole array and picks the entry with the output's index. Triggers run the other
 * way, from the input to every output but the spare.
 */
#include "components/generic/CInstAllArraySplit.h"

#include "components/generic/ArrayConnectorDrawing.h"
#include "components/generic/ArrayElementTypes.h"
#include "core/CConnectorIn.h"
#include "core/ColourGeometry.h"
#include "core/TypeAdoption.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr std::int16_t kOutputX = 6;
constexpr float kBodyWidth = 8;

// A stored number that is no element type becomes the template type, so a record cannot put an
// unsupported type on the connectors.
ConnectorTypeId StoredElementType(std::int32_t type) {
    return IsArrayElementType(static_cast<ConnectorTypeId>(type)) ? static_cast<ConnectorTypeId>(type) : kTemplate;
}

// Copies the element out. A missing array and an index at or past the end both give T(): index 3
// of a three-element array yields 0 for numbers and an empty string for text.
template <typename T>
T ElementAt(const std::vector<T>* array, WORD index) {
    return array && index < array->size() ? (*array)[index] : T();
}

}  // namespace

CInstAllArraySplit::CInstAllArraySplit(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y), m_list(*this, m_outputs, kOutputX) {}

// --- Record

void CInstAllArraySplit::LoadData(CArchive& ar, std::int16_t version) {
    BYTE locked = 0;
    std::int32_t type = kTemplate, ignored = 0, count = 0;
    const auto existing = static_cast<std::int32_t>(m_outputs.size());
    // Three layouts exist. From 148 on the order is lock, type, count; from 128 to 147 it is lock,
    // an integer that is read and dropped, count, type; older records hold count and type and load
    // as unlocked. The dropped integer must still be read, or the count would be taken from the
    // wrong bytes.
    if (version >= 148) {
        ar >> locked >> type;
        count = ReadAddedConnectorCount(ar, existing);
    } else if (version >= 128) {
        ar >> locked >> ignored;
        count = ReadAddedConnectorCount(ar, existing);
        ar >> type;
    } else {
        count = ReadAddedConnectorCount(ar, existing);
        ar >> type;
    }
    m_locked = locked != 0;
    m_elementType = StoredElementType(type);
    // Append types only the outputs it adds, so the last output that was there before the load
    // gets the stored type here.
    if (!m_outputs.empty()) m_outputs.back()->SetType(m_elementType);
    for (std::int32_t n = 0; n < count; ++n) m_list.Append(m_elementType);
    if (!m_inputs.empty()) m_inputs[0]->SetType(ArrayTypeOf(m_elementType));
}

void CInstAllArraySplit::SaveData(CArchive& ar) {
    // This is the layout LoadData reads from version 148 on. The spare is left out of the count,
    // so four outputs are stored as 3.
    ar << static_cast<BYTE>(m_locked ? 1 : 0) << static_cast<std::int32_t>(m_elementType)
       << static_cast<std::int32_t>(ElementCount());
}

// --- Geometry

Gdiplus::RectF CInstAllArraySplit::GetBodyRect(float zoom) {
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 1, m_y, kBodyWidth, GrowingBodyHeight(*this)), zoom,
                      true);
}

Gdiplus::RectF CInstAllArraySplit::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, kBodyWidth, 2); }

void CInstAllArraySplit::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    DrawGrowingArrayBody(*this, graphics, x, y, zoom, IndexTagSide::Outputs, ElementCount());
}

// --- The output list and the element type

void CInstAllArraySplit::OnLinksChanged() {
    // The list gets its final shape before the type is inferred, so an output added here is
    // retyped together with the others.
    m_list.EnsureSpare(false, m_elementType);
    m_list.Trim(1);
    InferElementType();
}

void CInstAllArraySplit::OnInputLinksChanged(WORD) { InferElementType(); }

void CInstAllArraySplit::OnOutputLinksChanged(WORD) { OnLinksChanged(); }

CConnectorBase* CInstAllArraySplit::GetOutputForLink(std::int16_t i) { return m_list.ForLink(i, m_elementType); }

// Keeps the rule that all outputs share the element type while the input carries the array type of
// it. Setting m_elementType elsewhere without the connectors would break that.
void CInstAllArraySplit::ApplyElementType(ConnectorTypeId type) {
    m_elementType = type;
    m_list.SetAllTypes(type);
    if (!m_inputs.empty()) m_inputs[0]->SetType(ArrayTypeOf(type));
}

// The input's source is asked first, and linked outputs supply a type only while no candidate
// names one. An int array at the input with a target wanting float is a conflict, and everything
// stays as it was. Two targets wanting int with nothing at the input give int.
void CInstAllArraySplit::InferElementType() {
    if (m_locked) return;
    ConnectorTypeId candidate = 0;
    if (!m_inputs.empty()) candidate = ElementTypeOf(m_inputs[0]->GetSourceType());
    for (const auto& output : m_outputs) {
        if (output->GetLinks().empty()) continue;
        const ConnectorTypeId wanted = output->L2R_GetInputType(NextTriggerId());
        if (!NamesAType(wanted) || !IsArrayElementType(wanted)) continue;
        if (!NamesAType(candidate))
            candidate = wanted;
        else if (wanted != candidate)
            return;  // Targets of two element types: the type stays as it was.
    }
    // With no candidate from either side the type returns to template, so removing the last link
    // frees an unlocked component.
    ApplyElementType(candidate == 0 ? kTemplate : candidate);
}

bool CInstAllArraySplit::CanSetOutputType(WORD) { return true; }
bool CInstAllArraySplit::CanSetInputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllArraySplit::GetAllowedInputTypes(WORD) {
    return {kArrayTypes.begin(), kArrayTypes.end()};
}

std::vector<ConnectorTypeId> CInstAllArraySplit::GetAllowedOutputTypes(WORD) {
    return {kArrayElementTypes.begin(), kArrayElementTypes.end()};
}

void CInstAllArraySplit::SetOutputType(int i, ConnectorTypeId type) {
    // The index is only checked for range, because a choice on one output applies to all of them.
    // A real type locks the component; template unlocks it and lets the links decide again.
    if (i < 0 || static_cast<std::size_t>(i) >= m_outputs.size() || !IsArrayElementType(type)) return;
    m_locked = type != kTemplate;
    if (m_locked)
        ApplyElementType(type);
    else
        OnLinksChanged();
}

void CInstAllArraySplit::SetInputType(int i, ConnectorTypeId type) {
    if (i != 0 || m_inputs.empty() || !IsArrayType(type)) return;
    // An array type chosen on the input is the same choice as its element type on an output, so
    // locking and unlocking stay in one place.
    SetOutputType(0, ElementTypeOf(type));
}

// --- Values: element i, or the neutral value past the array's end

std::int32_t CInstAllArraySplit::R2L_GetInt(TriggerId id, WORD index) {
    return m_inputs.empty() ? 0 : ElementAt(m_inputs[0]->R2L_GetIntArray(id), index);
}

float CInstAllArraySplit::R2L_GetFloat(TriggerId id, WORD index) {
    return m_inputs.empty() ? 0.0f : ElementAt(m_inputs[0]->R2L_GetFloatArray(id), index);
}

CString CInstAllArraySplit::R2L_GetString(TriggerId id, WORD index) {
    return m_inputs.empty() ? CString() : ElementAt(m_inputs[0]->R2L_GetStringArray(id), index);
}

void CInstAllArraySplit::L2R_TriggerId(TriggerId id, WORD) {
    // An id equal to the last one handled stops here, so a trigger that reaches the input twice is
    // passed on once.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastTriggerId)) return;
    // The count is asked again on each pass, which keeps the index inside the list even if a send
    // changes its length.
    for (std::size_t i = 0; i < ElementCount(); ++i) m_outputs[i]->Send(id);
}
