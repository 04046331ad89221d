#include "plugin/CVst2Editor.h"

#include "window/CWnd.h"

CVst2Editor::CVst2Editor(AudioEffect* effect, CSynth* synth, CInstCustom* topModule)
    : AEffEditor(effect), CVstEditorBase(synth, topModule) {
    CVstEditorBase::Open(nullptr);
    CVstEditorBase::Close();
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
    AEffEditor::open(parent);
    CVstEditorBase::Open(parent);
    return true;
}

void CVst2Editor::close() {
    CVstEditorBase::Close();
    AEffEditor::close();
}

void CVst2Editor::idle() { PumpWindowMessages(); }
