// The view's side of the embedding frame's navigator strip and status window.
#include <algorithm>

#include "core/CModuleContents.h"
#include "editor/CSchematicModifier.h"
#include "editor/ModuleNavStrip.h"
#include "editor/StatusWindow.h"
#include "modules/CInstCustom.h"

void CSchematicModifier::RefreshNavStrip(bool currentOnly) {
    if (m_navStrip) m_navStrip->Refresh(currentOnly);
}

void CSchematicModifier::AttachNavStrip(ModuleNavStrip* strip) {
    if (strip == m_navStrip) return;
    ModuleNavStrip* previous = m_navStrip;
    m_navStrip = strip;
    if (previous && previous->GetModifier() == this) previous->Attach(nullptr);
    if (!strip) return;
    const auto shown = std::find(m_navItems.begin(), m_navItems.end(), GetShownModule());
    strip->Attach(this);
    strip->Relayout();
    m_navIndex = shown == m_navItems.end() ? 0 : static_cast<int>(shown - m_navItems.begin());
    strip->ShowItem(m_navIndex, false);
}

void CSchematicModifier::AttachStatusWindow(StatusWindow* window) {
    StatusWindow* previous = m_statusWindow;
    m_statusWindow = window;
    if (previous && previous != window && previous->GetModifier() == this) previous->Attach(nullptr);
    if (!window) return;
    window->Attach(this);
    window->SetZoom(GetZoom());
}

void CSchematicModifier::TellStatusWindowZoom() {
    if (m_statusWindow) m_statusWindow->SetZoom(GetZoom());
}

void CSchematicModifier::DetachNavigatorViews() {
    AttachNavStrip(nullptr);
    AttachStatusWindow(nullptr);
}

void CSchematicModifier::PauseNavStrip() {
    if (m_navStrip) m_navStrip->SetPaintingEnabled(false);
}

void CSchematicModifier::ResumeNavStrip() {
    if (m_navStrip) m_navStrip->SetPaintingEnabled(true);
}

void CSchematicModifier::DropNavItemsFrom(const InstHandle& module) {
    const auto item = std::find(m_navItems.begin(), m_navItems.end(), module.Get());
    if (item == m_navItems.end()) return;
    m_navItems.erase(item, m_navItems.end());
    m_navIndex = std::clamp(m_navIndex, 0, std::max(0, static_cast<int>(m_navItems.size()) - 1));
    RefreshNavStrip(false);
}

CString CSchematicModifier::GetNavItemLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(m_navItems.size())) return CString();
    CInstCustom* module = m_navItems[static_cast<std::size_t>(index)];
    if (!IsModuleInSchematic(module) || module->GetContents().GetComponents().empty()) return CString();
    return GetBookmarkLabel(InstHandle(module));
}
