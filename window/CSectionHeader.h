#pragma once
// The heading of the editor's dialogs: "Tahoma" 13 px, bold unless told otherwise, dark grey,
// drawn once at the top-left corner of its area without wrapping or clipping. With the transparent
// flag cleared the text's box is filled with the background colour first, as an opaque GDI text
// background is. The flags may change until the font is made.
#include <memory>

#include "platform/mfc/CString.h"
#include "platform/win32/ColorRef.h"
#include "platform/win32/WindowTypes.h"

namespace Gdiplus {
class Font;
class Graphics;
}  // namespace Gdiplus

class CSectionHeader {
public:
    CSectionHeader();
    ~CSectionHeader();
    CSectionHeader(const CSectionHeader&) = delete;
    CSectionHeader& operator=(const CSectionHeader&) = delete;

    // Makes the font from the bold flag (weight 700 or 400); painting makes it when not yet made.
    void PreSubclassWindow();
    void OnPaint(Gdiplus::Graphics& graphics, const CString& text, const RECT& client);
    // The height its line takes, in pixels.
    float GetLineHeight();
    const Gdiplus::Font& GetFont();

    bool m_bold = true;
    bool m_transparent = true;
    COLORREF m_backgroundColour = RGB(84, 84, 84);
    COLORREF m_textColour = RGB(64, 64, 64);

private:
    std::unique_ptr<Gdiplus::Font> m_font;
};
