/*
 * Implements the inside end of a module input: a component whose output 0 feeds the module's
 * contents and whose index names the parent's matching input connector. Pulls from inside go
 * through Pull to that connector, while type changes travel both ways between the port's own
 * connector and the border one. The port flags and the connector's current type together decide
 * which types are taken over. The port forwards pulls only once it is registered with its parent.
 * Deleting it moves the border connector into the port, and undo moves it back.
 */
#include "modules/CInstAllIn.h"

#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ConnectorCalls.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "core/TypeAdoption.h"
#include "modules/CInstCustom.h"
#include "modules/ModuleBorderTyping.h"
#include "modules/PortRecord.h"
#include "platform/mfc/CArchive.h"

namespace {

// Input port records older than this store the label and the connector name the other way round.
constexpr std::int16_t kLabelNameSwapVersion = 127;

using connector_types::kTemplate;

// A stream type pushed back from inside, as a port of the boolean or double family takes it.
ConnectorTypeId BooleanFamilyType(ConnectorTypeId type) {
    // Type 5 counts as 25 and type 6 as 31; a type outside both pairs falls back to 44.
    if (type == 25 || type == 5) return 25;
    if (type == 31 || type == 6) return 31;
    return 44;
}

ConnectorTypeId DoubleFamilyType(ConnectorTypeId type) {
    // 46, 47 and 48 pass unchanged, 5 and 6 become 46 and 47, and the rest, 31 for example, ends
    // as 45.
    if (type == 46 || type == 47 || type == 48) return type;
    if (type == 5) return 46;
    if (type == 6) return 47;
    return 45;
}

}  // namespace

CInstAllIn::CInstAllIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPortBase(kGenericInputPortTypeId, typeId, synth, parent, x, y) {
    // Calls the base setter directly: the override would recompute the flags and rebuild the
    // parent's inputs, although this port is not registered there yet.
    if (const auto type = FixedTypeOfInputPortId(typeId)) {
        CInst::SetOutputType(0, *type);
        m_portFlags = kPortFixedType;
    }
}

CInstAllIn::~CInstAllIn() {
    // A port that holds its saved connector has already left the parent's list, so only a listed
    // port has to be forgotten.
    if (m_parent && m_inIndex != -1 && !m_savedConnector) m_parent->ForgetPort(this);
}

std::unique_ptr<CInstAllIn> CreateModuleInputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                  std::int16_t y) {
    auto port = std::make_unique<CInstAllIn>(static_cast<std::int16_t>(typeId), synth, parent, static_cast<WORD>(x),
                                             static_cast<WORD>(y));
    if (!parent) return port;
    // Registration gives the port its index and creates the module's connector from the port's
    // type, so it must come before the rebuild.
    parent->RegisterInputPort(*port);
    // A whole schematic being read is re-typed module by module once its contents are in.
    if (port->GetPortFlags() && parent->GetParent() && !(synth && AsEngine(synth)->Session().IsLoading())) RebuildModuleInputs(*parent);
    return port;
}

// --- Record

void CInstAllIn::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= kCurrentPortRecordVersion) {
        const PortRecordFields fields = ReadCurrentPortRecord(ar, m_connectorName);
        m_portFlags = fields.flags;
        // The flags come from the record, hence the base setter: the override would replace them
        // with ChosenTypeFlags.
        CInst::SetOutputType(0, fields.type);
    } else if (m_typeId == kGenericInputPortTypeId) {
        // Older records carry a type only for the generic id; typed ids got theirs in the
        // constructor. The type is one byte here but four in an output port's record.
        BYTE type = 0;
        ar >> type;
        CInst::SetOutputType(0, MapStoredPortType(type));
        if (version >= 6) {
            BYTE flags = 0;
            ar >> flags;
            m_portFlags = OldPortFlags(flags, version);
        }
        if (version >= 11) ar >> m_connectorName;
    }
    // An empty connector name is left alone, since swapping it in would wipe out the label.
    if (version < kLabelNameSwapVersion && !m_connectorName.IsEmpty()) std::swap(m_label, m_connectorName);
}

void CInstAllIn::SaveData(CArchive& ar) {
    const CConnectorOut* own = GetPortConnector();
    WriteCurrentPortRecord(ar, own ? own->GetType() : 0, m_portFlags, m_connectorName);
}

// --- Deletion and undo

void CInstAllIn::DetachLinks() {
    CInst::DetachLinks();
    if (m_inIndex == -1 || !m_parent || m_savedConnector) return;
    // The index may be out of date, so the slot must still hold this very port before the
    // connector at that index is taken.
    const auto& ports = m_parent->GetInputPorts();
    if (static_cast<std::size_t>(m_inIndex) >= ports.size() || ports[static_cast<std::size_t>(m_inIndex)] != this)
        return;
    CConnectorIn* connector = m_parent->GetModuleInput(m_inIndex);
    if (!connector) return;
    connector->DetachLinks();
    m_savedConnector = m_parent->TakeInputPort(m_inIndex);
    // The remaining ports get new indices and places, while this port keeps its old m_inIndex as
    // the place to return to.
    m_parent->ArrangeConnectors();
}

void CInstAllIn::ReattachLinks() {
    if (m_inIndex != -1 && m_savedConnector && m_parent) {
        // The raw pointer is fetched before the move empties m_savedConnector; the module then
        // owns the connector, which therefore stays valid for relinking.
        CConnectorIn* connector = m_savedConnector.get();
        m_parent->RestoreInputPort(m_inIndex, *this, std::move(m_savedConnector));
        connector->ReattachLinks();
    }
    for (const auto& output : m_outputs) output->ReattachLinks();
}

// --- Geometry and typing

Gdiplus::RectF CInstAllIn::GetLabelRect(float x, float y) { return CInst::GetLabelRect(x - 1, y); }

void CInstAllIn::SetInPortIndex(std::int16_t i) { m_inIndex = i; }

bool CInstAllIn::CanSetOutputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllIn::GetAllowedOutputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

// --- Border typing

CConnectorIn* CInstAllIn::BorderConnector() const { return m_parent ? m_parent->FindInputForPort(this) : nullptr; }

void CInstAllIn::RebuildParentInputs() {
    if (m_parent && m_parent->GetParent()) RebuildModuleInputs(*m_parent);
}

bool CInstAllIn::IsFixedPolyMono() const {
    const CConnectorOut* own = GetPortConnector();
    return own && IsFixedPolyMonoType(own->GetType());
}

void CInstAllIn::SetOutputType(int i, ConnectorTypeId type) {
    m_portFlags = ChosenTypeFlags(type);
    CConnectorOut* own = GetPortConnector();
    // Choosing the template on a linked port settles at once on the type the links inside ask for.
    // The flags were set above from the template itself, so the port still counts as undecided.
    if (type == kTemplate && i == 0 && own) {
        const ConnectorTypeId inside = own->L2R_GetInputType(NextTriggerId());
        if (NamesAType(inside)) type = inside;
    }
    CInst::SetOutputType(i, type);
    if (IsPlainStreamType(type) && i == 0 && own) {
        // The targets inside answer first. Outside is told only if the type is still the chosen
        // one, because an answer that changed it has already gone out through R2L_SetInOutType.
        own->L2R_ReLink(NextTriggerId());
        if (own->GetType() == type)
            if (CConnectorIn* border = BorderConnector()) border->R2L_SetInOutType(NextTriggerId(), type);
    }
    RebuildParentInputs();
}

bool CInstAllIn::IsOutputTemplate(WORD index) {
    // A port without the fixed flag counts as a template whatever type its connector has adopted.
    return CInst::IsOutputTemplate(index) || !(m_portFlags & kPortFixedType);
}
bool CInstAllIn::IsOutputStream(WORD index) { return CInst::IsOutputStream(index) || (m_portFlags & kPortFloatStream); }
bool CInstAllIn::IsOutputStreamBoolean(WORD index) {
    return CInst::IsOutputStreamBoolean(index) || (m_portFlags & kPortBooleanStream);
}
bool CInstAllIn::IsOutputStreamDouble(WORD index) {
    return CInst::IsOutputStreamDouble(index) || (m_portFlags & kPortDoubleStream);
}

void CInstAllIn::RefreshConnectors() {
    // An unfixed port goes through the template path and adopts again from its links; a fixed port
    // outside the stream families needs nothing.
    if (!(m_portFlags & kPortFixedType))
        SetOutputType(0, kTemplate);
    else if (const ConnectorTypeId family = FamilyStreamType(m_portFlags))
        SetOutputType(0, family);
}

void CInstAllIn::OnOutputLinksChanged(WORD) {
    CConnectorOut* own = GetPortConnector();
    if (!own) return;
    if (own->GetType() == kTemplate) {
        const ConnectorTypeId inside = own->L2R_GetInputType(NextTriggerId());
        if (NamesAType(inside)) {
            own->SetType(inside);
            AdoptStreamFamily(inside);
        }
    } else if (own->GetLinks().empty()) {
        CConnectorIn* border = BorderConnector();
        if (const ConnectorTypeId family = FamilyStreamType(m_portFlags)) {
            // Still linked outside: the sources there fall back to the plain stream type too.
            own->SetType(family);
            if (border) {
                border->SetType(family);
                border->R2L_SetInOutType(NextTriggerId(), family);
            }
        } else if (!(m_portFlags & kPortFixedType) && (!border || border->GetLinks().empty())) {
            // Back to undecided only when neither side has a link left; a link outside still holds
            // the adopted type.
            own->SetType(kTemplate);
            m_portFlags = 0;
        }
    }
    RebuildParentInputs();
}

// Narrows the pushed type to the port's family before passing it out, and ignores it when the port
// has no family. For example, 5 reaching a connector of type 45 with no other family flag set
// becomes 46 on both connectors.
void CInstAllIn::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Exact);
    if (!IsRegistered("R2L_SetInOutType")) return;
    CConnectorOut* own = GetPortConnector();
    if (!own) return;
    const ConnectorTypeId current = own->GetType();
    ConnectorTypeId adopted = 0;
    if (current == 39 || (m_portFlags & kPortFloatStream))
        adopted = type;
    else if (current == 44 || (m_portFlags & kPortBooleanStream))
        adopted = BooleanFamilyType(type);
    else if (current == 45 || (m_portFlags & kPortDoubleStream))
        adopted = DoubleFamilyType(type);
    else
        return;
    passage.Write(*own, adopted);
    // The walk continues with the same id, by which ports further out recognise a repeat.
    if (CConnectorIn* border = BorderConnector()) {
        passage.Write(*border, adopted);
        border->R2L_SetInOutType(id, adopted);
    }
}

// --- Pulls from inside

CConnectorIn* CInstAllIn::ModuleInput() const { return m_parent ? m_parent->GetModuleInput(m_inIndex) : nullptr; }

bool CInstAllIn::IsRegistered(const char* operation) {
    if (m_inIndex != -1) return true;
    if (operation) m_message.Report("CInstAllIn", operation, "m_inIndex==-1");
    return false;
}

template <typename R, typename... Params, typename... Args>
R CInstAllIn::Pull(const char* operation, R (CConnectorIn::*call)(Params...), Args&&... args) {
    // R() gives false, zero or null for an unregistered port and is valid for void operations too.
    if (!IsRegistered(operation)) return R();
    return CallIfPresent(ModuleInput(), call, std::forward<Args>(args)...);
}

// The port keeps the process it passes.
void CInstAllIn::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    if (!IsRegistered("R2L_InitData")) return;
    SetSoundProcess(process);
    CallIfPresent(ModuleInput(), &CConnectorIn::R2L_InitData, passId, process);
}

// Every pull reaches the one module input, whatever the index.
#define QM_PORT_PULL(result, name, params, message, carrier, carrierArgs)   \
    result CInstAllIn::name params {                                        \
        static_cast<void>(index);                                           \
        return Pull(message, &CConnectorIn::carrier QM_AND_ARGS carrierArgs); \
    }
// Expands the shared operation table into one member for each forwarded pull. The header builds
// its declarations from the same table, so a signature has to be changed there.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, ...)                                                                               \
    QM_IF_PULL_##direction(QM_IF_FORWARDED_##border(QM_PORT_PULL(result, name, params, message, carrier, carrierArgs)))
#include "core/ComponentOperations.def"
#undef QM_PORT_PULL
