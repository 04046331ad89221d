/*
 * Holds the defaults for ports outside a property panel and the flag tests on a port's stream
 * family.
 */
#include "modules/CInstPortBase.h"

#include "modules/ModuleBorderTyping.h"
#include "modules/PortRecord.h"

CInstPortBase::CInstPortBase(std::int16_t symbolTypeId, std::int16_t portTypeId, CSynth* synth, CInstCustom* parent,
                             WORD x, WORD y)
    : CInst(symbolTypeId, synth, parent, x, y), m_typeId(portTypeId) {}

bool CInstPortBase::IsPropertyPort() { return false; }
CModulePropertiesLink* CInstPortBase::GetPanelLink() { return nullptr; }

void CInstPortBase::AdoptStreamFamily(ConnectorTypeId type) { m_portFlags |= StreamFamilyFlag(type); }

// A family's stream flag rules that family out: a fixed port with kPortFloatStream set gives false
// for a float poly type, and without the flag it gives true.
bool CInstPortBase::IsFixedPolyMonoType(ConnectorTypeId type) const {
    if (!(m_portFlags & kPortFixedType)) return false;
    return (!(m_portFlags & kPortFloatStream) && ConnectorTypeHasTrait(type, FloatPolyMono)) ||
           (!(m_portFlags & kPortBooleanStream) && ConnectorTypeHasTrait(type, BooleanPolyMono)) ||
           (!(m_portFlags & kPortDoubleStream) && ConnectorTypeHasTrait(type, DoublePolyMono));
}
