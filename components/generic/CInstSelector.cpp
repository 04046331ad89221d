/*
 * Passes one of several data inputs on to a single output, picked by the number at input 0.
 * Requests arriving at the output refresh the selection and go to input m_selected + 1, while
 * pushes arriving at an input leave through the output only if that input is the selected one. For
 * streams, layout and data initialisation reach every branch but only the selected one is
 * compiled, so a switch announces a new offset and relinks the output. The input list grows and
 * shrinks with the links and ends in a spare of open type, and pass stamps stop a walk from
 * running through the component twice.
 */
#include "components/generic/CInstSelector.h"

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

// 444 is an older id of the same switch; it is written back as this one.
constexpr std::int16_t kSelectorTypeId = 137;

}  // namespace

// The id passed in is dropped and the base always receives kSelectorTypeId. The list helper is
// bound to m_inputs, so adding or trimming through it changes the component's real inputs.
CInstSelector::CInstSelector(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kSelectorTypeId, synth, parent, x, y), m_list(*this, m_inputs, 0) {}

// --- Selection and the input list

bool CInstSelector::UpdateSelection(TriggerId id) {
    // A component without an index input behaves as if the index were 0 and takes the first data
    // input.
    CConnectorIn* index = InputAt(0);
    const std::int64_t asked = index ? index->R2L_GetInt(id) : 0;
    // The index input and the spare cannot be selected, and the result is zero-based, hence the 3:
    // five inputs give 2, which stands for inputs 1 to 3. Signed arithmetic matters here, since
    // two inputs give -1, which the maximum lifts to 0, where an unsigned size would wrap to a
    // huge number.
    const std::int64_t last = std::max<std::int64_t>(0, static_cast<std::int64_t>(m_inputs.size()) - 3);
    // With last at 2, an index of 7 selects 2 and an index of -4 selects 0. The lower bound can't
    // exceed the upper one because last is at least 0, as std::clamp requires.
    const int selected = static_cast<int>(std::clamp<std::int64_t>(asked, 0, last));
    if (selected == m_selected) return false;
    m_selected = selected;
    // The drawn body shows the selection, so a change needs a repaint, but only while the module
    // on screen contains this component. An unchanged index has already returned above and causes
    // none.
    if (IComponentEngine* synth = GetEngine(); synth && IsInCurrentModule()) synth->Window().InvalidateComponent(this);
    return true;
}

// Refreshes before it answers, so the caller gets the input that the index names now. The added 1
// steps over the index input: selection 0 is input 1.
CConnectorIn* CInstSelector::SelectedInput(TriggerId id) {
    UpdateSelection(id);
    return InputAt(m_selected + 1);
}

// Since m_selected is never negative, index 0 can't match, and a push into the index input is
// never mistaken for data.
bool CInstSelector::ComesFromSelected(TriggerId id, WORD index) {
    UpdateSelection(id);
    return index == m_selected + 1;
}

// Keeps the spare open so that it can take a link of any type. The size test protects input 0,
// which would lose its own type if it were the only input.
void CInstSelector::LastInputIsTemplate() {
    if (m_inputs.size() > 1) m_inputs.back()->SetType(kTemplate);
}

// Starts at 1 so that the index input keeps its type. The spare is typed as well, so callers that
// need it open must call LastInputIsTemplate afterwards.
void CInstSelector::ApplyType() {
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->SetType(m_type);
    if (CConnectorOut* output = OutputAt(0)) output->SetType(m_type);
}

void CInstSelector::GrowInputs() {
    // The old count shows whether a spare was added and where the previous one sits: with 4 inputs
    // before the call, the old spare is input 3 and takes the shared type.
    const std::size_t before = m_inputs.size();
    m_list.EnsureSpare(false, m_type);
    if (m_inputs.size() == before) return;
    // The old spare is in use now.
    m_inputs[before - 1]->SetType(m_type);
    LastInputIsTemplate();
}

void CInstSelector::ReleaseTypeWhenUnlinked() {
    CConnectorOut* output = OutputAt(0);
    // Two inputs means the index input and a single data input. The type opens again only if
    // neither that input nor the output has a link, because any remaining link still relies on it.
    if (m_inputs.size() != 2 || m_list.HasLinks(1) || (output && !output->GetLinks().empty())) return;
    m_type = kTemplate;
    ApplyType();
}

CConnectorBase* CInstSelector::GetInputForLink(std::int16_t i) {
    // The index input stands outside the growing part of the list and is returned without adding
    // anything.
    if (i == 0) return InputAt(0);
    const std::size_t before = m_inputs.size();
    CConnectorIn* input = m_list.ForLink(i, m_type);
    if (m_inputs.size() == before) return input;
    // Every input from the old spare up to the last but one takes the shared type. Growing from 3
    // to 6 inputs types 2, 3 and 4 and leaves 5 as the spare. The lower limit of 2 makes the loop
    // start at 1 or later, so the index input is untouched.
    for (std::size_t k = std::max<std::size_t>(before, 2) - 1; k + 1 < m_inputs.size(); ++k)
        m_inputs[k]->SetType(m_type);
    LastInputIsTemplate();
    return input;
}

void CInstSelector::OnInputLinksChanged(WORD index) {
    GrowInputs();
    // A link on the index input says nothing about the type of the data, so it takes no part in
    // choosing one.
    if (index > 0) {
        CConnectorIn* input = InputAt(index);
        const ConnectorTypeId source = input ? input->GetSourceType() : kTemplate;
        // The first link that names a type fixes it for all data connectors; later links don't
        // replace it while it is set.
        if (m_type == kTemplate && NamesAType(source)) m_type = source;
    }
    ApplyType();
    // Trimming can make another input the last one, so the spare is reopened after this step and
    // not before.
    m_list.Trim(2);
    LastInputIsTemplate();
    // Has to follow the trimming, because it looks for a list of exactly two inputs.
    ReleaseTypeWhenUnlinked();
    // A shorter list can leave the selection out of range, so it is clamped again: with 4 inputs
    // left the highest selection is 1, and a former 3 falls back to it.
    UpdateSelection(NextTriggerId());
}

void CInstSelector::OnOutputLinksChanged(WORD) {
    CConnectorOut* output = OutputAt(0);
    // Asks the far side of the output which type it takes, so a link made on the output first can
    // settle the type just as an input link does.
    const ConnectorTypeId wanted = output ? output->L2R_GetInputType(NextTriggerId()) : kTemplate;
    if (m_type == kTemplate && NamesAType(wanted)) m_type = wanted;
    ApplyType();
    ReleaseTypeWhenUnlinked();
    UpdateSelection(NextTriggerId());
    // Comes last because ApplyType has given the spare the shared type too.
    LastInputIsTemplate();
}

// --- The record

void CInstSelector::LoadData(CArchive& ar, std::int16_t) {
    // The record holds the number of inputs beyond the first two and then the type, in the order
    // SaveData writes them.
    const std::int32_t extra = ReadAddedConnectorCount(ar, static_cast<std::int32_t>(m_inputs.size()));
    std::int32_t type = 0;
    ar >> type;
    // A type no connector can have reads as an open one.
    m_type = type <= 0 || type >= kConnectorTypeCount ? kTemplate : type;
    // The loop has no body because Append does the work in the condition; it ends early if an
    // input can't be added. The new inputs start open and get their type from ApplyType just
    // below.
    for (std::int32_t k = 0; k < extra && m_list.Append(kTemplate); ++k) {
    }
    ApplyType();
    LastInputIsTemplate();
}

// Five inputs are stored as 3. Fewer than two are stored as 0, since subtracting from the unsigned
// size would wrap.
void CInstSelector::SaveData(CArchive& ar) {
    ar << static_cast<std::int32_t>(m_inputs.size() < 2 ? 0 : m_inputs.size() - 2)
       << static_cast<std::int32_t>(m_type);
}

// LoadData leaves m_selected alone, so the selection is first taken from the index input here.
void CInstSelector::OnLoaded() { UpdateSelection(NextTriggerId()); }

// --- Geometry and drawing

Gdiplus::RectF CInstSelector::GetBodyRect(float zoom) {
    return SwitchBodyRect(static_cast<float>(m_x), m_y, m_inputs.size(), m_outputs.size(), zoom);
}

Gdiplus::RectF CInstSelector::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, 8, 2); }

void CInstSelector::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    // The last point moves down 2 units for each selection step: selection 0 puts it at 5 and
    // selection 3 at 11. A component without a symbol is drawn with an empty caption.
    DrawSwitchBody(*this, m_symbol ? m_symbol->GetCaption() : CString(), OutputAt(0), graphics, x, y, zoom,
                   Gdiplus::PointF(6, 3),
                   Gdiplus::PointF(0, 5 + 2.0f * static_cast<float>(m_selected)));
}

// --- Stream passes: no code of its own; the output reads the selected input's data

template <typename... Params, typename... Args>
void CInstSelector::ToEveryDataInput(void (CConnectorIn::*operation)(Params...), Args&&... args) {
    // The arguments are passed as they are and not forwarded, because the same ones go to several
    // inputs; a value moved into the first call would be spent for the second.
    for (std::size_t i = 1; i < m_inputs.size(); ++i) (m_inputs[i].get()->*operation)(args...);
}

void CInstSelector::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // The stamp is tested last, so a call turned away for a null offset or a type that is no
    // stream doesn't use up the visit for this pass.
    if (!offset || !IsStreamType() || !FirstVisit(m_offsetPass, passId)) return;
    // Branches that are not selected get their place too, which is what lets a later switch simply
    // point the output at another branch.
    ToEveryDataInput(&CConnectorIn::R2L_AllocateOffsets, passId, offset);
}

void CInstSelector::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // The stage is checked before it indexes the stamps. Each stage has its own, since one shared
    // stamp would let the first stage of a pass block the other three.
    if (!IsStreamType() || stage < 0 || stage >= 4 || !FirstVisit(m_compilePass[stage], passId)) return;
    // Only this stage pulls the index. If the selection moves, whatever reads the output learns of
    // the new offset before the selected branch is compiled.
    if (stage == 2 && UpdateSelection(passId))
        if (CConnectorOut* output = OutputAt(0)) output->L2R_OffsetChange(passId, this);
    // Uses the stored selection instead of SelectedInput, so the other stages do not pull the
    // index.
    CallIfPresent(InputAt(m_selected + 1), &CConnectorIn::R2L_Compile, passId, stage, code, writePosition);
}

void CInstSelector::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    if (!IsStreamType() || !FirstVisit(m_initSoundPass, passId)) return;
    CConnectorIn* selected = SelectedInput(NextTriggerId());
    // The selected branch goes first and sees the context just as the caller set it up.
    CallIfPresent(selected, &CConnectorIn::R2L_InitSound, passId, context);
    // In the first round, or without a context, the other branches are left out altogether.
    if (!context || context->firstRound) return;
    // Envelopes on the other branches are set up without being collected.
    const bool collect = context->collect;
    context->collect = false;
    // The selected input is recognised by its address, so it isn't initialised a second time with
    // collecting switched off.
    for (std::size_t i = 1; i < m_inputs.size(); ++i)
        if (m_inputs[i].get() != selected) m_inputs[i]->R2L_InitSound(passId, context);
    // The context belongs to the caller, so its flag must be put back before the walk goes on
    // elsewhere.
    context->collect = collect;
}

void CInstSelector::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Done ahead of the tests, so the process is recorded even when the type is no stream or the
    // pass has been here before.
    SetSoundProcess(process);
    if (!IsStreamType() || !FirstVisit(m_initDataPass, passId)) return;
    UpdateSelection(NextTriggerId());
    // All branches receive their data, so one selected later is already initialised.
    ToEveryDataInput(&CConnectorIn::R2L_InitData, passId, process);
}

// The output has no storage of its own; its offset is that of the selected input and changes when
// the selection does. The index is pulled under a fresh id, while passId goes on to the input.
int CInstSelector::R2L_GetOffset(TriggerId passId, WORD) {
    return CallIfPresent(SelectedInput(NextTriggerId()), &CConnectorIn::R2L_GetOffset, passId);
}

int CInstSelector::R2L_BusGetOffset(const CString& member, TriggerId passId, WORD) {
    return CallIfPresent(SelectedInput(NextTriggerId()), &CConnectorIn::R2L_BusGetOffset, member, passId);
}

void CInstSelector::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code,
                                   int* writePosition, WORD) {
    // There is no stamp, because one pass can come by once for each member and a stamp would drop
    // all but the first. The stored selection is used without pulling the index.
    CallIfPresent(InputAt(m_selected + 1), &CConnectorIn::R2L_BusCompile, member, passId, stage, code, writePosition);
}

// Bus layouts and initialisation reach every branch, so a switch needs no new layout.
void CInstSelector::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD) {
    ToEveryDataInput(&CConnectorIn::R2L_BusAllocateOffsets, member, passId, offset);
}

void CInstSelector::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD) {
    ToEveryDataInput(&CConnectorIn::R2L_BusInitData, member, passId, process);
}

void CInstSelector::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD) {
    ToEveryDataInput(&CConnectorIn::R2L_BusInitSound, member, passId, context);
}

void CInstSelector::R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD) {
    // Gathers the names of all branches, not just the selected one. Branches with the members a, b
    // and b, c together give a, b, c, because the set keeps b once.
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->R2L_BusGetNames(id, names);
}

// --- Pulls and requests, answered by the selected input

template <typename R, typename... Params, typename... Args>
R CInstSelector::FromSelected(TriggerId id, R (CConnectorIn::*pull)(Params...), Args&&... args) {
    // The separate id serves the refresh alone, which is why callers whose pull needs an id pass
    // it again among the arguments. Forwarding is fine here because a single input receives them.
    return CallIfPresent(SelectedInput(id), pull, std::forward<Args>(args)...);
}

void CInstSelector::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    // The link is not passed on, as the connector's own call takes just the id.
    FromSelected(id, &CConnectorIn::R2L_SetMouseCapture, id);
}
void CInstSelector::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    FromSelected(id, &CConnectorIn::R2L_ReleaseMouseCapture, id);
}
bool CInstSelector::R2L_GetBoolean(TriggerId id, WORD) { return FromSelected(id, &CConnectorIn::R2L_GetBoolean, id); }
std::int32_t CInstSelector::R2L_GetInt(TriggerId id, WORD) { return FromSelected(id, &CConnectorIn::R2L_GetInt, id); }
float CInstSelector::R2L_GetFloat(TriggerId id, WORD) { return FromSelected(id, &CConnectorIn::R2L_GetFloat, id); }
CString CInstSelector::R2L_GetString(TriggerId id, WORD) { return FromSelected(id, &CConnectorIn::R2L_GetString, id); }
// The pointer goes back exactly as the selected input gave it. This component keeps no copy and
// frees nothing, and the same holds for the other pulls that return pointers.
const Gdiplus::RectF* CInstSelector::R2L_GetArea(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetArea, id);
}
Gdiplus::StringFormat* CInstSelector::R2L_GetStringFormat(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetStringFormat, id);
}
PointArrayValue* CInstSelector::R2L_GetPointArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetPointArray, id);
}
const Gdiplus::ARGB* CInstSelector::R2L_GetColor(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetColor, id);
}
Gdiplus::Pen* CInstSelector::R2L_GetPen(TriggerId id, float zoom, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetPen, id, zoom);
}
Gdiplus::Font* CInstSelector::R2L_GetFont(TriggerId id, float zoom, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetFont, id, zoom);
}
Gdiplus::Bitmap* CInstSelector::R2L_GetBitmap(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetBitmap, id);
}
MemData* CInstSelector::R2L_GetMem(TriggerId id, WORD) { return FromSelected(id, &CConnectorIn::R2L_GetMem, id); }
std::vector<std::int32_t>* CInstSelector::R2L_GetIntArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetIntArray, id);
}
std::vector<float>* CInstSelector::R2L_GetFloatArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetFloatArray, id);
}
std::vector<CString>* CInstSelector::R2L_GetStringArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetStringArray, id);
}
std::vector<Gdiplus::Bitmap*>* CInstSelector::R2L_GetBitmapArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetBitmapArray, id);
}
std::vector<MemData*>* CInstSelector::R2L_GetMemArray(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetMemArray, id);
}
float CInstSelector::R2L_BusGetFloat(const CString& member, TriggerId id, WORD) {
    // The first id refreshes the selection; the member and the second id follow in the order the
    // connector's bus calls expect.
    return FromSelected(id, &CConnectorIn::R2L_BusGetFloat, member, id);
}
std::int32_t CInstSelector::R2L_BusGetInt(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetInt, member, id);
}
CString CInstSelector::R2L_BusGetString(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetString, member, id);
}
const Gdiplus::RectF* CInstSelector::R2L_BusGetArea(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetArea, member, id);
}
const Gdiplus::ARGB* CInstSelector::R2L_BusGetColor(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetColor, member, id);
}
Gdiplus::Pen* CInstSelector::R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetPen, member, id, zoom);
}
std::vector<std::int32_t>* CInstSelector::R2L_BusGetIntArray(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetIntArray, member, id);
}
std::vector<float>* CInstSelector::R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetFloatArray, member, id);
}
std::vector<CString>* CInstSelector::R2L_BusGetStringArray(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetStringArray, member, id);
}
void CInstSelector::R2L_Redraw(TriggerId id, WORD) { FromSelected(id, &CConnectorIn::R2L_Redraw, id); }
void CInstSelector::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    FromSelected(id, &CConnectorIn::R2L_RedrawArea, id, area);
}
void CInstSelector::R2L_PresetFloatAutomation(TriggerId id, float value, WORD) {
    // The index is pulled under a fresh id, while the caller's own id travels on with the value.
    FromSelected(NextTriggerId(), &CConnectorIn::R2L_PresetFloatAutomation, id, value);
}
void CInstSelector::R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD) {
    FromSelected(NextTriggerId(), &CConnectorIn::R2L_PresetFloatAutomationRecording, id, on);
}
CSchematicControlArea* CInstSelector::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetWndArea, id, area, zoom);
}
Gdiplus::RectF* CInstSelector::R2L_GetViewArea(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetViewArea, id);
}
void CInstSelector::R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD) {
    FromSelected(id, &CConnectorIn::R2L_BusSetInOutType, member, id, type);
}
float* CInstSelector::R2L_GetColorMatrix(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetColorMatrix, id);
}
float* CInstSelector::R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_BusGetColorMatrix, member, id);
}
CInstModuleGui* CInstSelector::R2L_GetView(TriggerId id, WORD) {
    return FromSelected(id, &CConnectorIn::R2L_GetView, id);
}

// --- Pushes from the selected input, out through the output; the others go nowhere

template <typename R, typename... Params, typename... Args>
R CInstSelector::ToOutputFromSelected(TriggerId id, WORD index, R (CConnectorOut::*push)(Params...),
                                      Args&&... args) {
    // R() yields null, false or zero according to the return type and is also valid for void, so
    // one template serves both questions and plain pushes.
    if (!ComesFromSelected(id, index)) return R();
    return CallIfPresent(OutputAt(0), push, std::forward<Args>(args)...);
}

MousePositionInfo* CInstSelector::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    return ToOutputFromSelected(id, index, &CConnectorOut::L2R_GetMousePositionInfo, id, point);
}
void CInstSelector::L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_BusTriggerId, member, id);
}
void CInstSelector::L2R_Midi(TriggerId id, MidiMessage* message, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_Midi, id, message);
}
void CInstSelector::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) {
    // A call from an input that is not selected leaves the caller's list as it was.
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_GetGuiItems, id, items);
}
void CInstSelector::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_MouseEvent, id, message);
}
void CInstSelector::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                             const Gdiplus::RectF* clip) {
    // The index has done its work in the selection test and is dropped; the connector's call takes
    // the clip straight after the two offsets.
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_Draw, id, graphics, zoom, dx, dy, clip);
}
void CInstSelector::L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                                 WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_VoiceNew, id, voice, note, velocity, layer, voices);
}
void CInstSelector::L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_VoiceAttack, id, voice, note, velocity, layer);
}
void CInstSelector::L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_VoiceUpdate, id, voice, note, velocity, layer);
}
void CInstSelector::L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) {
    ToOutputFromSelected(id, index, &CConnectorOut::L2R_VoiceRelease, id, voice, note, velocity, layer);
}
void CInstSelector::T_Event(CTimedEventBase* event, WORD index) {
    // The event has no trigger id to refresh the selection with, so a fresh one is drawn.
    ToOutputFromSelected(NextTriggerId(), index, &CConnectorOut::T_Event, event);
}

void CInstSelector::L2R_TriggerId(TriggerId id, WORD index) {
    // Remembered so that a trigger on the index input can be told apart by its effect: only a real
    // change of selection goes any further.
    const int before = m_selected;
    UpdateSelection(id);
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    if (index != 0) {
        // Data triggers keep their id on the way through; those from inputs that are not selected
        // end here.
        if (index == m_selected + 1) output->Send(id);
        return;
    }
    // Compares the clamped result, so an index going from 2 to 9 while 2 is the highest selection
    // sends nothing.
    if (m_selected == before) return;
    // The output now stands for another input, so its readers are triggered under a new id even
    // though no data input fired.
    output->Send(NextTriggerId());
    // Values are simply pulled again after the trigger. Only a stream that already has its offsets
    // needs the steps below.
    if (!IsStreamType() || !OffsetsAllocated()) return;
    // Readers must know the new offset before they relink, so this comes before L2R_StreamReLink.
    // It is sent even while recompiling is suspended.
    output->L2R_OffsetChange(id, this);
    IComponentEngine* synth = GetEngine();
    if (!synth || synth->IsRecompileSuspended()) return;
    // The audio thread must not run stream code while the output relinks.
    CSingleLock audio(&AudioMutex, true);
    // The lock is held until the function returns and so covers the whole relink.
    output->L2R_StreamReLink(NextTriggerId());
}

void CInstSelector::L2R_StreamReLink(TriggerId passId, WORD) {
    // The stamp ends a relink that returns here through a loop. Without allocated offsets there is
    // nothing to point the output at.
    if (!FirstVisit(m_relinkPass, passId) || !OffsetsAllocated()) return;
    IComponentEngine* synth = GetEngine();
    CConnectorOut* output = OutputAt(0);
    if (!synth || synth->IsRecompileSuspended() || !output) return;
    // Both calls can use the same passId, because offset changes and relinks are stamped
    // separately. No lock is taken here; L2R_TriggerId takes it around the relink it starts.
    output->L2R_OffsetChange(passId, this);
    output->L2R_StreamReLink(passId);
}

void CInstSelector::L2R_OffsetChange(TriggerId passId, CInst*, WORD index) {
    if (!FirstVisit(m_offsetChangePass, passId)) return;
    // A change on a branch that is not selected stops here, since the output doesn't read it. The
    // next reader is given this component as the source in place of the one that reported the
    // change.
    ToOutputFromSelected(passId, index, &CConnectorOut::L2R_OffsetChange, passId, this);
}

void CInstSelector::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    // Retyping runs on through the inputs, and a loop could bring the same request back; the
    // remembered id ends it.
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    const ConnectorTypeId current = output->GetType();
    const bool bothFloat = ConnectorTypeHasTrait(current, FloatStream) && ConnectorTypeHasTrait(type, FloatStream);
    const bool bothBoolean =
        ConnectorTypeHasTrait(current, BooleanStream) && ConnectorTypeHasTrait(type, BooleanStream);
    // A type is exchanged only within its family, float stream for float stream or boolean stream
    // for boolean stream. A boolean stream asked of a float stream output changes nothing.
    if (!bothFloat && !bothBoolean) return;
    // Stops one short of the end so that the spare stays open. Each input is retyped before the
    // request moves on through it.
    for (std::size_t i = 1; i + 1 < m_inputs.size(); ++i) {
        m_inputs[i]->SetType(type);
        m_inputs[i]->R2L_SetInOutType(id, type);
    }
    output->SetType(type);
    m_type = type;
}

bool CInstSelector::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (m_activePass == passId) return m_activeResult;
    // Stamped before the output is asked, so a loop leading back here gets the stored answer
    // instead of recursing without end. The input index plays no part, so every input of the
    // component gets the same answer.
    m_activePass = passId;
    CConnectorOut* output = OutputAt(0);
    m_activeResult = output && output->L2R_StreamIsActive(passId);
    return m_activeResult;
}

void CInstSelector::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    // This stamp is shared with the walk in the other direction. Both walks go out through the
    // output and through all inputs, so without it neighbouring components could send the walk
    // back and forth forever.
    if (!FirstVisit(m_endPointPass, passId)) return;
    CallIfPresent(OutputAt(0), &CConnectorOut::L2R_GetPolyStreamEndPoints, passId, endPoints);
    ToEveryDataInput(&CConnectorIn::R2L_GetPolyStreamEndPoints, passId, endPoints);
}

void CInstSelector::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!FirstVisit(m_endPointPass, passId)) return;
    // Covers every data input, because branches that are not selected are laid out and initialised
    // as well.
    ToEveryDataInput(&CConnectorIn::R2L_GetPolyStreamEndPoints, passId, endPoints);
    CallIfPresent(OutputAt(0), &CConnectorOut::L2R_GetPolyStreamEndPoints, passId, endPoints);
}

void CInstSelector::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    // One stamp covers this walk and the two plain ones, so a pass id that has already been
    // through any of them ends here.
    if (!FirstVisit(m_endPointPass, passId)) return;
    ToEveryDataInput(&CConnectorIn::R2L_BusGetPolyStreamEndPoints, member, passId, endPoints);
    CallIfPresent(OutputAt(0), &CConnectorOut::L2R_BusGetPolyStreamEndPoints, member, passId, endPoints);
}

void CInstSelector::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    // Leaves m_endPointPass untouched, so entering this way doesn't block the other three walks
    // for the same pass.
    CallIfPresent(OutputAt(0), &CConnectorOut::L2R_BusGetPolyStreamEndPoints, member, passId, endPoints);
}
