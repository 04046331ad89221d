/*
 * Records window calls as plain state and counters, and keeps the process's window factory behind
 * a mutex.
 */
#include "plugin/HeadlessEditorWindow.h"

#include <mutex>

void HeadlessEditorWindow::CreateChild(void* parent, int width, int height) {
    m_parent = parent;
    m_width = width;
    m_height = height;
    m_hasWindow = true;
    m_visible = true;
    ++m_creations;
}

// Answers whether a window existed, so a second call in a row gives false. Size, timer and engine
// are kept.
BOOL HeadlessEditorWindow::DestroyWindow() {
    const bool had = m_hasWindow;
    m_hasWindow = false;
    m_visible = false;
    m_parent = nullptr;
    return had;
}

void HeadlessEditorWindow::Resize(int width, int height) {
    m_width = width;
    m_height = height;
}

void HeadlessEditorWindow::RedrawNow() {
    ++m_redraws;
    refreshPending = false;
}

namespace {

std::mutex FactoryMutex;
EditorWindowFactory Factory;

}  // namespace

void SetEditorWindowFactory(EditorWindowFactory factory) {
    std::lock_guard lock(FactoryMutex);
    Factory = std::move(factory);
}

std::unique_ptr<IEditorWindow> MakeEditorWindow() {
    // The factory runs under this lock, so it must not call either of these two functions itself.
    std::lock_guard lock(FactoryMutex);
    if (Factory) return Factory();
    return std::make_unique<HeadlessEditorWindow>();
}
