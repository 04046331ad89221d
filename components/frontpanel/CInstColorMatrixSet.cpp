/*
 * Passes on the pointer it pulled from upstream after writing at most one cell through it; without
 * an upstream matrix it answers null and leaves the other inputs unread.
 */
#include "components/frontpanel/CInstColorMatrixSet.h"

#include "core/CConnectorIn.h"

float* CInstColorMatrixSet::R2L_GetColorMatrix(TriggerId id, WORD) {
    CConnectorIn* matrixInput = InputAt(0);
    float* matrix = matrixInput ? matrixInput->R2L_GetColorMatrix(id) : nullptr;
    if (!matrix) return nullptr;
    CConnectorIn* rowInput = InputAt(1);
    CConnectorIn* columnInput = InputAt(2);
    CConnectorIn* valueInput = InputAt(3);
    const std::int32_t row = rowInput ? rowInput->R2L_GetInt(id) : 0;
    const std::int32_t column = columnInput ? columnInput->R2L_GetInt(id) : 0;
    const float value = valueInput ? valueInput->R2L_GetFloat(id) : 0.0f;
    // Row 3, column 3 is index 3 * 5 + 3 = 18.
    if (row >= 0 && row <= 4 && column >= 0 && column <= 4) matrix[row * 5 + column] = value;
    return matrix;
}
