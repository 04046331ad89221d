/*
 * Carries out work on the component a handle points to: it inserts, removes, restores and moves
 * connectors, passes mouse and file-drag messages on, runs hit tests and answers queries about
 * modules, panels, labels and wireless partners. Connector numbers run through the inputs first,
 * so an output's list index is its number less the input count. Connector edits notify the
 * component before its list changes and renumber the list afterwards. Points arrive in pixels and
 * are divided by the zoom to reach the component's units. Module queries go through
 * EnterableModule and give a neutral answer when it finds no module.
 */
#include "editor/InstHandle.h"

#include <algorithm>
#include <cmath>
#include <utility>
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

// User-editable connectors sit at y = 2 index + 3; the Ruby component's start one unit higher.
std::int16_t ConnectorY(const CInst& owner, std::size_t index) {
    constexpr std::int16_t kRubyEditType = 1110;
    // Index 2 gives y = 7 on an ordinary component and y = 5 on type 1110.
    return static_cast<std::int16_t>(2 * index + (owner.GetTypeId() == kRubyEditType ? 1 : 3));
}

// Keeps the rule that a connector's stored index is its place in the list and that its y follows
// from that place; x stays as it was. The edits below end the list change with this call, because
// a connector removed later carries its stored index along as the place to return to.
template <typename Connector>
void Renumber(const CInst& owner, ConnectorList<Connector>& connectors) {
    for (std::size_t k = 0; k < connectors.size(); ++k) {
        connectors[k]->SetIndex(static_cast<int>(k));
        connectors[k]->SetOffset(connectors[k]->GetXOffset(), ConnectorY(owner, k));
    }
}

// A front insertion into a list that is not empty takes the type of the connector it goes before.
template <typename Connector>
ConnectorTypeId TypeForInsertion(const ConnectorList<Connector>& connectors, int after) {
    // Apart from the front case the new connector copies the one it follows: after = 2 reads
    // element 2, while -1 is raised to 0. An empty list has nothing to copy, so string is the
    // starting type.
    if (connectors.empty()) return connector_types::kString;
    return connectors[static_cast<std::size_t>(std::max(after, 0))]->GetType();
}

// Ownership passes to the caller: the pointer is moved out before its emptied slot is erased. The
// removed connector is no longer in the list when the rest are renumbered, so it keeps its old
// index, which ReinsertionIndex reads to put it back.
template <typename Connector>
std::unique_ptr<Connector> Erase(const CInst& owner, ConnectorList<Connector>& connectors,
                                 std::size_t at) {
    std::unique_ptr<Connector> removed = std::move(connectors[at]);
    connectors.erase(connectors.begin() + static_cast<std::ptrdiff_t>(at));
    Renumber(owner, connectors);
    return removed;
}

// Back at its stored index, or appended when that lies past the end.
template <typename Connector>
std::size_t ReinsertionIndex(const ConnectorList<Connector>& connectors, const Connector& connector) {
    // In a list of 3 a stored index of 1 gives 1, while 3, 7 or a negative index gives 3, the
    // append position.
    const int index = connector.GetIndex();
    return index >= 0 && static_cast<std::size_t>(index) < connectors.size() ? static_cast<std::size_t>(index)
                                                                              : connectors.size();
}

}  // namespace

bool InstHandle::ConnectorHasLinks(int connector) const { return m_component && m_component->ConnectorHasLinks(connector); }

// i is the input the new one follows, with -1 for the front: i = 1 puts it at index 2. The
// returned pointer stays owned by the component's list.
CConnectorIn* InstHandle::InsertInputConnector(int i) const {
    if (!m_component || !(i == -1 || IsInputNumber(i))) return nullptr;
    auto& inputs = m_component->m_inputs;
    const std::size_t at = static_cast<std::size_t>(i + 1);
    // The component hears of the insertion while its list still has the old length and order; the
    // type is also read from that old list.
    m_component->OnInputInserted(static_cast<WORD>(at));
    const ConnectorTypeId type = TypeForInsertion(inputs, i);
    auto made = std::make_unique<CConnectorIn>(m_component, static_cast<int>(at), 0, ConnectorY(*m_component, at));
    CConnectorIn* connector = made.get();
    inputs.insert(inputs.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
    // The type is set by connector number, so the connector has to be in the list at that place
    // first.
    SetConnectorType(static_cast<int>(at), type);
    Renumber(*m_component, inputs);
    return connector;
}

// n counts over inputs and outputs, and -2 asks for the front. With 3 inputs, n = 4 is output 1,
// so the new connector lands at output index 2, which is connector number 5.
CConnectorOut* InstHandle::InsertOutputConnector(int n) const {
    if (!m_component || !(n == -2 || IsOutputNumber(n))) return nullptr;
    auto& outputs = m_component->m_outputs;
    const int o = n == -2 ? -1 : n - GetInputCount();
    const std::size_t at = static_cast<std::size_t>(o + 1);
    m_component->OnOutputInserted(static_cast<WORD>(at));
    const ConnectorTypeId type = TypeForInsertion(outputs, o);
    // A new output sits 2 units in from the body's width: a body 20 wide gives x = 18. Renumber
    // later resets only y, so this x remains.
    const auto x = static_cast<std::int16_t>(GetBodyRect().Width - 2);
    auto made = std::make_unique<CConnectorOut>(m_component, static_cast<int>(at), x, ConnectorY(*m_component, at));
    CConnectorOut* connector = made.get();
    outputs.insert(outputs.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
    SetConnectorType(GetInputCount() + static_cast<int>(at), type);
    Renumber(*m_component, outputs);
    return connector;
}

std::unique_ptr<CConnectorIn> InstHandle::DeleteInputConnector(int i) const {
    if (!IsInputNumber(i)) return nullptr;
    const std::size_t at = static_cast<std::size_t>(i);
    // The links are detached while the connector is still in its list. ReattachLinks is the
    // counterpart once the returned connector is inserted again.
    m_component->m_inputs[at]->DetachLinks();
    m_component->OnInputDeleted(static_cast<WORD>(i));
    return Erase(*m_component, m_component->m_inputs, at);
}

// Here -1 means the first output, if there is one; another n must be an output's connector number.
// With 2 inputs, n = 3 removes the output at index 1.
std::unique_ptr<CConnectorOut> InstHandle::DeleteOutputConnector(int n) const {
    if (!m_component || !(n == -1 ? GetOutputCount() > 0 : IsOutputNumber(n))) return nullptr;
    const std::size_t at = n == -1 ? 0 : static_cast<std::size_t>(n - GetInputCount());
    m_component->m_outputs[at]->DetachLinks();
    m_component->OnOutputDeleted(static_cast<WORD>(at));
    return Erase(*m_component, m_component->m_outputs, at);
}

// The connector is taken by value, so a refused one is destroyed on return and not handed back.
// One that belongs to a different component is refused.
bool InstHandle::ReinsertInputConnector(std::unique_ptr<CConnectorIn> connector) const {
    if (!m_component || !connector || !connector->IsOwnedBy(m_component)) return false;
    auto& inputs = m_component->m_inputs;
    const std::size_t at = ReinsertionIndex(inputs, *connector);
    m_component->OnInputInserted(static_cast<WORD>(at));
    // Kept as a plain pointer because the move into the list empties the unique_ptr, and the links
    // still have to be reattached.
    CConnectorIn* reinserted = connector.get();
    inputs.insert(inputs.begin() + static_cast<std::ptrdiff_t>(at), std::move(connector));
    Renumber(*m_component, inputs);
    // Links come back last, when the connector has its place, index and position again.
    reinserted->ReattachLinks();
    return true;
}

// Takes the same steps as for an input. The stored index counts outputs alone, so no input count
// is subtracted here.
bool InstHandle::ReinsertOutputConnector(std::unique_ptr<CConnectorOut> connector) const {
    if (!m_component || !connector || !connector->IsOwnedBy(m_component)) return false;
    auto& outputs = m_component->m_outputs;
    const std::size_t at = ReinsertionIndex(outputs, *connector);
    m_component->OnOutputInserted(static_cast<WORD>(at));
    CConnectorOut* reinserted = connector.get();
    outputs.insert(outputs.begin() + static_cast<std::ptrdiff_t>(at), std::move(connector));
    Renumber(*m_component, outputs);
    reinserted->ReattachLinks();
    return true;
}

bool InstHandle::MoveConnector(int n, bool up) const {
    // This check has to turn down moves past either end, because the swaps below index the
    // neighbour without testing it.
    if (!CanMoveConnector(n, up)) return false;
    const int step = up ? -1 : 1;
    if (IsInputNumber(n)) {
        m_component->OnInputMoved(static_cast<WORD>(n), up);
        std::swap(m_component->m_inputs[std::size_t(n)], m_component->m_inputs[std::size_t(n + step)]);
        Renumber(*m_component, m_component->m_inputs);
    } else {
        // With 2 inputs, moving n = 3 up gives o = 1 and swaps it with output 0. The swap stays
        // within one list, so an input does not become an output.
        const int o = n - GetInputCount();
        m_component->OnOutputMoved(static_cast<WORD>(o), up);
        std::swap(m_component->m_outputs[std::size_t(o)], m_component->m_outputs[std::size_t(o + step)]);
        Renumber(*m_component, m_component->m_outputs);
    }
    return true;
}

// A number that is neither an input nor an output changes nothing.
void InstHandle::SetConnectorName(int n, const CString& name) const {
    if (IsInputNumber(n)) m_component->m_inputs[std::size_t(n)]->SetName(name);
    else if (IsOutputNumber(n)) m_component->m_outputs[std::size_t(n - GetInputCount())]->SetName(name);
}

Gdiplus::RectF InstHandle::GetBodyRectScaled(float zoom) const {
    if (!m_component) return Gdiplus::RectF();
    const Gdiplus::Rect body = GetBodyRect();
    return Gdiplus::RectF(float(body.X) * zoom, float(body.Y) * zoom, float(body.Width) * zoom, float(body.Height) * zoom);
}

Gdiplus::PointF InstHandle::GetPanelOffset(float zoom) const {
    // At zoom 8 an enterable module answers 16 pixels across and 0 down; other components answer
    // no offset.
    return IsEnterableModule() ? Gdiplus::PointF(2 * zoom, 0) : Gdiplus::PointF();
}

Gdiplus::RectF InstHandle::GetPanelAreaScaled(float zoom) const {
    Gdiplus::RectF rect = GetBodyRectScaled(zoom);
    if (m_component && m_component->IsEnterableModule() && static_cast<CInstCustom*>(m_component)->PanelHasFrame()) {
        // The frame takes 3 units of the width and 1 of the height: at zoom 8 a body of 160 by 80
        // pixels leaves 136 by 72.
        rect.Width -= 3 * zoom;
        rect.Height -= zoom;
    }
    return rect;
}

namespace {

// The common path of the Send methods. Pixels (80, 40) at zoom 8 reach the component as (10, 5);
// its own position is not subtracted, unlike in HitTest, and the zoom must not be zero. The result
// tells whether the component marked the message as handled.
bool Deliver(CInst* component, std::int32_t code, Gdiplus::PointF p, float zoom, float wheel = 0,
             const std::vector<CString>* files = nullptr) {
    if (!component) return false;
    MouseMessage message(code, Gdiplus::PointF(p.X / zoom, p.Y / zoom), zoom);
    message.wheel = wheel;
    if (files) message.files = *files;
    // A named local, so it lives until the return and covers the whole of HandleMouse.
    const EnginePushLock push(component->GetSynth());
    component->HandleMouse(&message);
    return message.handled != 0;
}

}  // namespace

// The Send methods differ in the message code they pass. Captured presses, moves and wheel turns
// have codes of their own; the wheel methods add the delta, and the drag methods add the file
// list.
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
    // The component tests in coordinates relative to its own position: at zoom 10, pixel x 250 on
    // a component at X = 20 becomes 5.
    return m_component->HitTest(p.X / zoom - static_cast<float>(m_component->GetX()),
                                p.Y / zoom - static_cast<float>(m_component->GetY()));
}

bool InstHandle::HitFrontPanel(Gdiplus::PointF p, float zoom) const {
    // Written as !(zoom > 0) so that a NaN zoom is refused along with zero and negative ones
    // before the divisions below.
    if (!m_component || !IsSchematicEditable() || !(zoom > 0)) return false;
    return m_component->HitFrontPanel(p.X / zoom - static_cast<float>(m_component->GetX()),
                                      p.Y / zoom - static_cast<float>(m_component->GetY()));
}

bool InstHandle::HitLabel(Gdiplus::Graphics* graphics, Gdiplus::PointF p, float zoom) const {
    if (!m_component || !IsSchematicEditable()) return false;
    // The hit test asks every labelled component on each mouse move: a point outside the band the
    // label's line can take (no font's line is three times its size) needs no measuring.
    const Gdiplus::RectF line =
        m_component->GetLabelRect(static_cast<float>(m_component->GetX()), static_cast<float>(m_component->GetY()));
    // At zoom 10 the font size is 11 and this is 33. With the line at y = 200 pixels, only points
    // from 190.1 up to 236.3 go on to be measured. The factors 0.3 and 1.1 follow the rectangle
    // GetLabelRect builds, which starts 0.3 line heights above the line and is 1.4 tall, so a
    // change there must be matched here.
    const float tallest = 3.0f * 1.1f * zoom;
    if (p.Y < line.Y * zoom - 0.3f * tallest || p.Y >= line.Y * zoom + 1.1f * tallest) return false;
    const Gdiplus::RectF label = GetLabelRect(graphics, zoom);
    // The left and top edges count as inside, the right and bottom edges do not.
    return p.X >= label.X && p.Y >= label.Y && p.X < label.X + label.Width && p.Y < label.Y + label.Height;
}

// --- Queries

// Checked: a component may call itself enterable without being a module (a panel's stand-in).
CInstCustom* EnterableModule(CInst* component) {
    // A null component gives null too, so callers need only the one test before using the module.
    return component && component->IsEnterableModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

namespace {

constexpr std::int16_t kWirelessOutType = 401;
constexpr std::int16_t kWirelessInType = 402;
constexpr std::int16_t kOutwardWirelessOutType = 419;
constexpr int kLabelFont = 7;

// Counts from 1, because 0 is reserved for a component asked about itself: the second partner in
// the list gives 2, and one not in it gives -1.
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
    // For a module the answer comes from IsErrorInside alone; HasError is asked only of other
    // components.
    if (CInstCustom* module = EnterableModule(m_component)) return module->IsErrorInside();
    return m_component && m_component->HasError();
}

bool InstHandle::IsWireless() const {
    const std::int16_t type = GetTypeId();
    return type == kWirelessOutType || type == kWirelessInType || type == kOutwardWirelessOutType;
}

// Answers 0 for this component itself, 1 and up for a partner's place, and -1 for an unrelated
// one. When this component is not wireless it also answers -1 but leaves count and isInput
// unwritten, so the caller should set them beforehand. Either pointer may be null.
int InstHandle::GetWirelessPartnerIndex(const InstHandle& partner, int* count, bool* isInput) const {
    if (!IsWireless()) return -1;
    if (isInput) *isInput = GetTypeId() == kWirelessInType;
    int position = -1;
    int partners = 0;
    // A receiving component looks among its sources, a sending one among the inputs it serves. If
    // neither cast succeeds, the count stays 0 and the position -1.
    if (auto* input = m_component->IsWirelessIn() ? dynamic_cast<CInstWirelessIn*>(m_component) : nullptr) {
        partners = static_cast<int>(input->GetSources().size());
        position = PositionIn(input->GetSources(), partner.Get());
    } else if (auto* output = m_component->IsWirelessOut() ? dynamic_cast<CInstWirelessOut*>(m_component) : nullptr) {
        partners = static_cast<int>(output->GetServedInputs().size());
        position = PositionIn(output->GetServedInputs(), partner.Get());
    }
    if (count) *count = partners;
    // The test for the component itself comes last, so the count is filled in for it as well: with
    // three sources it gives 0 and a count of 3.
    return partner.Get() == m_component ? 0 : position;
}

bool InstHandle::HasPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->GetDisplayedPanel();
}

// A component without a panel counts as off. HasPanel comes first because it also proves there is
// a module, which makes the dereference after it valid.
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
    // The panel object can be absent even when toggling is allowed, so it is tested before IsOn is
    // asked.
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
    // lround goes to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3, where a plain cast would give 2 and -2.
    return Gdiplus::Point(static_cast<int>(std::lround(offset.X)), static_cast<int>(std::lround(offset.Y)));
}

namespace {

// Null unless the component is a module with its automatic front panel enabled. The getters below
// turn that null into an empty handle, so their callers need no separate check.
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

// Not the opposite of having a panel: a component that is no module answers false. A module
// answers true when it displays nothing, or when it is showing its properties and remembers no
// front panel to go back to.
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

// Both results are left untouched when the component is no module, so the caller should preset
// them. Modules and primitives are added together: 3 modules and 12 primitives give 15 components.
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
    // A module's connector names come from its port components, not from the connectors. With 2
    // inputs, n = 3 reads output port 1. A number beyond the port list gives an empty name, and a
    // port without a connector name lends its label.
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
    // An unknown number answers (0, 0), which the caller cannot tell from a connector at the
    // origin.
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

// The inverse of GetPanelRectScaled: at zoom 8 a width of 160 pixels is stored as 20. Without a
// displayed panel, or with a zoom that is zero, negative or NaN, nothing changes.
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
        // The enclosing block limits this scope object to the two measurements.
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        // The height is measured on a fixed word, so an empty label still gets a rectangle of full
        // height and the height does not depend on the label's text.
        lineHeight = MeasureTextInPixels(graphics, "Dummy", kLabelFont, size).Height;
        if (!text.IsEmpty()) width = MeasureTextInPixels(graphics, text, kLabelFont, size).Width;
    }
    const Gdiplus::RectF label =
        m_component->GetLabelRect(static_cast<float>(m_component->GetX()), static_cast<float>(m_component->GetY()));
    // With a line height of 20 and the label at y = 100 pixels, the rectangle runs from 94 to 122.
    Gdiplus::RectF rect(label.X * zoom, label.Y * zoom - 0.3f * lineHeight, label.Width * zoom, 1.4f * lineHeight);
    if (!text.IsEmpty()) {
        // Text wider than the label's area spreads equally to both sides: 140 pixels of text in an
        // area of 100 move the left edge 20 to the left. With a line height of 20 the width then
        // becomes 12 + 140 = 152. Narrower text keeps the left edge, and an empty label keeps the
        // area's own width.
        if (width > label.Width * zoom) rect.X -= (width - label.Width * zoom) * 0.5f;
        rect.Width = 0.6f * lineHeight + width;
    }
    return rect;
}
