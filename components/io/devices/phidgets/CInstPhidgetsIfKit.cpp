/*
 * Drives a family of boards from one table row each, so the code holds no case for a single board.
 * Changes reported by the library are checked against the row, posted with their output index as
 * tag, and stored and fired in HandleSyncEvent. Writes go from an input trigger straight to the
 * matching digital output. The range tests IsDigitalInputOut and IsSensorOut serve both reading
 * and event handling, so the ranges of a row must not overlap.
 */
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

// digital outputs, digital inputs and their first output, sensors and their first output,
// triggered sensors, device ids
const PhidgetsIfKitLayout CInstPhidgets0_0_4::kLayout{4, 0, 0, 0, 0, 0, {64, -1}};
// A count of 0 makes its range empty, so the first output given beside it is never matched. The -1
// fills the unused device id.
const PhidgetsIfKitLayout CInstPhidgets0_0_8::kLayout{8, 0, 0, 0, 0, 0, {129, -1}};
const PhidgetsIfKitLayout CInstPhidgets0_16_16::kLayout{16, 16, 1, 0, 0, 0, {68, -1}};
const PhidgetsIfKitLayout CInstPhidgets2_2_2::kLayout{2, 2, 3, 2, 1, 2, {54, -1}};
// Sensors take outputs 1 to 8 and digital inputs 9 to 16; the second range starts right after the
// first.
const PhidgetsIfKitLayout CInstPhidgets8_8_8::kLayout{8, 8, 9, 8, 1, 8, {69, 125}};
const PhidgetsIfKitLayout CInstPhidgetsTouch::kLayout{0, 2, 1, 1, 3, 1, {118, 119}};

// The layout is kept by reference and must outlive the component, as the static kLayout rows do.
// Both vectors are sized from it, so an index that passed the layout's range tests fits them.
CInstPhidgetsIfKit::CInstPhidgetsIfKit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                       const PhidgetsIfKitLayout& layout)
    : CInstPhidgets(typeId, synth, parent, x, y),
      m_layout(layout),
      m_inputStates(static_cast<std::size_t>(layout.digitalInputs), false),
      m_sensorValues(static_cast<std::size_t>(layout.sensors), 0) {}

void CInstPhidgetsIfKit::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetInterfaceKit_create(&m_handle);
}

void CInstPhidgetsIfKit::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetInterfaceKit_set_OnSensorChange_Handler(m_handle, &SensorHandler, HandlerUser());
        library->CPhidgetInterfaceKit_set_OnInputChange_Handler(m_handle, &InputHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsIfKit::SensorHandler(PhidgetHandle, void* user, int index, int value) {
    WithComponent<CInstPhidgetsIfKit>(user, [=](CInstPhidgetsIfKit& kit) { kit.OnSensorChange(index, value); });
    return 0;
}

int CInstPhidgetsIfKit::InputHandler(PhidgetHandle, void* user, int index, int state) {
    WithComponent<CInstPhidgetsIfKit>(user, [=](CInstPhidgetsIfKit& kit) { kit.OnInputChange(index, state); });
    return 0;
}

void CInstPhidgetsIfKit::OnAttach() {
    // Before the attach event, so that the board reports every change of one unit from then on.
    if (const Phidget21Functions* library = GetPhidget21Functions())
        for (int sensor = 0; sensor < m_layout.triggeredSensors; ++sensor)
            library->CPhidgetInterfaceKit_setSensorChangeTrigger(m_handle, sensor, 1);
    CInstPhidgets::OnAttach();
}

bool CInstPhidgetsIfKit::AcceptDeviceId(int deviceId) {
    // The sign test keeps an id of -1 from matching the filler in the table.
    return deviceId >= 0 &&
           std::find(m_layout.deviceIds.begin(), m_layout.deviceIds.end(), deviceId) != m_layout.deviceIds.end();
}

void CInstPhidgetsIfKit::OnSensorChange(int index, int value) {
    if (index < 0 || index >= m_layout.sensors) return;
    // On the 8/8/8 board sensor 3 is posted with tag 1 + 3 = 4, which HandleSyncEvent turns back
    // into slot 3 and output 4.
    PostSyncEvent(std::make_unique<SyncEventInt>(value, m_layout.firstSensorOut + index));
}

void CInstPhidgetsIfKit::OnInputChange(int index, int state) {
    if (index < 0 || index >= m_layout.digitalInputs) return;
    PostSyncEvent(std::make_unique<SyncEventBool>(state == 1, m_layout.firstDigitalInputOut + index));
}

bool CInstPhidgetsIfKit::IsDigitalInputOut(int output) const {
    return output >= m_layout.firstDigitalInputOut && output < m_layout.firstDigitalInputOut + m_layout.digitalInputs;
}

bool CInstPhidgetsIfKit::IsSensorOut(int output) const {
    return output >= m_layout.firstSensorOut && output < m_layout.firstSensorOut + m_layout.sensors;
}

bool CInstPhidgetsIfKit::R2L_GetBoolean(TriggerId id, WORD index) {
    // The subtraction is within the vector only because the range test passed; outputs outside it
    // are left to the base class.
    if (IsDigitalInputOut(index)) return m_inputStates[index - m_layout.firstDigitalInputOut];
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

std::int32_t CInstPhidgetsIfKit::R2L_GetInt(TriggerId, WORD index) {
    return IsSensorOut(index) ? m_sensorValues[index - m_layout.firstSensorOut] : 0;
}

void CInstPhidgetsIfKit::L2R_TriggerId(TriggerId id, WORD index) {
    // Signed on purpose of the test below: an input under the first device input gives a negative
    // number and goes to the base class, as does one past the last digital output.
    const int output = index - kFirstDeviceIn;
    if (output < 0 || output >= m_layout.digitalOutputs) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    // While detached the input is not even read, and nothing is kept here to apply at a later
    // attach.
    if (!GetSynth() || !IsAttached()) return;
    if (const Phidget21Functions* library = Library())
        library->CPhidgetInterfaceKit_setOutputState(m_handle, output, InputAt(index)->R2L_GetBoolean(id) ? 1 : 0);
}

void CInstPhidgetsIfKit::HandleSyncEvent(SyncEvent* event) {
    const int output = event->tag;
    // Both the tag and the kind of value must fit. An event with a tag in range but another
    // payload goes to the base class and does not reach the vectors.
    if (IsDigitalInputOut(output) && event->GetBool()) {
        m_inputStates[output - m_layout.firstDigitalInputOut] = *event->GetBool();
    } else if (IsSensorOut(output) && event->GetInt()) {
        m_sensorValues[output - m_layout.firstSensorOut] = *event->GetInt();
    } else {
        CInstPhidgets::HandleSyncEvent(event);
        return;
    }
    Fire(static_cast<WORD>(output));
}
