#pragma once
// Records a mono stream into a ring of 4096 samples and sends the newest of them to Ruby as a
// Frame on its Value output: after every audio block (1034), or for the sample count that arrives
// on its request input (1036). A stream end point of its engine.
#include <cstdint>
#include <memory>

#include "ruby/StreamFrameFeed.h"
#include "stream/CInstStreamValueEndPoint.h"

class CInstStreamToRuby : public CInstStreamValueEndPoint {
public:
    static constexpr std::int16_t kTypeId = 1034;
    static constexpr std::int16_t kRequestTypeId = 1036;
    static constexpr std::int32_t kRingLength = 4096;

    CInstStreamToRuby(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamToRuby() override;

    CString GetCaption() override;
    CString GetDescription() override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
    // Active only when what its output reaches is.
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void OnBlockEnd(int frames) override;

    // The newest n samples (at most the ring), oldest first, sent at the engine's event time;
    // nothing for n below 1.
    void SendFrame(std::int64_t n);

    const float* GetRing() const { return m_ring.get(); }
    std::int32_t GetWriteCounter() const { return m_writeCounter; }

private:
    StreamFrameFeed::Handle m_feed;
    // Written by the code through bound constants: they stay where they are.
    std::unique_ptr<float[]> m_ring;
    std::int32_t m_writeCounter = 0;
};
