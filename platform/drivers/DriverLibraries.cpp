/*
 * Turns a component's request for a Windows driver library into an open Linux library whose
 * functions have been taken. A Load function picks its fixed entry in g_loaders, RunDriverLoader
 * opens that entry's names through kNames, and the first handle goes to the entry's resolve step,
 * which fills the table the component then reads. No outcome is cached here: each call opens and
 * resolves again, so a later call may answer differently. What lasts between calls is the warned
 * flags and the test folder.
 */
#include "platform/drivers/DriverLibraries.h"

#include <dlfcn.h>
#include <strings.h>

#include <array>

#include "platform/ResourceTable.h"
#include "platform/drivers/Ftdi1Functions.h"
#include "platform/drivers/LabJackUdFunctions.h"
#include "platform/drivers/M3apiFunctions.h"
#include "platform/drivers/Phidget21Functions.h"
#include "platform/drivers/Sdl2Functions.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

namespace {

using Kind = DriverLibraryName::Kind;

// The expected functions are ones the device components call first.
constexpr DriverLibraryName kNames[] = {
    {"FTD2XX.dll", Kind::Opened, "libftdi1.so.2", "ftdi_new"},
    {"labjackud.dll", Kind::Opened, "liblabjackud.so", "OpenLabJack"},
    {"LabJackWUSB.dll", Kind::LoadedWithPrevious, nullptr, nullptr},
    {"theowl.dll", Kind::Missing, nullptr, nullptr},
    {"theowl_api.dll", Kind::Missing, nullptr, nullptr},
    {"tenxhid.dll", Kind::Missing, nullptr, nullptr},
    {"phidget21.dll", Kind::Opened, "libphidget21.so.0", "CPhidget_open"},
    {"xinput9_1_0.dll", Kind::Opened, "libSDL2-2.0.so.0", "SDL_GameControllerOpen"},
    {"m3api.dll", Kind::Opened, "libm3api.so.2", "xiOpenDevice"},
    // The camera's functions are bound to the 64-bit name; the same library here.
    {"m3apiX64.dll", Kind::Opened, "libm3api.so.2", "xiOpenDevice"},
};

std::string g_testFolder;

void* OpenLinuxLibrary(const DriverLibraryName& name) {
    // A bare name leaves the search to the system, while a name with a slash is opened as that
    // path alone: folder fakes gives fakes/libm3api.so.2. The row must have a linuxName, as the
    // Opened ones do.
    const std::string path = g_testFolder.empty() ? std::string(name.linuxName) : g_testFolder + "/" + name.linuxName;
    // RTLD_NOW makes a library with unresolved functions fail here instead of at some later call
    // into it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // A library of that name without the function is not the driver (and stays loaded, unused).
    if (name.expectedSymbol && !dlsym(library, name.expectedSymbol)) return nullptr;
    return library;
}

constexpr const char* kFtd2xx[] = {"FTD2XX.dll"};
constexpr const char* kLabJack[] = {"labjackud.dll", "LabJackWUSB.dll"};
constexpr const char* kOwl[] = {"theowl.dll", "theowl_api.dll", "tenxhid.dll"};
constexpr const char* kPhidgets[] = {"phidget21.dll"};
constexpr const char* kXInput[] = {"xinput9_1_0.dll"};
constexpr const char* kXimea[] = {"m3api.dll"};

// The Load functions below pick their entry by index, so a change of order here must be made there
// too.
std::array<DriverLoader, 6> g_loaders{{
    {kFtd2xx, 19210, false, &ResolveFtdi1Functions},
    {kLabJack, 19211, false, &ResolveLabJackUdFunctions},
    {kOwl, 19214},
    {kPhidgets, 19215, false, &ResolvePhidget21Functions},
    {kXInput, 19218, false, &ResolveSdl2Functions},
    {kXimea, 19219, false, &ResolveM3apiFunctions},
}};

}  // namespace

std::span<const DriverLibraryName> DriverLibraryNames() { return kNames; }

const DriverLibraryName* FindDriverLibraryName(const char* windowsName) {
    if (!windowsName) return nullptr;
    // By reference, because OpenDriverLibrary steps back one row from the returned pointer, which
    // a copy would not allow.
    for (const DriverLibraryName& name : kNames)
        if (strcasecmp(name.windowsName, windowsName) == 0) return &name;
    return nullptr;
}

void* OpenDriverLibrary(const char* windowsName) {
    const DriverLibraryName* name = FindDriverLibraryName(windowsName);
    if (!name) return nullptr;
    switch (name->kind) {
    case Kind::Opened:
        return OpenLinuxLibrary(*name);
    case Kind::LoadedWithPrevious:
        // LabJackWUSB.dll steps back to labjackud.dll and so opens liblabjackud.so again; the very
        // first row has nothing before it and answers null.
        return name == kNames ? nullptr : OpenDriverLibrary((name - 1)->windowsName);
    case Kind::Missing:
        return nullptr;
    }
    return nullptr;
}

bool RunDriverLoader(DriverLoader& loader, bool warn, bool warnOnce) {
    bool loaded = true;
    void* first = nullptr;
    for (const char* library : loader.libraries) {
        void* opened = OpenDriverLibrary(library);
        if (!opened) {
            loaded = false;
            break;
        }
        if (!first) first = opened;
    }
    // Also run after a failed open, with null, so that the step can drop functions it took on an
    // earlier call.
    if (loader.resolveFunctions && !loader.resolveFunctions(loaded ? first : nullptr)) loaded = false;
    if (loaded) return true;
    if (!warn) return false;
    // With warnOnce set, a loader that has warned stays quiet; a failure with warn clear returned
    // above and did not use up that one message.
    if (warnOnce && loader.warned) return false;
    loader.warned = true;
    CString text;
    qm::resources::LoadResourceString(loader.messageId, text);
    AfxMessageBox(text, MB_OK);
    return false;
}

bool LoadFtd2xxDll(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[0], warn, warnOnce); }
bool LoadLabJackDlls(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[1], warn, warnOnce); }
bool LoadOwlDlls(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[2], warn, warnOnce); }
bool LoadPhidgetsDll(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[3], warn, warnOnce); }
bool LoadXInputDll(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[4], warn, warnOnce); }
bool LoadXimeaDll(bool warn, bool warnOnce) { return RunDriverLoader(g_loaders[5], warn, warnOnce); }

void SetDriverLibraryFolderForTests(const std::string& folder) {
    g_testFolder = folder;
    // The function tables keep their contents until a loader runs again, so a test calls the
    // loader after changing the folder.
    for (DriverLoader& loader : g_loaders) loader.warned = false;
}
