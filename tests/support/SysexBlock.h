#pragma once
// A SysEx block in the form MidiMessage::InitSysex takes over.
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "platform/win32/Types.h"

inline std::unique_ptr<BYTE[]> SysexBlock(std::initializer_list<BYTE> bytes) {
    auto block = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.get());
    return block;
}
