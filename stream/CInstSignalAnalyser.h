#pragma once
// A measuring tool for poly stream code (type 145). A trigger on input 2 compiles the stream code
// that feeds its poly input 0 into two executable buffers of its own (init and per sample), runs
// it in one temporary voice with only lane 0 active, input 1 samples long, outside any poly
// section, and offers lane 0 of the input per sample (output 0), the processor cycles of each
// call (output 2) and a listing of both buffers (output 1). A voices component that meets it
// leaves it out of its section.
#include <cstdint>
#include <vector>

#include "core/CInst.h"
#include "platform/win32/Types.h"
#include "streamcode/IPolyStreamEndPoint.h"

class CInstSignalAnalyser : public CInst, public IPolyStreamEndPoint {
public:
    static constexpr std::int32_t kBufferSize = 120000;
    // Compiled code from this many bytes on is reported.
    static constexpr std::int32_t kWarningSize = 90000;
    // A sample count beyond this runs this many samples.
    static constexpr std::int32_t kMaxSamples = 1 << 24;

    CInstSignalAnalyser(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstSignalAnalyser() override;

    void DetachLinks() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    // 0 for every output.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    bool HasOwnSection() override { return true; }
    bool IsActive() override { return true; }

    bool IsReady() const { return m_ready; }
    std::int32_t GetSampleCount() const { return m_sampleCount; }
    const std::vector<float>& GetValues() const { return m_values; }
    const std::vector<float>& GetCycles() const { return m_cycles; }

private:
    void CompileAndInit(TriggerId passId);
    // False when the code does not fit the buffer; the buffer then returns at once.
    bool LinkBuffer(TriggerId passId, BYTE* buffer, std::int32_t& length, bool sample);
    void Analyse(std::uint8_t* data, std::int32_t dataSize, TriggerId passId);
    CString GetListing() const;

    BYTE* m_sampleCode = nullptr;
    std::int32_t m_sampleCodeCapacity = 0;
    BYTE* m_initCode = nullptr;
    std::int32_t m_initCodeCapacity = 0;
    std::int32_t m_sampleCodeLength = 0;
    std::int32_t m_initCodeLength = 0;
    bool m_sampleCodeFits = false;
    bool m_initCodeFits = false;
    bool m_ready = false;
    std::int32_t m_sampleCount = 256;
    std::vector<float> m_values;
    std::vector<float> m_cycles;
    TriggerId m_relinkPass = 0xFFFFFFFF;
};
