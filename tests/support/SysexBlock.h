#pragma once
// A SysEx block in the form MidiMessage::InitSysex takes over.
#include <algorithm>
#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/MidiMessage.h"

#include "platform/win32/Types.h"

inline std::unique_ptr<BYTE[]> SysexBlock(std::initializer_list<BYTE> bytes) {
    auto block = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.get());
    return block;
}

// A whole SysEx of the given length (at least 2): F0, data bytes that differ along the dump, F7.
inline std::vector<BYTE> SysexDump(std::size_t length) {
    std::vector<BYTE> dump(length);
    dump.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < length; ++i) dump[i] = static_cast<BYTE>(i & 0x7F);
    dump.back() = 0xF7;
    return dump;
}

// A message holding its own copy of the bytes.
inline MidiMessage Sysex(const std::vector<BYTE>& bytes) {
    auto block = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(block.get(), bytes.data(), bytes.size());
    MidiMessage message;
    message.InitSysex(std::move(block), static_cast<std::uint32_t>(bytes.size()));
    return message;
}
