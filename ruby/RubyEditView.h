#pragma once
// The Ruby component's front-panel side, the View protocol: draws and mouse messages that reach
// it along its View connectors become synchronous calls of its Ruby object's methods (draw,
// isInMousePoint, mouseCursor, mouseTooltip, the mouse, drag and drop methods, viewSize), and
// everything passes on along the View connectors; and the GUI requests of its Ruby code (a message
// box, a drop list, an in-place edit) with their answers. GUI thread; the drawing context is
// published while a draw runs and read on the interpreter thread while the GUI thread waits for
// the draw.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/MousePositionInfo.h"
#include "core/CInst.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/RubyEventArg.h"
#include "ruby/ViewClass.h"

class CInstModuleGui;
class CInstRubyEdit;
class CInstWirelessOut;
class CLink;
class CSchematicControlArea;
class CTimedEventCreateDropList;
class CTimedEventCreateEdit;
class CVKGuiEditRuby;
struct GuiViewTransformChain;
struct MouseMessage;
enum class RubyCallback : std::uint8_t;

class RubyEditView {
public:
    explicit RubyEditView(CInstRubyEdit& owner);
    ~RubyEditView();
    RubyEditView(const RubyEditView&) = delete;
    RubyEditView& operator=(const RubyEditView&) = delete;

    // The cursor kind of a mouseCursor word, matched exactly; 0 for any other word.
    static std::int32_t CursorKindOfWord(const CString& word);

    void R2L_SetMouseCapture(TriggerId id);
    void R2L_ReleaseMouseCapture(TriggerId id);
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, std::int32_t index);
    void R2L_Redraw(TriggerId id);
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area);
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items);
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, std::int32_t index);
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, std::int32_t index,
                  const Gdiplus::RectF* clip);
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs);
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom);
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id);
    void L2R_ViewAreaChanged(TriggerId id, std::int32_t index);
    CInstModuleGui* R2L_GetView(TriggerId id);

    // --- The GUI requests of Ruby code (GUI thread)
    void ShowMessageBox(std::int32_t id, const CString& text, const CString& caption, std::uint32_t style);
    void ShowDropList(const CTimedEventCreateDropList& request);
    // index: the chosen item's, negative when the list closed without a choice.
    void ReportDropListResult(std::int32_t index);
    void ShowInPlaceEdit(CTimedEventCreateEdit& request);
    void ReportEditChanged(const CString& text);
    void ReportEditFinished(const CString& text);
    std::int32_t GetGuiId() const { return m_guiId; }
    CVKGuiEditRuby* GetInPlaceEdit() const { return m_edit.get(); }
    // Any thread: whether the in-place edit's window is open.
    bool IsEditOpen() const { return m_editOpen.load(); }
    void SetEditOpen(bool open) { m_editOpen = open; }

    // Interpreter thread, while a draw runs.
    const RubyViewRecord& GetDrawContext() const { return m_drawContext; }
    // The answer the code editor body gives for its own parts, too.
    MousePositionInfo& PositionInfo() { return m_positionInfo; }

private:
    // The View input as Ruby gets it: its index and name, no name for an index that is no input's.
    RubyEventArg ViewInputReference(std::int32_t index);
    const Gdiplus::RectF* ViewAreaOf(std::int32_t index, TriggerId id);
    // mouseEnter or mouseLeave when a move crossed the view's edge.
    void FollowMouseInside(TriggerId id, std::int32_t index, float x, float y);
    // Whether the method, when defined, accepted the message.
    bool CallMouseMethod(RubyCallback callback, std::int32_t count, const RubyEventArg* args);

    CInstRubyEdit& m_owner;
    RubyViewRecord m_drawContext;
    MousePositionInfo m_positionInfo{-1, CString()};
    bool m_mouseInside = false;
    bool m_dragOver = false;
    std::int32_t m_guiId = 0;
    CString m_dropListText;
    std::atomic<bool> m_editOpen{false};
    std::unique_ptr<CVKGuiEditRuby> m_edit;
};
