#pragma once
// Vendor driver libraries that some device components talk through. None is linked: a component
// calls its loader before it first touches its device, and the loader opens the Linux library
// that stands for each Windows driver library by name with dlopen (RTLD_NOW | RTLD_LOCAL), never
// closing it. When one is missing, or lacks the function it must export, the loader answers false
// and, the first time it is asked to warn, shows its message once; the component then leaves its
// device alone. The OWL bridge's libraries have nothing here that could run them: always missing.
//
// Main thread only.
#include <span>
#include <string>

#include "platform/win32/Types.h"

// One Windows driver library and what stands for it here.
struct DriverLibraryName {
    enum class Kind {
        Opened,             // the Linux library is opened
        LoadedWithPrevious, // part of the previous row's library here: loaded when it is
        Missing,            // nothing can run it here
    };
    const char* windowsName;
    Kind kind;
    const char* linuxName;       // Kind::Opened only
    const char* expectedSymbol;  // a function the library must export
};

// Every Windows name the device components use, each once; looked up ignoring case.
std::span<const DriverLibraryName> DriverLibraryNames();
// Null for a name that is not listed.
const DriverLibraryName* FindDriverLibraryName(const char* windowsName);

// The open handle of the library that stands for the Windows name (a reference counted by the
// system loader, never released); null when it is missing, lacks its expected function, cannot
// run here or is not listed. A row loaded with the previous one answers that row's handle.
void* OpenDriverLibrary(const char* windowsName);

// A loader: its libraries in order, its message's string resource, whether it has warned, and
// the step that takes the functions its components call from its first library (none: nothing
// to take). That step is given null when a library did not open.
struct DriverLoader {
    std::span<const char* const> libraries;
    UINT messageId;
    bool warned = false;
    bool (*resolveFunctions)(void* firstLibrary) = nullptr;
};
// Opens the libraries in order, stopping at the first that fails, then takes the functions; true
// when all opened and every function was there.
// Otherwise false, and when warn is set and the loader has not warned or warnOnce is clear, marks
// it warned and shows its message (an empty text when the resource is missing) with an OK button.
bool RunDriverLoader(DriverLoader& loader, bool warn, bool warnOnce);

// The six loaders. Callers pass the same value twice; true unless their component says otherwise.
bool LoadFtd2xxDll(bool warn, bool warnOnce);     // DMX output; message 19210
bool LoadLabJackDlls(bool warn, bool warnOnce);   // LabJack; 19211
bool LoadOwlDlls(bool warn, bool warnOnce);       // OWL bridge; 19214
bool LoadPhidgetsDll(bool warn, bool warnOnce);   // Phidgets; 19215
bool LoadXInputDll(bool warn, bool warnOnce);     // game controllers; 19218
bool LoadXimeaDll(bool warn, bool warnOnce);      // Ximea cameras; 19219

// Tests: the libraries are looked for in this folder only (its dummy libraries, built in the
// tree), whatever the machine has installed; empty restores the system's search. Also forgets
// which loaders have warned, as a new process would.
void SetDriverLibraryFolderForTests(const std::string& folder);
