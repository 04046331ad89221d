#pragma once
// The engine's one complex FFT: in place, radix 2, on doubles. Every operation runs in a fixed order
// (no plans, no vector paths chosen at run time), so a spectrum and everything built from it, wave
// tables and mipmaps among them, comes out bit-identical on every machine and every run. It
// allocates nothing and keeps no state, so any thread may call it, the audio thread too.
#include <cstdint>

// Direction 1: X[k] = (1/N) sum x[n] e^(-2 pi i k n / N); any other direction: the inverse, unscaled,
// so a forward transform followed by an inverse one gives the input back. Bins are in natural order
// (0 is DC, those above N/2 the negative frequencies). N = 1 leaves the data as it is; N = 0, a
// negative N or one that is not a power of two does nothing.
void ComplexFft(std::int16_t direction, std::int32_t n, double* x, double* y);

// a itself below 2, otherwise the largest power of two not above a.
std::uint32_t FloorPowerOfTwo(std::uint32_t a);
