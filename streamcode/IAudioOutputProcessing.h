#pragma once
// The mono linker of an audio output: the sound process of the section that ends in the output
// component, the section linked into two executable buffers (sample code and init code) over its
// data area, and the per-sample run inside every audio block. Each linked buffer is one function
// (sample counter, data area) in the Windows x64 convention: prologue, every component's early,
// default and late code (inputs first, then the engine's stream end points), the probe capture in
// the editing run mode, epilogue. The host, ASIO and DirectSound outputs derive from it and write
// each sample to their device.
#include <cstdint>
#include <memory>

#include "core/CInst.h"
#include "core/IAudioOutputSection.h"
#include "platform/win32/Types.h"

class CMonoSoundProcess;

// Data-area fields the linker writes.
constexpr std::int32_t kDataFramePosition = 0x1040;
constexpr std::int32_t kDataChannelMask = 0x1050;

class IAudioOutputProcessing : public IAudioOutputSection {
public:
    IAudioOutputProcessing();
    ~IAudioOutputProcessing() override;
    IAudioOutputProcessing(const IAudioOutputProcessing&) = delete;
    IAudioOutputProcessing& operator=(const IAudioOutputProcessing&) = delete;

    // The component whose inputs end the section; null leaves every operation without effect.
    virtual CInst* GetOwner() { return nullptr; }
    // A new zeroed area of the size with the mono defaults; the owner's current process too.
    virtual CMonoSoundProcess* CreateSoundProcess(std::int32_t size);
    CMonoSoundProcess* GetSoundProcess() override { return m_process.get(); }
    void ResetSoundProcess() override;
    // The four lane masks at 0x1050 all ones.
    virtual void ResetChannelMask();
    bool IsCodeReady() override { return m_codeReady; }
    // Links both buffers. Code that does not fit a buffer is reported (string 19230 for the sample
    // code, 19231 for the init code) and leaves the section not ready: it never runs truncated.
    virtual void BuildCode(TriggerId passId);
    // Offsets from the first free data offset, a new sound process (counter 0, all lanes active),
    // the code linked, the data initialised and the init code run.
    void Rebuild(TriggerId passId) override;
    void InitData(TriggerId passId) override;
    std::uint32_t GetSampleCounter() override { return static_cast<std::uint32_t>(m_sampleCounter); }
    // Once, unless the section is not ready or, in the editing run mode, a code fault is recorded.
    void RunInitCode() override;
    // Under the audio mutex: per sample the sample code, then WriteSample(start + k, channels). The
    // frame position goes into lane 0 of 0x1040 as a float and advances with the sample while the
    // transport plays. The counter folds back by 1,000,000,000 once it passes that value. Nothing
    // happens while the section is not ready.
    void ProcessSamples(std::int32_t start, std::int32_t frames, int channels, bool replace) override;
    // The device write of one sample; the base writes nothing.
    virtual void WriteSample(std::int32_t index, int channels) {
        (void)index;
        (void)channels;
    }
    // The process and both buffers go.
    void FreeCode();

    const BYTE* GetSampleCode() const { return m_sampleCode; }
    std::int32_t GetSampleCodeSize() const { return m_sampleCodeSize; }
    const BYTE* GetInitCode() const { return m_initCode; }
    std::int32_t GetInitCodeSize() const { return m_initCodeSize; }
    void SetSampleCounter(std::int32_t counter) { m_sampleCounter = counter; }

private:
    // One buffer: its stages in order, then the run-mode glue; false when the code did not fit.
    bool LinkBuffer(TriggerId passId, const int* stages, int stageCount, BYTE*& buffer, std::int32_t& size,
                    UINT overflowMessage);

    std::unique_ptr<CMonoSoundProcess> m_process;
    BYTE* m_sampleCode = nullptr;
    BYTE* m_initCode = nullptr;
    std::int32_t m_sampleCodeSize = 0;
    std::int32_t m_initCodeSize = 0;
    std::int32_t m_sampleCounter = 0;
    bool m_codeReady = false;
};
