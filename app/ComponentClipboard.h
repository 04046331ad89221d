#pragma once
// The editing application's component clipboard. What is copied is the selected components with
// the links among them, saved as a schematic file saves its module (the format version, then the
// record of a module holding copies of them, pictures inside), under the clipboard's private
// target; links to components outside the set stay behind. A paste reads the bytes back into a
// module of their own outside any engine, copies its contents into the shown module and records
// them as one drop, so that one undo takes the paste away. GUI thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CInstCustom;
class CSchematicWnd;

namespace component_clipboard {

// Where a paste lands when the pointer does not choose: this many grid units right of and below
// where the components were.
constexpr int kPasteOffset = 2;

// The bytes of the set (components of one module). Throws a CString when a record cannot be written.
std::vector<std::uint8_t> SaveComponents(const std::vector<InstHandle>& set);
// The module the bytes hold, outside any engine; null, with the reason, when they do not read.
std::unique_ptr<CInstCustom> LoadComponents(const std::vector<std::uint8_t>& bytes, CString& error);

// Each answers what the status bar says: empty when all went as asked.
// The view's selection onto the clipboard; the clipboard keeps what it had when nothing is copied.
CString CopySelection(CSchematicWnd& view);
// Copies, then deletes the selection as the Delete key does (recorded); nothing is deleted when
// the copy fails.
CString CutSelection(CSchematicWnd& view);
// The clipboard's components into the shown module, selected. With a point (grid units of the
// shown module) the set's top left corner lands there; without one the set lands kPasteOffset
// units from where it was. Components this module may not hold are left out. Another kind of
// clipboard content, or bytes that do not read, change nothing.
CString Paste(CSchematicWnd& view, std::optional<Gdiplus::PointF> at);
// The clipboard holds the program's own data (a paste may still find it unreadable).
bool CanPaste();

}  // namespace component_clipboard
