#include "editor/InstHandle.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/MouseMessage.h"
#include "platform/RunMode.h"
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

namespace {

bool Deliver(CInst* component, std::int32_t code, Gdiplus::PointF p, float zoom, float wheel = 0,
             const std::vector<CString>* files = nullptr) {
    if (!component) return false;
    MouseMessage message(code, Gdiplus::PointF(p.X / zoom, p.Y / zoom), zoom);
    message.wheel = wheel;
    if (files) message.files = *files;
    component->HandleMouse(&message);
    return message.handled != 0;
}

}  // namespace

bool InstHandle::SendLDown(Gdiplus::PointF p, float z) const { return Deliver(m_component, MouseMessage::LeftDown, p, z); }
bool InstHandle::SendLUp(Gdiplus::PointF p, float z) const { return Deliver(m_component, MouseMessage::LeftUp, p, z); }
bool InstHandle::SendLUpCaptured(Gdiplus::PointF p, float z) const {
    return Deliver(m_component, MouseMessage::LeftUpCaptured, p, z);
}
bool InstHandle::SendMove(Gdiplus::PointF p, float z) const { return Deliver(m_component, MouseMessage::Move, p, z); }
bool InstHandle::SendMoveCaptured(Gdiplus::PointF p, float z) const {
    return Deliver(m_component, MouseMessage::MoveCaptured, p, z);
}
bool InstHandle::SendRDown(Gdiplus::PointF p, float z) const { return Deliver(m_component, MouseMessage::RightDown, p, z); }
bool InstHandle::SendRUp(Gdiplus::PointF p, float z) const { return Deliver(m_component, MouseMessage::RightUp, p, z); }
bool InstHandle::SendLDouble(Gdiplus::PointF p, float z) const {
    return Deliver(m_component, MouseMessage::LeftDouble, p, z);
}
bool InstHandle::SendRDouble(Gdiplus::PointF p, float z) const {
    return Deliver(m_component, MouseMessage::RightDouble, p, z);
}
bool InstHandle::SendWheel(Gdiplus::PointF p, float z, float delta) const {
    return Deliver(m_component, MouseMessage::Wheel, p, z, delta);
}
bool InstHandle::SendWheelCaptured(Gdiplus::PointF p, float z, float delta) const {
    return Deliver(m_component, MouseMessage::WheelCaptured, p, z, delta);
}
bool InstHandle::SendDragOver(Gdiplus::PointF p, float z, const std::vector<CString>& files) const {
    return Deliver(m_component, MouseMessage::DragOver, p, z, 0, &files);
}
bool InstHandle::SendDragLeave(Gdiplus::PointF p, float z, const std::vector<CString>& files) const {
    return Deliver(m_component, MouseMessage::DragLeave, p, z, 0, &files);
}
bool InstHandle::SendDrop(Gdiplus::PointF p, float z, const std::vector<CString>& files) const {
    return Deliver(m_component, MouseMessage::Drop, p, z, 0, &files);
}

HitRecord* InstHandle::HitTest(Gdiplus::PointF p, float zoom) const {
    if (!m_component) return nullptr;
    return m_component->HitTest(p.X / zoom - static_cast<float>(m_component->GetX()),
                                p.Y / zoom - static_cast<float>(m_component->GetY()));
}

bool InstHandle::HitLabel(Gdiplus::PointF p, float zoom) const {
    if (!m_component || RunMode != 0) return false;
    const Gdiplus::RectF label =
        m_component->GetLabelRect(static_cast<float>(m_component->GetX()), static_cast<float>(m_component->GetY()));
    const float x = p.X / zoom, y = p.Y / zoom;
    return x >= label.X && y >= label.Y && x < label.X + label.Width && y < label.Y + label.Height;
}
