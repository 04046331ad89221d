/*
 * Shows a text on the panel and lays a real edit control over it while the user types. BeginEdit,
 * reached by a trigger or a mouse press, creates and fills the control; its callbacks copy each
 * change into m_text and report the end. Text goes out at each change or once at the end, as input
 * 6 said when the control opened. Two flags steer this: one holds back the text output, the other
 * tells L2R_Draw whether the control or the component itself shows the text.
 */
#include "components/frontpanel/CInstGuiEdit.h"

#include <cmath>
#include <string>

#include "components/frontpanel/InPlaceField.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicControlParent.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "window/CWnd.h"

using Gdiplus::RectF;

namespace {

enum Input { kView = 0, kArea = 1, kFont = 2, kTextColour = 3, kBackColour = 4, kSetText = 5, kReportAtEnd = 6,
             kOpen = 7, kMultiLine = 8, kPassword = 9 };
enum Output { kViewOut = 0, kTextOut = 1, kEditingOut = 2 };

constexpr DWORD kPasswordStyle = 0x500000a0;   // child, visible, password, auto-horizontal-scroll
constexpr DWORD kMultiLineStyle = 0x50000044;  // child, visible, multi-line, auto-vertical-scroll
constexpr DWORD kSingleLineStyle = 0x50000080; // child, visible, auto-horizontal-scroll
constexpr UINT kControlId = 4;
constexpr char16_t kPasswordDot = u'\u25CF';

}  // namespace

CInstGuiEdit::CInstGuiEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstViewBase(typeId, synth, parent, x, y) {
    m_edit.SetOwner(this);
}

// The member m_edit is destroyed after this body, so it is cut off first and cannot call back into
// an owner already being torn down.
CInstGuiEdit::~CInstGuiEdit() { m_edit.SetOwner(nullptr); }

// --- Record

void CInstGuiEdit::LoadData(CArchive& ar, std::int16_t) {
    // Read into a local, so a failed read leaves m_text unchanged.
    CString text;
    ar >> text;
    m_text = text;
}

void CInstGuiEdit::SaveData(CArchive& ar) {
    // A typed password never reaches the schematic file.
    if (PullBoolean(kPassword, NextTriggerId()))
        ar << CString();
    else
        ar << m_text;
}

// --- Values

bool CInstGuiEdit::PullBoolean(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector && connector->R2L_GetBoolean(id);
}

bool CInstGuiEdit::R2L_GetBoolean(TriggerId, WORD index) { return index == kEditingOut && m_edit.IsEditing(); }

CString CInstGuiEdit::R2L_GetString(TriggerId, WORD index) { return index == kTextOut ? m_text : CString(); }

void CInstGuiEdit::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kSetText) {
        // A trigger id seen last time is ignored, so one trigger that arrives twice in a row pulls
        // the text once. The new text is only stored; nothing is sent from here.
        if (id == m_lastTextId) return;
        m_lastTextId = id;
        if (CConnectorIn* input = InputAt(kSetText)) m_text = input->R2L_GetString(id);
    } else if (index == kOpen) {
        BeginEdit();
    }
}

void CInstGuiEdit::SendText() {
    if (m_suppressTextOutput) return;
    if (CConnectorOut* output = OutputAt(kTextOut)) output->Send(NextTriggerId());
}

// --- Pointer and mouse

MousePositionInfo* CInstGuiEdit::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    // Components later on the chain lie on top.
    if (MousePositionInfo* answer = CInstViewBase::L2R_GetMousePositionInfo(id, point, index)) return answer;
    return in_place_field::PointerInfo(InputAt(kArea), id, point, m_info, 1);
}

void CInstGuiEdit::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    // A press that opens the field is used up here; other events go on through the base class.
    if (in_place_field::PressOpens(*this, InputAt(kArea), InputAt(kView), id, message, [this] { BeginEdit(); })) return;
    CInstViewBase::L2R_MouseEvent(id, message, index);
}

// --- Editing

void CInstGuiEdit::BeginEdit() {
    IComponentEngine* synth = GetEngine();
    // An existing control window means an edit is under way, and a second trigger must not create
    // another.
    if (!synth || m_edit.GetSafeHwnd()) return;
    const TriggerId id = NextTriggerId();
    auto area = PullArea(InputAt(kArea), id);
    if (!area) return;
    CConnectorIn* view = InputAt(kView);
    CSchematicControlArea* windowArea = view ? view->R2L_GetWndArea(id, &*area, 1.0f) : nullptr;
    ISchematicControlParent* host = windowArea ? windowArea->GetParent() : nullptr;
    CWnd* hostWindow = host ? host->GetWnd() : nullptr;
    if (!hostWindow) return;

    const bool password = PullBoolean(kPassword, id);
    // Password wins over multi-line when both inputs are true.
    const DWORD style = password ? kPasswordStyle : PullBoolean(kMultiLine, id) ? kMultiLineStyle : kSingleLineStyle;
    const RectF rect = windowArea->GetRect();
    // Leaves one pixel free on each side at whole coordinates: X 10 and width 100 give left 11 and
    // right 109.
    const RECT place{LONG(std::trunc(rect.X + 1.5f)), LONG(std::trunc(rect.Y + 1.5f)),
                     LONG(std::trunc(rect.X + rect.Width - 0.5f)), LONG(std::trunc(rect.Y + rect.Height - 0.5f))};
    const float windowZoom = windowArea->GetScale();
    // Up to here no member flag has changed, so a failed creation leaves the component drawing its
    // text as before.
    if (!m_edit.Create(style, place, hostWindow, kControlId)) return;

    CConnectorIn* fontInput = InputAt(kFont);
    Gdiplus::Font* font = fontInput ? fontInput->R2L_GetFont(NextTriggerId(), 1.0f) : nullptr;
    if (font) {
        CString face = "Arial";
        Gdiplus::FontFamily family;
        WCHAR name[Gdiplus::LF_FACESIZE] = {};
        // When either call fails, the face stays "Arial" but the pulled size and style are still
        // used.
        if (font->GetFamily(&family) == Gdiplus::Ok && family.GetFamilyName(name, Gdiplus::LANG_NEUTRAL) == Gdiplus::Ok)
            face = qm::Utf16ToCp1252(std::u16string_view(name));
        CInstCustom* shown = synth->GetCurrentModule();
        const float moduleZoom = shown ? AsModule(*shown).GetZoom() : 1.0f;
        // The control knows nothing of zoom, so its font is scaled here: size 1 at module zoom 8
        // and window scale 1 gives (1 + 0.25) * 8 = 10.
        m_edit.SetEditFont(face, font->GetStyle(), (font->GetSize() + 0.25f) * moduleZoom * windowZoom);
    } else {
        m_edit.SetEditFont("Arial", 0, 0);
    }
    const auto textColour = PullColour(InputAt(kTextColour), NextTriggerId());
    const auto backColour = PullColour(InputAt(kBackColour), NextTriggerId());
    m_edit.SetTextColour(textColour ? ColorRefFromArgb(*textColour) : RGB(0, 0, 0));
    m_edit.SetBackgroundColour(backColour ? ColorRefFromArgb(*backColour) : RGB(255, 255, 255));

    // Set before the control is filled, because a change notice from SetWindowText would otherwise
    // send the old text out as if typed.
    m_suppressTextOutput = true;
    m_edit.SetWindowText(m_text);
    m_edit.SetFocus();
    // Moving the focus runs message handlers before SetFocus returns, so the window is tested
    // again. The range 0 to -1 selects the whole text.
    if (m_edit.GetSafeHwnd()) m_edit.SetSel(0, -1);

    m_reportAtEnd = PullBoolean(kReportAtEnd, NextTriggerId());
    // When reporting at the end, output stays held back until OnEditEnd; otherwise each change is
    // sent from now on.
    m_suppressTextOutput = m_reportAtEnd;
    // Cleared before the output is sent, so a redraw set off by it already leaves the area to the
    // control.
    m_notEditing = false;
    if (CConnectorOut* output = OutputAt(kEditingOut)) output->Send(NextTriggerId());
}

void CInstGuiEdit::OnEditTextChanged() {
    // m_text follows every change even while output is held back, which is why OnEditEnd can
    // ignore the texts it is given.
    m_edit.GetWindowText(m_text);
    SendText();
    IComponentEngine* synth = GetEngine();
    if (ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr) window->RefreshNavStrip(false);
}

void CInstGuiEdit::OnEditEnd(const CString&, const CString&, bool) {
    if (m_reportAtEnd) {
        // Must be lifted before SendText, which returns at once while the flag is set.
        m_suppressTextOutput = false;
        SendText();
    }
    // The control's window may still exist at this point; this flag lets L2R_Draw show the text
    // again regardless of the handle.
    m_notEditing = true;
    if (CConnectorOut* output = OutputAt(kEditingOut)) output->Send(NextTriggerId());
    if (IComponentEngine* synth = GetEngine()) synth->Window().InvalidateComponent(nullptr);
}

// --- Drawing

void CInstGuiEdit::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                            const RectF* clip) {
    // The open control shows the text; nothing behind it is drawn either.
    if (m_edit.GetSafeHwnd() && !m_notEditing) return;
    const auto area = PullArea(InputAt(kArea), id);
    if (!area) return;
    const DrawCall call{id, graphics, zoom, dx, dy};
    // When drawing is not possible, only the component's own text is skipped; the base class call
    // at the end still runs.
    if (call.CanDraw()) {
        const float step = zoom;
        // The top moves down by an eighth of a grid unit and the height shrinks by as much, so the
        // bottom stays. With y 2, height 3, zoom 8 and dy 0, the top is 17, the height 23 and the
        // bottom 40.
        const RectF rect(area->X * step - dx, area->Y * step - dy + step / 8, area->Width * step,
                         area->Height * step - step / 8);
        std::u16string family = u"Arial";
        Gdiplus::INT style = Gdiplus::FontStyleRegular;
        // Without a usable font size the text fills the area's height less half a unit: height 3
        // at zoom 8 gives 20 pixels.
        float size = (area->Height - 0.5f) * step;
        CConnectorIn* fontInput = InputAt(kFont);
        if (Gdiplus::Font* font = fontInput ? fontInput->R2L_GetFont(NextTriggerId(), 1.0f) : nullptr) {
            Gdiplus::FontFamily pulled;
            WCHAR name[Gdiplus::LF_FACESIZE] = {};
            if (font->GetFamily(&pulled) == Gdiplus::Ok && pulled.GetFamilyName(name, Gdiplus::LANG_NEUTRAL) == Gdiplus::Ok)
                family = name;
            style = font->GetStyle();
            if (font->GetSize() > 0) size = font->GetSize() * step;
        }
        const auto colour = PullColour(InputAt(kTextColour), id);
        const bool password = PullBoolean(kPassword, id);
        const bool multiLine = PullBoolean(kMultiLine, id);
        std::u16string text = qm::Cp1252ToUtf16(m_text.View());
        // One dot per UTF-16 unit keeps the length, and the password itself is never handed to
        // DrawString.
        if (password) text.assign(text.size(), kPasswordDot);
        Gdiplus::StringFormat format(0, Gdiplus::LANG_NEUTRAL);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        // As in BeginEdit, password is tested before multi-line, so the drawn text and the open
        // control agree on which mode applies.
        format.SetFormatFlags(password ? 0x1020 : multiLine ? 0 : 0x1000);
        // The unit is pixels because size already contains the zoom.
        const Gdiplus::Font drawFont(family.c_str(), size, style, Gdiplus::UnitPixel);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour ? *colour : 0xff000000)};
        graphics->DrawString(text.c_str(), static_cast<Gdiplus::INT>(text.size()),
                             &drawFont, rect, &format, &brush);
    }
    // Called after the component's own text, so components later on the chain are drawn over it.
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}
