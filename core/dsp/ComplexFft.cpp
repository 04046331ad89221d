#include "core/dsp/ComplexFft.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {

// One stage's twiddle factor, stepped from column to column by the rotation (c1, c2).
struct Twiddle {
    double u1 = 1.0;
    double u2 = 0.0;
    void Step(double c1, double c2) {
        const double z = u1 * c1 - u2 * c2;
        u2 = u1 * c2 + u2 * c1;
        u1 = z;
    }
};

// Column j's butterflies pair element i with i + l1 for every block of 2 l1 elements.
void ColumnByColumn(std::int32_t n, std::int32_t l1, double c1, double c2, double* x, double* y) {
    const std::int32_t l2 = 2 * l1;
    Twiddle u;
    for (std::int32_t j = 0; j < l1; ++j) {
        for (std::int32_t i = j; i < n; i += l2) {
            const std::int32_t i1 = i + l1;
            const double t1 = u.u1 * x[i1] - u.u2 * y[i1];
            const double t2 = u.u1 * y[i1] + u.u2 * x[i1];
            x[i1] = x[i] - t1;
            y[i1] = y[i] - t2;
            x[i] += t1;
            y[i] += t2;
        }
        u.Step(c1, c2);
    }
}

// The same butterflies with the same factors, taken in runs of adjacent columns: a run's factors
// are stepped once and kept, then every block does the run's butterflies over adjacent elements,
// two at a time (SSE2's products, sums and differences round as the scalar ones do, and each keeps
// its operand order). So the result is the same to the bit, while the power-of-two strides of a
// column walk no longer evict each other from the cache. l1 is a multiple of 8.
void ColumnsInRuns(std::int32_t n, std::int32_t l1, double c1, double c2, double* x, double* y) {
    constexpr std::int32_t kRun = 64;
    double runU1[kRun];
    double runU2[kRun];
    const std::int32_t l2 = 2 * l1;
    Twiddle u;
    for (std::int32_t first = 0; first < l1; first += kRun) {
        const std::int32_t count = std::min(kRun, l1 - first);
        for (std::int32_t k = 0; k < count; ++k) {
            runU1[k] = u.u1;
            runU2[k] = u.u2;
            u.Step(c1, c2);
        }
        for (std::int32_t block = 0; block < n; block += l2) {
            double* xs = x + block + first;
            double* ys = y + block + first;
            for (std::int32_t k = 0; k < count; k += 2) {
                const __m128d w1 = _mm_loadu_pd(runU1 + k);
                const __m128d w2 = _mm_loadu_pd(runU2 + k);
                const __m128d xa = _mm_loadu_pd(xs + k);
                const __m128d ya = _mm_loadu_pd(ys + k);
                const __m128d xb = _mm_loadu_pd(xs + k + l1);
                const __m128d yb = _mm_loadu_pd(ys + k + l1);
                const __m128d t1 = _mm_sub_pd(_mm_mul_pd(w1, xb), _mm_mul_pd(w2, yb));
                const __m128d t2 = _mm_add_pd(_mm_mul_pd(w1, yb), _mm_mul_pd(w2, xb));
                _mm_storeu_pd(xs + k + l1, _mm_sub_pd(xa, t1));
                _mm_storeu_pd(ys + k + l1, _mm_sub_pd(ya, t2));
                _mm_storeu_pd(xs + k, _mm_add_pd(xa, t1));
                _mm_storeu_pd(ys + k, _mm_add_pd(ya, t2));
            }
        }
    }
}

// The low bits of v in reverse order.
std::uint32_t ReverseBits(std::uint32_t v, int bits) {
    if (bits == 0) return 0;
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
    v = (v >> 16) | (v << 16);
    return v >> (32 - bits);
}

// Every element goes to the index of its bits reversed. Small sizes walk the indexes in order with
// a reversed counter; larger ones go tile by tile: an index is a high, a middle and a low part of
// three bits each end, and its partner has the reversed middle between the reversed outer parts,
// so each pair of middles swaps 64 elements held in a few cache lines, with no test per element.
// One array at a time: the lines of both at once evict each other.
void BitReversalPermutation(std::int32_t n, int bits, double* values) {
    constexpr int kEdge = 3;
    if (bits < 2 * kEdge) {
        for (std::int32_t i = 0, j = 0; i < n - 1; ++i) {
            if (i < j) std::swap(values[i], values[j]);
            std::int32_t k = n / 2;
            while (k <= j) {
                j -= k;
                k /= 2;
            }
            j += k;
        }
        return;
    }
    constexpr std::uint32_t kTile = 1u << kEdge;
    const int middleBits = bits - 2 * kEdge;
    const int highShift = bits - kEdge;
    std::uint32_t reversedEdge[kTile];
    for (std::uint32_t a = 0; a < kTile; ++a) reversedEdge[a] = ReverseBits(a, kEdge);
    for (std::uint32_t middle = 0; middle < (1u << middleBits); ++middle) {
        const std::uint32_t reversedMiddle = ReverseBits(middle, middleBits);
        if (reversedMiddle < middle) continue;
        for (std::uint32_t high = 0; high < kTile; ++high) {
            for (std::uint32_t low = 0; low < kTile; ++low) {
                const std::uint32_t i = (high << highShift) | (middle << kEdge) | low;
                const std::uint32_t j = (reversedEdge[low] << highShift) | (reversedMiddle << kEdge) | reversedEdge[high];
                // A middle that is its own reverse pairs elements of one tile: each pair once.
                if (reversedMiddle == middle && j <= i) continue;
                std::swap(values[i], values[j]);
            }
        }
    }
}

}  // namespace

void ComplexFft(std::int16_t direction, std::int32_t n, double* x, double* y) {
    // Any other size would run the butterflies past the end of the arrays.
    if (n <= 0 || !std::has_single_bit(static_cast<std::uint32_t>(n))) return;

    int stages = -1;
    for (std::int64_t c = 1; n >= c; c *= 2) ++stages;

    BitReversalPermutation(n, stages, x);
    BitReversalPermutation(n, stages, y);

    // Each stage's rotation is the half angle of the one before, its cosine and sine square roots
    // of the last: no sine or cosine calls, no tables.
    double c1 = -1.0;
    double c2 = 0.0;
    for (std::int32_t stage = 0, l1 = 1; stage < stages; ++stage, l1 *= 2) {
        if (l1 < 8)
            ColumnByColumn(n, l1, c1, c2, x, y);
        else
            ColumnsInRuns(n, l1, c1, c2, x, y);
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (direction == 1) c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }

    if (direction == 1) {
        // N is a power of two, so its reciprocal is exact and the product rounds as the quotient.
        const double scale = 1.0 / n;
        for (std::int32_t i = 0; i < n; ++i) {
            x[i] *= scale;
            y[i] *= scale;
        }
    }
}

std::uint32_t FloorPowerOfTwo(std::uint32_t a) { return a < 2 ? a : std::bit_floor(a); }
