#pragma once
// The logical font of a window: what CreateFont describes (face, cell or character height, weight,
// italic), handed to a window with WM_SETFONT. Drawing makes the GDI+ font from it; the window
// copies the description, so deleting the font later does not touch a window that uses it.
#include <memory>

#include "platform/mfc/CString.h"
#include "window/WinUser.h"

namespace Gdiplus {
class Font;
}

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

struct LogicalFont {
    CString face = "Arial";
    // Above 0 the cell height (ascent plus descent) in pixels, below 0 the character (em) height;
    // 0 a default height.
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// The GDI+ font of a description, in pixels: a cell height is turned into the em size whose line
// spacing it is.
std::unique_ptr<Gdiplus::Font> MakeGdiplusFont(const LogicalFont& font);

class CFont {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Width, angles, character set, precisions, quality and pitch are taken and ignored.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    BOOL DeleteObject();
    HFONT GetSafeHandle() const;
    operator HFONT() const { return GetSafeHandle(); }

    // The description behind a handle; null for none.
    static const LogicalFont* FromHandle(HFONT font) { return reinterpret_cast<const LogicalFont*>(font); }

private:
    bool m_created = false;
    LogicalFont m_font;
};
