#pragma once
// What the module input and output ports share: the port type id they were made with, the
// connector name and flags of their record, and the one message of a port that serves no module
// connector. Not a component of its own.
#include <cstdint>

#include "core/CInst.h"
#include "modules/PortErrorMessage.h"

class CInstPortBase : public CInst {
public:
    // The property-panel ports answer true, and give the link of the panel they belong to.
    virtual bool IsPropertyPort();
    virtual CModulePropertiesLink* GetPanelLink();

    std::int16_t GetPortTypeId() const { return m_typeId; }
    const CString& GetConnectorName() const { return m_connectorName; }
    void SetConnectorName(const CString& name) { m_connectorName = name; }
    BYTE GetPortFlags() const { return m_portFlags; }
    void SetPortFlags(BYTE flags) { m_portFlags = flags; }
    // Adopting a type from a link adds its stream family to the flags.
    void AdoptStreamFamily(ConnectorTypeId type);
    // A fixed port of a poly or mono type (float, boolean or double) whose connector has that type.
    bool IsFixedPolyMonoType(ConnectorTypeId type) const;

protected:
    // symbolTypeId names the symbol the port is built on, portTypeId the id it was made with.
    CInstPortBase(std::int16_t symbolTypeId, std::int16_t portTypeId, CSynth* synth, CInstCustom* parent, WORD x,
                  WORD y);

    std::int16_t m_typeId;
    CString m_connectorName;
    BYTE m_portFlags = 0;
    PortErrorMessage m_message;
};
