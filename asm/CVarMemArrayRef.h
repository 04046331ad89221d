#pragma once
// Publishes the MemArray arriving on the attached input to generated code: four tables of 256
// entries (addresses, channels, byte sizes, highest frame indexes), owned by the variable and
// shared by every data area, and a 64-bit block with the count and the tables' addresses.
#include <cstdint>
#include <memory>

#include "asm/CVarMemRef.h"

struct MemArrayRefBlock {
    std::int32_t iCount[4];
    float fLimit[4];
    std::uint64_t pChannels;
    std::uint64_t pAddresses;
    std::uint64_t pSizes;
    std::uint64_t pLimits;
};
static_assert(sizeof(MemArrayRefBlock) == 64);

class CVarMemArrayRef : public CVarMemRef {
public:
    static constexpr int kTableEntries = 256;

    struct alignas(16) Tables {
        const float* addresses[kTableEntries];
        std::int32_t channels[kTableEntries];
        std::int32_t sizes[kTableEntries];
        float limits[kTableEntries];
    };

    CVarMemArrayRef(CompiledCodeUnit* owner, const CString& name);
    ~CVarMemArrayRef() override;

    // Null until the first write that finds a MemArray.
    const Tables* GetTables() const { return m_tables.get(); }

    void WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) override;
    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
    std::int32_t GetByteSize() const override { return GetElementSize() * 8; }

private:
    std::unique_ptr<Tables> m_tables;
};
