#pragma once
// One running instance of compiled stream code: its data area and the parties tied to it. Code
// units register so their variables' data can be written into the area; value outputs register
// as remove listeners so they forget the process when it is reset or destroyed. Creation, Reset
// and destruction run under the audio mutex.
#include <cstdint>
#include <set>

#include "asm/CodeUnitUsers.h"
#include "core/IRemoveListener.h"
#include "core/StreamValueBinding.h"
#include "streamcode/CProcessDataArea.h"

class CSynth;

class CMonoSoundProcess : public CodeUnitSoundProcess, public IBoundValueProcess {
public:
    // The channel global id lanes start at -1; header fields outside a small area are not written.
    CMonoSoundProcess(CSynth* synth, std::int32_t size);
    ~CMonoSoundProcess() override;
    CMonoSoundProcess(const CMonoSoundProcess&) = delete;
    CMonoSoundProcess& operator=(const CMonoSoundProcess&) = delete;

    // True when the unit was not registered yet. Called by CompiledCodeUnit::AddSoundProcess.
    bool AddCodeUnit(CompiledCodeUnit* unit) override;
    void RemoveCodeUnit(CompiledCodeUnit* unit) override;
    std::uint8_t* GetDataArea() override { return m_dataArea.GetBlock(); }

    void AddRemoveListener(IRemoveListener<CMonoSoundProcess>* listener);
    // A listener going away before the process withdraws itself here.
    void RemoveRemoveListener(IRemoveListener<CMonoSoundProcess>* listener) override;
    void WriteValueLanes(std::int32_t offset, float value) override { m_dataArea.WriteFourLanes(offset, value); }
    // Tells the listeners (not while the engine is being destroyed), then lets go of them and of
    // the code units.
    void Reset();

    CSynth* GetSynth() const { return m_synth; }
    CProcessDataArea& GetDataAreaRecord() { return m_dataArea; }
    std::int32_t GetDataSize() const { return m_dataArea.GetSize(); }
    const std::set<IRemoveListener<CMonoSoundProcess>*>& GetRemoveListeners() const { return m_listeners; }
    const std::set<CompiledCodeUnit*>& GetCodeUnits() const { return m_codeUnits; }

private:
    CSynth* m_synth;
    CProcessDataArea m_dataArea;
    std::set<IRemoveListener<CMonoSoundProcess>*> m_listeners;
    std::set<CompiledCodeUnit*> m_codeUnits;
};
