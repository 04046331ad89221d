/*
 * Reads a Phidgets thermocouple board and passes settings to it. Temperature changes arrive on the
 * library's thread, are posted as sync events tagged with their output number, and are stored and
 * fired by HandleSyncEvent. The ambient temperature takes no part in this: it is fetched from the
 * board whenever output 1 is read. Thermocouple types and change triggers go directly from
 * L2R_TriggerId to the library, and only while the board is attached.
 */
#include "components/io/devices/phidgets/CInstPhidgetsTemp.h"

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kAmbientOut = 1;
constexpr WORD kFirstTemperatureOut = 2;
// Two groups of four component inputs, each counted from its first to get the board's input:
// component input 3 sets the type of board input 1, component input 7 its trigger.
constexpr WORD kFirstTypeIn = 2;
constexpr WORD kFirstTriggerIn = 6;

}  // namespace

CInstPhidgetsTemp::CInstPhidgetsTemp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

// Called here because m_temperatures is already destroyed by the time the base destructor runs.
CInstPhidgetsTemp::~CInstPhidgetsTemp() { ForgetSelf(); }

void CInstPhidgetsTemp::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetTemperatureSensor_create(&m_handle);
}

void CInstPhidgetsTemp::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetTemperatureSensor_set_OnTemperatureChange_Handler(m_handle, &TemperatureHandler, HandlerUser());
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsTemp::TemperatureHandler(PhidgetHandle, void* user, int input, double temperature) {
    WithComponent<CInstPhidgetsTemp>(user, [=](CInstPhidgetsTemp& board) { board.OnTemperatureChange(input, temperature); });
    return 0;
}

bool CInstPhidgetsTemp::AcceptDeviceId(int deviceId) { return deviceId == 50 || deviceId == 60 || deviceId == 112; }

void CInstPhidgetsTemp::OnTemperatureChange(int input, double temperature) {
    if (input < 0 || input >= kInputs) return;
    // Board input 2 is posted with tag 4 and so ends up on output 4.
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(temperature), input + kFirstTemperatureOut));
}

// The comparison is exact, so a lower-case "j" or an empty text gives 1 as well.
int CInstPhidgetsTemp::ThermocoupleTypeFor(const CString& text) {
    if (text == "J") return 2;
    if (text == "E") return 3;
    if (text == "T") return 4;
    return 1;
}

float CInstPhidgetsTemp::R2L_GetFloat(TriggerId, WORD index) {
    if (index == kAmbientOut) {
        double ambient = 0;
        // Without an attached board or a loaded library the output reads 0.
        if (IsAttached())
            if (const Phidget21Functions* library = Library()) library->CPhidgetTemperatureSensor_getAmbientTemperature(m_handle, &ambient);
        return static_cast<float>(ambient);
    }
    return index >= kFirstTemperatureOut && index < kFirstTemperatureOut + kInputs
               ? m_temperatures[index - kFirstTemperatureOut]
               : 0.0f;
}

void CInstPhidgetsTemp::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index >= kFirstTriggerIn + kInputs || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    CConnectorIn* input = InputAt(index);
    if (index < kFirstTriggerIn) {
        library->CPhidgetTemperatureSensor_setThermocoupleType(m_handle, index - kFirstTypeIn,
                                                               ThermocoupleTypeFor(input->R2L_GetString(id)));
        return;
    }
    const float trigger = input->R2L_GetFloat(NextTriggerId());
    // An unlinked input reading 0 leaves the device's own trigger.
    if ((trigger != 0 || IsLinked(index)) && trigger >= 0)
        library->CPhidgetTemperatureSensor_setTemperatureChangeTrigger(m_handle, index - kFirstTriggerIn, trigger);
}

void CInstPhidgetsTemp::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    // Tags 2 to 5 with a float are temperatures; anything else goes to the base class.
    if (tag >= kFirstTemperatureOut && tag < kFirstTemperatureOut + kInputs && event->GetFloat()) {
        m_temperatures[tag - kFirstTemperatureOut] = *event->GetFloat();
        Fire(static_cast<WORD>(tag));
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
}
