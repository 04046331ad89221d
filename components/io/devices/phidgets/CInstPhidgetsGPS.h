#pragma once
// The Phidgets GPS receiver (type 1027): output 1 is the position fix, outputs 2 to 6 latitude,
// longitude, altitude, velocity and heading as floats; a fix loss leaves the position outputs at
// their last values. A position travels to the GUI thread by value, in its event.
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsGPS final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 1027;
    static constexpr std::int32_t kFixTag = 1;
    static constexpr std::int32_t kPositionTag = 2;

    struct Position {
        double latitude, longitude, altitude, heading, velocity;
    };

    CInstPhidgetsGPS(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsGPS() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnPositionChange(double latitude, double longitude, double altitude);
    virtual void OnPositionFixStatusChange(int status);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int PositionHandler(PhidgetHandle handle, void* user, double latitude, double longitude, double altitude);
    static int FixHandler(PhidgetHandle handle, void* user, int status);

    bool m_fix = false;
    // Latitude, longitude, altitude, velocity, heading: outputs 2 to 6.
    std::array<float, 5> m_values{};
};
