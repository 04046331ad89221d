/*
 * Carries a trigger from two array inputs to two stored outputs, leaving the arithmetic to the
 * derived class. The sources are copied and handed to Compute, which fills m_outputs and sends;
 * later pulls read m_outputs without computing anything.
 */
#include "components/values/CInstFloatArrayPair.h"

#include "components/values/ArrayElement.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstFloatArrayPair::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kCompute) return;
    // Compute may resize and overwrite what it gets, which must not reach the arrays of the linked
    // components.
    std::vector<float> copies[2];
    for (int input : {kFirst, kSecond})
        if (const std::vector<float>* array = ArrayElement<float>::PullArray(InputAt(input), id)) copies[input] = *array;
    Compute(std::move(copies[0]), std::move(copies[1]), id);
}

std::vector<float>* CInstFloatArrayPair::R2L_GetFloatArray(TriggerId, WORD index) {
    // Hands out the member itself and not a copy, so what the pointer shows changes with the next
    // Compute or load.
    return &m_outputs[index == 1 ? 1 : 0];
}

void CInstFloatArrayPair::Send(int output, TriggerId id) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

void CInstFloatArrayPair::LoadData(CArchive& ar, std::int16_t) {
    // Both read before either is replaced, so a broken record changes nothing.
    std::vector<float> loaded[2];
    for (std::vector<float>& array : loaded) ReadStoredArray(ar, array);
    for (int i : {0, 1}) m_outputs[i] = std::move(loaded[i]);
}

void CInstFloatArrayPair::SaveData(CArchive& ar) {
    // The order must stay the one LoadData reads in.
    for (const std::vector<float>& output : m_outputs) WriteStoredArray(ar, output);
}
