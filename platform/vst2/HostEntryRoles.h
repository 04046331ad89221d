#pragma once
// The thread each host entry of an effect may come on, and which of the effect's engine locks the
// entry holds for its whole call. The record's entry points read this table at the door; an
// opcode the table does not list comes on any thread and is answered without a lock.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/vst2/VstAbi.h"

enum class HostThreadRole : std::uint8_t {
    AudioThread,  // the host's audio thread only; the entry locks per slice itself
    AnyThread,    // whichever thread the host calls from
    GuiThread,    // the editor's thread (the editor calls)
};

// The record's entry points other than the dispatcher, under ids that no opcode uses.
enum HostEntryPoint : VstInt32 {
    kEntryProcess = -1,
    kEntryProcessReplacing = -2,
    kEntrySetParameter = -3,
    kEntryGetParameter = -4,
};

// What an entry holds from before the call until after it.
enum class HostEntryLock : std::uint8_t {
    None,
    Engine,        // it reads or changes the schematic or its values
    EngineUpdate,  // it may also open an update bracket of the engine (a program change)
};

struct HostEntryRole {
    VstInt32 entry;  // a dispatcher opcode or a HostEntryPoint
    const char* name;
    HostThreadRole role;
    HostEntryLock lock;
};

std::span<const HostEntryRole> HostEntryRoles();
// Null for an entry the table does not list.
const HostEntryRole* FindHostEntryRole(VstInt32 entry);
