#pragma once
// A module output port: a component inside a module that serves one of the module's output
// connectors. Pushes that reach its input from inside go on through that module connector to the
// links outside. Every port is built on the generic port's symbol; the older typed ids only fix
// the connector type.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "modules/PortErrorMessage.h"

class CInstAllOut : public CInst {
public:
    CInstAllOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstAllOut() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    // Deleting the port takes its module connector out (kept with its outside links until the
    // port is put back or destroyed); undoing puts both back.
    void DetachLinks() override;
    void ReattachLinks() override;
    void SetOutPortIndex(std::int16_t i) override;
    bool CanSetInputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;

    // --- Pushes from inside, forwarded to the module output
    int* L2R_GetMousePositionInfo(TriggerId id, MousePositionInfo* info, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_MidiAllNotesOff(TriggerId id, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_GetPresetInsts(std::vector<CInst*>& components, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_SetVstParameter(TriggerId id, int parameter, float value, WORD index) override;
    void L2R_SetNProgs(TriggerId id, WORD index, BYTE count) override;
    void L2R_SetCurrentProg(TriggerId id, WORD index, BYTE program) override;
    void L2R_ClearCurrentProg(WORD index, BYTE value) override;
    void L2R_SaveCurrentProg(WORD index) override;
    void L2R_SetLock(BYTE lock, WORD index) override;
    StoredRule* L2R_GetRule(TriggerId id, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index) override;
    void L2R_BusReLink(const CString& member, TriggerId id, WORD index) override;
    void L2R_BusOffsetChange(TriggerId passId, const CString& member, int offset, WORD index) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                      WORD index) override;
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    ConnectorTypeId L2R_BusGetInputType(const CString& member, TriggerId id, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    // Asks outside once per pass id and answers repeats of that id from memory.
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    // The property-panel ports answer true.
    virtual bool IsPropertyPort();

    std::int16_t GetPortTypeId() const { return m_typeId; }
    const CString& GetConnectorName() const { return m_connectorName; }
    void SetConnectorName(const CString& name) { m_connectorName = name; }
    std::int32_t GetOutIndex() const { return m_outIndex; }
    BYTE GetPortFlags() const { return m_portFlags; }
    // The port's own connector: input 0.
    CConnectorIn* GetPortConnector() const { return InputAt(0); }
    bool HasSavedConnector() const { return m_savedConnector != nullptr; }

private:
    // The module output this port serves; null when there is none at the port's index.
    CConnectorOut* ModuleOutput() const;
    // operation is the name the message shows, which for some pushes is another one's.
    template <typename R, typename... Params, typename... Args>
    R Push(const char* operation, R (CConnectorOut::*call)(Params...), Args&&... args);
    // False, after reporting the operation, while the port serves no module output.
    bool IsRegistered(const char* operation);

    std::int16_t m_typeId;
    std::int32_t m_streamActiveId = -1;
    BYTE m_streamActive = 0;
    CString m_connectorName;
    BYTE m_portFlags = 0;
    std::unique_ptr<CConnectorOut> m_savedConnector;
    std::int32_t m_outIndex = -1;
    PortErrorMessage m_message;
};

// The factory of the output port ids: the port, registered with the parent module when there is one.
std::unique_ptr<CInstAllOut> CreateModuleOutputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                    std::int16_t y);
