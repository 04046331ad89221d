#pragma once
// The camera API's functions that the camera component calls (results: 0 is success).
#include <cstdint>

#include "platform/drivers/DriverFunctionTable.h"

// The camera's handle, opaque here.
using XimeaHandle = void*;

// The leading fields of the API's image descriptor, which the camera fills in: the caller sets
// size (64) and leaves the buffer null and its size 0, and the API points the buffer at its own
// memory, valid until the next grab.
struct XimeaImage {
    std::uint32_t size = 64;
    void* buffer = nullptr;
    std::uint32_t bufferSize = 0;
    std::int32_t format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t rest[32] = {};
};
static_assert(sizeof(XimeaImage) == 64);

// Parameter value kinds of xiSetParam.
constexpr std::int32_t kXimeaParamInt = 0;
constexpr std::int32_t kXimeaParamFloat = 1;

#define QM_M3API_FUNCTIONS(X)                                                                          \
    X(xiOpenDevice, int, (std::uint32_t index, XimeaHandle* handle))                                    \
    X(xiCloseDevice, int, (XimeaHandle handle))                                                          \
    X(xiSetParam, int, (XimeaHandle handle, const char* name, void* value, std::uint32_t size,         \
                        std::int32_t type))                                                              \
    X(xiGetImage, int, (XimeaHandle handle, std::uint32_t timeoutMs, XimeaImage* image))

QM_DRIVER_FUNCTION_TABLE(M3apiFunctions, QM_M3API_FUNCTIONS)

// The functions of the library LoadXimeaDll opened, once it answered true; null before, or when
// the library was missing or lacked one of them.
const M3apiFunctions* GetM3apiFunctions();
// The camera loader's step after opening: all or none from its library (null: none).
bool ResolveM3apiFunctions(void* library);
