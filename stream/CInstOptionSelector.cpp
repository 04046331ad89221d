/*
 * Shows a column of option rows, lets the user toggle them and stores the choice with the
 * component's width and height. The selection lives in m_selectedIndex in single mode and in
 * m_flags otherwise, and the query methods hide that difference. A click goes through HandleMouse
 * and ToggleOption, which asks IsSelectionRefused before SelectOption changes the state. Hit test,
 * mouse and drawing share the same row measures, so these must change together.
 */
#include "stream/CInstOptionSelector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/WindowTypes.h"

using Gdiplus::RectF;

namespace {

constexpr std::int16_t kFirstVersionWithRecord = 13;
// Row i covers 2.2 + 2i to 3.8 + 2i, so row 1 lies between 4.2 and 5.8 and a gap of 0.4 separates
// neighbours.
constexpr float kRowTop = 2.2f;
constexpr float kRowHeight = 1.6f;
constexpr float kFontSize = 1.1f;
const WCHAR kFontFamily[] = u"Arial";

std::u16string Wide(const CString& text) {
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

// Measures with the font size and style used for drawing, since bold text runs wider than regular,
// and keeps a quarter unit of the width free.
CString ShortenForBox(Gdiplus::Graphics* graphics, const CString& text, float width, float height, float zoom,
                      Gdiplus::INT style) {
    auto measure = [&](const CString& candidate) {
        (void)height;
        return MeasureTextByFont(graphics, Wide(candidate).c_str(), kFontFamily, kFontSize * zoom, style, 1024.0f)
            .Width;
    };
    return ShortenOptionText(text, width - 0.25f * zoom, measure);
}

}  // namespace

CInstOptionSelector::CInstOptionSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Resize takes off two units, so 14 asks for an inner width of 12. The qualified name fixes
    // the call to this class, as virtual dispatch would during construction anyway.
    CInstOptionSelector::Resize(14.0f, 8.0f);
}

CInstOptionSelector::~CInstOptionSelector() = default;

// --- The record

void CInstOptionSelector::LoadData(CArchive& ar, std::int16_t version) {
    // Older data holds no such record, so reading here would consume bytes belonging to whatever
    // follows.
    if (version < kFirstVersionWithRecord) return;
    float width = 0;
    float height = 0;
    ar >> width >> height;
    // The mode is not stored: it must already be the one used in saving, because a single index
    // and a counted list are read differently.
    if (m_singleSelection) {
        int index = -1;
        ar >> index;
        if (!IsSelectionRefused(index)) SelectOption(index, false);
    } else {
        int count = 0;
        ar >> count;
        // Each index is read before it is used, so a wrong count ends at the data's end.
        for (int k = 0; k < count; ++k) {
            int index = -1;
            ar >> index;
            // SetSelectedIndex grows m_flags up to the index, so this limit also bounds the memory
            // a stored value can claim. Negative indexes pass here but are ignored there.
            if (index >= kMaxStoredOptionIndex) continue;
            if (!IsSelectionRefused(index)) SelectOption(index, false);
        }
    }
    // Resize ignores its height argument, so the stored height is set directly.
    m_height = height;
    // The record holds the inner width and Resize expects two units more: a stored 12 goes in as
    // 14 and comes out as 12.
    Resize(width + 2, height);
}

void CInstOptionSelector::SaveData(CArchive& ar) {
    ar << m_width << m_height;
    if (m_singleSelection) {
        ar << m_selectedIndex;
        return;
    }
    // The count and the loop below both take flags equal to 1, so the number written matches the
    // indexes that follow.
    ar << GetSelectedCount();
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        if (m_flags[i] == 1) ar << static_cast<int>(i);
}

// --- Geometry

RectF CInstOptionSelector::GetBodyRect(float zoom) {
    // Adds one unit on each side of the inner width: at m_x 10 and width 12 the unscaled body runs
    // from 9 to 23. The height follows the options, not the stored m_height.
    return ScaleRectF(RectF(m_x - 1.0f, m_y, m_width + 2, GetBodyHeight()), zoom, true);
}

RectF CInstOptionSelector::GetLabelRect(float x, float y) { return RectF(x, y - 1.5f, m_width + 2, 2.0f); }

void CInstOptionSelector::Resize(float width, float) {
    // NaN from a file takes the least width.
    m_width = width - 2 >= kMinWidth ? width - 2 : kMinWidth;
    // The outputs follow the right edge while keeping their rows.
    const std::int16_t x = OutputColumn();
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        m_outputs[k]->SetIndex(static_cast<int>(k));
        m_outputs[k]->SetOffset(x, m_outputs[k]->GetYOffset());
    }
}

std::int16_t CInstOptionSelector::OutputColumn() const {
    // The cap keeps the value within 16 bits, as converting a float outside the target's range is
    // undefined. Fractions are cut, so 12.7 gives column 12.
    return static_cast<std::int16_t>(std::min(m_width, 30000.0f));
}

float CInstOptionSelector::GetBodyHeight() {
    // Three options give 9; none and one both give the minimum of 5.
    return std::max(2.0f * static_cast<float>(m_options.size()) + 3.0f, 5.0f);
}

// --- Selection

void CInstOptionSelector::SelectOption(int i, bool) { SetSelectedIndex(i); }

// In single mode the index is not looked at: whatever was selected is cleared.
void CInstOptionSelector::DeselectOption(int i) {
    if (m_singleSelection) {
        m_selectedIndex = -1;
        return;
    }
    if (i >= 0 && static_cast<std::size_t>(i) < m_flags.size()) m_flags[static_cast<std::size_t>(i)] = 0;
}

// Loading and toggling ask this before they select, and drawing uses it for the grey of refused
// rows. SetSelectedIndex does not ask it.
bool CInstOptionSelector::IsSelectionRefused(int) { return false; }

CString CInstOptionSelector::GetEmptyText() { return "<no options>"; }

// With multiple selection this is the lowest selected index.
int CInstOptionSelector::GetSelectedIndex() const {
    if (m_singleSelection) return m_selectedIndex;
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        if (m_flags[i] == 1) return static_cast<int>(i);
    return -1;
}

int CInstOptionSelector::GetSelectedCount() const {
    if (m_singleSelection) return m_selectedIndex != -1 ? 1 : 0;
    return static_cast<int>(std::count(m_flags.begin(), m_flags.end(), std::uint8_t{1}));
}

// In single mode -1 matches the empty selection, so callers should pass real row numbers.
bool CInstOptionSelector::IsOptionSelected(int i) const {
    if (m_singleSelection) return i == m_selectedIndex;
    return i >= 0 && static_cast<std::size_t>(i) < m_flags.size() && m_flags[static_cast<std::size_t>(i)] == 1;
}

// Single mode stores any value, including -1 for none. Otherwise the flags grow on demand: index 5
// with two flags makes six, the new ones before it 0. Their number is thus independent of
// m_options, which is why readers check the range.
void CInstOptionSelector::SetSelectedIndex(int i) {
    if (m_singleSelection) {
        m_selectedIndex = i;
        return;
    }
    if (i < 0) return;
    if (static_cast<std::size_t>(i) >= m_flags.size()) m_flags.resize(static_cast<std::size_t>(i) + 1, 0);
    m_flags[static_cast<std::size_t>(i)] = 1;
}

// Clicking the selected row in single mode leaves nothing selected. Refusal blocks selecting only,
// never deselecting.
void CInstOptionSelector::ToggleOption(int i) {
    if (IsOptionSelected(i)) DeselectOption(i);
    else if (!IsSelectionRefused(i)) SelectOption(i, true);
}

// True only while the module containing this component is the engine's current one, outside the
// stand-alone program. A true answer also guarantees that the engine exists, which ClearSelection
// relies on.
bool CInstOptionSelector::IsRedrawable() {
    IComponentEngine* synth = GetEngine();
    return synth && !IsStandaloneProgram() && m_parent && synth->GetCurrentModule() == m_parent;
}

void CInstOptionSelector::ClearSelection() {
    if (m_selectedIndex == -1) return;
    m_selectedIndex = -1;
    if (IsRedrawable()) GetEngine()->Window().InvalidateComponent(this);
}

void CInstOptionSelector::InvalidateOptions() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !m_parent || synth->GetCurrentModule() != m_parent) return;
    const float zoom = AsModule(*m_parent).GetZoom();
    const RectF body = GetBodyRect(zoom);
    const float s = m_rowsOnLeft ? -1.0f : 1.0f;
    const float rows = std::max(2.0f * static_cast<float>(m_options.size()) + 3.0f, 5.0f);
    RECT area;
    // The side margins swap with the rows' side. With zoom 10 and a body from 90 to 230, rows on
    // the left give 100 to 200 and rows on the right 120 to 220.
    area.left = static_cast<LONG>(body.X + (s + 2) * zoom);
    area.top = static_cast<LONG>(body.Y);
    area.right = static_cast<LONG>(body.X + body.Width - (2 - s) * zoom);
    area.bottom = static_cast<LONG>(body.Y + (rows - 1) * zoom);
    synth->Window().InvalidateComponent(this, &area);
}

// --- Mouse

HitRecord* CInstOptionSelector::HitTest(float x, float y) {
    if (m_options.empty()) return nullptr;
    const float left = RowLeft();
    // Three options end at 7.8. The empty list has already returned, so the unsigned size minus
    // one cannot wrap.
    const float bottom = kRowTop + 2.0f * static_cast<float>(m_options.size() - 1) + kRowHeight;
    if (x < left || x >= left + m_width - 2.5f || y < kRowTop || y >= bottom) return nullptr;
    // The gaps between rows count as hits here, while HandleMouse tests each row by itself. The
    // record is a member, so the next hit overwrites it and the caller must not delete it.
    m_hit.area = -1;
    return &m_hit;
}

void CInstOptionSelector::HandleMouse(MouseMessage* message) {
    if (!message || message->code != MouseMessage::LeftDown) return;
    const float left = RowLeft();
    for (int i = 0; i < static_cast<int>(m_options.size()); ++i) {
        const float top = kRowTop + 2.0f * static_cast<float>(i);
        // The ranges exclude their far ends and rows do not overlap, so a click falls in at most
        // one row.
        if (message->x >= left && message->x < left + m_width - 2.5f && message->y >= top &&
            message->y < top + kRowHeight)
            ToggleOption(i);
    }
    if (IComponentEngine* synth = GetEngine()) synth->Window().InvalidateComponent(nullptr);
}

// --- Drawing

void CInstOptionSelector::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (!graphics || zoom == 0) return;
    const float h = GetBodyHeight();
    // The shadow lies 0.4 units down and right and must be painted before the body that covers
    // most of it.
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow(0x80808080);
        FillRoundRect(graphics, &shadow, RectF((x + 0.4f) * zoom, (y + 0.4f) * zoom, m_width * zoom, h * zoom), zoom);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    Gdiplus::SolidBrush body(StdPrimitiveBodyColour);
    FillRoundRect(graphics, &body, RectF(x * zoom, y * zoom, m_width * zoom, h * zoom), zoom);
    if (m_options.empty()) DrawEmptyText(graphics, x, y, zoom);
    for (int i = 0; i < static_cast<int>(m_options.size()); ++i) DrawOptionRow(graphics, i, x, y, zoom);
    DrawConnectors(graphics, x, y, zoom, false);
    Gdiplus::SolidBrush white(0xffffffff);
    // Painted over the body's top 1.5 units as the caption's band; the first row starts below it
    // at 2.2.
    FillRoundRect(graphics, &white, RectF(x * zoom, y * zoom, m_width * zoom, 1.5f * zoom), zoom);
    if (const PrimitiveSymbolData* symbol = GetSymbol()) {
        DrawTextInRectByFont(graphics, RectF(x * zoom, (y + 0.125f) * zoom, m_width * zoom, 1.5f * zoom),
                             Wide(symbol->GetCaption()).c_str(), kFontFamily, kFontSize * zoom,
                             Gdiplus::FontStyleRegular, 0xff000000, Gdiplus::StringAlignmentCenter,
                             Gdiplus::StringAlignmentCenter, false);
    }
    DrawLabel(graphics, x, y, zoom);
}

void CInstOptionSelector::DrawOptionRow(Gdiplus::Graphics* graphics, int i, float x, float y, float zoom) {
    // c and d are the row's left and right edges, t its top, and r both its height and the
    // diameter of its rounded end.
    const float c = (RowLeft() + x) * zoom;
    const float d = (m_width - 2.5f) * zoom + c;
    const float t = (2.0f * static_cast<float>(i) + y + kRowTop) * zoom;
    const float r = kRowHeight * zoom;
    const bool selected = IsOptionSelected(i);
    if (selected && m_singleSelection && m_connectionLine) {
        Gdiplus::Pen line(m_outlineColour, 0.4f * zoom);
        // Runs from the middle of the selected row to height 3 at the right edge, which is the
        // middle of row 0: for row 2 it goes from 7 to 3. Drawing it before the row lets the row's
        // fill cover its start.
        graphics->DrawLine(&line, d - 0.25f * zoom, (2.0f * static_cast<float>(m_selectedIndex) + y + 3) * zoom,
                           (x + m_width) * zoom, (y + 3) * zoom);
    }
    const Gdiplus::ARGB fill = selected ? m_selectedFill : IsSelectionRefused(i) ? 0xff737373 : 0xff808080;
    Gdiplus::GraphicsPath shape;
    // Two quarter arcs form the half circle at the end facing away from the rows' side; the other
    // end stays square.
    if (m_rowsOnLeft) {
        shape.AddLine(c + r, t, d - r, t);
        shape.AddArc(d - r, t, r, r, 270, 90);
        shape.AddArc(d - r, t, r, r, 0, 90);
        shape.AddLine(d - r, t + r, c, t + r);
        shape.AddLine(c, t + r, c, t);
    } else {
        shape.AddLine(d, t, d, t + r);
        shape.AddLine(d, t + r, c + r, t + r);
        shape.AddArc(c, t, r, r, 90, 90);
        shape.AddArc(c, t, r, r, 180, 90);
    }
    shape.CloseFigure();
    Gdiplus::SolidBrush brush(fill);
    graphics->FillPath(&brush, &shape);
    // Text goes between fill and outline, so the outline stays on top.
    DrawOptionText(graphics, i, x, y, zoom);
    if (selected) {
        Gdiplus::Pen outline(m_outlineColour, 0.25f * zoom);
        graphics->DrawPath(&outline, &shape);
    }
}

void CInstOptionSelector::DrawOptionText(Gdiplus::Graphics* graphics, int i, float x, float y, float zoom) {
    const bool selected = IsOptionSelected(i);
    float left = (RowLeft() + x) * zoom;
    const float top = (2.0f * static_cast<float>(i) + y + kRowTop) * zoom;
    float width = (m_width - 2.5f) * zoom;
    const float height = kRowHeight * zoom;
    // The margin applies at the edge the text is aligned to: rows on the left move the start,
    // while rows on the right only lose width, which pulls the right-aligned end inwards.
    const float margin = (selected ? 0.5f : 0.25f) * zoom + m_indent * zoom;
    if (m_rowsOnLeft) left += margin;
    width -= margin;
    // A selected option keeps white text even when it is refused, matching the fill in
    // DrawOptionRow.
    const Gdiplus::ARGB colour = !selected && IsSelectionRefused(i) ? 0xffc0c0c0 : 0xffffffff;
    const Gdiplus::INT style = selected ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    const CString text = ShortenForBox(graphics, m_options[static_cast<std::size_t>(i)], width, height, zoom, style);
    DrawTextInRectByFont(graphics, RectF(left, top + 0.1f * zoom, width, height), Wide(text).c_str(), kFontFamily,
                         kFontSize * zoom, style, colour,
                         m_rowsOnLeft ? Gdiplus::StringAlignmentNear : Gdiplus::StringAlignmentFar,
                         Gdiplus::StringAlignmentCenter, false);
}

void CInstOptionSelector::DrawEmptyText(Gdiplus::Graphics* graphics, float x, float y, float zoom) {
    // Takes the place of the first row, shortened like an option's text but centred. The indent
    // moves the start only with rows on the left; on the right it only narrows the box.
    const float left = m_rowsOnLeft ? (x + 0.5f + m_indent) * zoom : (x + 1.5f) * zoom;
    const float width = (m_width - 2 - m_indent) * zoom;
    const float top = (y + kRowTop) * zoom;
    const float height = kRowHeight * zoom;
    const CString text = ShortenForBox(graphics, GetEmptyText(), width, height, zoom, Gdiplus::FontStyleRegular);
    DrawTextInRectByFont(graphics, RectF(left, top + 0.1f * zoom, width, height), Wide(text).c_str(), kFontFamily,
                         kFontSize * zoom, Gdiplus::FontStyleRegular, 0xffffffff, Gdiplus::StringAlignmentCenter,
                         Gdiplus::StringAlignmentCenter, false);
}
