/*
 * Validates and stores text layout settings, and provides two shared preset formats. Setters that
 * check their argument leave the old value in place when they reject it.
 */
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus {

StringFormat::StringFormat(INT formatFlags, LANGID) : m_flags(formatFlags) {}

// Copies the settings but not the last status of the source. A null source leaves a default format
// with InvalidParameter pending.
StringFormat::StringFormat(const StringFormat* format) : m_flags(0) {
    if (!format) {
        SetStatus(InvalidParameter);
        return;
    }
    m_flags = format->m_flags;
    m_alignment = format->m_alignment;
    m_lineAlignment = format->m_lineAlignment;
    m_trimming = format->m_trimming;
    m_typographic = format->m_typographic;
}

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat format;
    return &format;
}

// The lambda runs once, on the first call, because the format must be adjusted before it becomes
// const. Every caller gets the same static object and must not delete it.
const StringFormat* StringFormat::GenericTypographic() {
    static const StringFormat format = [] {
        StringFormat f(StringFormatFlagsLineLimit | StringFormatFlagsNoClip | StringFormatFlagsNoFitBlackBox);
        f.m_trimming = StringTrimmingNone;
        f.m_typographic = true;
        return f;
    }();
    return &format;
}

Status StringFormat::SetFormatFlags(INT flags) {
    m_flags = flags;
    return Ok;
}

Status StringFormat::SetAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return SetStatus(InvalidParameter);
    m_alignment = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return SetStatus(InvalidParameter);
    m_lineAlignment = align;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming) {
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) return SetStatus(InvalidParameter);
    m_trimming = trimming;
    return Ok;
}

}  // namespace Gdiplus
