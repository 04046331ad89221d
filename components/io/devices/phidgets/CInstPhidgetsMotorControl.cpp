/*
 * Connects one selected motor and the board's shared inputs, sensors and encoder to the component.
 * Library callbacks go through the static handlers to the On methods, which filter by index and
 * post events; HandleSyncEvent stores the values and fires the outputs. Input triggers call the
 * library directly. The selected motor is the one field both sides use, written by L2R_TriggerId
 * and read on the library's thread, and is therefore atomic. The event tags equal the output
 * indices, so a tag can be passed to Fire as it is.
 */
#include "components/io/devices/phidgets/CInstPhidgetsMotorControl.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kMotorIn = 2;
constexpr WORD kVelocityIn = 3;
constexpr WORD kAccelerationIn = 4;
constexpr WORD kBrakingIn = 5;
constexpr WORD kEncoderIn = 6;
constexpr WORD kBackEmfIn = 7;
constexpr WORD kMotorCountOut = 1;
constexpr WORD kVelocityOut = 2;
constexpr WORD kAccelerationMinOut = 3;
constexpr WORD kAccelerationMaxOut = 4;
constexpr WORD kEncoderOut = 11;
constexpr WORD kBackEmfOut = 12;

}  // namespace

CInstPhidgetsMotorControl::CInstPhidgetsMotorControl(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

// ForgetSelf is called in the destructor's body, while the members of this class still exist.
CInstPhidgetsMotorControl::~CInstPhidgetsMotorControl() { ForgetSelf(); }

void CInstPhidgetsMotorControl::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetMotorControl_create(&m_handle);
}

void CInstPhidgetsMotorControl::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetMotorControl_set_OnVelocityChange_Handler(m_handle, &VelocityHandler, HandlerUser());
        library->CPhidgetMotorControl_set_OnInputChange_Handler(m_handle, &InputHandler, HandlerUser());
        library->CPhidgetMotorControl_set_OnSensorUpdate_Handler(m_handle, &SensorHandler, HandlerUser());
        library->CPhidgetMotorControl_set_OnEncoderPositionChange_Handler(m_handle, &EncoderHandler, HandlerUser());
        library->CPhidgetMotorControl_set_OnBackEMFUpdate_Handler(m_handle, &BackEmfHandler, HandlerUser());
    }
    // Runs even when the library is not loaded, since it stands outside the test.
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsMotorControl::VelocityHandler(PhidgetHandle, void* user, int index, double velocity) {
    WithComponent<CInstPhidgetsMotorControl>(user, [=](CInstPhidgetsMotorControl& motor) { motor.OnVelocityChange(index, velocity); });
    return 0;
}

int CInstPhidgetsMotorControl::InputHandler(PhidgetHandle, void* user, int index, int state) {
    WithComponent<CInstPhidgetsMotorControl>(user, [=](CInstPhidgetsMotorControl& motor) { motor.OnInputChange(index, state); });
    return 0;
}

int CInstPhidgetsMotorControl::SensorHandler(PhidgetHandle, void* user, int index, int value) {
    WithComponent<CInstPhidgetsMotorControl>(user, [=](CInstPhidgetsMotorControl& motor) { motor.OnSensorUpdate(index, value); });
    return 0;
}

int CInstPhidgetsMotorControl::EncoderHandler(PhidgetHandle, void* user, int index, int time, int change) {
    WithComponent<CInstPhidgetsMotorControl>(user, [=](CInstPhidgetsMotorControl& motor) {
        motor.OnEncoderPositionChange(index, time, change);
    });
    return 0;
}

int CInstPhidgetsMotorControl::BackEmfHandler(PhidgetHandle, void* user, int index, double voltage) {
    WithComponent<CInstPhidgetsMotorControl>(user, [=](CInstPhidgetsMotorControl& motor) { motor.OnBackEMFUpdate(index, voltage); });
    return 0;
}

bool CInstPhidgetsMotorControl::AcceptDeviceId(int deviceId) { return deviceId == 88 || deviceId == 89 || deviceId == 62; }

void CInstPhidgetsMotorControl::OnVelocityChange(int index, double velocity) {
    // Keeps the single velocity output from jumping between motors: with motor 1 selected, a
    // report for motor 0 ends here.
    if (index != m_motor.load()) return;
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(velocity), kVelocityTag));
}

void CInstPhidgetsMotorControl::OnInputChange(int index, int state) {
    if (index < 0 || index >= kDigitalInputs) return;
    // Digital input 2 is posted with tag 5 + 2 = 7, which is also its output. A state other than 1
    // counts as false.
    PostSyncEvent(std::make_unique<SyncEventBool>(state == 1, kFirstDigitalInputTag + index));
}

void CInstPhidgetsMotorControl::OnSensorUpdate(int index, int value) {
    if (index < 0 || index >= kSensors) return;
    // Sensors 0 and 1 become tags 9 and 10, just below the encoder's 11; a larger kSensors would
    // run into it.
    PostSyncEvent(std::make_unique<SyncEventInt>(value, kFirstSensorTag + index));
}

// The reported time and change are ignored and the absolute position is read instead, so the
// output does not depend on adding up every step.
void CInstPhidgetsMotorControl::OnEncoderPositionChange(int index, int, int) {
    if (index != 0) return;
    const Phidget21Functions* library = GetPhidget21Functions();
    if (!library) return;
    int position = 0;
    library->CPhidgetMotorControl_getEncoderPosition(m_handle, 0, &position);
    PostSyncEvent(std::make_unique<SyncEventInt>(position, kEncoderTag));
}

void CInstPhidgetsMotorControl::OnBackEMFUpdate(int, double voltage) {
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(voltage), kBackEmfTag));
}

bool CInstPhidgetsMotorControl::R2L_GetBoolean(TriggerId id, WORD index) {
    // Outputs 5 to 8 map to slots 0 to 3; the range test is what keeps the subtraction inside the
    // array.
    if (index >= kFirstDigitalInputTag && index < kFirstDigitalInputTag + kDigitalInputs)
        return m_inputs[index - kFirstDigitalInputTag];
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

std::int32_t CInstPhidgetsMotorControl::R2L_GetInt(TriggerId, WORD index) {
    if (index == kMotorCountOut) return m_motorCount;
    // Output 10 reads slot 10 - 9 = 1. Indices that match nothing here end as 0.
    if (index >= kFirstSensorTag && index < kFirstSensorTag + kSensors) return m_sensors[index - kFirstSensorTag];
    return index == kEncoderOut ? m_encoderPosition : 0;
}

float CInstPhidgetsMotorControl::R2L_GetFloat(TriggerId, WORD index) {
    switch (index) {
    case kVelocityOut: return m_velocity;
    case kAccelerationMinOut: return m_accelerationMin;
    case kAccelerationMaxOut: return m_accelerationMax;
    case kBackEmfOut: return m_backEmf;
    default: return 0;
    }
}

void CInstPhidgetsMotorControl::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    // Nothing is read, sent or stored while the board is detached, so a motor chosen then does not
    // become the selected one.
    if (index > kBackEmfIn || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    CConnectorIn* input = InputAt(index);
    // The selection as it was before this trigger. The inputs that drive a motor use it; selecting
    // a motor stores a new one and must load m_motor again.
    const int motor = m_motor.load();
    switch (index) {
    case kMotorIn: {
        m_motor = input->R2L_GetInt(id);
        // Zeroed first, so a value the library does not write shows as 0 and not as the former
        // motor's.
        double values[3] = {};
        library->CPhidgetMotorControl_getVelocity(m_handle, m_motor.load(), &values[0]);
        library->CPhidgetMotorControl_getAccelerationMin(m_handle, m_motor.load(), &values[1]);
        library->CPhidgetMotorControl_getAccelerationMax(m_handle, m_motor.load(), &values[2]);
        m_velocity = static_cast<float>(values[0]);
        m_accelerationMin = static_cast<float>(values[1]);
        m_accelerationMax = static_cast<float>(values[2]);
        // Relies on velocity, minimum and maximum acceleration being the consecutive outputs 2, 3
        // and 4. All three fields are set before the first one fires, so a receiver never sees a
        // mix of two motors.
        for (WORD output = kVelocityOut; output <= kAccelerationMaxOut; ++output) Fire(output);
        break;
    }
    case kVelocityIn:
        // Output 2 shows the requested velocity at once; later change reports for this motor
        // replace it through HandleSyncEvent.
        m_velocity = input->R2L_GetFloat(id);
        library->CPhidgetMotorControl_setVelocity(m_handle, motor, m_velocity);
        Fire(kVelocityOut, id);
        break;
    // Sent without being stored; the acceleration outputs show the limits, which this does not
    // change.
    case kAccelerationIn: library->CPhidgetMotorControl_setAcceleration(m_handle, motor, input->R2L_GetFloat(id)); break;
    case kBrakingIn:
        // An input of 130 brakes with 100 and one of -5 with 0.
        library->CPhidgetMotorControl_setBraking(m_handle, motor, std::clamp(input->R2L_GetFloat(id), 0.0f, 100.0f));
        break;
    case kEncoderIn:
        m_encoderPosition = input->R2L_GetInt(id);
        // Works on encoder 0 whichever motor is selected, matching the one encoder whose changes
        // are reported.
        library->CPhidgetMotorControl_setEncoderPosition(m_handle, 0, m_encoderPosition);
        Fire(kEncoderOut, id);
        break;
    case kBackEmfIn: library->CPhidgetMotorControl_setBackEMFSensingState(m_handle, motor, input->R2L_GetBoolean(id)); break;
    default: break;
    }
}

void CInstPhidgetsMotorControl::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    // Each branch tests the payload as well as the tag before dereferencing it, and returns once
    // handled. What matches none of them falls through to the base class.
    if (tag == kVelocityTag && event->GetFloat()) {
        m_velocity = *event->GetFloat();
        Fire(kVelocityOut);
        return;
    }
    if (tag >= kFirstDigitalInputTag && tag < kFirstDigitalInputTag + kDigitalInputs && event->GetBool()) {
        m_inputs[tag - kFirstDigitalInputTag] = *event->GetBool();
        Fire(static_cast<WORD>(tag));
        return;
    }
    if (tag >= kFirstSensorTag && tag < kFirstSensorTag + kSensors && event->GetInt()) {
        m_sensors[tag - kFirstSensorTag] = *event->GetInt();
        Fire(static_cast<WORD>(tag));
        return;
    }
    if (tag == kEncoderTag && event->GetInt()) {
        m_encoderPosition = *event->GetInt();
        Fire(kEncoderOut);
        return;
    }
    if (tag == kBackEmfTag && event->GetFloat()) {
        m_backEmf = *event->GetFloat();
        Fire(kBackEmfOut);
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    // The tag was copied at the top, so this test does not touch the event again after the base
    // class has handled it. Both attach and detach ask for the motor count anew and fire output 1.
    if (tag != PhidgetsAttachedTag && tag != PhidgetsDetachedTag) return;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetMotorControl_getMotorCount(m_handle, &m_motorCount);
        Fire(kMotorCountOut);
    }
}
