/*
 * Holds the process's one clipboard and the in-memory one used by default. SetText and GetText
 * convert at the edge and pass on to the virtual UTF-8 calls, so an installed clipboard supplies
 * just those. Each setter of the in-memory clipboard empties everything first, so it holds one
 * kind of content at a time.
 */
#include "window/IClipboard.h"

#include <atomic>

#include "platform/Codepage.h"

namespace {
std::atomic<IClipboard*> g_clipboard{nullptr};

InProcessClipboard& DefaultClipboard() {
    static InProcessClipboard clipboard;
    return clipboard;
}
}  // namespace

IClipboard::~IClipboard() = default;

bool IClipboard::SetText(const CString& text) {
    return SetUtf8Text(qm::Cp1252ToUtf8(std::string_view(text.GetString(), size_t(text.GetLength()))));
}

bool IClipboard::GetText(CString& text) {
    std::string utf8;
    if (!GetUtf8Text(utf8)) {
        text.Empty();
        return false;
    }
    text = qm::Utf8ToCp1252(utf8);
    return true;
}

bool InProcessClipboard::SetUtf8Text(const std::string& text) {
    Empty();
    m_text = text;
    // Kept apart from the text so that an empty string still counts as text.
    m_hasText = true;
    return true;
}

bool InProcessClipboard::GetUtf8Text(std::string& text) {
    if (!m_hasText) return false;
    text = m_text;
    return true;
}

bool InProcessClipboard::SetPng(const std::vector<std::uint8_t>& png) {
    Empty();
    m_png = png;
    // An empty picture leaves the clipboard empty and answers false.
    return !m_png.empty();
}

bool InProcessClipboard::GetPng(std::vector<std::uint8_t>& png) {
    if (m_png.empty()) return false;
    png = m_png;
    return true;
}

bool InProcessClipboard::SetPrivateData(const std::vector<std::uint8_t>& bytes) {
    Empty();
    m_private = bytes;
    return !m_private.empty();
}

bool InProcessClipboard::GetPrivateData(std::vector<std::uint8_t>& bytes) {
    if (m_private.empty()) return false;
    bytes = m_private;
    return true;
}

void InProcessClipboard::Empty() {
    m_text.clear();
    m_hasText = false;
    m_png.clear();
    m_private.clear();
}

IClipboard* SetClipboard(IClipboard* clipboard) {
    // The default is stored as null, so a later call answers null for it however it was installed.
    if (clipboard == &DefaultClipboard()) clipboard = nullptr;
    return g_clipboard.exchange(clipboard);
}

IClipboard& GetClipboard() {
    IClipboard* clipboard = g_clipboard.load();
    return clipboard ? *clipboard : DefaultClipboard();
}
