#pragma once
// Publishes the Mem arriving on the attached input to generated code as a 48-byte block: address,
// byte length, number of floats, channels and the highest frame index (four floats). A Mem without
// samples or without a whole frame is published as no Mem (all zero), so code never reads it.
#include <cstdint>

#include "asm/CVar.h"

struct MemData;

// Whole frames of the Mem: bytes / 8 for two channels (code reads every count above 1 as two),
// bytes / 4 otherwise.
std::int64_t MemFrameCount(const MemData& mem);
// frames - 1 as a float never above it, so generated code that clamps an index to it stays
// inside the samples however large the Mem.
float MemLastFrameIndex(std::int64_t frames);

struct MemRefBlock {
    std::uint64_t addr;
    std::int64_t bytes;
    std::uint64_t nrfloats;
    std::int64_t channels;
    float limit[4];
};
static_assert(sizeof(MemRefBlock) == 48);

class CVarMemRef : public CVar {
public:
    CVarMemRef(CompiledCodeUnit* owner, const CString& name);

    std::int32_t GetInputIndex() const { return m_inputIndex; }
    void SetInputIndex(std::int32_t index) { m_inputIndex = index; }

    void WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) override;
    void WriteData(TriggerId id, std::uint8_t* const& dataArea) override;
    void Save(CArchive& ar) override;
    void Load(CArchive& ar, int version) override;
    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
    std::int32_t GetElementSize() const override { return 8; }
    std::int32_t GetByteSize() const override { return GetElementSize() * 6; }
    CString GetText() const override;

protected:
    CVarMemRef(CompiledCodeUnit* owner, const CString& name, CVarKind kind);

private:
    std::int32_t m_inputIndex = -1;
};
