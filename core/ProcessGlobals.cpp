#include "core/ProcessGlobals.h"

// The objects with constructors are defined in the order the library builds them at load (and
// destroys them in reverse at unload); a process-wide object added later goes in at its place.

CString HostVendorName;
CString HostProductName;
std::int32_t HostVendorVersion = 0;
bool HostInfoKnown = false;

CMutex& AudioMutex = *new CMutex;
// A thread waiting for the user or for another thread lets the audio go on meanwhile.
[[maybe_unused]] static const bool AudioMutexReleasedWhileWaiting = (SetLockReleasedWhileWaiting(&AudioMutex), true);

void LockAudioMutex() { AudioMutex.Lock(INFINITE); }
void UnlockAudioMutex() { AudioMutex.Unlock(); }

const std::map<int, char> PrimitiveShortcutKeys = {
    {236, 'A'}, {406, 'B'}, {154, 'C'}, {29, 'D'},  {1110, 'E'}, {11, 'F'},  {1191, 'G'}, {138, 'I'},
    {1, 'M'},   {139, 'O'}, {1192, 'P'}, {22, 'Q'}, {402, 'R'},  {88, 'S'},  {401, 'T'},  {17, 'Z'},
};

std::int32_t AudioState = 0;
CInstStreamAsioIn* ActiveAsioInput = nullptr;
CInstStreamAsioOut* ActiveAsioOutput = nullptr;
IComponentEngine* AsioOwnerEngine = nullptr;
bool ExternalEventInProgress = false;
bool SchematicWindowTakesFocus = true;
std::atomic<int> DetachSuppressionDepth{0};
