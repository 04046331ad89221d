/*
 * Keeps one window object for the editor's life and takes it from hidden to open and back.
 * MakeHidden makes the object, registers it with the engine and scrolls the containing module to
 * the panel. Open makes the native child in the host's window, calling MakeHidden first when there
 * is no object yet. Close hides and unparents the window but keeps the object, so the next Open
 * uses it again.
 */
#include "plugin/CVstEditorBase.h"

#include "core/CInstVSTEditorOpen.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "plugin/PluginHeader.h"

namespace {

// A missing module, or one without a parent, counts as zoom 1.
float ContainingZoom(const CInstCustom* module) {
    const CInstCustom* parent = module ? module->GetParent() : nullptr;
    return parent ? parent->GetZoom() : 1.0f;
}

}  // namespace

CVstEditorBase::CVstEditorBase(CSynth* synth, CInstCustom* topModule) : m_topModule(topModule), m_synth(synth) {}

CVstEditorBase::~CVstEditorBase() {
    if (!m_window) return;
    // The engine holds a plain pointer to this window. It is cleared only while it still points
    // here, so a window that another editor registered later stays in place.
    if (m_synth && m_synth->Window().GetSchematicWindow() == m_window.get()) m_synth->Window().SetSchematicWindow(nullptr);
    if (m_window->HasWindow()) m_window->DestroyWindow();
    m_window.reset();
}

void CVstEditorBase::GetSize(int& width, int& height) const {
    const float zoom = ContainingZoom(m_topModule);
    const Gdiplus::RectF panel = m_topModule ? FrontPanelRect(*m_topModule) : Gdiplus::RectF();
    // The cast drops the fraction: a panel 301 wide at zoom 1.5 gives 451.
    width = static_cast<int>(panel.Width * zoom);
    height = static_cast<int>(panel.Height * zoom);
}

void CVstEditorBase::MakeHidden() {
    if (m_window) return;
    // Zoom and panel also give the view offset below: a module at x 200 whose panel starts at 10
    // scrolls to 420 at zoom 2.
    const float zoom = ContainingZoom(m_topModule);
    const Gdiplus::RectF panel = m_topModule ? FrontPanelRect(*m_topModule) : Gdiplus::RectF();
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_window = MakeEditorWindow();
    m_window->Resize(width, height);
    m_window->AttachSynth(m_synth);
    if (m_synth) m_synth->Window().SetSchematicWindow(m_window.get());
    // The window shows the module that contains the top module, scrolled to its panel.
    if (CInstCustom* containing = m_topModule ? m_topModule->GetParent() : nullptr)
        containing->SetViewOffset(
            Gdiplus::PointF((m_topModule->GetX() + panel.X) * zoom, (m_topModule->GetY() + panel.Y) * zoom));
    m_window->refreshPending = true;
    NotifyEditorOpen(m_synth, false);
}

bool CVstEditorBase::Open(void* parent) {
    int width = 0;
    int height = 0;
    GetSize(width, height);
    if (m_window) {
        // The native window of an earlier open goes first. An exception from that is swallowed, so
        // the new child is still made.
        try {
            m_window->DestroyWindow();
        } catch (...) {
        }
    } else {
        MakeHidden();
    }
    m_window->CreateChild(parent, width, height);
    if (!m_window->HasWindow()) return false;
    NotifyEditorOpen(m_synth, true);
    // Close does not stop the timer, so it may still be running when the editor opens again.
    m_window->StopGuiTimer();
    m_window->StartGuiTimer();
    m_window->refreshPending = true;
    m_window->RedrawNow();
    return true;
}

void CVstEditorBase::Close() {
    if (m_window) {
        m_window->RebuildBackBuffer();
        m_window->refreshPending = true;
        m_window->Hide();
        m_window->SetParentWindow(nullptr);
    }
    NotifyEditorOpen(m_synth, false);
}
