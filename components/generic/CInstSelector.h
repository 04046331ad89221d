#pragma once
// An N-way switch: the index at input 0 chooses which data input is connected through to the one
// output. Pulls, stream compilation and view requests go back to the selected input; triggers,
// MIDI, drawing, voices and events from it go on to the output, and those from the other inputs go
// nowhere. Every data input and the output share the type the first link decides, so values,
// views, buses and streams all switch. One unlinked data input always follows the last linked one.
#include <cstdint>
#include <set>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

class CInstSelector : public CInst {
public:
    CInstSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;

    // --- Stream passes
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                        WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    int R2L_BusGetOffset(const CString& member, TriggerId passId, WORD index) override;

    // --- Pulls and requests, answered by the selected input
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    PointArrayValue* R2L_GetPointArray(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    std::vector<Gdiplus::Bitmap*>* R2L_GetBitmapArray(TriggerId id, WORD index) override;
    std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index) override;
    float R2L_BusGetFloat(const CString& member, TriggerId id, WORD index) override;
    std::int32_t R2L_BusGetInt(const CString& member, TriggerId id, WORD index) override;
    CString R2L_BusGetString(const CString& member, TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_BusGetArea(const CString& member, TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_BusGetColor(const CString& member, TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD index) override;
    std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void R2L_PresetFloatAutomation(TriggerId id, float value, WORD index) override;
    void R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD index) override;

    // --- Pushes from the selected input, out through the output
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* component, WORD index) override;
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    void R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index) override;
    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;
    float* R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index) override;
    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                      WORD index) override;
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    int GetSelected() const { return m_selected; }
    ConnectorTypeId GetElementType() const { return m_type; }

private:
    // The index clamped to the linked data inputs; true when the selection changed.
    bool UpdateSelection(TriggerId id);
    // The data input the index chooses after a refresh with the id; null when there is none.
    CConnectorIn* SelectedInput(TriggerId id);
    // After a refresh with the id: whether a push that came through input `index` goes on.
    bool ComesFromSelected(TriggerId id, WORD index);
    void GrowInputs();
    void ApplyType();
    // With one unlinked data input and an unlinked output, the type is open again.
    void ReleaseTypeWhenUnlinked();
    void LastInputIsTemplate();
    bool IsStreamType() const { return ConnectorTypeHasTrait(m_type, AnyStream); }
    bool OffsetsAllocated() const { return m_offsetPass != kNever; }
    // Calls the operation on every data input, the trailing one included.
    template <typename... Params, typename... Args>
    void ToEveryDataInput(void (CConnectorIn::*operation)(Params...), Args&&... args);
    // The same pull of the selected input; the empty answer when there is none.
    template <typename R, typename... Params, typename... Args>
    R FromSelected(TriggerId id, R (CConnectorIn::*pull)(Params...), Args&&... args);
    // The same push on the output when it came through the selected input.
    template <typename R, typename... Params, typename... Args>
    R ToOutputFromSelected(TriggerId id, WORD index, R (CConnectorOut::*push)(Params...), Args&&... args);

    static constexpr TriggerId kNever = 0xFFFFFFFF;

    int m_selected = 0;
    ConnectorTypeId m_type = connector_types::kTemplate;
    GrowingConnectorList<CConnectorIn> m_list;
    bool m_activeResult = false;
    TriggerId m_activePass = kNever;
    TriggerId m_offsetPass = kNever;
    TriggerId m_initSoundPass = kNever;
    TriggerId m_initDataPass = kNever;
    TriggerId m_compilePass[4] = {kNever, kNever, kNever, kNever};
    TriggerId m_endPointPass = kNever;
    TriggerId m_relinkPass = kNever;
    TriggerId m_offsetChangePass = kNever;
};
