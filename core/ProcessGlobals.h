#pragma once
// State that exists once per process, from library load to unload.
#include <atomic>
#include <cstdint>
#include <map>

#include "platform/RunMode.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Sync.h"

class CInstStreamAsioIn;
class CInstStreamAsioOut;
class IComponentEngine;

// Written into every header and archive, and used to read in-memory copies back.
constexpr std::int16_t SchematicFormatVersion() { return 160; }
// The oldest version the module file reader accepts.
constexpr std::int16_t MinSchematicFormatVersion() { return 78; }

// The engine's process-wide lock (recursive); waits without time limit. Never destroyed: the
// threads of instances a host never closed still take it while the exit handlers run.
extern CMutex& AudioMutex;
void LockAudioMutex();
void UnlockAudioMutex();

// What the host said of itself when the plug-in started; never cleared once known.
extern CString HostVendorName;
extern CString HostProductName;
extern std::int32_t HostVendorVersion;
extern bool HostInfoKnown;

// Component type id -> toolbox shortcut letter.
extern const std::map<int, char> PrimitiveShortcutKeys;

// 0 stopped, 1 DirectSound running, 2 ASIO running.
extern std::int32_t AudioState;
extern CInstStreamAsioIn* ActiveAsioInput;
extern CInstStreamAsioOut* ActiveAsioOutput;
extern IComponentEngine* AsioOwnerEngine;
// While above 0, CInst::DetachLinks does nothing and a destroyed module neither stops nor leaves its
// parent's stop/start list; raised with DepthScope.
extern std::atomic<int> DetachSuppressionDepth;
// Set while MIDI from the host or a device is being delivered.
extern bool ExternalEventInProgress;
// While set (the default) the editing window takes the keyboard focus when the pointer moves over
// it; the export commands clear it so that their dialogs keep the focus.
extern bool SchematicWindowTakesFocus;
