/*
 * Answers the editor's window calls from member fields, so a test can read back what the editor
 * did. Existence and visibility are separate: CreateChild sets both and DestroyWindow clears both,
 * while Hide clears only visibility. No call takes a lock, so threads that share a window must
 * take turns.
 */
#pragma once
// An editor window without a screen: it keeps the state the editor gives it (parent, size,
// visibility, timer, engine) and draws nothing. Engine tests use it; the plug-in shows
// editor/CSchematicWnd.
#include "plugin/IEditorWindow.h"

class HeadlessEditorWindow : public IEditorWindow {
public:
    void CreateChild(void* parent, int width, int height) override;
    BOOL DestroyWindow() override;
    bool HasWindow() const override { return m_hasWindow; }
    // Only CreateChild makes the window visible again.
    void Hide() override { m_visible = false; }
    void SetParentWindow(void* parent) override { m_parent = parent; }
    void Resize(int width, int height) override;
    void AttachSynth(CSynth* synth) override { m_synth = synth; }
    void StartGuiTimer() override { m_timerRunning = true; }
    void StopGuiTimer() override { m_timerRunning = false; }
    void RebuildBackBuffer() override { ++m_backBufferRebuilds; }

    // --- ISchematicWindow
    bool IsVisible() override { return m_hasWindow && m_visible; }
    // Also clears refreshPending, so the flag is false after CVstEditorBase::Open, which sets it
    // just before redrawing.
    void RedrawNow() override;
    // The requests for single components leave no trace, neither in the redraw count nor in
    // refreshPending.
    void RedrawComponent(CInst*) override {}
    void RedrawComponentRect(CInst*, const RECT&) override {}
    void PaintComponentDirect(CInst*, bool) override {}
    void RefreshNavStrip(bool) override {}
    void TakeFocus() override {}
    void CaptureMouse() override {}
    void RecordStateChange(CInst&, CStateData*) override {}

    void* GetParentWindow() const { return m_parent; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CSynth* GetSynth() const { return m_synth; }
    bool IsTimerRunning() const { return m_timerRunning; }
    int GetCreations() const { return m_creations; }
    int GetRedraws() const { return m_redraws; }
    int GetBackBufferRebuilds() const { return m_backBufferRebuilds; }

private:
    void* m_parent = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_hasWindow = false;
    bool m_visible = false;
    bool m_timerRunning = false;
    // A plain pointer that this class never deletes.
    CSynth* m_synth = nullptr;
    // The counters run for the object's whole life: opening, closing and opening again gives 2
    // creations.
    int m_creations = 0;
    int m_redraws = 0;
    int m_backBufferRebuilds = 0;
};
