/*
 * Turns a text of index pairs into two mirrored route tables and writes the per-output sums they
 * describe into the stream code. Drawing and summing read the table by output; compiling uses the
 * one by input to find the sources it needs. The sums address data slots, so R2L_AllocateOffsets
 * has to run before R2L_Compile. Passes that may reach the matrix through several connectors keep
 * the last pass id and do their work once. Link changes grow, type and trim the connector lists
 * and end by reading the text again, because the tables are sized by the connector counts.
 */
#include "components/generic/CInstModMatrix.h"

#include <algorithm>
#include <array>

#include "asm/CompiledCodeUnit.h"
#include "components/generic/ArrayElementTypes.h"
#include "components/generic/SwitchBody.h"
#include "core/ConnectorCalls.h"
#include "core/IComponentEngine.h"
#include "core/PassStamps.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "core/TypeAdoption.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/Sync.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/PolySectionContext.h"

using connector_types::kStream;
using connector_types::kTemplate;

namespace {

// Draw ends its route lines at this same x, so the two have to change together.
constexpr std::int16_t kOutputX = 6;
// Used when there is neither an output 0 nor an input 1 to take a colour from; alpha 0xC8 is 200
// of 255.
constexpr Gdiplus::ARGB kUntypedRouteColour = 0xC8404040;

// The three instruction forms of the sums, on four single-precision lanes at [rbp + disp32]:
// movaps xmm0, [...]; addps xmm0, [...]; movaps [...], xmm0.
enum SumStep : std::size_t { kLoad, kAdd, kStore };
// Rows are indexed by SumStep, so they have to keep the enum's order. Three bytes here and four of
// displacement make up kInstructionBytes.
constexpr std::array<std::array<std::uint8_t, 3>, 3> kSumForms = {{
    {0x0F, 0x28, 0x85},
    {0x0F, 0x58, 0x85},
    {0x0F, 0x29, 0x85},
}};

// The aligned SSE forms fault on an address that is not a multiple of 16, so rbp + dataOffset must
// be one.
void EmitSumStep(CompiledCodeUnit& unit, SumStep step, std::int32_t dataOffset) {
    for (std::uint8_t byte : kSumForms[step]) unit.EmitByte(byte);
    unit.EmitInt32(dataOffset);
}

// Lets R2L_SetInOutType accept a type only when it stays in the family of the present one.
bool BothOfTrait(ConnectorTypeId a, ConnectorTypeId b, int trait) {
    return ConnectorTypeHasTrait(a, trait) && ConnectorTypeHasTrait(b, trait);
}

}  // namespace

// The lists work on the connector vectors of the base class, which exist by then because the base
// is built first.
CInstModMatrix::CInstModMatrix(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_inputList(*this, m_inputs, 0), m_outputList(*this, m_outputs, kOutputX) {}

// The output type decides for the whole matrix: without a stream trait the offset, compile and
// end-point passes return at once.
bool CInstModMatrix::IsStreamTyped() const { return ConnectorTypeHasTrait(m_outputType, AnyStream); }

// Does nothing without an engine or while another module is on show.
void CInstModMatrix::RedrawIfShown() {
    if (IComponentEngine* synth = GetEngine(); synth && IsInCurrentModule()) synth->Window().InvalidateComponent(this);
}

// --- Routes

void CInstModMatrix::ClearRoutes() {
    // Sizes the tables to the usable connectors of this moment. ParseRoutes checks indices against
    // these sizes, so it must not run on tables made before a connector change.
    m_routesByInput.assign(UsableInputs(), {});
    m_routesByOutput.assign(UsableOutputs(), {});
    // Makes Draw fetch the text; ParseRoutes takes the mark back once the tables are filled.
    m_routesDirty = true;
}

// With three usable inputs and two usable outputs, "0,1,2,1" gives output 1 the sources 0 and 2,
// and inputs 0 and 2 the target 1 each. A number left without a partner is dropped. A pair written
// twice is entered twice, so that input is added twice.
void CInstModMatrix::ParseRoutes(const CString& text) {
    ClearRoutes();
    std::vector<CString> pieces;
    if (!text.IsEmpty()) SplitString(text, pieces, ",", true, true);
    // Signed, so that comparing with i and j cannot turn a negative number into a large one.
    const auto inputs = static_cast<std::int64_t>(m_routesByInput.size());
    const auto outputs = static_cast<std::int64_t>(m_routesByOutput.size());
    for (std::size_t k = 0; k + 1 < pieces.size(); k += 2) {
        const std::int32_t i = LeadingDecimalInteger(pieces[k].GetString());
        const std::int32_t j = LeadingDecimalInteger(pieces[k + 1].GetString());
        // Only the pair is skipped, not the rest. It stays in the text, and since a link change
        // reads the text again, it takes effect once enough connectors exist.
        if (i < 0 || j < 0 || i >= inputs || j >= outputs) continue;
        m_routesByInput[static_cast<std::size_t>(i)].push_back(j);
        m_routesByOutput[static_cast<std::size_t>(j)].push_back(i);
    }
    m_routesDirty = false;
    // The tables are rebuilt even for an equal text, because the connector counts may differ; only
    // the redraw is saved.
    if (text == m_matrixText) return;
    m_matrixText = text;
    RedrawIfShown();
}

// Without a text input the text counts as empty, which removes all routes.
void CInstModMatrix::ReadMatrixText(TriggerId id) {
    CConnectorIn* textInput = InputAt(0);
    ParseRoutes(textInput ? textInput->R2L_GetString(id) : CString());
}

// A changed text has redrawn the body already (ParseRoutes).
void CInstModMatrix::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    // A copy, because ParseRoutes overwrites m_matrixText and the comparison below needs the old
    // text.
    const CString before = m_matrixText;
    ReadMatrixText(id);
    if (m_matrixText == before) return;
    IComponentEngine* synth = GetEngine();
    // Before offsets exist there is no stream code to relink, so the new tables simply wait for
    // the next compile.
    if (synth && m_offsetsAllocated && !synth->IsRecompileSuspended() && IsStreamTyped()) {
        // The targets rebuild their code with the new sums; the audio thread must not run it
        // meanwhile.
        for (std::size_t j = 0; j < m_outputs.size(); ++j) {
            // The offset notice goes out before the lock is taken. The lock is then held for one
            // output at a time, which lets the audio thread in between two of them.
            m_outputs[j]->L2R_OffsetChange(id, this);
            CSingleLock audio(&AudioMutex, true);
            m_outputs[j]->L2R_StreamReLink(id);
        }
    }
}

// --- Connectors and types

void CInstModMatrix::LastConnectorsAreTemplate() {
    // Input 0 is the text input and must keep its type, so an input is opened only when there is
    // one behind it.
    if (m_inputs.size() > 1) m_inputs.back()->SetType(kTemplate);
    if (!m_outputs.empty()) m_outputs.back()->SetType(kTemplate);
}

// The counts taken first show whether a spare was added. If three outputs become four, output 2,
// the old spare, gets the matrix type and output 3 becomes the open one.
void CInstModMatrix::GrowConnectors(bool forced) {
    const std::size_t inputsBefore = m_inputs.size();
    const std::size_t outputsBefore = m_outputs.size();
    m_inputList.EnsureSpare(forced, m_inputType);
    m_outputList.EnsureSpare(forced, m_outputType);
    // The old spares are in use now.
    if (m_inputs.size() != inputsBefore && inputsBefore > 1) m_inputs[inputsBefore - 1]->SetType(m_inputType);
    if (m_outputs.size() != outputsBefore && outputsBefore > 0) m_outputs[outputsBefore - 1]->SetType(m_outputType);
    LastConnectorsAreTemplate();
}

// After a trim the last connector may be one that was in use and still has the matrix type, so it
// is opened again.
void CInstModMatrix::TrimConnectors() {
    const std::size_t inputsBefore = m_inputs.size();
    const std::size_t outputsBefore = m_outputs.size();
    m_inputList.Trim(2);
    m_outputList.Trim(1);
    if (m_inputs.size() != inputsBefore && m_inputs.size() > 1) m_inputs.back()->SetType(kTemplate);
    if (m_outputs.size() != outputsBefore && !m_outputs.empty()) m_outputs.back()->SetType(kTemplate);
}

void CInstModMatrix::NormaliseType() {
    // A named type that is no stream becomes kStream on both sides; an open type is left open.
    if (!ConnectorTypeHasTrait(m_outputType, AnyStream) && NamesAType(m_outputType)) m_inputType = m_outputType = kStream;
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->SetType(m_inputType);
    m_outputList.SetAllTypes(m_outputType);
    // The spares stay open, as a new one is, so they take a link of any type.
    LastConnectorsAreTemplate();
}

// Leaves the text input and both spares alone. The type travels on to the sources under the same
// id, so a wave that comes back here is stopped by m_lastTriggerId.
void CInstModMatrix::SetStreamType(TriggerId id, ConnectorTypeId type) {
    for (std::size_t i = 1; i + 1 < m_inputs.size(); ++i) {
        m_inputs[i]->SetType(type);
        m_inputs[i]->R2L_SetInOutType(id, type);
    }
    for (std::size_t j = 0; j + 1 < m_outputs.size(); ++j) m_outputs[j]->SetType(type);
    m_inputType = m_outputType = type;
}

void CInstModMatrix::SettleAfterLinkChange() {
    NormaliseType();
    TrimConnectors();
    CConnectorIn* only = InputAt(1);
    CConnectorOut* output = OutputAt(0);
    // With only the minimum of connectors left and none of them linked, the type is given up, so
    // the next link may choose a new one.
    if (m_inputs.size() == 2 && m_outputs.size() == 1 && only->GetLinks().empty() && output->GetLinks().empty()) {
        m_inputType = m_outputType = kTemplate;
        NormaliseType();
    }
    // Last, because only now are the connector counts final that size the route tables.
    ReadMatrixText(NextTriggerId());
}

CConnectorBase* CInstModMatrix::GetInputForLink(std::int16_t i) {
    if (i == 0) return InputAt(0);
    const std::size_t before = m_inputs.size();
    CConnectorIn* input = m_inputList.ForLink(i, m_inputType);
    if (m_inputs.size() == before) return input;
    // Starts at the old spare but never below index 1, which keeps the text input out. Growing
    // from two inputs to four types 1 and 2 and leaves 3 open.
    for (std::size_t k = std::max<std::size_t>(before, 2) - 1; k + 1 < m_inputs.size(); ++k)
        m_inputs[k]->SetType(m_inputType);
    m_inputs.back()->SetType(kTemplate);
    return input;
}

CConnectorBase* CInstModMatrix::GetOutputForLink(std::int16_t i) {
    const std::size_t before = m_outputs.size();
    CConnectorOut* output = m_outputList.ForLink(i, m_outputType);
    if (m_outputs.size() == before) return output;
    // The test for 0 keeps before - 1 from wrapping round to a huge index.
    for (std::size_t k = before ? before - 1 : 0; k + 1 < m_outputs.size(); ++k) m_outputs[k]->SetType(m_outputType);
    m_outputs.back()->SetType(kTemplate);
    return output;
}

void CInstModMatrix::OnInputLinksChanged(WORD index) {
    GrowConnectors(false);
    CConnectorIn* input = InputAt(index);
    if (index == 0 && input && input->GetLinks().empty()) ClearRoutes();
    const ConnectorTypeId source = input ? input->GetSourceType() : kTemplate;
    // Only an open matrix takes its type from a link; once set, later links do not change it here.
    if (m_outputType == kTemplate && NamesAType(source)) m_inputType = m_outputType = source;
    if (source == kTemplate && m_inputs.size() > 2) m_inputType = m_outputType = m_storedType;
    SettleAfterLinkChange();
}

void CInstModMatrix::OnOutputLinksChanged(WORD index) {
    GrowConnectors(false);
    CConnectorOut* output = OutputAt(index);
    const ConnectorTypeId wanted = output ? output->L2R_GetInputType(NextTriggerId()) : kTemplate;
    if (m_inputType == kTemplate && NamesAType(wanted)) m_inputType = wanted;
    SettleAfterLinkChange();
}

// --- The record

void CInstModMatrix::LoadData(CArchive& ar, std::int16_t) {
    // Read whole before anything changes.
    std::int32_t type = 0;
    // The fields have to be read in the order SaveData writes them.
    ar >> type;
    const std::int32_t inputs = ReadAddedConnectorCount(ar, 2);
    const std::int32_t outputs = ReadAddedConnectorCount(ar, 1);
    CString text;
    ar >> text;
    m_inputType = m_outputType = type;
    // The counts leave out the spares, which the symbol's connectors stand for.
    while (m_inputs.size() < static_cast<std::size_t>(inputs) + 2 && m_inputList.Append(kTemplate)) {
    }
    // Two outputs in the record make three here, the last being the spare. The loop also ends when
    // the list accepts no more, since the size would then stay too small forever.
    while (m_outputs.size() < static_cast<std::size_t>(outputs) + 1 && m_outputList.Append(m_outputType)) {
    }
    // Before the type is stored, so m_storedType holds the corrected one, and before ParseRoutes,
    // which needs the final connector counts.
    NormaliseType();
    m_storedType = m_outputType;
    ParseRoutes(text);
}

void CInstModMatrix::SaveData(CArchive& ar) {
    // One type is enough, because LoadData gives it to both sides.
    ar << static_cast<std::int32_t>(m_inputType) << static_cast<std::int32_t>(UsableInputs())
       << static_cast<std::int32_t>(UsableOutputs()) << m_matrixText;
}

// --- Geometry and drawing

Gdiplus::RectF CInstModMatrix::GetBodyRect(float zoom) {
    return SwitchBodyRect(static_cast<float>(m_x), m_y, m_inputs.size(), m_outputs.size(), zoom);
}

Gdiplus::RectF CInstModMatrix::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, 8, 2); }

void CInstModMatrix::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    // The read may ask for another redraw, but the mark is cleared by then, so drawing does not
    // keep calling itself up.
    if (m_routesDirty) ReadMatrixText(NextTriggerId());
    const CConnectorBase* typed = OutputAt(0);
    if (!typed) typed = InputAt(1);
    const Gdiplus::ARGB colour = typed ? typed->GetDrawColor(0) : kUntypedRouteColour;
    std::vector<SwitchRoute> routes;
    // Data inputs start one row of 2 units below the outputs, because the text input takes the
    // first row. The pair "1,2" runs from y 7 to y 7.
    for (std::size_t j = 0; j < m_routesByOutput.size(); ++j)
        for (int i : m_routesByOutput[j])
            routes.push_back({Gdiplus::PointF(0, 5 + 2.0f * static_cast<float>(i)),
                              Gdiplus::PointF(6, 3 + 2.0f * static_cast<float>(j))});
    DrawSwitchBody(*this, m_symbol ? m_symbol->GetCaption() : CString(), colour, routes, graphics, x, y, zoom);
}

// --- Stream passes

void CInstModMatrix::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // Several outputs can lead here in one pass; a second visit would give the slots new offsets
    // after others have read the first ones.
    if (!offset || !IsStreamTyped() || !FirstVisit(m_offsetPass, passId)) return;
    m_outputOffsets.clear();
    // A slot holds four floats, 16 bytes. Starting at 64, three outputs get 64, 80 and 96, and the
    // sources go on from 112.
    for (std::size_t j = 0; j < m_outputs.size(); ++j) {
        m_outputOffsets.push_back(*offset);
        *offset += 16;
    }
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->R2L_AllocateOffsets(passId, offset);
    m_offsetsAllocated = true;
}

// For an output with sources 0 and 2 this writes a load from input 1, an add from input 3 and a
// store to the output's slot: three instructions, 21 bytes.
void CInstModMatrix::WriteSums(CompiledCodeUnit& unit, TriggerId passId, int stage) {
    // The tables follow the connectors at once, the offsets only at the next allocation, so either
    // may be the shorter.
    const std::size_t outputs = std::min(m_routesByOutput.size(), m_outputOffsets.size());
    bool zeroLoaded = false;
    for (std::size_t j = 0; j < outputs; ++j) {
        const std::vector<int>& sources = m_routesByOutput[j];
        if (sources.empty()) continue;
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // One is added because input 0 holds the text.
            CConnectorIn* input = InputAt(sources[k] + 1);
            EmitSumStep(unit, k == 0 ? kLoad : kAdd, input ? input->R2L_GetOffset(passId) : kZeroLanesOffset);
        }
        EmitSumStep(unit, kStore, m_outputOffsets[j]);
    }
    // The stores below give unrouted outputs silence; without them a slot would keep the last sum
    // written before its routes went.
    if (stage != 1) return;
    for (std::size_t j = 0; j < outputs; ++j) {
        if (!m_routesByOutput[j].empty()) continue;
        // A store leaves xmm0 as it is, so one load serves all of them: three unrouted outputs
        // take four instructions, 28 bytes.
        if (!zeroLoaded) EmitSumStep(unit, kLoad, kZeroLanesOffset);
        zeroLoaded = true;
        EmitSumStep(unit, kStore, m_outputOffsets[j]);
    }
}

void CInstModMatrix::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // Each stage has its own stamp, because one pass id may come by once per stage.
    if (!IsStreamTyped() || stage < 0 || stage >= 4 || !FirstVisit(m_compilePass[stage], passId)) return;
    // Sources go first, so their code has filled the slots by the time the sums read them. Inputs
    // without a route add no code.
    for (std::size_t i = 0; i < m_routesByInput.size(); ++i)
        if (!m_routesByInput[i].empty())
            CallIfPresent(InputAt(static_cast<int>(i) + 1), &CConnectorIn::R2L_Compile, passId, stage, code,
                          writePosition);
    CompiledCodeUnit unit;
    WriteSums(unit, passId, stage);
    // Checked against the end of the buffer being linked.
    AppendStageCode(unit, unit.GetCurrentBuffer(), code, writePosition);
}

// Keeps no pass stamp, since the answer depends on the output asked: an input routed to one output
// may be unrouted for the next.
void CInstModMatrix::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) {
    if (!IsStreamTyped() || UsableInputs() == 0) return;
    // An index beyond the table, such as the spare's, counts as having no routes.
    const std::vector<int>* routed = index < m_routesByOutput.size() ? &m_routesByOutput[index] : nullptr;
    for (std::size_t i = 0; i < UsableInputs(); ++i) {
        CConnectorIn* input = m_inputs[i + 1].get();
        if (routed && std::find(routed->begin(), routed->end(), static_cast<int>(i)) != routed->end()) {
            input->R2L_InitSound(passId, context);
            continue;
        }
        // Envelopes behind an unrouted input are set up without being collected.
        if (!context || context->firstRound) continue;
        // The context is shared with the rest of the pass, so the flag is put back to what it was,
        // not simply to true.
        const bool collect = context->collect;
        context->collect = false;
        input->R2L_InitSound(passId, context);
        context->collect = collect;
    }
}

void CInstModMatrix::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Ahead of the tests, so the process is set even when the matrix carries no stream or was
    // visited before.
    SetSoundProcess(process);
    if (!IsStreamTyped() || !FirstVisit(m_initDataPass, passId)) return;
    for (std::size_t i = 1; i + 1 < m_inputs.size(); ++i) m_inputs[i]->R2L_InitData(passId, process);
}

int CInstModMatrix::R2L_GetOffset(TriggerId, WORD index) {
    // Gives 0 for an output that had no slot at the last allocation.
    return index < m_outputOffsets.size() ? m_outputOffsets[index] : 0;
}

// Takes no lock itself; L2R_TriggerId holds AudioMutex when it starts such a relink. Outputs
// without routes are left out, as nothing from the sources reaches them.
void CInstModMatrix::L2R_StreamReLink(TriggerId passId, WORD) {
    if (!FirstVisit(m_relinkPass, passId)) return;
    const std::size_t outputs = std::min(UsableOutputs(), m_routesByOutput.size());
    for (std::size_t j = 0; j < outputs; ++j) {
        if (m_routesByOutput[j].empty()) continue;
        m_outputs[j]->L2R_OffsetChange(passId, this);
        m_outputs[j]->L2R_StreamReLink(passId);
    }
}

void CInstModMatrix::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    const ConnectorTypeId current = output->GetType();
    // A float stream may become another float stream and a boolean one another boolean one; a
    // change across the two is ignored.
    if (BothOfTrait(current, type, FloatStream) || BothOfTrait(current, type, BooleanStream)) SetStreamType(id, type);
}

bool CInstModMatrix::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (m_activePass == passId) return m_activeResult;
    m_activePass = passId;
    // Set before the outputs are asked, so a feedback loop that returns in the same pass gets
    // false instead of recursing without end.
    m_activeResult = false;
    for (const auto& output : m_outputs)
        if (output->L2R_StreamIsActive(passId)) {
            m_activeResult = true;
            break;
        }
    return m_activeResult;
}

// Shares its stamp with the right-to-left version below. Both search in both directions, so
// whichever comes first covers the matrix, and the echo from a neighbour ends here.
void CInstModMatrix::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!IsStreamTyped() || !FirstVisit(m_endPointPass, passId)) return;
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->R2L_GetPolyStreamEndPoints(passId, endPoints);
}

void CInstModMatrix::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!IsStreamTyped() || !FirstVisit(m_endPointPass, passId)) return;
    for (std::size_t i = 1; i < m_inputs.size(); ++i) m_inputs[i]->R2L_GetPolyStreamEndPoints(passId, endPoints);
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
}
