/*
 * Ties one data area to the listeners and code units that must hear when it goes. Both sets hold
 * plain pointers that are not owned here, and the destructor goes through Reset, so both ways of
 * ending tell them alike.
 */
#include "streamcode/CMonoSoundProcess.h"

#include <cstring>

#include "asm/CompiledCodeUnit.h"
#include "core/IComponentEngine.h"

CMonoSoundProcess::CMonoSoundProcess(CSynth* synth, std::int32_t size) : m_synth(synth) {
    m_dataArea.Allocate(size);
    // Sixteen 0xFF bytes make four lanes of integer -1.
    if (m_dataArea.Holds(kDataChannelGlobalId, 16))
        std::memset(m_dataArea.GetBlock() + kDataChannelGlobalId, 0xFF, 16);
}

CMonoSoundProcess::~CMonoSoundProcess() { Reset(); }

bool CMonoSoundProcess::AddCodeUnit(CompiledCodeUnit* unit) { return m_codeUnits.insert(unit).second; }

void CMonoSoundProcess::RemoveCodeUnit(CompiledCodeUnit* unit) { m_codeUnits.erase(unit); }

void CMonoSoundProcess::AddRemoveListener(IRemoveListener<CMonoSoundProcess>* listener) {
    m_listeners.insert(listener);
}

void CMonoSoundProcess::RemoveRemoveListener(IRemoveListener<CMonoSoundProcess>* listener) {
    m_listeners.erase(listener);
}

void CMonoSoundProcess::Reset() {
    // Taken out first: a listener or unit may call back to withdraw itself.
    std::set<IRemoveListener<CMonoSoundProcess>*> listeners;
    listeners.swap(m_listeners);
    // Without a synth the listeners are still told; code units below are told even while the
    // engine is being destroyed.
    if (!(m_synth && AsEngine(m_synth)->IsDestroying()))
        for (IRemoveListener<CMonoSoundProcess>* listener : listeners) listener->OnRemove(this);
    std::set<CompiledCodeUnit*> units;
    units.swap(m_codeUnits);
    for (CompiledCodeUnit* unit : units) unit->RemoveSoundProcess(this);
}
