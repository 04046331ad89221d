#pragma once
// One engine for every exported plug-in file in a process. Each exported file is a whole copy of
// the engine, opened by the host with symbols of its own (RTLD_LOCAL), but libruby is one library,
// loaded once, that runs one interpreter for one copy. So the first copy to make an instance
// serves the instances of every later copy of the same build: a later copy's entry only passes its
// file's path on, and all their Ruby code runs on the one interpreter thread. The copies meet in a
// slot the dynamic loader keeps once per process (plugin/PluginEntry.cpp), which needs no engine
// symbol shared between them. A copy of another build keeps its own engine; libruby goes to the
// copy that claims it first, the other's Ruby is refused with a message.
#include <atomic>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

// What a copy offers the others. The layout is fixed: a new one needs a slot of a new name.
struct EngineRendezvousTable {
    std::uint32_t size = sizeof(EngineRendezvousTable);
    // 0: the build is unknown, and the copy is never shared.
    std::uint32_t buildIdSize = 0;
    std::uint8_t buildId[64] = {};
    // An instance of the schematic appended to the exported file at libraryPath; null when none.
    AEffect* (*createInstance)(audioMasterCallback host, const char* libraryPath) = nullptr;
};

struct EngineRendezvousSlot {
    // The copy that serves; set once.
    std::atomic<const EngineRendezvousTable*> server{nullptr};
    // The copy whose thread runs libruby; set once.
    std::atomic<const EngineRendezvousTable*> rubyOwner{nullptr};
};

// The linker's build id of the library that holds the address; false (size 0) without one.
bool ReadBuildId(const void* addressInLibrary, EngineRendezvousTable& table);
// Same layout and same build: each can make the other's instances.
bool IsSameBuild(const EngineRendezvousTable& a, const EngineRendezvousTable& b);
// The copy that makes this copy's instances: the one that came first when it is of the same
// build, else this one. The first caller is published as the server.
const EngineRendezvousTable& ServingEngine(EngineRendezvousSlot& slot, const EngineRendezvousTable& own);
// True for the one copy that may start libruby in this process.
bool ClaimLibRuby(EngineRendezvousSlot& slot, const EngineRendezvousTable& own);
