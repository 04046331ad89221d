#pragma once
// How text is laid out in its layout rectangle: alignment across (near, centre, far), line
// alignment down, flags (no wrap 0x1000, no clip 0x4000, line limit 0x2000, right to left 1 mirrors
// the alignment; vertical 2 and the others are kept but change nothing) and trimming of text that
// does not fit (the ellipsis forms shorten it, the others cut it at the layout rectangle).
#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class StringFormat : public StatusHolder {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = LANG_NEUTRAL);
    explicit StringFormat(const StringFormat* format);

    // The default format, and the typographic one (no padding around the text, no clipping,
    // whole lines only, no trimming).
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    StringFormat* Clone() const { return new StringFormat(this); }

    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return m_flags; }
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_alignment; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return m_trimming; }

    bool IsTypographic() const { return m_typographic; }

private:
    INT m_flags;
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
    bool m_typographic = false;
};

}  // namespace Gdiplus
