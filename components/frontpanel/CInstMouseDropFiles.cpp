/*
 * Tracks files dragged over an area and publishes the accepted ones. L2R_MouseEvent works out
 * whether the pointer is inside, has AcceptedFiles filter the paths on entry and on drop, and
 * sends either the position and state or, when a drag that was over the area ends there, the
 * change back. m_dragOver carries the state from one message to the next; m_files and the position
 * hold what receivers pull after a send.
 */
#include "components/frontpanel/CInstMouseDropFiles.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"

namespace {

// Characters a filter part may carry around its extension ("*.wav", "<mp3>").
constexpr const char* kFilterNoise = " <>|\\/.*?\";,:";

char AsciiLowerCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The path's extension (from its last dot) is one of the lower-case extensions; compared in place,
// since a drop may carry a great many paths.
bool HasExtension(const CString& path, const std::vector<CString>& extensions) {
    // For song.WAV the dot is at 4 and the length is 4, leaving .WAV. Without a dot the length is
    // 0, which matches no candidate, as each of them starts with a dot.
    const int dot = path.ReverseFind('.');
    const int length = dot >= 0 ? path.GetLength() - dot : 0;
    const char* extension = path.GetString() + (dot >= 0 ? dot : path.GetLength());
    for (const CString& candidate : extensions) {
        if (candidate.GetLength() != length) continue;
        int i = 0;
        while (i < length && AsciiLowerCase(extension[i]) == candidate[i]) ++i;
        if (i == length) return true;
    }
    return false;
}

}  // namespace

void CInstMouseDropFiles::Send(int output, TriggerId id) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

std::vector<CString> CInstMouseDropFiles::AcceptedFiles(TriggerId id, const std::vector<CString>& paths) {
    CConnectorIn* foldersInput = InputAt(3);
    CConnectorIn* filterInput = InputAt(2);
    CConnectorIn* maximumInput = InputAt(4);
    const bool folders = foldersInput && foldersInput->R2L_GetBoolean(id);
    CString filter = filterInput ? filterInput->R2L_GetString(id) : CString();
    filter.Trim();
    filter.MakeLower();
    std::vector<CString> extensions;
    if (!filter.IsEmpty()) {
        SplitString(filter, extensions, CString(","), false, false);
        for (CString& part : extensions) {
            // The filter "*.wav, <mp3>" ends up as .wav and .mp3, already in the lower case that
            // HasExtension requires.
            RemoveCharacters(part, CString(kFilterNoise));
            part = CString(".") + part;
        }
    }
    const std::int32_t maximum = maximumInput ? maximumInput->R2L_GetInt(id) : 0;
    // Raised to 1 before the cast: a missing, zero or negative maximum allows one file, and a
    // negative number cannot turn into a huge limit.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(1, maximum));
    std::vector<CString> accepted;
    accepted.reserve(std::min(limit, paths.size()));
    for (const CString& path : paths) {
        if (accepted.size() >= limit) break;
        bool accept;
        if (extensions.empty()) {
            accept = folders || !FolderExists(path);
        } else {
            // The folder lookup runs just for paths whose extension misses, and then only with
            // folders enabled.
            accept = HasExtension(path, extensions) || (folders && FolderExists(path));
        }
        if (accept) accepted.push_back(path);
    }
    return accepted;
}

void CInstMouseDropFiles::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (!message) return;
    const std::int32_t code = message->code;
    if (code != MouseMessage::DragOver && code != MouseMessage::DragLeave && code != MouseMessage::Drop) return;
    bool inside = false;
    if (code != MouseMessage::DragLeave) {
        CConnectorIn* areaInput = InputAt(1);
        const Gdiplus::RectF* area = areaInput ? areaInput->R2L_GetArea(id) : nullptr;
        const float x = message->x, y = message->y;
        inside = area && area->X <= x && x < area->X + area->Width && area->Y <= y && y < area->Y + area->Height;
    }
    // The sends for one message share this id, so receivers that act once per id treat them as one
    // event.
    const TriggerId sendId = NextTriggerId();
    // While the drag stays over the area the list is not filtered again; a drop filters afresh,
    // and if nothing passes it counts as outside.
    if (inside && (!m_dragOver || code == MouseMessage::Drop)) {
        std::vector<CString> accepted = AcceptedFiles(id, message->files);
        if (accepted.empty()) {
            inside = false;
        } else {
            m_files = std::move(accepted);
            Send(0, sendId);
        }
    }
    if (inside) {
        m_x = message->x;
        m_y = message->y;
        Send(1, sendId);
        Send(2, sendId);
        if (code == MouseMessage::Drop) {
            Send(4, sendId);
            if (m_dragOver) {
                // Cleared before output 3 fires so that a receiver pulling the state reads false.
                m_dragOver = false;
                Send(3, sendId);
            }
        } else if (!m_dragOver) {
            m_dragOver = true;
            Send(3, sendId);
        }
        message->handled = 1;
        return;
    }
    // Reached by a leave, by a position outside the area or by files that were all refused;
    // m_files keeps the last accepted list.
    if (m_dragOver) {
        m_dragOver = false;
        Send(3, sendId);
        message->handled = 1;
    }
}

float CInstMouseDropFiles::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 1) return m_x;
    if (index == 2) return m_y;
    return 0;
}

bool CInstMouseDropFiles::R2L_GetBoolean(TriggerId, WORD index) { return index == 3 && m_dragOver; }

std::vector<CString>* CInstMouseDropFiles::R2L_GetStringArray(TriggerId, WORD index) {
    return index == 0 ? &m_files : nullptr;
}
