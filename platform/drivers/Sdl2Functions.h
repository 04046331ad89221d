#pragma once
// SDL2's functions that the game-controller layer calls: the joystick and game-controller
// subsystems only (the library stands for the XInput and DirectInput roads here). The types are
// SDL's own header's.
#include <SDL2/SDL.h>

#include "platform/drivers/DriverFunctionTable.h"

#define QM_SDL2_FUNCTIONS(X)                                                                              \
    X(SDL_SetHint, SDL_bool, (const char* name, const char* value))                                       \
    X(SDL_WasInit, Uint32, (Uint32 flags))                                                                \
    X(SDL_InitSubSystem, int, (Uint32 flags))                                                             \
    X(SDL_QuitSubSystem, void, (Uint32 flags))                                                            \
    X(SDL_JoystickEventState, int, (int state))                                                           \
    X(SDL_GameControllerEventState, int, (int state))                                                     \
    X(SDL_JoystickUpdate, void, ())                                                                       \
    X(SDL_NumJoysticks, int, ())                                                                          \
    X(SDL_JoystickNameForIndex, const char*, (int deviceIndex))                                           \
    X(SDL_JoystickPathForIndex, const char*, (int deviceIndex))                                           \
    X(SDL_JoystickGetDeviceGUID, SDL_JoystickGUID, (int deviceIndex))                                     \
    X(SDL_JoystickGetDevicePlayerIndex, int, (int deviceIndex))                                           \
    X(SDL_JoystickGetDeviceInstanceID, SDL_JoystickID, (int deviceIndex))                                 \
    X(SDL_JoystickOpen, SDL_Joystick*, (int deviceIndex))                                                 \
    X(SDL_JoystickClose, void, (SDL_Joystick * joystick))                                                 \
    X(SDL_JoystickGetAttached, SDL_bool, (SDL_Joystick * joystick))                                       \
    X(SDL_JoystickNumAxes, int, (SDL_Joystick * joystick))                                                \
    X(SDL_JoystickNumHats, int, (SDL_Joystick * joystick))                                                \
    X(SDL_JoystickNumButtons, int, (SDL_Joystick * joystick))                                             \
    X(SDL_JoystickGetAxis, Sint16, (SDL_Joystick * joystick, int axis))                                   \
    X(SDL_JoystickGetHat, Uint8, (SDL_Joystick * joystick, int hat))                                      \
    X(SDL_JoystickGetButton, Uint8, (SDL_Joystick * joystick, int button))                                \
    X(SDL_IsGameController, SDL_bool, (int deviceIndex))                                                  \
    X(SDL_GameControllerOpen, SDL_GameController*, (int deviceIndex))                                     \
    X(SDL_GameControllerClose, void, (SDL_GameController * controller))                                   \
    X(SDL_GameControllerGetAttached, SDL_bool, (SDL_GameController * controller))                         \
    X(SDL_GameControllerGetButton, Uint8, (SDL_GameController * controller, SDL_GameControllerButton button)) \
    X(SDL_GameControllerGetAxis, Sint16, (SDL_GameController * controller, SDL_GameControllerAxis axis))  \
    X(SDL_GameControllerRumble, int,                                                                      \
      (SDL_GameController * controller, Uint16 lowFrequency, Uint16 highFrequency, Uint32 durationMs))

QM_DRIVER_FUNCTION_TABLE(Sdl2Functions, QM_SDL2_FUNCTIONS)

// The functions of the library LoadXInputDll opened, once it answered true; null before, or when
// the library was missing or lacked one of them (an SDL older than 2.24 lacks the device path).
const Sdl2Functions* GetSdl2Functions();
// The game controllers' loader's step after opening: all or none from its library (null: none).
bool ResolveSdl2Functions(void* library);
