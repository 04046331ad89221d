/*
 * The in-place transform ComplexFft is checked in several independent ways. ColumnByColumnFft, a
 * plain version written out here, must agree with it bit for bit, small cases are compared with
 * results worked by hand, and larger ones with FFTW and with their own input after a round trip.
 * Random inputs come from fixed seeds, so a failure can be repeated. The scale matters throughout:
 * direction 1 divides by N and other directions do not.
 */
#include "core/dsp/ComplexFft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using Doubles = std::vector<double>;

struct Spectrum {
    Doubles re;
    Doubles im;
};

// Both arrays are taken by value, so the transform overwrites copies and the caller can use its
// input again. The size comes from re, so im must be as long.
Spectrum Transformed(std::int16_t direction, Doubles re, Doubles im) {
    ComplexFft(direction, static_cast<std::int32_t>(re.size()), re.data(), im.data());
    return {re, im};
}

Doubles RandomValues(std::size_t n, std::mt19937& random) {
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Doubles values(n);
    for (double& v : values) v = value(random);
    return values;
}

// Both ends are included, so 1 to 16384 gives 15 sizes. from must be above 0, or doubling would
// never get past to.
std::vector<std::int32_t> PowersOfTwo(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = from; n <= to; n *= 2) sizes.push_back(n);
    return sizes;
}

// The transform written column by column, each operation in the order that fixes every bit of the
// result; the engine's takes the columns in runs and must agree with it exactly.
void ColumnByColumnFft(std::int16_t direction, std::int32_t n, double* x, double* y) {
    // Counts log2 of n: for n = 8, c takes 1, 2, 4 and 8, and four steps up from -1 give 3. c has
    // 64 bits so that doubling it past a large n cannot overflow.
    int stages = -1;
    for (std::int64_t c = 1; n >= c; c *= 2) ++stages;
    // Puts the input into bit-reversed order, with j as the reversed i: for n = 8 it runs 0, 4, 2,
    // 6, 1, 5, 3. The last index maps to itself and is left out, which also matters to the inner
    // loop: from j = n - 1, k would fall to 0 and the loop would not end.
    for (std::int32_t i = 0, j = 0; i < n - 1; ++i) {
        // Swapping only when i is below j handles a pair once; a second swap would undo the first.
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        // Adds one to j from the top bit down, with the carry moving towards the lower bits: for n
        // = 8, j = 4 loses the 4 and gains 2.
        std::int32_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // Cosine and sine of the angle between neighbouring columns, starting at half a turn, for a
    // first stage that joins single points.
    double c1 = -1.0, c2 = 0.0;
    std::int32_t l2 = 1;
    for (int stage = 0; stage < stages; ++stage) {
        const std::int32_t l1 = l2;
        l2 *= 2;
        // The factor u starts at 1 in each stage and is turned by (c1, c2) after each column.
        double u1 = 1.0, u2 = 0.0;
        for (std::int32_t j = 0; j < l1; ++j) {
            for (std::int32_t i = j; i < n; i += l2) {
                const std::int32_t i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                // The lower half is written first, as it needs x[i] and y[i] before the sums below
                // change them.
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            // z holds the new u1 back, because the next line still needs the old one.
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        // Half-angle formulas give the next stage's step, and the sine must come first, while c1
        // is still the old cosine. From c1 = -1 they give a sine of 1, negated for direction 1,
        // and a cosine of 0: a quarter turn.
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (direction == 1) c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }
    if (direction == 1)
        for (std::int32_t i = 0; i < n; ++i) {
            x[i] /= n;
            y[i] /= n;
        }
}

TEST(ComplexFft, SameBitsAsTheColumnByColumnOrder) {
    std::mt19937 random(31);
    for (std::int32_t n : PowersOfTwo(1, 16384)) {
        const Doubles re = RandomValues(static_cast<std::size_t>(n), random);
        const Doubles im = RandomValues(static_cast<std::size_t>(n), random);
        for (std::int16_t direction : {1, -1}) {
            Doubles wantRe = re, wantIm = im;
            ColumnByColumnFft(direction, n, wantRe.data(), wantIm.data());
            const Spectrum ours = Transformed(direction, re, im);
            // Comparing bytes is stricter than comparing values: it also tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(ours.re.data(), wantRe.data(), re.size() * sizeof(double)), 0) << "N = " << n;
            EXPECT_EQ(std::memcmp(ours.im.data(), wantIm.data(), im.size() * sizeof(double)), 0) << "N = " << n;
        }
    }
}

TEST(ComplexFft, SmallTransformsInNaturalBinOrder) {
    struct Case {
        const char* what;
        std::int16_t direction;
        Doubles re, im, wantRe, wantIm;
    };
    // The two-point case by hand: the inputs are 3 and 1 + 2i, their sum 4 + 2i and difference 2 -
    // 2i, and halving gives 2 + i and 1 - i.
    const Case cases[] = {
        {"an impulse at 0: flat, scaled by 1/N", 1, {1, 0, 0, 0}, {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 0}},
        {"and back, unscaled", -1, {0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"an impulse at 1: e^(-2 pi i k / N)", 1, {0, 1, 0, 0}, {0, 0, 0, 0}, {0.25, 0, -0.25, 0}, {0, -0.25, 0, 0.25}},
        {"any direction but 1 is the inverse", 7, {0, 0.25, 0, 0}, {0, 0, 0, 0}, {0.25, 0, -0.25, 0}, {0, 0.25, 0, -0.25}},
        {"two points", 1, {3, 1}, {0, 2}, {2, 1}, {1, -1}},
        {"one point: unchanged", 1, {5}, {-2}, {5}, {-2}},
    };
    for (const Case& c : cases) {
        const Spectrum out = Transformed(c.direction, c.re, c.im);
        for (std::size_t k = 0; k < c.re.size(); ++k) {
            EXPECT_NEAR(out.re[k], c.wantRe[k], 1e-15) << c.what << ", bin " << k;
            EXPECT_NEAR(out.im[k], c.wantIm[k], 1e-15) << c.what << ", bin " << k;
        }
    }
}

TEST(ComplexFft, SizesThatAreNoPowerOfTwoLeaveTheDataAlone) {
    // 1000 is far more than the 16 values held here, so the size has to be turned down before any
    // data is touched.
    for (std::int32_t n : {0, -4, 3, 6, 12, 1000}) {
        Doubles re(16, 1.5), im(16, -0.5);
        ComplexFft(1, n, re.data(), im.data());
        EXPECT_EQ(re, Doubles(16, 1.5)) << "N = " << n;
        EXPECT_EQ(im, Doubles(16, -0.5)) << "N = " << n;
    }
    // With a size of 0 the pointers must not be followed, so null is allowed.
    ComplexFft(1, 0, nullptr, nullptr);
}

TEST(ComplexFft, ForwardThenInverseGivesTheInputBack) {
    std::mt19937 random(113);
    for (std::int32_t n : PowersOfTwo(2, 16384)) {
        const Doubles re = RandomValues(static_cast<std::size_t>(n), random);
        const Doubles im = RandomValues(static_cast<std::size_t>(n), random);
        const Spectrum forward = Transformed(1, re, im);
        const Spectrum back = Transformed(-1, forward.re, forward.im);
        double worst = 0;
        for (std::size_t i = 0; i < re.size(); ++i)
            worst = std::max({worst, std::fabs(back.re[i] - re[i]), std::fabs(back.im[i] - im[i])});
        // The twiddle recurrence's square roots lose digits to cancellation at small angles, so
        // its error grows with N: some 7e-11 at 16,384 points, against 7e-13 at 1,024.
        EXPECT_LE(worst, n <= 1024 ? 1e-12 : 1e-10) << "N = " << n;
    }
}

// FFTW's unnormalised forward transform, divided by N, is the oracle of every bin.
TEST(ComplexFft, MatchesAnIndependentTransform) {
    std::mt19937 random(2026);
    for (std::int32_t n : PowersOfTwo(2, 16384)) {
        const Doubles re = RandomValues(static_cast<std::size_t>(n), random);
        const Doubles im = RandomValues(static_cast<std::size_t>(n), random);
        // Memory from fftw_malloc is aligned for FFTW's vector code and has to go back through
        // fftw_free.
        auto* in = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(n)));
        auto* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(n)));
        fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        // The input is filled in after planning, since planning may overwrite the arrays with
        // flags other than FFTW_ESTIMATE.
        for (std::int32_t i = 0; i < n; ++i) {
            in[i][0] = re[static_cast<std::size_t>(i)];
            in[i][1] = im[static_cast<std::size_t>(i)];
        }
        fftw_execute(plan);
        const Spectrum ours = Transformed(1, re, im);
        // The error is measured against the largest bin. Measured against its own bin, harmless
        // rounding in one close to zero would look huge.
        double largest = 0;
        for (std::int32_t k = 0; k < n; ++k) largest = std::max(largest, std::hypot(out[k][0], out[k][1]) / n);
        double worst = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            const auto bin = static_cast<std::size_t>(k);
            worst = std::max({worst, std::fabs(ours.re[bin] - out[k][0] / n), std::fabs(ours.im[bin] - out[k][1] / n)});
        }
        EXPECT_LE(worst, 1e-10 * largest) << "N = " << n;
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
}

TEST(FloorPowerOfTwo, LargestPowerOfTwoNotAbove) {
    struct Case {
        std::uint32_t a, want;
    };
    // 0 has no power of two below it and gives 0. The largest value gives its top bit, 2^31, the
    // largest power that fits.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {3000, 2048}, {16384, 16384}, {20000, 16384},
                          {0xFFFFFFFFu, 0x80000000u}};
    for (const Case& c : cases) EXPECT_EQ(FloorPowerOfTwo(c.a), c.want) << c.a;
}

}  // namespace
