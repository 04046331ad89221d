/*
 * Paints two-colour hatches from 8 by 8 bit tiles, one per style, that are worked out at compile
 * time. Small helpers generate the regular tiles (diagonals, stripes, dithered shades), and the
 * irregular ones are written out as bytes. The constructor makes sure the style is a valid table
 * index, and CreatePattern relies on that when it colours the tile and hands it to Cairo as a
 * repeating pattern.
 */
#include "platform/gdiplus/HatchBrush.h"

#include <cairo.h>

#include <array>

#include "platform/gdiplus/CairoHelpers.h"

namespace Gdiplus {
namespace {

using Pattern = std::array<std::uint8_t, 8>;  // one byte per row, bit 7 is the leftmost pixel

// Bits leaving on the right come back on the left: 0x01 turned by 1 gives 0x80. Masking the counts
// makes a turn by 0 or 8 return v unchanged, and the cast drops bits shifted above the byte.
constexpr std::uint8_t Rotr(std::uint8_t v, int n) { return std::uint8_t((v >> (n & 7)) | (v << ((8 - n) & 7))); }
constexpr std::uint8_t Rotl(std::uint8_t v, int n) { return std::uint8_t((v << (n & 7)) | (v >> ((8 - n) & 7))); }

// Each row is the one above turned by one more pixel, so 0x80 going down gives 0x80, 0x40 and so
// on to 0x01. Because the bits wrap, the lines continue unbroken into the neighbouring tiles; a
// base of 0x88 gives two lines per tile.
constexpr Pattern Diagonal(std::uint8_t base, bool downward) {
    Pattern p{};
    for (int i = 0; i < 8; ++i) p[i] = downward ? Rotr(base, i) : Rotl(base, i);
    return p;
}

constexpr Pattern Rows(std::uint8_t a, std::uint8_t b) { return {a, b, a, b, a, b, a, b}; }

// Ordered dither: a pixel is set when its Bayer rank is below the percentage of 64.
constexpr Pattern Percent(int percent) {
    // Ranks run from 0 to 63, so 50 percent sets ranks 0 to 31, half the tile, with rows
    // alternating 0xaa and 0x55. At 5 percent the limit is 320, which ranks 0 to 3 pass, giving 4
    // pixels. A higher percentage only adds pixels to a lower one.
    constexpr int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                 {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                 {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                 {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    Pattern p{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (bayer[y][x] * 100 < percent * 64) p[y] = std::uint8_t(p[y] | (0x80 >> x));
    return p;
}

// Indexed directly by the style value, so the entries must stay in the order of the enum. An entry
// left out at the end would be filled with zeros and show only the background colour, without a
// compile error.
constexpr std::array<Pattern, HatchStyleTotal> kHatchPatterns = {{
    {0xff, 0, 0, 0, 0, 0, 0, 0},                          // Horizontal
    Rows(0x80, 0x80),                                     // Vertical
    Diagonal(0x80, true),                                 // ForwardDiagonal
    Diagonal(0x01, false),                                // BackwardDiagonal
    {0xff, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},     // Cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},     // DiagonalCross
    Percent(5), Percent(10), Percent(20), Percent(25), Percent(30), Percent(40),
    Percent(50), Percent(60), Percent(70), Percent(75), Percent(80), Percent(90),
    Diagonal(0x88, true),                                 // LightDownwardDiagonal
    Diagonal(0x11, false),                                // LightUpwardDiagonal
    Diagonal(0xcc, true),                                 // DarkDownwardDiagonal
    Diagonal(0x33, false),                                // DarkUpwardDiagonal
    Diagonal(0xe0, true),                                 // WideDownwardDiagonal
    Diagonal(0x07, false),                                // WideUpwardDiagonal
    Rows(0x88, 0x88),                                     // LightVertical
    {0xff, 0, 0, 0, 0xff, 0, 0, 0},                       // LightHorizontal
    Rows(0xaa, 0xaa),                                     // NarrowVertical
    Rows(0xff, 0x00),                                     // NarrowHorizontal
    Rows(0xcc, 0xcc),                                     // DarkVertical
    {0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0},                 // DarkHorizontal
    {0x88, 0x44, 0x22, 0x11, 0, 0, 0, 0},                 // DashedDownwardDiagonal
    {0x11, 0x22, 0x44, 0x88, 0, 0, 0, 0},                 // DashedUpwardDiagonal
    {0xf0, 0, 0, 0, 0x0f, 0, 0, 0},                       // DashedHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},     // DashedVertical
    {0x80, 0x08, 0x40, 0x02, 0x20, 0x01, 0x10, 0x04},     // SmallConfetti
    {0xb1, 0x30, 0x03, 0x1b, 0xd8, 0xc0, 0x0c, 0x8d},     // LargeConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},     // ZigZag
    {0x00, 0x18, 0xa4, 0x03, 0x00, 0x18, 0xa4, 0x03},     // Wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},     // DiagonalBrick
    {0xff, 0x80, 0x80, 0x80, 0xff, 0x08, 0x08, 0x08},     // HorizontalBrick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},     // Weave
    {0xaa, 0x55, 0xaa, 0x55, 0xf0, 0xf0, 0xf0, 0xf0},     // Plaid
    {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01},     // Divot
    {0xaa, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},     // DottedGrid
    {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},     // DottedDiamond
    {0x03, 0x84, 0x48, 0x30, 0x0c, 0x02, 0x01, 0x01},     // Shingle
    {0xff, 0x66, 0xff, 0x99, 0xff, 0x66, 0xff, 0x99},     // Trellis
    {0x77, 0x89, 0x8f, 0x8f, 0x77, 0x98, 0xf8, 0xf8},     // Sphere
    {0xff, 0x88, 0x88, 0x88, 0xff, 0x88, 0x88, 0x88},     // SmallGrid
    {0xcc, 0xcc, 0x33, 0x33, 0xcc, 0xcc, 0x33, 0x33},     // SmallCheckerBoard
    {0xf0, 0xf0, 0xf0, 0xf0, 0x0f, 0x0f, 0x0f, 0x0f},     // LargeCheckerBoard
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80},     // OutlinedDiamond
    {0x08, 0x1c, 0x3e, 0x7f, 0x3e, 0x1c, 0x08, 0x00},     // SolidDiamond
}};

}  // namespace

HatchBrush::HatchBrush(HatchStyle hatchStyle, const Color& foreColor, const Color& backColor)
    : Brush(BrushTypeHatchFill), m_style(hatchStyle), m_fore(foreColor), m_back(backColor) {
    // An unknown style is reported through the status but replaced by a valid one, because
    // CreatePattern indexes the table without checking again. The colours are kept.
    if (hatchStyle < HatchStyleMin || hatchStyle > HatchStyleMax) {
        m_style = HatchStyleHorizontal;
        SetStatus(InvalidParameter);
    }
}

Status HatchBrush::GetForegroundColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_fore;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_back;
    return Ok;
}

// Draws the tile afresh on each call. The caller owns the returned pattern and must release it
// with cairo_pattern_destroy.
cairo_pattern_t* HatchBrush::CreatePattern(const double* userToDevice) const {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    auto* data = cairo_image_surface_get_data(tile);
    // Cairo chooses the row length in bytes, so rows are found through the stride and not by
    // assuming 8 pixels of 4 bytes.
    const int stride = cairo_image_surface_get_stride(tile);
    // ARGB32 surfaces hold colours already multiplied by their alpha, so both are converted once
    // before the pixel loop.
    const std::uint32_t fore = detail::Premultiply(m_fore.GetValue());
    const std::uint32_t back = detail::Premultiply(m_back.GetValue());
    const Pattern& rows = kHatchPatterns[m_style];
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        // The mask moves from the leftmost pixel to the right: a row of 0xf0 gives four foreground
        // pixels and then four background ones.
        for (int x = 0; x < 8; ++x) row[x] = (rows[y] & (0x80 >> x)) ? fore : back;
    }
    // Cairo must be told that the pixels were written directly, before it reads the surface again.
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    // The pattern holds its own reference to the surface, so this drops only the local one and the
    // tile lives as long as the pattern.
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // Nearest sampling keeps the two colours crisp; a smoothing filter could blend neighbouring
    // pixels.
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    // Pattern space is device space, so the hatch stays on the pixel grid under any transform.
    cairo_matrix_t m = detail::ToCairo(userToDevice);
    // A pattern matrix maps user space to pattern space. Given the user-to-device matrix, device
    // pixel (9, 3) reads column 1, row 3 of the repeated tile.
    cairo_pattern_set_matrix(p, &m);
    return p;
}

}  // namespace Gdiplus
