/*
 * Drives one Wii Remote through libxwiimote, which is loaded at run time. Connecting claims the
 * first free remote and starts a reader thread that turns the library's events into a collected
 * state and change flags, then calls the callback on that thread. The owner's thread picks both up
 * with RefreshState and reads the public copy. One lock guards the states, the pending flags and
 * the extension, another the device and the library calls on it; the code never holds both at
 * once. A lost remote only ends the reader, and its device is given back by the next Disconnect.
 */
#include "devices/wiimote/XwiimoteWiimote.h"

#include <dlfcn.h>
#include <poll.h>
#include <xwiimote.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <set>
#include <stop_token>
#include <utility>

#include "core/threads/CWorkerThread.h"

// The pointer types come from the library's header through decltype, so a signature cannot drift
// from the declaration it was compiled against.
struct XwiimoteWiimote::Api {
    void* library = nullptr;
    decltype(&xwii_monitor_new) monitorNew = nullptr;
    decltype(&xwii_monitor_poll) monitorPoll = nullptr;
    decltype(&xwii_monitor_unref) monitorUnref = nullptr;
    decltype(&xwii_iface_new) ifaceNew = nullptr;
    decltype(&xwii_iface_unref) ifaceUnref = nullptr;
    decltype(&xwii_iface_get_fd) getFd = nullptr;
    decltype(&xwii_iface_watch) watch = nullptr;
    decltype(&xwii_iface_open) open = nullptr;
    decltype(&xwii_iface_close) close = nullptr;
    decltype(&xwii_iface_opened) opened = nullptr;
    decltype(&xwii_iface_available) available = nullptr;
    decltype(&xwii_iface_dispatch) dispatch = nullptr;
    decltype(&xwii_iface_rumble) rumble = nullptr;
    decltype(&xwii_iface_set_led) setLed = nullptr;
    decltype(&xwii_iface_get_extension) getExtension = nullptr;
};

// Allocated by ConnectFirstAvailable and deleted by Disconnect, except when a reader that did not
// end may still be using it.
struct XwiimoteWiimote::Device {
    xwii_iface* iface = nullptr;
    std::string path;
};

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The remotes held by an object of this process, by their sysfs path: each is held by one object.
std::mutex heldLock;
std::set<std::string>& HeldPaths() {
    static std::set<std::string> held;
    return held;
}

// Test and insertion happen under one lock, so two objects scanning at the same time cannot both
// get a path.
bool Claim(const std::string& path) {
    const std::lock_guard lock(heldLock);
    return HeldPaths().insert(path).second;
}

void Release(const std::string& path) {
    const std::lock_guard lock(heldLock);
    HeldPaths().erase(path);
}

constexpr unsigned kBaseInterfaces = XWII_IFACE_CORE | XWII_IFACE_ACCEL | XWII_IFACE_IR;

// The library's key codes to the bits of the button word.
int ButtonBit(unsigned code) {
    switch (code) {
    case XWII_KEY_LEFT: return 0;
    case XWII_KEY_RIGHT: return 1;
    case XWII_KEY_DOWN: return 2;
    case XWII_KEY_UP: return 3;
    case XWII_KEY_PLUS: return 4;
    case XWII_KEY_TWO: return 8;
    case XWII_KEY_ONE: return 9;
    case XWII_KEY_B: return 10;
    case XWII_KEY_A: return 11;
    case XWII_KEY_MINUS: return 12;
    case XWII_KEY_HOME: return 15;
    // Read drops such keys without a notification.
    default: return -1;
    }
}

// Equal arguments above zero give 45 degrees; atan2 also accepts an x of 0.
float Degrees(float y, float x) { return std::atan2(y, x) * 180.0f / std::numbers::pi_v<float>; }

wiimote::Extension ExtensionNamed(const char* name) {
    using wiimote::Extension;
    if (!name || std::strcmp(name, "none") == 0) return Extension::kNone;
    if (std::strcmp(name, "nunchuk") == 0) return Extension::kNunchuk;
    if (std::strcmp(name, "classic") == 0) return Extension::kClassicController;
    if (std::strcmp(name, "balanceboard") == 0) return Extension::kBalanceBoard;
    if (std::strcmp(name, "motionp") == 0) return Extension::kMotionPlus;
    // A name not listed still counts as an extension, so HasExtension answers true for it.
    return Extension::kOther;
}

}  // namespace

XwiimoteWiimote::XwiimoteWiimote(std::string library) : m_library(std::move(library)) {}

XwiimoteWiimote::~XwiimoteWiimote() { Disconnect(); }

const XwiimoteWiimote::Api* XwiimoteWiimote::Load() {
    // Runs once per object, and a failed load is final too: later calls return null without trying
    // again.
    std::call_once(m_loadOnce, [this] {
        void* library = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        auto api = std::make_unique<Api>();
        api->library = library;
        const bool bound =
            Bind(library, "xwii_monitor_new", api->monitorNew) && Bind(library, "xwii_monitor_poll", api->monitorPoll) &&
            Bind(library, "xwii_monitor_unref", api->monitorUnref) && Bind(library, "xwii_iface_new", api->ifaceNew) &&
            Bind(library, "xwii_iface_unref", api->ifaceUnref) && Bind(library, "xwii_iface_get_fd", api->getFd) &&
            Bind(library, "xwii_iface_watch", api->watch) && Bind(library, "xwii_iface_open", api->open) &&
            Bind(library, "xwii_iface_close", api->close) && Bind(library, "xwii_iface_opened", api->opened) &&
            Bind(library, "xwii_iface_available", api->available) &&
            Bind(library, "xwii_iface_dispatch", api->dispatch) && Bind(library, "xwii_iface_rumble", api->rumble) &&
            Bind(library, "xwii_iface_set_led", api->setLed) &&
            Bind(library, "xwii_iface_get_extension", api->getExtension);
        // All or nothing: m_api is set only with every pointer bound, which is why the calls
        // elsewhere do not test them.
        if (!bound) {
            dlclose(library);
            return;
        }
        m_api = std::move(api);
    });
    return m_api.get();
}

bool XwiimoteWiimote::IsAvailable() { return Load() != nullptr; }

// Notify reads both fields on the reader thread without a lock, so the callback has to be set
// before ConnectFirstAvailable starts that thread.
void XwiimoteWiimote::SetChangeCallback(ChangeCallback callback, unsigned mask) {
    m_callback = std::move(callback);
    m_mask = mask;
}

bool XwiimoteWiimote::ConnectFirstAvailable() {
    if (IsConnected()) return true;
    Disconnect();  // a remote whose connection was lost
    const Api* api = Load();
    if (!api) return false;
    // Created without watching for new devices, the monitor lists the remotes present and then
    // returns null, which ends the loop.
    xwii_monitor* monitor = api->monitorNew(false, false);
    if (!monitor) return false;
    Device* found = nullptr;
    while (char* listed = api->monitorPoll(monitor)) {
        std::string path(listed);
        std::free(listed);
        // Once a remote is found the loop goes on only to free the remaining paths; testing found
        // first keeps them from being claimed.
        if (found || !Claim(path)) continue;
        xwii_iface* iface = nullptr;
        if (api->ifaceNew(&iface, path.c_str()) != 0) {
            Release(path);
            continue;
        }
        // Rumble needs the core interface opened writable. Each failure from here back undoes the
        // claim, leaving the remote available to other objects.
        if (api->open(iface, kBaseInterfaces | XWII_IFACE_WRITABLE) != 0) {
            api->ifaceUnref(iface);
            Release(path);
            continue;
        }
        // Makes the library report hotplug changes as XWII_EVENT_WATCH, from which Read learns of
        // extensions and of a remote that has gone.
        api->watch(iface, true);
        found = new Device{iface, path};
    }
    api->monitorUnref(monitor);
    if (!found) return false;

    {
        // Cleared before the reader exists, so nothing of an earlier remote shows up in the first
        // refresh.
        const std::lock_guard lock(m_stateLock);
        m_collected = WiimoteState{};
        m_public = WiimoteState{};
        m_pending = 0;
        m_extension = wiimote::Extension::kNone;
    }
    {
        const std::lock_guard lock(m_deviceLock);
        m_device = found;
        m_reportType = wiimote::kReportCoreAccelIr;
    }
    // Set before the start, because the reader may lose the remote at once and these lines would
    // then overwrite what it recorded.
    m_lost = false;
    m_connected = true;
    m_wake.Reset();
    m_reader = std::make_unique<CWorkerThread>("XwiimoteWiimote");
    if (!m_reader->Start([this](std::stop_token token) { Read(std::move(token)); })) {
        // Also closes the device and releases its path, which are already in place by now.
        Disconnect();
        return false;
    }
    return true;
}

void XwiimoteWiimote::Disconnect() {
    bool readerGone = true;
    if (m_reader) {
        // The reader is stopped before m_deviceLock is taken: it needs that lock for each
        // dispatch, so waiting for it with the lock held could deadlock.
        readerGone = m_reader->Stop() != CWorkerThread::StopResult::Abandoned;
        if (readerGone) m_reader.reset();
    }
    m_connected = false;
    const std::lock_guard lock(m_deviceLock);
    if (!m_device) return;
    // A reader that did not end may still use the library's object: it is left to it.
    if (readerGone) {
        m_api->close(m_device->iface, XWII_IFACE_ALL);
        m_api->ifaceUnref(m_device->iface);
        // Released only after the interface is closed, so no other object can claim a remote that
        // is still open here. With an abandoned reader the path stays claimed.
        Release(m_device->path);
        delete m_device;
    }
    m_device = nullptr;
}

bool XwiimoteWiimote::IsConnected() { return m_connected; }

// Disconnect leaves this flag as it is; only the next successful search for a remote clears it.
bool XwiimoteWiimote::ConnectionLost() { return m_lost; }

void XwiimoteWiimote::SetLeds(unsigned mask) {
    const std::lock_guard lock(m_deviceLock);
    if (!m_device) return;
    // Bit 0 belongs to LED 1, so a mask of 5 lights LEDs 1 and 3 and turns 2 and 4 off.
    for (unsigned led = 0; led < 4; ++led) m_api->setLed(m_device->iface, XWII_LED(led + 1), (mask >> led) & 1);
}

void XwiimoteWiimote::SetRumble(bool on) {
    const std::lock_guard lock(m_deviceLock);
    if (m_device) m_api->rumble(m_device->iface, on);
}

void XwiimoteWiimote::SetReportType(int type) {
    const std::lock_guard lock(m_deviceLock);
    // Kept even without a device, but connecting sets the type back to kReportCoreAccelIr, so a
    // different type has to be set after connecting.
    m_reportType = type;
    ApplyInterfaces();
}

// The caller must hold m_deviceLock. Only the difference between the open and the wanted
// interfaces is touched, so accelerometer and camera keep running while the nunchuk is added or
// removed.
void XwiimoteWiimote::ApplyInterfaces() {
    if (!m_device) return;
    xwii_iface* iface = m_device->iface;
    unsigned wanted = kBaseInterfaces;
    // The nunchuk is opened only if it is present at this moment. A change of extension does not
    // lead here, so one plugged in later takes another SetReportType.
    if (m_reportType == wiimote::kReportCoreAccelIrExtension) wanted |= m_api->available(iface) & XWII_IFACE_NUNCHUK;
    const unsigned opened = m_api->opened(iface) & XWII_IFACE_ALL;
    if (opened & ~wanted) m_api->close(iface, opened & ~wanted);
    if (wanted & ~opened) m_api->open(iface, (wanted & ~opened) | XWII_IFACE_WRITABLE);
}

// The kernel driver initialises an extension as it is plugged in.
void XwiimoteWiimote::InitialiseExtension() {}

bool XwiimoteWiimote::ExtensionReadyForInitialisation() { return false; }

wiimote::Extension XwiimoteWiimote::ExtensionType() {
    const std::lock_guard lock(m_stateLock);
    return m_extension;
}

bool XwiimoteWiimote::HasExtension() { return ExtensionType() != wiimote::Extension::kNone; }

// State and flags are taken under one lock. The reader stores a value before it raises the flag,
// so a refresh in between may already show the new value and report it next time, but no change
// goes unreported.
unsigned XwiimoteWiimote::RefreshState() {
    const std::lock_guard lock(m_stateLock);
    m_public = m_collected;
    return std::exchange(m_pending, 0u);
}

// Needs no lock on the owner's thread: the reader writes only m_collected, and m_public changes
// only in RefreshState and on connecting.
const WiimoteState& XwiimoteWiimote::State() { return m_public; }

// A failed query counts as no extension. The library allocates the name, so it is freed here after
// the comparison.
wiimote::Extension XwiimoteWiimote::ReadExtension() {
    const std::lock_guard lock(m_deviceLock);
    if (!m_device) return wiimote::Extension::kNone;
    char* name = nullptr;
    if (m_api->getExtension(m_device->iface, &name) != 0) return wiimote::Extension::kNone;
    const wiimote::Extension extension = ExtensionNamed(name);
    std::free(name);
    return extension;
}

// Pending flags collect every change, also those outside the callback's mask. The callback gets a
// copy and runs after the lock is released, so it may itself call methods that take m_stateLock.
void XwiimoteWiimote::Notify(unsigned changes) {
    WiimoteState state;
    {
        const std::lock_guard lock(m_stateLock);
        m_pending |= changes;
        state = m_collected;
    }
    if (m_callback && (changes & m_mask)) m_callback(changes & m_mask, state);
}

void XwiimoteWiimote::Read(std::stop_token token) {
    // A stop request signals the wake descriptor, which ends the poll below at once.
    const std::stop_callback wake(token, [this] { m_wake.Signal(); });
    int descriptor;
    xwii_iface* iface;
    {
        const std::lock_guard lock(m_deviceLock);
        // The pointer can be kept for the whole run because Disconnect frees the interface only
        // after this thread has ended.
        iface = m_device->iface;
        descriptor = m_api->getFd(iface);
    }
    // Reports an extension only when it differs from the last one known. A nunchuk swapped for a
    // classic controller gives disconnected, then connected; a nunchuk arriving adds
    // kNunchukChanged after that.
    auto extensionChanged = [this](wiimote::Extension now) {
        wiimote::Extension before;
        {
            const std::lock_guard lock(m_stateLock);
            before = std::exchange(m_extension, now);
        }
        if (before == now) return;
        if (before != wiimote::Extension::kNone) Notify(wiimote::kExtensionDisconnected);
        if (now == wiimote::Extension::kNone) return;
        Notify(wiimote::kExtensionConnected);
        if (now == wiimote::Extension::kNunchuk) Notify(wiimote::kNunchukChanged);
    };
    // Leaves the device open, since the thread cannot wait for its own end; Disconnect does the
    // clean-up.
    auto lose = [this] {
        m_connected = false;
        m_lost = true;
    };

    // The owner hears of the connection first, then of an extension that was already plugged in.
    Notify(wiimote::kConnected);
    extensionChanged(ReadExtension());
    while (!token.stop_requested()) {
        pollfd waits[2] = {{descriptor, POLLIN, 0}, {m_wake.Descriptor(), POLLIN, 0}};
        // The 100 ms limit bounds the delay of a stop when there is no wake descriptor to poll.
        if (poll(waits, m_wake.Descriptor() >= 0 ? 2 : 1, 100) < 0) {
            if (errno == EINTR) continue;
            lose();
            return;
        }
        if (token.stop_requested()) return;
        // Takes events until the library answers -EAGAIN. The device lock is held for one dispatch
        // at a time, so SetLeds and SetRumble get their turn between events.
        for (;;) {
            xwii_event event{};
            int result;
            {
                const std::lock_guard lock(m_deviceLock);
                result = m_api->dispatch(iface, &event, sizeof event);
            }
            if (result == -EAGAIN) break;
            if (result < 0) {
                lose();
                return;
            }
            switch (event.type) {
            case XWII_EVENT_KEY: {
                const int bit = ButtonBit(event.v.key.code);
                if (bit < 0) break;
                {
                    const std::lock_guard lock(m_stateLock);
                    const auto mask = static_cast<std::uint16_t>(1u << bit);
                    // A key state other than 0 sets the bit: A is bit 11, so pressing it adds
                    // 0x0800 and releasing it removes just that.
                    m_collected.buttons = event.v.key.state ? (m_collected.buttons | mask) : (m_collected.buttons & ~mask);
                }
                Notify(wiimote::kButtonsChanged);
                break;
            }
            case XWII_EVENT_ACCEL: {
                const float x = event.v.abs[0].x / kUnitsPerG, y = event.v.abs[0].y / kUnitsPerG,
                            z = event.v.abs[0].z / kUnitsPerG;
                {
                    const std::lock_guard lock(m_stateLock);
                    m_collected.accelX = x;
                    m_collected.accelY = y;
                    m_collected.accelZ = z;
                    // The angles come from gravity: with y at 0 and z at 1 g the pitch is 0
                    // degrees, with y equal to z and positive it is 45.
                    m_collected.pitch = Degrees(y, z);
                    m_collected.roll = Degrees(x, z);
                }
                Notify(wiimote::kAccelChanged);
                break;
            }
            case XWII_EVENT_IR: {
                {
                    const std::lock_guard lock(m_stateLock);
                    for (int dot = 0; dot < 4; ++dot) {
                        const xwii_event_abs& seen = event.v.abs[dot];
                        WiimoteState::IrDot& out = m_collected.ir[dot];
                        out.found = xwii_event_ir_is_valid(&seen);
                        // The divisors are the highest camera coordinates, so 1023 across and 767
                        // down both become 1. A dot that is not seen is set to 0 rather than left
                        // at its last place.
                        out.x = out.found ? seen.x / 1023.0f : 0.0f;
                        out.y = out.found ? seen.y / 767.0f : 0.0f;
                    }
                }
                Notify(wiimote::kIrChanged);
                break;
            }
            case XWII_EVENT_WATCH: {
                unsigned available;
                {
                    const std::lock_guard lock(m_deviceLock);
                    // The lock ends with this block because ReadExtension below takes it again.
                    available = m_api->available(iface);
                }
                // Without the core interface the remote itself is gone; any other hotplug change
                // can only concern the extension, which is read anew.
                if (!(available & XWII_IFACE_CORE)) {
                    lose();
                    return;
                }
                extensionChanged(ReadExtension());
                break;
            }
            default: break;
            }
        }
    }
}
