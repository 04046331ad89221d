/*
 * Passes a trigger from inside the panel on to the link's owner with its id unchanged; without
 * link or owner it ends here.
 */
#include "components/frontpanel/CInstAllOutProp.h"

#include "components/frontpanel/CModulePropertiesLink.h"

CInstAllOutProp::CInstAllOutProp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                 CModulePropertiesLink* link)
    : CInstAllOut(typeId, synth, parent, x, y), m_link(link) {}

void CInstAllOutProp::L2R_TriggerId(TriggerId id, WORD) {
    if (m_link && m_link->owner) m_link->owner->OnPanelChanged(id);
}
