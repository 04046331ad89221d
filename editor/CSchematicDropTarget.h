#pragma once
// The schematic window's drop target: registered with the window back end for the window, it
// hands the four drag notifications to the window. While the pointer rests (same key state and
// point) a drag-over gets the previous answer, so the hit test and the data checks run only when
// something changed.
#include "editor/IDropTargetRegistration.h"
#include "window/DropTarget.h"

class CSchematicWnd;

class CSchematicDropTarget : public IDropTargetRegistration, public IDropTarget {
public:
    explicit CSchematicDropTarget(CSchematicWnd& window) : m_window(window) {}

    bool Register() override;
    void Revoke() override;

    DWORD OnDragEnter(const IDropData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const IDropData& data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    bool OnDrop(const IDropData& data, DWORD effect, POINT point) override;
    bool TakesDraggedData(POINT point) const override;

private:
    static constexpr LONG kNoPoint = -999;

    CSchematicWnd& m_window;
    DWORD m_keyState = 0;
    POINT m_point{kNoPoint, kNoPoint};
    DWORD m_effect = DROPEFFECT_NONE;
};
