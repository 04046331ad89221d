#include "editor/InstHandle.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "modules/CInstCustom.h"

namespace {

template <typename Connector>
void Renumber(std::vector<std::unique_ptr<Connector>>& connectors, std::size_t from) {
    for (std::size_t k = from; k < connectors.size(); ++k) {
        connectors[k]->SetIndex(static_cast<int>(k));
        connectors[k]->SetOffset(connectors[k]->GetXOffset(), static_cast<std::int16_t>(2 * k + 3));
    }
}

template <typename Connector>
void Insert(CInst* owner, std::vector<std::unique_ptr<Connector>>& connectors, int position) {
    const std::size_t at = position >= 0 && static_cast<std::size_t>(position) < connectors.size()
                               ? static_cast<std::size_t>(position) + 1
                               : connectors.size();
    const Connector* model = connectors.empty() ? nullptr : connectors[at == 0 ? 0 : at - 1].get();
    auto connector = std::make_unique<Connector>(owner, static_cast<int>(at), model ? model->GetXOffset() : 0,
                                                 static_cast<std::int16_t>(2 * at + 3));
    if (model) connector->SetType(model->GetType());
    connectors.insert(connectors.begin() + static_cast<std::ptrdiff_t>(at), std::move(connector));
    Renumber(connectors, at);
}

template <typename Connector>
void Delete(std::vector<std::unique_ptr<Connector>>& connectors, int index) {
    const std::size_t at = static_cast<std::size_t>(index);
    // Destroy takes each link off the list being walked.
    while (!connectors[at]->GetLinks().empty()) connectors[at]->GetLinks().back()->Destroy();
    connectors.erase(connectors.begin() + static_cast<std::ptrdiff_t>(at));
    Renumber(connectors, at);
}

}  // namespace

bool InstHandle::ConnectorHasLinks(int connector) const {
    if (!m_component || connector < 0) return false;
    const std::size_t number = static_cast<std::size_t>(connector);
    const std::size_t inputs = m_component->m_inputs.size();
    if (number < inputs) return !m_component->m_inputs[number]->GetLinks().empty();
    if (number - inputs < m_component->m_outputs.size())
        return !m_component->m_outputs[number - inputs]->GetLinks().empty();
    return false;
}

void InstHandle::InsertInputConnector(int position) {
    if (!m_component) return;
    const std::size_t count = m_component->m_inputs.size();
    const int index = position >= 0 && static_cast<std::size_t>(position) < count ? position + 1
                                                                                   : static_cast<int>(count);
    m_component->OnInputInserted(static_cast<WORD>(index));
    Insert(m_component, m_component->m_inputs, position);
}

void InstHandle::InsertOutputConnector(int position) {
    if (!m_component) return;
    const std::size_t count = m_component->m_outputs.size();
    const int index = position >= 0 && static_cast<std::size_t>(position) < count ? position + 1
                                                                                   : static_cast<int>(count);
    m_component->OnOutputInserted(static_cast<WORD>(index));
    Insert(m_component, m_component->m_outputs, position);
}

void InstHandle::DeleteInputConnector(int index) {
    if (!m_component || index < 0 || static_cast<std::size_t>(index) >= m_component->m_inputs.size()) return;
    m_component->OnInputDeleted(static_cast<WORD>(index));
    Delete(m_component->m_inputs, index);
}

void InstHandle::DeleteOutputConnector(int index) {
    if (!m_component || index < 0 || static_cast<std::size_t>(index) >= m_component->m_outputs.size()) return;
    m_component->OnOutputDeleted(static_cast<WORD>(index));
    Delete(m_component->m_outputs, index);
}

Gdiplus::RectF InstHandle::GetBodyRectScaled(float zoom) const {
    return m_component ? m_component->GetBodyRect(zoom) : Gdiplus::RectF();
}

Gdiplus::RectF InstHandle::GetRedrawClipRectScaled(float zoom) const {
    Gdiplus::RectF rect = GetBodyRectScaled(zoom);
    if (m_component && m_component->IsEnterableModule() && static_cast<CInstCustom*>(m_component)->PanelHasFrame()) {
        rect.Width -= 3 * zoom;
        rect.Height -= zoom;
    }
    return rect;
}
