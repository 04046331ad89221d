#pragma once
// A 5 × 5 colour matrix (rows red, green, blue, alpha and the translation row) read from a text of
// 25 comma-separated numbers. The text is pulled through the trigger input 1, so a String output
// linked there both supplies it and starts the evaluation; input 0 is not read. Output 0 answers
// the matrix, output 1 whether the text was well formed, fired before the matrix changes. A text
// that is not well formed leaves the numbers read before the error and, in the other cells, what an
// earlier evaluation of this component wrote there (zero at first).
#include <array>

#include "core/CInst.h"

class CInstColorMatrix final : public CInst {
public:
    CInstColorMatrix(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

    // Reads the text of input 1 with the id.
    void Evaluate(TriggerId id);
    const std::array<float, 25>& GetMatrix() const { return m_matrix; }
    bool IsValid() const { return m_valid; }

private:
    struct calculator;
    struct Scratch {
        std::array<float, 25> cells{};
        int count = 0;
    };

    std::array<float, 25> m_matrix;
    // Handed to pullers, refreshed from m_matrix on every pull so that set components edit a copy.
    std::array<float, 25> m_handedOut;
    Scratch m_scratch;
    bool m_valid = false;
};
