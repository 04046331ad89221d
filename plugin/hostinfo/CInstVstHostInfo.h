#pragma once
// The host's vendor, product and vendor version for the schematic. Until the plug-in has told
// the process what its host is, the inputs stand in for them and pass through to the outputs.
#include <cstdint>

#include "core/CInst.h"

class CInstVstHostInfo : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1117;
    CInstVstHostInfo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstVstHostInfo() override;

    // Process-wide: stores the host's answers and sends them out of every registered component.
    static void SetHostInfo(const CString& product, const CString& vendor, std::int32_t version);

    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    void SendAll();
};
