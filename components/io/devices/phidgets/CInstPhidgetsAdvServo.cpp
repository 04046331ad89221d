/*
 * Keeps one selected motor of a servo controller in step with the component's inputs and outputs.
 * Motor reports come in on the library's thread, pass a filter on the selected index and are
 * posted as sync events; HandleSyncEvent stores the value and fires the output whose number is the
 * event's tag. Inputs take the opposite way, from L2R_TriggerId directly to the library. The
 * limits have no callback here: they are read back when the type input is triggered. A handle has
 * to be created before handlers are registered on it.
 */
#include "components/io/devices/phidgets/CInstPhidgetsAdvServo.h"

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kServoIn = 2;
constexpr WORD kTypeIn = 3;
constexpr WORD kEngagedIn = 4;
constexpr WORD kRampingIn = 5;
constexpr WORD kPositionIn = 6;
constexpr WORD kVelocityLimitIn = 7;
constexpr WORD kAccelerationIn = 8;
constexpr WORD kPositionMinIn = 9;
constexpr WORD kPositionMaxIn = 10;
constexpr WORD kMotorCountOut = 1;
constexpr WORD kStoppedOut = 2;
// Output n from here to kLastOut shows m_values[n - 3]: position in slot 0, velocity in slot 1,
// the six limits in slots 2 to 7. The position and velocity tags must stay equal to their output
// numbers 3 and 4.
constexpr WORD kFirstValueOut = 3;
constexpr WORD kFirstLimitOut = 5;
constexpr WORD kLastOut = 10;

}  // namespace

CInstPhidgetsAdvServo::CInstPhidgetsAdvServo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

// A destructor body runs before the members are destroyed, so ForgetSelf is called while m_servo
// and m_values still exist.
CInstPhidgetsAdvServo::~CInstPhidgetsAdvServo() { ForgetSelf(); }

void CInstPhidgetsAdvServo::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetAdvancedServo_create(&m_handle);
}

void CInstPhidgetsAdvServo::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetAdvancedServo_set_OnPositionChange_Handler(m_handle, &PositionHandler, HandlerUser());
        library->CPhidgetAdvancedServo_set_OnVelocityChange_Handler(m_handle, &VelocityHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

// Called by the library with the pointer given at registration, which WithComponent turns back
// into the component. The arguments are captured by value, and the library gets 0 back in every
// case.
int CInstPhidgetsAdvServo::PositionHandler(PhidgetHandle, void* user, int index, double position) {
    WithComponent<CInstPhidgetsAdvServo>(user, [=](CInstPhidgetsAdvServo& servo) { servo.OnPositionChange(index, position); });
    return 0;
}

int CInstPhidgetsAdvServo::VelocityHandler(PhidgetHandle, void* user, int index, double velocity) {
    WithComponent<CInstPhidgetsAdvServo>(user, [=](CInstPhidgetsAdvServo& servo) { servo.OnVelocityChange(index, velocity); });
    return 0;
}

bool CInstPhidgetsAdvServo::AcceptDeviceId(int deviceId) { return deviceId == 130 || deviceId == 58; }

void CInstPhidgetsAdvServo::OnPositionChange(int index, double position) {
    // The event carries the value but no motor index, so the filter has to be here;
    // HandleSyncEvent could not tell two motors apart.
    if (index != m_servo.load()) return;
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(position), kPositionTag));
}

void CInstPhidgetsAdvServo::OnVelocityChange(int index, double velocity) {
    if (index != m_servo.load()) return;
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(velocity), kVelocityTag));
}

void CInstPhidgetsAdvServo::CheckStopped(const Phidget21Functions& library) {
    // Starts at 0, so if the library writes nothing the motor counts as moving.
    int stopped = 0;
    library.CPhidgetAdvancedServo_getStopped(m_handle, m_servo.load(), &stopped);
    if ((stopped == 1) == m_stopped) return;
    // Stored before the output fires, so that a pull set off by it reads the new state.
    m_stopped = stopped == 1;
    Fire(kStoppedOut);
}

bool CInstPhidgetsAdvServo::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index == kStoppedOut) return m_stopped;
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

std::int32_t CInstPhidgetsAdvServo::R2L_GetInt(TriggerId, WORD index) { return index == kMotorCountOut ? m_motorCount : 0; }

float CInstPhidgetsAdvServo::R2L_GetFloat(TriggerId, WORD index) {
    return index >= kFirstValueOut && index <= kLastOut ? m_values[index - kFirstValueOut] : 0.0f;
}

void CInstPhidgetsAdvServo::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index > kPositionMaxIn || !GetSynth()) return;
    CConnectorIn* input = InputAt(index);
    if (index == kServoIn) {
        // Selecting needs no handle and sends nothing to the device. The outputs keep the former
        // motor's values until the new one reports or the type input is triggered.
        m_servo = input->R2L_GetInt(id);
        return;
    }
    const Phidget21Functions* library = Library();
    if (!library || !m_handle) return;
    const int servo = m_servo.load();
    switch (index) {
    case kTypeIn: {
        // The type is set before the limits are read, so that they are those of the motor as now
        // configured. Without a link the type is 1.
        library->CPhidgetAdvancedServo_setServoType(m_handle, servo, IsLinked(kTypeIn) ? input->R2L_GetInt(id) : 1);
        // The order of the slots is the order of the outputs: limits[0] goes to output 5 and
        // m_values[2], limits[5] to output 10 and m_values[7]. A limit the library does not write
        // shows as 0.
        double limits[6] = {};
        library->CPhidgetAdvancedServo_getVelocityMin(m_handle, servo, &limits[0]);
        library->CPhidgetAdvancedServo_getVelocityMax(m_handle, servo, &limits[1]);
        library->CPhidgetAdvancedServo_getAccelerationMin(m_handle, servo, &limits[2]);
        library->CPhidgetAdvancedServo_getAccelerationMax(m_handle, servo, &limits[3]);
        library->CPhidgetAdvancedServo_getPositionMin(m_handle, servo, &limits[4]);
        library->CPhidgetAdvancedServo_getPositionMax(m_handle, servo, &limits[5]);
        for (WORD output = kFirstLimitOut; output <= kLastOut; ++output) {
            m_values[output - kFirstValueOut] = static_cast<float>(limits[output - kFirstLimitOut]);
            Fire(output);
        }
        break;
    }
    case kEngagedIn: library->CPhidgetAdvancedServo_setEngaged(m_handle, servo, input->R2L_GetBoolean(id)); break;
    case kRampingIn: library->CPhidgetAdvancedServo_setSpeedRampingOn(m_handle, servo, input->R2L_GetBoolean(id)); break;
    case kPositionIn: library->CPhidgetAdvancedServo_setPosition(m_handle, servo, input->R2L_GetFloat(id)); break;
    case kVelocityLimitIn: library->CPhidgetAdvancedServo_setVelocityLimit(m_handle, servo, input->R2L_GetFloat(id)); break;
    case kAccelerationIn: library->CPhidgetAdvancedServo_setAcceleration(m_handle, servo, input->R2L_GetFloat(id)); break;
    // New position limits go to the library but are not read back, so outputs 9 and 10 change at
    // the next trigger of the type input.
    case kPositionMinIn: library->CPhidgetAdvancedServo_setPositionMin(m_handle, servo, input->R2L_GetFloat(id)); break;
    case kPositionMaxIn: library->CPhidgetAdvancedServo_setPositionMax(m_handle, servo, input->R2L_GetFloat(id)); break;
    default: break;
    }
}

void CInstPhidgetsAdvServo::HandleSyncEvent(SyncEvent* event) {
    // Copied because the tag is compared again after the base has handled the event.
    const std::int32_t tag = event->tag;
    if ((tag == kPositionTag || tag == kVelocityTag) && event->GetFloat()) {
        m_values[tag - kFirstValueOut] = *event->GetFloat();
        Fire(static_cast<WORD>(tag));
        // Runs after the velocity has been stored and fired, so output 2 follows output 4.
        if (const Phidget21Functions* library = Library(); tag == kVelocityTag && library && m_handle)
            CheckStopped(*library);
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    if (tag != PhidgetsAttachedTag && tag != PhidgetsDetachedTag) return;
    // Reached on attaching and on detaching, after the base has dealt with the event; output 1
    // fires both times, even with an unchanged count.
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetAdvancedServo_getMotorCount(m_handle, &m_motorCount);
        Fire(kMotorCountOut);
    }
}
