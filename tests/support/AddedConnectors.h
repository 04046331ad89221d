#pragma once
// A real component class with connectors a test adds, for types whose symbol is not in the table
// (such a component is built without connectors).
#include <memory>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

template <typename Component>
class AddedConnectors : public Component {
public:
    using Component::Component;

    CConnectorIn& AddIn(ConnectorTypeId type) {
        this->m_inputs.push_back(std::make_unique<CConnectorIn>(this, static_cast<int>(this->m_inputs.size()), 0, 0));
        this->m_inputs.back()->SetType(type);
        return *this->m_inputs.back();
    }
    CConnectorOut& AddOut(ConnectorTypeId type) {
        this->m_outputs.push_back(
            std::make_unique<CConnectorOut>(this, static_cast<int>(this->m_outputs.size()), 0, 0));
        this->m_outputs.back()->SetType(type);
        return *this->m_outputs.back();
    }
    CConnectorIn& In(int i) { return *this->m_inputs.at(i); }
    CConnectorOut& Out(int i) { return *this->m_outputs.at(i); }
};
