#pragma once
// A module output port: a component inside a module that serves one of the module's output
// connectors. Pushes that reach its input from inside go on through that module connector to the
// links outside. Every port is built on the generic port's symbol; the older typed ids only fix
// the connector type.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/ComponentProtocol.h"
#include "modules/CInstPortBase.h"

class CInstAllOut : public CInstPortBase {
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

    // --- Border typing
    // Chooses the port's type (Template: undecided, adopting from the source inside).
    void SetInputType(int i, ConnectorTypeId type) override;
    // The same; the flags follow the type only when updateFlags is set.
    void ApplyInputType(int i, ConnectorTypeId type, bool updateFlags);
    bool IsInputTemplate(WORD index) override;
    bool IsInputStream(WORD index) override;
    bool IsInputStreamBoolean(WORD index) override;
    bool IsInputStreamDouble(WORD index) override;
    // Applies the type its flags say again.
    void RefreshConnectors() override;
    // A fixed poly/mono port announces its type to the sources inside.
    void OnLoaded() override;
    // The links of the port's input inside the module changed.
    void OnInputLinksChanged(WORD index) override;
    // A stream type pushed back from outside, passed inside once per trigger id.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    // A relink from inside, passed outside once per trigger id.
    void L2R_ReLink(TriggerId id, WORD index) override;
    bool IsFixedPolyMono() const;

    // --- Pushes from inside, forwarded to the module output: the pushes of
    // core/ComponentOperations.def that cross a module border. L2R_StreamIsActive asks outside
    // once per pass id and answers repeats of that id from memory.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, ...) \
    QM_IF_PUSH_##direction(QM_IF_CROSSES_##border(result name params override;))
#include "core/ComponentOperations.def"

    std::int32_t GetOutIndex() const { return m_outIndex; }
    // The port's own connector: input 0.
    CConnectorIn* GetPortConnector() const { return InputAt(0); }
    bool HasSavedConnector() const { return m_savedConnector != nullptr; }

private:
    // The module output this port serves; null when there is none at the port's index.
    CConnectorOut* ModuleOutput() const;
    // The module output listed for this port; null while the port is not listed (deleted).
    CConnectorOut* BorderConnector() const;
    void RebuildParentOutputs();
    // operation is the name the message shows, which for some pushes is another one's.
    template <typename R, typename... Params, typename... Args>
    R Push(const char* operation, R (CConnectorOut::*call)(Params...), Args&&... args);
    // False, after reporting the operation, while the port serves no module output.
    bool IsRegistered(const char* operation);

    std::int32_t m_streamActiveId = -1;
    BYTE m_streamActive = 0;
    std::int32_t m_setTypeId = -1;
    std::unique_ptr<CConnectorOut> m_savedConnector;
    std::int32_t m_outIndex = -1;
};

// The factory of the output port ids: the port, registered with the parent module when there is one.
std::unique_ptr<CInstAllOut> CreateModuleOutputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                    std::int16_t y);
