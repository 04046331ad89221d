#include "plugin/CVst2Editor.h"

#include "platform/win32/MessageSink.h"
#include "window/CWnd.h"

CVst2Editor::CVst2Editor(AudioEffect* effect, CSynth* synth, CInstCustom* topModule)
    : AEffEditor(effect), CVstEditorBase(synth, topModule) {
    // Its native window waits for the host's first open: a host without a display makes
    // instances, and a window made on the desktop here would only be hidden again.
    CVstEditorBase::MakeHidden();
}

bool CVst2Editor::getRect(ERect** rect) {
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_rect = ERect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    if (rect) *rect = &m_rect;
    return true;
}

bool CVst2Editor::open(void* parent) {
    if (isOpen()) {
        OutputDebugString("CVst2Editor::open> the editor is open already; a second open is ignored");
        return false;
    }
    // A display that went away since the last idle is let go first, so the window connects again.
    PumpWindowMessages();
    // A parent that does not exist leaves no window (the window layer says why): the editor stays
    // closed and the host is told.
    if (!CVstEditorBase::Open(parent)) {
        CVstEditorBase::Close();
        return false;
    }
    AEffEditor::open(parent);
    return true;
}

void CVst2Editor::close() {
    CVstEditorBase::Close();
    AEffEditor::close();
}

void CVst2Editor::idle() {
    PumpWindowMessages();
    // The display went away under the open editor (its server ended), and the window with it.
    if (isOpen() && GetWindow() && !GetWindow()->HasWindow()) {
        OutputDebugString("CVst2Editor::idle> the editor's window is gone; the editor is closed");
        close();
    }
}
