/*
 * Feeds the samples of a Phidgets spatial board to the component's outputs. A batch reaches
 * DataHandler on the library's thread, OnSpatialData posts its first sample as a sync event, and
 * HandleSyncEvent stores the readings, adds them to the estimate and fires the outputs. The
 * getters then answer from m_axisCounts, m_values and m_estimate without asking the board. The
 * axis counts stay 0 until an attach event has been handled.
 */
#include "components/io/devices/phidgets/CInstPhidgetsSpatial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kDataRateIn = 2;
constexpr WORD kZeroGyroIn = 3;
constexpr WORD kFirstCountOut = 1;
constexpr WORD kFirstValueOut = 4;
constexpr WORD kXTiltOut = 13;
constexpr WORD kLastOut = 15;
// A place in m_values, not an output number: acceleration takes 0 to 2, angular rate 3 to 5, the
// magnetic field 6 to 8.
constexpr std::size_t kFirstMagnetic = 6;

}  // namespace

CInstPhidgetsSpatial::CInstPhidgetsSpatial(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

// Called here because m_estimate and the arrays are already destroyed by the time the base
// destructor runs.
CInstPhidgetsSpatial::~CInstPhidgetsSpatial() { ForgetSelf(); }

void CInstPhidgetsSpatial::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetSpatial_create(&m_handle);
}

void CInstPhidgetsSpatial::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetSpatial_set_OnSpatialData_Handler(m_handle, &DataHandler, HandlerUser());
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsSpatial::DataHandler(PhidgetHandle, void* user, PhidgetSpatialSample** samples, int count) {
    // Only the first sample of a batch counts; an empty batch has none.
    if (!samples || count < 1 || !samples[0]) return 0;
    // Copied by value, so nothing after this line refers to the library's sample array.
    const PhidgetSpatialSample sample = *samples[0];
    WithComponent<CInstPhidgetsSpatial>(user, [&](CInstPhidgetsSpatial& spatial) { spatial.OnSpatialData(sample); });
    return 0;
}

bool CInstPhidgetsSpatial::AcceptDeviceId(int deviceId) { return deviceId == 127 || deviceId == 51; }

void CInstPhidgetsSpatial::OnSpatialData(const PhidgetSpatialSample& sample) {
    PostSyncEvent(std::make_unique<SyncEventSpatial>(&sample, kSampleTag));
}

int CInstPhidgetsSpatial::DataRateFor(std::int32_t value) {
    // INT32_MAX - 7 is 2147483640, itself a multiple of 8, so clamping at either end keeps the
    // result a multiple. An input of 0 or below ends at 8.
    return static_cast<int>(std::clamp<std::int64_t>(NearestMultipleOfEight(value), 8, INT32_MAX - 7));
}

std::int32_t CInstPhidgetsSpatial::R2L_GetInt(TriggerId, WORD index) {
    return index >= kFirstCountOut && index < kFirstCountOut + 3 ? m_axisCounts[index - kFirstCountOut] : 0;
}

float CInstPhidgetsSpatial::R2L_GetFloat(TriggerId, WORD index) {
    // Raw outputs return before the estimate is computed: output 10 reads m_values[6], the first
    // magnetic axis.
    if (index >= kFirstValueOut && index < kXTiltOut) return static_cast<float>(m_values[index - kFirstValueOut]);
    const PhidgetsSpatialResult result = m_estimate.Current();
    switch (index) {
    case kXTiltOut: return result.xTilt;
    case kXTiltOut + 1: return result.yTilt;
    case kXTiltOut + 2: return result.heading;
    default: return 0;
    }
}

void CInstPhidgetsSpatial::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (!GetSynth() || !m_handle) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    if (index == kDataRateIn)
        library->CPhidgetSpatial_setDataRate(m_handle, DataRateFor(InputAt(kDataRateIn)->R2L_GetInt(id)));
    else if (index == kZeroGyroIn)
        library->CPhidgetSpatial_zeroGyro(m_handle);
}

void CInstPhidgetsSpatial::HandleSyncEvent(SyncEvent* event) {
    if (event->tag == kSampleTag && event->GetSpatial()) {
        PhidgetSpatialSample sample;
        // Copies raw bytes, so the event's payload has to be a complete PhidgetSpatialSample.
        std::memcpy(&sample, event->GetSpatial(), sizeof sample);
        for (int axis = 0; axis < 3; ++axis) {
            m_values[axis] = sample.acceleration[axis];
            m_values[3 + axis] = sample.angularRate[axis];
        }
        // A field that is not a reading leaves the last one (and the heading built on it).
        bool magnetic = true;
        // One bad axis rejects all three: with 0.2, 1000 and 0.1 the second is not below the
        // limit, so the whole earlier field stays.
        for (double value : sample.magneticField) magnetic = magnetic && std::isfinite(value) && value < kMagneticLimit;
        if (magnetic)
            for (int axis = 0; axis < 3; ++axis) m_values[kFirstMagnetic + axis] = sample.magneticField[axis];
        // Must follow the updates above: it takes the new acceleration together with the last
        // accepted field, which is all zeros until one has been accepted.
        m_estimate.Add(&m_values[0], &m_values[kFirstMagnetic]);
        for (WORD output = kFirstValueOut; output <= kLastOut; ++output) Fire(output);
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    // The base class has handled the event by now; only an attach goes on to read the counts.
    if (event->tag != PhidgetsAttachedTag) return;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetSpatial_getAccelerationAxisCount(m_handle, &m_axisCounts[0]);
        library->CPhidgetSpatial_getGyroAxisCount(m_handle, &m_axisCounts[1]);
        library->CPhidgetSpatial_getCompassAxisCount(m_handle, &m_axisCounts[2]);
        for (WORD output = kFirstCountOut; output < kFirstCountOut + 3; ++output) Fire(output);
    }
}
