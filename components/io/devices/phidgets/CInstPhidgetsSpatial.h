#pragma once
// The Phidgets spatial board (type 579): the axis counts, the nine raw values of the latest
// sample, and the tilts and compass heading averaged over the last 20 samples
// (PhidgetsSpatialEstimate). Input 2 sets the data rate (a multiple of 8 ms), input 3 zeroes the
// gyroscope; neither waits for the attach.
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"
#include "components/io/devices/phidgets/PhidgetsSpatialEstimate.h"

class CInstPhidgetsSpatial final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 579;
    static constexpr std::int32_t kSampleTag = 4;
    // Magnetic readings at or above this are the library's "no reading".
    static constexpr double kMagneticLimit = 1000;

    CInstPhidgetsSpatial(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsSpatial() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread: the first sample of a batch.
    virtual void OnSpatialData(const PhidgetSpatialSample& sample);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    // The data rate sent for an input value: a multiple of 8 ms, at least 8.
    static int DataRateFor(std::int32_t value);
    const PhidgetsSpatialEstimate& GetEstimate() const { return m_estimate; }

private:
    static int DataHandler(PhidgetHandle handle, void* user, PhidgetSpatialSample** samples, int count);

    std::array<std::int32_t, 3> m_axisCounts{};
    // Acceleration, angular rate, magnetic field: outputs 4 to 12.
    std::array<double, 9> m_values{};
    PhidgetsSpatialEstimate m_estimate;
};
