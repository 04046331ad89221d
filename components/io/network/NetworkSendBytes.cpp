/*
 * Prepares the payload of a send and formats the log line of a transfer.
 */
#include "components/io/network/NetworkSendBytes.h"

#include <algorithm>

#include "components/values/HexText.h"

CString NetworkSendBytes(std::string_view text, bool hex) {
    // Halving rounds down: hex text "4F6" gives a count of 1, so just "4F" is converted.
    const std::size_t count = std::min<std::size_t>(hex ? text.size() / 2 : text.size(), kMaxNetworkSend);
    return hex ? HexTextToBytes(text.substr(0, 2 * count)) : CString(text.substr(0, count));
}

CString NetworkTransferLine(const char* verb, int count, const CString& text) {
    CString line;
    line.Format("%s %d bytes : \"", verb, count);
    line += text;
    line += '"';
    return line;
}
