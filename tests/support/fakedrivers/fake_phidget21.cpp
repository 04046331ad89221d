// The Phidgets library phidget21, faked: the functions every Phidgets component calls (open in
// its three forms, close, delete, the device id, the attach and detach handlers), each logged
// with its arguments; results are 0 (success) unless scripted. A test makes a handle with
// fake_phidget21_create, sets the device id it reports with fake_phidget21_set_device_id, finds its name
// in the log with fake_phidget21_name, and
// plays the library's own threads with fake_phidget21_fire_attach / _fire_detach, which call the
// registered handler on the caller's thread. Built a second time without CPhidget_getDeviceID
// (QM_FAKE_WITHOUT_GETDEVICEID) for the incomplete-library case.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "FakeDriver.h"

namespace {

using Handler = int (*)(void* handle, void* user);

struct FakeHandle {
    int deviceId = 0;
    Handler onAttach = nullptr;
    void* attachUser = nullptr;
    Handler onDetach = nullptr;
    void* detachUser = nullptr;
};

fakedriver::Library g_library;
std::mutex g_handlesMutex;
// Handles are kept until the process ends, so a handler fired after a delete finds no freed one.
std::vector<std::unique_ptr<FakeHandle>> g_handles;

FakeHandle* AsFake(void* handle) { return static_cast<FakeHandle*>(handle); }

// A handle in the log: "h" and its number in order of creation from 1.
std::string Id(void* handle) {
    std::lock_guard lock(g_handlesMutex);
    for (std::size_t i = 0; i < g_handles.size(); ++i)
        if (g_handles[i].get() == handle) return "h" + std::to_string(i + 1);
    return handle ? "unknown" : "null";
}

int Fire(void* handle, bool attach) {
    Handler handler = nullptr;
    void* user = nullptr;
    {
        std::lock_guard lock(g_handlesMutex);
        FakeHandle* fake = AsFake(handle);
        if (!fake) return -1;
        handler = attach ? fake->onAttach : fake->onDetach;
        user = attach ? fake->attachUser : fake->detachUser;
    }
    return handler ? handler(handle, user) : -1;
}

}  // namespace

QM_FAKE_DRIVER_CONTROLS(phidget21, g_library)

extern "C" {

void* fake_phidget21_create() {
    std::lock_guard lock(g_handlesMutex);
    g_handles.push_back(std::make_unique<FakeHandle>());
    return g_handles.back().get();
}

void fake_phidget21_set_device_id(void* handle, int id) {
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(handle)) fake->deviceId = id;
}

// The handle as the log names it ("h1" for the first made).
const char* fake_phidget21_name(void* handle) {
    static thread_local std::string name;
    name = Id(handle);
    return name.c_str();
}

// The handler's result; -1 when none is registered.
int fake_phidget21_fire_attach(void* handle) { return Fire(handle, true); }
int fake_phidget21_fire_detach(void* handle) { return Fire(handle, false); }

int CPhidget_open(void* phid, int serialNumber) {
    return static_cast<int>(g_library.Call("CPhidget_open", 0, Id(phid), serialNumber));
}

int CPhidget_openRemote(void* phid, int serial, const char* serverID, const char* password) {
    return static_cast<int>(g_library.Call("CPhidget_openRemote", 0, Id(phid), serial, serverID, password));
}

int CPhidget_openRemoteIP(void* phid, int serial, const char* address, int port, const char* password) {
    return static_cast<int>(g_library.Call("CPhidget_openRemoteIP", 0, Id(phid), serial, address, port, password));
}

int CPhidget_close(void* phid) { return static_cast<int>(g_library.Call("CPhidget_close", 0, Id(phid))); }

int CPhidget_delete(void* phid) { return static_cast<int>(g_library.Call("CPhidget_delete", 0, Id(phid))); }

#ifndef QM_FAKE_WITHOUT_GETDEVICEID
int CPhidget_getDeviceID(void* phid, int* deviceID) {
    const int result = static_cast<int>(g_library.Call("CPhidget_getDeviceID", 0, Id(phid)));
    std::lock_guard lock(g_handlesMutex);
    if (deviceID) *deviceID = AsFake(phid) ? AsFake(phid)->deviceId : 0;
    return result;
}
#endif

int CPhidget_set_OnAttach_Handler(void* phid, Handler fptr, void* userPtr) {
    const int result = static_cast<int>(
        g_library.Call("CPhidget_set_OnAttach_Handler", 0, Id(phid), reinterpret_cast<const void*>(fptr), userPtr));
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(phid)) {
        fake->onAttach = fptr;
        fake->attachUser = userPtr;
    }
    return result;
}

int CPhidget_set_OnDetach_Handler(void* phid, Handler fptr, void* userPtr) {
    const int result = static_cast<int>(
        g_library.Call("CPhidget_set_OnDetach_Handler", 0, Id(phid), reinterpret_cast<const void*>(fptr), userPtr));
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(phid)) {
        fake->onDetach = fptr;
        fake->detachUser = userPtr;
    }
    return result;
}

}  // extern "C"
