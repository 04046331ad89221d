#pragma once
// The window area a view chain answers (R2L_GetWndArea): where a module GUI's view lies in the
// window that shows it, in window pixels, with the pixels per grid unit of the asker and the
// window that hosts schematic controls.
#include "platform/gdiplus/GdiplusTypes.h"

class CInstModuleGui;
class ISchematicControlParent;

class CSchematicControlArea {
public:
    explicit CSchematicControlArea(CInstModuleGui* gui = nullptr) : m_gui(gui) {}
    virtual ~CSchematicControlArea() = default;

    virtual CInstModuleGui* GetGui() { return m_gui; }
    virtual void SetRect(const Gdiplus::RectF& rect) { m_rect = rect; }
    virtual Gdiplus::RectF GetRect() { return m_rect; }
    virtual void SetScale(float scale) { m_scale = scale; }
    virtual float GetScale() { return m_scale; }
    virtual void SetParent(ISchematicControlParent* parent) { m_parent = parent; }
    virtual ISchematicControlParent* GetParent() { return m_parent; }

private:
    CInstModuleGui* m_gui;
    Gdiplus::RectF m_rect;
    float m_scale = 0;
    ISchematicControlParent* m_parent = nullptr;
};
