/*
 * Ties a panel module to its owner component and carries the panel's layout across saving, loading
 * and a change of panel. SetModule takes the panel, swaps its plain ports for property ports that
 * hold a pointer to this link, then restores the stored layout or records the panel's own. Values
 * cross both ways: the Panel methods answer the panel from the owner, with ports counted from 1,
 * and the ReadPanel methods fetch what the panel's outputs yield. Layout entries and order numbers
 * are matched to GUIs and inputs by position alone, so their order has to stay the same between
 * TakeSnapshot and RestoreSnapshot.
 */
#include "components/frontpanel/CModulePropertiesLink.h"

#include <algorithm>
#include <cmath>

#include "components/frontpanel/CInstAllInProp.h"
#include "components/frontpanel/CInstAllOutProp.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/IModule.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

constexpr std::int16_t kColourComponentType = 403;
constexpr ConnectorTypeId kView = 7;
// TakeSnapshot and RestoreSnapshot both go through this table, so its order is also the order of
// the edge flags in the record.
constexpr std::uint8_t kEdgeBits[4] = {1, 2, 4, 8};
// Layout values from a file are limited as a module GUI's own record limits them.
constexpr float kMaxPanelSize = 10000.0f;
// Positions are limited on both sides of 0, sizes only between 0 and their maximum.
constexpr float kMaxPosition = 20000.0f;

// A count read from the file must fit in what is left of it, at its smallest entry size.
void CheckCount(CArchive& ar, std::int32_t count, ULONGLONG entryBytes) {
    // The sign is tested first, because a negative count would turn into a huge unsigned one. In
    // 64 bits the product cannot overflow. A count of 100 at 24 bytes needs 2400 bytes left, so a
    // damaged count is refused before a vector of that size is allocated.
    if (count < 0 || static_cast<ULONGLONG>(count) * entryBytes > ar.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
}

float Limited(float value, float low, float high, float fallback) {
    // NaN would pass through std::clamp unchanged and infinity would become a limit, so both give
    // the fallback instead. A finite 12000 limited to 0 and 10000 becomes 10000.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

// The temporary output through which the "Properties" view reaches into a panel.
std::unique_ptr<CInstWirelessOut> PropertiesViewOutput(IModule& panel) {
    CSynth* noEngine = nullptr;
    auto output = std::make_unique<CInstWirelessOut>(CInstWirelessOut::kTypeId, noEngine, nullptr, 0, 0);
    // The type and label have to be in place before the connecting call, which is given nothing
    // but the panel and this output to go by.
    output->SetInputType(0, kView);
    output->SetLabel("Properties");
    ConnectWirelessOutInModule(panel.AsCustom(), *output);
    return output;
}

std::vector<CInstModuleGui*> PanelGuis(IModule& panel, TriggerId id) {
    std::vector<GuiViewTransformChain> items;
    // The temporary output is gone at the end of this statement; only the collected items are used
    // afterwards. Items without a GUI are skipped below, so positions in the result count GUIs
    // only.
    PropertiesViewOutput(panel)->L2R_GetGuiItems(id, items, 0);
    std::vector<CInstModuleGui*> guis;
    for (const GuiViewTransformChain& item : items)
        if (item.gui) guis.push_back(item.gui);
    return guis;
}

std::vector<CInstWirelessIn*> PanelViewInputs(IModule& panel) {
    std::vector<CInstWirelessIn*> inputs;
    // The order of this list is what pairs the inputs with the saved order numbers.
    PropertiesViewOutput(panel)->AppendServedInputs(inputs);
    return inputs;
}

}  // namespace

// The owner is not owned here and may be null; the methods that use it test for that.
CModulePropertiesLink::CModulePropertiesLink(CInst* owner) : owner(owner) {}

CModulePropertiesLink::~CModulePropertiesLink() = default;

// --- The record

void CModulePropertiesLink::Load(CArchive& ar, std::int16_t version) {
    // Records up to version 156 hold only the six layout values of an entry; later ones add four
    // edge flags and an optional rectangle.
    const bool hasEdges = version > 156;
    std::int32_t count = 0;
    ar >> count;
    // The smallest entry is six values of four bytes, 24 in all. Later records need more for each
    // entry, so this is a lower bound and the reads themselves still have to meet the end of the
    // file.
    CheckCount(ar, count, 24);
    std::vector<ModuleGuiSnapshot> entries(static_cast<std::size_t>(count));
    for (ModuleGuiSnapshot& entry : entries) {
        ar >> entry.scrollX >> entry.scrollY >> entry.panelWidth >> entry.panelHeight >> entry.viewWidth >>
            entry.viewHeight;
        if (!hasEdges) continue;
        for (bool& edge : entry.edges) {
            BYTE flag = 0;
            ar >> flag;
            edge = flag != 0;
        }
        BYTE hasRect = 0;
        ar >> hasRect;
        entry.hasCustomRect = hasRect != 0;
        if (entry.hasCustomRect) ar >> entry.customRect.X >> entry.customRect.Y >> entry.customRect.Width >> entry.customRect.Height;
    }
    std::int32_t orderCount = 0;
    ar >> orderCount;
    CheckCount(ar, orderCount, 2);
    std::vector<std::int16_t> order(static_cast<std::size_t>(orderCount));
    for (std::int16_t& number : order) ar >> number;

    // The colour component's panel gained a GUI in front of its two: the first is shown twice, the
    // front copy moved past its own view and one unit wide.
    if (owner && owner->GetTypeId() == kColourComponentType && entries.size() == 2) {
        // Inserting an element of the same vector is allowed by std::vector. Two entries become
        // three, and the two read from the file move to positions 1 and 2.
        entries.insert(entries.begin(), entries.front());
        // The shift must come before the width is overwritten: an entry at scrollX 5 with a view
        // 20 wide gets a front copy at 25 with width 1.
        entries[0].scrollX += entries[0].viewWidth;
        entries[0].viewWidth = 1.0f;
    }
    // The members change only now, after all reads have succeeded, so an exception from the
    // archive leaves the former layout whole.
    snapshot = std::move(entries);
    orderNumbers = std::move(order);
    if (m_panel) RestoreSnapshot();
}

void CModulePropertiesLink::Save(CArchive& ar) {
    // With a panel in place its present layout is written; without one, the layout last loaded or
    // recorded is written again and so is not lost.
    if (m_panel) TakeSnapshot();
    ar << static_cast<std::int32_t>(snapshot.size());
    for (const ModuleGuiSnapshot& entry : snapshot) {
        ar << entry.scrollX << entry.scrollY << entry.panelWidth << entry.panelHeight << entry.viewWidth
           << entry.viewHeight;
        // The edges and the rectangle flag are always written, which is the form Load expects for
        // versions above 156.
        for (bool edge : entry.edges) ar << static_cast<BYTE>(edge ? 1 : 0);
        ar << static_cast<BYTE>(entry.hasCustomRect ? 1 : 0);
        if (entry.hasCustomRect) ar << entry.customRect.X << entry.customRect.Y << entry.customRect.Width << entry.customRect.Height;
    }
    ar << static_cast<std::int32_t>(orderNumbers.size());
    for (std::int16_t number : orderNumbers) ar << number;
}

// --- The panel module

void CModulePropertiesLink::SetModule(std::unique_ptr<CInst> panel) {
    // Anything that is not a module counts as no panel: the present panel is recorded and then
    // destroyed with the discarded return value, and the component passed in is destroyed too.
    if (!panel || !AsModule(*panel)) {
        ReleaseModule();
        return;
    }
    // A panel already held is destroyed by this assignment. Calling ReleaseModule first also
    // records its latest layout.
    m_panel = std::move(panel);
    m_panelModule = AsModule(*m_panel);
    ConvertPorts();
    // A stored layout, from a record or from an earlier panel, wins over the one the new panel
    // brings. With neither entries nor order numbers stored, the panel's own layout becomes the
    // first snapshot.
    if (!snapshot.empty() || !orderNumbers.empty())
        RestoreSnapshot();
    else
        TakeSnapshot();
}

std::unique_ptr<CInst> CModulePropertiesLink::ReleaseModule() {
    // The layout has to be read while the panel is still here. The module pointer refers to the
    // same panel, so it is cleared before ownership goes to the caller.
    if (m_panel) TakeSnapshot();
    m_panelModule = nullptr;
    return std::move(m_panel);
}

CInstCustom* CModulePropertiesLink::GetPanel() const { return m_panelModule ? &m_panelModule->AsCustom() : nullptr; }

void CModulePropertiesLink::ConvertPorts() {
    IModule& panel = *m_panelModule;
    CInstCustom* parent = &panel.AsCustom();
    CSynth* synth = panel.GetSynth();
    CModuleContents& contents = panel.GetContents();
    // A copy of the list, because the loop replaces ports in the module while it walks them.
    const std::vector<CInstAllIn*> inputs = panel.GetInputPorts();
    for (CInstAllIn* old : inputs) {
        // Property ports are left alone, so a panel that was converted before can come in again.
        if (!old || old->IsPropertyPort()) continue;
        auto made = std::make_unique<CInstAllInProp>(old->GetTypeId(), synth, parent, old->GetX(), old->GetY(), this);
        // The reference is taken before AddComponent receives the pointer, as made is empty after
        // that.
        CInstAllInProp& port = *made;
        contents.AddComponent(std::move(made));
        port.SetLabel(old->GetLabel());
        CConnectorOut* from = old->GetPortConnector();
        CConnectorOut* to = port.GetPortConnector();
        if (from && to) {
            to->SetType(from->GetType());
            // The links are copied out first, since giving a link a new source changes the list of
            // the old connector. The type is set before that, so the links arrive at a connector
            // of the type they left.
            const std::vector<CLink*> links = from->GetLinks().ToVector();
            for (CLink* link : links) link->SetSource(to);
        }
        port.SetPortFlags(old->GetPortFlags());
        port.SetConnectorName(old->GetConnectorName());
        // The module's port list is switched to the new port before the old component leaves the
        // contents, so the list does not refer to a removed component. Nothing may use old after
        // the removal.
        panel.ReplaceInputPort(*old, port);
        contents.RemoveComponent(old);
    }
    // Same steps as for the inputs, mirrored: inside the panel an output port is a connector that
    // receives links.
    const std::vector<CInstAllOut*> outputs = panel.GetOutputPorts();
    for (CInstAllOut* old : outputs) {
        if (!old || old->IsPropertyPort()) continue;
        auto made = std::make_unique<CInstAllOutProp>(old->GetTypeId(), synth, parent, old->GetX(), old->GetY(), this);
        CInstAllOutProp& port = *made;
        contents.AddComponent(std::move(made));
        port.SetLabel(old->GetLabel());
        CConnectorIn* from = old->GetPortConnector();
        CConnectorIn* to = port.GetPortConnector();
        if (from && to) {
            to->SetType(from->GetType());
            const std::vector<CLink*> links = from->GetLinks().ToVector();
            // These links end at the port, so it is their target that moves and not their source.
            for (CLink* link : links) link->SetTarget(to);
        }
        port.SetPortFlags(old->GetPortFlags());
        port.SetConnectorName(old->GetConnectorName());
        panel.ReplaceOutputPort(*old, port);
        contents.RemoveComponent(old);
    }
    // Done once, after both kinds of port have been replaced.
    panel.ArrangeConnectors();
}

void CModulePropertiesLink::TakeSnapshot() {
    // Both lists are emptied even without a panel, which is why Save and ReleaseModule call this
    // only while there is one; otherwise the stored layout would be lost.
    snapshot.clear();
    orderNumbers.clear();
    if (!m_panel) return;
    // Without an owner to hand out a trigger id, 0 is used.
    for (CInstModuleGui* gui : PanelGuis(*m_panelModule, owner ? owner->NextTriggerId() : 0)) {
        ModuleGuiSnapshot entry;
        const Gdiplus::RectF view = gui->GetViewRect();
        entry.scrollX = view.X;
        entry.scrollY = view.Y;
        entry.panelWidth = gui->m_width;
        entry.panelHeight = gui->m_height;
        entry.viewWidth = view.Width;
        entry.viewHeight = view.Height;
        for (int i = 0; i < 4; ++i) entry.edges[i] = gui->TestEdgeFlags(kEdgeBits[i]);
        if (const Gdiplus::RectF* anchor = gui->GetAnchor()) {
            entry.hasCustomRect = true;
            entry.customRect = *anchor;
        }
        snapshot.push_back(entry);
    }
    // These numbers come from a separate walk over the panel's view inputs, so their count need
    // not equal that of the entries above.
    for (const CInstWirelessIn* input : PanelViewInputs(*m_panelModule)) orderNumbers.push_back(input->GetOrder());
}

void CModulePropertiesLink::RestoreSnapshot() {
    if (!m_panel) return;
    const std::vector<CInstModuleGui*> guis = PanelGuis(*m_panelModule, owner ? owner->NextTriggerId() : 0);
    // Pairs by position up to the shorter list: with three GUIs and two entries, the third GUI
    // keeps its own layout, and entries too many are ignored.
    for (std::size_t i = 0; i < guis.size() && i < snapshot.size(); ++i) {
        CInstModuleGui& gui = *guis[i];
        const ModuleGuiSnapshot& entry = snapshot[i];
        // A value that is no number keeps what the GUI has now; others are brought into range.
        gui.m_width = Limited(entry.panelWidth, 0, kMaxPanelSize, gui.m_width);
        gui.m_height = Limited(entry.panelHeight, 0, kMaxPanelSize, gui.m_height);
        const Gdiplus::RectF view = gui.GetViewRect();
        gui.SetViewRect(false, Gdiplus::RectF(Limited(entry.scrollX, -kMaxPosition, kMaxPosition, view.X),
                                              Limited(entry.scrollY, -kMaxPosition, kMaxPosition, view.Y),
                                              Limited(entry.viewWidth, 0, kMaxPanelSize, view.Width),
                                              Limited(entry.viewHeight, 0, kMaxPanelSize, view.Height)));
        for (int e = 0; e < 4; ++e) gui.SetEdgeFlags(false, kEdgeBits[e], entry.edges[e]);
        // An entry without a rectangle leaves the GUI's anchor as it is.
        if (entry.hasCustomRect) {
            const Gdiplus::RectF& r = entry.customRect;
            // There may be no present anchor to fall back on, so the fallbacks are fixed: position
            // 0 and size 1.
            gui.SetAnchor(Gdiplus::RectF(Limited(r.X, -kMaxPosition, kMaxPosition, 0),
                                         Limited(r.Y, -kMaxPosition, kMaxPosition, 0),
                                         Limited(r.Width, 0, kMaxPanelSize, 1), Limited(r.Height, 0, kMaxPanelSize, 1)));
        }
        // The layout is refreshed after this GUI's size, view, edges and anchor have all been set.
        if (CInstCustom* module = gui.GetParent()) AsModule(*module).RefreshLayout();
    }
    // All inputs are gathered before the first SetOrder, so a changed order number cannot disturb
    // the pairing halfway.
    const std::vector<CInstWirelessIn*> inputs = PanelViewInputs(*m_panelModule);
    for (std::size_t j = 0; j < inputs.size() && j < orderNumbers.size(); ++j) inputs[j]->SetOrder(orderNumbers[j]);
}

void CModulePropertiesLink::TriggerPanelInput(TriggerId id, int input) {
    // A negative input has to be stopped before the cast, which would turn -1 into 65535.
    if (m_panel && input >= 0) m_panel->L2R_TriggerId(id, static_cast<WORD>(input));
}

// --- The panel's inputs

CConnectorOut* CModulePropertiesLink::OwnerOutput(std::int16_t index) const {
    // The sign is tested before the cast to an unsigned type, and the count before
    // GetOutputForLink. Null tells the callers to ask the owner itself.
    if (!owner || index < 0 || static_cast<std::size_t>(index) >= owner->GetOutputCount()) return nullptr;
    return static_cast<CConnectorOut*>(owner->GetOutputForLink(index));
}

namespace {

// The index port - 1 as the panel asks it; negative for port 0 or an unassigned port.
std::int16_t OwnerIndex(int port) { return static_cast<std::int16_t>(port - 1); }

}  // namespace

// Asks through the owner's output connector where there is one and otherwise the owner directly
// with the same index. For an owner with two outputs, port 2 is index 1 and goes through a
// connector, while port 3 is index 2 and goes straight to the owner.
bool CModulePropertiesLink::PanelBoolean(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    if (!owner || index < 0) return false;
    if (CConnectorOut* output = OwnerOutput(index)) return output->R2L_GetBoolean(id);
    return owner->R2L_GetBoolean(id, static_cast<WORD>(index));
}

// Takes the same two routes as PanelBoolean, with 0 for a missing owner or a port below 1.
std::int32_t CModulePropertiesLink::PanelInt(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    if (!owner || index < 0) return 0;
    if (CConnectorOut* output = OwnerOutput(index)) return output->R2L_GetInt(id);
    return owner->R2L_GetInt(id, static_cast<WORD>(index));
}

float CModulePropertiesLink::PanelFloat(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    if (!owner || index < 0) return 0.0f;
    if (CConnectorOut* output = OwnerOutput(index)) return output->R2L_GetFloat(id);
    return owner->R2L_GetFloat(id, static_cast<WORD>(index));
}

CString CModulePropertiesLink::PanelString(TriggerId id, int port) {
    // For strings port 0 has a meaning of its own: it gives the owner's label. The index test
    // below would otherwise reject it, as 0 becomes -1.
    if (port == 0) return owner ? owner->GetLabel() : CString();
    const std::int16_t index = OwnerIndex(port);
    if (!owner || index < 0) return CString();
    if (CConnectorOut* output = OwnerOutput(index)) return output->R2L_GetString(id);
    return owner->R2L_GetString(id, static_cast<WORD>(index));
}

// The other kinds pass an output connector unconverted: the owner answers with the same index.
Gdiplus::StringFormat* CModulePropertiesLink::PanelStringFormat(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    return owner && index >= 0 ? owner->R2L_GetStringFormat(id, static_cast<WORD>(index)) : nullptr;
}

// Null can mean no owner, a port below 1 or a null answer from the owner; the panel cannot tell
// these apart.
const Gdiplus::ARGB* CModulePropertiesLink::PanelColor(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    return owner && index >= 0 ? owner->R2L_GetColor(id, static_cast<WORD>(index)) : nullptr;
}

Gdiplus::Pen* CModulePropertiesLink::PanelPen(TriggerId id, float zoom, int port) {
    const std::int16_t index = OwnerIndex(port);
    return owner && index >= 0 ? owner->R2L_GetPen(id, zoom, static_cast<WORD>(index)) : nullptr;
}

Gdiplus::Font* CModulePropertiesLink::PanelFont(TriggerId id, float zoom, int port) {
    const std::int16_t index = OwnerIndex(port);
    return owner && index >= 0 ? owner->R2L_GetFont(id, zoom, static_cast<WORD>(index)) : nullptr;
}

Gdiplus::Bitmap* CModulePropertiesLink::PanelBitmap(TriggerId id, int port) {
    const std::int16_t index = OwnerIndex(port);
    return owner && index >= 0 ? owner->R2L_GetBitmap(id, static_cast<WORD>(index)) : nullptr;
}

// --- The panel's outputs

bool CModulePropertiesLink::PanelOutputYields(WORD index) const {
    // An output yields only when a link inside the panel ends at its port. The index is checked
    // against the port list and the entry against null, so callers may pass any index.
    if (!m_panel) return false;
    const auto& ports = m_panelModule->GetOutputPorts();
    if (index >= ports.size() || !ports[index]) return false;
    const CConnectorIn* inside = ports[index]->GetPortConnector();
    return inside && !inside->GetLinks().empty();
}

// The value is written only when true is returned, so a caller can fill in its own default first
// and keep it when the panel's output has no link.
bool CModulePropertiesLink::ReadPanelOutput(TriggerId id, WORD index, bool& value) {
    if (!PanelOutputYields(index)) return false;
    value = m_panel->R2L_GetBoolean(id, index);
    return true;
}

bool CModulePropertiesLink::ReadPanelOutput(TriggerId id, WORD index, std::int32_t& value) {
    if (!PanelOutputYields(index)) return false;
    value = m_panel->R2L_GetInt(id, index);
    return true;
}

bool CModulePropertiesLink::ReadPanelOutput(TriggerId id, WORD index, float& value) {
    if (!PanelOutputYields(index)) return false;
    value = m_panel->R2L_GetFloat(id, index);
    return true;
}

// Follows the same rule as the other overloads: without a link inside the panel the caller's
// string stays as it was.
bool CModulePropertiesLink::ReadPanelOutput(TriggerId id, WORD index, CString& value) {
    if (!PanelOutputYields(index)) return false;
    value = m_panel->R2L_GetString(id, index);
    return true;
}

// The pointer readers have no separate success flag: null stands both for an output that yields
// nothing and for a null answer from the panel.
const Gdiplus::ARGB* CModulePropertiesLink::ReadPanelColor(TriggerId id, WORD index) {
    return PanelOutputYields(index) ? m_panel->R2L_GetColor(id, index) : nullptr;
}

Gdiplus::Pen* CModulePropertiesLink::ReadPanelPen(TriggerId id, float zoom, WORD index) {
    return PanelOutputYields(index) ? m_panel->R2L_GetPen(id, zoom, index) : nullptr;
}

Gdiplus::Font* CModulePropertiesLink::ReadPanelFont(TriggerId id, float zoom, WORD index) {
    return PanelOutputYields(index) ? m_panel->R2L_GetFont(id, zoom, index) : nullptr;
}

Gdiplus::StringFormat* CModulePropertiesLink::ReadPanelStringFormat(TriggerId id, WORD index) {
    return PanelOutputYields(index) ? m_panel->R2L_GetStringFormat(id, index) : nullptr;
}

// PanelOutputYields also covers the case of no panel, so m_panel is followed only after it has
// returned true.
Gdiplus::Bitmap* CModulePropertiesLink::ReadPanelBitmap(TriggerId id, WORD index) {
    return PanelOutputYields(index) ? m_panel->R2L_GetBitmap(id, index) : nullptr;
}
