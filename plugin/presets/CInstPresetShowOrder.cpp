/*
 * A trigger on input 1 builds the list anew and then fires output 1; string pulls there return the
 * kept text, so they do not ask the presets again.
 */
#include "plugin/presets/CInstPresetShowOrder.h"

#include "plugin/presets/CInstPresetBase.h"

void CInstPresetShowOrder::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1) return;
    const bool byParameter = InputBoolean(0, id);
    m_text.Empty();
    for (CInstPresetBase* preset : byParameter ? GetPresetsByParameterOrder() : GetPresetsByOrder()) {
        if (!m_text.IsEmpty()) m_text += "\r\n";
        m_text += preset->GetName();
    }
    Send(1, NextTriggerId());
}

CString CInstPresetShowOrder::R2L_GetString(TriggerId, WORD index) { return index == 1 ? m_text : CString(); }
