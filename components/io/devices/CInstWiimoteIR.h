#pragma once
// Shows the four infrared dots the camera of a connected Wii Remote sees: input 0 is the remote's
// number in the WiimoteList; each trigger on it copies that remote's state as of its last tick.
// Output 0 says a remote was found, then per dot k (1 to 4) 3k-2 seen, 3k-1 x and 3k y (0 to 1).
// A dot fires while seen and once more as it leaves the view. Type 584.
#include <array>
#include <cstdint>

#include "core/CInst.h"

class IWiimote;

class CInstWiimoteIR : public CInst {
public:
    static constexpr std::int16_t kTypeId = 584;
    static constexpr int kDots = 4;

    CInstWiimoteIR(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnInputLinksChanged(WORD index) override;

private:
    void LookUp(TriggerId id);
    void Fire(WORD output, TriggerId id);

    // Only compared with null outside a trigger: the remote may be gone since.
    IWiimote* m_remote = nullptr;
    std::array<bool, kDots> m_visible{};
    std::array<bool, kDots> m_previousVisible{};
    std::array<float, kDots> m_x{};
    std::array<float, kDots> m_y{};
};
