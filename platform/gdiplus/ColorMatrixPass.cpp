#include "platform/gdiplus/ColorMatrixPass.h"

#include <cstring>

#include "platform/gdiplus/PixelFormats.h"

namespace Gdiplus::detail {
namespace {

// Eight pixels at once, one lane each. The helpers that take and return these are always inlined,
// so no call passes them in registers that the base instruction set lacks.
#pragma GCC diagnostic ignored "-Wpsabi"
using Floats = float __attribute__((vector_size(32)));
using Ints = std::int32_t __attribute__((vector_size(32)));
using Words = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// How a source word becomes straight channels 0..1.
enum class SourceKind { Premultiplied, Straight, Opaque };

[[gnu::always_inline]] inline Floats Channel(Words words, int shift) { return __builtin_convertvector(Ints((words >> shift) & 0xffu), Floats); }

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

// Result column j, clamped to 0..1.
[[gnu::always_inline]] inline Floats Column(const Floats (&in)[4], const Floats (&m)[5][4], const MatrixShape& shape,
                                            int j) {
    const Floats zero{}, one = zero + 1.0f;
    const unsigned terms = shape.terms[j];
    Floats t = zero;
    if (terms & 1) t = in[0] * m[0][j];
    if (terms & 2) t = t + in[1] * m[1][j];
    if (terms & 4) t = t + in[2] * m[2][j];
    if (terms & 8) t = t + in[3] * m[3][j];
    if (terms & 16) t = t + m[4][j];
    // A lane that is not a number fails the comparison and gives 0.
    t = t > 0 ? t : zero;
    return t < 1 ? t : one;
}

template <SourceKind kind>
[[gnu::always_inline]] inline Words EightPixels(Words words, const Floats (&m)[5][4], const MatrixShape& shape) {
    const Floats zero{}, one = zero + 1.0f;
    Floats in[4];
    if constexpr (kind == SourceKind::Opaque) {
        in[0] = Channel(words, 16) / 255.0f;
        in[1] = Channel(words, 8) / 255.0f;
        in[2] = Channel(words, 0) / 255.0f;
        in[3] = one;
    } else {
        const Floats alpha = Channel(words, 24);
        Floats k = zero + 1.0f / 255.0f;
        // 1/alpha undoes the premultiplication; a transparent pixel has no colour.
        if constexpr (kind == SourceKind::Premultiplied) k = alpha != 0 ? 1.0f / alpha : zero;
        in[0] = Channel(words, 16) * k;
        in[1] = Channel(words, 8) * k;
        in[2] = Channel(words, 0) * k;
        in[3] = alpha * (1.0f / 255.0f);
    }
    const int* same = shape.sameAs;
    Floats v[4];
    v[0] = Column(in, m, shape, 0);
    v[1] = same[1] == 0 ? v[0] : Column(in, m, shape, 1);
    v[2] = same[2] == 0 ? v[0] : same[2] == 1 ? v[1] : Column(in, m, shape, 2);
    v[3] = same[3] == 0 ? v[0] : same[3] == 1 ? v[1] : same[3] == 2 ? v[2] : Column(in, m, shape, 3);
    const Floats a255 = v[3] * 255.0f;
    const auto round = [](Floats x) { return Words(__builtin_convertvector(x + 0.5f, Ints)); };
    const Words r = round(v[0] * a255);
    const Words g = same[1] == 0 ? r : round(v[1] * a255);
    const Words b = same[2] == 0 ? r : same[2] == 1 ? g : round(v[2] * a255);
    return (round(a255) << 24) | (r << 16) | (g << 8) | b;
}

template <SourceKind kind>
[[gnu::always_inline]] inline Words ReadGroup(const BYTE* row, int x, int count, PixelFormat format) {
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

template <SourceKind kind>
[[gnu::always_inline]] inline void Rows(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0,
                                        int y1, const ColorMatrix& matrix, BYTE* out, int outStride) {
    Floats m[5][4];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = Floats{} + matrix.m[i][j];
    const MatrixShape shape(matrix);
    for (int y = y0; y < y1; ++y) {
        const BYTE* row = pixels + std::size_t(y) * std::size_t(stride);
        BYTE* dst = out + std::size_t(y - y0) * std::size_t(outStride);
        int x = x0;
        for (; x + kLanes <= x1; x += kLanes) {
            const Words result = EightPixels<kind>(ReadGroup<kind>(row, x, kLanes, format), m, shape);
            std::memcpy(dst + std::size_t(x - x0) * 4, &result, sizeof result);
        }
        if (x < x1) {
            // The last group of a row is padded with zeros and only its pixels are stored.
            const int count = x1 - x;
            const Words result = EightPixels<kind>(ReadGroup<kind>(row, x, count, format), m, shape);
            for (int i = 0; i < count; ++i) {
                const std::uint32_t word = result[i];
                std::memcpy(dst + std::size_t(x - x0 + i) * 4, &word, 4);
            }
        }
    }
}

using RowsFunction = void (*)(const BYTE*, int, PixelFormat, int, int, int, int, const ColorMatrix&, BYTE*, int);

// The same code twice: for the base instruction set, and for processors with 256-bit vectors.
template <SourceKind kind>
void RowsBase(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0, int y1,
              const ColorMatrix& matrix, BYTE* out, int outStride) {
    Rows<kind>(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

template <SourceKind kind>
[[gnu::target("avx2")]] void RowsAvx2(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0,
                                      int y1, const ColorMatrix& matrix, BYTE* out, int outStride) {
    Rows<kind>(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

template <SourceKind kind>
RowsFunction ChooseRows() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? &RowsAvx2<kind> : &RowsBase<kind>;
}

}  // namespace

void ApplyColorMatrix(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0, int y1,
                      const ColorMatrix& matrix, BYTE* out, int outStride) {
    RowsFunction rows = format == PixelFormat32bppPARGB  ? ChooseRows<SourceKind::Premultiplied>()
                        : format == PixelFormat32bppARGB ? ChooseRows<SourceKind::Straight>()
                                                         : ChooseRows<SourceKind::Opaque>();
    rows(pixels, stride, format, x0, x1, y0, y1, matrix, out, outStride);
}

}  // namespace Gdiplus::detail
