// Read-only questions asked of a module and of the module tree below it.
#include <algorithm>

#include "catalogue/CPrimitiveSymbol.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ModuleNesting.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "modules/CInstMHelp.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"

namespace {

// The connector types the plug-in pin tests below accept; kMidi counts as a plug-in pin but not as
// an audio pin.
constexpr ConnectorTypeId kMidi = 4;
constexpr ConnectorTypeId kMono = 6;
constexpr ConnectorTypeId kStream = 39;

// The levels each walk has entered on this thread.
thread_local int t_findDepth = 0;
// Each kind of walk has its own counter, so levels entered by one do not use up the nesting limit
// of another.
thread_local int t_presetDepth = 0;
thread_local int t_expandDepth = 0;
thread_local int t_syncCountDepth = 0;

// A component without a symbol reports type 0, so a search for type 0 would match it.
std::int16_t SymbolTypeId(const CInst& component) {
    const PrimitiveSymbolData* symbol = component.GetSymbol();
    return symbol ? symbol->m_typeId : 0;
}

// Accepts null, so callers can pass component slots unchecked. Null comes back unless both
// IsModule and the cast agree.
CInstCustom* AsModule(CInst* component) {
    return component && component->IsModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

CInstWirelessOut* AsOutwardWirelessOut(CInst* component) {
    auto* output = component && component->IsWirelessOut() ? dynamic_cast<CInstWirelessOut*>(component) : nullptr;
    return output && output->IsOutward() ? output : nullptr;
}

bool IsPluginPin(ConnectorTypeId type) { return type == kMono || type == kStream || type == kMidi; }
bool IsAudioPin(ConnectorTypeId type) { return type == kMono || type == kStream; }

}  // namespace

// Depth-first search in list order. The module passed in is not tested itself, and a match nested
// in an earlier child wins over a direct child further down the list.
CInst* FindComponentByType(CInstCustom& module, std::int16_t typeId) {
    const ModuleNestingScope level(t_findDepth);
    // A branch past the nesting limit counts as having no match; the caller then goes on with the
    // next sibling.
    if (level.TooDeep()) return nullptr;
    for (const auto& component : module.GetContents().GetComponents()) {
        if (!component) continue;
        // Tested before descending, so a module of the wanted type is returned itself and its
        // contents are not searched.
        if (SymbolTypeId(*component) == typeId) return component.get();
        if (CInstCustom* inner = AsModule(component.get()))
            if (CInst* found = FindComponentByType(*inner, typeId)) return found;
    }
    return nullptr;
}

// The module's own manager wins, then the first one found by asking the inner modules in list
// order, each of which searches its own tree the same way.
CInstPresetManager* CInstCustom::FindPresetManager() {
    // Comes before the depth check, so a manager held here is found even at the nesting limit.
    if (m_presetManager) return m_presetManager;
    const ModuleNestingScope level(t_presetDepth);
    if (level.TooDeep()) return nullptr;
    for (const auto& component : m_contents->GetComponents())
        if (CInstCustom* inner = AsModule(component.get()))
            if (CInstPresetManager* found = inner->FindPresetManager()) return found;
    return nullptr;
}

void CInstCustom::CollectComponentsOfType(std::vector<CInst*>& list, std::int16_t typeId) {
    m_contents->FindComponentsByType(list, typeId);
}

// Looks at direct children only; help inside an inner module belongs to that module. A component
// with the right type id but another class is passed over and the search goes on.
CInstMHelp* CInstCustom::FindHelpComponent() {
    for (const auto& component : m_contents->GetComponents())
        if (component && SymbolTypeId(*component) == CInstMHelp::kTypeId)
            if (auto* help = dynamic_cast<CInstMHelp*>(component.get())) return help;
    return nullptr;
}

// Without a help component the text is empty, the same result as for a help component that holds
// no text.
CString CInstCustom::GetHelpText() {
    CInstMHelp* help = FindHelpComponent();
    return help ? help->GetHelpText() : CString();
}

// Flattens marked modules into the list. Children A, a module labelled "X (T)" holding B and C,
// and D give A, B, C, D. The list is appended to, not cleared.
void CInstCustom::CollectExpandedComponents(std::vector<CInst*>& list) {
    const ModuleNestingScope level(t_expandDepth);
    for (const auto& component : m_contents->GetComponents()) {
        if (!component) continue;
        CInstCustom* inner = AsModule(component.get());
        // Find returns -1 when the marker is missing, so it counts at any position in the label.
        // At the nesting limit a marked module is listed as itself instead of being opened, so it
        // does not vanish from the result.
        if (inner && !level.TooDeep() && inner->GetLabel().Find("(T)") >= 0)
            inner->CollectExpandedComponents(list);
        else
            list.push_back(component.get());
    }
}

// Maps one of the window's two wireless marks to a direct child of this module: the mark itself,
// or the inner module that directly holds it. A mark any deeper, or outside this module, gives
// null.
CInst* CInstCustom::FindMarkedChild(bool second) {
    IComponentEngine* synth = GetEngine();
    if (!synth) return nullptr;
    const NavigationCycles& cycles = synth->Window().Cycles();
    CInst* mark = second ? cycles.wirelessCurrent : cycles.wirelessOrigin;
    CInst* parent = mark ? mark->GetParent() : nullptr;
    if (parent == this) return mark;
    return parent && parent->GetParent() == this ? parent : nullptr;
}

bool CInstCustom::HasFrontPanelGui() const { return FindFrontPanelGui() != nullptr; }
bool CInstCustom::HasPropertiesGui() const { return FindPropertiesGui() != nullptr; }

// Every panel that is not a properties panel counts as a front panel. The entries are dereferenced
// unchecked, so m_guis must hold no null.
int CInstCustom::CountFrontPanelGuis() const {
    return static_cast<int>(
        std::count_if(m_guis.begin(), m_guis.end(), [](const CInstModuleGui* gui) { return !gui->IsPropertiesPanel(); }));
}

bool CInstCustom::IsShowingProperties() const { return m_displayedPanel && m_displayedPanel->IsPropertiesPanel(); }

// One shared bit is enough: flags 2 match mask 3. With no panel displayed the answer is false.
bool CInstCustom::PanelHasMarginFlag(std::uint8_t mask) const {
    return m_displayedPanel && (m_displayedPanel->GetMarginFlags() & mask) != 0;
}

bool CInstCustom::IsFrontPanelShownInParent() const {
    const CInstModuleGui* front = FindFrontPanelGui();
    return front && front->m_shownInParent != 0;
}

// Does nothing when the module has no front panel.
void CInstCustom::SetFrontPanelShownInParent(bool shown) {
    if (CInstModuleGui* front = FindFrontPanelGui()) front->m_shownInParent = shown ? 1 : 0;
}

// With no panel displayed the rectangle is all zeros, which callers cannot tell from a panel
// placed that way.
Gdiplus::RectF CInstCustom::GetPanelRect() const {
    return m_displayedPanel ? m_displayedPanel->m_placement : Gdiplus::RectF();
}

void CInstCustom::SetPanelRect(const Gdiplus::RectF& rect) {
    if (m_displayedPanel) m_displayedPanel->SetPlacement(rect, true);
}

// When both flags are set, front wins. With neither, the displayed panel is used, which may be
// null like the other two results, so callers check for it.
CInstModuleGui* CInstCustom::ChoosePanel(bool front, bool properties) const {
    if (front) return FindFrontPanelGui();
    if (properties) return FindPropertiesGui();
    return m_displayedPanel;
}

bool CInstCustom::CollectPanelGuiItems(std::vector<GuiViewTransformChain>& items, bool front, bool properties) {
    CInstModuleGui* panel = ChoosePanel(front, properties);
    return panel && panel->GetGuiItems(items);
}

// With no panel to ask, inputs and output stay as the caller passed them and the result is false.
bool CInstCustom::CollectPanelWirelessTargets(std::vector<CInstWirelessIn*>& inputs, CInstWirelessOut*& output,
                                              bool front, bool properties) {
    CInstModuleGui* panel = ChoosePanel(front, properties);
    return panel && panel->GetWirelessPartners(inputs, output);
}

// --- Wireless outputs directly in the module

bool CInstCustom::HasOutwardWirelessOut() {
    const auto& components = m_contents->GetComponents();
    return std::any_of(components.begin(), components.end(),
                       [](const auto& component) { return AsOutwardWirelessOut(component.get()) != nullptr; });
}

void CInstCustom::CollectOutwardWirelessOuts(std::vector<CInstWirelessOut*>& list) {
    for (const auto& component : m_contents->GetComponents())
        if (CInstWirelessOut* output = AsOutwardWirelessOut(component.get())) list.push_back(output);
}

// Both sides need at least one pin. The test for empty lists has to stand first, because all_of is
// true for an empty range.
bool CInstCustom::HasPluginConnectors() {
    if (m_inputs.empty() || m_outputs.empty()) return false;
    const auto pluginPin = [](const auto& connector) { return connector && IsPluginPin(connector->GetType()); };
    return std::all_of(m_inputs.begin(), m_inputs.end(), pluginPin) &&
           std::all_of(m_outputs.begin(), m_outputs.end(), pluginPin);
}

// Exactly one kMidi input and two audio outputs, which may differ in type: one kMono and one
// kStream pass. The size test also guards the access to m_inputs[0].
bool CInstCustom::HasInstrumentPins() {
    if (m_inputs.size() != 1 || m_outputs.size() != 2) return false;
    if (!m_inputs[0] || m_inputs[0]->GetType() != kMidi) return false;
    return std::all_of(m_outputs.begin(), m_outputs.end(),
                       [](const auto& output) { return output && IsAudioPin(output->GetType()); });
}

// --- Synchronised copies

int CInstCustom::CountSyncedCopies() {
    // Ids of 0 and below mean the module is not synchronised, so not even the module itself is
    // counted.
    if (m_syncId <= 0) return 0;
    int count = 1;
    IComponentEngine* synth = GetEngine();
    // The walk skips this module, which the starting 1 already covers: three modules sharing an
    // id, none inside another, give 1 + 2 = 3. Without an engine, or during a drag, the result
    // stays 1.
    if (synth && !m_dragging) CountModulesWithSyncId(m_syncId, synth->GetRootModule(), this, count);
    return count;
}

bool CInstCustom::IsSyncedWith(CInst* tree) { return m_syncId >= 1 && HasOtherModuleWithSyncId(m_syncId, tree, this); }

// Adds to counter without resetting it, so the caller sets the start value. Null nodes and plain
// components end a branch, and so does the excepted module, whose contents are skipped with it.
void CountModulesWithSyncId(std::int16_t id, CInst* node, const CInstCustom* except, int& counter) {
    CInstCustom* module = AsModule(node);
    if (id <= 0 || !module || module == except) return;
    if (module->GetSyncId() == id) ++counter;
    // Entered after the module itself was counted, so a module at the nesting limit still counts
    // and only its contents are left out.
    const ModuleNestingScope level(t_syncCountDepth);
    if (level.TooDeep()) return;
    for (const auto& component : module->GetContents().GetComponents())
        CountModulesWithSyncId(id, component.get(), except, counter);
}
