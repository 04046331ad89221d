/*
 * Takes and gives back one hold on SDL's controller subsystems, at most one per session however
 * often Begin is called.
 */
#include "devices/controllers/SdlControllerSession.h"

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

}  // namespace

bool SdlControllerSession::Begin() {
    if (m_sdl) return true;
    const Sdl2Functions* sdl = GetSdl2Functions();
    if (!sdl) return false;
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Asked before the start, because SDL's joystick subsystem brings the event subsystem up with
    // it.
    const bool eventsUnused = sdl->SDL_WasInit(SDL_INIT_EVENTS) == 0;
    if (sdl->SDL_InitSubSystem(kSubsystems) != 0) return false;
    if (eventsUnused) {
        sdl->SDL_JoystickEventState(SDL_IGNORE);
        sdl->SDL_GameControllerEventState(SDL_IGNORE);
    }
    // Set only after success, so End never quits a hold that was not taken.
    m_sdl = sdl;
    return true;
}

void SdlControllerSession::End() {
    if (!m_sdl) return;
    m_sdl->SDL_QuitSubSystem(kSubsystems);
    m_sdl = nullptr;
}
