#pragma once
// What the ASIO and DirectSound inputs share: a stream source with a drop-down of devices, whose
// built-in code (assembled once per process, a clone per component) plays the device's frames into
// its outputs per sample, compiled and given its data once per pass.
#include <cstdint>
#include <memory>
#include <string>

#include "stream/CInstOptionSelector.h"

class CompiledCodeUnit;

class CInstStreamDeviceIn : public CInstOptionSelector {
public:
    ~CInstStreamDeviceIn() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    CString GetEmptyText() override { return "<no devices>"; }

    CompiledCodeUnit* GetCodeUnit() const { return m_code.get(); }

protected:
    CInstStreamDeviceIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    // The cached unit of that name, assembled from the text the first time.
    void CloneCode(const char* name, const std::string& text);

    std::unique_ptr<CompiledCodeUnit> m_code;
    TriggerId m_allocationPass = 0xFFFFFFFF;

private:
    TriggerId m_dataPass = 0xFFFFFFFF;
    TriggerId m_compilePasses[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};
