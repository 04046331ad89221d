#include "codeedit/CMultiLineEditor.h"

#include <string>

#include "codeedit/CMultiLineEditorParser.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/CClipScope.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

void CMultiLineEditor::Reparse() {
    if (CMultiLineEditorParser* parser = m_owner ? m_owner->GetParser() : nullptr) parser->Parse(*this);
}

void CMultiLineEditor::ClearLineFlags(std::int32_t flags) {
    for (auto it = m_state.lineFlags.begin(); it != m_state.lineFlags.end();) {
        it->second &= ~flags;
        it = it->second == 0 ? m_state.lineFlags.erase(it) : std::next(it);
    }
}

void CMultiLineEditor::DrawInto(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom) {
    m_linesBelow = false;
    if (!graphics || !(zoom > 0)) return;
    const float fontSize = m_owner ? m_owner->GetFontSize() : 2 * zoom;
    const float lineHeight = fontSize * 1.2f;
    const std::string_view text = m_state.text.View();
    std::size_t start = 0;
    int line = 0;
    float y = pixels.Y;
    CClipScope clip(graphics, pixels, Gdiplus::CombineModeIntersect);
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (line >= m_state.firstVisibleLine) {
            if (y + lineHeight > pixels.Y + pixels.Height) {
                m_linesBelow = true;
                break;
            }
            std::string_view row = text.substr(start, end - start);
            if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
            if (!row.empty()) {
                const std::u16string wide = qm::Cp1252ToUtf16(row);
                DrawTextAtByFont(graphics, Gdiplus::PointF(pixels.X + zoom * 0.25f, y),
                                 reinterpret_cast<const WCHAR*>(wide.c_str()), "Courier New", fontSize,
                                 Gdiplus::FontStyleRegular, 0xff000000, Gdiplus::StringAlignmentNear,
                                 Gdiplus::StringAlignmentNear);
            }
            y += lineHeight;
        }
        ++line;
        start = end + 1;
    }
}

bool CMultiLineEditor::Create(ISchematicWindow* parent, const Gdiplus::Rect& pixels, int) {
    if (!parent) return false;
    m_window = true;
    m_windowRect = pixels;
    return true;
}

void CMultiLineEditor::SetFocus() {
    if (!m_window || m_focus) return;
    m_focus = true;
    m_startState = m_state;
}

int CMultiLineEditor::Destroy() {
    const bool had = m_window;
    m_window = m_visible = m_focus = false;
    return had ? 1 : 0;
}

void CMultiLineEditor::ReplaceText(const CString& text) {
    m_state.text = text;
    if (m_owner) m_owner->OnCodeChanged();
}

int CMultiLineEditor::KillFocus() {
    if (!m_focus) return 0;
    m_focus = false;
    const CMultiLineStateData start = m_startState;
    const CMultiLineStateData now = m_state;
    return m_owner ? m_owner->OnEditEnd(start, now) : 0;
}
