/*
 * Computes |B|^2 / |A|^2 from the cosines and denominator prepared by the base class, without any
 * complex arithmetic.
 */
#include "components/values/CInstBiquadFreq.h"

#include <cmath>

double CInstBiquadFreq::ValueAt(const Coefficients& k, const Point& p, bool decibels) const {
    const double numerator =
        k.b0 * k.b0 + k.b1 * k.b1 + k.b2 * k.b2 + 2 * (k.b0 * k.b1 + k.b1 * k.b2) * p.c1 + 2 * k.b0 * k.b2 * p.c2;
    const double squared = numerator / p.d;
    return decibels ? 10 * std::log10(squared) : squared;
}
