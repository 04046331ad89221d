#include "editor/InstHandle.h"

#include <cmath>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "catalogue/CGOSingleLineText.h"
#include "core/CModuleContents.h"
#include "core/MouseMessage.h"
#include "core/EnginePushLock.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModuleFrontPanel.h"
#include "modules/CModulePropertiesPanel.h"
#include "core/CRenderQualityScope.h"
#include "platform/RunMode.h"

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

bool InstHandle::ConnectorHasLinks(int connector) const { return m_component && m_component->ConnectorHasLinks(connector); }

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
    if (!m_component) return Gdiplus::RectF();
    const Gdiplus::Rect body = GetBodyRect();
    return Gdiplus::RectF(float(body.X) * zoom, float(body.Y) * zoom, float(body.Width) * zoom, float(body.Height) * zoom);
}

Gdiplus::PointF InstHandle::GetPanelOffset(float zoom) const {
    return IsEnterableModule() ? Gdiplus::PointF(2 * zoom, 0) : Gdiplus::PointF();
}

Gdiplus::RectF InstHandle::GetPanelAreaScaled(float zoom) const {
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
    const EnginePushLock push(component->GetSynth());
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
    // A module's hit test may pull values through links (a mouse area's position information),
    // which the host's entries change under the same lock.
    const auto lock = schematic_engine::LockRedraw(m_component->GetSynth());
    return m_component->HitTest(p.X / zoom - static_cast<float>(m_component->GetX()),
                                p.Y / zoom - static_cast<float>(m_component->GetY()));
}

bool InstHandle::HitFrontPanel(Gdiplus::PointF p, float zoom) const {
    if (!m_component || !IsEditingEnvironment() || !(zoom > 0)) return false;
    return m_component->HitFrontPanel(p.X / zoom - static_cast<float>(m_component->GetX()),
                                      p.Y / zoom - static_cast<float>(m_component->GetY()));
}

bool InstHandle::HitLabel(Gdiplus::Graphics* graphics, Gdiplus::PointF p, float zoom) const {
    if (!m_component || !IsEditingEnvironment()) return false;
    // The hit test asks every labelled component on each mouse move: a point outside the band the
    // label's line can take (no font's line is three times its size) needs no measuring.
    const Gdiplus::RectF line =
        m_component->GetLabelRect(static_cast<float>(m_component->GetX()), static_cast<float>(m_component->GetY()));
    const float tallest = 3.0f * 1.1f * zoom;
    if (p.Y < line.Y * zoom - 0.3f * tallest || p.Y >= line.Y * zoom + 1.1f * tallest) return false;
    const Gdiplus::RectF label = GetLabelRect(graphics, zoom);
    return p.X >= label.X && p.Y >= label.Y && p.X < label.X + label.Width && p.Y < label.Y + label.Height;
}

// --- Queries

// Checked: a component may call itself enterable without being a module (a panel's stand-in).
CInstCustom* EnterableModule(CInst* component) {
    return component && component->IsEnterableModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

namespace {

constexpr std::int16_t kWirelessOutType = 401;
constexpr std::int16_t kWirelessInType = 402;
constexpr std::int16_t kOutwardWirelessOutType = 419;
constexpr int kLabelFont = 7;

template <typename Partner>
int PositionIn(const std::vector<Partner*>& partners, const CInst* partner) {
    for (std::size_t k = 0; k < partners.size(); ++k)
        if (partners[k] == partner) return static_cast<int>(k) + 1;
    return -1;
}

}  // namespace

InstHandle InstHandle::GetParent() const {
    return InstHandle(m_component ? static_cast<CInst*>(m_component->GetParent()) : nullptr);
}

bool InstHandle::ShowsErrorFrame() const {
    if (CInstCustom* module = EnterableModule(m_component)) return module->IsErrorInside();
    return m_component && m_component->HasError();
}

bool InstHandle::IsWireless() const {
    const std::int16_t type = GetTypeId();
    return type == kWirelessOutType || type == kWirelessInType || type == kOutwardWirelessOutType;
}

int InstHandle::GetWirelessPartnerIndex(const InstHandle& partner, int* count, bool* isInput) const {
    if (!IsWireless()) return -1;
    if (isInput) *isInput = GetTypeId() == kWirelessInType;
    int position = -1;
    int partners = 0;
    if (auto* input = m_component->IsWirelessIn() ? dynamic_cast<CInstWirelessIn*>(m_component) : nullptr) {
        partners = static_cast<int>(input->GetSources().size());
        position = PositionIn(input->GetSources(), partner.Get());
    } else if (auto* output = m_component->IsWirelessOut() ? dynamic_cast<CInstWirelessOut*>(m_component) : nullptr) {
        partners = static_cast<int>(output->GetServedInputs().size());
        position = PositionIn(output->GetServedInputs(), partner.Get());
    }
    if (count) *count = partners;
    return partner.Get() == m_component ? 0 : position;
}

bool InstHandle::HasPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->GetDisplayedPanel();
}

bool InstHandle::IsPanelEditModeOff() const { return !HasPanel() || !EnterableModule(m_component)->IsPanelEditMode(); }

bool InstHandle::HasFrontPanelGui() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->CountFrontPanelGuis() > 0;
}

bool InstHandle::HasPropertiesGui() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->HasPropertiesGui();
}

bool InstHandle::CanToggleFrontPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->CanToggleFrontPanel();
}

bool InstHandle::CanTogglePropertiesPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->CanTogglePropertiesPanel();
}

bool InstHandle::CanCreatePlugin() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->HasPluginConnectors();
}

bool InstHandle::IsFrontPanelShown() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->CanToggleFrontPanel() && module->GetAutoFrontPanel() &&
           module->GetAutoFrontPanel()->IsOn();
}

bool InstHandle::IsPropertiesPanelShown() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->CanTogglePropertiesPanel() && module->GetAutoPropertiesPanel() &&
           module->GetAutoPropertiesPanel()->IsOn();
}

bool InstHandle::HasOutwardWirelessOut() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->HasOutwardWirelessOut();
}

bool InstHandle::TestPanelFlags(std::uint8_t mask) const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->PanelHasMarginFlag(mask);
}

Gdiplus::Point InstHandle::GetViewOffset() const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module) return Gdiplus::Point();
    const Gdiplus::PointF offset = module->GetViewOffset();
    return Gdiplus::Point(static_cast<int>(std::lround(offset.X)), static_cast<int>(std::lround(offset.Y)));
}

namespace {

CModuleFrontPanel* ShownFrontPanel(CInst* component) {
    CInstCustom* module = EnterableModule(component);
    return module ? module->EnabledAutoFrontPanel() : nullptr;
}

CModulePropertiesPanel* ShownPropertiesPanel(CInst* component) {
    CInstCustom* module = EnterableModule(component);
    return module ? module->EnabledAutoPropertiesPanel() : nullptr;
}

}  // namespace

InstHandle InstHandle::GetFrontPanelGui() const {
    CModuleFrontPanel* panel = ShownFrontPanel(m_component);
    return InstHandle(panel ? panel->GetGui() : nullptr);
}

InstHandle InstHandle::GetFrontPanelWirelessIn() const {
    CModuleFrontPanel* panel = ShownFrontPanel(m_component);
    return InstHandle(panel ? panel->GetWirelessIn() : nullptr);
}

InstHandle InstHandle::GetFrontPanelWirelessOut() const {
    CModuleFrontPanel* panel = ShownFrontPanel(m_component);
    return InstHandle(panel ? panel->GetWirelessOut() : nullptr);
}

InstHandle InstHandle::GetPropertiesPanelGui() const {
    CModulePropertiesPanel* panel = ShownPropertiesPanel(m_component);
    return InstHandle(panel ? panel->GetGui() : nullptr);
}

InstHandle InstHandle::GetPropertiesPanelWirelessOut() const {
    CModulePropertiesPanel* panel = ShownPropertiesPanel(m_component);
    return InstHandle(panel ? panel->GetWirelessOut() : nullptr);
}

bool InstHandle::ShowsNoFrontPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module) return false;
    return !module->GetDisplayedPanel() || (module->IsShowingProperties() && !module->GetRememberedFrontPanel());
}

bool InstHandle::PanelHasFrame() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->PanelHasFrame();
}

bool InstHandle::IsShownInParent() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->IsFrontPanelShownInParent();
}

int InstHandle::GetSyncCopyCount() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->GetSyncId() > 0 ? module->CountSyncedCopies() : 0;
}

void InstHandle::GetModuleStatistics(int& components, int& links) const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module) return;
    ModuleStatistics statistics;
    module->GetContents().CollectStatistics(statistics, true, true, true, false);
    components = statistics.modules + statistics.primitives;
    links = statistics.links;
}

CString InstHandle::GetConnectorName(int n) const {
    if (!IsInputNumber(n) && !IsOutputNumber(n)) return CString();
    const int inputs = GetInputCount();
    if (CInstCustom* module = EnterableModule(m_component)) {
        const CInstPortBase* port = nullptr;
        if (n < inputs) {
            const auto& ports = module->GetInputPorts();
            if (static_cast<std::size_t>(n) < ports.size()) port = ports[static_cast<std::size_t>(n)];
        } else {
            const auto& ports = module->GetOutputPorts();
            if (static_cast<std::size_t>(n - inputs) < ports.size()) port = ports[static_cast<std::size_t>(n - inputs)];
        }
        if (!port) return CString();
        return port->GetConnectorName().IsEmpty() ? port->GetLabel() : port->GetConnectorName();
    }
    return n < inputs ? m_component->m_inputs[static_cast<std::size_t>(n)]->GetName()
                      : m_component->m_outputs[static_cast<std::size_t>(n - inputs)]->GetName();
}

Gdiplus::PointF InstHandle::GetConnectorPoint(int n, float zoom) const {
    if (!IsInputNumber(n) && !IsOutputNumber(n)) return Gdiplus::PointF();
    const int inputs = GetInputCount();
    const Gdiplus::PointF p = n < inputs ? m_component->m_inputs[static_cast<std::size_t>(n)]->GetPosition()
                                         : m_component->m_outputs[static_cast<std::size_t>(n - inputs)]->GetPosition();
    return Gdiplus::PointF(p.X * zoom, p.Y * zoom);
}

Gdiplus::RectF InstHandle::GetPanelRectScaled(float zoom) const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module) return Gdiplus::RectF();
    const Gdiplus::RectF panel = module->GetPanelRect();
    return Gdiplus::RectF(panel.X * zoom, panel.Y * zoom, panel.Width * zoom, panel.Height * zoom);
}

void InstHandle::SetPanelRectScaled(const Gdiplus::RectF& rect, float zoom) const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module || !module->GetDisplayedPanel() || !(zoom > 0)) return;
    module->SetPanelRect(Gdiplus::RectF(rect.X / zoom, rect.Y / zoom, rect.Width / zoom, rect.Height / zoom));
}

Gdiplus::RectF InstHandle::GetLabelRect(Gdiplus::Graphics* graphics, float zoom) const {
    if (!m_component) return Gdiplus::RectF();
    const float size = 1.1f * zoom;
    float lineHeight = 0;
    float width = 0;
    const CString& text = m_component->GetLabel();
    {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        lineHeight = MeasureTextInPixels(graphics, "Dummy", kLabelFont, size).Height;
        if (!text.IsEmpty()) width = MeasureTextInPixels(graphics, text, kLabelFont, size).Width;
    }
    const Gdiplus::RectF label =
        m_component->GetLabelRect(static_cast<float>(m_component->GetX()), static_cast<float>(m_component->GetY()));
    Gdiplus::RectF rect(label.X * zoom, label.Y * zoom - 0.3f * lineHeight, label.Width * zoom, 1.4f * lineHeight);
    if (!text.IsEmpty()) {
        if (width > label.Width * zoom) rect.X -= (width - label.Width * zoom) * 0.5f;
        rect.Width = 0.6f * lineHeight + width;
    }
    return rect;
}
