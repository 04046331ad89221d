/*
 * Formats one pulled number with a printf format that is checked first, so that the argument
 * passed fits the conversion. A trigger clears the kept text, computes it again and then sends the
 * id on; a pull returns the kept text or computes it on the spot. Both paths hold the same mutex
 * and go through Result, which checks the format, pulls the value, compares the two kinds and only
 * then formats.
 */
#include "components/values/CInstFormatString.h"

#include <string>
#include <string_view>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "dsp/DspNumbers.h"
#include "platform/StringUtils.h"

namespace {

enum class ArgumentKind { None, Float, Int, Refused };

// Beyond these a single conversion could ask for a text of any size.
constexpr int kMaxWidthOrPrecision = 4096;

struct CheckedFormat {
    ArgumentKind kind = ArgumentKind::None;
    // The format as printf gets it: a length modifier "l" dropped, since it changes nothing for the
    // argument passed.
    std::string text;
};

// Reads the digits at 'at' into value; false when there are more than the limit allows.
bool ReadField(std::string_view format, std::size_t& at, int& value) {
    value = 0;
    for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at) {
        value = value * 10 + (format[at] - '0');
        // Tested after each digit, so value never passes 4096 * 10 + 9 = 40969 and cannot
        // overflow, however long the run of digits. No digits at all count as 0 and are accepted.
        if (value > kMaxWidthOrPrecision) return false;
    }
    return true;
}

CheckedFormat CheckFormat(std::string_view format) {
    CheckedFormat checked;
    const auto refuse = [&] {
        // The text may be half built at this point, so a caller has to look at kind before using
        // it.
        checked.kind = ArgumentKind::Refused;
        return checked;
    };
    for (std::size_t at = 0; at < format.size();) {
        if (format[at] != '%') {
            checked.text.push_back(format[at++]);
            continue;
        }
        const std::size_t start = at++;
        if (at < format.size() && format[at] == '%') {
            checked.text.append("%%");
            ++at;
            continue;
        }
        // Only one argument is passed to printf, so a second conversion would read one that does
        // not exist.
        if (checked.kind != ArgumentKind::None) return refuse();
        while (at < format.size() && std::string_view("-+ #0").find(format[at]) != std::string_view::npos) ++at;
        int field = 0;
        if (!ReadField(format, at, field)) return refuse();
        if (at < format.size() && format[at] == '.') {
            ++at;
            if (!ReadField(format, at, field)) return refuse();
        }
        // The copied part ends before the "l": "%5.2lf" becomes "%5.2f" and "%ld" becomes "%d",
        // which fits the 32-bit argument.
        const std::size_t end = at;
        if (at < format.size() && format[at] == 'l') ++at;
        if (at >= format.size()) return refuse();
        const char conversion = format[at++];
        if (std::string_view("fFeEgGaA").find(conversion) != std::string_view::npos)
            checked.kind = ArgumentKind::Float;
        else if (std::string_view("diouxX").find(conversion) != std::string_view::npos)
            checked.kind = ArgumentKind::Int;
        else
            return refuse();
        checked.text.append(format.substr(start, end - start));
        checked.text.push_back(conversion);
    }
    return checked;
}

}  // namespace

void CInstFormatString::L2R_TriggerId(TriggerId id, WORD) {
    {
        CSingleLock lock(&m_resultMutex, true);
        m_result.Empty();
        Result(id);
    }
    // Sent after the mutex is released, so it is not held while consumers react.
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

CString CInstFormatString::R2L_GetString(TriggerId id, WORD) {
    CSingleLock lock(&m_resultMutex, true);
    return Result(id);
}

const CString& CInstFormatString::Result(TriggerId id) {
    // Empty doubles as "not computed", so a refused format or an unlinked value is tried again on
    // every pull.
    if (!m_result.IsEmpty()) return m_result;
    CConnectorIn* formatInput = InputAt(kFormat);
    CConnectorIn* valueInput = InputAt(kValue);
    // The format text stops at a zero byte, as printf reads it.
    const CheckedFormat format = CheckFormat(formatInput ? formatInput->R2L_GetString(id).GetString() : "");
    if (format.kind == ArgumentKind::Refused || !valueInput || valueInput->GetLinks().empty()) return m_result;
    const float value = valueInput->R2L_GetFloat(id);
    const bool floatSource = valueInput->GetSourceType() == connector_types::kFloat;
    if (format.kind == ArgumentKind::Int && floatSource) return m_result;
    if (format.kind == ArgumentKind::Float && !floatSource) return m_result;
    // A format without a conversion may take either branch, since printf ignores surplus
    // arguments.
    if (floatSource)
        m_result = FormatString(format.text.c_str(), static_cast<double>(value));
    else
        m_result = FormatString(format.text.c_str(), TruncateToInt32(static_cast<double>(value)));
    return m_result;
}
