/*
 * Computes the phase from B times the conjugate of A, divided by |A|^2. An unchanged signal (H =
 * 1) gives atan2(1, 0), which is pi/2 and not 0.
 */
#include "components/values/CInstBiquadPhase.h"

#include <cmath>

double CInstBiquadPhase::ValueAt(const Coefficients& k, const Point& p, bool) const {
    const double real = (k.b0 * k.a0 + k.b1 * k.a1 + k.b2 * k.a2 + (k.b0 * k.a1 + k.b1 * k.a0 + k.b1 * k.a2 + k.b2 * k.a1) * p.c1 +
                         (k.b0 * k.a2 + k.b2 * k.a0) * p.c2) /
                        p.d;
    const double minusImaginary =
        ((k.b1 * k.a0 - k.b0 * k.a1 + k.b2 * k.a1 - k.b1 * k.a2) + 2 * (k.b2 * k.a0 - k.b0 * k.a2) * p.c1) * p.s1 / p.d;
    return std::atan2(real, minusImaginary);
}
