#pragma once
// A spatial board's orientation from each sample's acceleration and magnetic field: the two tilts
// and a tilt-compensated compass heading, each the mean of the last 20 samples. Headings are
// unwrapped against the running mean before they enter the history, so samples near north average
// near 0 or 360 degrees rather than 180; the mean heading is not folded back into 0 to 360.
#include <deque>

struct PhidgetsSpatialResult {
    float xTilt;    // degrees
    float yTilt;    // degrees
    float heading;  // degrees
};

class PhidgetsSpatialEstimate {
public:
    static constexpr int kWindow = 20;

    // Adds the sample and answers the new means. An acceleration of zero length or not finite (free
    // fall, a device reporting zeros) gives no direction: the history and the means stay as they
    // were.
    PhidgetsSpatialResult Add(const double acceleration[3], const double magneticField[3]);
    PhidgetsSpatialResult Current() const { return m_result; }
    int Size() const { return static_cast<int>(m_history.size()); }

private:
    struct Entry {
        double heading, xTilt, yTilt;  // radians
    };
    std::deque<Entry> m_history;
    double m_meanHeading = 0;
    PhidgetsSpatialResult m_result{0, 0, 0};
};
