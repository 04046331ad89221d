#pragma once
// The text-holding base of the edit boxes: a green box with a white text field whose width the
// user sets, the text and its change notification, the undo snapshot and deferred redraws.
#include "components/frontpanel/CInstProperty.h"
#include "components/frontpanel/CVKEdit.h"
#include "core/HitRecord.h"
#include "core/SynthListeners.h"

class CInstEditBase : public CInstProperty, public IRedrawTimerListener, public IVKEditOwner {
public:
    CInstEditBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstEditBase() override;

    // Edit width (from version 4), panel open (53), has link and link record (54).
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Stop() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    bool IsKeyboardFocusable() override { return true; }
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    // Cursor kind 1 inside the text field.
    HitRecord* HitTest(float x, float y) override;
    void SetStateData(CStateData* state) override;
    CStateData* GetStateData() override;
    // Only the width counts: the field is the new width less 4, at least 1.
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }
    void OnSelected() override { BeginEdit(); }
    // The edit box panel (MODULE 4000).
    void CreatePanelModule() override;
    bool OnRedrawTimer() override;

    // Opens the in-place edit over the field, text selected; nothing while one is open or without
    // a schematic window.
    virtual void BeginEdit();
    // A fresh trigger id on output 0, unless the component itself is changing the text.
    virtual void TextChanged();

    void OnEditTextChanged() override;
    void NotifyEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside) override;
    void EditControlClosed(CVKEdit* control) override;
    CVKEdit* GetEditControl() const { return m_editControl; }

    const CString& GetText() const { return m_text; }
    float GetEditWidth() const { return m_editWidth; }

protected:
    // The field in component-local grid units; null without the symbol's "editArea".
    const Gdiplus::RectF* EditArea() const;
    // A whole-component redraw now, or at the next window tick while host events are delivered.
    void RequestRedraw();
    bool InCurrentModule();
    // Notification 99000 to the schematic window, sent with change notifications held back.
    void SendEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside);

    // Deletes itself when it closes, and tells this box first.
    CVKEdit* m_editControl = nullptr;
    CString m_text;
    bool m_suppressNotify = false;
    TriggerId m_lastSentId = 0xFFFFFFFF;
    TriggerId m_lastPulledId = 0xFFFFFFFF;
    bool m_redrawQueued = false;
    HitRecord m_hit;
    float m_editWidth = 10.0f;
};
