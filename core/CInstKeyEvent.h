#pragma once
// The common body of the key-down and key-up components: while input 0 is true the component is
// registered with its engine, and each key event it is told of goes out on its three outputs.
#include <cstdint>

#include "core/CInst.h"

class CInstKeyEvent : public CInst {
public:
    // Put on the engine's after-load list, so it registers once the schematic is complete.
    CInstKeyEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Stores the event and sends one fresh trigger id on outputs 0, 1 and 2.
    void OnKeyEvent(UINT keyCode, UINT repeatCount, UINT flags);
    bool IsEnabled() const { return m_enabled; }

protected:
    virtual void Register(CSynth& synth) = 0;
    virtual void Unregister(CSynth& synth) = 0;

private:
    void ApplyEnable();

    bool m_enabled = false;
    std::int32_t m_keyCode = 0;
    std::int32_t m_repeatCount = 0;
    std::int32_t m_flags = 0;
};
