// The Ruby component's code snippets (editing environment): text files in the per-user "Snippets"
// folder tree, offered in a menu under the body's snippet button, appended to the code when chosen;
// the same menu saves the code as a snippet or as the default code and opens the folder.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "codeedit/CMultiLineEditor.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "core/CConnectorIn.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicControlParent.h"
#include "core/ISchematicWindow.h"
#include "core/SynthWindowLink.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/win32/MessageSink.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTitleMenu.h"
#include "window/CWnd.h"
#include "window/ChooserProgram.h"
#include "window/IDialogService.h"

namespace ct = connector_types;

namespace {

// The program's text I-beam cursor.
constexpr std::uintptr_t kTextCursor = 5000;

// The installation's snippets are copied into the user's folder once per process.
std::atomic<bool> g_installationSnippetsPending{true};

// The length must exceed 4, so a file named just ".txt" is refused and the name left after cutting
// the ending is never empty. Case is ignored: "Pad.TXT" counts.
bool EndsWithTxt(const CString& name) {
    return name.GetLength() > 4 && name.Right(4).CompareNoCase(".txt") == 0;
}

// Either kind of slash separates, and the later one wins: "a\b/c" gives "c". ReverseFind's -1 for
// a missing slash loses to any real position.
CString LastPart(const CString& path) {
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Without a slash the result is empty, which SaveSnippet later reads as "no folder remembered".
CString FolderOf(const CString& path) {
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? CString() : path.Left(slash);
}

// Whether all of the text reached the file, which then replaced the old one.
bool WriteWholeFile(const CString& path, const CString& text) {
    // The && chain stops at the first failure, so Commit is not reached after a failed or partial
    // write.
    qm::AtomicFileWriter file(qm::ToNativePath(path.GetString()));
    return file.IsOpen() && file.Write(text.GetString(), std::size_t(text.GetLength())) && file.Commit();
}

// Only '\n' counts, so a "\r\n" pair is one break and the separator "\r\n\r\n" is two.
int CountLineBreaks(const CString& text) {
    const std::string_view bytes = text.View();
    return int(std::count(bytes.begin(), bytes.end(), '\n'));
}


}  // namespace

CString CInstRubyEdit::GetSnippetFolder() { return GetUserDataFolder() + "\\Snippets"; }

// Rebuilds two lists that must stay in step: m_snippetEntries holds folders and snippets in menu
// order, m_snippetTexts only the snippets' texts in that same order. BuildSnippetMenu numbers its
// commands by this order.
void CInstRubyEdit::LoadSnippets() {
    const CString folder = GetSnippetFolder();
    // The exchange lets one caller through even if several components load at once. The flag is
    // spent before the copy, so a missing installation folder is not tried again in this process.
    if (g_installationSnippetsPending.exchange(false)) {
        CreateFolderPath(folder);
        const CString application = GetApplicationFolder();
        const CString installed = application + "\\Snippets";
        // An empty application folder would turn the path into "\Snippets" at the root of a drive,
        // hence the first test.
        if (!application.IsEmpty() && qm::FolderExists(installed.GetString())) CopyFolderTree(installed, folder, false);
    }
    // The user's folder goes in as entry 0 at depth 0; folders and depths are read by the same
    // index below.
    std::vector<CString> folders{folder};
    std::vector<std::int32_t> depths{0};
    std::int32_t depth = 0;
    CollectSubfolders(folder, folders, depths, depth);
    m_snippetEntries.clear();
    m_snippetTexts.clear();
    for (std::size_t k = 0; k < folders.size(); ++k) {
        if (depths[k] > kMaxSnippetDepth) continue;
        // A folder's entry has its depth as level and its files one more. The top folder gets no
        // entry, so its files have level 1, the same as the folders directly inside it; files in
        // those have level 2.
        if (depths[k] > 0) m_snippetEntries.push_back({LastPart(folders[k]), depths[k], true});
        std::vector<CString> files = ListFilesInFolder(folders[k]);
        // The file system's order differs between systems; names keep the menu the same.
        std::sort(files.begin(), files.end());
        for (const CString& file : files) {
            if (!EndsWithTxt(file)) continue;
            const CString name = file.Left(file.GetLength() - 4);
            // This is the file SaveDefaultCode writes, which is not offered as a snippet.
            if (name == "{default}") continue;
            CString text;
            // An unreadable file is skipped before either list grows, which keeps them aligned.
            if (!ReadTextFile(folders[k] + "\\" + file, text)) continue;
            m_snippetEntries.push_back({name, depths[k] + 1, false});
            m_snippetTexts.push_back(text);
        }
    }
}

// Turns the flat list into nested popups. The last element of open is the menu that takes the next
// entry, and root stays at the bottom.
void CInstRubyEdit::BuildSnippetMenu(CMenu& root) const {
    std::vector<CMenu*> open{&root};
    UINT plainItems = 0;
    for (std::size_t k = 0; k < m_snippetEntries.size(); ++k) {
        const SnippetEntry& entry = m_snippetEntries[k];
        // A drop in level closes that many popups: from level 3 to level 1 closes two. The size
        // test keeps root open whatever the levels say.
        if (k > 0 && entry.level < m_snippetEntries[k - 1].level) {
            for (std::int32_t close = m_snippetEntries[k - 1].level - entry.level; close > 0 && open.size() > 1; --close)
                open.pop_back();
        }
        // An entry becomes a popup only if the next one lies deeper, so an empty folder falls
        // through to the greyed item.
        const bool holdsDeeper = k + 1 < m_snippetEntries.size() && m_snippetEntries[k + 1].level > entry.level;
        if (holdsDeeper) {
            open.push_back(&open.back()->AppendPopup(entry.name.GetString()));
        } else if (entry.isFolder) {
            // No command: the commands and the snippet texts stay one to one.
            open.back()->AppendMenu(MF_STRING | MF_GRAYED, 0, entry.name.GetString());
        } else {
            // The number added is the snippet's index in m_snippetTexts.
            open.back()->AppendMenu(MF_STRING, kFirstSnippetCommand + plainItems++, entry.name.GetString());
        }
    }
    root.AppendMenu(MF_SEPARATOR);
    // Here plainItems equals the number of texts, so these three commands are the indices texts,
    // texts + 1 and texts + 2 that OnSnippetCommand tests for.
    root.AppendMenu(MF_STRING, kFirstSnippetCommand + plainItems, "Set Default");
    root.AppendMenu(MF_STRING, kFirstSnippetCommand + plainItems + 1, "Save Snippet...");
    root.AppendMenu(MF_STRING, kFirstSnippetCommand + plainItems + 2, "Open Snippets Folder...");
}

void CInstRubyEdit::ShowSnippetMenu() {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    ISchematicControlParent* host = window ? window->GetControlParent() : nullptr;
    if (!host) return;
    CTitleMenu root(CString("Add Code Snippets"));
    root.CreateTitledPopup();
    BuildSnippetMenu(root);
    const float zoom = m_parent ? AsModule(*m_parent).GetZoom() : 1.0f;
    const Gdiplus::PointF scroll = m_parent ? AsModule(*m_parent).GetViewOffset() : Gdiplus::PointF();
    const Gdiplus::RectF button = GetSnippetButtonRect();
    // The button's lower left corner, zoomed and then shifted by the scroll offset; 0.5 is added
    // before truncation to round. With X 10, zoom 1.5 and scroll 3 this is 12.5, so 12.
    const POINT at{LONG(std::trunc(button.X * zoom + 0.5f - scroll.X)),
                   LONG(std::trunc((button.Y + button.Height) * zoom + 0.5f - scroll.Y))};
    const UINT_PTR command = host->ShowContextMenu(at, root);
    // The subtraction is signed so that a command below kFirstSnippetCommand becomes a negative
    // index, which is ignored, rather than a huge one.
    OnSnippetCommand(std::int32_t(std::int64_t(command) - std::int64_t(kFirstSnippetCommand)));
}

// With three snippets, 0 to 2 append a text, 3 sets the default code, 4 saves a snippet, 5 opens
// the folder, and anything else does nothing.
void CInstRubyEdit::OnSnippetCommand(std::int32_t index) {
    const auto texts = std::int32_t(m_snippetTexts.size());
    if (index < 0) return;
    if (index == texts) {
        if (SaveDefaultCode()) AfxMessageBox("Default code for Ruby Components has been updated", MB_OK);
        else AfxMessageBox("There was a problem updating the default code file", MB_ICONWARNING);
        return;
    }
    if (index == texts + 1) {
        SaveSnippet();
        return;
    }
    if (index == texts + 2) {
        const std::string program = FindProgramOnPath("xdg-open");
        CString folder = GetSnippetFolder();
        folder.Replace('\\', '/');
        // Like the file explorer's, a start that fails shows nothing.
        if (!program.empty()) StartProgram(CString(program.c_str()), {folder});
        return;
    }
    // The value texts itself has returned above, so what passes here is a valid index.
    if (index > texts) return;

    CString snippet = m_snippetTexts[std::size_t(index)];
    if (snippet.IsEmpty()) return;
    const bool hadCode = !m_code.text.IsEmpty();
    int codeBreaks = 0, snippetBreaks = 0;
    if (hadCode) {
        snippet = CString("\r\n\r\n") + snippet;
        codeBreaks = CountLineBreaks(m_code.text);
        snippetBreaks = CountLineBreaks(snippet);
    }
    CMultiLineStateData before = m_code;
    m_code.text += snippet;
    m_code.firstVisibleLine = 0;
    before.firstVisibleLine = 0;
    ++m_editCounter;
    RestoreEditors();
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* schematic = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (ISchematicWindow* window = schematic) {
        EmbeddedEditNotification record;
        record.window = window->GetWindowHandle();
        record.code = 0;
        record.component = this;
        record.kind = 0;
        record.before = before.Copy();
        record.after = m_code.Copy();
        window->NotifyEmbeddedEditEnd(record);
    }
    ClearWatches();
    PostRunRuby(true);
    m_windowEditor->Reparse();
    m_drawingEditor->Reparse();
    // The pointer rests over the schematic window, where the menu was: it shows the text cursor
    // until the window's next mouse move picks its own.
    if (schematic) ::SetCursor(LoadCursor(nullptr, reinterpret_cast<LPCSTR>(kTextCursor)));
    OpenEditor(Gdiplus::PointF(0, 0));
    if (hadCode) {
        if (m_windowEditor->HasWindow()) {
            const int first = codeBreaks + 2;
            const int visible = std::max(m_windowEditor->GetVisibleLineCount(), 1);
            // A snippet too tall for the editor starts at the top; otherwise the view ends one row
            // below the text. In the example above, 2 visible lines give top 3, 4 give 3 + 3 - 4 =
            // 2, and 10 give 0.
            const int top = visible < snippetBreaks ? first : std::max(first + snippetBreaks - visible, 0);
            m_windowEditor->SetCursorPos(POINT{0, first});
            m_windowEditor->ScrollToLine(top);
        }
    }
    for (auto& input : m_inputs)
        if (input->GetType() == ct::kView) input->R2L_Redraw(NextTriggerId());
}

// False means either a cancelled dialog or a failed write; only the failed write shows a message.
bool CInstRubyEdit::SaveSnippet() {
    CString folder = GetPreferences().m_lastSnippetFolder;
    if (folder.IsEmpty()) folder = GetSnippetFolder();
    CString path = folder + "\\New Snippet";
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (!GetDialogService().SaveFile(window ? window->GetWindowHandle() : nullptr, "Save Code Snippet",
                                     "Snippet Files (*.txt)|*.txt|", ".txt", path))
        return false;
    // Remembered before the write, so the next dialog opens in the chosen folder even if this
    // write fails.
    GetPreferences().m_lastSnippetFolder = FolderOf(path);
    if (WriteWholeFile(path, m_code.text)) return true;
    AfxMessageBox("There was a problem saving the code snippet", MB_ICONWARNING);
    return false;
}

// The folder is created first because the default code can be saved before any snippet exists.
bool CInstRubyEdit::SaveDefaultCode() {
    CreateFolderPath(GetSnippetFolder());
    return WriteWholeFile(GetSnippetFolder() + "\\{default}.txt", m_code.text);
}
