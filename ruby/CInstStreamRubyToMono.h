#pragma once
// Plays the samples Ruby sends as a Frame or an Array through a ring of 8192 samples, one sample
// per audio sample, new samples placed to end a largest block after the read position. A buffered
// input of its engine; of type 1035 (no input, no stream) it asks Ruby for the next samples with
// each block's frame count.
#include <cstdint>

#include "core/SynthListeners.h"
#include "stream/CInstStreamBase.h"

class CInstStreamRubyToMono : public CInstStreamBase, public IBufferedInput {
public:
    static constexpr std::int16_t kTypeId = 1033;
    static constexpr std::int16_t kRequestTypeId = 1035;
    static constexpr std::int32_t kRingLength = 8192;

    CInstStreamRubyToMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamRubyToMono() override;

    CString GetCaption() override;
    CString GetDescription() override;
    void Start() override;
    void Stop() override;
    void ReattachLinks() override;
    void OnBlockStart(int frames) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

    const float* GetRing() const { return m_ring; }
    std::int32_t GetReadCounter() const;
    std::int32_t GetLargestBlock() const { return m_largestBlock; }
    std::int32_t GetWriteIndex() const { return m_writeIndex; }

private:
    void RegisterBufferedInput();
    void UnregisterBufferedInput();
    // Where n new samples start: a largest block after the read position, less n, in the ring.
    std::int32_t PlacementFor(std::int32_t n) const;

    std::int32_t m_writeIndex = 0;
    std::int32_t m_largestBlock = 256;
    std::int32_t m_ringLength = kRingLength;
    // The ring and the read counter are the code's, through bound constants.
    float m_ring[kRingLength] = {};
    std::int32_t m_readCounter = 0;
    bool m_registered = false;
};
