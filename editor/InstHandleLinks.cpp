// The component handle's rows that drawing, picking up and retyping links need.
#include "core/CConnectorBase.h"
#include "core/CConnectorIn.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "platform/gdiplus/Gdiplus.h"

LinkHandle InstHandle::GetLastInputLink(int i) const {
    if (!IsInputNumber(i)) return LinkHandle();
    const auto& links = ConnectorAt(i)->GetLinks();
    return links.empty() ? LinkHandle() : LinkHandle(links.back());
}

CString InstHandle::GetConnectorDescription(int n) const {
    // A module's connectors are described by its ports, as they are named.
    if (IsEnterableModule()) return GetConnectorName(n);
    const CConnectorBase* connector = ConnectorAt(n);
    return connector ? connector->GetDescription() : CString();
}

void InstHandle::SetConnectorType(int n, ConnectorTypeId type) const {
    if (IsInputNumber(n)) {
        m_component->SetInputType(n, type);
    } else if (IsOutputNumber(n)) {
        m_component->SetOutputType(n - GetInputCount(), type);
    }
}

// A type's colour is the same at every zoom; the connector's argument is a highlight.
Gdiplus::ARGB InstHandle::GetOutputColour(int n, float /*zoom*/) const {
    return IsOutputNumber(n) ? ConnectorAt(n)->GetDrawColor(0) : 0x80000000;
}

void InstHandle::DrawAt(Gdiplus::Graphics* graphics, Gdiplus::PointF offset, float zoom) const {
    if (!m_component || !graphics) return;
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    graphics->TranslateTransform(offset.X, offset.Y);
    m_component->DrawConnectorsAt(graphics, zoom);
    m_component->DrawAt(graphics, zoom, nullptr);
    graphics->SetTransform(&saved);
}
