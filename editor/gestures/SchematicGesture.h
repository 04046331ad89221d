#pragma once
// One gesture of the editing window, from the press that starts it to the release or the cancel
// that ends it; it owns what it needs while it runs. The window holds the one under way, hands it
// the pointer, paints its overlay and asks it for the cursor. A gesture that ends calls
// CSchematicWnd::EndGesture; the window keeps it alive until the call it ended in returns.
// Points are client pixels.
#include "editor/CSchematicWnd.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Graphics;
}

class SchematicGesture {
public:
    // Where an overlay goes: under the selection's frames and buttons, or over them.
    enum class Layer { kUnderSelection, kOverSelection };

    explicit SchematicGesture(CSchematicWnd& window) : m_window(window) {}
    virtual ~SchematicGesture() = default;
    SchematicGesture(const SchematicGesture&) = delete;
    SchematicGesture& operator=(const SchematicGesture&) = delete;

    virtual CSchematicWnd::InteractionState Kind() const = 0;
    // Runs before the window shows the gesture as under way.
    virtual void Press(POINT point, UINT flags) = 0;
    virtual void Move(POINT previous, POINT point, UINT flags) = 0;
    virtual void Release(POINT point, UINT flags) = 0;
    virtual void PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) { (void)graphics, (void)layer; }
    // True when its overlay over the selection stands in for the window's hover marks while it
    // runs.
    virtual bool HasOverlay() const { return false; }
    // The cursor at the point, and the help text that goes with it (left empty for the
    // selection's); null leaves both to the window's hover rules.
    virtual LPCSTR Cursor(POINT point, CString& helpBody) const = 0;
    // Ends at once and records nothing: the capture was lost, the window is going or the module
    // the gesture works in is gone. Called after the window let go of it; it paints nothing.
    virtual void Cancel() = 0;

protected:
    CSchematicWnd& Window() const { return m_window; }
    // Program cursors are resource ids.
    static LPCSTR ProgramCursor(int id) { return reinterpret_cast<LPCSTR>(std::uintptr_t(id)); }
    // Left Alt held in the editor shows that a pan is ready, over every gesture's own cursor but
    // the pan's.
    static bool PanReady();

private:
    CSchematicWnd& m_window;
};
