#pragma once
// An internal error of the DSP code generator: a broken invariant, carrying a fixed text. It ends
// the translation, which then counts as failed.
#include <stdexcept>

class DspCodeError : public std::runtime_error {
public:
    explicit DspCodeError(const char* text) : std::runtime_error(text) {}
};
