#pragma once
// The arithmetic of the value readouts the schematic window shows over a hovered connector or
// link: which kind of readout a connector type gets, the hover ring's pulse, the fade-in, the
// stream value's text and plot range, and the bitmap picture's fit.
#include "core/ConnectorTypeIds.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"

enum class ReadoutKind { kNone, kText, kTrigger, kColour, kBitmap, kStream, kDoubleStream, kBooleanStream };

ReadoutKind ReadoutKindForType(ConnectorTypeId type);

// The readout waits this long after the hover starts, then fades in over kReadoutFade.
constexpr float kReadoutDelay = 0.3f;
constexpr float kReadoutFade = 0.1f;
// 0 up to the delay (no readout), rising to 1 over the fade.
float ReadoutFadeAlpha(float phase);
// The pen colour of the ring round a usable hovered connector: grey, pulsing over 2 seconds.
Gdiplus::ARGB ReadoutRingColour(float phase);

// A stream value as the readout's row shows it: the mantissa, and the exponent with its sign and
// three digits ("+004"); values from 0.01 to below 10000 keep exponent "+000".
void FormatStreamValue(double value, CString& mantissa, CString& exponent);
// The plot range made finite with lo <= hi: bounds that are not finite or beyond 1e30 in size are
// replaced, and crossed bounds meet at their middle.
void MakeFinitePlotRange(double& lo, double& hi);

// One row of the colour readout: the channel letter's label, the decimal and the hex value.
struct ColourReadoutRow {
    CString label, decimal, hex;
};
// Rows for A, R, G and B, the bytes of the colour from the top.
void MakeColourReadoutRows(Gdiplus::ARGB colour, ColourReadoutRow rows[4]);
// Where a sample lies in the plot, 0 at the top (hi) to 1 at the bottom (lo); the middle when the
// range is empty, and NaN samples at the bottom.
float PlotLevel(double sample, double lo, double hi);

// The picture size (pixels) of a W x H bitmap in the readout at zoom z: fitted into 15 x 7 grid
// units, never above 1:1 at 100 %.
Gdiplus::SizeF FitReadoutPicture(int width, int height, float zoom);
// Bitmaps without pixels or beyond this many a side show only their caption.
constexpr int kMaxReadoutBitmapSide = 32768;
// Value texts are cut to this many characters for display.
constexpr int kMaxReadoutTextLength = 4096;
