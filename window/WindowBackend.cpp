#include "window/WindowBackend.h"

#include <atomic>

#include "window/CWnd.h"
#include "window/HeadlessScreen.h"

namespace {
std::atomic<WindowBackend*> g_backend{nullptr};
}

WindowBackend::~WindowBackend() = default;

HeadlessScreen& GetHeadlessScreen() {
    static HeadlessScreen screen;
    return screen;
}

WindowBackend& GetWindowBackend() {
    WindowBackend* backend = g_backend.load();
    return backend ? *backend : GetHeadlessScreen();
}

bool SetWindowBackend(WindowBackend* backend) {
    if (backend == &GetHeadlessScreen()) backend = nullptr;
    if (backend == g_backend.load()) return true;
    if (HasAnyWindow()) return false;
    g_backend.store(backend);
    return true;
}
