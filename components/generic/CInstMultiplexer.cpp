/*
 * Passes one input on to the output that the integer at input 0 selects, while the other outputs
 * read neutral values. Pulls from the right go through FromSelected and are answered only at the
 * selected output; pushes from the left leave through SelectedOutput. Both read the index again
 * first, so m_selected is as fresh as the request. In streams the switch lies in the offset that
 * R2L_GetOffset reports, either the source's or that of m_zero, so a new selection needs a relink
 * and no new compile. This requires that offsets were allocated before. The type comes from the
 * first link that names one and is given up when no links are left.
 */
#include "components/generic/CInstMultiplexer.h"

#include <algorithm>
#include <cmath>

#include "components/generic/ArrayElementTypes.h"
#include "components/generic/SwitchBody.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorCalls.h"
#include "core/IComponentEngine.h"
#include "core/PassStamps.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "core/TypeAdoption.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/PolySectionContext.h"

using connector_types::kTemplate;

namespace {

// Draw ends the route line at this same x.
constexpr std::int16_t kOutputX = 6;

}  // namespace

CInstMultiplexer::CInstMultiplexer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_list(*this, m_outputs, kOutputX), m_zero(nullptr, "zero", 0, 0, 0, 0) {
    // The index arrives through a link, so it is read in OnLoaded and not while the record is
    // being loaded.
    AddToAfterLoadList();
}

// --- Selection and the output list

bool CInstMultiplexer::UpdateSelection(TriggerId id) {
    CConnectorIn* index = InputAt(0);
    // Without an index input the first output is selected.
    const std::int64_t asked = index ? index->R2L_GetInt(id) : 0;
    // The highest index that may be selected, the last output being the spare. With four outputs
    // it is 2, so 7 selects output 2 and -1 selects output 0. With a single output it is -1, which
    // the outer max turns into 0; the signed type keeps the subtraction from wrapping.
    const std::int64_t usable = static_cast<std::int64_t>(m_outputs.size()) - 2;
    const int selected = static_cast<int>(std::max<std::int64_t>(0, std::min(asked, usable)));
    if (selected == m_selected) return false;
    // Stored before anyone is told: the targets may ask R2L_GetOffset in return, which calls this
    // method again and must then find nothing changed.
    m_selected = selected;
    IComponentEngine* synth = GetEngine();
    // The selection has changed even though there is no engine to tell.
    if (!synth) return true;
    if (IsInCurrentModule()) synth->Window().InvalidateComponent(this);
    // The targets re-read their input offsets, so the new selection needs no recompile.
    if (IsStreamType() && OffsetsAllocated())
        for (std::size_t k = 0; k < m_outputs.size(); ++k) m_outputs[k]->L2R_OffsetChange(id, this);
    return true;
}

// The index is read before the output is looked up. The result is null when there is no output at
// that index, so callers have to allow for it.
CConnectorOut* CInstMultiplexer::SelectedOutput(TriggerId id) {
    UpdateSelection(id);
    return OutputAt(m_selected);
}

// May itself move the selection and notify the targets, although it looks like a plain question.
bool CInstMultiplexer::IsSelected(TriggerId id, WORD index) {
    UpdateSelection(id);
    return index == m_selected;
}

// The spare stays open so that it takes a link of any type.
void CInstMultiplexer::LastOutputIsTemplate() {
    if (!m_outputs.empty()) m_outputs.back()->SetType(kTemplate);
}

// If two outputs become three, output 1, the old spare, gets the common type and output 2 becomes
// the open one. Without growth the types stay as they are.
void CInstMultiplexer::GrowOutputs(bool forced) {
    const std::size_t before = m_outputs.size();
    m_list.EnsureSpare(forced, m_type);
    if (m_outputs.size() == before) return;
    // The old spare is in use now.
    if (before > 0) m_outputs[before - 1]->SetType(m_type);
    LastOutputIsTemplate();
}

// The output that is last after the trim may have been a typed one, so it is opened again.
void CInstMultiplexer::TrimOutputs() {
    m_list.Trim(1);
    LastOutputIsTemplate();
}

// Types the spare as well, so callers open it again afterwards, directly or through TrimOutputs.
void CInstMultiplexer::ApplyType() {
    m_list.SetAllTypes(m_type);
    if (CConnectorIn* routed = Routed()) routed->SetType(m_type);
}

void CInstMultiplexer::ReleaseTypeWhenUnlinked() {
    CConnectorIn* routed = Routed();
    // The type is given up only when a single unlinked output is left and the routed input has no
    // link either. The outputs have to be trimmed first, since unused ones would keep the count
    // above 1.
    if (m_outputs.size() != 1 || !m_outputs[0]->GetLinks().empty() || (routed && !routed->GetLinks().empty())) return;
    m_type = kTemplate;
    ApplyType();
}

CConnectorBase* CInstMultiplexer::GetOutputForLink(std::int16_t i) {
    // Comparing the counts shows whether ForLink added outputs. If two become five, outputs 1 to 3
    // get the common type and output 4 stays open.
    const std::size_t before = m_outputs.size();
    CConnectorOut* output = m_list.ForLink(i, m_type);
    if (m_outputs.size() == before) return output;
    // The outputs before the new spare are in use now.
    for (std::size_t k = before ? before - 1 : 0; k + 1 < m_outputs.size(); ++k) m_outputs[k]->SetType(m_type);
    LastOutputIsTemplate();
    return output;
}

void CInstMultiplexer::OnInputLinksChanged(WORD) {
    if (CConnectorIn* routed = Routed()) {
        const ConnectorTypeId source = routed->GetSourceType();
        // Only an open multiplexer takes the source's type; a type already set is not changed by a
        // new link.
        if (m_type == kTemplate && NamesAType(source)) {
            m_type = source;
            ApplyType();
        }
    }
    // Grown after the type is known, so an output taken into use gets the new type.
    GrowOutputs(false);
    TrimOutputs();
    ReleaseTypeWhenUnlinked();
    // The link may have been the index input's, and the number of outputs may have changed, so the
    // index is read and limited anew.
    UpdateSelection(NextTriggerId());
    LastOutputIsTemplate();
}

void CInstMultiplexer::OnOutputLinksChanged(WORD index) {
    GrowOutputs(false);
    CConnectorOut* output = OutputAt(index);
    // Asks the target at the far end what it takes; a missing output counts as naming no type.
    const ConnectorTypeId wanted = output ? output->L2R_GetInputType(NextTriggerId()) : kTemplate;
    if (m_type == kTemplate && NamesAType(wanted)) m_type = wanted;
    ApplyType();
    // Opens the spare that ApplyType has just typed and brings down the count that
    // ReleaseTypeWhenUnlinked tests.
    TrimOutputs();
    ReleaseTypeWhenUnlinked();
    UpdateSelection(NextTriggerId());
}

// --- The record

void CInstMultiplexer::LoadData(CArchive& ar, std::int16_t) {
    // The count comes before the type, as SaveData writes them.
    const std::int32_t outputs = ReadAddedConnectorCount(ar, 1);
    std::int32_t type = 0;
    ar >> type;
    // A type no connector can have reads as an open one.
    m_type = type <= 0 || type >= kConnectorTypeCount ? kTemplate : type;
    // At least one output is made even for a count of 0. The loop also ends when the list accepts
    // no more, as it would otherwise run forever.
    while (m_outputs.size() < static_cast<std::size_t>(std::max(outputs, 1)) && m_list.Append(m_type)) {
    }
    ApplyType();
    LastOutputIsTemplate();
}

void CInstMultiplexer::SaveData(CArchive& ar) {
    // The test for an empty list keeps the subtraction from wrapping round.
    ar << static_cast<std::int32_t>(m_outputs.empty() ? 0 : m_outputs.size() - 1) << static_cast<std::int32_t>(m_type);
}

void CInstMultiplexer::OnLoaded() { UpdateSelection(NextTriggerId()); }

// --- Geometry and drawing

Gdiplus::RectF CInstMultiplexer::GetBodyRect(float zoom) {
    // Both counts include connectors that are not in use, so the body grows with the spare too.
    return SwitchBodyRect(static_cast<float>(m_x), m_y, m_inputs.size(), m_outputs.size(), zoom);
}

Gdiplus::RectF CInstMultiplexer::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, 8, 2); }

void CInstMultiplexer::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    // The line runs from the routed input at y 5 to the selected output, for instance y 7 for
    // output 2. It shows the last known selection without reading the index; UpdateSelection asks
    // for a redraw when that changes.
    DrawSwitchBody(*this, m_symbol ? m_symbol->GetCaption() : CString(), OutputAt(0), graphics, x, y, zoom,
                   Gdiplus::PointF(0, 5),
                   Gdiplus::PointF(6, 3 + 2.0f * static_cast<float>(m_selected)));
}

// --- Stream passes: no code of its own; the selected output reads the source's data, the others
// a zero area

void CInstMultiplexer::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // The stamp lets the first output that asks allocate for all of them; a second visit would
    // move the zero area.
    if (!offset || !IsStreamType() || !FirstVisit(m_offsetPass, passId)) return;
    if (CConnectorIn* routed = Routed()) routed->R2L_AllocateOffsets(passId, offset);
    // The zero area lies behind everything the source has taken. If the source leaves the offset
    // at 160, the area starts there and the next user follows after its byte size.
    m_zero.SetDataOffset(*offset);
    *offset += m_zero.GetByteSize();
}

void CInstMultiplexer::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // One stamp per stage, because the same pass id may come by for each of the four.
    if (!IsStreamType() || stage < 0 || stage >= 4 || !FirstVisit(m_compilePass[stage], passId)) return;
    // The source is compiled whatever the selection is, so its data is there when another output
    // gets selected later.
    if (CConnectorIn* routed = Routed()) routed->R2L_Compile(passId, stage, code, writePosition);
}

void CInstMultiplexer::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) {
    if (!IsStreamType()) return;
    // Runs once for each output that asks, so the search keeps the zero area from being listed
    // twice.
    if (context && std::find(context->variables.begin(), context->variables.end(), &m_zero) == context->variables.end())
        context->variables.push_back(&m_zero);
    CConnectorIn* routed = Routed();
    if (!routed) return;
    // No pass stamp here, because the selected output and the others need different treatment of
    // the same source.
    if (IsSelected(NextTriggerId(), index)) {
        routed->R2L_InitSound(passId, context);
        return;
    }
    // Envelopes behind the multiplexer register only through the selected output.
    if (!context || context->firstRound) return;
    // The context belongs to the whole pass, so the old value is put back afterwards, whatever it
    // was.
    const bool collect = context->collect;
    context->collect = false;
    routed->R2L_InitSound(passId, context);
    context->collect = collect;
}

void CInstMultiplexer::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Done ahead of the tests, so the process is set even without a stream type or on a repeated
    // visit.
    SetSoundProcess(process);
    if (!IsStreamType() || !FirstVisit(m_initDataPass, passId)) return;
    if (CConnectorIn* routed = Routed()) routed->R2L_InitData(passId, process);
    // Uses the offset given in R2L_AllocateOffsets, so that pass has to come first. Without a
    // process or a data area there is nowhere to write.
    if (process && process->GetDataArea()) m_zero.WriteData(passId, process->GetDataArea());
}

// This is where a stream is switched: the selected output hands out the source's own offset, so no
// data is copied. An unselected output, or one without a source, points to the zero area.
int CInstMultiplexer::R2L_GetOffset(TriggerId passId, WORD index) {
    CConnectorIn* routed = Routed();
    if (IsSelected(NextTriggerId(), index) && routed) return routed->R2L_GetOffset(passId);
    return m_zero.GetDataOffset();
}

// Buses pass whatever the selection: their members are laid out once for all outputs.
void CInstMultiplexer::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD) {
    CallIfPresent(Routed(), &CConnectorIn::R2L_BusAllocateOffsets, member, passId, offset);
}

void CInstMultiplexer::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code,
                                      int* writePosition, WORD) {
    CallIfPresent(Routed(), &CConnectorIn::R2L_BusCompile, member, passId, stage, code, writePosition);
}

void CInstMultiplexer::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD) {
    CallIfPresent(Routed(), &CConnectorIn::R2L_BusInitData, member, passId, process);
}

void CInstMultiplexer::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD) {
    CallIfPresent(Routed(), &CConnectorIn::R2L_BusInitSound, member, passId, context);
}

int CInstMultiplexer::R2L_BusGetOffset(const CString& member, TriggerId passId, WORD) {
    return CallIfPresent(Routed(), &CConnectorIn::R2L_BusGetOffset, member, passId);
}

void CInstMultiplexer::R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD) {
    CallIfPresent(Routed(), &CConnectorIn::R2L_BusGetNames, id, names);
}

void CInstMultiplexer::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    // Not tied to the selection, unlike R2L_SetMouseCapture, so a capture taken through one output
    // can still be released after the selection has moved.
    CallIfPresent(Routed(), &CConnectorIn::R2L_ReleaseMouseCapture, id);
}

// --- Pulls and requests of the selected output

template <typename R, typename... Params, typename... Args>
R CInstMultiplexer::FromSelected(TriggerId id, WORD index, R (CConnectorIn::*pull)(Params...), Args&&... args) {
    // R() is the neutral answer: 0, false, an empty string or a null pointer, and nothing for
    // void. If output 1 is selected, an integer pull at output 2 gives 0 and the source is not
    // asked. The index is not handed on, because the pull continues at an input and that has a
    // single source side.
    if (!IsSelected(id, index)) return R();
    return CallIfPresent(Routed(), pull, std::forward<Args>(args)...);
}

void CInstMultiplexer::R2L_SetMouseCapture(TriggerId id, CLink*, WORD index) {
    // A capture request from an output that is not selected is dropped.
    FromSelected(id, index, &CConnectorIn::R2L_SetMouseCapture, id);
}
// The pulls from here on differ only in type. Those that return a pointer hand through what the
// source gave and keep no copy; at an unselected output the pointer is null, so the caller has to
// test it.
bool CInstMultiplexer::R2L_GetBoolean(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetBoolean, id);
}
std::int32_t CInstMultiplexer::R2L_GetInt(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetInt, id);
}
float CInstMultiplexer::R2L_GetFloat(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetFloat, id);
}
CString CInstMultiplexer::R2L_GetString(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetString, id);
}
const Gdiplus::RectF* CInstMultiplexer::R2L_GetArea(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetArea, id);
}
Gdiplus::StringFormat* CInstMultiplexer::R2L_GetStringFormat(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetStringFormat, id);
}
PointArrayValue* CInstMultiplexer::R2L_GetPointArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetPointArray, id);
}
const Gdiplus::ARGB* CInstMultiplexer::R2L_GetColor(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetColor, id);
}
// The zoom goes through unchanged, so pens and fonts are made for the scale of the target that
// asks.
Gdiplus::Pen* CInstMultiplexer::R2L_GetPen(TriggerId id, float zoom, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetPen, id, zoom);
}
Gdiplus::Font* CInstMultiplexer::R2L_GetFont(TriggerId id, float zoom, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetFont, id, zoom);
}
Gdiplus::Bitmap* CInstMultiplexer::R2L_GetBitmap(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetBitmap, id);
}
MemData* CInstMultiplexer::R2L_GetMem(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetMem, id);
}
std::vector<std::int32_t>* CInstMultiplexer::R2L_GetIntArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetIntArray, id);
}
std::vector<float>* CInstMultiplexer::R2L_GetFloatArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetFloatArray, id);
}
std::vector<CString>* CInstMultiplexer::R2L_GetStringArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetStringArray, id);
}
std::vector<Gdiplus::Bitmap*>* CInstMultiplexer::R2L_GetBitmapArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetBitmapArray, id);
}
std::vector<MemData*>* CInstMultiplexer::R2L_GetMemArray(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetMemArray, id);
}
// Values of bus members follow the selection, in contrast to the stream passes for buses above.
float CInstMultiplexer::R2L_BusGetFloat(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetFloat, member, id);
}
std::int32_t CInstMultiplexer::R2L_BusGetInt(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetInt, member, id);
}
CString CInstMultiplexer::R2L_BusGetString(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetString, member, id);
}
const Gdiplus::RectF* CInstMultiplexer::R2L_BusGetArea(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetArea, member, id);
}
const Gdiplus::ARGB* CInstMultiplexer::R2L_BusGetColor(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetColor, member, id);
}
Gdiplus::Pen* CInstMultiplexer::R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetPen, member, id, zoom);
}
std::vector<std::int32_t>* CInstMultiplexer::R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetIntArray, member, id);
}
std::vector<float>* CInstMultiplexer::R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetFloatArray, member, id);
}
std::vector<CString>* CInstMultiplexer::R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetStringArray, member, id);
}
// Travels towards the source, so only the target now selected can have it redrawn.
void CInstMultiplexer::R2L_Redraw(TriggerId id, WORD index) { FromSelected(id, index, &CConnectorIn::R2L_Redraw, id); }
void CInstMultiplexer::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) {
    FromSelected(id, index, &CConnectorIn::R2L_RedrawArea, id, area);
}
// Here a value goes from right to left; what an unselected target sends is lost and is not kept
// for later.
void CInstMultiplexer::R2L_PresetFloatAutomation(TriggerId id, float value, WORD index) {
    FromSelected(id, index, &CConnectorIn::R2L_PresetFloatAutomation, id, value);
}
void CInstMultiplexer::R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD index) {
    FromSelected(id, index, &CConnectorIn::R2L_PresetFloatAutomationRecording, id, on);
}
CSchematicControlArea* CInstMultiplexer::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetWndArea, id, area, zoom);
}
Gdiplus::RectF* CInstMultiplexer::R2L_GetViewArea(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetViewArea, id);
}
// Follows the selection, whereas R2L_SetInOutType takes the type from whichever output it arrives
// at.
void CInstMultiplexer::R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index) {
    FromSelected(id, index, &CConnectorIn::R2L_BusSetInOutType, member, id, type);
}
float* CInstMultiplexer::R2L_GetColorMatrix(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetColorMatrix, id);
}
float* CInstMultiplexer::R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_BusGetColorMatrix, member, id);
}
CInstModuleGui* CInstMultiplexer::R2L_GetView(TriggerId id, WORD index) {
    return FromSelected(id, index, &CConnectorIn::R2L_GetView, id);
}

// --- Pushes into input 1, out through the selected output only

MousePositionInfo* CInstMultiplexer::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    // A push at the index input has no way through and gives null.
    if (index != 1) return nullptr;
    return CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_GetMousePositionInfo, id, point);
}
void CInstMultiplexer::L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) {
    // The pushes below follow one pattern: nothing but input 1 passes, and the output is looked up
    // with the id of the push, so the index is read before anything is sent.
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_BusTriggerId, member, id);
}
void CInstMultiplexer::L2R_Midi(TriggerId id, MidiMessage* message, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_Midi, id, message);
}
void CInstMultiplexer::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) {
    // The list is filled in by the targets of the selected output alone; if nothing passes, it
    // stays as the caller gave it.
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_GetGuiItems, id, items);
}
void CInstMultiplexer::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_MouseEvent, id, message);
}
void CInstMultiplexer::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                                const Gdiplus::RectF* clip) {
    // The clip follows the index in this signature, so the call leaves out the index from the
    // middle of the list.
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_Draw, id, graphics, zoom, dx, dy, clip);
}
void CInstMultiplexer::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_GetWirelessOuts, id, outputs);
}
void CInstMultiplexer::L2R_ViewAreaChanged(TriggerId id, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_ViewAreaChanged, id);
}
void CInstMultiplexer::L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                                    WORD index) {
    // The four voice messages read the selection separately, so each goes to the output selected
    // when it arrives, not to the one that got the voice's earlier messages.
    if (index == 1)
        CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_VoiceNew, id, voice, note, velocity, layer, voices);
}
void CInstMultiplexer::L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_VoiceAttack, id, voice, note, velocity, layer);
}
void CInstMultiplexer::L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    if (index == 1) CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_VoiceUpdate, id, voice, note, velocity, layer);
}
void CInstMultiplexer::L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    if (index == 1)
        CallIfPresent(SelectedOutput(id), &CConnectorOut::L2R_VoiceRelease, id, voice, note, velocity, layer);
}
void CInstMultiplexer::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                     std::set<IPolyStreamEndPoint*>& endPoints, WORD index) {
    // Reads the index with an id of its own and hands the pass id on untouched. Only the selected
    // output is searched here, while the stream version below goes through all outputs.
    if (index == 1)
        CallIfPresent(SelectedOutput(NextTriggerId()), &CConnectorOut::L2R_BusGetPolyStreamEndPoints, member, passId,
                      endPoints);
}

// Events from the index input are dropped.
void CInstMultiplexer::T_Event(CTimedEventBase* event, WORD index) {
    // An event comes without a trigger id, so a new one is made for reading the index.
    if (index == 1) CallIfPresent(SelectedOutput(NextTriggerId()), &CConnectorOut::T_Event, event);
}

void CInstMultiplexer::L2R_TriggerId(TriggerId id, WORD index) {
    // UpdateSelection changes m_selected, so the old value is kept to tell a real change from a
    // repeated index.
    const int before = m_selected;
    UpdateSelection(id);
    // A trigger at the routed input goes on to the selected output and does not touch the stream
    // code.
    if (index != 0) {
        if (CConnectorOut* output = OutputAt(m_selected)) output->Send(id);
        return;
    }
    // An index that changes but is limited to the same output ends here as well: with three usable
    // outputs, going from 5 to 9 stays at output 2.
    if (m_selected == before) return;
    // Only the output now selected hears of it; the one left reads neutral from now on.
    if (CConnectorOut* output = OutputAt(m_selected)) output->Send(id);
    IComponentEngine* synth = GetEngine();
    // UpdateSelection has already announced the new offsets; the code is relinked only when
    // offsets exist and recompiling is not suspended.
    if (!IsStreamType() || !OffsetsAllocated() || !synth || synth->IsRecompileSuspended()) return;
    // All outputs are relinked, since the one left has to turn to the zero area and the new one to
    // the source's data. The lock is taken for one output at a time, so the audio thread never
    // runs code that is being changed but is not held up throughout.
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        CSingleLock audio(&AudioMutex, true);
        m_outputs[k]->L2R_StreamReLink(id);
    }
}

// A relink from the source goes on only through the selected output; the others read the zero
// area, which it does not affect. No lock is taken here.
void CInstMultiplexer::L2R_StreamReLink(TriggerId passId, WORD) {
    if (!FirstVisit(m_relinkPass, passId)) return;
    if (CConnectorOut* output = SelectedOutput(passId)) output->L2R_StreamReLink(passId);
}

void CInstMultiplexer::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    // The type goes on to the source under the same id, so a wave that returns through a loop
    // stops here.
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    // The spare is left out and stays open.
    for (std::size_t k = 0; k + 1 < m_outputs.size(); ++k) m_outputs[k]->SetType(type);
    if (CConnectorIn* routed = Routed()) {
        routed->SetType(type);
        routed->R2L_SetInOutType(id, type);
    }
    m_type = type;
}

bool CInstMultiplexer::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (m_activePass == passId) return m_activeResult;
    m_activePass = passId;
    // Set before the outputs are asked, so a loop that comes back in the same pass reads false
    // instead of recursing without end.
    m_activeResult = false;
    // All outputs count, not just the selected one, so the answer does not depend on the index.
    // The loop stops at the first active one.
    for (std::size_t k = 0; k < m_outputs.size() && !m_activeResult; ++k)
        m_activeResult = m_outputs[k]->L2R_StreamIsActive(passId);
    return m_activeResult;
}

// Shares its stamp with the right-to-left version below. Either searches in both directions, so
// one visit covers the multiplexer and a neighbour's echo ends at once.
void CInstMultiplexer::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!IsStreamType() || !FirstVisit(m_endPointPass, passId)) return;
    for (std::size_t k = 0; k < m_outputs.size(); ++k) m_outputs[k]->L2R_GetPolyStreamEndPoints(passId, endPoints);
    if (CConnectorIn* routed = Routed()) routed->R2L_GetPolyStreamEndPoints(passId, endPoints);
}

// Asks all outputs, so the set found stays the same when the selection changes.
void CInstMultiplexer::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!IsStreamType() || !FirstVisit(m_endPointPass, passId)) return;
    if (CConnectorIn* routed = Routed()) routed->R2L_GetPolyStreamEndPoints(passId, endPoints);
    for (std::size_t k = 0; k < m_outputs.size(); ++k) m_outputs[k]->L2R_GetPolyStreamEndPoints(passId, endPoints);
}

// Makes no stream type test, unlike the two above, but uses the same stamp, so a pass that has
// already been through either of them finds nothing more to do here.
void CInstMultiplexer::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                     std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!FirstVisit(m_endPointPass, passId)) return;
    if (CConnectorIn* routed = Routed()) routed->R2L_BusGetPolyStreamEndPoints(member, passId, endPoints);
    for (std::size_t k = 0; k < m_outputs.size(); ++k)
        m_outputs[k]->L2R_BusGetPolyStreamEndPoints(member, passId, endPoints);
}
