#include "core/CParsePath.h"

#include "core/CSynth.h"
#include "core/SynthSessionState.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace

CParsePath::CParsePath(const CString& text, bool isFolder) { SetPath(text, isFolder); }

void CParsePath::SetPath(const CString& text, bool isFolder) {
    m_source = text;
    m_drive.Empty();
    m_folderLevels.clear();
    m_folder.Empty();
    m_name.Empty();
    m_extension.Empty();
    m_relative = false;
    if (text.GetLength() > kMaxPathLength) return;
    std::string_view view = text.View();
    if (view.size() >= 2 && view.front() == '"' && view.back() == '"') view = view.substr(1, view.size() - 2);
    if (view.empty()) return;

    std::size_t position = 0;
    if (view.size() >= 2 && view[1] == ':') {
        m_drive = CString(view.substr(0, 2));
        position = 2;
    }
    const std::size_t lastSeparator = view.find_last_of("\\/");
    std::string_view namePart = view.substr(position);
    if (lastSeparator != std::string_view::npos && lastSeparator >= position) {
        std::string folder(view.substr(position, lastSeparator + 1 - position));
        for (char& ch : folder)
            if (ch == '/') ch = '\\';
        m_folder = CString(folder);
        namePart = view.substr(lastSeparator + 1);
    }
    if (!m_folder.IsEmpty()) m_relative = m_folder[0] != '\\';

    if (isFolder) {
        if (!namePart.empty()) {
            if (m_folder.IsEmpty() || m_folder[m_folder.GetLength() - 1] != '\\') m_folder += "\\";
            m_folder += CString(namePart);
            m_folder += "\\";
        }
        return;
    }
    const std::size_t dot = namePart.rfind('.');
    m_name = CString(namePart.substr(0, dot));
    if (!m_name.IsEmpty() && dot != std::string_view::npos) m_extension = CString(namePart.substr(dot + 1));
}

CString CParsePath::GetFileName() const {
    if (m_extension.IsEmpty()) return m_name;
    return m_name + "." + m_extension;
}

CString CParsePath::MakeAbsolute(const CString& base) const {
    if (!m_relative || base.IsEmpty()) return CString();
    CString joined = base;
    if (!IsSeparator(base[base.GetLength() - 1])) joined += "\\";
    joined += GetPath();
    return CanonicalizePath(joined);
}

CString CParsePath::GetFolderLevel(int index) {
    if (index == -1) return m_folder;
    SplitFolder();
    if (index < 0 || static_cast<std::size_t>(index) >= m_folderLevels.size()) return CString();
    return m_folderLevels[static_cast<std::size_t>(index)];
}

void CParsePath::SplitFolder() {
    if (m_folder.IsEmpty() || !m_folderLevels.empty()) return;
    std::size_t start = m_relative ? 0 : (!m_drive.IsEmpty() ? 1 : 2);
    const std::string_view folder = m_folder.View();
    while (start < folder.size()) {
        const std::size_t end = folder.find('\\', start);
        if (end == std::string_view::npos) break;
        m_folderLevels.emplace_back(folder.substr(start, end - start));
        start = end + 1;
    }
}

CString CanonicalizePath(const CString& path) {
    const std::string_view view = path.View();
    std::size_t position = 0;
    std::string prefix;
    if (view.size() >= 2 && view[1] == ':') {
        prefix = std::string(view.substr(0, 2));
        position = 2;
    }
    while (position < view.size() && IsSeparator(view[position])) {
        prefix += '\\';
        ++position;
    }
    std::vector<std::string_view> levels;
    while (position < view.size()) {
        std::size_t end = position;
        while (end < view.size() && !IsSeparator(view[end])) ++end;
        const std::string_view level = view.substr(position, end - position);
        if (level == "..") {
            if (!levels.empty()) levels.pop_back();
        } else if (!level.empty() && level != ".") {
            levels.push_back(level);
        }
        position = end + 1;
    }
    std::string result = prefix;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) result += '\\';
        result += levels[i];
    }
    if (!levels.empty() && !view.empty() && IsSeparator(view.back())) result += '\\';
    if (result.size() > static_cast<std::size_t>(CParsePath::kMaxPathLength)) return CString();
    return CString(result);
}

CString ResolveSchematicPath(CSynth* synth, const CString& text) {
    if (text.GetLength() > CParsePath::kMaxPathLength) return CString();
    if (!synth) return text;
    CParsePath path(text);
    const CString folder = synth->Session().GetSchematicFolder();
    if (path.IsRelative()) path.SetPath(path.MakeAbsolute(folder));
    if (path.GetFolder().IsEmpty()) path.SetPath(folder + "\\" + path.GetFileName());
    return path.GetPath();
}
