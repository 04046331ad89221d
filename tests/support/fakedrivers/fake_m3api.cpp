// The camera API m3api, faked: open, close, parameters and grabs, each logged with its arguments
// (a parameter's value as the int or float its type names); results are 0 unless scripted. A
// grab fills the descriptor from fake_m3api_set_image (a buffer of width × height × 4 bytes of
// the fake's own) or fake_m3api_set_frame (given pixels, a reported buffer size); a grab whose result is scripted non-zero leaves the buffer null. Built a second
// time without xiGetImage (QM_FAKE_WITHOUT_GETIMAGE) for the incomplete-library case.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FakeDriver.h"

namespace {

// The leading fields of the API's image descriptor.
struct Image {
    std::uint32_t size;
    void* buffer;
    std::uint32_t bufferSize;
    std::int32_t format;
    std::uint32_t width;
    std::uint32_t height;
};

fakedriver::Library g_library;
std::mutex g_imageMutex;
std::vector<std::uint8_t> g_pixels;
std::uint32_t g_width = 0;
std::uint32_t g_height = 0;
std::int32_t g_format = 0;
int g_camera = 0;  // its address is the handle
std::uint32_t g_reportedSize = 0;
bool g_reportSize = false;  // set_frame's size instead of the buffer's

}  // namespace

QM_FAKE_DRIVER_CONTROLS(m3api, g_library)

extern "C" {

// The next grabs' image: every pixel's four bytes are the fill byte.
void fake_m3api_set_image(std::uint32_t width, std::uint32_t height, std::int32_t format, std::uint8_t fill) {
    std::lock_guard lock(g_imageMutex);
    g_width = width;
    g_height = height;
    g_format = format;
    g_pixels.assign(static_cast<std::size_t>(width) * height * 4, fill);
    g_reportSize = false;
}

// The next grabs' frame: the pixels copied into the fake's buffer, whose size the descriptor
// reports as reportedSize (0: none reported).
void fake_m3api_set_frame(std::uint32_t width, std::uint32_t height, std::int32_t format, const std::uint8_t* pixels,
                          std::uint32_t length, std::uint32_t reportedSize) {
    std::lock_guard lock(g_imageMutex);
    g_width = width;
    g_height = height;
    g_format = format;
    g_pixels.assign(pixels, pixels + length);
    g_reportedSize = reportedSize;
    g_reportSize = true;
}

int xiOpenDevice(std::uint32_t DevId, void** hDevice) {
    const int result = static_cast<int>(g_library.Call("xiOpenDevice", 0, static_cast<unsigned>(DevId)));
    if (hDevice) *hDevice = result == 0 ? &g_camera : nullptr;
    return result;
}

int xiCloseDevice(void* hDevice) { return static_cast<int>(g_library.Call("xiCloseDevice", 0, hDevice)); }

int xiSetParam(void* hDevice, const char* prm, void* val, std::uint32_t size, std::int32_t type) {
    std::string value = "null";
    if (val && size == 4 && type == 0) {
        std::int32_t number;
        std::memcpy(&number, val, 4);
        value = std::to_string(number);
    } else if (val && size == 4 && type == 1) {
        float number;
        std::memcpy(&number, val, 4);
        value = fakedriver::Argument(static_cast<double>(number));
    }
    return static_cast<int>(
        g_library.Call("xiSetParam", 0, hDevice, prm, value, static_cast<unsigned>(size), static_cast<int>(type)));
}

#ifndef QM_FAKE_WITHOUT_GETIMAGE
int xiGetImage(void* hDevice, std::uint32_t timeout, void* img) {
    Image* image = static_cast<Image*>(img);
    const int result = static_cast<int>(g_library.Call("xiGetImage", 0, hDevice, static_cast<unsigned>(timeout),
                                                       static_cast<unsigned>(image ? image->size : 0)));
    if (!image || result != 0) return result;
    std::lock_guard lock(g_imageMutex);
    image->buffer = g_pixels.empty() ? nullptr : g_pixels.data();
    image->bufferSize = g_reportSize ? g_reportedSize : static_cast<std::uint32_t>(g_pixels.size());
    image->format = g_format;
    image->width = g_width;
    image->height = g_height;
    return result;
}
#endif

}  // extern "C"
