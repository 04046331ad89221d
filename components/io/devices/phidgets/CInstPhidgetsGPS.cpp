/*
 * Shows position, speed, heading and fix state of a GPS receiver. The position callback adds
 * heading and velocity on the library's thread and posts the five numbers as one record, which
 * HandleSyncEvent stores whole before it sends the outputs. The fix state travels separately as a
 * boolean event. The component has no device inputs of its own.
 */
#include "components/io/devices/phidgets/CInstPhidgetsGPS.h"

#include "core/CConnectorOut.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kFixOut = 1;
constexpr WORD kFirstValueOut = 2;

}  // namespace

CInstPhidgetsGPS::CInstPhidgetsGPS(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsGPS::~CInstPhidgetsGPS() { ForgetSelf(); }

void CInstPhidgetsGPS::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetGPS_create(&m_handle);
}

void CInstPhidgetsGPS::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetGPS_set_OnPositionChange_Handler(m_handle, &PositionHandler, HandlerUser());
        library->CPhidgetGPS_set_OnPositionFixStatusChange_Handler(m_handle, &FixHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsGPS::PositionHandler(PhidgetHandle, void* user, double latitude, double longitude, double altitude) {
    WithComponent<CInstPhidgetsGPS>(user, [=](CInstPhidgetsGPS& gps) { gps.OnPositionChange(latitude, longitude, altitude); });
    return 0;
}

int CInstPhidgetsGPS::FixHandler(PhidgetHandle, void* user, int status) {
    WithComponent<CInstPhidgetsGPS>(user, [=](CInstPhidgetsGPS& gps) { gps.OnPositionFixStatusChange(status); });
    return 0;
}

bool CInstPhidgetsGPS::AcceptDeviceId(int deviceId) { return deviceId == 121; }

void CInstPhidgetsGPS::OnPositionChange(double latitude, double longitude, double altitude) {
    Position position{latitude, longitude, altitude, 0, 0};
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        // A value the library cannot give (no fix yet) stays 0.
        double value = 0;
        if (library->CPhidgetGPS_getHeading(m_handle, &value) == 0) position.heading = value;
        // Back to 0, so the heading just read cannot pass for a velocity.
        value = 0;
        if (library->CPhidgetGPS_getVelocity(m_handle, &value) == 0) position.velocity = value;
    }
    // One record keeps the values of a report together; separate events could mix two reports on
    // the outputs.
    PostSyncEvent(std::make_unique<SyncEventRecord<Position>>(position, kPositionTag));
}

void CInstPhidgetsGPS::OnPositionFixStatusChange(int status) {
    PostSyncEvent(std::make_unique<SyncEventBool>(status == 1, kFixTag));
}

bool CInstPhidgetsGPS::R2L_GetBoolean(TriggerId id, WORD index) {
    return index == kFixOut ? m_fix : CInstPhidgets::R2L_GetBoolean(id, index);
}

float CInstPhidgetsGPS::R2L_GetFloat(TriggerId, WORD index) {
    // With five values this covers outputs 2 to 6; other indices answer 0.
    return index >= kFirstValueOut && index < kFirstValueOut + m_values.size() ? m_values[index - kFirstValueOut] : 0.0f;
}

void CInstPhidgetsGPS::HandleSyncEvent(SyncEvent* event) {
    if (event->tag == kFixTag && event->GetBool()) {
        m_fix = *event->GetBool();
        Fire(kFixOut);
        return;
    }
    if (event->tag == kPositionTag) {
        if (auto* record = dynamic_cast<SyncEventRecord<Position>*>(event)) {
            const Position& position = *record->GetRecord();
            // This order sets the outputs: latitude on 2, longitude on 3, altitude on 4, velocity
            // on 5, heading on 6. Narrowing to float costs precision: values from 64 to 128 are
            // kept in steps of 1/131072, about 0.0000076.
            m_values = {static_cast<float>(position.latitude), static_cast<float>(position.longitude),
                        static_cast<float>(position.altitude), static_cast<float>(position.velocity),
                        static_cast<float>(position.heading)};
            // The five sends share one trigger id, taken once before the loop, so they count as
            // one update and not as five. Outputs that do not exist are skipped.
            const TriggerId id = NextTriggerId();
            for (WORD output = kFirstValueOut; output < kFirstValueOut + m_values.size(); ++output)
                if (CConnectorOut* out = OutputAt(output)) out->Send(id);
        }
        // Outside the type check, so an event with the position tag but another payload ends here
        // and does not reach the base.
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
}
