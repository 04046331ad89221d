/*
 * Each write pulls the MemArray from the attached input, refills the table entries for its Mems
 * and copies the block into the data area. Lane 0 does all of it and the other lanes do nothing,
 * because the block is not divided into lanes. The tables are allocated by the first write that
 * finds a list and kept afterwards, so their addresses stay the same from then on.
 */
#include "asm/CVarMemArrayRef.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "asm/CodeInputPulls.h"
#include "asm/MemData.h"

CVarMemArrayRef::CVarMemArrayRef(CompiledCodeUnit* owner, const CString& name)
    : CVarMemRef(owner, name, CVarKindMemArrayRef) {}

CVarMemArrayRef::~CVarMemArrayRef() = default;

void CVarMemArrayRef::WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) {
    if (lane != 0) return;
    MemArrayRefBlock block{};
    CConnectorBase* connector = GetConnector();
    MemArray* list = PullCodeInputMemArray(connector, id);
    // Without tables the block stays zero, as for a missing input.
    if (list && !m_tables) m_tables.reset(new (std::nothrow) Tables{});
    if (list && m_tables) {
        Tables& tables = *m_tables;
        // A list of 300 Mems publishes a count of 256. Entries from count upwards keep what an
        // earlier, longer list left in them, so readers must stay below iCount.
        const int count = static_cast<int>(std::min<std::size_t>(list->size(), kTableEntries));
        for (int i = 0; i < count; ++i) {
            const MemData* entry = (*list)[static_cast<std::size_t>(i)];
            // A Mem without a whole frame is listed as a missing one.
            const std::int64_t frames = entry ? MemFrameCount(*entry) : 0;
            const MemData* mem = frames > 0 ? entry : nullptr;
            tables.addresses[i] = mem ? mem->data : nullptr;
            tables.channels[i] = mem ? mem->channels : 0;
            tables.sizes[i] = mem ? mem->byteLength : 0;
            tables.limits[i] = mem ? MemLastFrameIndex(frames) : 0.0f;
        }
        for (int l = 0; l < 4; ++l) {
            block.iCount[l] = count;
            // An empty list publishes a limit of -1 with table addresses set; a missing list
            // publishes 0 and null addresses.
            block.fLimit[l] = static_cast<float>(count) - 1.0f;
        }
        block.pChannels = reinterpret_cast<std::uintptr_t>(tables.channels);
        block.pAddresses = reinterpret_cast<std::uintptr_t>(tables.addresses);
        block.pSizes = reinterpret_cast<std::uintptr_t>(tables.sizes);
        block.pLimits = reinterpret_cast<std::uintptr_t>(tables.limits);
    }
    std::memcpy(DataStart(dataArea), &block, sizeof(block));
}

std::unique_ptr<CVar> CVarMemArrayRef::Clone(CompiledCodeUnit* target) const {
    // The clone starts without tables and allocates its own on its first write.
    auto clone = std::make_unique<CVarMemArrayRef>(target, GetName());
    clone->SetDataOffset(GetDataOffset());
    CopyReferencesTo(*clone);
    return clone;
}
