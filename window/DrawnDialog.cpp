/*
 * Shows a DialogForm as a window, runs it and writes the user's input back into the form. Layout
 * turns the form into rectangles, from which OnPaint draws and against which the mouse handlers
 * test; only text entries are child windows, created in Open. Input changes the form,
 * OnFieldChanged or PressButton lets the form's callbacks react, and ApplyForm then brings
 * entries, focus and picture into line. Close saves the entries' text and the result before it
 * destroys the window, which ends the loop in RunModal. A stack shared by the dialogs, together
 * with a count of input blocks, decides which messages PassesModalFilter lets through.
 */
#include "window/DrawnDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/CEdit.h"
#include "window/KeyState.h"
#include "platform/win32/Sync.h"
#include "window/WindowBackend.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;

namespace {

// Sizes are in pixels. This width and kListRows are upper limits, which Open lowers on a small
// screen.
constexpr int kWidth = 440;
constexpr int kPad = 14;
constexpr int kGap = 8;
constexpr int kLabelWidth = 130;
constexpr int kEntryHeight = 26;
constexpr int kCheckHeight = 22;
constexpr int kButtonHeight = 28;
// Layout, OnPaint, ListRowAt and GetListRowScreenRect share this height, so that a row is hit
// where it is drawn.
constexpr int kListRowHeight = 20;
constexpr int kListRows = 12;
constexpr int kSwatchSide = 72;
// The entry of field i gets the control id 1000 + i, and WindowProc subtracts 1000 to find the
// field again.
constexpr UINT kFirstEntryId = 1000;

constexpr ARGB kBackground = 0xFFF0F0F0;
constexpr ARGB kText = 0xFF202020;
constexpr ARGB kGrey = 0xFF9A9A9A;
constexpr ARGB kFrame = 0xFF7A7A7A;
constexpr ARGB kFocus = 0xFF2F6FD0;
constexpr ARGB kSelection = 0xFF3478D8;

// The last element is the dialog that takes the input. The pointers are not owned, so each dialog
// has to take itself off.
std::vector<DrawnDialog*>& ModalStack() {
    static std::vector<DrawnDialog*> stack;
    return stack;
}

// A count and not a flag, so that blocks can overlap and the last one to go lifts the hold.
int g_inputBlocks = 0;

std::function<void(DrawnDialog&)>& OpenedHook() {
    static std::function<void(DrawnDialog&)> hook;
    return hook;
}

// The first range holds the key and character messages, the second mouse moves and the left, right
// and middle buttons; the wheel lies outside it and is tested by itself. Painting and timers are
// not user input.
bool IsUserInput(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
           message == WM_MOUSEWHEEL;
}

// The right and bottom edges count as outside, so two rectangles that touch never both claim a
// point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RectF ToRectF(const RECT& r) { return RectF(float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)); }

// Takes Windows-1252 text; the length given to DrawString is that of the converted UTF-16 string.
void DrawText(Gdiplus::Graphics& g, const CString& text, const RECT& area, const Gdiplus::Font& font, ARGB colour,
              Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear,
              Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentCenter) {
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    Gdiplus::StringFormat format;
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.DrawString(wide.c_str(), Gdiplus::INT(wide.size()), &font, ToRectF(area), &format, &brush);
}

// The half pixel centres a one-pixel pen on the outermost pixels, so the frame stays within the
// rectangle: one from 0 to 10 is drawn from 0.5 to 9.5.
void DrawFrame(Gdiplus::Graphics& g, const RECT& r, ARGB colour, float width = 1) {
    Gdiplus::Pen pen{Gdiplus::Color(colour), width};
    g.DrawRectangle(&pen, float(r.left) + 0.5f, float(r.top) + 0.5f, float(r.right - r.left - 1), float(r.bottom - r.top - 1));
}

// The ring lies outside the rectangle it is given, which is why OnPaint passes a button's
// rectangle shrunk by 4.
void DrawFocusRing(Gdiplus::Graphics& g, const RECT& r) {
    Gdiplus::Pen pen{Gdiplus::Color(kFocus), 1};
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    g.DrawRectangle(&pen, float(r.left) - 2.5f, float(r.top) - 2.5f, float(r.right - r.left + 4), float(r.bottom - r.top + 4));
}

void Fill(Gdiplus::Graphics& g, const RECT& r, ARGB colour) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.FillRectangle(&brush, ToRectF(r));
}

// Headings and static text get neither the focus nor clicks.
bool Interactive(FormFieldKind kind) { return kind != FormFieldKind::Heading && kind != FormFieldKind::StaticText; }

// The application's link cursor.
constexpr std::uintptr_t kLinkCursor = 5007;

}  // namespace

// Creates no window and measures nothing, so the form can still be filled in until Open.
DrawnDialog::DrawnDialog(DialogForm& form, HWND owner)
    : m_form(form), m_owner(owner),
      m_font(std::make_unique<Gdiplus::Font>(u"Arial", 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel)),
      m_linkFont(std::make_unique<Gdiplus::Font>(u"Arial", 13.0f, Gdiplus::FontStyleUnderline, Gdiplus::UnitPixel)) {}

// Taking the dialog off the stack here matters for one opened with OpenHoldingInput, as Close does
// not do it.
DrawnDialog::~DrawnDialog() {
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (IsWindow()) DestroyWindow();
}

// One hook serves all dialogs. It is called once a dialog is open and on the stack; an empty
// function turns it off.
void DrawnDialog::SetOpenedHook(std::function<void(DrawnDialog&)> hook) { OpenedHook() = std::move(hook); }

// Layout sets room aside only for a swatch that is set when it runs, so one set before Open gets
// its place. The same goes for the progress bar.
void DrawnDialog::SetSwatch(std::optional<ARGB> colour) {
    m_swatch = colour;
    if (IsWindow()) InvalidateRect(&m_swatchArea, FALSE);
}

// The share runs from 0 to 1; OnPaint clamps a value outside that range.
void DrawnDialog::SetProgress(std::optional<double> share) {
    m_progress = share;
    if (IsWindow()) InvalidateRect(&m_progressArea, FALSE);
}

// A selection outside the rows becomes -1. The list is scrolled just far enough to show the
// selection: row 15 with 12 visible rows gives a top row of 4. OnListSelected is not called.
void DrawnDialog::SetList(const std::vector<CString>& rows, int selection) {
    m_hasList = true;
    m_list = rows;
    m_listSelection = selection >= 0 && selection < int(rows.size()) ? selection : -1;
    m_listTop = 0;
    if (m_listSelection >= m_listVisibleRows && m_listVisibleRows > 0) m_listTop = m_listSelection - m_listVisibleRows + 1;
    if (IsWindow()) Invalidate(FALSE);
}

// Null for a field that is not a text entry, for a number out of range, and after Close, which
// empties m_entries.
CEdit* DrawnDialog::GetEntry(int field) const {
    return field >= 0 && std::size_t(field) < m_entries.size() ? m_entries[std::size_t(field)].get() : nullptr;
}

// --- Layout

float DrawnDialog::TextHeight(const CString& text, float width, const Gdiplus::Font& font) const {
    // Layout first runs before the window exists, so the text is measured on a one-pixel bitmap
    // kept for later calls.
    static Gdiplus::Bitmap scratch(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&scratch);
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    Gdiplus::SizeF size;
    // The height of 0 sets no limit: the text wraps at the width and the height of all its lines
    // comes back.
    g.MeasureString(wide.c_str(), Gdiplus::INT(wide.size()), &font, Gdiplus::SizeF(width, 0), nullptr, &size);
    return std::ceil(size.Height);
}

// Stacks the visible fields, progress bar, list and buttons downwards and leaves the window's
// height in m_height. A hidden field keeps a default Row, so m_rows matches the form's fields
// index for index. In a dialog 440 wide the fields end at 426, or at 346 beside a swatch.
void DrawnDialog::Layout() {
    const int right = m_width - kPad - (m_swatch ? kSwatchSide + kGap : 0);
    int y = kPad;
    m_rows.assign(m_form.fields.size(), Row{});
    for (std::size_t i = 0; i < m_form.fields.size(); ++i) {
        const FormField& field = m_form.fields[i];
        if (!field.visible) continue;
        int height = kCheckHeight;
        switch (field.kind) {
            case FormFieldKind::Heading: height = int(std::max(18.0f, std::ceil(m_heading.GetLineHeight()))); break;
            case FormFieldKind::StaticText:
            case FormFieldKind::Link:
                height = int(std::max(18.0f, TextHeight(field.label.IsEmpty() ? field.text : field.label, float(right - kPad), *m_font)));
                break;
            case FormFieldKind::TextEntry:
            case FormFieldKind::ComboBox: height = kEntryHeight; break;
            case FormFieldKind::CheckBox: height = kCheckHeight; break;
        }
        Row& row = m_rows[i];
        row.area = RECT{kPad, y, right, y + height};
        const bool labelled = field.kind == FormFieldKind::TextEntry || field.kind == FormFieldKind::ComboBox;
        // Without a label the control fills the row. OnPaint draws a label only where the control
        // starts to the right of the area.
        row.control = labelled && !field.label.IsEmpty() ? RECT{kPad + kLabelWidth, y, right, y + height} : row.area;
        if (field.kind == FormFieldKind::CheckBox) row.control = RECT{kPad, y + 4, kPad + 14, y + 18};
        y += height + kGap;
    }
    m_swatchArea = RECT{m_width - kPad - kSwatchSide, kPad, m_width - kPad, kPad + kSwatchSide};
    // Few fields may end above the swatch. Its bottom is at 86, so whatever follows starts at 94
    // or lower.
    if (m_swatch) y = std::max(y, int(m_swatchArea.bottom) + kGap);
    if (m_progress) {
        m_progressArea = RECT{kPad, y, m_width - kPad, y + 16};
        y = m_progressArea.bottom + kGap;
    }
    if (m_hasList) {
        // The two extra pixels are for the frame above and below the rows.
        m_listArea = RECT{kPad, y, m_width - kPad, y + m_listVisibleRows * kListRowHeight + 2};
        y = m_listArea.bottom + kGap;
    }
    // The buttons in rows, each as many as fit and right-aligned, in order.
    m_buttons.assign(m_form.buttons.size(), RECT{});
    y += 4;
    std::vector<std::size_t> row;
    int rowWidth = 0;
    bool placedRow = false;
    // Places the collected buttons from right to left, which aligns them right and keeps their
    // order. Until then the right member of a button's rectangle holds only its width. Two buttons
    // 84 wide in a dialog of 440 land at 250 to 334 and 342 to 426.
    const auto placeRow = [&] {
        int x = m_width - kPad;
        for (std::size_t k = row.size(); k-- > 0;) {
            RECT& r = m_buttons[row[k]];
            const int width = int(r.right);
            r = RECT{x - width, y, x, y + kButtonHeight};
            x -= width + kGap;
        }
        y += kButtonHeight + kGap;
        placedRow = true;
        row.clear();
        rowWidth = 0;
    };
    for (std::size_t i = 0; i < m_form.buttons.size(); ++i) {
        if (!m_form.buttons[i].visible) continue;
        // A caption of 10 characters takes 104 pixels; one of up to 7 gets the least width, 84.
        const int width = std::max(84, 24 + 8 * m_form.buttons[i].Caption().GetLength());
        // In a dialog of 440 there is room for 412: four buttons of 84 take 360 with their gaps,
        // and a fifth would need 452 and starts a new row. A button too wide for any row still
        // gets one, because an empty row is never placed here.
        if (!row.empty() && rowWidth + kGap + width > m_width - 2 * kPad) placeRow();
        m_buttons[i].right = width;
        rowWidth += (row.empty() ? 0 : kGap) + width;
        row.push_back(i);
    }
    // A form without buttons keeps the room of one row.
    if (!row.empty() || !placedRow) placeRow();
    // The last row already left kGap below it; this makes the bottom margin kPad.
    y += kPad - kGap;
    m_height = y;
    // When the layout changes while the dialog is open, its top left corner stays and only the
    // size follows.
    if (IsWindow()) {
        const RECT placement = GetPlacement();
        MoveWindow(placement.left, placement.top, m_width, y, FALSE);
    }
}

// --- Opening and closing

bool DrawnDialog::Open() {
    if (IsWindow()) return true;
    // Small screens get a narrower dialog and a shorter list.
    const RECT work = GetMonitorWorkArea(m_owner);
    // A work area 400 wide gives a dialog of 384. For the list, a height of 360 leaves (360 - 200)
    // / 20 = 8 rows, and the result is kept between 3 and 12.
    m_width = std::clamp(int(work.right - work.left) - 16, 240, kWidth);
    m_listVisibleRows = std::clamp((int(work.bottom - work.top) - 200) / kListRowHeight, 3, kListRows);
    Layout();
    const int height = m_height;
    RECT over = work;
    if (CWnd* owner = CWnd::FromHandle(m_owner); owner && owner->IsWindow()) owner->GetWindowRect(&over);
    // Centred over the owner, or over the work area when there is no owner window; the left and
    // top never go below 0.
    const int x = std::max(0, int(over.left + over.right) / 2 - m_width / 2);
    const int y = std::max(0, int(over.top + over.bottom) / 2 - height / 2);
    if (!CreateEx(0, "QuillmereDialog", m_form.title, WS_CAPTION | WS_SYSMENU, x, y, m_width, height, nullptr)) return false;
    GetWindowBackend().SetOwnerNative(*this, m_owner);
    m_entries.clear();
    m_entries.resize(m_form.fields.size());
    for (std::size_t i = 0; i < m_form.fields.size(); ++i) {
        const FormField& field = m_form.fields[i];
        if (field.kind != FormFieldKind::TextEntry) continue;
        const RECT& c = m_rows[i].control;
        auto entry = std::make_unique<CEdit>();
        // One pixel inside the control, so that the child does not cover the frame drawn by
        // OnPaint.
        const RECT inside{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
        // An entry that cannot be created leaves a null slot, which the loops over m_entries have
        // to skip.
        if (!entry->Create(WS_CHILD | (field.visible ? WS_VISIBLE : 0) | ES_AUTOHSCROLL, inside, this, kFirstEntryId + UINT(i))) continue;
        // While this is set WindowProc ignores EN_CHANGE, so filling in the first text does not
        // count as an edit.
        m_applying = true;
        entry->SetWindowText(field.text);
        m_applying = false;
        m_entries[i] = std::move(entry);
    }
    // Noted before ApplyForm, so that PlaceEntries sees no change and keeps the layout just made.
    m_laidOutVisibility = Visibility();
    ShowWindow(SW_SHOW);
    m_open = true;
    ApplyForm();
    MoveFocus(+1);
    UpdateWindow();
    return true;
}

// Only the first call counts. The text is read while the entries still exist. m_closed is set
// before they are destroyed, so that their loss of focus does not run the form's callback and
// PostNcDestroy leaves the result alone.
void DrawnDialog::Close(int result) {
    if (m_closed) return;
    ReadEntries();
    m_result = result;
    m_closed = true;
    m_open = false;
    m_entries.clear();
    if (IsWindow()) DestroyWindow();
}

// Does its work only for a window destroyed without Close; the result is then -1, the same as for
// Escape.
void DrawnDialog::PostNcDestroy() {
    if (!m_closed) {
        ReadEntries();
        m_closed = true;
        m_result = -1;
    }
}

// Returns while the dialog is open, so the caller has to keep messages moving. Other windows get
// no user input until the dialog object is destroyed.
bool DrawnDialog::OpenHoldingInput() {
    if (!Open()) return false;
    ModalStack().push_back(this);
    if (const auto& hook = OpenedHook()) hook(*this);
    return true;
}

// Returns the result given to Close, or -1 if the window could not be opened or went away by
// itself. The dialog is removed from the stack by value, as it need not be the last element by
// then.
int DrawnDialog::RunModal() {
    if (!Open()) return -1;
    const WaitingScope waiting;
    auto& stack = ModalStack();
    stack.push_back(this);
    if (const auto& hook = OpenedHook()) hook(*this);
    while (!m_closed && IsWindow()) PumpModal(20);
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (!m_closed) Close(-1);
    return m_result;
}

// A block has an effect only while no dialog is on the stack; otherwise the top dialog alone
// decides.
DrawnDialog::InputBlock::InputBlock() { ++g_inputBlocks; }
DrawnDialog::InputBlock::~InputBlock() { --g_inputBlocks; }

// Whatever is not user input passes, so that windows behind the dialog go on painting. With a
// dialog on the stack, input passes only to the top one and its children.
bool DrawnDialog::PassesModalFilter(const MSG& msg) {
    const auto& stack = ModalStack();
    if (!IsUserInput(msg.message)) return true;
    if (stack.empty()) return g_inputBlocks == 0;
    DrawnDialog* top = stack.back();
    if (msg.hwnd == top->m_hWnd) return true;
    CWnd* target = CWnd::FromHandle(msg.hwnd);
    if (!target || !top->IsChild(target)) return false;
    // A text entry the model disabled takes no input.
    for (std::size_t i = 0; i < top->m_entries.size(); ++i)
        if (top->m_entries[i] && top->m_entries[i].get() == target) return top->m_form.fields[i].enabled;
    return true;
}

// A message the filter refuses has already been taken off the queue and is dropped, so clicks on a
// blocked window do not take effect later.
void DrawnDialog::PumpModal(int timeoutMs) {
    GetWindowBackend().PumpEvents(timeoutMs);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (PassesModalFilter(msg)) DispatchMessage(&msg);
}

// --- The form

void DrawnDialog::ReadEntries() {
    // The form must be current before a callback reads it and before the entries are destroyed.
    // Slots without a live window leave the field's text as it is.
    for (std::size_t i = 0; i < m_entries.size() && i < m_form.fields.size(); ++i)
        if (m_entries[i] && m_entries[i]->IsWindow()) m_entries[i]->GetWindowText(m_form.fields[i].text);
}

// Fields come first, then buttons, in one vector that PlaceEntries compares as a whole.
std::vector<bool> DrawnDialog::Visibility() const {
    std::vector<bool> shown;
    for (const FormField& field : m_form.fields) shown.push_back(field.visible);
    for (const FormButton& button : m_form.buttons) shown.push_back(button.visible);
    return shown;
}

// Lays out again only when a field or button was shown or hidden since the last layout, which
// spares the work on each keystroke.
void DrawnDialog::PlaceEntries() {
    std::vector<bool> shown = Visibility();
    if (shown == m_laidOutVisibility) return;
    m_laidOutVisibility = std::move(shown);
    Layout();
    for (std::size_t i = 0; i < m_entries.size() && i < m_form.fields.size(); ++i) {
        if (!m_entries[i]) continue;
        const RECT& c = m_rows[i].control;
        m_entries[i]->MoveWindow(c.left + 1, c.top + 1, c.right - c.left - 2, c.bottom - c.top - 2, FALSE);
        m_entries[i]->ShowWindow(m_form.fields[i].visible ? SW_SHOW : SW_HIDE);
    }
}

// Carries the form over to the window, after a callback may have changed any part of it.
void DrawnDialog::ApplyForm() {
    if (m_open) PlaceEntries();
    m_applying = true;
    for (std::size_t i = 0; i < m_entries.size() && i < m_form.fields.size(); ++i) {
        if (!m_entries[i]) continue;
        CString shown;
        m_entries[i]->GetWindowText(shown);
        // Equal text is not written again, as that would move the caret while the user types.
        if (shown != m_form.fields[i].text) {
            m_entries[i]->SetWindowText(m_form.fields[i].text);
            // Puts the caret behind the new text with nothing selected.
            m_entries[i]->SetSel(m_form.fields[i].text.GetLength(), -1);
        }
        m_entries[i]->Invalidate(FALSE);
    }
    m_applying = false;
    // A callback may have disabled or hidden the focused field; the focus then goes to the next
    // stop that can take it.
    if (m_open && m_focus.index >= 0 && !CanFocus(m_focus)) MoveFocus(+1);
    if (IsWindow()) Invalidate(FALSE);
}

void DrawnDialog::Refresh() { ApplyForm(); }

// The model gets the form with the entries' text already in it, may change it, and learns from the
// field number what set it off.
void DrawnDialog::OnFieldChanged(int field) {
    ReadEntries();
    if (m_form.model) m_form.model(m_form, field);
    ApplyForm();
}

// The number of the button becomes the dialog's result; a derived class overrides this to check
// first or to stay open.
void DrawnDialog::OnButton(int button) { Close(button); }

// Disabled and hidden buttons do nothing, however they were reached. One that stays open runs the
// form's callback instead of OnButton.
void DrawnDialog::PressButton(int button) {
    if (button < 0 || std::size_t(button) >= m_form.buttons.size()) return;
    const FormButton& pressed = m_form.buttons[std::size_t(button)];
    if (!pressed.enabled || !pressed.visible) return;
    ReadEntries();
    if (pressed.staysOpen) {
        if (m_form.pressed) m_form.pressed(m_form, button);
        ApplyForm();
        return;
    }
    OnButton(button);
}

// A link has no state to flip and only reports itself to the model. The number is not checked
// here, so callers must pass an existing field.
void DrawnDialog::ToggleField(int field) {
    FormField& f = m_form.fields[std::size_t(field)];
    if (f.kind == FormFieldKind::Link && f.enabled && f.visible) {
        OnFieldChanged(field);
        return;
    }
    if (f.kind != FormFieldKind::CheckBox || !f.enabled || !f.visible) return;
    f.checked = !f.checked;
    OnFieldChanged(field);
}

// Wraps round at both ends. With three items and nothing selected, a step of +1 gives (-1 + 1 + 3)
// % 3 = 0 and a step of -1 gives (0 - 1 + 3) % 3 = 2.
void DrawnDialog::StepChoice(int field, int step) {
    FormField& f = m_form.fields[std::size_t(field)];
    if (f.kind != FormFieldKind::ComboBox || !f.enabled || !f.visible || f.items.empty()) return;
    const int count = int(f.items.size());
    f.selection = ((f.selection < 0 ? (step > 0 ? -1 : 0) : f.selection) + step + count) % count;
    f.text = f.items[std::size_t(f.selection)];
    OnFieldChanged(field);
}

// Scrolls no further than needed: from the top of the list, row 20 with 12 visible rows makes row
// 9 the first. A row of -1, as from a click below the last one, changes nothing.
void DrawnDialog::SelectListRow(int row, bool activate) {
    if (row < 0 || row >= int(m_list.size())) return;
    m_listSelection = row;
    if (row < m_listTop) m_listTop = row;
    if (row >= m_listTop + m_listVisibleRows) m_listTop = row - m_listVisibleRows + 1;
    Invalidate(FALSE);
    if (activate) OnListActivated(row);
    else OnListSelected(row);
}

// --- Focus

std::vector<DrawnDialog::Stop> DrawnDialog::FocusStops() const {
    // This is the Tab order. Disabled stops are included, so that one just disabled still has a
    // place from which MoveFocus can go on; CanFocus passes over them.
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < m_form.fields.size(); ++i)
        if (Interactive(m_form.fields[i].kind) && m_form.fields[i].visible) stops.push_back({StopKind::Field, int(i)});
    if (m_hasList) stops.push_back({StopKind::List, 0});
    for (std::size_t i = 0; i < m_form.buttons.size(); ++i)
        if (m_form.buttons[i].visible) stops.push_back({StopKind::Button, int(i)});
    return stops;
}

bool DrawnDialog::CanFocus(const Stop& stop) const {
    switch (stop.kind) {
        case StopKind::Field:
            return stop.index >= 0 && std::size_t(stop.index) < m_form.fields.size() && m_form.fields[std::size_t(stop.index)].enabled &&
                   m_form.fields[std::size_t(stop.index)].visible;
        case StopKind::List: return m_hasList;
        case StopKind::Button:
            return stop.index >= 0 && std::size_t(stop.index) < m_form.buttons.size() && m_form.buttons[std::size_t(stop.index)].enabled &&
                   m_form.buttons[std::size_t(stop.index)].visible;
    }
    return false;
}

// Tries each stop once, beginning with the neighbour and ending with the current one. If the
// current focus is not among the stops, it starts at the first or last according to direction. The
// double remainder handles a negative sum: from stop 0 of 3, a step back gives (-1 % 3 + 3) % 3 =
// 2.
void DrawnDialog::MoveFocus(int direction) {
    const std::vector<Stop> stops = FocusStops();
    if (stops.empty()) return;
    int current = -1;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i].kind == m_focus.kind && stops[i].index == m_focus.index) current = int(i);
    const int count = int(stops.size());
    const int base = current >= 0 ? current : (direction > 0 ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        const int next = ((base + direction * step) % count + count) % count;
        if (CanFocus(stops[std::size_t(next)])) {
            FocusStop(stops[std::size_t(next)]);
            return;
        }
    }
}

// Only a text entry takes the window focus itself. The other stops are merely drawn, so the dialog
// window takes it and gets their keys.
void DrawnDialog::FocusStop(const Stop& stop) {
    m_focus = stop;
    CEdit* entry = stop.kind == StopKind::Field ? GetEntry(stop.index) : nullptr;
    if (entry) {
        entry->SetFocus();
        entry->SetSel(0, -1);
    } else {
        SetFocus();
    }
    Invalidate(FALSE);
}

// --- Input

BOOL DrawnDialog::PreTranslateMessage(MSG* msg) {
    if (msg->hwnd != m_hWnd && !IsChild(CWnd::FromHandle(msg->hwnd))) return CWnd::PreTranslateMessage(msg);
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        // A text entry that has the focus is the dialog's focus too.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i] && m_entries[i]->m_hWnd == msg->hwnd) m_focus = {StopKind::Field, int(i)};
        if (OnDialogKey(UINT(msg->wParam))) return TRUE;
    }
    // The key press behind these characters has been dealt with above; without this the character
    // would still go on to the text entry.
    if ((msg->message == WM_CHAR) && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27)) return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// True uses the key up. False lets it go on to the focused window, as a space or an arrow key in a
// text entry must.
bool DrawnDialog::OnDialogKey(UINT key) {
    const bool onEntry = m_focus.kind == StopKind::Field && GetEntry(m_focus.index);
    switch (key) {
        case VK_ESCAPE: Close(-1); return true;
        case VK_TAB: MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : +1); return true;
        case VK_RETURN:
            if (m_focus.kind == StopKind::List) SelectListRow(m_listSelection, true);
            else if (m_focus.kind == StopKind::Button && m_focus.index >= 0) PressButton(m_focus.index);
            else PressButton(m_defaultButton);
            return true;
        case VK_SPACE:
            if (onEntry) return false;
            if (m_focus.kind == StopKind::Button) PressButton(m_focus.index);
            else if (m_focus.kind == StopKind::Field) ToggleField(m_focus.index);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: {
            if (m_focus.kind == StopKind::Field && m_focus.index >= 0 &&
                m_form.fields[std::size_t(m_focus.index)].kind == FormFieldKind::ComboBox) {
                StepChoice(m_focus.index, key == VK_LEFT || key == VK_UP ? -1 : +1);
                return true;
            }
            if (m_focus.kind != StopKind::List || m_list.empty()) return false;
            // May be -1 when nothing is selected: Down then gives row 0, and Page Down counts from
            // row 0.
            int row = m_listSelection;
            const int last = int(m_list.size()) - 1;
            if (key == VK_UP) row = std::max(0, row - 1);
            else if (key == VK_DOWN) row = std::min(last, row + 1);
            else if (key == VK_PRIOR) row = std::max(0, row - m_listVisibleRows);
            else if (key == VK_NEXT) row = std::min(last, std::max(0, row) + m_listVisibleRows);
            else if (key == VK_HOME) row = 0;
            else if (key == VK_END) row = last;
            else return false;
            SelectListRow(row, false);
            return true;
        }
        default: return false;
    }
}

// With m_listTop at 5, a point 45 pixels below the top of the first row shown gives 5 + 45 / 20 =
// 7. The empty space below the last row gives -1.
int DrawnDialog::ListRowAt(POINT point) const {
    if (!m_hasList || !Inside(m_listArea, point)) return -1;
    const int row = m_listTop + (point.y - m_listArea.top - 1) / kListRowHeight;
    return row >= 0 && row < int(m_list.size()) ? row : -1;
}

// Tests buttons, then the list, then the fields. A click on a disabled button ends here without
// effect.
void DrawnDialog::OnLButtonDown(UINT, POINT point) {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_form.buttons[i].visible && Inside(m_buttons[i], point)) {
            if (m_form.buttons[i].enabled) FocusStop({StopKind::Button, int(i)});
            PressButton(int(i));
            // PressButton may have closed the dialog, so nothing more is done with this click.
            return;
        }
    if (m_hasList && Inside(m_listArea, point)) {
        FocusStop({StopKind::List, 0});
        SelectListRow(ListRowAt(point), false);
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const FormField& field = m_form.fields[i];
        if (!field.visible || !Inside(m_rows[i].area, point) || !field.enabled || !Interactive(field.kind)) continue;
        FocusStop({StopKind::Field, int(i)});
        if (field.kind == FormFieldKind::CheckBox || field.kind == FormFieldKind::Link) ToggleField(int(i));
        if (field.kind == FormFieldKind::ComboBox && Inside(m_rows[i].control, point)) {
            const RECT& c = m_rows[i].control;
            // The left third steps back and the rest steps forward: in a control from 144 to 426,
            // that is any click left of 238.
            StepChoice(int(i), point.x < c.left + (c.right - c.left) / 3 ? -1 : +1);
        }
        return;
    }
}

// Links are drawn and have no window of their own, so the pointer's position has to tell whether
// it is over one.
BOOL DrawnDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(&point);
    for (std::size_t i = 0; i < m_rows.size() && i < m_form.fields.size(); ++i) {
        const FormField& field = m_form.fields[i];
        if (field.kind != FormFieldKind::Link || !field.visible || !field.enabled || !Inside(m_rows[i].area, point)) continue;
        ::SetCursor(LoadCursor(nullptr, reinterpret_cast<LPCSTR>(kLinkCursor)));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

// The second of two quick clicks arrives as a double click. Away from the list rows it counts as a
// plain click, so that a check box follows each one.
void DrawnDialog::OnLButtonDblClk(UINT flags, POINT point) {
    const int row = ListRowAt(point);
    if (row >= 0) SelectListRow(row, true);
    else OnLButtonDown(flags, point);
}

// One notch, a delta of 120, moves the list by three rows, upwards when positive. With 30 rows and
// 12 visible the top row stops at 18.
BOOL DrawnDialog::OnMouseWheel(UINT, short delta, POINT) {
    if (!m_hasList) return FALSE;
    const int most = std::max(0, int(m_list.size()) - m_listVisibleRows);
    m_listTop = std::clamp(m_listTop - delta / WHEEL_DELTA * 3, 0, most);
    Invalidate(FALSE);
    return TRUE;
}

LRESULT DrawnDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled here so that the entries' text and the result are saved before the window goes.
    if (message == WM_CLOSE) {
        Close(-1);
        return 0;
    }
    // m_applying holds back changes made by ApplyForm itself, which would otherwise call the model
    // again from within its own update.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && !m_applying) {
        const int field = int(LOWORD(wParam)) - int(kFirstEntryId);
        if (field >= 0 && std::size_t(field) < m_form.fields.size()) {
            OnFieldChanged(field);
            return 0;
        }
    }
    // The callback runs with the entry's final text and may correct it; ApplyForm then shows the
    // correction. While Close destroys the entries, m_closed keeps this from running.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !m_applying && !m_closed) {
        const int field = int(LOWORD(wParam)) - int(kFirstEntryId);
        if (GetEntry(field)) {
            ReadEntries();
            if (m_form.left) m_form.left(m_form, field);
            ApplyForm();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- Geometry for tests

RECT DrawnDialog::GetButtonScreenRect(int button) const {
    // Layout works in client coordinates, so the client origin's place on the screen is added. A
    // number out of range gives an empty rectangle.
    if (button < 0 || std::size_t(button) >= m_buttons.size()) return RECT{};
    RECT r = m_buttons[std::size_t(button)];
    POINT origin{0, 0};
    ClientToScreen(&origin);
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

RECT DrawnDialog::GetFieldScreenRect(int field) const {
    // Hidden fields give an empty rectangle too. For the others it is the control without its
    // label.
    if (field < 0 || std::size_t(field) >= m_rows.size() || !m_form.fields[std::size_t(field)].visible) return RECT{};
    RECT r = m_rows[std::size_t(field)].control;
    POINT origin{0, 0};
    ClientToScreen(&origin);
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

RECT DrawnDialog::GetListRowScreenRect(int row) const {
    // The row counts from the start of the whole list; one scrolled out of view gives an empty
    // rectangle.
    const int shown = row - m_listTop;
    if (!m_hasList || shown < 0 || shown >= m_listVisibleRows) return RECT{};
    POINT origin{0, 0};
    ClientToScreen(&origin);
    const int top = m_listArea.top + 1 + shown * kListRowHeight;
    return RECT{m_listArea.left + origin.x, top + origin.y, m_listArea.right + origin.x, top + kListRowHeight + origin.y};
}

// --- Painting

void DrawnDialog::OnPaint() {
    CPaintDC dc(this);
    Gdiplus::Graphics* graphics = dc.GetGraphics();
    if (!graphics) return;
    Gdiplus::Graphics& g = *graphics;
    RECT client;
    GetClientRect(&client);
    Fill(g, client, kBackground);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // m_rows has the size the form had at the last Layout, so both sizes bound the loop.
    for (std::size_t i = 0; i < m_rows.size() && i < m_form.fields.size(); ++i) {
        const FormField& field = m_form.fields[i];
        if (!field.visible) continue;
        const Row& row = m_rows[i];
        const ARGB ink = field.enabled ? kText : kGrey;
        const bool focused = m_focus.kind == StopKind::Field && m_focus.index == int(i);
        // Of use only when the control starts further right than the area; otherwise it is not
        // drawn.
        const RECT label{row.area.left, row.area.top, row.control.left - kGap, row.area.bottom};
        switch (field.kind) {
            case FormFieldKind::Heading: m_heading.OnPaint(g, field.label, row.area); break;
            case FormFieldKind::StaticText:
                DrawText(g, field.label.IsEmpty() ? field.text : field.label, row.area, *m_font, ink, Gdiplus::StringAlignmentNear,
                         Gdiplus::StringAlignmentNear);
                break;
            case FormFieldKind::Link:
                DrawText(g, field.label.IsEmpty() ? field.text : field.label, row.area, field.colour ? *m_linkFont : *m_font,
                         field.colour && field.enabled ? *field.colour : ink, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
                if (focused) DrawFocusRing(g, row.area);
                break;
            case FormFieldKind::TextEntry:
                if (row.control.left > row.area.left) DrawText(g, field.label, label, *m_font, ink);
                Fill(g, row.control, field.enabled ? 0xFFFFFFFF : 0xFFE4E4E4);
                DrawFrame(g, row.control, focused ? kFocus : kFrame);
                break;
            case FormFieldKind::CheckBox: {
                Fill(g, row.control, field.enabled ? 0xFFFFFFFF : 0xFFE4E4E4);
                DrawFrame(g, row.control, kFrame);
                if (field.checked) {
                    Gdiplus::Pen tick{Gdiplus::Color(ink), 2};
                    const float x = float(row.control.left), y = float(row.control.top);
                    // The two strokes of the tick meet at 6, 11 within the box, which is 14 pixels
                    // square.
                    g.DrawLine(&tick, x + 3, y + 7, x + 6, y + 11);
                    g.DrawLine(&tick, x + 6, y + 11, x + 11, y + 3);
                }
                const RECT text{row.control.right + 6, row.area.top, row.area.right, row.area.bottom};
                DrawText(g, field.label, text, *m_font, ink);
                if (focused) DrawFocusRing(g, text);
                break;
            }
            case FormFieldKind::ComboBox: {
                if (row.control.left > row.area.left) DrawText(g, field.label, label, *m_font, ink);
                Fill(g, row.control, field.enabled ? 0xFFFFFFFF : 0xFFE4E4E4);
                DrawFrame(g, row.control, focused ? kFocus : kFrame);
                // If the selection is no index into the items, the field's own text is shown
                // instead.
                const CString shown = field.selection >= 0 && std::size_t(field.selection) < field.items.size()
                                          ? field.items[std::size_t(field.selection)]
                                          : field.text;
                DrawText(g, "<   " + shown + "   >", row.control, *m_font, ink, Gdiplus::StringAlignmentCenter);
                break;
            }
        }
    }
    if (m_swatch) {
        // Setting the alpha bits makes the swatch opaque whatever alpha the colour came with.
        Fill(g, m_swatchArea, *m_swatch | 0xFF000000);
        DrawFrame(g, m_swatchArea, kFrame);
    }
    if (m_progress) {
        Fill(g, m_progressArea, 0xFFFFFFFF);
        RECT done = m_progressArea;
        // In a bar 412 wide, a share of 0.25 fills 103 pixels.
        done.right = done.left + LONG(std::lround(std::clamp(*m_progress, 0.0, 1.0) * double(done.right - done.left)));
        Fill(g, done, kSelection);
        DrawFrame(g, m_progressArea, kFrame);
    }
    if (m_hasList) {
        Fill(g, m_listArea, 0xFFFFFFFF);
        const bool focused = m_focus.kind == StopKind::List;
        DrawFrame(g, m_listArea, focused ? kFocus : kFrame);
        // Starts at the scrolled top row and stops at the end of the visible area or of the list,
        // whichever comes first.
        for (int shown = 0; shown < m_listVisibleRows && m_listTop + shown < int(m_list.size()); ++shown) {
            const int row = m_listTop + shown;
            const RECT r{m_listArea.left + 1, m_listArea.top + 1 + shown * kListRowHeight, m_listArea.right - 1,
                         m_listArea.top + 1 + (shown + 1) * kListRowHeight};
            if (row == m_listSelection) Fill(g, r, kSelection);
            const RECT text{r.left + 6, r.top, r.right - 4, r.bottom};
            DrawText(g, m_list[std::size_t(row)], text, *m_font, row == m_listSelection ? 0xFFFFFFFF : kText);
        }
    }
    for (std::size_t i = 0; i < m_buttons.size() && i < m_form.buttons.size(); ++i) {
        const FormButton& button = m_form.buttons[i];
        if (!button.visible) continue;
        const RECT& r = m_buttons[i];
        Fill(g, r, button.enabled ? 0xFFFDFDFD : 0xFFE8E8E8);
        // The default button keeps its thicker frame when disabled, but loses the focus colour.
        DrawFrame(g, r, int(i) == m_defaultButton && button.enabled ? kFocus : kFrame, int(i) == m_defaultButton ? 2.0f : 1.0f);
        DrawText(g, button.Caption(), r, *m_font, button.enabled ? kText : kGrey, Gdiplus::StringAlignmentCenter);
        if (m_focus.kind == StopKind::Button && m_focus.index == int(i)) DrawFocusRing(g, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
    }
}
