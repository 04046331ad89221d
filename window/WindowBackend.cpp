/*
 * Holds the process's one back-end pointer, where null stands for a headless screen built on first
 * use.
 */
#include "window/WindowBackend.h"

#include <atomic>

#include "window/CWnd.h"
#include "window/HeadlessScreen.h"

namespace {
std::atomic<WindowBackend*> g_backend{nullptr};
// Set once the headless screen is made: installing another back end never makes its image.
std::atomic<WindowBackend*> g_headlessScreen{nullptr};
}  // namespace

WindowBackend::~WindowBackend() = default;

HeadlessScreen& GetHeadlessScreen() {
    static HeadlessScreen screen;
    // The comma expression stores the pointer once, after screen is constructed.
    static const bool noted = (g_headlessScreen.store(&screen), true);
    (void)noted;
    return screen;
}

WindowBackend& GetWindowBackend() {
    WindowBackend* backend = g_backend.load();
    return backend ? *backend : GetHeadlessScreen();
}

bool SetWindowBackend(WindowBackend* backend) {
    // The headless screen is held as null, so either way of asking for it compares equal below.
    if (backend && backend == g_headlessScreen.load()) backend = nullptr;
    if (backend == g_backend.load()) return true;
    // Reached only for a real change: reinstalling the current back end succeeds even with windows
    // open.
    if (HasAnyWindow()) return false;
    g_backend.store(backend);
    return true;
}
