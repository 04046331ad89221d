/*
 * Declares a schematic component that holds one selection, one shared connector type and a set of
 * pass stamps, and overrides the calls that travel along links in both directions. Calls named
 * R2L_ move towards the inputs and calls named L2R_ towards the outputs. A call refreshes the
 * selection with its trigger id through the private helpers, then uses input 1 or the chosen
 * output. The stamps record the last pass seen for each kind of stream walk, with kNever as the
 * state before the first one.
 */
#pragma once
// Routes input 1 (a value, trigger, view, MIDI, voices, a bus or a stream) to the one output the
// index at input 0 selects: pulls through it come from input 1, pushes into input 1 leave through
// it, and the other outputs answer neutral values and, for streams, read a zero area. Switching a
// stream changes offsets only; nothing is recompiled. One unlinked output always follows the last
// linked one, and every connector but input 0 shares the type taken from the links.
#include <cstdint>
#include <set>
#include <vector>

#include "asm/CVarDouble.h"
#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

// The index parameter counts from zero over the connectors on the side where a call arrives.
// Outputs therefore start at 0, while the data input is number 1 because the index input sits in
// front of it.
class CInstMultiplexer : public CInst {
public:
    CInstMultiplexer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    CConnectorBase* GetOutputForLink(std::int16_t i) override;
    // C++ takes a default argument from the static type at the call, not from the override that
    // runs. This null default therefore counts for calls made through CInstMultiplexer itself.
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;

    // --- Stream passes
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    // A bus carries several named values over one link, so the bus form of a pass also names the
    // member it concerns.
    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD index) override;
    // The same pass id can arrive once for each stage, which is why m_compilePass holds a stamp
    // per stage rather than one for the whole compile.
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                        WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    int R2L_BusGetOffset(const CString& member, TriggerId passId, WORD index) override;

    // --- Pulls and requests of the selected output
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
    // Grouped with the pulls, but the L2R_ prefix gives its real direction: the question comes in
    // at an input and is answered from the output side.
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void R2L_PresetFloatAutomation(TriggerId id, float value, WORD index) override;
    void R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD index) override;

    // --- Pushes into input 1, out through the selected output
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    // Placed among the pushes, yet this request travels from an output towards the inputs, as do
    // the other R2L_ calls in this group.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    void R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index) override;
    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;
    float* R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index) override;
    // Starting a voice is the one voice call that also hands over the IVoices object; attack,
    // update and release identify the voice by its number, note, velocity and layer.
    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                      WORD index) override;
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;
    // An event brings no trigger id, so a handler that has to refresh the selection first needs to
    // draw an id of its own.
    void T_Event(CTimedEventBase* event, WORD index) override;
    // The answer belongs to one pass: m_activeResult holds it and m_activePass names the pass it
    // was given for.
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    // End points are gathered into the caller's set, where one reached by two paths still counts
    // once.
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    // Returns the stored selection without pulling input 0, so it can lag behind the index until
    // the next refresh.
    int GetSelected() const { return m_selected; }
    ConnectorTypeId GetSharedType() const { return m_type; }
    // Hands out a reference to a member, so it must not be used after the component is gone.
    const CVarDouble& GetZero() const { return m_zero; }

private:
    // The index clamped to the usable outputs; true when the selection changed.
    bool UpdateSelection(TriggerId id);
    void GrowOutputs(bool forced);
    void TrimOutputs();
    void ApplyType();
    // With exactly one output left and nothing linked, the type is open again.
    void ReleaseTypeWhenUnlinked();
    void LastOutputIsTemplate();
    // Worked out from m_type on each call, so there is no separate flag to keep in step when the
    // type changes.
    bool IsStreamType() const { return ConnectorTypeHasTrait(m_type, AnyStream); }
    // Uses the stamp as a flag: any value other than kNever counts as allocated. Setting
    // m_offsetPass back to kNever would therefore also mean that the offsets are gone.
    bool OffsetsAllocated() const { return m_offsetPass != kNever; }
    CConnectorIn* Routed() const { return InputAt(1); }
    // The selected output after the selection is refreshed with the id; null when the index
    // names another output.
    CConnectorOut* SelectedOutput(TriggerId id);
    bool IsSelected(TriggerId id, WORD index);
    // The pull of input 1 for the selected output, neutral for the others.
    template <typename R, typename... Params, typename... Args>
    R FromSelected(TriggerId id, WORD index, R (CConnectorIn::*pull)(Params...), Args&&... args);

    // Marks a stamp that no pass has touched. A real pass must not use this id, since
    // OffsetsAllocated would still answer false after it.
    static constexpr TriggerId kNever = 0xFFFFFFFF;

    // Zero-based over the outputs, so the start value names the first one before the index has
    // ever been read.
    int m_selected = 0;
    // Starts open, which lets the first typed link decide.
    ConnectorTypeId m_type = connector_types::kTemplate;
    GrowingConnectorList<CConnectorOut> m_list;
    // Outputs that are not selected read this as their stream data, so it has to stay zero and
    // must outlive the stream code that points at it.
    CVarDouble m_zero;
    // Has meaning only together with m_activePass; until a pass is stamped there, false is just a
    // start value.
    bool m_activeResult = false;
    TriggerId m_activePass = kNever;
    TriggerId m_offsetPass = kNever;
    TriggerId m_initDataPass = kNever;
    // One stamp for each of the stages 0 to 3. A stage has to be checked against that range before
    // it is used as an index here.
    TriggerId m_compilePass[4] = {kNever, kNever, kNever, kNever};
    TriggerId m_endPointPass = kNever;
    TriggerId m_relinkPass = kNever;
};
