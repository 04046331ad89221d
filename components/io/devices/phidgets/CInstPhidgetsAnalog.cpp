/*
 * Passes input triggers on to an analog output board, enabling its channels and setting their
 * voltages. Data flows one way, from the inputs to the library, so no handlers are registered
 * here.
 */
#include "components/io/devices/phidgets/CInstPhidgetsAnalog.h"

#include <algorithm>

#include "core/CConnectorIn.h"

CInstPhidgetsAnalog::CInstPhidgetsAnalog(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsAnalog::~CInstPhidgetsAnalog() { ForgetSelf(); }

void CInstPhidgetsAnalog::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetAnalog_create(&m_handle);
}

bool CInstPhidgetsAnalog::AcceptDeviceId(int deviceId) { return deviceId == 55; }

void CInstPhidgetsAnalog::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index >= kFirstDeviceIn + 2 * kChannels || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    CConnectorIn* input = InputAt(index);
    // Even inputs enable, odd ones set the voltage: input 6 gives channel 6 / 2 - 1 = 2, input 7
    // gives (7 - 1) / 2 - 1 = 2 too.
    if (index % 2 == 0)
        library->CPhidgetAnalog_setEnabled(m_handle, index / 2 - 1, input->R2L_GetBoolean(id));
    else
        library->CPhidgetAnalog_setVoltage(m_handle, (index - 1) / 2 - 1, std::clamp(input->R2L_GetFloat(id), -10.0f, 10.0f));
}
