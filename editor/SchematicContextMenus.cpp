// The editor's right-button menus: the component menu, the link menu and the schematic menu with
// the toolbox's lists, or going up one module instead of the schematic menu.
#include "core/CPreferences.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "platform/RunMode.h"
#include "platform/win32/MessageSink.h"
#include "window/CMenu.h"

using Gdiplus::PointF;

// point arrives in client coordinates and is converted on this method's own copy. A missing
// resource, or one without a first submenu, is logged and ends the call before contextMenuShown is
// set.
void CSchematicWnd::TrackMenuResource(unsigned resource, POINT point, CWnd* owner,
                                      const std::function<void(CMenu&)>& prepare) {
    CMenu menu;
    CMenu* shown = menu.LoadMenu(resource) ? menu.GetSubMenu(0) : nullptr;
    if (!shown) {
        CString text;
        text.Format("CSchematicWnd::TrackMenuResource> menu resource %u is missing\r\n", resource);
        OutputDebugString(text);
        return;
    }
    // The popup holds the call until it closes, so the entries are prepared and contextMenuShown
    // is set beforehand.
    if (prepare) prepare(*shown);
    m_pointer.contextMenuShown = true;
    ClientToScreen(&point);
    shown->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// The selection is settled before the menu opens: a label hit leaves it alone, Shift flips the
// component, and an unselected one becomes the only one. With three selected, a plain right click
// on the body of one of them keeps all three.
void CSchematicWnd::OpenComponentMenu(POINT point, UINT flags, const InstHandle& hit) {
    const PointF p = SchematicPointOf(point);
    if (!hit.HitLabel(m_modifier->MeasuringGraphics(), p, m_modifier->GetZoom())) {
        if (flags & MK_SHIFT) {
            m_modifier->SelectAt(int(p.X), int(p.Y), true);
        } else if (!m_modifier->IsSelected(hit)) {
            m_modifier->SelectAt(int(p.X), int(p.Y), false);
        }
    }
    RedrawNow();
    m_pointer.pressPoint = m_pointer.currentPoint = point;
    TrackMenuResource(editing_menus::kComponentMenu, point, m_mainWindow ? m_mainWindow : this,
                      [&](CMenu& menu) { editing_menus::PrepareComponentMenu(menu, hit); });
}

void CSchematicWnd::OpenEmptySpaceMenu(POINT point) {
    if (m_readouts.IsLinkHovered() && !m_readouts.GetHoveredLink().IsNull()) {
        // The link stays the hovered one for the command the menu sends; only its mark goes.
        m_readouts.SetLinkHover(false, m_readouts.GetLinkHoverPhase());
        RedrawNow();
        const PointF p = SchematicPointOf(point);
        const float zoom = m_modifier->GetZoom();
        TrackMenuResource(editing_menus::kLinkMenu, point, this,
                          [&](CMenu& menu) { editing_menus::PrepareLinkMenu(menu, m_readouts.GetHoveredLink(), p, zoom); });
        return;
    }
    if (GetPreferences().m_rightClickOutOfModule) {
        GoUpOneModule();
        return;
    }
    // SetInsertionPoint adds the scroll offset and divides by the zoom itself, so it gets the raw
    // client point and not the result of SchematicPointOf.
    m_modifier->SetInsertionPoint(PointF(float(point.x), float(point.y)));
    TrackMenuResource(editing_menus::kSchematicMenu, point, m_mainWindow ? m_mainWindow : this, [&](CMenu& menu) {
        // Without a toolbox model the menu opens as its resource defines it.
        if (m_toolboxModel) editing_menus::FillSchematicMenu(menu, *m_toolboxModel);
    });
}
