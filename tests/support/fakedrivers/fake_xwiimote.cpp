// libxwiimote, faked: a monitor that lists the remotes fake_xwiimote_set_remotes names, device
// objects whose descriptor turns readable as the test pushes events (a pipe, one byte an event),
// the interfaces available and opened, the extension's name, and a remote that goes away
// (dispatch then fails with -ENODEV). Every call is logged.
#include <fcntl.h>
#include <unistd.h>
#include <xwiimote.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "FakeDriver.h"

namespace {

fakedriver::Library g_library;

// One state serves the monitor and all device objects; only the opened mask is kept per device.
// The functions hold lock while they touch it, and since std::mutex is not recursive, none may
// call another that locks while still holding it.
struct State {
    std::mutex lock;
    int remotes = 1;
    unsigned available = XWII_IFACE_CORE | XWII_IFACE_ACCEL | XWII_IFACE_IR;
    std::string extension = "none";
    std::deque<xwii_event> events;
    bool gone = false;
    // Both ends stay -1 until the first xwii_iface_new that succeeds. Later devices reuse the same
    // pipe.
    int pipe[2] = {-1, -1};
    int devices = 0;  // alive device objects
};

State& Fake() {
    static State state;
    return state;
}

// Index of the next remote to list. Its address doubles as the monitor handle, so a new monitor
// restarts the listing for any older one too.
int monitorToken;

}  // namespace

struct xwii_iface {
    unsigned opened = 0;
};

QM_FAKE_DRIVER_CONTROLS(xwiimote, g_library)

extern "C" {

// Returns the fake to a plugged-in remote without extension, but leaves the count of alive devices
// and the pipe itself as they are.
void fake_xwiimote_set_remotes(int count) {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    fake.remotes = count;
    fake.available = XWII_IFACE_CORE | XWII_IFACE_ACCEL | XWII_IFACE_IR;
    fake.extension = "none";
    fake.events.clear();
    fake.gone = false;
    if (fake.pipe[0] >= 0) {
        char drain[64];
        // The read end is non-blocking, so read returns -1 once the pipe is empty and the loop
        // ends.
        while (read(fake.pipe[0], drain, sizeof drain) > 0) {
        }
    }
}

// values: abs[0..3] x, y, z in turn (12 numbers), or the key's code and state for a key event.
void fake_xwiimote_push(unsigned type, const int* values) {
    xwii_event event{};
    event.type = type;
    // A key event needs two values. Other types may pass null, which leaves the zeroed payload.
    if (type == XWII_EVENT_KEY) {
        event.v.key.code = static_cast<unsigned>(values[0]);
        event.v.key.state = static_cast<unsigned>(values[1]);
    } else if (values) {
        // Row k starts at 3 * k: k = 2 takes values[6], values[7] and values[8].
        for (int k = 0; k < 4; ++k) event.v.abs[k] = {values[3 * k], values[3 * k + 1], values[3 * k + 2]};
    }
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    fake.events.push_back(event);
    // Before the first device there is no pipe, so the event is only queued. The negation uses the
    // result, which a plain void cast may not do enough to silence an unused-result warning.
    if (fake.pipe[1] >= 0) (void)!write(fake.pipe[1], "e", 1);
}

// The extension plugged in ("none" when taken out) with its interface available, then a watch event.
void fake_xwiimote_plug(const char* extension, unsigned interfaces) {
    {
        // The inner scope releases the lock before the push, which takes it again.
        State& fake = Fake();
        const std::lock_guard lock(fake.lock);
        fake.extension = extension;
        // The mask is rebuilt, not added to, so the interfaces of an earlier extension drop out.
        fake.available = XWII_IFACE_CORE | XWII_IFACE_ACCEL | XWII_IFACE_IR | interfaces;
    }
    fake_xwiimote_push(XWII_EVENT_WATCH, nullptr);
}

void fake_xwiimote_unplug_remote() {
    {
        State& fake = Fake();
        const std::lock_guard lock(fake.lock);
        // Unlike fake_xwiimote_go_away, dispatch goes on delivering events; only the available
        // mask tells that the interfaces went.
        fake.available = 0;
    }
    fake_xwiimote_push(XWII_EVENT_WATCH, nullptr);
}

void fake_xwiimote_go_away() {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    fake.gone = true;
    // The byte wakes a caller waiting on the descriptor, whose next dispatch then meets gone.
    if (fake.pipe[1] >= 0) (void)!write(fake.pipe[1], "g", 1);
}

int fake_xwiimote_devices() {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    return fake.devices;
}

xwii_monitor* xwii_monitor_new(bool poll, bool direct) {
    if (g_library.Call("xwii_monitor_new", 1, static_cast<int>(poll), static_cast<int>(direct)) == 0) return nullptr;
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    monitorToken = 0;
    return reinterpret_cast<xwii_monitor*>(&monitorToken);
}

char* xwii_monitor_poll(xwii_monitor* monitor) {
    int& next = *reinterpret_cast<int*>(monitor);
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    // With remotes = 2 the calls give /sys/fake/wiimote0, /sys/fake/wiimote1, then null. Each path
    // is a strdup copy that the caller frees.
    if (next >= fake.remotes) return nullptr;
    return strdup(("/sys/fake/wiimote" + std::to_string(next++)).c_str());
}

void xwii_monitor_unref(xwii_monitor*) { g_library.Call("xwii_monitor_unref", 0); }

int xwii_iface_new(xwii_iface** dev, const char* syspath) {
    const int result = static_cast<int>(g_library.Call("xwii_iface_new", 0, syspath));
    // A non-zero result leaves before a device is counted or *dev is written.
    if (result != 0) return result;
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    if (fake.pipe[0] < 0 && ::pipe2(fake.pipe, O_NONBLOCK | O_CLOEXEC) != 0) return -errno;
    ++fake.devices;
    *dev = new xwii_iface;
    return 0;
}

void xwii_iface_unref(xwii_iface* dev) {
    g_library.Call("xwii_iface_unref", 0);
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    --fake.devices;
    delete dev;
}

int xwii_iface_get_fd(xwii_iface*) {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    return fake.pipe[0];
}

int xwii_iface_watch(xwii_iface*, bool watch) {
    return static_cast<int>(g_library.Call("xwii_iface_watch", 0, static_cast<int>(watch)));
}

int xwii_iface_open(xwii_iface* dev, unsigned int ifaces) {
    const int result = static_cast<int>(g_library.Call("xwii_iface_open", 0, ifaces));
    // Only a successful open is recorded, and the mask keeps out flags that are not interfaces,
    // such as XWII_IFACE_WRITABLE.
    if (result == 0) dev->opened |= ifaces & XWII_IFACE_ALL;
    return result;
}

void xwii_iface_close(xwii_iface* dev, unsigned int ifaces) {
    g_library.Call("xwii_iface_close", 0, ifaces);
    dev->opened &= ~ifaces;
}

unsigned int xwii_iface_opened(xwii_iface* dev) { return dev->opened; }

unsigned int xwii_iface_available(xwii_iface*) {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    return fake.available;
}

int xwii_iface_dispatch(xwii_iface*, xwii_event* ev, size_t size) {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    char byte;
    // Checked before the queue, so events still waiting are withheld once the remote is gone. No
    // byte is read here, so the descriptor stays readable.
    if (fake.gone) return -ENODEV;
    if (fake.events.empty()) {
        // With no event left, leftover bytes are drained so that the descriptor stops reporting
        // readable.
        while (read(fake.pipe[0], &byte, 1) > 0) {
        }
        return -EAGAIN;
    }
    (void)!read(fake.pipe[0], &byte, 1);
    // Copies the smaller of the two sizes, so a caller's shorter buffer is not overrun.
    std::memcpy(ev, &fake.events.front(), size < sizeof(xwii_event) ? size : sizeof(xwii_event));
    fake.events.pop_front();
    return 0;
}

int xwii_iface_rumble(xwii_iface*, bool on) {
    return static_cast<int>(g_library.Call("xwii_iface_rumble", 0, static_cast<int>(on)));
}

int xwii_iface_set_led(xwii_iface*, unsigned int led, bool state) {
    return static_cast<int>(g_library.Call("xwii_iface_set_led", 0, led, static_cast<int>(state)));
}

int xwii_iface_get_extension(xwii_iface*, char** extension) {
    State& fake = Fake();
    const std::lock_guard lock(fake.lock);
    *extension = strdup(fake.extension.c_str());
    // Having no extension is a success too: the caller gets its own copy of "none" to free.
    return 0;
}

}  // extern "C"
