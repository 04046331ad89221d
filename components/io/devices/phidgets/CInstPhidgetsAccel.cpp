/*
 * Passes acceleration changes from the library's thread to outputs 1 to 3 and sends change
 * triggers from inputs 2 to 4 to the device. The handler only posts an event; the stored values
 * change in HandleSyncEvent, so R2L_GetFloat needs no lock. Events and inputs that are not about
 * an axis go to the base class or are ignored.
 */
#include "components/io/devices/phidgets/CInstPhidgetsAccel.h"

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

CInstPhidgetsAccel::CInstPhidgetsAccel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsAccel::~CInstPhidgetsAccel() { ForgetSelf(); }

void CInstPhidgetsAccel::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetAccelerometer_create(&m_handle);
}

void CInstPhidgetsAccel::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetAccelerometer_set_OnAccelerationChange_Handler(m_handle, &AccelerationHandler, HandlerUser());
    // Comes last so that the data handler is already in place when the attach handler is
    // registered.
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsAccel::AccelerationHandler(PhidgetHandle, void* user, int axis, double value) {
    WithComponent<CInstPhidgetsAccel>(user, [=](CInstPhidgetsAccel& accel) { accel.OnAccelerationChange(axis, value); });
    return 0;
}

bool CInstPhidgetsAccel::AcceptDeviceId(int deviceId) { return deviceId == 126 || deviceId == 113; }

void CInstPhidgetsAccel::OnAccelerationChange(int axis, double value) {
    if (axis < 0 || axis >= kAxes) return;
    // The tag is the output number, axis 0 giving 1, which also keeps it apart from the attach tag
    // 0 and the detach tag -1.
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(value), axis + 1));
}

float CInstPhidgetsAccel::R2L_GetFloat(TriggerId, WORD index) {
    return index >= 1 && index <= kAxes ? m_acceleration[index - 1] : 0.0f;
}

void CInstPhidgetsAccel::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    // Inputs 2 to 4 stand for axes 0 to 2. Without an attached device the value is dropped here; a
    // linked input is applied again on attach.
    if (index >= kFirstDeviceIn + kAxes || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    // A linked 0 is sent as a trigger of 0, while a negative value is never sent.
    const float trigger = InputAt(index)->R2L_GetFloat(NextTriggerId());
    // An unlinked input reading 0 leaves the device's own trigger.
    if ((trigger != 0 || IsLinked(index)) && trigger >= 0)
        library->CPhidgetAccelerometer_setAccelerationChangeTrigger(m_handle, index - kFirstDeviceIn, trigger);
}

void CInstPhidgetsAccel::HandleSyncEvent(SyncEvent* event) {
    if (event->tag >= 1 && event->tag <= kAxes && event->GetFloat()) {
        // Stored before the output fires, because receivers fetch the value through R2L_GetFloat.
        m_acceleration[event->tag - 1] = *event->GetFloat();
        Fire(static_cast<WORD>(event->tag));
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
}
