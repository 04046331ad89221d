#pragma once
// The bytes a send trigger of the network components writes, and the log lines of sends and
// receipts.
#include <string_view>

#include "platform/mfc/CString.h"

inline constexpr int kMaxNetworkSend = 0x3FFFF;

// The text itself, or in hex mode one byte per pair of characters (a last odd character left out),
// at most kMaxNetworkSend bytes.
CString NetworkSendBytes(std::string_view text, bool hex);
// "<verb> <count> bytes : \"<text>\"", the text whole.
CString NetworkTransferLine(const char* verb, int count, const CString& text);
// The byte count a received text stands for: its length, half of it in hex mode.
inline int ReceivedByteCount(const CString& text, bool hex) { return hex ? text.GetLength() / 2 : text.GetLength(); }
