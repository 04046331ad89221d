#pragma once
// Publishes the Mem arriving on the attached input to generated code as a 48-byte block: address,
// byte length, number of floats, channels and the highest frame index (four floats).
#include <cstdint>

#include "asm/CVar.h"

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
