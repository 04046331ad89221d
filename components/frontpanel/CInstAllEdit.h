#pragma once
// The edit box of schematics: a typed value (String, Float, Int or Boolean) with one input and
// one output of that type, shown and edited as text. Number texts are formulas; other value kinds
// (colour, pen, font, string format, area, arrays) are read from the text on demand. While a value
// travels through it the box shows what arrives at its input; otherwise it answers its own value.
#include <memory>
#include <vector>

#include "components/frontpanel/CInstEditBase.h"
#include "components/frontpanel/EditTextForms.h"
#include "core/IEditableText.h"

namespace Gdiplus {
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus
class CStateData;

class CInstAllEdit : public CInstEditBase, public IEditableText {
public:
    // 117, 118 and 119 are made as 88, 11 and 29.
    CInstAllEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstAllEdit() override;

    CString GetCaption() override;
    CString GetDescription() override;
    // After the edit base's record, the value: float32, int32, byte or text by the type.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void SetInputType(int i, ConnectorTypeId type) override { (void)i; SetType(type); }
    void SetOutputType(int i, ConnectorTypeId type) override { (void)i; SetType(type); }
    bool CanSetOutputType(WORD) override { return true; }
    bool CanSetInputType(WORD) override { return true; }
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    // Cursor kind 0 on the drag handle of a number box.
    HitRecord* HitTest(float x, float y) override;
    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    // The Boolean box has a panel of its own (MODULE 4003).
    void CreatePanelModule() override;
    // The panel's output 0 becomes the value and goes out with the panel's id; the box's own id
    // coming back is no change.
    void OnPanelChanged(TriggerId id) override;

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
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

    // Parses the text into the value, writes the value back as text, and sends a fresh id.
    void TextChanged() override;

    // 1 String, 2 Float, 3 Int, 15 Boolean; anything else is ignored. Nothing is sent.
    void SetType(ConnectorTypeId type);
    ConnectorTypeId GetValueType() const { return m_valueType; }
    // The text as the value's kind shows it.
    void ValueToText();
    // The dezip's way in: the text is replaced, then read as the value and sent.
    void SetEditText(const CString& text) { m_text = text; }
    void ApplyText() { TextChanged(); }
    void SetEditedText(const CString& text) override {
        SetEditText(text);
        ApplyText();
    }

    float GetFloatValue() const { return m_floatValue; }
    std::int32_t GetIntValue() const { return m_intValue; }
    bool GetBoolValue() const { return m_boolValue; }
    const CString& GetStringValue() const { return m_stringValue; }

private:
    void TextToValue();
    // The value field of the record, by the type.
    void LoadValue(CArchive& ar);
    void SetStringValue(const CString& value);
    // Input 0 read as the current type into its value field.
    void PullInput(TriggerId id);
    // The cached pull: the stored id answers the stored value; while a value fans out from
    // elsewhere, the input's value is taken first.
    bool TakesInput(TriggerId id);
    Gdiplus::RectF DragHandle(float x, float y) const;
    // The value from the pointer's way since the press (q in module grid units).
    void DragUpdate(float qx, float qy, float zoom);
    // The live change of the drag becomes one undoable step, when it changed the text.
    void EndDrag(bool record);

    ConnectorTypeId m_valueType = 1;
    float m_floatValue = 0;
    bool m_boolValue = false;
    std::int32_t m_intValue = 0;
    CString m_stringValue;
    Gdiplus::RectF m_area;
    Gdiplus::ARGB m_colour = 0xff000000;
    std::unique_ptr<Gdiplus::Pen> m_pen;
    std::unique_ptr<Gdiplus::Font> m_font;
    std::unique_ptr<Gdiplus::StringFormat> m_stringFormat;
    EditTextArrays m_arrays;
    bool m_dragging = false;
    float m_dragStep = 0;
    float m_dragStartValue = 0;
    Gdiplus::PointF m_dragStart;
    std::unique_ptr<CStateData> m_dragBefore;
};
