#pragma once
// A drop-down of six audio and view settings; output 0 reads the chosen one's value: the default
// zoom level (8), the engine's sample rate, or the running ASIO driver's preferred, smallest and
// largest buffer sizes and their granularity (0 unless ASIO runs). Choosing fires output 0. The
// record is the selector's.
#include "stream/CInstOptionSelector.h"

class CInstXSettings final : public CInstOptionSelector {
public:
    static constexpr float kDefaultZoomLevel = 8.0f;

    CInstXSettings(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

    void SelectOption(int i, bool fromUser) override;
    bool IsSelectionRefused(int i) override;
    CString GetEmptyText() override { return "<no devices>"; }
    float GetBodyHeight() override;

private:
    // The chosen setting's value; 0 for none.
    double SettingValue();
};
