#pragma once
// Reserved names of the code languages, and the wave tables the assembler knows.
#include <array>

extern const std::array<const char*, 13> PredefinedCodeNames;
extern const std::array<const char*, 8> WaveTableNames;
