#pragma once
// The assembler texts of the oscillator primitives. They share one phase accumulator: a rising
// edge on in2 restarts a lane at phase 0, in0 advances the phase by in0 / 2 cycles per sample and
// in1 is added to the phase when the table is read. The output uses the phase before the advance.
#include <string>

// Sawtooth or triangle from a band-limited table ("sawtooth", "triangle" or their double forms):
// the wave with as many harmonics as fit below the Nyquist frequency, linearly interpolated.
std::string BandLimitedOscillatorText(const char* table, bool isDouble);
// The sine table read at the rounded phase, without interpolation.
std::string SineOscillatorText(bool isDouble);
