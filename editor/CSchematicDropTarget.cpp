/*
 * Passes drag notifications from the window back end on to the window's file drop object. It keeps
 * the key state, point and answer of the last drag-over between calls.
 */
#include "editor/CSchematicDropTarget.h"

#include <memory>

#include "editor/CSchematicWnd.h"
#include "window/WindowBackend.h"

bool CSchematicDropTarget::Register() { return GetWindowBackend().RegisterDropTarget(m_window, this); }

void CSchematicDropTarget::Revoke() { GetWindowBackend().RevokeDropTarget(m_window); }

DWORD CSchematicDropTarget::OnDragEnter(const IDropData& data, DWORD keyState, POINT point) {
    // A new drag starts with the remembered point at (-999, -999), so its first drag-over differs
    // from the memory and asks the file drop again, even if the last drag rested on the same spot.
    m_keyState = 0;
    m_point = POINT{kNoPoint, kNoPoint};
    m_effect = DROPEFFECT_NONE;
    return m_window.GetFileDrop().OnDragEnter(data, keyState, point);
}

DWORD CSchematicDropTarget::OnDragOver(const IDropData& data, DWORD keyState, POINT point) {
    // The data is not compared: within one drag it stays the same.
    if (keyState == m_keyState && point.x == m_point.x && point.y == m_point.y) return m_effect;
    m_effect = m_window.GetFileDrop().OnDragOver(data, keyState, point);
    m_keyState = keyState;
    m_point = point;
    return m_effect;
}

void CSchematicDropTarget::OnDragLeave() { m_window.GetFileDrop().OnDragLeave(); }

bool CSchematicDropTarget::OnDrop(const IDropData& data, DWORD effect, POINT point) {
    return m_window.GetFileDrop().OnDrop(data, effect, point);
}

bool CSchematicDropTarget::TakesDraggedData(POINT point) const { return m_window.GetFileDrop().TakesDraggedData(point); }

std::unique_ptr<IDropTargetRegistration> MakeDropTargetRegistration(CSchematicWnd& window) {
    return std::make_unique<CSchematicDropTarget>(window);
}
