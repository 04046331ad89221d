/*
 * Supplies the pass-through base with one type signature for each value type that pulls may carry
 * through, and lets the type of its inputs be set freely.
 */
#include "components/generic/CInstAllTriggerBlocker.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kPassedTypes[] = {kTemplate, kFloat, kInt,         kString, kBoolean,    kArea,     kColour,
                                            kPen,      kFont,  kStringFormat, kBitmap, kFloatArray, kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kPassedTypes, {0, 0});

}  // namespace

CInstAllTriggerBlocker::CInstAllTriggerBlocker(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllPassThrough(kGenericTypeId, synth, parent, x, y) {
    // The base gets the generic id, so the id passed in by the caller matters only here.
    LockRetiredInputTypes(typeId, kGenericTypeId);
}

const TypeSignatureTable& CInstAllTriggerBlocker::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

bool CInstAllTriggerBlocker::CanSetInputType(WORD) { return true; }
