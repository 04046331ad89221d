#include "core/dsp/ComplexFft.h"

#include <bit>
#include <cmath>
#include <utility>

void ComplexFft(std::int16_t direction, std::int32_t n, double* x, double* y) {
    // Any other size would run the butterflies past the end of the arrays.
    if (n <= 0 || !std::has_single_bit(static_cast<std::uint32_t>(n))) return;

    int stages = -1;
    for (std::int64_t c = 1; n >= c; c *= 2) ++stages;

    for (std::int32_t i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        std::int32_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    // The twiddle factor of each butterfly column comes from the one before it by a rotation whose
    // cosine and sine are halved-angle square roots of the previous stage's: no sine or cosine calls.
    double c1 = -1.0;
    double c2 = 0.0;
    std::int32_t l2 = 1;
    for (int stage = 0; stage < stages; ++stage) {
        const std::int32_t l1 = l2;
        l2 *= 2;
        double u1 = 1.0;
        double u2 = 0.0;
        for (std::int32_t j = 0; j < l1; ++j) {
            for (std::int32_t i = j; i < n; i += l2) {
                const std::int32_t i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (direction == 1) c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }

    if (direction == 1) {
        const double size = n;
        for (std::int32_t i = 0; i < n; ++i) {
            x[i] /= size;
            y[i] /= size;
        }
    }
}

std::uint32_t FloorPowerOfTwo(std::uint32_t a) { return a < 2 ? a : std::bit_floor(a); }
