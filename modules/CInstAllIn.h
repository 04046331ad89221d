#pragma once
// A module input port: a component inside a module that serves one of the module's input
// connectors. Pulls that reach its output from inside go on through that module connector to the
// links outside. Every port is built on the generic port's symbol; the older typed ids only fix
// the connector type.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/ComponentProtocol.h"
#include "modules/CInstPortBase.h"

class CInstAllIn : public CInstPortBase {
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

    // --- Border typing
    // Chooses the port's type (Template: undecided, adopting from the links inside).
    void SetOutputType(int i, ConnectorTypeId type) override;
    bool IsOutputTemplate(WORD index) override;
    bool IsOutputStream(WORD index) override;
    bool IsOutputStreamBoolean(WORD index) override;
    bool IsOutputStreamDouble(WORD index) override;
    // Applies the type its flags say again.
    void RefreshConnectors() override;
    // The links of the port's output inside the module changed.
    void OnOutputLinksChanged(WORD index) override;
    // A stream type pushed back from inside, mapped to the port's family and passed outside.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    bool IsFixedPolyMono() const;

    // --- Pulls from inside, forwarded to the module input: the pulls of
    // core/ComponentOperations.def that cross a module border
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, ...) \
    QM_IF_PULL_##direction(QM_IF_CROSSES_##border(result name params override;))
#include "core/ComponentOperations.def"

    std::int32_t GetInIndex() const { return m_inIndex; }
    // The port's own connector: output 0.
    CConnectorOut* GetPortConnector() const { return OutputAt(0); }
    bool HasSavedConnector() const { return m_savedConnector != nullptr; }

private:
    // The module input this port serves; null when there is none at the port's index.
    CConnectorIn* ModuleInput() const;
    // The module input listed for this port; null while the port is not listed (deleted).
    CConnectorIn* BorderConnector() const;
    void RebuildParentInputs();
    // operation is the name the message shows, which for some pulls is another one's.
    template <typename R, typename... Params, typename... Args>
    R Pull(const char* operation, R (CConnectorIn::*call)(Params...), Args&&... args);
    // False, after reporting the operation (null: silently), while the port serves no module input.
    bool IsRegistered(const char* operation);

    std::unique_ptr<CConnectorIn> m_savedConnector;
    std::int32_t m_inIndex = -1;
};

// The factory of the input port ids: the port, registered with the parent module when there is one.
std::unique_ptr<CInstAllIn> CreateModuleInputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                  std::int16_t y);
