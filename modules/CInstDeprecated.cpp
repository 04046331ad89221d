#include "modules/CInstDeprecated.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstModuleGui.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr std::int16_t kModuleTypeId = 1;
constexpr std::int16_t kInputPortTypeId = 138;
constexpr std::int16_t kOutputPortTypeId = 139;
constexpr WORD kInputPortX = 2;
constexpr WORD kOutputPortX = 40;
// The retired types whose replacement has work to do once the whole schematic is read.
constexpr std::int16_t kRetiredPanel = 146;
constexpr std::int16_t kRetiredGraphFft = 178;
constexpr int kPanelAreaInput = 1;
constexpr WORD kFftTriggerInput = 2;
// The skipped blocks of type 156 are read in pieces of at most this many bytes.
constexpr ULONGLONG kEightByteBlockChunk = 100;

// Ports stand two units apart, starting at 3: index 0 gives 3 and index 4 gives 11.
WORD PortY(int index) { return static_cast<WORD>(2 * index + 3); }

CString ReportLine(std::int16_t retiredTypeId) {
    return FormatString("Retired component type %d loaded without its replacement\n", static_cast<int>(retiredTypeId));
}

// Walks a module tree depth first, each component before the inside of a module.
template <typename Visit>
void ForEachComponent(CModuleContents& contents, const Visit& visit) {
    for (int i = 0; i < contents.GetComponentCount(); ++i) {
        CInst* component = contents.GetComponent(i);
        if (!component) continue;
        visit(*component);
        if (IModule* module = AsModule(*component)) ForEachComponent(module->GetContents(), visit);
    }
}

}  // namespace

// The base class gets the plain module type id, while the retired id lives on in m_retired. m_kind
// is derived from m_retired, so m_retired has to stay declared before it.
CInstDeprecated::CInstDeprecated(std::int16_t retiredTypeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstCustom(kModuleTypeId, synth, parent, x, y),
      m_retired(FindRetiredType(retiredTypeId)),
      m_kind(ReplacementKindOf(m_retired.resource)) {
    LoadModuleResource(m_retired.resource);
    // Remembered so that Load can show this label where none was stored and Save can recognise it.
    m_replacementLabel = m_label;
    // Set again after the resource is loaded, so that the caller's position holds whatever the
    // loading did to it.
    m_x = x;
    m_y = y;
    if (IsStandIn()) {
        IComponentEngine* engine = GetEngine();
        // Without an engine, or outside a load, this stays false and Load writes the report line
        // itself.
        m_onAfterLoadList = engine && engine->Session().IsLoading();
        AddToAfterLoadList();
    }
}

// --- Record

void CInstDeprecated::Load(CArchive& ar, std::int16_t version) {
    // The call goes to CInst and not to CInstCustom, because what follows in the archive is the
    // retired type's record and not that of a module.
    CInst::Load(ar, version);
    // A cancelled load read nothing of the record, and nothing more is read.
    if (IComponentEngine* engine = GetEngine(); engine && engine->Session().IsLoadCancelled()) return;
    m_labelStored = !m_label.IsEmpty();
    if (!m_labelStored) m_label = m_replacementLabel;
    ReadOldRecord(ar, version);
    if (!IsStandIn()) return;
    // Outside a schematic load (a copy, a paste) the line is written for this component now.
    if (m_onAfterLoadList) {
        m_reportPending = true;
    } else {
        OutputDebugString(ReportLine(m_retired.typeId));
    }
}

// Has to take exactly the bytes the retired type wrote, since the archive goes straight on with
// other data. Clearing first keeps a second load from appending to the first one's bytes.
void CInstDeprecated::ReadOldRecord(CArchive& ar, std::int16_t version) {
    m_keptRecord.clear();
    switch (m_retired.record) {
    case OldRecord::Nothing:
        break;
    case OldRecord::Bytes:
        KeepBytes(ar, m_retired.bytes, m_retired.bytes);
        break;
    case OldRecord::ByteFrom115:
        // Written back in today's form, which always has the byte.
        if (version >= 115) {
            KeepBytes(ar, 1, 1);
        } else {
            // Before version 115 the archive has no byte here, and reading one would eat into what
            // follows, so a zero is kept instead.
            m_keptRecord.push_back(0);
        }
        break;
    case OldRecord::TwoIntBlocks:
        for (int block = 0; block < 2; ++block) {
            // The 64-bit count keeps the multiplication from wrapping. A count of 3 keeps 4 + 12 =
            // 16 bytes for the block.
            const ULONGLONG count = KeepCount(ar);
            KeepBytes(ar, count * 4, count * 4);
        }
        break;
    case OldRecord::EightByteBlocks: {
        const ULONGLONG count = KeepCount(ar);
        // A count of 20 asks for 160 bytes, which are read as pieces of 100 and 60.
        KeepBytes(ar, count * 8, kEightByteBlockChunk);
        break;
    }
    case OldRecord::Inner:
        // The inner component holds the data itself, so m_keptRecord stays empty and Save asks the
        // same component to write it.
        InnerComponent(m_retired.innerType).LoadData(ar, version);
        break;
    }
}

// The count goes through KeepBytes so that it becomes part of the kept record and is saved with
// it; its value is then copied out of the last four bytes.
std::uint32_t CInstDeprecated::KeepCount(CArchive& ar) {
    std::uint32_t count = 0;
    KeepBytes(ar, sizeof count, sizeof count);
    std::copy_n(m_keptRecord.end() - sizeof count, sizeof count, reinterpret_cast<BYTE*>(&count));
    return count;
}

// The length is checked against what remains before anything is kept or allocated.
void CInstDeprecated::KeepBytes(CArchive& ar, ULONGLONG count, ULONGLONG chunk) {
    if (count > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    // New bytes go behind those already kept, so a record of several parts stays in its stored
    // order.
    const std::size_t start = m_keptRecord.size();
    m_keptRecord.resize(start + static_cast<std::size_t>(count));
    for (ULONGLONG done = 0; done < count;) {
        const ULONGLONG piece = std::min(chunk, count - done);
        ar.ReadExact(m_keptRecord.data() + start + done, static_cast<std::size_t>(piece));
        done += piece;
    }
}

// Serves both reading and writing. A replacement without the wanted component ends either one with
// the formatted text as the exception.
CInst& CInstDeprecated::InnerComponent(std::int16_t typeId) {
    CInst* inner = FindComponentByType(*this, typeId);
    if (!inner) {
        throw FormatString("Schematic Load: the replacement of retired type %d holds no component of type %d",
                           static_cast<int>(m_retired.typeId), static_cast<int>(typeId));
    }
    return *inner;
}

void CInstDeprecated::Save(CArchive& ar) {
    if (!IsStandIn()) return CInstCustom::Save(ar);
    // A false answer stops here, before anything of this component is written.
    if (IComponentEngine* engine = GetEngine(); engine && !engine->Session().StepLoadProgress()) return;
    ar << m_retired.typeId;
    if (GetPreferences().m_savePositionsAsBytes) {
        ar << static_cast<BYTE>(m_x) << static_cast<BYTE>(m_y);
    } else {
        ar << static_cast<std::int16_t>(m_x) << static_cast<std::int16_t>(m_y);
    }
    // The replacement's label was shown in place of none.
    ar << (!m_labelStored && m_label == m_replacementLabel ? CString() : m_label);
    if (m_retired.record == OldRecord::Inner) {
        InnerComponent(m_retired.innerType).SaveData(ar);
    } else if (!m_keptRecord.empty()) {
        // The kept bytes include their counts, so they go back just as they were read.
        ar.Write(m_keptRecord.data(), static_cast<UINT>(m_keptRecord.size()));
    }
}

// --- After the load

void CInstDeprecated::OnLoaded() {
    if (IsStandIn()) {
        AdoptLinkedTypes();
        if (m_reportPending) ReportStandIn();
    }
    if (m_retired.typeId == kRetiredPanel) {
        CConnectorIn* areaInput = InputAt(kPanelAreaInput);
        const Gdiplus::RectF* area = areaInput ? areaInput->R2L_GetArea(NextTriggerId()) : nullptr;
        auto* panel = static_cast<CInstModuleGui*>(FindComponentByType(*this, CInstModuleGui::kFrontPanelTypeId));
        if (area && panel) {
            // Copied so that the size and the placement use the same numbers, even if changing the
            // panel has the area worked out again.
            const Gdiplus::RectF shown = *area;
            // The panel is made 4 wider and 2 higher than the area: 10 by 6 gives 14 by 8. The
            // placement takes the area itself.
            panel->m_width = shown.Width + 4.0f;
            panel->m_height = shown.Height + 2.0f;
            panel->SetPlacement(shown, true);
        }
    } else if (m_retired.typeId == kRetiredGraphFft) {
        if (CInst* fft = FindComponentByType(*this, ReplacementComponent(m_retired.resource)))
            fft->L2R_TriggerId(NextTriggerId(), kFftTriggerInput);
    }
}

// Runs the link handlers for the ports that have links, since the links were made while the ports
// were still undecided. Ports without links are left alone.
void CInstDeprecated::AdoptLinkedTypes() {
    for (std::size_t i = 0; i < GetInputCount(); ++i)
        if (!InputAt(static_cast<int>(i))->GetLinks().empty()) OnInputLinksChanged(static_cast<WORD>(i));
    for (std::size_t i = 0; i < GetOutputCount(); ++i)
        if (!OutputAt(static_cast<int>(i))->GetLinks().empty()) OnOutputLinksChanged(static_cast<WORD>(i));
}

// Once per retired id for the stand-ins of one load: every other one of the id read in it is told
// that the line is written.
void CInstDeprecated::ReportStandIn() {
    CInstCustom* top = this;
    while (top->GetParent()) top = top->GetParent();
    const std::int16_t id = m_retired.typeId;
    m_reportPending = false;
    ForEachComponent(top->GetContents(), [id](CInst& component) {
        auto* standIn = dynamic_cast<CInstDeprecated*>(&component);
        if (standIn && standIn->m_retired.typeId == id) standIn->m_reportPending = false;
    });
    OutputDebugString(ReportLine(id));
}

// --- Connectors

bool CInstDeprecated::IsEnterableModule() { return !IsStandIn(); }

// The port is grown before the base class looks it up, since a stored link may name one that does
// not exist yet. Null means the link is dropped.
CConnectorBase* CInstDeprecated::GetInputForLink(std::int16_t i) {
    if (IsStandIn() && !GrowPorts(true, i)) return nullptr;
    return CInstCustom::GetInputForLink(i);
}

CConnectorBase* CInstDeprecated::GetOutputForLink(std::int16_t i) {
    if (IsStandIn() && !GrowPorts(false, i)) return nullptr;
    return CInstCustom::GetOutputForLink(i);
}

bool CInstDeprecated::GrowPorts(bool inputs, int i) {
    // A negative index grows nothing and is left to the base class lookup.
    if (i < 0) return true;
    if (i >= kMaxStandInPorts) {
        OutputDebugString(FormatString("Retired component type %d: a link to %s %d is dropped; a stand-in has at most "
                                       "%d a side\n",
                                       static_cast<int>(m_retired.typeId), inputs ? "input" : "output", i,
                                       kMaxStandInPorts));
        return false;
    }
    const std::size_t count = inputs ? GetInputCount() : GetOutputCount();
    if (static_cast<std::size_t>(i) < count) return true;
    CSynth* synth = GetSynth();
    // Fills every gap up to i, so that port numbers match the stored links: with 2 ports and a
    // request for index 4, ports 2, 3 and 4 are added.
    for (int j = static_cast<int>(count); j <= i; ++j) {
        if (inputs) {
            GetContents().AddComponent(CreateModuleInputPort(kInputPortTypeId, synth, this, kInputPortX, PortY(j)));
        } else {
            GetContents().AddComponent(CreateModuleOutputPort(kOutputPortTypeId, synth, this, kOutputPortX, PortY(j)));
        }
    }
    ArrangeConnectors();
    return true;
}
