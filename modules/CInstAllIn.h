#pragma once
// A module input port: a component inside a module that serves one of the module's input
// connectors. Pulls that reach its output from inside go on through that module connector to the
// links outside. Every port is built on the generic port's symbol; the older typed ids only fix
// the connector type.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "modules/PortErrorMessage.h"

class CInstAllIn : public CInst {
public:
    CInstAllIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstAllIn() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    // Deleting the port takes its module connector out (kept with its outside links until the
    // port is put back or destroyed); undoing puts both back.
    void DetachLinks() override;
    void ReattachLinks() override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void SetInPortIndex(std::int16_t i) override;
    bool CanSetOutputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index) override;

    // --- Pulls from inside, forwarded to the module input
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
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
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
    CInstCustom* R2L_GetInstCustom(TriggerId id, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void R2L_PresetFloatAutomation(TriggerId id, float value, WORD index) override;
    void R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD index) override;
    CViewWndArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    void R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index) override;
    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;
    float* R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index) override;
    void R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    // The property-panel ports answer true.
    virtual bool IsPropertyPort();

    std::int16_t GetPortTypeId() const { return m_typeId; }
    const CString& GetConnectorName() const { return m_connectorName; }
    void SetConnectorName(const CString& name) { m_connectorName = name; }
    std::int32_t GetInIndex() const { return m_inIndex; }
    BYTE GetPortFlags() const { return m_portFlags; }
    // The port's own connector: output 0.
    CConnectorOut* GetPortConnector() const { return OutputAt(0); }
    bool HasSavedConnector() const { return m_savedConnector != nullptr; }

private:
    // The module input this port serves; null when there is none at the port's index.
    CConnectorIn* ModuleInput() const;
    // operation is the name the message shows, which for some pulls is another one's.
    template <typename R, typename... Params, typename... Args>
    R Pull(const char* operation, R (CConnectorIn::*call)(Params...), Args&&... args);
    // False, after reporting the operation (null: silently), while the port serves no module input.
    bool IsRegistered(const char* operation);

    std::int16_t m_typeId;
    CString m_connectorName;
    std::unique_ptr<CConnectorIn> m_savedConnector;
    std::int32_t m_inIndex = -1;
    BYTE m_portFlags = 0;
    PortErrorMessage m_message;
};

// The factory of the input port ids: the port, registered with the parent module when there is one.
std::unique_ptr<CInstAllIn> CreateModuleInputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                  std::int16_t y);
