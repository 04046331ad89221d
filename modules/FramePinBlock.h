#pragma once
// The memory behind a Value pin of the external-DLL component: the pin's Frame holder and the
// sample block that the Frame and the called library share. Both slots of the pin point at the
// block's count, which the samples follow (QmDllFrame).
#include <cstdint>
#include <memory>

#include "core/FrameValueBridge.h"

class FramePinBlock {
public:
    // Zeroed samples.
    FramePinBlock(std::unique_ptr<IFrameHolder> holder, std::int32_t count);
    FramePinBlock(const FramePinBlock&) = delete;
    FramePinBlock& operator=(const FramePinBlock&) = delete;

    // What the slots hold.
    void* SlotPointer() { return m_storage.get(); }
    std::int32_t GetCount() const { return m_count; }
    float* Samples();
    IFrameHolder* GetHolder() const { return m_holder.get(); }
    // A block made again for another sample count keeps the pin's Frame.
    std::unique_ptr<IFrameHolder> TakeHolder() { return std::move(m_holder); }

private:
    std::unique_ptr<IFrameHolder> m_holder;
    std::int32_t m_count;
    std::unique_ptr<unsigned char[]> m_storage;
};
