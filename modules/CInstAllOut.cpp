/*
 * Implements the inside end of a module output: a component whose input 0 receives from the
 * module's contents and whose index names the parent's matching output connector. Pushes go
 * outward through Push, while a type answered from outside is written to both connectors and then
 * passed to the source inside. Remembered trigger ids end a walk that returns to the port.
 * Deletion moves the border connector into the port and undo returns it, and the port forwards
 * only while it has an index.
 */
#include "modules/CInstAllOut.h"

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

// Older output port records keep the connector name in the label, after this marker.
constexpr const char* kNameMarker = "{$ss$}";
// The number of characters LoadData skips to reach the name; it must change together with the
// marker.
constexpr int kNameMarkerLength = 6;

using connector_types::kTemplate;

}  // namespace

CInstAllOut::CInstAllOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPortBase(kGenericOutputPortTypeId, typeId, synth, parent, x, y) {
    if (const auto type = FixedTypeOfOutputPortId(typeId)) {
        CInst::SetInputType(0, *type);
        m_portFlags = kPortFixedType;
    }
    // OnLoaded has to run once the schematic is in, so that a fixed poly/mono port can announce
    // its type to sources read after it.
    AddToAfterLoadList();
}

CInstAllOut::~CInstAllOut() {
    // A port taken out by DetachLinks is no longer listed, and its saved connector is destroyed
    // with it.
    if (m_parent && m_outIndex != -1 && !m_savedConnector) m_parent->ForgetPort(this);
}

std::unique_ptr<CInstAllOut> CreateModuleOutputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                    std::int16_t y) {
    auto port = std::make_unique<CInstAllOut>(static_cast<std::int16_t>(typeId), synth, parent, static_cast<WORD>(x),
                                              static_cast<WORD>(y));
    if (!parent) return port;
    parent->RegisterOutputPort(*port);
    // A whole schematic being read is re-typed module by module once its contents are in.
    if (port->GetPortFlags() && parent->GetParent() && !(synth && AsEngine(synth)->Session().IsLoading())) RebuildModuleOutputs(*parent);
    return port;
}

// --- Record

void CInstAllOut::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= kCurrentPortRecordVersion) {
        const PortRecordFields fields = ReadCurrentPortRecord(ar, m_connectorName);
        m_portFlags = fields.flags;
        CInst::SetInputType(0, fields.type);
        // Returns before the marker search: here the name has its own field, so a label that
        // contains the marker text stays whole.
        return;
    }
    if (m_typeId == kGenericOutputPortTypeId) {
        // Four bytes here against one in an input port's record; reading the wrong width would
        // shift the fields behind it.
        std::int32_t type = 0;
        ar >> type;
        CInst::SetInputType(0, MapStoredPortType(type));
        if (version >= 6) {
            BYTE flags = 0;
            ar >> flags;
            m_portFlags = OldPortFlags(flags, version);
        }
    }
    // Typed ids are searched as well. The label Out{$ss$}Gain has its marker at 3, so the name
    // Gain starts at 3 + 6 = 9 and the label becomes Out.
    const int marker = m_label.Find(kNameMarker);
    if (marker >= 0) {
        // The name is copied out first, because shortening the label discards it.
        m_connectorName = m_label.Mid(marker + kNameMarkerLength);
        m_label = m_label.Left(marker);
    }
}

void CInstAllOut::SaveData(CArchive& ar) {
    const CConnectorIn* own = GetPortConnector();
    WriteCurrentPortRecord(ar, own ? own->GetType() : 0, m_portFlags, m_connectorName);
}

// --- Deletion and undo

void CInstAllOut::DetachLinks() {
    CInst::DetachLinks();
    if (m_outIndex == -1 || !m_parent || m_savedConnector) return;
    const auto& ports = m_parent->GetOutputPorts();
    // Taking by index alone could remove another port's connector if the index is out of date.
    if (static_cast<std::size_t>(m_outIndex) >= ports.size() || ports[static_cast<std::size_t>(m_outIndex)] != this)
        return;
    CConnectorOut* connector = m_parent->GetModuleOutput(m_outIndex);
    if (!connector) return;
    connector->DetachLinks();
    // From here the port owns the connector; a set m_savedConnector also tells the destructor and
    // a second detach that the list entry is gone.
    m_savedConnector = m_parent->TakeOutputPort(m_outIndex);
    m_parent->ArrangeConnectors();
}

void CInstAllOut::ReattachLinks() {
    if (m_outIndex != -1 && m_savedConnector && m_parent) {
        CConnectorOut* connector = m_savedConnector.get();
        // The port returns at its old index, but the arranging done there sorts by position, so
        // m_outIndex may end up different.
        m_parent->RestoreOutputPort(m_outIndex, *this, std::move(m_savedConnector));
        connector->ReattachLinks();
    }
    for (const auto& input : m_inputs) input->ReattachLinks();
}

// --- Typing

void CInstAllOut::SetOutPortIndex(std::int16_t i) { m_outIndex = i; }

bool CInstAllOut::CanSetInputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllOut::GetAllowedInputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

// --- Border typing

CConnectorOut* CInstAllOut::BorderConnector() const { return m_parent ? m_parent->FindOutputForPort(this) : nullptr; }

void CInstAllOut::RebuildParentOutputs() {
    if (m_parent && m_parent->GetParent()) RebuildModuleOutputs(*m_parent);
}

bool CInstAllOut::IsFixedPolyMono() const {
    const CConnectorIn* own = GetPortConnector();
    return own && IsFixedPolyMonoType(own->GetType());
}

void CInstAllOut::SetInputType(int i, ConnectorTypeId type) { ApplyInputType(i, type, true); }

// With updateFlags false the type is reset while the flags stay as they are, which
// CInstCustom::OnOutputLinksChanged uses to restart a stream output.
void CInstAllOut::ApplyInputType(int i, ConnectorTypeId type, bool updateFlags) {
    CInst::SetInputType(i, type);
    if (updateFlags) m_portFlags = ChosenTypeFlags(type);
    if (IsPlainStreamType(type)) {
        // Targets outside may answer with a narrower type, which comes back through
        // R2L_SetInOutType and replaces this one.
        if (CConnectorOut* border = BorderConnector()) border->L2R_ReLink(NextTriggerId());
    } else if (type == kTemplate && i == 0) {
        if (CConnectorIn* own = GetPortConnector()) {
            const ConnectorTypeId inside = own->GetSourceType();
            // Writes straight to the connector, since SetInputType would recompute the flags from
            // the adopted type.
            if (NamesAType(inside)) own->SetType(inside);
        }
    }
    RebuildParentOutputs();
}

bool CInstAllOut::IsInputTemplate(WORD index) {
    return CInst::IsInputTemplate(index) || !(m_portFlags & kPortFixedType);
}
bool CInstAllOut::IsInputStream(WORD index) { return CInst::IsInputStream(index) || (m_portFlags & kPortFloatStream); }
bool CInstAllOut::IsInputStreamBoolean(WORD index) {
    return CInst::IsInputStreamBoolean(index) || (m_portFlags & kPortBooleanStream);
}
bool CInstAllOut::IsInputStreamDouble(WORD index) {
    return CInst::IsInputStreamDouble(index) || (m_portFlags & kPortDoubleStream);
}

void CInstAllOut::RefreshConnectors() {
    // An unfixed port looks for a source type again; a fixed type outside the stream families
    // stays untouched.
    if (!(m_portFlags & kPortFixedType))
        SetInputType(0, kTemplate);
    else if (const ConnectorTypeId family = FamilyStreamType(m_portFlags))
        SetInputType(0, family);
}

void CInstAllOut::OnLoaded() {
    // A new trigger id keeps L2R_ReLink from taking the announcement for a repeat.
    if (GetSynth() && IsFixedPolyMono()) L2R_ReLink(NextTriggerId(), 0);
}

void CInstAllOut::OnInputLinksChanged(WORD) {
    CConnectorIn* own = GetPortConnector();
    if (!own) return;
    if (own->GetType() == kTemplate) {
        const ConnectorTypeId inside = own->GetSourceType();
        if (NamesAType(inside)) {
            own->SetType(inside);
            AdoptStreamFamily(inside);
        }
    } else if (!(m_portFlags & kPortFixedType) && own->GetLinks().empty()) {
        const CConnectorOut* border = BorderConnector();
        // A link outside keeps the adopted type alive after the last source inside is gone.
        if (!border || border->GetLinks().empty()) {
            own->SetType(kTemplate);
            m_portFlags = 0;
        }
    }
    RebuildParentOutputs();
}

void CInstAllOut::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Exact);
    // The same id coming round again means the walk has looped. The id is stored before the checks
    // below, so a push they refuse is not tested twice.
    if (static_cast<std::int32_t>(id) == m_setTypeId) {
        passage.Stopped(type);
        return;
    }
    m_setTypeId = static_cast<std::int32_t>(id);
    passage.Begin(type);
    CConnectorIn* own = GetPortConnector();
    // Only a connector with a plain stream type, or a port flagged with a stream family, lets a
    // pushed type replace its own.
    if (!own || (!IsPlainStreamType(own->GetType()) && !(m_portFlags & kPortStreamFamilies))) return;
    if (m_outIndex == -1) return;
    passage.Write(*own, type);
    if (CConnectorOut* border = BorderConnector()) passage.Write(*border, type);
    // Both connectors carry the new type before the walk goes inside, so code reached from there
    // reads the same type on either side.
    own->R2L_SetInOutType(id, type);
}

void CInstAllOut::L2R_ReLink(TriggerId id, WORD) {
    if (!IsRegistered("L2R_ReLink")) return;
    // Ends a relink that returns with the last id. Only one id is remembered, so an older one
    // would pass again.
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    if (IsFixedPolyMono()) {
        CConnectorIn* own = GetPortConnector();
        // A fixed poly/mono port turns the relink round: it tells the sources inside its own type
        // under a new id, and nothing goes outward. IsFixedPolyMono has already shown that the
        // connector exists.
        own->R2L_SetInOutType(NextTriggerId(), own->GetType());
        return;
    }
    if (CConnectorOut* border = BorderConnector()) border->L2R_ReLink(id);
}

// --- Pushes from inside

CConnectorOut* CInstAllOut::ModuleOutput() const {
    return m_parent ? m_parent->GetModuleOutput(m_outIndex) : nullptr;
}

bool CInstAllOut::IsRegistered(const char* operation) {
    if (m_outIndex != -1) return true;
    m_message.Report("CInstAllOut", operation, "m_outIndex==-1");
    return false;
}

template <typename R, typename... Params, typename... Args>
R CInstAllOut::Push(const char* operation, R (CConnectorOut::*call)(Params...), Args&&... args) {
    if (!IsRegistered(operation)) return R();
    return CallIfPresent(ModuleOutput(), call, std::forward<Args>(args)...);
}

// Asks outside once per pass id.
bool CInstAllOut::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (!IsRegistered("L2R_StreamIsActive")) return false;
    if (static_cast<std::int32_t>(passId) == m_streamActiveId) return m_streamActive != 0;
    // The id is stored before asking, so a loop that returns during the question gets the value
    // held so far and does not recurse.
    m_streamActiveId = static_cast<std::int32_t>(passId);
    const bool active = CallIfPresent(ModuleOutput(), &CConnectorOut::L2R_StreamIsActive, passId);
    m_streamActive = active ? 1 : 0;
    return active;
}

// Every push reaches the one module output, whatever the index.
#define QM_PORT_PUSH(result, name, params, message, carrier, carrierArgs)   \
    result CInstAllOut::name params {                                       \
        static_cast<void>(index);                                           \
        return Push(message, &CConnectorOut::carrier QM_AND_ARGS carrierArgs); \
    }
// Generates the forwarded pushes. An operation that crosses the border without being marked as
// forwarded, such as L2R_StreamIsActive, is declared by the header but written by hand.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, ...)                                                                               \
    QM_IF_PUSH_##direction(QM_IF_FORWARDED_##border(QM_PORT_PUSH(result, name, params, message, carrier, carrierArgs)))
#include "core/ComponentOperations.def"
#undef QM_PORT_PUSH
