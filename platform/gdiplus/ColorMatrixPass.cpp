#include "platform/gdiplus/ColorMatrixPass.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/PixelFormats.h"

// The pass must round every product and sum on its own: a compiler that fuses a multiply and an
// add (which it may where the target has the instruction) would change results.
#if defined(__clang__)
#pragma clang fp contract(off)
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace Gdiplus::detail {
namespace {

// A group of pixels at once, one lane each: eight in 256-bit vectors, sixteen in 512-bit ones. The
// helpers that take and return these are always inlined, so no call passes them in registers that
// the base instruction set lacks.
#pragma GCC diagnostic ignored "-Wpsabi"
template <int kLanes>
struct Lanes {
    typedef float Floats __attribute__((vector_size(kLanes * 4)));
    typedef std::int32_t Ints __attribute__((vector_size(kLanes * 4)));
    typedef std::uint32_t Words __attribute__((vector_size(kLanes * 4)));
};

// How a source word becomes straight channels 0..1.
enum class SourceKind { Premultiplied, Straight, Opaque };

// How the pass clamps: with the vector comparisons, or with the maximum and minimum instructions.
enum class Clamping { Compare, MinMax };

// Every lane does the float operations of the plain pixel formula in the same order (products
// summed left to right, no fused multiply-add), so the results are those of a pixel-by-pixel loop.
// What of the matrix the pass can leave out without changing a result. A zero entry adds only a
// zero (the channels are finite), and a zero's sign is lost in the clamp. A result column equal
// to an earlier one (every grey matrix has three) gives the same numbers.
struct MatrixShape {
    explicit MatrixShape(const ColorMatrix& matrix) {
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 5; ++i)
                if (matrix.m[i][j] != 0) terms[j] |= 1u << i;
            sameAs[j] = j;
            for (int k = 0; k < j && sameAs[j] == j; ++k) {
                bool equal = true;
                for (int i = 0; i < 5; ++i)
                    equal = equal && std::memcmp(&matrix.m[i][j], &matrix.m[i][k], sizeof(REAL)) == 0;
                if (equal) sameAs[j] = k;
            }
        }
    }
    unsigned terms[4] = {};  // bit i: row i has a non-zero entry in the column
    int sameAs[4];           // the first column with the same entries
};

// The pixels of a row go through the pass in runs of kGroups groups: each step of the formula is
// one loop over the run, so what the matrix leaves out is decided once a run, not once a group.
constexpr int kGroups = 8;

template <int kLanes>
struct Pass {
    using Floats = typename Lanes<kLanes>::Floats;
    using Ints = typename Lanes<kLanes>::Ints;
    using Words = typename Lanes<kLanes>::Words;
    using Run = Floats[kGroups];

    [[gnu::always_inline]] static Floats Channel(Words words, int shift) {
        return __builtin_convertvector(Ints((words >> shift) & 0xffu), Floats);
    }

    // t > 0 ? t : 0, then t < 1 ? t : 1; a lane that is not a number fails the comparison and
    // gives 0. The vector maximum and minimum are these same comparisons (the second operand when
    // either is not a number), one instruction each; written out, since the intrinsics would need
    // this helper itself compiled for the wider instruction set. Clang, which checks the operand
    // sizes against the helper's own target, gets the comparisons.
    template <Clamping clamping>
    [[gnu::always_inline]] static Floats Clamp(Floats t) {
        const Floats zero{}, one = zero + 1.0f;
#if !defined(__clang__)
        if constexpr (clamping == Clamping::MinMax) {
            Floats r;
            asm("vmaxps %[zero], %[t], %[r]\n\tvminps %[one], %[r], %[r]"
                : [r] "=&v"(r)
                : [t] "v"(t), [zero] "v"(zero), [one] "v"(one));
            return r;
        }
#endif
        t = t > 0 ? t : zero;
        return t < 1 ? t : one;
    }

    // Result column j of a run, clamped to 0..1.
    template <Clamping clamping>
    [[gnu::always_inline]] static void Column(const Run (&in)[4], const Floats (&m)[5][4], unsigned terms, int j,
                                              Run& out) {
        const Floats zero{};
        if (terms & 1) {
            for (int g = 0; g < kGroups; ++g) out[g] = in[0][g] * m[0][j];
        } else {
            for (int g = 0; g < kGroups; ++g) out[g] = zero;
        }
        for (int i = 1; i < 4; ++i)
            if (terms & (1u << i))
                for (int g = 0; g < kGroups; ++g) out[g] = out[g] + in[i][g] * m[i][j];
        if (terms & 16)
            for (int g = 0; g < kGroups; ++g) out[g] = out[g] + m[4][j];
        for (int g = 0; g < kGroups; ++g) out[g] = Clamp<clamping>(out[g]);
    }

    // Straight channels 0..1 of a group of source words.
    template <SourceKind kind>
    [[gnu::always_inline]] static void Channels(Words words, Run (&in)[4], int g) {
        const Floats zero{}, one = zero + 1.0f;
        if constexpr (kind == SourceKind::Opaque) {
            in[0][g] = Channel(words, 16) / 255.0f;
            in[1][g] = Channel(words, 8) / 255.0f;
            in[2][g] = Channel(words, 0) / 255.0f;
            in[3][g] = one;
        } else {
            const Floats alpha = Channel(words, 24);
            Floats k = zero + 1.0f / 255.0f;
            // 1/alpha undoes the premultiplication; a transparent pixel has no colour.
            if constexpr (kind == SourceKind::Premultiplied) k = alpha != 0 ? 1.0f / alpha : zero;
            in[0][g] = Channel(words, 16) * k;
            in[1][g] = Channel(words, 8) * k;
            in[2][g] = Channel(words, 0) * k;
            in[3][g] = alpha * (1.0f / 255.0f);
        }
    }

    // A run of pixels: kGroups groups of source words in, premultiplied words out.
    template <SourceKind kind, Clamping clamping>
    [[gnu::always_inline]] static void RunOfPixels(const Words (&words)[kGroups], const Floats (&m)[5][4],
                                                   const MatrixShape& shape, Words (&result)[kGroups]) {
        Run in[4];
        for (int g = 0; g < kGroups; ++g) Channels<kind>(words[g], in, g);
        const int* same = shape.sameAs;
        Run v[4];
        for (int j = 0; j < 4; ++j) {
            if (same[j] == j) {
                Column<clamping>(in, m, shape.terms[j], j, v[j]);
            } else {
                for (int g = 0; g < kGroups; ++g) v[j][g] = v[same[j]][g];
            }
        }
        const auto round = [](Floats x) { return Words(__builtin_convertvector(x + 0.5f, Ints)); };
        for (int g = 0; g < kGroups; ++g) {
            const Floats a255 = v[3][g] * 255.0f;
            const Words r = round(v[0][g] * a255);
            const Words gr = same[1] == 0 ? r : round(v[1][g] * a255);
            const Words b = same[2] == 0 ? r : same[2] == 1 ? gr : round(v[2][g] * a255);
            result[g] = (round(a255) << 24) | (r << 16) | (gr << 8) | b;
        }
    }

    template <SourceKind kind>
    [[gnu::always_inline]] static Words ReadGroup(const BYTE* row, int x, int count, PixelFormat format) {
        Words words{};
        if constexpr (kind == SourceKind::Opaque) {
            for (int i = 0; i < count; ++i) words[i] = ReadArgb(row, x + i, format);
        } else if (count == kLanes) {
            std::memcpy(&words, row + std::size_t(x) * 4, sizeof words);
        } else {
            for (int i = 0; i < count; ++i) {
                std::uint32_t word;
                std::memcpy(&word, row + std::size_t(x + i) * 4, 4);
                words[i] = word;
            }
        }
        return words;
    }

    template <SourceKind kind, Clamping clamping>
    [[gnu::always_inline]] static void Rows(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1,
                                            int y0, int y1, const ColorMatrix& matrix, BYTE* out, int outStride) {
        Floats m[5][4];
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] = Floats{} + matrix.m[i][j];
        const MatrixShape shape(matrix);
        constexpr int kRunPixels = kGroups * kLanes;
        for (int y = y0; y < y1; ++y) {
            const BYTE* row = pixels + std::size_t(y) * std::size_t(stride);
            BYTE* dst = out + std::size_t(y - y0) * std::size_t(outStride);
            for (int x = x0; x < x1; x += kRunPixels) {
                // The last run of a row is padded with zero words and only its pixels are stored.
                const int count = std::min(kRunPixels, x1 - x);
                Words words[kGroups];
                for (int g = 0; g < kGroups; ++g)
                    words[g] =
                        ReadGroup<kind>(row, x + g * kLanes, std::clamp(count - g * kLanes, 0, kLanes), format);
                Words result[kGroups];
                RunOfPixels<kind, clamping>(words, m, shape, result);
                BYTE* to = dst + std::size_t(x - x0) * 4;
                if (count == kRunPixels) {
                    std::memcpy(to, result, sizeof result);
                } else {
                    for (int i = 0; i < count; ++i) {
                        const std::uint32_t word = result[i / kLanes][i % kLanes];
                        std::memcpy(to + std::size_t(i) * 4, &word, 4);
                    }
                }
            }
        }
    }
};

using RowsFunction = void (*)(const BYTE*, int, PixelFormat, int, int, int, int, const ColorMatrix&, BYTE*, int);

// The same code three times: for the base instruction set, for processors with 256-bit vectors
// and for those with 512-bit ones.
template <SourceKind kind>
void RowsBase(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0, int y1,
              const ColorMatrix& matrix, BYTE* out, int outStride) {
    Pass<8>::Rows<kind, Clamping::Compare>(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

template <SourceKind kind>
[[gnu::target("avx2")]] void RowsAvx2(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0,
                                      int y1, const ColorMatrix& matrix, BYTE* out, int outStride) {
    Pass<8>::Rows<kind, Clamping::MinMax>(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

template <SourceKind kind>
[[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void RowsAvx512(const BYTE* pixels, int stride,
                                                                       PixelFormat format, int x0, int x1, int y0,
                                                                       int y1, const ColorMatrix& matrix, BYTE* out,
                                                                       int outStride) {
    Pass<16>::Rows<kind, Clamping::MinMax>(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

struct VectorSupport {
    bool avx2 = __builtin_cpu_supports("avx2");
    bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                  __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
};

template <SourceKind kind>
RowsFunction ChooseRows(int vectorBits) {
    static const VectorSupport support;
    if (vectorBits >= 512 && support.avx512) return &RowsAvx512<kind>;
    if (vectorBits >= 256 && support.avx2) return &RowsAvx2<kind>;
    return &RowsBase<kind>;
}

RowsFunction ChooseRows(PixelFormat format, int vectorBits) {
    return format == PixelFormat32bppPARGB  ? ChooseRows<SourceKind::Premultiplied>(vectorBits)
           : format == PixelFormat32bppARGB ? ChooseRows<SourceKind::Straight>(vectorBits)
                                            : ChooseRows<SourceKind::Opaque>(vectorBits);
}

}  // namespace

void ApplyColorMatrix(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0, int y1,
                      const ColorMatrix& matrix, BYTE* out, int outStride) {
    ChooseRows(format, 512)(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

void ApplyColorMatrixWithVectors(int vectorBits, const BYTE* pixels, int stride, PixelFormat format, int x0, int x1,
                                 int y0, int y1, const ColorMatrix& matrix, BYTE* out, int outStride) {
    ChooseRows(format, vectorBits)(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

}  // namespace Gdiplus::detail
