#pragma once
// The schematic window's renaming in place: the mark on the label or connector name under the
// pointer, the edit box opened over it, and what closing the box records and where Tab goes
// next. Editor run mode; GUI thread.
#include <memory>

#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
class CLabelEdit;
namespace Gdiplus {
class Graphics;
}

class NameRenaming {
public:
    static constexpr DWORD kEditStyle = 0x50000080;
    static constexpr UINT kEditId = 2;
    // What NameAt answers off every name.
    static constexpr int kNoName = -2;

    explicit NameRenaming(CSchematicWnd& window);
    ~NameRenaming();

    bool IsOpen() const;
    // The open rename box, or null.
    CLabelEdit* GetBox() const;
    // connector: a connector number, -1 for the component's label.
    void SetTarget(const InstHandle& component, int connector);
    const InstHandle& GetTarget() const { return m_target; }
    int GetConnector() const { return m_connector; }
    bool IsMarked() const { return m_marked; }
    void SetMarked(bool on) { m_marked = on; }
    // -1 the label, a connector number, or kNoName (schematic pixels).
    int NameAt(const InstHandle& component, Gdiplus::PointF schematicPoint, bool ctrl) const;
    // The target's label or connector name box in window pixels.
    Gdiplus::RectF MarkRect() const;
    void RepaintMark();
    // The label or connector name under the pointer gets the mark while idle.
    void UpdateHover(POINT point);
    void DrawMark(Gdiplus::Graphics* graphics, bool editing);
    // Opens the box over the target's label or connector name; nothing while one is open.
    void Start();
    // The box closes without an action, the target and the mark go.
    void Cancel();
    // The box handed its text over: a changed text is recorded, then Tab chains on and a click
    // outside acts.
    void End(const CString& text, bool tab, bool clickedOutside);
    // The window is going: the box closes.
    void Close();

private:
    CSchematicWnd& m_window;
    InstHandle m_target{nullptr};
    int m_connector = -1;
    bool m_marked = false;
    std::unique_ptr<CLabelEdit> m_box;
    // The box closed last: it may still be on the stack, handing its text over.
    std::unique_ptr<CLabelEdit> m_retired;
};
