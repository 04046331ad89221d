/*
 * Turns requests at a named output into bus requests with that output's member name, and turns bus
 * pushes back into sends on the outputs of that name. Stream passes depend on order:
 * R2L_AllocateOffsets fixes m_scratchOffset, R2L_GetOffset derives each output's area from it, and
 * R2L_Compile uses both to copy the group's value. Several calls remember the last pass id they
 * served, so a pass that arrives over many outputs does its work once.
 */
#include "components/generic/CInstBusEnd.h"

#include <utility>

#include "asm/CompiledCodeUnit.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"

using connector_types::kStream;
using connector_types::kTemplate;

namespace {

// The scratch area in front of the outputs' areas, and each stream output's area.
constexpr int kStreamAreaBytes = 32;

bool IsStreamOutput(const CConnectorOut& output) { return ConnectorTypeHasTrait(output.GetType(), AnyStream); }

// One member copied in the main stage: loaded from where the group's side writes it, stored
// where the output's targets read it. The snippets pair by the output's value kind.
void AppendMemberCopy(ConnectorTypeId type, std::int32_t from, std::int32_t to, std::int32_t scratch, int stage,
                      char* code, int* writePosition) {
    // Load snippets lie four numbers apart and store snippets one: kind 0 takes 10 and 30, kind 2
    // takes 18 and 32.
    const std::int32_t kind = GetStreamValueKind(type);
    const std::unique_ptr<CompiledCodeUnit> load = CloneGlueSnippet(10 + 4 * kind);
    const std::unique_ptr<CompiledCodeUnit> store = CloneGlueSnippet(30 + kind);
    // Both must exist before anything is appended, or a load could end up in the code without its
    // store.
    if (!load || !store) return;
    load->SetVariableOffset("io", from);
    load->SetVariableOffset("tmp", scratch);
    AppendStageCode(*load, stage, code, writePosition);
    store->SetVariableOffset("io", to);
    store->SetVariableOffset("tmp", scratch);
    AppendStageCode(*store, stage, code, writePosition);
}

}  // namespace

CInstBusEnd::CInstBusEnd(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : BusComponent<CConnectorOut>(typeId, synth, parent, x, y, 0, 3) {}

// The pointer leads into m_names and lasts only until the names are parsed again, so use it within
// the call that asked for it.
const CString* CInstBusEnd::NameOf(WORD index) {
    ParseNamesIfNeeded();
    return index < NamedMemberCount() ? &m_names[index] : nullptr;
}

// --- Connectors, names and types

void CInstBusEnd::OnOutputLinksChanged(WORD index) {
    ParseNamesIfNeeded();
    if (CConnectorOut* output = OutputAt(index)) {
        const ConnectorTypeId wanted = output->L2R_GetInputType(NextTriggerId());
        // The last target of a float stream went: the group's member falls back to the plain stream.
        if (wanted == 0 && output->GetLinks().empty() && ConnectorTypeHasTrait(output->GetType(), FloatStream) &&
            index < m_names.size())
            if (CConnectorIn* bus = BusInput()) bus->R2L_BusSetInOutType(m_names[index], NextTriggerId(), kStream);
        output->SetType(wanted ? wanted : kTemplate);
    }
    RebuildMembers();
    TrimMembers();
    ApplyMemberNames();
}

void CInstBusEnd::ApplyMemberNames() {
    CConnectorIn* bus = BusInput();
    for (std::size_t k = 0; k < GetMemberConnectorCount(); ++k) {
        CConnectorOut& output = Member(k);
        if (k >= m_names.size()) {
            output.SetType(kTemplate);
            output.SetName(kNotApplicable);
            continue;
        }
        output.SetName(m_names[k]);
        ConnectorTypeId wanted = output.L2R_GetInputType(NextTriggerId());
        if (wanted == 0) {
            // Only an output without links gives up its float stream. The test reads the type set
            // earlier, so it must come before SetType below.
            if (output.GetLinks().empty() && ConnectorTypeHasTrait(output.GetType(), FloatStream) && bus)
                bus->R2L_BusSetInOutType(m_names[k], NextTriggerId(), kStream);
            wanted = kTemplate;
        } else if (ConnectorTypeHasTrait(wanted, AnyStream) && bus) {
            bus->R2L_BusSetInOutType(m_names[k], NextTriggerId(), wanted);
        }
        output.SetType(wanted);
    }
}

// --- Stream passes

void CInstBusEnd::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) {
    // The first named output to ask reserves room for all outputs, so later ones in the same pass
    // return at once. An output without a name returns before the pass is noted and so does not
    // use it up.
    if (!offset || !NameOf(index) || m_offsetPass == passId) return;
    m_offsetPass = passId;
    // If *offset is 100 and only outputs 0 and 2 are streams, the scratch area is at 100, the
    // outputs' areas are at 132 and 164, and *offset reaches 196 before the group adds its own.
    m_scratchOffset = *offset;
    *offset += kStreamAreaBytes;
    for (const auto& output : m_outputs)
        if (IsStreamOutput(*output)) *offset += kStreamAreaBytes;
    // The empty name asks the group for all its members at once, which fits the single run per
    // pass.
    if (CConnectorIn* bus = BusInput()) bus->R2L_BusAllocateOffsets(CString(), passId, offset);
}

void CInstBusEnd::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) {
    const CString* name = NameOf(index);
    CConnectorIn* bus = BusInput();
    if (!name || !bus) return;
    // The group's side must write the member first, because the copy appended after it reads that
    // value.
    bus->R2L_BusCompile(*name, passId, stage, code, writePosition);
    AppendMemberCopy(m_outputs[index]->GetType(), bus->R2L_BusGetOffset(*name, passId), R2L_GetOffset(passId, index),
                     m_scratchOffset, stage, code, writePosition);
}

void CInstBusEnd::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) {
    const CString* name = NameOf(index);
    CConnectorIn* bus = BusInput();
    if (!name || !bus) return;
    // A null context also leads to the empty name, and the group then passes null on to all its
    // members.
    bus->R2L_BusInitSound(context && context->firstRound ? *name : CString(), passId, context);
}

void CInstBusEnd::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) {
    SetSoundProcess(process);
    const CString* name = NameOf(index);
    if (CConnectorIn* bus = BusInput(); name && bus) bus->R2L_BusInitData(*name, passId, process);
}

int CInstBusEnd::R2L_GetOffset(TriggerId, WORD index) {
    // Repeats the layout of R2L_AllocateOffsets from the current output types, so a type changed
    // between allocation and compiling would shift the areas behind it. In the example there,
    // output 2 gets 100 + 32 + 32 = 164.
    int offset = m_scratchOffset + kStreamAreaBytes;
    for (std::size_t k = 0; k < index && k < m_outputs.size(); ++k)
        if (IsStreamOutput(*m_outputs[k])) offset += kStreamAreaBytes;
    return offset;
}

// --- Values: the bus form of the same pull with the output's member name

bool CInstBusEnd::R2L_GetBoolean(TriggerId id, WORD index) { return R2L_GetInt(id, index) != 0; }

// Params comes from the pull's signature and Args from the call; one shared pack would be deduced
// as both TriggerId and TriggerId& and fail to compile. R() is 0, an empty string or a null
// pointer, so pointer results need a check.
template <typename R, typename... Params, typename... Args>
R CInstBusEnd::ThroughBus(WORD index, R (CConnectorIn::*pull)(const CString&, Params...), Args&&... args) {
    const CString* name = NameOf(index);
    CConnectorIn* bus = BusInput();
    return name && bus ? (bus->*pull)(*name, std::forward<Args>(args)...) : R();
}

std::int32_t CInstBusEnd::R2L_GetInt(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetInt, id);
}
float CInstBusEnd::R2L_GetFloat(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetFloat, id);
}
CString CInstBusEnd::R2L_GetString(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetString, id);
}
const Gdiplus::RectF* CInstBusEnd::R2L_GetArea(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetArea, id);
}
const Gdiplus::ARGB* CInstBusEnd::R2L_GetColor(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetColor, id);
}
Gdiplus::Pen* CInstBusEnd::R2L_GetPen(TriggerId id, float zoom, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetPen, id, zoom);
}
std::vector<std::int32_t>* CInstBusEnd::R2L_GetIntArray(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetIntArray, id);
}
std::vector<float>* CInstBusEnd::R2L_GetFloatArray(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetFloatArray, id);
}
std::vector<CString>* CInstBusEnd::R2L_GetStringArray(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetStringArray, id);
}
float* CInstBusEnd::R2L_GetColorMatrix(TriggerId id, WORD index) {
    return ThroughBus(index, &CConnectorIn::R2L_BusGetColorMatrix, id);
}

// --- Pushes and requests

void CInstBusEnd::SendToNamedOutputs(TriggerId id) {
    // By position: a send may reach back into this component.
    for (std::size_t k = 0; k < NamedMemberCount(); ++k) m_outputs[k]->Send(id);
}

void CInstBusEnd::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) {
        RefreshMembers(true);
        SendToNamedOutputs(id);
        for (std::size_t k = 0; k < m_outputs.size(); ++k) {
            // Value outputs need no new code, since their targets pull through the bus by name.
            // The refresh and the send come first, so those pulls already use the new names.
            const ConnectorTypeId type = m_outputs[k]->GetType();
            if (type == kTemplate || ConnectorTypeHasTrait(type, AnyStream)) RecompileEngine();
        }
        return;
    }
    ParseNamesIfNeeded();
    if (index == 1) SendToNamedOutputs(id);
}

void CInstBusEnd::L2R_BusTriggerId(const CString& member, TriggerId id, WORD) {
    ParseNamesIfNeeded();
    for (std::size_t k = 0; k < NamedMemberCount() && k < m_lastTriggerIds.size(); ++k) {
        // The id is stored before the send, so a trigger that loops back to this member with the
        // same id stops here. If several outputs share the name, each is served once.
        if (m_names[k] != member || m_lastTriggerIds[k] == id) continue;
        m_lastTriggerIds[k] = id;
        m_outputs[k]->Send(id);
    }
}

void CInstBusEnd::L2R_BusReLink(const CString&, TriggerId id, WORD) {
    // The member name is not used: every float stream output passes the relink on.
    for (std::size_t k = 0; k < m_outputs.size(); ++k)
        if (ConnectorTypeHasTrait(m_outputs[k]->GetType(), FloatStream)) m_outputs[k]->L2R_StreamReLink(id);
}

void CInstBusEnd::L2R_BusOffsetChange(TriggerId passId, const CString& member, int, WORD) {
    // The group's new offset is not handed on, because the targets read this component's own area
    // and R2L_GetOffset does not depend on it.
    ParseNamesIfNeeded();
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (m_names[k] == member) m_outputs[k]->L2R_OffsetChange(passId, this);
}

void CInstBusEnd::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) {
    // One id serves one call whatever the index, so a caller that types two outputs needs two ids.
    if (id == m_typePass) return;
    m_typePass = id;
    if (CConnectorOut* output = OutputAt(index)) output->SetType(type);
    ParseNamesIfNeeded();
    // Without names the type could not cross the bus, so a linked name input gets one more refresh
    // before NameOf looks.
    if (m_names.empty() && InputAt(0) && !InputAt(0)->GetLinks().empty()) RefreshMembers(false);
    const CString* name = NameOf(index);
    if (CConnectorIn* bus = BusInput(); name && bus) bus->R2L_BusSetInOutType(*name, id, type);
}

ConnectorTypeId CInstBusEnd::L2R_BusGetInputType(const CString& member, TriggerId id, WORD) {
    ParseNamesIfNeeded();
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (m_names[k] == member) return m_outputs[k]->L2R_GetInputType(id);
    return 0;
}

bool CInstBusEnd::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (m_activePass == passId) return m_activeResult;
    m_activePass = passId;
    // Set to false before asking, so a path that loops back here within the pass gets an answer
    // rather than recursing without end.
    m_activeResult = false;
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        const ConnectorTypeId type = m_outputs[k]->GetType();
        if ((type == kTemplate || ConnectorTypeHasTrait(type, FloatStream)) && m_outputs[k]->L2R_StreamIsActive(passId)) {
            m_activeResult = true;
            break;
        }
    }
    return m_activeResult;
}

void CInstBusEnd::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    ParseNamesIfNeeded();
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (member.IsEmpty() || m_names[k] == member) m_outputs[k]->L2R_GetPolyStreamEndPoints(passId, endPoints);
}

void CInstBusEnd::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints,
                                             WORD index) {
    const CString* name = NameOf(index);
    if (CConnectorIn* bus = BusInput(); name && bus) bus->R2L_BusGetPolyStreamEndPoints(*name, passId, endPoints);
}
