/*
 * Carries the View protocol through a Ruby component and turns part of it into calls of the
 * component's Ruby methods. Calls named L2R go on to the View outputs and calls named R2L go back
 * to the View inputs, with a depth limit around the forwarding. A draw runs the component's own
 * Ruby method before the outputs, while mouse messages reach the outputs first and the Ruby
 * methods only if still unhandled. The GUI requests open a message box, a menu or an edit window
 * and hand the result back as a Ruby call; the menu and the edit share m_guiId to name the request
 * being answered.
 */
#include "ruby/RubyEditView.h"

#include <array>
#include <memory>

#include "components/frontpanel/CDropListItems.h"
#include "components/frontpanel/CInstGuiDropList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/IEditorWindow.h"
#include "core/IModule.h"
#include "core/ISchematicControlParent.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/Codepage.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/win32/MessageSink.h"
#include "window/CMenu.h"
#include "window/IDialogService.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Region.h"
#include "ruby/BrushClasses.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventCreateDropList.h"
#include "ruby/CTimedEventCreateEdit.h"
#include "ruby/CTimedEventRunRubyDraw.h"
#include "ruby/CVKGuiEditRuby.h"

namespace ct = connector_types;

RubyEditView::RubyEditView(CInstRubyEdit& owner) : m_owner(owner) {}

// Defined here because the header only forward-declares CVKGuiEditRuby, and the unique_ptr holding
// it needs the complete type to delete it.
RubyEditView::~RubyEditView() = default;

namespace {

// A View chain that feeds itself would pass a call round for ever.
thread_local int t_viewDepth = 0;
// Counted per thread and shared by all Ruby components on it, so a loop through several components
// reaches the limit too. The call that would make depth 1001 does no work and returns an empty
// result.
constexpr int kMaxViewDepth = 1000;

template <typename Result, typename Work>
Result WithinViewDepth(Work&& work) {
    // The test comes before the increment, so a refused call leaves the count untouched. For
    // pointer results Result() is null, which callers must already expect.
    if (t_viewDepth >= kMaxViewDepth) return Result();
    ++t_viewDepth;
    // The count goes down in a destructor so that it stays balanced when work() throws as well as
    // when it returns.
    struct Leave {
        ~Leave() { --t_viewDepth; }
    } leave;
    return work();
}

// A mouse, drag or drop method takes the message with 1 or true only.
bool Accepts(const RubyEventArg& result) {
    return (result.code == ct::kInt && result.PayloadInt() == 1) || (result.code == ct::kBoolean && result.PayloadInt() != 0);
}

// x and y are relative to the view, so the area's own X and Y play no part. The far edges are
// outside: with a width of 100, x = 0 is inside and x = 100 is not. A null area contains nothing.
bool IsInside(const Gdiplus::RectF* area, float x, float y) {
    return area && x >= 0 && x < area->Width && y >= 0 && y < area->Height;
}

// L2R_MouseEvent uses the message code as the index into the table of these, so the row order is
// what ties a code to its method: code 3 calls MouseMove. Moving a row sends messages to the wrong
// method.
struct MouseMethod {
    RubyCallback callback;
    bool captured;
};

// By message code 0 to 10.
constexpr std::array<MouseMethod, 11> kMouseMethods = {{
    {RubyCallback::MouseLDown, false},
    {RubyCallback::MouseLUp, false},
    {RubyCallback::MouseLUpCaptured, true},
    {RubyCallback::MouseMove, false},
    {RubyCallback::MouseMoveCaptured, true},
    {RubyCallback::MouseRDown, false},
    {RubyCallback::MouseRUp, false},
    {RubyCallback::MouseLDouble, false},
    {RubyCallback::MouseRDouble, false},
    {RubyCallback::MouseWheel, false},
    {RubyCallback::MouseWheelCaptured, true},
}};

}  // namespace

// Only words pass through this table. A mouseCursor method that returns an integer has that number
// stored as the kind directly.
std::int32_t RubyEditView::CursorKindOfWord(const CString& word) {
    static const WordValue kinds[] = {
        {"ibeam", 1},      {"pointer", 2},  {"handpointer", 3}, {"move", 4},        {"pointeradd", 5},
        {"pointerdel", 6}, {"smallpointer", 7}, {"resizeew", 8}, {"resizens", 9},    {"handopen", 10},
        {"handclosed", 11}, {"crosshair", 12}, {"deny", 13},     {"hidden", 14},     {"none", 14},
        {"null", 14}};
    return ValueOfWord(word, kinds, 0);
}

namespace {

// The View connectors of a list, in connector order.
template <typename List, typename Work>
void ForEachView(List& connectors, Work&& work) {
    for (auto& connector : connectors)
        if (connector->GetType() == ct::kView) work(*connector);
}

template <typename List>
auto* FirstView(List& connectors) {
    for (auto& connector : connectors)
        if (connector->GetType() == ct::kView) return connector.get();
    // The cast gives the null the same pointer type as the return above, which the deduced return
    // type requires. front() is only named inside decltype and not run, so an empty list is fine.
    return static_cast<decltype(connectors.front().get())>(nullptr);
}

}  // namespace

// Notifications like this one go to all View inputs, while the R2L queries that return a value ask
// only the first, since they can give back just one answer.
void RubyEditView::R2L_SetMouseCapture(TriggerId id) {
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_inputs, [&](CConnectorIn& input) { input.R2L_SetMouseCapture(id); }); });
}

void RubyEditView::R2L_ReleaseMouseCapture(TriggerId id) {
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_inputs, [&](CConnectorIn& input) { input.R2L_ReleaseMouseCapture(id); }); });
}

void RubyEditView::R2L_Redraw(TriggerId id) {
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_inputs, [&](CConnectorIn& input) { input.R2L_Redraw(id); }); });
}

void RubyEditView::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area) {
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_inputs, [&](CConnectorIn& input) { input.R2L_RedrawArea(id, area); }); });
}

// All View outputs receive the same vector in connector order, and nothing here clears it first.
void RubyEditView::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items) {
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_outputs, [&](CConnectorOut& output) { output.L2R_GetGuiItems(id, items); }); });
}

void RubyEditView::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs) {
    WithinViewDepth<void>(
        [&] { ForEachView(m_owner.m_outputs, [&](CConnectorOut& output) { output.L2R_GetWirelessOuts(id, outputs); }); });
}

// Null means that there is no View input, that the depth limit was hit, or that the input itself
// answered null.
CSchematicControlArea* RubyEditView::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom) {
    CConnectorIn* input = FirstView(m_owner.m_inputs);
    if (!input) return nullptr;
    return WithinViewDepth<CSchematicControlArea*>([&] { return input->R2L_GetWndArea(id, area, zoom); });
}

Gdiplus::RectF* RubyEditView::R2L_GetViewArea(TriggerId id) {
    CConnectorIn* input = FirstView(m_owner.m_inputs);
    if (!input) return nullptr;
    return WithinViewDepth<Gdiplus::RectF*>([&] { return input->R2L_GetViewArea(id); });
}

CInstModuleGui* RubyEditView::R2L_GetView(TriggerId id) {
    CConnectorIn* input = FirstView(m_owner.m_inputs);
    if (!input) return nullptr;
    return WithinViewDepth<CInstModuleGui*>([&] { return input->R2L_GetView(id); });
}

RubyEventArg RubyEditView::ViewInputReference(std::int32_t index) {
    CConnectorIn* input = m_owner.InputAt(index);
    return RubyEventArg::ConnectorReference(index, input ? input->GetName() : CString());
}

// Asks the input at the given index, not the first one as R2L_GetViewArea does, so a component
// with several View inputs is measured against the view that the call concerns. The result can be
// null and callers must check it.
const Gdiplus::RectF* RubyEditView::ViewAreaOf(std::int32_t index, TriggerId id) {
    CConnectorIn* input = m_owner.InputAt(index);
    if (!input) return nullptr;
    return WithinViewDepth<Gdiplus::RectF*>([&] { return input->R2L_GetViewArea(id); });
}

// The component's own drawing comes first and the View outputs draw over it, which matches the hit
// test, where the outputs are asked before the component. The outputs are called even when there
// is no Ruby object or no draw method.
void RubyEditView::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, std::int32_t index,
                            const Gdiplus::RectF* clip) {
    if (graphics && m_owner.m_hasRubyObject && m_owner.HasCallback(RubyCallback::Draw)) {
        const Gdiplus::RectF* area = ViewAreaOf(index, id);
        // Filled in before the event is posted, because Ruby's draw reads it from the interpreter
        // thread. A view without a known area is published with width and height 0.
        m_drawContext = RubyViewRecord{graphics, zoom, dx, dy, area ? area->Width : 0.0f, area ? area->Height : 0.0f};
        // Clip, smoothing and text hint are saved because Ruby code may change them on this shared
        // graphics object. Without the restore below, the components drawn next would inherit the
        // changes.
        Gdiplus::Region clipRegion;
        graphics->GetClip(&clipRegion);
        const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
        const Gdiplus::TextRenderingHint hint = graphics->GetTextRenderingHint();
        // A NaN offset counts as one to apply.
        const bool translate = !(dx == 0.0f && dy == 0.0f);
        // Moves the origin so that Ruby draws in its own coordinates: with dx = 30, a point Ruby
        // draws at x = 30 lands where x = 0 was before.
        if (translate) graphics->TranslateTransform(-dx, -dy, Gdiplus::MatrixOrderPrepend);
        auto draw = std::make_unique<CTimedEventRunRubyDraw>(&m_owner);
        draw->viewInputIndex = index;
        CConnectorIn* input = m_owner.InputAt(index);
        draw->viewInputName = input ? input->GetName() : CString();
        // The draw must be over when PostEvent returns, since the lines after it restore the
        // graphics object and withdraw the context that the draw reads.
        m_owner.PostEvent(std::move(draw));
        if (translate) graphics->TranslateTransform(dx, dy, Gdiplus::MatrixOrderPrepend);
        // The clip was read before the translation was applied, so it goes back only after the
        // translation has been undone.
        graphics->SetClip(&clipRegion, Gdiplus::CombineModeReplace);
        graphics->SetSmoothingMode(smoothing);
        graphics->SetTextRenderingHint(hint);
        // The graphics object belongs to the caller and may be gone after this call, so its
        // pointer must not stay in the context. The other fields keep their last values.
        m_drawContext.graphics = nullptr;
    }
    WithinViewDepth<void>(
        [&] { ForEachView(m_owner.m_outputs, [&](CConnectorOut& output) { output.L2R_Draw(id, graphics, zoom, dx, dy, clip); }); });
}

// Null means that neither a component on the View outputs nor this one claims the point. A result
// from this component points to m_positionInfo, which the next hit overwrites, so a caller must
// not hold on to it.
MousePositionInfo* RubyEditView::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, std::int32_t index) {
    // A component on top owns the point.
    for (auto it = m_owner.m_outputs.rbegin(); it != m_owner.m_outputs.rend(); ++it) {
        if ((*it)->GetType() != ct::kView) continue;
        CConnectorOut& output = **it;
        if (MousePositionInfo* info = WithinViewDepth<MousePositionInfo*>(
                [&] { return output.L2R_GetMousePositionInfo(id, point); }))
            return info;
    }
    // Without an isInMousePoint method the component itself cannot be hit, whatever other mouse
    // methods it defines.
    if (!point || !m_owner.m_hasRubyObject || !m_owner.HasCallback(RubyCallback::IsInMousePoint)) return nullptr;
    const std::array<RubyEventArg, 3> args = {ViewInputReference(index), RubyEventArg::Float(point->X),
                                              RubyEventArg::Float(point->Y)};
    const RubyEventArg inside = m_owner.RunMethod(CString("isInMousePoint"), 3, args.data());
    // Looser than Accepts: an integer 2 counts as inside here, but would not count as taking a
    // mouse message.
    if (!((inside.code == ct::kBoolean || inside.code == ct::kInt) && inside.PayloadInt() != 0)) return nullptr;
    // The record is reused between calls. Without the reset, a component that lacks mouseCursor or
    // mouseTooltip, or returns another type from them, would show the values of an earlier hit.
    m_positionInfo.cursorKind = 0;
    m_positionInfo.tooltip = CString();
    if (m_owner.HasCallback(RubyCallback::MouseCursor)) {
        const RubyEventArg cursor = m_owner.RunMethod(CString("mouseCursor"), 3, args.data());
        if (cursor.code == ct::kInt) m_positionInfo.cursorKind = cursor.PayloadInt();
        else if (cursor.code == ct::kString) m_positionInfo.cursorKind = CursorKindOfWord(cursor.text);
    }
    if (m_owner.HasCallback(RubyCallback::MouseTooltip)) {
        const RubyEventArg tooltip = m_owner.RunMethod(CString("mouseTooltip"), 3, args.data());
        if (tooltip.code == ct::kString) m_positionInfo.tooltip = tooltip.text;
    }
    return &m_positionInfo;
}

// Compares the position with the last known state, so Ruby is called on a crossing and not on each
// move. In a view 100 wide, going from x = 99 to 100 calls mouseLeave, and going on to 101 calls
// nothing. An unknown area leaves the state as it was.
void RubyEditView::FollowMouseInside(TriggerId id, std::int32_t index, float x, float y) {
    const Gdiplus::RectF* area = ViewAreaOf(index, id);
    if (!area) return;
    const bool inside = IsInside(area, x, y);
    if (inside == m_mouseInside) return;
    // Stored before looking for the method, so the state stays right for a component that defines
    // only one of mouseEnter and mouseLeave.
    m_mouseInside = inside;
    const RubyCallback callback = inside ? RubyCallback::MouseEnter : RubyCallback::MouseLeave;
    if (!m_owner.HasCallback(callback)) return;
    const RubyEventArg reference = ViewInputReference(index);
    m_owner.RunMethod(CString(CInstRubyEdit::CallbackNames()[static_cast<std::size_t>(callback)]), 1, &reference);
}

bool RubyEditView::CallMouseMethod(RubyCallback callback, std::int32_t count, const RubyEventArg* args) {
    if (!m_owner.HasCallback(callback)) return false;
    // The enum value indexes CallbackNames, so the names there must stay in the order of
    // RubyCallback.
    return Accepts(m_owner.RunMethod(CString(CInstRubyEdit::CallbackNames()[static_cast<std::size_t>(callback)]), count, args));
}

void RubyEditView::L2R_MouseEvent(TriggerId id, MouseMessage* message, std::int32_t index) {
    if (!message) return;
    // The loop does not stop once an output has set handled; the flag only holds back this
    // component's own methods below.
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_outputs, [&](CConnectorOut& output) { output.L2R_MouseEvent(id, message); }); });
    if (message->handled || !m_owner.m_hasRubyObject) return;
    const float x = message->x;
    const float y = message->y;
    const std::int32_t code = message->code;
    // Relies on the drag codes lying together between DragOver and Drop. Drop and DragLeave have
    // their own branches, and any other code in the range is treated as a drag over the view.
    if (code >= MouseMessage::DragOver && code <= MouseMessage::Drop) {
        const bool inside = IsInside(ViewAreaOf(index, id), x, y);
        const std::array<RubyEventArg, 4> args = {ViewInputReference(index), RubyEventArg::Float(x),
                                                  RubyEventArg::Float(y), RubyEventArg::StringArray(&message->files)};
        if (code == MouseMessage::Drop) {
            // A drop outside the view is not offered to Ruby, but it still ends the drag, so the
            // flag is cleared either way.
            if (inside && CallMouseMethod(RubyCallback::MouseDrop, 4, args.data())) message->handled = 1;
            m_dragOver = false;
        } else if (code == MouseMessage::DragLeave) {
            if (CallMouseMethod(RubyCallback::MouseDragLeave, 4, args.data())) message->handled = 1;
            m_dragOver = false;
        } else if (inside) {
            if (CallMouseMethod(RubyCallback::MouseDragOver, 4, args.data())) message->handled = 1;
            // Records that Ruby accepted the drag, not merely that the pointer is over the view. A
            // refused drag therefore causes no mouseDragLeave when the pointer moves out.
            m_dragOver = message->handled != 0;
        } else {
            // The pointer has left the view while the drag goes on elsewhere. The method's answer
            // is ignored, so the message stays unhandled.
            if (m_dragOver) CallMouseMethod(RubyCallback::MouseDragLeave, 4, args.data());
            m_dragOver = false;
        }
        return;
    }
    if (code < 0 || code >= static_cast<std::int32_t>(kMouseMethods.size())) return;
    // Runs before the test for a mouseMove method and before the hit test, so mouseEnter and
    // mouseLeave work in a component that defines neither mouseMove nor isInMousePoint.
    if (code == MouseMessage::Move || code == MouseMessage::MoveCaptured) FollowMouseInside(id, index, x, y);
    const MouseMethod& method = kMouseMethods[static_cast<std::size_t>(code)];
    if (!m_owner.HasCallback(method.callback)) return;
    // The hit test also succeeds when a component on a View output owns the point. If that
    // component left the message unhandled, this one's Ruby method gets it.
    Gdiplus::PointF point(x, y);
    // Captured codes come only along the capture route, so they skip the position test.
    if (!method.captured && !L2R_GetMousePositionInfo(id, &point, index)) return;
    // The wheel value is last so that the count alone decides whether Ruby sees it: 4 arguments
    // for the two wheel codes, 3 for the others.
    const std::array<RubyEventArg, 4> args = {ViewInputReference(index), RubyEventArg::Float(x), RubyEventArg::Float(y),
                                              RubyEventArg::Float(message->wheel)};
    const bool wheel = code == MouseMessage::Wheel || code == MouseMessage::WheelCaptured;
    if (CallMouseMethod(method.callback, wheel ? 4 : 3, args.data())) message->handled = 1;
}

// Ruby hears of the new area before the components on the View outputs do. When the area is
// unknown, viewSize is skipped but the outputs are still told.
void RubyEditView::L2R_ViewAreaChanged(TriggerId id, std::int32_t index) {
    if (m_owner.m_hasRubyObject && m_owner.HasCallback(RubyCallback::ViewSize)) {
        if (const Gdiplus::RectF* area = ViewAreaOf(index, id)) {
            const std::array<RubyEventArg, 5> args = {ViewInputReference(index), RubyEventArg::Float(area->X),
                                                      RubyEventArg::Float(area->Y), RubyEventArg::Float(area->Width),
                                                      RubyEventArg::Float(area->Height)};
            m_owner.RunMethod(CString("viewSize"), 5, args.data());
        }
    }
    WithinViewDepth<void>([&] { ForEachView(m_owner.m_outputs, [&](CConnectorOut& output) { output.L2R_ViewAreaChanged(id); }); });
}

// --- The GUI requests of Ruby code

namespace {

// An answer not listed gives an empty word, and messageBoxFinished is still called with it.
CString AnswerWord(int answer) {
    switch (answer) {
    case IDOK: return CString("ok");
    case IDCANCEL: return CString("cancel");
    case IDABORT: return CString("abort");
    case IDRETRY: return CString("retry");
    case IDIGNORE: return CString("ignore");
    case IDYES: return CString("yes");
    case IDNO: return CString("no");
    default: return CString();
    }
}

// The whole window, after a modal request has covered part of it.
void RepaintAfterModal(IComponentEngine& synth) {
    if (IsPluginRunMode()) {
        synth.Window().InvalidateComponent(nullptr);
    } else if (auto* window = dynamic_cast<IEditorWindow*>(synth.Window().GetSchematicWindow())) {
        window->RebuildBackBuffer();
    }
}

}  // namespace

// Blocks until the box is answered. The id goes straight from the parameter to the callback and
// leaves m_guiId alone, so a message box does not disturb the id of an edit that is open.
void RubyEditView::ShowMessageBox(std::int32_t id, const CString& text, const CString& caption, std::uint32_t style) {
    IComponentEngine* synth = m_owner.GetEngine();
    if (!synth) return;
    ISchematicWindow* window = synth->Window().GetSchematicWindow();
    const int answer = GetDialogService().MessageBox(window ? window->GetWindowHandle() : nullptr, text, caption, style);
    if (!m_owner.HasCallback(RubyCallback::MessageBoxFinished)) return;
    const std::array<RubyEventArg, 2> args = {RubyEventArg::Int(id), RubyEventArg::String(AnswerWord(answer))};
    m_owner.RunMethod(CString("messageBoxFinished"), 2, args.data());
}

void RubyEditView::ShowDropList(const CTimedEventCreateDropList& request) {
    IComponentEngine* synth = m_owner.GetEngine();
    CConnectorIn* view = m_owner.InputAt(request.viewInput);
    if (!synth || !synth->Window().GetSchematicWindow() || !view) return;
    m_guiId = request.id;
    // Only the position matters; the size of 1 by 1 just makes it an area that R2L_GetWndArea can
    // convert to window coordinates.
    Gdiplus::RectF point(request.x, request.y, 1, 1);
    CSchematicControlArea* windowArea = view->R2L_GetWndArea(m_owner.NextTriggerId(), &point, 1.0f);
    if (!windowArea) return;
    const CDropListItems items(request.items);
    // The menu returns only an index, so ReportDropListResult looks the item's text up in this
    // copy. It must be set before the report and cleared only after it.
    m_dropListText = request.items;
    CMenu menu;
    CInstGuiDropList::BuildMenu(items, request.options, GetSystemMetrics(SM_CYMENUSIZE), GetSystemMetrics(SM_CYSCREEN),
                                request.checked, menu);
    for (const std::int32_t disabled : request.disabled) {
        // Indexes that match no item are skipped, and an item that opens a submenu stays enabled
        // even when listed as disabled.
        const DropListItem* item = items.FindItem(disabled, true);
        if (item && !item->opensSubmenu)
            menu.EnableMenuItem(CInstGuiDropList::kFirstCommand + UINT(disabled), MF_BYCOMMAND | MF_GRAYED);
    }
    const Gdiplus::RectF rect = windowArea->GetRect();
    // Rounds positive coordinates to the nearest pixel: 10.4 becomes 10 and 10.6 becomes 11.
    const POINT at{LONG(std::trunc(rect.X + 0.5f)), LONG(std::trunc(rect.Y + 0.5f))};
    ISchematicControlParent* host = windowArea->GetParent();
    const UINT_PTR command = host ? host->ShowContextMenu(at, menu) : 0;
    // Command kFirstCommand + 2 becomes index 2. A menu closed without a choice gives command 0,
    // which turns negative here and is reported as canceled. The subtraction is done in a signed
    // type because UINT_PTR could not go below zero.
    ReportDropListResult(static_cast<std::int32_t>(static_cast<std::int64_t>(command) - CInstGuiDropList::kFirstCommand));
    RepaintAfterModal(*synth);
    m_dropListText = CString();
}

void RubyEditView::ReportDropListResult(std::int32_t index) {
    if (index < 0) {
        if (!m_owner.HasCallback(RubyCallback::DropListCanceled)) return;
        const RubyEventArg id = RubyEventArg::Int(m_guiId);
        m_owner.RunMethod(CString("dropListCanceled"), 1, &id);
        return;
    }
    if (!m_owner.HasCallback(RubyCallback::DropListFinished)) return;
    const CDropListItems items(m_dropListText);
    // An index without an item still reports dropListFinished, with an empty text.
    const DropListItem* item = items.FindItem(index, true);
    const std::array<RubyEventArg, 3> args = {RubyEventArg::Int(m_guiId), RubyEventArg::Int(index),
                                              RubyEventArg::String(item ? item->text : CString())};
    m_owner.RunMethod(CString("dropListFinished"), 3, args.data());
}

void RubyEditView::ShowInPlaceEdit(CTimedEventCreateEdit& request) {
    IComponentEngine* synth = m_owner.GetEngine();
    CConnectorIn* view = m_owner.InputAt(request.viewInput);
    if (!synth || !view) return;
    // A second request while an edit is open changes nothing: its callbacks keep the open edit's id.
    if (m_edit && m_edit->GetSafeHwnd()) return;
    Gdiplus::RectF area = request.area;
    CSchematicControlArea* windowArea = view->R2L_GetWndArea(m_owner.NextTriggerId(), &area, 1.0f);
    if (!windowArea) return;
    ISchematicControlParent* host = windowArea->GetParent();
    CWnd* hostWindow = host ? host->GetWnd() : nullptr;
    if (!hostWindow) return;
    // Set only after all the checks above, so a request that finds no place for its edit does not
    // replace the current id.
    m_guiId = request.id;
    // The object is made once and kept; later requests create a new window on the same object.
    if (!m_edit) m_edit = std::make_unique<CVKGuiEditRuby>(&m_owner);
    // The edit is inactive while its window, font, colours, text and focus are set up, and becomes
    // active with the last call of this method. Keep the setup between the two calls. If Create
    // fails, the edit stays inactive.
    m_edit->SetActive(false);
    const Gdiplus::RectF rect = windowArea->GetRect();
    // Rounds to whole pixels and keeps one pixel clear on each side: X = 10 with Width = 50 gives
    // left 11 and right 59.
    const RECT place{LONG(std::trunc(rect.X + 1.5f)), LONG(std::trunc(rect.Y + 1.5f)),
                     LONG(std::trunc(rect.X + rect.Width - 0.5f)), LONG(std::trunc(rect.Y + rect.Height - 0.5f))};
    // WS_VISIBLE is left out so that the window appears only when it is fully set up, through
    // ShowWindow below.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (request.password) {
        style |= ES_PASSWORD;
    } else if (request.multiline) {
        // Replaces the style instead of adding to it: without ES_AUTOHSCROLL a multiline edit
        // wraps its lines. When a request asks for both, password wins and the edit has a single
        // line.
        style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL;
    }
    if (!m_edit->Create(style, place, hostWindow, 4)) return;
    if (request.font) {
        // Stays in use when the font's family or its name cannot be read.
        CString face = "Arial";
        Gdiplus::FontFamily family;
        WCHAR name[Gdiplus::LF_FACESIZE] = {};
        if (request.font->GetFamily(&family) == Gdiplus::Ok && family.GetFamilyName(name, Gdiplus::LANG_NEUTRAL) == Gdiplus::Ok)
            face = qm::Utf16ToCp1252(std::u16string_view(name));
        CInstCustom* shown = synth->GetCurrentModule();
        // Font sizes are in units of the shown module's zoom, with 8 when no module is shown. A
        // size of 3 at step 8 and scale 1 gives (3 + 0.25) * 8 = 26 pixels.
        const float step = shown ? AsModule(*shown).GetZoom() : 8.0f;
        const float height = std::round((request.font->GetSize() + 0.25f) * step * windowArea->GetScale());
        m_edit->SetEditFont(face, request.font->GetStyle(), height);
    } else {
        m_edit->SetEditFont("Arial", 0, 0);
    }
    m_edit->SetTextColour(ColorRefFromArgb(request.textColour));
    m_edit->SetBackgroundColour(ColorRefFromArgb(request.backColour));
    m_edit->SetWindowText(request.text);
    m_edit->SetFocus();
    // Tested again because SetFocus sends messages at once, and code that runs on them may have
    // closed the window.
    if (m_edit->GetSafeHwnd()) {
        m_edit->SetSel(0, -1);
        m_edit->ShowWindow(SW_SHOW);
    }
    m_edit->SetActive(true);
}

void RubyEditView::ReportEditChanged(const CString& text) {
    if (!m_owner.HasCallback(RubyCallback::EditChanged)) return;
    const std::array<RubyEventArg, 2> args = {RubyEventArg::Int(m_guiId), RubyEventArg::String(text)};
    m_owner.RunMethod(CString("editChanged"), 2, args.data());
}

void RubyEditView::ReportEditFinished(const CString& text) {
    if (m_owner.HasCallback(RubyCallback::EditFinished)) {
        const std::array<RubyEventArg, 2> args = {RubyEventArg::Int(m_guiId), RubyEventArg::String(text)};
        m_owner.RunMethod(CString("editFinished"), 2, args.data());
    }
    // Repaints whether or not editFinished is defined, since the edit covered part of the panel.
    if (IComponentEngine* synth = m_owner.GetEngine()) synth->Window().InvalidateComponent(nullptr);
}
