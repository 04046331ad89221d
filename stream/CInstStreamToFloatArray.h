#pragma once
// Records one, two, four or eight mono streams (types 233, 553, 554, 555) into rings of a settable
// length and, on a trigger, sends each ring out as a float array, oldest sample first. The rings
// are allocated once at their largest, so a length change never allocates on the audio side; the
// snapshot and the length change take the audio mutex, so the code never sees a length that does
// not match its counter and a snapshot is one moment of all channels.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstStreamValueEndPoint.h"

class CInstStreamToFloatArray : public CInstStreamValueEndPoint {
public:
    static constexpr std::int32_t kMaxLength = 44100;
    static constexpr std::int32_t kInitialLength = 1024;
    static constexpr int kMaxChannels = 8;

    CInstStreamToFloatArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamToFloatArray() override;

    CString GetCaption() override;
    CString GetDescription() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;

    int GetChannelCount() const { return m_channels; }
    std::int32_t GetLength() const { return m_length; }
    // The cache key of the code for a channel count.
    static std::string CodeKey(int channels);

private:
    void SetLength(TriggerId id);
    void Snapshot(TriggerId id);

    std::unique_ptr<float[]> m_live;
    std::unique_ptr<float[]> m_copy;
    int m_channels;
    // Read and written by the code through bound constants: they stay where they are.
    std::int32_t m_counter = 0;
    std::int32_t m_length = kInitialLength;
    std::array<std::vector<float>, kMaxChannels> m_arrays;
};
