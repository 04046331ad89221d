/*
 * Passes counts up to and including the bound and refuses larger ones; the flag belongs to the
 * object, so one object reports once, whichever input was refused first.
 */
#include "core/InputCountLimit.h"

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool InputCountLimit::Allows(std::int64_t count, const char* where, const char* what, std::int64_t bound) {
    if (count <= bound) return true;
    if (!m_reported) {
        m_reported = true;
        OutputDebugString(FormatString("%s: %s %lld is above the limit of %lld; nothing changed", where, what,
                                       static_cast<long long>(count), static_cast<long long>(bound))
                              .GetString());
    }
    return false;
}
