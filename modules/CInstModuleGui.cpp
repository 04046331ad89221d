#include "modules/CInstModuleGui.h"

#include "modules/CInstCustom.h"

CInstModuleGui::CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_typeId(typeId) {
    if (m_parent) m_parent->AddModuleGui(this);
}

CInstModuleGui::~CInstModuleGui() {
    if (m_parent) m_parent->RemoveModuleGui(this);
}

void CInstModuleGui::Relayout() {}
HitRecord* CInstModuleGui::QueryMousePositionInfo(float, float) { return nullptr; }
bool CInstModuleGui::HitPanelView(float, float) { return false; }
