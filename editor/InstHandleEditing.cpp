// The handle's editing rows: moving, sizing and labelling a component, the module's panel toggles,
// and taking components out of their modules, putting them back and copying them.
#include <cmath>
#include <utility>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CModulePropertiesLink.h"
#include "components/generic/CInstAllTeachingGoal.h"
#include "core/CModuleContents.h"
#include "core/RubyEditCleanup.h"
#include "core/ScopeGuards.h"
#include "editor/InstHandle.h"
#include "editor/ModuleExportCommands.h"
#include "modules/CInstCustom.h"
#include "modules/CInstPortBase.h"
#include "modules/CInstWirelessOut.h"
#include "modules/WirelessMatching.h"
#include "modules/ModuleBorderTyping.h"

namespace {

constexpr std::int16_t kInputPortType = 138;
constexpr std::int16_t kOutputPortType = 139;
constexpr std::int16_t kTeachingGoalType = 1071;
// The two characters that split a port's label from its connector name.
constexpr const char* kNameMarker = "\\n";
// Stored as the connector name when the marker is typed with nothing after it, so that this case
// stays distinct from a label with no marker, whose name is empty.
constexpr const char* kEmptyConnectorName = "<0>";
constexpr int kMinSize = 2;
constexpr const char* kUnnamedModule = "[noname]";
constexpr const char* kModuleDescription =
    "Module component - these are built from low-level primitives and other modules. Double-click to go inside";
constexpr const char* kSupersededDescription =
    "SUPERCEDED\nThis component is either no longer supported or has been replaced by an updated version.";
constexpr const char* kErrorInsideWarning =
    "\nWARNING: module contains one or more errors. Navigate inside and look for any Ruby components with errors, "
    "infinite loops (dotted red links) or sub modules which themselves show an error";

// Gives null for anything but the two port types, which sends SetLabel and GetEditLabel down their
// ordinary path.
CInstPortBase* Port(CInst* component) {
    if (!component) return nullptr;
    const std::int16_t type = component->GetTypeId();
    return type == kInputPortType || type == kOutputPortType ? dynamic_cast<CInstPortBase*>(component) : nullptr;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundToInt(float value) { return static_cast<int>(std::round(value)); }

}  // namespace

// The offsets are narrowed to 16 bits without a check, so callers have to stay within -32768 to
// 32767.
void InstHandle::MoveBy(int dx, int dy) const {
    if (m_component) m_component->MoveBy(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
}

void InstHandle::NotifySelected() const {
    if (m_component) m_component->OnSelected();
}

// Measured at zoom 1. Position and size are rounded separately, so the right edge can differ from
// the rounded true edge: X 1.4 with width 2.4 gives 1 and 2, ending at 3, while the real edge is
// 3.8.
Gdiplus::Rect InstHandle::GetBodyRect() const {
    if (!m_component) return Gdiplus::Rect();
    const Gdiplus::RectF body = m_component->GetBodyRect(1.0f);
    return Gdiplus::Rect(RoundToInt(body.X), RoundToInt(body.Y), RoundToInt(body.Width), RoundToInt(body.Height));
}

// Width and height are in-out: values below kMinSize are raised, and the caller reads back what
// was requested of the component. A null handle leaves both untouched.
void InstHandle::SetSize(int& width, int& height) const {
    if (!m_component) return;
    width = std::max(width, kMinSize);
    height = std::max(height, kMinSize);
    m_component->Resize(static_cast<float>(width), static_cast<float>(height));
}

// Starts from the rounded body and rounds the change as well, so a change of 0.4 does nothing and
// a caller dragging in small steps should add them up first. Width 10 with dx -9.6 comes to 0,
// which SetSize raises to 2.
void InstHandle::ResizeBy(float dx, float dy) const {
    if (!m_component) return;
    const Gdiplus::Rect body = GetBodyRect();
    int width = body.Width + RoundToInt(dx);
    int height = body.Height + RoundToInt(dy);
    SetSize(width, height);
}

CString InstHandle::GetLabel() const { return m_component ? m_component->GetLabel() : CString(); }

// For a port, the text carries two values: the characters Freq\nIn, with a literal backslash and
// n, become label Freq and connector name In. GetEditLabel joins them again for editing.
void InstHandle::SetLabel(const CString& text) const {
    if (!m_component) return;
    if (CInstPortBase* port = Port(m_component)) {
        // Only the first marker splits the text; any later one stays part of the connector name.
        const int marker = text.Find(kNameMarker);
        if (marker < 0) {
            port->SetLabel(text);
            port->SetConnectorName(CString());
        } else {
            // Skips the marker's two characters; this 2 has to follow the length of kNameMarker.
            const CString name = text.Mid(marker + 2);
            port->SetLabel(text.Left(marker));
            port->SetConnectorName(name.IsEmpty() ? CString(kEmptyConnectorName) : name);
        }
        // Ports leave here, so they never reach the properties panel trigger at the end.
        return;
    }
    if (m_component->GetTypeId() == kTeachingGoalType) {
        // If the cast fails, the general SetLabel below still stores the text.
        if (auto* goal = dynamic_cast<CInstAllTeachingGoal*>(m_component)) {
            goal->SetLabel(text);
            return;
        }
    }
    m_component->SetLabel(text);
    // The trigger comes after the label is stored, so whatever it sets off can already read the
    // new text.
    if (m_component->HasPropertiesPanel()) {
        if (CModulePropertiesLink* link = m_component->GetPropertiesLink())
            link->TriggerPanelInput(m_component->NextTriggerId(), 0);
    }
}

// The inverse of SetLabel. An empty name gives the bare label, the placeholder gives the label
// with a trailing marker, and any other name follows the marker. A name typed as the placeholder
// itself therefore reads back as a trailing marker.
CString InstHandle::GetEditLabel() const {
    if (!m_component) return CString();
    const CInstPortBase* port = Port(m_component);
    if (!port) return m_component->GetLabel();
    const CString& name = port->GetConnectorName();
    if (name.IsEmpty()) return port->GetLabel();
    if (name == kEmptyConnectorName) return port->GetLabel() + kNameMarker;
    return port->GetLabel() + kNameMarker + name;
}

CString InstHandle::GetDescription() const { return m_component ? m_component->GetDescription() : CString(); }

// Climbs from the component to the outermost module, putting each label in front, which gives for
// example Synth\[noname]\Knob. Only modules get the placeholder name; a component without a label
// leaves the path ending in a backslash.
CString InstHandle::GetPathText() const {
    if (!m_component) return CString();
    CString path = m_component->GetLabel();
    for (CInstCustom* module = m_component->GetParent(); module; module = module->GetParent()) {
        const CString& label = module->GetLabel();
        path = (label.IsEmpty() ? CString(kUnnamedModule) : label) + "\\" + path;
    }
    return path;
}

// Builds a caption and a description, with later steps overriding earlier ones. A module's help
// text replaces both; without a help component, a label takes the place of the caption, and a
// module that holds components gets the general module description.
CString InstHandle::GetTooltipText() const {
    if (!m_component) return CString();
    CString caption = m_component->GetCaption();
    CString description = GetDescription();
    CInstCustom* module = EnterableModule(m_component);
    if (module) {
        if (module->FindHelpComponent()) {
            caption = module->GetHelpText();
            description.Empty();
        } else {
            if (!m_component->GetLabel().IsEmpty()) caption = m_component->GetLabel();
            if (module->GetContents().GetComponentCount() > 0) description = kModuleDescription;
        }
    }
    // Comes after the module steps so that the notice replaces their description, even one emptied
    // for help text.
    if (m_component->IsSuperseded()) description = kSupersededDescription;
    // Added last and by appending, so the error warning survives every earlier choice. Its leading
    // newline leaves a blank line below the caption when the description is empty.
    if (module && module->IsErrorInside()) description += kErrorInsideWarning;
    return description.IsEmpty() ? caption : caption + "\n" + description;
}

// Anything that is not an enterable module reports 8, so callers get a usable scale without
// testing first.
float InstHandle::GetZoom() const {
    CInstCustom* module = EnterableModule(m_component);
    return module ? module->GetZoom() : 8.0f;
}

void InstHandle::SetZoom(float zoom) const {
    // Zoom is held at 1 or more. A NaN fails the comparison and also becomes 1.
    if (CInstCustom* module = EnterableModule(m_component)) module->SetZoom(zoom > 1 ? zoom : 1.0f);
}

bool InstHandle::IsShowingProperties() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->IsShowingProperties();
}

bool InstHandle::ArePropertiesPinned() const {
    CInstCustom* module = EnterableModule(m_component);
    return module && module->IsPropertiesPinned();
}

void InstHandle::SetPropertiesPinned(bool pinned) const {
    if (CInstCustom* module = EnterableModule(m_component)) module->SetPropertiesPinned(pinned);
}

void InstHandle::SetViewOffset(int x, int y) const {
    if (CInstCustom* module = EnterableModule(m_component))
        module->SetViewOffset(Gdiplus::PointF(static_cast<float>(x), static_cast<float>(y)));
}

// The module's own permission is asked first; after that, the state it reports decides between
// disabling the panel and ensuring there is one. TogglePropertiesPanel follows the same pattern.
void InstHandle::ToggleFrontPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module || !module->CanToggleFrontPanel()) return;
    if (module->EnabledAutoFrontPanel()) module->DisableFrontPanel();
    else module->EnsureFrontPanel();
}

void InstHandle::TogglePropertiesPanel() const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module || !module->CanTogglePropertiesPanel()) return;
    if (module->EnabledAutoPropertiesPanel()) module->DisablePropertiesPanel();
    else module->EnsurePropertiesPanel();
}

void InstHandle::ToggleMinimized() const {
    if (CInstCustom* module = EnterableModule(m_component)) module->ToggleMinimized();
}

void InstHandle::RematchAllWireless() const {
    if (CInstCustom* module = EnterableModule(m_component)) module->RematchAllWireless();
}

namespace {

// Selects by wireless key, view type plus the label Properties. The list is complete before the
// callers loop over it, so disconnecting or rematching one output does not disturb the search.
std::vector<CInstWirelessOut*> PropertiesViewOutputs(CInstCustom& module) {
    std::vector<CInstWirelessOut*> outputs;
    FindWirelessSources(&module, nullptr, outputs, connector_types::kView, CString("Properties"));
    return outputs;
}

}  // namespace

void InstHandle::DisconnectPropertiesWireless() const {
    if (CInstCustom* module = EnterableModule(m_component))
        for (CInstWirelessOut* output : PropertiesViewOutputs(*module)) output->DisconnectAll();
}

void InstHandle::RematchPropertiesWireless() const {
    if (CInstCustom* module = EnterableModule(m_component))
        for (CInstWirelessOut* output : PropertiesViewOutputs(*module)) output->RematchWireless();
}

// The order counts: rematching searches the module as it stands after the panels were created, and
// the refresh then runs with the wireless links already matched.
void InstHandle::RebuildPropertyPanels() const {
    CInstCustom* module = EnterableModule(m_component);
    if (!module) return;
    module->CreatePropertyPanels();
    RematchPropertiesWireless();
    module->RefreshPropertyPanels();
}

// Works on any component, unlike the toggles around it, which act only on enterable modules.
void InstHandle::TogglePropertyPanel() const {
    if (m_component) m_component->TogglePanel();
}

void InstHandle::ToggleProperties() const {
    CInstCustom* module = EnterableModule(m_component);
    if (module && module->HasPropertiesGui()) module->ToggleProperties();
}

void InstHandle::TogglePanelEditMode() const {
    if (CInstCustom* module = EnterableModule(m_component)) module->SetPanelEditMode(!module->IsPanelEditMode());
}

void InstHandle::SetShownInParent(bool shown) const {
    if (CInstCustom* module = EnterableModule(m_component)) module->SetFrontPanelShownInParent(shown);
}

void InstHandle::RunExportVst() const {
    CInstCustom* module = EnterableModule(m_component);
    // The export command is an optional hook, and when none is installed the request does nothing.
    // RunExportExecutable treats its hook alike.
    if (module && GetModuleExportCommands().exportVst) GetModuleExportCommands().exportVst(*module);
}

void InstHandle::RunExportExecutable() const {
    CInstCustom* module = EnterableModule(m_component);
    if (module && GetModuleExportCommands().exportExecutable) GetModuleExportCommands().exportExecutable(*module);
}

// --- Taking out, putting back, copying

std::unique_ptr<CInst> InstHandle::RemoveFromModule() const {
    CInstCustom* parent = m_component ? m_component->GetParent() : nullptr;
    if (!parent) return nullptr;
    std::unique_ptr<CInst> removed = parent->GetContents().RemoveComponent(m_component);
    if (!removed) return nullptr;
    // The module's connectors are arranged again before resizing, because a removed component may
    // have been one of its ports.
    parent->ArrangeConnectors();
    parent->Resize(static_cast<float>(parent->GetWidth() + 2), static_cast<float>(parent->GetHeight()));
    return removed;
}

// Puts the component back into the module it still names as its parent, so a removed component has
// to keep that pointer. Without a parent the result is a null handle, and the component is
// destroyed on return.
InstHandle InstHandle::ReinsertIntoModule(std::unique_ptr<CInst> component) {
    CInstCustom* parent = component ? component->GetParent() : nullptr;
    if (!parent) return InstHandle(nullptr);
    // The address is taken before the move, which leaves the smart pointer empty.
    CInst* inserted = component.get();
    parent->GetContents().InsertComponent(std::move(component));
    parent->ArrangeConnectors();
    return InstHandle(inserted);
}

// The components are expected to share one module, since the first parent found is used for the
// whole set. Null handles are passed along as null entries, and with no parent at all the result
// is a list of nulls as long as the input.
std::vector<std::unique_ptr<CInst>> InstHandle::RemoveAllFromModule(const std::vector<InstHandle>& components) {
    std::vector<CInst*> set;
    set.reserve(components.size());
    CInstCustom* parent = nullptr;
    for (const InstHandle& component : components) {
        set.push_back(component.m_component);
        if (!parent && component.m_component) parent = component.m_component->GetParent();
    }
    if (!parent) return std::vector<std::unique_ptr<CInst>>(components.size());
    std::vector<std::unique_ptr<CInst>> removed = parent->GetContents().RemoveComponents(set);
    // Repeats the two calls of RemoveFromModule once for each component actually removed. The
    // width is read afresh every time, so the additions of 2 can build up over the loop.
    for (const auto& component : removed) {
        if (!component) continue;
        parent->ArrangeConnectors();
        parent->Resize(static_cast<float>(parent->GetWidth() + 2), static_cast<float>(parent->GetHeight()));
    }
    return removed;
}

// Null entries are skipped, so the result can be shorter than the input and positions need not
// correspond. If no entry has a parent, the list comes back empty and the components are destroyed
// with the argument.
std::vector<InstHandle> InstHandle::ReinsertAllIntoModule(std::vector<std::unique_ptr<CInst>> components) {
    std::vector<InstHandle> handles;
    CInstCustom* parent = nullptr;
    for (const auto& component : components) {
        if (!component) continue;
        if (!parent) parent = component->GetParent();
        // Handles are collected before the vector is moved into the module, as its pointers cannot
        // be read afterwards.
        handles.emplace_back(component.get());
    }
    if (!parent) return {};
    parent->GetContents().InsertComponents(std::move(components));
    // Once is enough: returning components only add ports, and the height only grows.
    parent->ArrangeConnectors();
    return handles;
}

// Arranging comes first, so that the inputs and outputs are rebuilt from the module's current set
// of connectors.
void InstHandle::RebuildParentConnectors() const {
    CInstCustom* parent = m_component ? m_component->GetParent() : nullptr;
    if (!parent) return;
    parent->ArrangeConnectors();
    RebuildModuleInputs(*parent);
    RebuildModuleOutputs(*parent);
}

// Returns a handle to the copy, which the target module owns from then on. A missing or
// non-enterable target, or a failed copy, gives a null handle.
InstHandle InstHandle::CloneInto(CInstCustom* module) const {
    if (!m_component || !module || !module->IsEnterableModule()) return InstHandle(nullptr);
    // Declared before the copy so that the scope spans both the cloning and the adding, and ends
    // only on return.
    const UpdateDepthScope update(module->GetSynth());
    std::unique_ptr<CInst> copy = CloneComponent(m_component, module);
    return InstHandle(copy ? module->GetContents().AddComponent(std::move(copy)) : nullptr);
}

// Takes ownership in every case. The one special type is handed over whole to its own cleanup, and
// all others are destroyed here; a null pointer is harmless.
void InstHandle::DeleteInst(std::unique_ptr<CInst> component) {
    constexpr std::int16_t kRubyEditType = 1110;
    if (component && component->GetTypeId() == kRubyEditType) RubyEditCleanupForDelete(std::move(component));
    else component.reset();
}

// The copy lands in the same module as the original. A null handle or a component without a parent
// passes null on, and CloneInto answers that with a null handle.
InstHandle InstHandle::Duplicate() const { return CloneInto(m_component ? m_component->GetParent() : nullptr); }
