/*
 * Turns each sample into two tilts and a heading and averages them over a sliding window. Add
 * scales the acceleration to length one, takes the tilts from it by arcsine, turns the magnetic
 * field by those tilts and reads the heading from two of the resulting components. The mean
 * heading left by the previous call decides whether the history is shifted by a full turn, so the
 * result depends on the order of the samples.
 */
#include "components/io/devices/phidgets/PhidgetsSpatialEstimate.h"

#include <cmath>

namespace {

// The device's own constants, kept so that its figures come out the same.
constexpr double kPi = 3.14159;
constexpr double kTwoPi = 6.28318;
constexpr double kDegreesPerRadian = 57.295827908797776;
// In radians, about 115 degrees.
constexpr double kUnwrapJump = 2;

struct Vector {
    double x, y, z;
};

// Row by row.
struct Matrix {
    double m[3][3];

    Matrix operator*(const Matrix& other) const {
        Matrix product{};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                for (int k = 0; k < 3; ++k) product.m[row][column] += m[row][k] * other.m[k][column];
        return product;
    }
    // The transpose of a rotation is its inverse, so this undoes the rotation without computing an
    // inverse matrix.
    Vector TransposedTimes(const Vector& v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
};

// Picks the quadrant by the signs, giving an angle from 0 to a full turn: u = 1, v = -1 gives
// 0.785, or 45 degrees. A zero u is handled apart, since it cannot be divided by.
double Heading(double u, double v) {
    if (std::isnan(u)) return 0;
    if (u < 0) return kPi - std::atan(v / u);
    if (u > 0) {
        if (v < 0) return -std::atan(v / u);
        if (v > 0) return kTwoPi - std::atan(v / u);
        return 0;
    }
    if (v < 0) return kPi / 2;
    if (v > 0) return 3 * kPi / 2;
    return 0;
}

}  // namespace

PhidgetsSpatialResult PhidgetsSpatialEstimate::Add(const double acceleration[3], const double magneticField[3]) {
    const Vector g{acceleration[0], acceleration[2], acceleration[1]};
    const double length = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
    // Written as a negation so that a NaN length, for which each comparison is false, is refused
    // too.
    if (!(length > 0) || !std::isfinite(length)) return m_result;
    const Vector n{g.x / length, g.y / length, g.z / length};
    double a = std::asin(n.x);
    double b = std::asin(n.z);
    if (n.y < 0) {
        a = -a;
        b = -b;
    }
    const Matrix A{{{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
    const Matrix B{{{1, 0, 0}, {0, std::cos(b), std::sin(b)}, {0, -std::sin(b), std::cos(b)}}};
    const Vector r = (B * A).TransposedTimes({magneticField[0], magneticField[2], -magneticField[1]});
    double h = Heading(-r.z, -r.x);
    // Mirrors the heading when the tilts were negated above: 1 becomes 5.28318.
    if (n.y < 0) h = std::fabs(h - kTwoPi);

    // With a mean of 0.1 and a new heading of 6.2, the old entries move up by 6.28318, so 0.1
    // becomes about 6.38 and averages with 6.2 near north. The mean itself needs no shift, as it
    // is recomputed below.
    if (std::fabs(h - m_meanHeading) > kUnwrapJump) {
        const double shift = h > m_meanHeading ? kTwoPi : -kTwoPi;
        for (Entry& entry : m_history) entry.heading += shift;
    }
    m_history.push_back({h, a, b});
    // One entry comes in per call, so dropping one is enough to hold the window.
    if (m_history.size() > static_cast<std::size_t>(kWindow)) m_history.pop_front();

    double headings = 0, xTilts = 0, yTilts = 0;
    for (const Entry& entry : m_history) {
        headings += entry.heading;
        xTilts += entry.xTilt;
        yTilts += entry.yTilt;
    }
    const double count = static_cast<double>(m_history.size());
    m_meanHeading = headings / count;
    m_result = {static_cast<float>(xTilts / count * kDegreesPerRadian),
                static_cast<float>(yTilts / count * kDegreesPerRadian),
                static_cast<float>(m_meanHeading * kDegreesPerRadian)};
    return m_result;
}
