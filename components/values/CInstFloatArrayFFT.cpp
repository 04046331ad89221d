/*
 * Runs a complex FFT over a pair of float arrays and stores the two results as the outputs. The
 * arrays arrive by value, so they are cut and overwritten in place and then moved into the
 * outputs.
 */
#include "components/values/CInstFloatArrayFFT.h"

#include <algorithm>
#include <cstdint>

#include "core/dsp/ComplexFft.h"

template <bool Forward>
void CInstFloatArrayTransform<Forward>::Compute(std::vector<float> real, std::vector<float> imaginary, TriggerId) {
    const std::size_t n = std::min(real.size(), imaginary.size());
    real.resize(n);
    imaginary.resize(n);
    // Arrays of 1000 and 1200 elements give n = 1000 and points = 512, so elements 512 to 999 pass
    // through.
    const std::uint32_t points = FloorPowerOfTwo(static_cast<std::uint32_t>(std::min<std::size_t>(n, INT32_MAX)));
    // Nothing to transform: the outputs keep what they hold and nothing is sent.
    if (points == 0) return;
    // The transform works in double precision, and only the results are rounded back to float.
    std::vector<double> x(real.begin(), real.begin() + points);
    std::vector<double> y(imaginary.begin(), imaginary.begin() + points);
    ComplexFft(Forward ? 1 : -1, static_cast<std::int32_t>(points), x.data(), y.data());
    std::copy(x.begin(), x.end(), real.begin());
    std::copy(y.begin(), y.end(), imaginary.begin());
    m_outputs[0] = std::move(real);
    m_outputs[1] = std::move(imaginary);
    Send(0, NextTriggerId());
    Send(1, NextTriggerId());
}

template class CInstFloatArrayTransform<true>;
template class CInstFloatArrayTransform<false>;
