// The editing model's side of the embedding frame's navigator strip and status window.
#include <algorithm>

#include "core/CModuleContents.h"
#include "editor/CSchematicModifier.h"
#include "editor/ModuleNavStrip.h"
#include "editor/StatusWindow.h"
#include "modules/CInstCustom.h"

// The views attach the whole view model, of which the editing model is always a part.
CSchematicModifier* SchematicEditingModel::ViewModel() { return static_cast<CSchematicModifier*>(this); }

void SchematicEditingModel::RefreshNavStrip(bool currentOnly) {
    if (m_navStrip) m_navStrip->Refresh(currentOnly);
}

// The member is switched before the previous strip is detached, so calls back into the model
// already meet the new one. The previous strip is detached only if it still belongs to this model,
// since another may have taken it over.
void SchematicEditingModel::AttachNavStrip(ModuleNavStrip* strip) {
    if (strip == m_navStrip) return;
    ModuleNavStrip* previous = m_navStrip;
    m_navStrip = strip;
    if (previous && previous->GetModifier() == ViewModel()) previous->Attach(nullptr);
    if (!strip) return;
    const auto shown = std::find(m_navItems.begin(), m_navItems.end(), GetShownModule());
    strip->Attach(ViewModel());
    strip->Relayout();
    // A shown module that is not in the list selects the first item.
    m_navIndex = shown == m_navItems.end() ? 0 : static_cast<int>(shown - m_navItems.begin());
    strip->ShowItem(m_navIndex, false);
}

void SchematicEditingModel::AttachStatusWindow(StatusWindow* window) {
    StatusWindow* previous = m_statusWindow;
    m_statusWindow = window;
    // Unlike the strip, the same window may be attached again: it is not detached first, and it
    // receives the current zoom once more.
    if (previous && previous != window && previous->GetModifier() == ViewModel()) previous->Attach(nullptr);
    if (!window) return;
    window->Attach(ViewModel());
    window->SetZoom(GetZoom());
}

void SchematicEditingModel::TellStatusWindowZoom() {
    if (m_statusWindow) m_statusWindow->SetZoom(GetZoom());
}

void SchematicEditingModel::DetachNavigatorViews() {
    // Passing null detaches the old view and stops there.
    AttachNavStrip(nullptr);
    AttachStatusWindow(nullptr);
}

void SchematicEditingModel::PauseNavStrip() {
    if (m_navStrip) m_navStrip->SetPaintingEnabled(false);
}

void SchematicEditingModel::ResumeNavStrip() {
    if (m_navStrip) m_navStrip->SetPaintingEnabled(true);
}

// Cuts the list at the module, dropping it and everything after it; a module not in the list
// changes nothing.
void SchematicEditingModel::DropNavItemsFrom(const InstHandle& module) {
    const auto item = std::find(m_navItems.begin(), m_navItems.end(), module.Get());
    if (item == m_navItems.end()) return;
    m_navItems.erase(item, m_navItems.end());
    // With 5 items and index 4, dropping from item 2 leaves 2 items and index 1. The inner max
    // keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in order.
    m_navIndex = std::clamp(m_navIndex, 0, std::max(0, static_cast<int>(m_navItems.size()) - 1));
    RefreshNavStrip(false);
}

CString SchematicEditingModel::GetNavItemLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(m_navItems.size())) return CString();
    CInstCustom* module = m_navItems[static_cast<std::size_t>(index)];
    // The list holds plain pointers, so membership is checked before the module is read.
    if (!IsModuleInSchematic(module) || module->GetContents().GetComponents().empty()) return CString();
    return GetBookmarkLabel(InstHandle(module));
}
