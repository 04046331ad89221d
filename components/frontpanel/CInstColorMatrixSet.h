#pragma once
// Overwrites one cell of the colour matrix on its way from input 0 to output 0: row (input 1) and
// column (input 2), each 0 to 4, take the value of input 3. The edit goes into the buffer the
// upstream component handed out, which a matrix component fills afresh on every pull; a row or
// column outside 0 to 4 passes the matrix unchanged.
#include "core/CInst.h"

class CInstColorMatrixSet final : public CInst {
public:
    using CInst::CInst;

    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;
};
