/*
 * Splits a typed path into drive, folder, name and extension, and joins those parts again on
 * request. SetPath does the splitting and resets all state first, so one object can take several
 * texts in turn. Folder levels and argument records are worked out lazily: the first call that
 * needs them fills a vector, which is then reused until SetPath clears it. CanonicalizePath works
 * on plain text, MakeAbsolute passes its joined path through it, and ResolveSchematicPath uses
 * both to find the file a schematic means. An empty string is the answer when no usable path comes
 * out.
 */
#include "core/CParsePath.h"

#include "core/CSynth.h"
#include "core/SynthSessionState.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The range from '\t' to '\r' also takes in line feed, vertical tab and form feed. No locale is
// consulted, so the result is the same on every machine.
bool IsWhiteSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The result is a view into the caller's text, so that text must outlive it; both callers here
// copy it into a string at once.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The first space outside double quotes; npos when there is none.
std::size_t ArgumentsStart(std::string_view text) {
    // An unclosed quote leaves this set to the end of the text, so no later space counts and the
    // whole text is taken as the path.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == ' ' && !quoted) return i;
    }
    return std::string_view::npos;
}

// Removes every ch from the name; true when there was one.
bool RemoveAll(std::string& name, char ch) {
    const std::size_t before = name.size();
    std::erase(name, ch);
    return name.size() != before;
}

}  // namespace

CString CParsePath::CArgument::Format() const {
    CString text;
    if (!name.IsEmpty()) {
        text += " ";
        text += CString(separator);
        text += name;
    }
    if (!value.IsEmpty()) {
        text += " ";
        // Without the quotes ParseArguments would cut the value at its first space when the
        // rebuilt text is read again.
        if (value.Find(' ') >= 0) text += "\"" + value + "\"";
        else text += value;
    }
    return text;
}

CParsePath::CParsePath(const CString& text, bool isFolder, bool hasArguments) { SetPath(text, isFolder, hasArguments); }

void CParsePath::SetPath(const CString& text, bool isFolder, bool hasArguments) {
    // Stored before the checks below, so GetPath with source set still returns a text that was
    // refused and left every part empty.
    m_source = text;
    m_drive.Empty();
    m_folderLevels.clear();
    m_folder.Empty();
    m_name.Empty();
    m_extension.Empty();
    m_argumentText.Empty();
    m_arguments.clear();
    m_relative = false;
    std::string_view view = text.View();
    // A cut text would name another file.
    if (view.size() > static_cast<std::size_t>(kMaxPathLength) || view.find('\0') != std::string_view::npos) return;
    if (hasArguments) {
        const std::size_t start = ArgumentsStart(view);
        if (start != std::string_view::npos) {
            // The separating space itself belongs to neither part: 'a.txt /in b' gives the path
            // 'a.txt' and the argument text '/in b'.
            m_argumentText = CString(view.substr(start + 1));
            view = view.substr(0, start);
        }
    }
    // Every enclosing pair goes, so that a rebuilt text is never unquoted again at its next reading.
    while (view.size() >= 2 && view.front() == '"' && view.back() == '"') view = view.substr(1, view.size() - 2);
    if (view.empty()) return;

    std::size_t position = 0;
    // "\:x" is a root folder's entry, not a drive "\:": read back as a drive it would turn relative.
    if (view.size() >= 2 && view[1] == ':' && !IsSeparator(view[0])) {
        // For 'C:/data/song.txt' the drive is 'C:' and position becomes 2. The last separator is
        // at 7, so the folder is the 6 characters '/data/', stored as '\data\', and the name part
        // starts at 8.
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
            // A bare name ("sub") becomes "\sub\": the relative flag was settled by the typed folder.
            if (m_folder.IsEmpty() || m_folder[m_folder.GetLength() - 1] != '\\') m_folder += "\\";
            m_folder += CString(namePart);
            m_folder += "\\";
        }
        return;
    }
    // Only the last dot divides, so 'a.b.txt' has the name 'a.b' and the extension 'txt'.
    std::size_t dot = namePart.rfind('.');
    // A name ending in dots ("song...") has no extension: the dots are its own, and stay at every rebuild.
    if (dot + 1 == namePart.size()) dot = std::string_view::npos;
    m_name = CString(namePart.substr(0, dot));
    if (!m_name.IsEmpty() && dot != std::string_view::npos) m_extension = CString(namePart.substr(dot + 1));
}

CString CParsePath::GetFileName() const {
    if (m_extension.IsEmpty()) return m_name;
    return m_name + "." + m_extension;
}

CString CParsePath::GetPath(bool withArguments, bool source) const {
    if (source) return m_source;
    CString path = GetFolder() + GetFileName();
    if (withArguments) {
        // This method is const and cannot store the rebuilt text as GetArgument(-1) does, so it is
        // built anew at each call while m_argumentText is empty.
        const CString arguments = m_argumentText.IsEmpty() ? RebuiltArgumentText() : m_argumentText;
        if (!arguments.IsEmpty()) path += " " + arguments;
    }
    return path;
}

CString CParsePath::MakeAbsolute(const CString& base) const {
    if (!m_relative || base.IsEmpty()) return CString();
    CString joined = base;
    if (!IsSeparator(base[base.GetLength() - 1])) joined += "\\";
    // With the base 'C:\sets' and the path '..\a\b.txt' the joined text is 'C:\sets\..\a\b.txt',
    // which resolves to 'C:\a\b.txt'. Arguments are left out, as they are no part of a file name.
    joined += GetPath();
    return CanonicalizePath(joined);
}

CString CParsePath::GetArgument(int index, bool wantName) {
    if (index == -1) {
        // The rebuilt text is kept. That does not cause a second parse, because ParseArguments
        // returns early while records exist.
        if (m_argumentText.IsEmpty()) m_argumentText = RebuiltArgumentText();
        return m_argumentText;
    }
    ParseArguments();
    if (index < 0 || static_cast<std::size_t>(index) >= m_arguments.size()) return CString();
    const CArgument& argument = m_arguments[static_cast<std::size_t>(index)];
    return wantName ? argument.name : argument.value;
}

CString CParsePath::RebuiltArgumentText() const {
    CString text;
    for (const CArgument& argument : m_arguments) text += argument.Format();
    // Format puts a space before each piece, so the joined text starts with one that has to go.
    return CString(Trimmed(text.View()));
}

std::vector<CString> CParsePath::SplitArguments(const CString& text) {
    std::vector<CString> arguments;
    const std::string_view rest = text.View();
    std::size_t i = 0;
    for (;;) {
        while (i < rest.size() && IsWhiteSpace(rest[i])) ++i;
        if (i >= rest.size()) return arguments;
        std::string argument;
        while (i < rest.size() && !IsWhiteSpace(rest[i])) {
            // Quoted and plain pieces that touch form one argument: 'a"b c"d' gives 'ab cd'. The
            // outer loop ends an argument only at white space outside quotes.
            if (rest[i] != '"') {
                argument += rest[i++];
                continue;
            }
            const std::size_t closing = rest.find('"', i + 1);
            // The argument being built is dropped as well; only those already completed are
            // returned.
            if (closing == std::string_view::npos) return arguments;
            argument.append(rest.substr(i + 1, closing - i - 1));
            i = closing + 1;
        }
        arguments.emplace_back(argument);
    }
}

void CParsePath::ParseArguments() {
    // Existing records are taken as current, so whoever changes the argument text must also clear
    // m_arguments, as SetPath does.
    if (m_argumentText.IsEmpty() || !m_arguments.empty()) return;
    CArgument working;
    std::string name;
    std::string value;
    const auto add = [&] {
        // The separator is moved out of the name into its own field, so that Format can put it
        // back. A record without a name keeps the separator last seen, which Format does not
        // print.
        if (RemoveAll(name, '/')) working.separator = '/';
        if (RemoveAll(name, '-')) working.separator = '-';
        RemoveAll(name, ' ');
        CArgument record;
        record.separator = working.separator;
        record.name = CString(name);
        record.value = CString(value);
        m_arguments.push_back(record);
        name.clear();
        value.clear();
    };
    std::string text(Trimmed(m_argumentText.View()));
    // Tokens are recognised by the space or quote that ends them, so the last one needs a space
    // after it too.
    text += ' ';
    std::string_view rest = text;
    for (;;) {
        // Traced for '/in a.wav b.wav -v': '/in' waits as a name, 'a.wav' completes the record
        // in=a.wav, 'b.wav' becomes a record without a name, and '-v' is still waiting when the
        // text runs out, so the add after the loop stores it.
        const std::size_t found = rest.find_first_of(" \"");
        if (found == std::string_view::npos) break;
        std::size_t position = found;
        if (rest[found] == '"') {
            const std::size_t closing = rest.find('"', found + 1);
            // An unclosed quote ends the arguments; the records found so far stay.
            if (closing == std::string_view::npos) return;
            value = std::string(rest.substr(found + 1, closing - found - 1));
            position = closing;
        } else if (rest.front() == '/' || rest.front() == '-') {
            // A switch that meets another switch has no value, and is stored now before its name
            // is overwritten.
            if (!name.empty()) add();
            name = std::string(rest.substr(0, found));
        } else {
            value = std::string(rest.substr(0, found));
        }
        if (!value.empty()) add();
        rest.remove_prefix(position + 1);
        while (!rest.empty() && IsWhiteSpace(rest.front())) rest.remove_prefix(1);
    }
    if (!name.empty()) add();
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
        // SetPath ends every non-empty folder with '\', so the last level is closed by a separator
        // too and is not lost here.
        const std::size_t end = folder.find('\\', start);
        if (end == std::string_view::npos) break;
        m_folderLevels.emplace_back(folder.substr(start, end - start));
        start = end + 1;
    }
}

// Levels are kept as a stack of views into the text, and '..' pops one. 'a/./b//c/../d' pushes a,
// b and c, pops c and pushes d, giving 'a\b\d'. Empty levels from doubled separators vanish.
CString CanonicalizePath(const CString& path) {
    const std::string_view view = path.View();
    std::size_t position = 0;
    std::string prefix;
    // "\:x" is a root and a level ":x", not a drive "\:".
    if (view.size() >= 2 && view[1] == ':' && !IsSeparator(view[0])) {
        prefix = std::string(view.substr(0, 2));
        position = 2;
    }
    // All leading separators are kept, not just one, so the two that open a network path such as
    // '\\server\share' survive.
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
    // A first level such as "a:b" ("x\..\a:b") would read as a drive next time; ".\" keeps it a level.
    if (prefix.empty() && !levels.empty() && levels[0].size() >= 2 && levels[0][1] == ':')
        result = ".\\";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) result += '\\';
        result += levels[i];
    }
    // A closing separator marks a folder and is kept. With no levels left, any leading separators
    // are already in the prefix and must not be doubled.
    if (!levels.empty() && !view.empty() && IsSeparator(view.back())) result += '\\';
    if (result.size() > static_cast<std::size_t>(CParsePath::kMaxPathLength)) return CString();
    return CString(result);
}

CString ResolveSchematicPath(CSynth* synth, const CString& text) {
    CParsePath path(text);
    // Checked before the engine, so a refused text, or one that ends in a separator and names no
    // file, gives "" even without an engine.
    if (path.GetFileName().IsEmpty()) return CString();
    if (!synth) return text;
    const CString folder = synth->Session().GetSchematicFolder();
    if (path.IsRelative()) {
        // A path that cannot be made absolute is not opened anywhere else.
        const CString absolute = path.MakeAbsolute(folder);
        if (absolute.IsEmpty()) return CString();
        // Parsing the absolute text again replaces every part, so the checks and GetPath below see
        // the resolved file.
        path.SetPath(absolute);
    }
    if (path.GetFolder().IsEmpty()) path.SetPath(folder + "\\" + path.GetFileName());
    return path.GetPath();
}
