/*
 * Defines a gated pass-through: the base serves the pulls, while L2R_TriggerId decides anew for
 * each trigger at input 0 whether to send it on. The gate is read at that moment and its state is
 * not kept here.
 */
#include "components/generic/CInstAllTriggerSwitch.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kPassedTypes[] = {kTemplate, kTrigger,      kFloat,  kInt,        kString,   kBoolean,
                                            kArea,     kColour,       kPen,    kFont,       kStringFormat,
                                            kBitmap,   kFloatArray,   kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kPassedTypes, {0, kBoolean, 0});

}  // namespace

CInstAllTriggerSwitch::CInstAllTriggerSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllPassThrough(kGenericTypeId, synth, parent, x, y) {
    LockRetiredInputTypes(typeId, kGenericTypeId);
}

const TypeSignatureTable& CInstAllTriggerSwitch::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

bool CInstAllTriggerSwitch::CanSetInputType(WORD index) { return index == 0; }

void CInstAllTriggerSwitch::L2R_TriggerId(TriggerId id, WORD index) {
    // A trigger at input 1 ends here, so switching the Boolean on sends nothing by itself. The
    // count check guards m_inputs[1] below.
    if (index != 0 || GetInputCount() < 2) return;
    if (m_inputs[1]->R2L_GetBoolean(id) && !m_outputs.empty()) m_outputs[0]->Send(id);
}
