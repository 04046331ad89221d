#pragma once
// The component in which the user writes stream code as text: type 154 holds DSP code, type 22
// assembler text. The text becomes one compiled unit (DSP code translated first); the unit's
// declared inputs and outputs become the component's connectors after output 0 (a String that
// carries the text and triggers on every change), and its variables are matched to the connectors
// by the declared names. Connectors that lose their declaration stay while they have links, then
// wait in the spare lists, so a re-declaration brings back the same connector with its links.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/HitRecord.h"
#include "stream/CInstStreamBase.h"

class CCodeParser;
class CMultiLineEditor;

class CInstStreamCode : public CInstStreamBase, public IEmbeddedEditor {
public:
    enum StreamCodeKind : std::int32_t { AssemblerCode = 0, DspCode = 1 };

    CInstStreamCode(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamCode() override;

    CString GetCaption() override;
    CString GetDescription() override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    bool IsOutputStream(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;
    // The undo record's do and undo: a snapshot of the editor (a CMultiLineStateData).
    void SetStateData(CStateData* state) override;
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
    void R2L_SetInOutType(TriggerId passId, ConnectorTypeId type, WORD index) override;
    // Exact names: an output entry's, or a stream input entry's.
    bool IsOutputVariableName(std::string_view name) const override;
    bool IsInputVariableName(std::string_view name) const override;

    CMultiLineEditorParser* GetParser() override;
    float GetFontSize() override;
    void OnCodeChanged() override;
    int OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) override;

    // Assembles the assembler text under the audio mutex and rebuilds the connectors; nothing
    // without an engine.
    void Recompile();
    // Connectors to the unit's io lists; keepExtra keeps connectors beyond the lists.
    void UpdateConnectors(bool keepExtra);
    void BindInputVariables();
    void AddInputConnector(ConnectorTypeId type, bool draw);
    void AddOutputConnector(ConnectorTypeId type, bool draw);
    void RemoveLastOutput();
    void SetStreamType(ConnectorTypeId type, TriggerId passId);
    void RefreshInputVariable(TriggerId id, WORD index);
    // A left button press on the body, in module grid units.
    void OpenEditor(Gdiplus::PointF point);
    // Older stage numbering and the compatibility pragma, by the record's version.
    void MigrateOldCode(std::int16_t version);

    StreamCodeKind GetCodeKind() const { return m_codeKind; }
    const CString& GetAssemblerText() const { return m_asmText; }
    const CMultiLineStateData& GetState() const { return m_state; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool HasSavedUnit() const { return m_savedUnit != 0; }
    std::size_t GetSpareInputCount() const { return m_spareInputs.size(); }
    std::size_t GetSpareOutputCount() const { return m_spareOutputs.size(); }
    CMultiLineEditor& GetEditingEditor() { return *m_editingEditor; }
    CMultiLineEditor& GetDrawingEditor() { return *m_drawingEditor; }

private:
    // The text the assembler reads: a copy of the source, or its translation.
    CString TranslateSource(const CString& source) const;
    void RebuildAssemblerText() { m_asmText = TranslateSource(m_state.text); }
    void SendTextChanged();
    void PaintNewConnector();

    CString m_asmText;
    StreamCodeKind m_codeKind;
    std::unique_ptr<CCodeParser> m_parser;
    CMultiLineStateData m_state;
    std::uint8_t m_coloursValid = 0;
    std::uint8_t m_savedUnit = 0;
    // The component had no code when its editor opened: the edit's undo gives it none again.
    bool m_editStartedWithoutCode = false;
    float m_width = 20.0f;
    float m_height = 18.0f;
    std::unique_ptr<CMultiLineEditor> m_editingEditor;
    std::unique_ptr<CMultiLineEditor> m_drawingEditor;
    // The first entry is the next to come back.
    std::vector<std::unique_ptr<CConnectorIn>> m_spareInputs;
    std::vector<std::unique_ptr<CConnectorOut>> m_spareOutputs;
    HitRecord m_hit;
    ConnectorTypeId m_streamType = 39;
    TriggerId m_typeStamp = 0xFFFFFFFF;
    TriggerId m_allocationStamp = 0xFFFFFFFF;
    std::vector<std::int32_t> m_offsets;
};
