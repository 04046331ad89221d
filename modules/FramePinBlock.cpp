/*
 * Lays a Value pin's memory out as a 4-byte count with the samples right behind it: 3 samples take
 * 4 + 12 = 16 bytes. A negative count becomes 0, which leaves a block holding just the count.
 */
#include "modules/FramePinBlock.h"

#include <cstring>

FramePinBlock::FramePinBlock(std::unique_ptr<IFrameHolder> holder, std::int32_t count)
    : m_holder(std::move(holder)), m_count(count < 0 ? 0 : count),
      m_storage(new unsigned char[sizeof(std::int32_t) + sizeof(float) * static_cast<std::size_t>(m_count)]()) {
    std::memcpy(m_storage.get(), &m_count, sizeof m_count);
}

float* FramePinBlock::Samples() { return reinterpret_cast<float*>(m_storage.get() + sizeof(std::int32_t)); }
