/*
 * Runs the OWL device through a bridge object that the component obtains when a call needs it and
 * drops after a failed call. A trigger on the start input loads the libraries and initialises the
 * bridge; a trigger on the query or select input checks availability, reads one comma-separated
 * text and splits it into ids and values. The results stay in members, and downstream components
 * fetch them through the R2L getters once Fire has announced an output. Starting has to come
 * first, because CheckAvailable refuses to touch the bridge until m_started is set.
 */
#include "components/io/devices/CInstOWL.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"
#include "platform/drivers/DriverLibraries.h"
#include "platform/ResourceTable.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr WORD kStartIn = 0;
constexpr WORD kQueryIn = 1;
constexpr WORD kSelectIn = 2;
constexpr WORD kStatusOut = 1;
constexpr WORD kIdsOut = 2;
constexpr WORD kValuesOut = 3;
constexpr WORD kSelectedOut = 4;
constexpr UINT kNoBridgeMessage = 19235;

class LinuxOwlBridgeSource final : public IOwlBridgeSource {
public:
    bool LoadLibraries() override { return LoadOwlDlls(true, true); }
    std::unique_ptr<IOwlBridge> Obtain() override { return nullptr; }
};

}  // namespace

// The static source is built on the first call and lives until the process ends. Components keep
// only a reference, so a source passed to the other constructor has to outlive its component.
IOwlBridgeSource& GetOwlBridgeSource() {
    static LinuxOwlBridgeSource source;
    return source;
}

CInstOWL::CInstOWL(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstOWL(typeId, synth, parent, x, y, GetOwlBridgeSource()) {}

CInstOWL::CInstOWL(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IOwlBridgeSource& source)
    : CInstIOComponentBase(typeId, synth, parent, x, y), m_source(source), m_status("Not Started") {
    AddToAfterLoadList();
}

CInstOWL::~CInstOWL() = default;

// The callable returns false for a failed call, which is separate from the result it writes
// through its captured reference. The callers replace the status set here where they have a more
// exact one.
template <class Call>
bool CInstOWL::CallBridge(Call call) {
    if (!m_bridge) {
        m_bridge = m_source.Obtain();
        if (!m_bridge) {
            qm::resources::LoadResourceString(kNoBridgeMessage, m_status);
            AfxMessageBox(m_status, MB_OK);
            return false;
        }
    }
    if (call(*m_bridge)) return true;
    m_status = m_started ? "Not Connected" : "Not Started";
    m_bridge.reset();
    return false;
}

void CInstOWL::Clear() {
    m_ids.clear();
    m_values.clear();
    m_selected = 0;
}

void CInstOWL::StartBridge() {
    Clear();
    // Both flags drop before the call, so a failed restart can't leave the component looking
    // started, and CallBridge picks "Not Started" as its failure text.
    m_connected = m_started = false;
    int result = 0;
    if (CallBridge([&result](IOwlBridge& bridge) { return bridge.Init(result); })) m_started = result == 1;
    m_status = m_started ? "Started" : "Not Started";
}

bool CInstOWL::CheckAvailable() {
    // Returning before CallBridge means that a query made before a start neither obtains a bridge
    // nor brings up the message box.
    if (!m_started) {
        m_connected = false;
        return false;
    }
    int result = 0;
    if (CallBridge([&result](IOwlBridge& bridge) { return bridge.Available(result); })) m_connected = result == 1;
    m_status = m_connected ? "Connected" : "Not Connected";
    return m_connected;
}

void CInstOWL::Query() {
    Clear();
    if (!CheckAvailable()) return;
    std::string text;
    // An empty text and "0" both count as waiting for data. "0" still goes through the parsing
    // below, where its count of 0 adds no pairs.
    if (CallBridge([&text](IOwlBridge& bridge) { return bridge.Query(text); }))
        m_status = !text.empty() && text != "0" ? "Connected - Data read successfully" : "Connected - Waiting for OWL data";
    else
        text.clear();
    if (text.empty()) return;
    std::vector<CString> fields;
    SplitString(CString(text), fields, ",", false, false);
    if (fields.empty()) return;
    CConnectorIn* select = InputAt(kSelectIn);
    const std::int32_t selected = select ? select->R2L_GetInt(NextTriggerId()) : 0;
    const std::int32_t count = LeadingDecimalInteger(fields[0].GetString());
    // The announced count is also limited by the fields present. "2,5,1.5,7,2.5" has five fields:
    // i = 0 reads fields 1 and 2, i = 1 reads fields 3 and 4. Had the count been 3, i = 2 would
    // need field 6 and the loop would end.
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(2 * i + 2) < fields.size(); ++i) {
        const std::int32_t id = LeadingDecimalInteger(fields[2 * i + 1].GetString());
        const float value = LeadingDecimalFloat(fields[2 * i + 2].GetString());
        m_ids.push_back(id);
        m_values.push_back(value);
        // In the example above, a selected id of 7 gives 2.5 and a selected id of 0 gives 1.5. If
        // an id occurs twice the later pair wins, and with no match the 0 from Clear stays.
        if (id == selected || (selected == 0 && i == 0)) m_selected = value;
    }
}

void CInstOWL::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstOWL::OnLoaded() {
    for (std::size_t output = 0; output < GetOutputCount(); ++output) Fire(static_cast<WORD>(output), NextTriggerId());
}

bool CInstOWL::R2L_GetBoolean(TriggerId, WORD) { return m_started; }

CString CInstOWL::R2L_GetString(TriggerId, WORD index) { return index == kStatusOut ? m_status : CString(); }

float CInstOWL::R2L_GetFloat(TriggerId, WORD index) { return index == kSelectedOut ? m_selected : 0.0f; }

// The caller gets a pointer to the member itself, and the next Clear empties that vector.
std::vector<std::int32_t>* CInstOWL::R2L_GetIntArray(TriggerId, WORD index) { return index == kIdsOut ? &m_ids : nullptr; }

std::vector<float>* CInstOWL::R2L_GetFloatArray(TriggerId, WORD index) {
    return index == kValuesOut ? &m_values : nullptr;
}

void CInstOWL::L2R_TriggerId(TriggerId id, WORD index) {
    if (!GetSynth()) return;
    if (index == kStartIn) {
        if (!m_source.LoadLibraries()) return;
        StartBridge();
        for (std::size_t output = 0; output < GetOutputCount(); ++output) Fire(static_cast<WORD>(output), id);
        return;
    }
    // A new selected id needs a whole new read, because the selected value is picked only while
    // Query parses the pairs.
    if (index != kQueryIn && index != kSelectIn) return;
    const bool wasConnected = m_connected;
    Query();
    if (m_connected != wasConnected) Fire(0, id);
    for (WORD output = kStatusOut; output <= kSelectedOut; ++output) Fire(output, id);
}
