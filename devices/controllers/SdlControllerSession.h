#pragma once
// One user's hold on SDL's joystick and game-controller subsystems (SDL counts the holds, so the
// subsystems quit with the last one, ours or the host's). Before the first start it sets the hint
// that keeps SDL's signal handlers out (ours stay) and the one that keeps controller input coming
// when another window has the focus. When nobody in the process used SDL's events before, their
// controller kinds are switched off: this layer reads state, and nobody would drain the queue.
//
// The main thread only, as every caller of the controller layer.
#include "platform/drivers/Sdl2Functions.h"

class SdlControllerSession {
public:
    SdlControllerSession() = default;
    ~SdlControllerSession() { End(); }
    SdlControllerSession(const SdlControllerSession&) = delete;
    SdlControllerSession& operator=(const SdlControllerSession&) = delete;

    // True while held (also when held before); false when LoadXInputDll has not loaded SDL or the
    // subsystems would not start.
    bool Begin();
    void End();
    // SDL's functions while held; null otherwise.
    const Sdl2Functions* Sdl() const { return m_sdl; }

private:
    const Sdl2Functions* m_sdl = nullptr;
};
