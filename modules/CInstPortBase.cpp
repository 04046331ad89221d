#include "modules/CInstPortBase.h"

CInstPortBase::CInstPortBase(std::int16_t symbolTypeId, std::int16_t portTypeId, CSynth* synth, CInstCustom* parent,
                             WORD x, WORD y)
    : CInst(symbolTypeId, synth, parent, x, y), m_typeId(portTypeId) {}

bool CInstPortBase::IsPropertyPort() { return false; }
