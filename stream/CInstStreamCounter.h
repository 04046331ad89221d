#pragma once
// A sample counter on float streams: 0, 1, 2 ... from the last trigger on input 0. The count
// lives in each sound process's data area, so every poly voice counts from its own start; the
// mono count is mirrored into the component, so a rebuild carries on where it was. A reset only
// raises a reset number that the code compares every sample, so it is never lost to a sample in
// flight.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "stream/CInstStreamBase.h"

class CInstStreamCounter : public CInstStreamBase {
public:
    CInstStreamCounter(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;

protected:
    CInstStreamCounter(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, std::size_t laneBytes,
                       const char* key, const std::string& text);

private:
    // The mono count, the next value to send, in four float or four double lanes.
    alignas(16) std::array<std::uint8_t, 32> m_block{};
    std::atomic<std::int32_t> m_resets{0};
    std::size_t m_blockBytes;
};
