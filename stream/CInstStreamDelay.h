#pragma once
// A delay line of 1 to 262,143 frames set by the Int input 1, on float streams. The output is read
// in the early stage and the input stored in the late one, so the output lags by the delay plus
// one sample and can close a feedback loop. The line lives in the data area of each sound process,
// so every poly voice has its own; a new delay or a rebuild clears it.
#include <cstdint>
#include <string>

#include "stream/CInstStreamBase.h"

class CInstStreamDelay : public CInstStreamBase {
public:
    CInstStreamDelay(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The delay in frames the code reads.
    std::int32_t GetDelayFrames() const { return m_delayBytes / m_frameBytes; }

    static constexpr std::int32_t kFrames = 262144;

protected:
    CInstStreamDelay(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, std::int32_t frameBytes,
                     const char* key, const std::string& text);

private:
    void UpdateDelay(TriggerId id);

    std::int32_t m_frameBytes;
    std::int32_t m_delayBytes;
};
