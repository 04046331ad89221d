#pragma once
// A file or folder path as a user typed it, split into drive ('C:' or empty), folder (with its
// leading and trailing separator, '/' turned into '\'), name and extension. Both '\' and '/'
// separate folders. A path is relative when its folder is non-empty and does not start with a
// separator; a bare file name is not relative. A name ending in a dot ("song...") has no extension.
// A rebuilt text (GetPath) reads back as itself. Texts over 259 characters, and texts holding a zero
// byte, are refused: every part is then empty. With arguments, what follows the first space outside
// double quotes is the argument text, split into records on demand.
#include <vector>

#include "platform/mfc/CString.h"

class CSynth;

class CParsePath {
public:
    static constexpr int kMaxPathLength = 259;

    // One command-line argument: a switch ('/in' or '-v': separator and name) and its value.
    class CArgument {
    public:
        virtual ~CArgument() = default;
        // " /name" when there is a name, then " value", quoted when it holds a space.
        CString Format() const;

        char separator = '/';
        CString name;
        CString value;
    };

    // A command line split into program and arguments by the argument rules: white space separates,
    // double quotes group (and are removed, an empty pair gives an empty argument), an unclosed
    // quote ends the list. Switches stay whole ("/tmp/a", "--flag"): nothing is taken apart.
    static std::vector<CString> SplitArguments(const CString& text);

    explicit CParsePath(const CString& text = CString(), bool isFolder = false, bool hasArguments = false);
    virtual ~CParsePath() = default;

    // Parses a new text; every part of the previous one is cleared. Every pair of double quotes
    // around the whole path is removed. With isFolder the last level names a folder: it joins the
    // folder ("sub" gives "\sub\"), and name and extension stay empty. With hasArguments the
    // arguments are cut off first.
    void SetPath(const CString& text, bool isFolder = false, bool hasArguments = false);
    bool IsRelative() const { return m_relative; }
    // base + the path with '.' and '..' levels resolved; "" when the path is not relative, the base
    // is empty or the result is longer than kMaxPathLength.
    CString MakeAbsolute(const CString& base) const;
    // Drive and folder ('C:\data\sets\').
    CString GetFolder() const { return m_drive + m_folder; }
    // Name, and a dot and the extension when there is one.
    CString GetFileName() const;
    // The source text (which holds its arguments) when source is set, else folder and file name,
    // followed by a space and the argument text when withArguments is set and there is one.
    CString GetPath(bool withArguments = false, bool source = false) const;
    // -1 the whole folder; 0 and up its levels from the top; "" beyond the last.
    CString GetFolderLevel(int index);
    // -1 the argument text, rebuilt from the records when it is empty; 0 and up a record's name
    // (wantName) or value; "" beyond the last.
    CString GetArgument(int index, bool wantName = false);
    // Splits the argument text into its records and empties it, so GetArgument(-1) rebuilds it.
    void ClearArgumentText() {
        ParseArguments();
        m_argumentText.Empty();
    }
    const std::vector<CArgument>& GetArguments() {
        ParseArguments();
        return m_arguments;
    }
    const CString& GetDrive() const { return m_drive; }
    const CString& GetName() const { return m_name; }
    const CString& GetExtension() const { return m_extension; }

private:
    void SplitFolder();
    void ParseArguments();
    CString RebuiltArgumentText() const;

    CString m_source;
    CString m_drive;
    std::vector<CString> m_folderLevels;
    CString m_folder;
    CString m_name;
    CString m_extension;
    CString m_argumentText;
    std::vector<CArgument> m_arguments;
    bool m_relative = false;
};

// '.' and '..' levels resolved ('..' above the top is dropped), every separator written as '\';
// "" when the result is longer than CParsePath::kMaxPathLength. Canonicalising twice changes nothing.
CString CanonicalizePath(const CString& path);

// A path from a schematic as the components open it: a relative one against the engine's
// schematic folder, a bare file name inside it; unchanged without an engine. "" for a text that
// CParsePath refuses.
CString ResolveSchematicPath(CSynth* synth, const CString& text);
