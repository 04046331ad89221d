#pragma once
// A block of text the user edits in place, in a box on the component's body, through the embedded
// editor's window. The text comes in on input 0 or as a line for each MIDI message and goes out on
// output 0, which also answers every typed pull by reading the text (area, boolean, colour, pen,
// font, string format and the arrays). Type 25 makes it too, with the older record.
#include <cstdint>
#include <memory>

#include "codeedit/CMultiLineStateData.h"
#include "codeedit/IEmbeddedEditor.h"
#include "components/frontpanel/EditTextForms.h"
#include "core/CInst.h"
#include "core/HitRecord.h"
#include "core/SynthListeners.h"

class CMultiLineEditor;

class CInstMultiLineEdit : public CInst, public IRedrawTimerListener, public IEmbeddedEditor {
public:
    static constexpr std::int16_t kTypeId = 236;
    static constexpr std::int16_t kOldTypeId = 25;

    CInstMultiLineEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMultiLineEdit() override;

    // Type 25: the text. Type 236: width, height, text, then the line flags by the version.
    void LoadData(CArchive& ar, std::int16_t version) override;
    // Always the type 236 form, the line flags as (line, flags) pairs in ascending line order.
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void Stop() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    // A left press on the body starts editing there.
    void HandleMouse(MouseMessage* message) override;
    // Cursor kind 1 inside the text box.
    HitRecord* HitTest(float x, float y) override;
    // Undo and redo: a CMultiLineStateData.
    void SetStateData(CStateData* state) override;
    CStateData* GetStateData() override;
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }
    bool WantsMidiOnGuiThread(MidiMessage*, WORD) override { return true; }

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;

    // 2 x the parent module's zoom.
    float GetFontSize() override;
    void OnCodeChanged() override;
    int OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) override;
    bool OnRedrawTimer() override;

    // The new text with that id, unless the user is editing or it is the text already.
    void SetText(const CString& text, TriggerId id);
    // Editing starts at a point in module grid units.
    void OpenEditor(Gdiplus::PointF point);

    const CMultiLineStateData& GetState() const { return m_state; }
    std::int16_t GetCreatedType() const { return m_createdType; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    CMultiLineEditor& GetEditingEditor() { return *m_editingEditor; }
    CMultiLineEditor& GetDrawingEditor() { return *m_drawingEditor; }
    bool IsRedrawQueued() const { return m_redrawQueued; }

private:
    void RequestRedraw();
    bool InShownModule();
    void SendText();

    float m_width = 10.0f;
    float m_height = 14.0f;
    CMultiLineStateData m_state;
    bool m_redrawQueued = false;
    bool m_drawingStale = true;
    std::int16_t m_createdType;
    Gdiplus::RectF m_area;
    Gdiplus::ARGB m_colour = 0xff000000;
    std::unique_ptr<Gdiplus::Pen> m_pen;
    std::unique_ptr<Gdiplus::Font> m_font;
    std::unique_ptr<Gdiplus::StringFormat> m_stringFormat;
    EditTextArrays m_arrays;
    std::unique_ptr<CMultiLineEditor> m_editingEditor;
    std::unique_ptr<CMultiLineEditor> m_drawingEditor;
    HitRecord m_hit;
};
