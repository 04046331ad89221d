/*
 * Finds a joystick by instance GUID and turns its SDL readings into the DirectInput layout. Open
 * and the listing build their GUIDs with the same function, so a GUID from the list matches in
 * Open while SDL reports the same devices. Poll refreshes SDL, then refills the whole state. The
 * joystick is usable only while the session is held, so it is closed before the session ends.
 */
#include "devices/controllers/CDirectInputDevices.h"

#include <cstring>
#include <string>

#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/win32/ThreadRoles.h"

namespace {

// 32-bit FNV-1a. The same text gives the same hash in every run, which std::hash does not promise
// and a lasting GUID needs.
std::uint32_t Fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The instance GUID of every attached device, by device index.
std::vector<GUID> InstanceGuids(const Sdl2Functions& sdl) {
    const int count = sdl.SDL_NumJoysticks();
    std::vector<GUID> guids;
    std::vector<std::string> pathless;  // device GUID bytes and name of the earlier devices without a path
    for (int i = 0; i < count; ++i) {
        const SDL_JoystickGUID device = sdl.SDL_JoystickGetDeviceGUID(i);
        const char* path = sdl.SDL_JoystickPathForIndex(i);
        std::string key;
        if (path && *path) {
            key = path;
        } else {
            const char* name = sdl.SDL_JoystickNameForIndex(i);
            // The length is given explicitly because the raw GUID bytes may contain zeros, which
            // would cut the string short.
            const std::string identity = std::string(reinterpret_cast<const char*>(device.data), sizeof device.data) +
                                         (name ? name : "");
            // Counts the earlier pathless devices with the same GUID and name: two alike called
            // "Pad" get the keys "Pad#0" and "Pad#1", so their hashes come from different texts.
            int same = 0;
            for (const std::string& earlier : pathless) same += earlier == identity ? 1 : 0;
            pathless.push_back(identity);
            key = (name ? std::string(name) : std::string()) + "#" + std::to_string(same);
        }
        std::uint8_t bytes[16];
        std::memcpy(bytes, device.data, sizeof bytes);
        const std::uint32_t hash = Fnv1a(key);
        // Lowest byte first: a hash of 0x11223344 puts 44 33 22 11 into bytes 12 to 15, which end
        // up in Data4[4] to Data4[7].
        for (int b = 0; b < 4; ++b) bytes[12 + b] = static_cast<std::uint8_t>(hash >> (8 * b));
        GUID guid{};
        // The first three fields are read as little-endian numbers. The top byte is widened to
        // unsigned before its shift, since a value of 128 or more would reach the sign bit of an
        // int.
        guid.Data1 = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
                     static_cast<std::uint32_t>(bytes[3]) << 24;
        guid.Data2 = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
        guid.Data3 = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
        std::memcpy(guid.Data4, bytes + 8, sizeof guid.Data4);
        guids.push_back(guid);
    }
    return guids;
}

bool SameGuid(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// Each step clockwise adds 4500, so right-down is 3 * 4500 = 13500. Centred and any combination
// not listed read as kPovCentred.
std::uint32_t PointOfView(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return DirectInputJoystickState::kPovCentred;
    }
}

}  // namespace

bool CDirectInputDevices::Open(const GUID* instance) {
    Close();
    if (!m_session.Begin()) return false;
    const Sdl2Functions& sdl = *m_session.Sdl();
    sdl.SDL_JoystickUpdate();
    int device = -1;
    if (!instance) {
        device = sdl.SDL_NumJoysticks() > 0 ? 0 : -1;
    } else {
        const std::vector<GUID> guids = InstanceGuids(sdl);
        for (std::size_t i = 0; i < guids.size() && device < 0; ++i)
            if (SameGuid(guids[i], *instance)) device = static_cast<int>(i);
    }
    if (device >= 0) m_joystick = sdl.SDL_JoystickOpen(device);
    // Covers an unmatched GUID, an empty device list and a failed open alike; Close left
    // m_joystick null above. The session is given back so that a failed Open holds nothing.
    if (!m_joystick) {
        m_session.End();
        return false;
    }
    return true;
}

void CDirectInputDevices::Close() {
    // Must come before End, after which Sdl() is null. Without an open joystick Sdl() is not
    // touched, so closing twice does no harm.
    if (m_joystick) m_session.Sdl()->SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_session.End();
}

std::optional<DirectInputJoystickState> CDirectInputDevices::Poll() {
    AssertOnGuiThread();
    if (!m_joystick) return std::nullopt;
    const Sdl2Functions& sdl = *m_session.Sdl();
    sdl.SDL_JoystickUpdate();
    if (!sdl.SDL_JoystickGetAttached(m_joystick)) return std::nullopt;

    const int axes = sdl.SDL_JoystickNumAxes(m_joystick);
    // SDL's axes are taken by number in this order: axis 2 is z, axis 6 the first slider.
    std::int32_t* const axisFields[8] = {&m_state.x,         &m_state.y,         &m_state.z,
                                         &m_state.rotationX, &m_state.rotationY, &m_state.rotationZ,
                                         &m_state.sliders[0], &m_state.sliders[1]};
    // Shifts SDL's signed range to 0 to 65535: -32768 becomes 0 and 32767 becomes 65535. A missing
    // axis counts as 0 and so reads 32768, the rest position.
    for (int a = 0; a < 8; ++a) *axisFields[a] = (a < axes ? sdl.SDL_JoystickGetAxis(m_joystick, a) : 0) + 32768;
    const int hats = sdl.SDL_JoystickNumHats(m_joystick);
    for (int h = 0; h < 4; ++h)
        m_state.pointOfView[h] = h < hats ? PointOfView(sdl.SDL_JoystickGetHat(m_joystick, h))
                                          : DirectInputJoystickState::kPovCentred;
    const int buttons = sdl.SDL_JoystickNumButtons(m_joystick);
    // The index is checked against the count first, so SDL is not asked for a button the device
    // lacks.
    for (int b = 0; b < 32; ++b)
        m_state.buttons[b] =
            b < buttons && sdl.SDL_JoystickGetButton(m_joystick, b) ? DirectInputJoystickState::kPressed : 0;
    return m_state;
}

bool ListDirectInputJoysticks(std::vector<std::string>& productNames, std::vector<std::string>& guidTexts) {
    productNames.clear();
    guidTexts.clear();
    SdlControllerSession session;
    if (!session.Begin()) return false;
    const Sdl2Functions& sdl = *session.Sdl();
    sdl.SDL_JoystickUpdate();
    const std::vector<GUID> guids = InstanceGuids(sdl);
    // Both lists grow together, so entry i of each is the same device; a nameless one gets an
    // empty name to keep them aligned.
    for (std::size_t i = 0; i < guids.size(); ++i) {
        const char* name = sdl.SDL_JoystickNameForIndex(static_cast<int>(i));
        productNames.emplace_back(qm::Utf8ToCp1252(name ? name : "").GetString());
        guidTexts.emplace_back(ClsidToString(guids[i]).GetString());
    }
    return true;
}
