/*
 * Controls one selected motor of a Phidgets stepper board and keeps a copy of its state for the
 * outputs. The library's callbacks run on its own thread, where they touch no state but the atomic
 * m_motor and post sync events; HandleSyncEvent then stores the values in the plain members and
 * fires the outputs. Commands go the other way, from L2R_TriggerId straight to the library.
 * Selecting a motor replaces the whole copy through Refresh, while later reports update only
 * position, velocity, the stopped flag and the digital inputs.
 */
#include "components/io/devices/phidgets/CInstPhidgetsStepper.h"

#include <algorithm>
#include <limits>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kMotorIn = 2;
constexpr WORD kEngagedIn = 3;
constexpr WORD kTargetIn = 4;
constexpr WORD kVelocityLimitIn = 5;
constexpr WORD kAccelerationIn = 6;
constexpr WORD kCurrentLimitIn = 7;
constexpr WORD kZeroIn = 8;
constexpr WORD kMotorCountOut = 1;
constexpr WORD kStoppedOut = 2;
constexpr WORD kPositionOut = 3;
// Outputs 4 to 10 show m_values in order: velocity, its minimum and maximum, the acceleration
// minimum and maximum, then the current minimum and maximum.
constexpr WORD kFirstFloatOut = 4;
constexpr WORD kLastFloatOut = 10;
constexpr WORD kPositionMinOut = 11;
constexpr WORD kPositionMaxOut = 12;

// The low 32 bits, as the current position is shown.
std::int32_t LowHalf(long long value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Saturates where LowHalf wraps: 4294967301 (2^32 + 5) gives 2147483647 here but 5 there.
std::int32_t Clamped(long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CInstPhidgetsStepper::CInstPhidgetsStepper(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

// Called here because the members of this class are already destroyed by the time the base
// destructor runs.
CInstPhidgetsStepper::~CInstPhidgetsStepper() { ForgetSelf(); }

void CInstPhidgetsStepper::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetStepper_create(&m_handle);
}

void CInstPhidgetsStepper::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetStepper_set_OnPositionChange_Handler(m_handle, &PositionHandler, HandlerUser());
        library->CPhidgetStepper_set_OnVelocityChange_Handler(m_handle, &VelocityHandler, HandlerUser());
        library->CPhidgetStepper_set_OnInputChange_Handler(m_handle, &InputHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsStepper::PositionHandler(PhidgetHandle, void* user, int index, long long position) {
    WithComponent<CInstPhidgetsStepper>(user, [=](CInstPhidgetsStepper& stepper) { stepper.OnPositionChange(index, position); });
    return 0;
}

int CInstPhidgetsStepper::VelocityHandler(PhidgetHandle, void* user, int index, double velocity) {
    WithComponent<CInstPhidgetsStepper>(user, [=](CInstPhidgetsStepper& stepper) { stepper.OnVelocityChange(index, velocity); });
    return 0;
}

int CInstPhidgetsStepper::InputHandler(PhidgetHandle, void* user, int index, int state) {
    WithComponent<CInstPhidgetsStepper>(user, [=](CInstPhidgetsStepper& stepper) { stepper.OnInputChange(index, state); });
    return 0;
}

bool CInstPhidgetsStepper::AcceptDeviceId(int deviceId) { return deviceId == 122 || deviceId == 123; }

void CInstPhidgetsStepper::OnPositionChange(int index, long long position) {
    // The posted event carries no motor number, so other motors have to be filtered out here.
    // m_motor is atomic because L2R_TriggerId changes it while this thread reads it.
    if (index != m_motor.load()) return;
    PostSyncEvent(std::make_unique<SyncEventInt>(LowHalf(position), kPositionTag));
}

void CInstPhidgetsStepper::OnVelocityChange(int index, double velocity) {
    if (index != m_motor.load()) return;
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(velocity), kVelocityTag));
}

void CInstPhidgetsStepper::OnInputChange(int index, int state) {
    if (index < 0 || index >= kDigitalInputs) return;
    // The tag is the output number itself: digital input 2 is posted with tag 15 and later fires
    // output 15. A state other than 1 counts as off.
    PostSyncEvent(std::make_unique<SyncEventBool>(state == 1, kFirstDigitalInputOut + index));
}

// Reloads everything shown for the motor in m_motor, so a new selection must be stored there
// before the call. The results of the library calls are not checked; the locals start at 0, so a
// value the library leaves unwritten shows as 0 and not as the previous motor's.
void CInstPhidgetsStepper::Refresh(const Phidget21Functions& library) {
    const int motor = m_motor.load();
    int stopped = 0;
    library.CPhidgetStepper_getStopped(m_handle, motor, &stopped);
    m_stopped = stopped == 1;
    long long position = 0;
    library.CPhidgetStepper_getCurrentPosition(m_handle, motor, &position);
    m_position = LowHalf(position);
    double values[7] = {};
    library.CPhidgetStepper_getVelocity(m_handle, motor, &values[0]);
    library.CPhidgetStepper_getVelocityMin(m_handle, motor, &values[1]);
    library.CPhidgetStepper_getVelocityMax(m_handle, motor, &values[2]);
    library.CPhidgetStepper_getAccelerationMin(m_handle, motor, &values[3]);
    library.CPhidgetStepper_getAccelerationMax(m_handle, motor, &values[4]);
    library.CPhidgetStepper_getCurrentMin(m_handle, motor, &values[5]);
    library.CPhidgetStepper_getCurrentMax(m_handle, motor, &values[6]);
    // Same order as outputs 4 to 10, so values[i] belongs to output 4 + i.
    for (std::size_t i = 0; i < m_values.size(); ++i) m_values[i] = static_cast<float>(values[i]);
    long long limit = 0;
    library.CPhidgetStepper_getPositionMin(m_handle, motor, &limit);
    m_positionMin = Clamped(limit);
    // Cleared again so that the minimum cannot pass for the maximum if the next call writes
    // nothing.
    limit = 0;
    library.CPhidgetStepper_getPositionMax(m_handle, motor, &limit);
    m_positionMax = Clamped(limit);
    // Fired only after every member is stored, so whoever reads one of these outputs in response
    // finds the new motor's values in all of them.
    for (WORD output = kStoppedOut; output <= kPositionMaxOut; ++output) Fire(output);
}

// No handler for stopping is registered, so the flag is polled after each velocity event. Output 2
// fires only when the flag changes, not with every velocity report.
void CInstPhidgetsStepper::CheckStopped(const Phidget21Functions& library) {
    int stopped = 0;
    library.CPhidgetStepper_getStopped(m_handle, m_motor.load(), &stopped);
    if ((stopped == 1) == m_stopped) return;
    m_stopped = stopped == 1;
    Fire(kStoppedOut);
}

bool CInstPhidgetsStepper::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index == kStoppedOut) return m_stopped;
    if (index >= kFirstDigitalInputOut && index < kFirstDigitalInputOut + kDigitalInputs)
        return m_inputs[index - kFirstDigitalInputOut];
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

std::int32_t CInstPhidgetsStepper::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case kMotorCountOut: return m_motorCount;
    case kPositionOut: return m_position;
    case kPositionMinOut: return m_positionMin;
    case kPositionMaxOut: return m_positionMax;
    default: return 0;
    }
}

float CInstPhidgetsStepper::R2L_GetFloat(TriggerId, WORD index) {
    return index >= kFirstFloatOut && index <= kLastFloatOut ? m_values[index - kFirstFloatOut] : 0.0f;
}

void CInstPhidgetsStepper::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    // Unlike the base inputs handled above, these need an attached board. Indexes above 8 leave
    // before InputAt is asked for them.
    if (index > kZeroIn || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    CConnectorIn* input = InputAt(index);
    const int motor = m_motor.load();
    switch (index) {
    case kMotorIn:
        // Stored before Refresh, which reads the number from m_motor. From here on the callbacks
        // also filter by the new motor.
        m_motor = input->R2L_GetInt(id);
        Refresh(*library);
        break;
    case kEngagedIn: library->CPhidgetStepper_setEngaged(m_handle, motor, input->R2L_GetBoolean(id)); break;
    case kTargetIn: library->CPhidgetStepper_setTargetPosition(m_handle, motor, input->R2L_GetInt(id)); break;
    case kVelocityLimitIn: library->CPhidgetStepper_setVelocityLimit(m_handle, motor, input->R2L_GetFloat(id)); break;
    case kAccelerationIn: library->CPhidgetStepper_setAcceleration(m_handle, motor, input->R2L_GetFloat(id)); break;
    case kCurrentLimitIn: library->CPhidgetStepper_setCurrentLimit(m_handle, motor, input->R2L_GetFloat(id)); break;
    case kZeroIn:
        // The shown position becomes 0 at once, without waiting for a position report, and output
        // 3 fires with the trigger id that came in.
        m_position = 0;
        library->CPhidgetStepper_setCurrentPosition(m_handle, motor, 0);
        Fire(kPositionOut, id);
        break;
    default: break;
    }
}

void CInstPhidgetsStepper::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    // The payload is tested along with the tag: an event with tag 3 but no integer falls through
    // to the base class.
    if (tag == kPositionTag && event->GetInt()) {
        m_position = *event->GetInt();
        Fire(kPositionOut);
        return;
    }
    if (tag == kVelocityTag && event->GetFloat()) {
        m_values[0] = *event->GetFloat();
        // Tag 4 is also the number of the velocity output, which shows m_values[0].
        Fire(static_cast<WORD>(tag));
        if (const Phidget21Functions* library = Library(); library && m_handle) CheckStopped(*library);
        return;
    }
    if (tag >= kFirstDigitalInputOut && tag < kFirstDigitalInputOut + kDigitalInputs && event->GetBool()) {
        m_inputs[tag - kFirstDigitalInputOut] = *event->GetBool();
        Fire(static_cast<WORD>(tag));
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    // The motor count is read again after a detach as well as after an attach. The selected
    // motor's own values are not reloaded here; that happens when input 2 is triggered.
    if (tag != PhidgetsAttachedTag && tag != PhidgetsDetachedTag) return;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetStepper_getMotorCount(m_handle, &m_motorCount);
        Fire(kMotorCountOut);
    }
}
