#pragma once
// The base class of every component of a schematic: its place in a module, position, label, symbol
// and connectors, and the one virtual interface through which the engine, the window, the editor
// and other components reach it. Every operation has a base behaviour, so a subclass overrides
// only what it does differently. The order of the virtual operations is fixed.
//
// R2L_ operations run right to left: an output's link asks the owner with the output's index.
// L2R_ operations run left to right: an input hands the owner a push with the input's index.
// A component never calls another component directly; it asks its own connectors.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
class Pen;
class StringFormat;
}  // namespace Gdiplus

class CArchive;
class CConnectorBase;
class CConnectorIn;
class CConnectorOut;
class CInstCustom;
class CInstModuleGui;
class CInstWirelessOut;
class CLink;
class CModulePropertiesLink;
class CMonoSoundProcess;
class CPrimitiveSymbol;
class CStateData;
class CSynth;
class CTimedEventBase;
class CViewWndArea;
class IPolyStreamEndPoint;
class IVoices;
class MidiMessage;
struct GuiViewTransformChain;
struct HitRecord;
struct MemData;
struct MousePositionInfo;
struct MouseMessage;
struct PolySectionContext;
struct StoredRule;

// The stamp of one change; also numbers the passes of the stream compiler.
using TriggerId = std::uint32_t;

// While set (the default), components draw a shadow pass under their symbol and glyphs; toolbox
// pictures clear it while they paint and put it back afterwards.
extern std::uint8_t ComponentShadowFlag;

// A stored position above 1020 folds back into 1 to 1020 (2040 gives 1020, 1030 gives 10).
WORD FoldPosition(WORD value);

class CInst {
public:
    // The engine argument is not kept: a component finds its engine through its parent.
    CInst(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInst(const CInst&) = delete;
    CInst& operator=(const CInst&) = delete;

    // --- Lifetime, texts and the record
    virtual ~CInst();
    virtual CString GetCaption();
    virtual CString GetDescription();
    virtual void Load(CArchive& ar, std::int16_t version);
    virtual void Save(CArchive& ar);
    virtual void LoadData(CArchive& ar, std::int16_t version);
    virtual void SaveData(CArchive& ar);

    // --- Membership and running
    virtual void DetachLinks();
    virtual void ReattachLinks();
    virtual void Stop();
    virtual void Start();
    virtual void OnLoaded();
    virtual void RefreshConnectors();
    virtual CSynth* GetSynth();

    // --- Geometry and kind queries
    virtual WORD GetX();
    virtual WORD GetY();
    virtual Gdiplus::RectF GetBodyRect(float zoom);
    virtual Gdiplus::RectF GetLabelRect(float x, float y);
    virtual bool IsInCurrentModule();
    virtual bool IsInParentModule();
    virtual bool HasFramedBody();
    virtual bool IsModule();
    virtual bool IsEnterableModule();
    virtual bool HasPropertiesPanel();
    virtual bool IsWirelessIn();
    virtual bool IsWirelessOut();
    virtual bool IsComPort();
    virtual bool IsIOComponent();
    virtual bool IsKeyboardFocusable();
    virtual bool IsEditFamily();
    virtual bool HasError();
    virtual bool HasUserConnectors();
    virtual std::uint32_t GetDriverDllMask();
    virtual void SetOutPortIndex(std::int16_t i);
    virtual void SetInPortIndex(std::int16_t i);

    // --- Connectors
    virtual void OnInputLinksChanged(WORD index);
    virtual void OnOutputLinksChanged(WORD index);
    virtual void SetInputType(int i, ConnectorTypeId type);
    virtual void SetOutputType(int i, ConnectorTypeId type);
    virtual bool IsInputTemplate(WORD index);
    virtual bool IsOutputTemplate(WORD index);
    virtual bool IsInputStream(WORD index);
    virtual bool IsOutputStream(WORD index);
    virtual bool IsInputStreamBoolean(WORD index);
    virtual bool IsOutputStreamBoolean(WORD index);
    virtual bool IsInputStreamDouble(WORD index);
    virtual bool IsOutputStreamDouble(WORD index);
    virtual CConnectorBase* GetInputConnector(int i);
    virtual CConnectorBase* GetInputForLink(std::int16_t i);
    virtual CConnectorBase* GetOutputForLink(std::int16_t i);
    virtual bool TriggersOnLinkChange(WORD index);
    virtual bool CanSetOutputType(WORD index);
    virtual bool CanSetInputType(WORD index);
    virtual std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index);
    virtual std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index);
    virtual void OnInputDeleted(WORD index);
    virtual void OnInputInserted(WORD index);
    virtual void OnInputMoved(WORD index, bool up);
    virtual void OnOutputDeleted(WORD index);
    virtual void OnOutputInserted(WORD index);
    virtual void OnOutputMoved(WORD index, bool up);

    // --- Drawing and the editor
    virtual void DrawAt(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::RectF* clip = nullptr);
    virtual void DrawConnectorsAt(Gdiplus::Graphics* graphics, float zoom);
    virtual void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr);
    virtual void DrawConnectors(Gdiplus::Graphics* graphics, float x, float y, float zoom, bool shadow);
    virtual void DrawLabel(Gdiplus::Graphics* graphics, float x, float y, float zoom);
    virtual void HandleMouse(MouseMessage* message);
    virtual HitRecord* HitTest(float x, float y);
    virtual bool HitFrontPanel(float x, float y);
    virtual void SetStateData(CStateData* state);
    virtual CStateData* GetStateData();
    virtual bool InputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble);
    virtual bool OutputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble);
    virtual CModulePropertiesLink* GetPropertiesLink();
    virtual void TogglePanel();
    virtual void OnPanelChanged(TriggerId id);
    virtual void CreatePanelModule();
    virtual void RefreshPanel();
    virtual void DeletePanelModule();
    virtual void MoveBy(std::int16_t dx, std::int16_t dy);
    virtual void Resize(float width, float height);
    virtual bool IsResizable();
    virtual void OnSelected();
    virtual void Refresh();

    // --- MIDI from devices
    virtual bool WantsMidiOnGuiThread(MidiMessage* message, WORD index);
    virtual void ReceiveMidi(MidiMessage* message, WORD index);

    // --- Stream compiler passes
    virtual void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index);
    virtual void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD index);
    virtual void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index);
    virtual void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                                WORD index);
    virtual void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index);
    virtual void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index);
    virtual void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD index);
    virtual void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD index);
    virtual int R2L_GetOffset(TriggerId passId, WORD index);
    virtual int R2L_BusGetOffset(const CString& member, TriggerId passId, WORD index);

    // --- Pulls
    virtual void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index);
    virtual void R2L_ReleaseMouseCapture(TriggerId id, WORD index);
    virtual bool R2L_GetBoolean(TriggerId id, WORD index);
    virtual std::int32_t R2L_GetInt(TriggerId id, WORD index);
    virtual float R2L_GetFloat(TriggerId id, WORD index);
    virtual CString R2L_GetString(TriggerId id, WORD index);
    virtual const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index);
    virtual Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index);
    virtual std::vector<Gdiplus::PointF>* R2L_GetPointArray(TriggerId id, WORD index);
    virtual const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index);
    virtual Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index);
    virtual Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index);
    virtual Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index);
    virtual MemData* R2L_GetMem(TriggerId id, WORD index);
    virtual std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index);
    virtual std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index);
    virtual std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index);
    virtual std::vector<Gdiplus::Bitmap*>* R2L_GetBitmapArray(TriggerId id, WORD index);
    virtual std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index);
    virtual float R2L_BusGetFloat(const CString& member, TriggerId id, WORD index);
    virtual std::int32_t R2L_BusGetInt(const CString& member, TriggerId id, WORD index);
    virtual CString R2L_BusGetString(const CString& member, TriggerId id, WORD index);
    virtual const Gdiplus::RectF* R2L_BusGetArea(const CString& member, TriggerId id, WORD index);
    virtual const Gdiplus::ARGB* R2L_BusGetColor(const CString& member, TriggerId id, WORD index);
    virtual Gdiplus::Pen* R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD index);
    virtual std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index);
    virtual std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index);
    virtual std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index);
    virtual int* L2R_GetMousePositionInfo(TriggerId id, MousePositionInfo* info, WORD index);
    virtual CInstCustom* R2L_GetInstCustom(TriggerId id, WORD index);
    virtual void R2L_Redraw(TriggerId id, WORD index);
    virtual void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index);
    virtual void R2L_PresetFloatAutomation(TriggerId id, float value, WORD index);
    virtual void R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD index);

    // --- Pushes
    virtual void L2R_TriggerId(TriggerId id, WORD index);
    virtual void L2R_BusTriggerId(const CString& member, TriggerId id, WORD index);
    virtual void L2R_Midi(TriggerId id, MidiMessage* message, WORD index);
    virtual void L2R_MidiAllNotesOff(TriggerId id, WORD index);
    virtual void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index);
    virtual void L2R_GetPresetInsts(std::vector<CInst*>& components, WORD index);
    virtual void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index);
    virtual void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                          const Gdiplus::RectF* clip);
    virtual ConnectorTypeId L2R_GetInputType(TriggerId id, WORD index);
    virtual void L2R_SetVstParameter(TriggerId id, int parameter, float value, WORD index);
    virtual void L2R_SetNProgs(TriggerId id, WORD index, BYTE count);
    virtual void L2R_SetCurrentProg(TriggerId id, WORD index, BYTE program);
    virtual void L2R_ClearCurrentProg(WORD index, BYTE value);
    virtual void L2R_SaveCurrentProg(WORD index);
    virtual void L2R_SetLock(BYTE lock, WORD index);
    virtual StoredRule* L2R_GetRule(TriggerId id, WORD index);

    // --- Stream links and types
    virtual void L2R_StreamReLink(TriggerId passId, WORD index);
    virtual void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index);
    virtual void L2R_ReLink(TriggerId id, WORD index);
    virtual void L2R_BusReLink(const CString& member, TriggerId id, WORD index);
    virtual void L2R_BusOffsetChange(TriggerId passId, const CString& member, int offset, WORD index);
    virtual void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index);
    virtual void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index);

    // --- Views, buses and voices
    virtual CViewWndArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index);
    virtual Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index);
    virtual void L2R_ViewAreaChanged(TriggerId id, WORD index);
    virtual void R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index);
    virtual float* R2L_GetColorMatrix(TriggerId id, WORD index);
    virtual float* R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index);
    virtual void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                              WORD index);
    virtual void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index);
    virtual void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index);
    virtual void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index);
    virtual void R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD index);
    virtual ConnectorTypeId L2R_BusGetInputType(const CString& member, TriggerId id, WORD index);
    virtual CInstModuleGui* R2L_GetView(TriggerId id, WORD index);

    // --- Timed events and poly stream end points
    virtual void T_Event(CTimedEventBase* event, WORD index);
    virtual bool L2R_StreamIsActive(TriggerId passId, WORD index);
    virtual void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index);
    virtual void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                               std::set<IPolyStreamEndPoint*>& endPoints, WORD index);
    virtual void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index);
    virtual void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                               std::set<IPolyStreamEndPoint*>& endPoints, WORD index);

    // --- Trigger ids and limits
    TriggerId NextTriggerId();
    // Replaces the stored id by a fresh one, except in trigger-limit mode 1 or without an engine.
    TriggerId RefreshTriggerId(TriggerId& stored);
    bool UsesLowTriggerLimit();
    bool IsFanOutActive();
    static bool UpdateIfChanged(std::int32_t value, std::int32_t& stored);

    // --- Engine and module membership
    bool IsSynthBeingDestroyed();
    void AddToAfterLoadList();
    void RegisterWithModule();
    void UnregisterFromModule();
    bool IsDescendantOf(const CInstCustom* module);
    bool SymbolHasConnectorType(ConnectorTypeId type) const;

    // --- Drawing helpers
    // The shadow pass of the symbol and the connector glyphs.
    void DrawSymbolAndConnectors(Gdiplus::Graphics* graphics, float x, float y, float zoom);
    // Scaled to fit the target (device units) with the body's top-left corner on the target's.
    void DrawFitted(Gdiplus::Graphics* graphics, const Gdiplus::RectF& target);

    // --- Editing and locking
    void PushUndoState(CStateData* before);
    void LockArrayMutex();
    void UnlockArrayMutex();

    // --- Fields
    CInstCustom* GetParent() const { return m_parent; }
    std::int16_t GetIndex() const { return m_index; }
    void SetIndex(std::int16_t index) { m_index = index; }
    const CString& GetLabel() const { return m_label; }
    void SetLabel(const CString& label) { m_label = label; }
    const CPrimitiveSymbol* GetSymbol() const { return m_symbol; }
    // The symbol's type id; a type without a symbol keeps the id it was constructed with.
    std::int16_t GetTypeId() const;
    CMonoSoundProcess* GetSoundProcess() const { return m_soundProcess; }
    void SetSoundProcess(CMonoSoundProcess* process) { m_soundProcess = process; }
    std::size_t GetInputCount() const { return m_inputs.size(); }
    std::size_t GetOutputCount() const { return m_outputs.size(); }

protected:
    CConnectorIn* InputAt(int i) const;
    CConnectorOut* OutputAt(int i) const;

    CInstCustom* m_parent;
    TriggerId m_lastTriggerId = 0xFFFFFFFF;
    std::int16_t m_index = -1;
    CString m_label;
    CPrimitiveSymbol* m_symbol;
    WORD m_x;
    WORD m_y;
    std::vector<std::unique_ptr<CConnectorIn>> m_inputs;
    std::vector<std::unique_ptr<CConnectorOut>> m_outputs;
    CMonoSoundProcess* m_soundProcess = nullptr;

private:
    std::int16_t m_constructedTypeId;
};

// The cursor resource of a cursor kind that components ask for; 0 is the system arrow.
int CursorResourceForKind(int kind);
