#pragma once
// The base of the MIDI stream primitives: the component keeps its current value in a 16-byte
// block (the same value in all four lanes) that it rewrites when a matching MIDI message
// arrives, and its text copies the block into output 0 every sample. The block is written without
// a lock: a sample sees every lane either old or new.
#include <array>
#include <cstdint>
#include <memory>

#include "stream/CInstStreamBase.h"

class CInstStreamMidiValue : public CInstStreamBase {
public:
    // The four lanes the code copies.
    const std::array<float, 4>& GetLanes() const { return m_block->lanes; }

protected:
    CInstStreamMidiValue(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, const char* key);

    void SetValue(float value);

private:
    struct alignas(16) ValueBlock {
        std::array<float, 4> lanes{};
    };
    std::unique_ptr<ValueBlock> m_block;
};
