#pragma once
// A file or folder path as a user typed it, split into drive ('C:' or empty), folder (with its
// leading and trailing separator, '/' turned into '\'), name and extension. Both '\' and '/'
// separate folders. A path is relative when its folder is non-empty and does not start with a
// separator; a bare file name is not relative. Texts over 259 characters are refused: every part
// is then empty.
#include <vector>

#include "platform/mfc/CString.h"

class CSynth;

class CParsePath {
public:
    static constexpr int kMaxPathLength = 259;

    explicit CParsePath(const CString& text = CString(), bool isFolder = false);
    virtual ~CParsePath() = default;

    // Parses a new text. Double quotes around the whole text are removed. With isFolder the last
    // level names a folder: it joins the folder, and name and extension stay empty.
    void SetPath(const CString& text, bool isFolder = false);
    bool IsRelative() const { return m_relative; }
    // base + the path with '.' and '..' levels resolved; "" when the path is not relative, the base
    // is empty or the result is longer than kMaxPathLength.
    CString MakeAbsolute(const CString& base) const;
    // Drive and folder ('C:\data\sets\').
    CString GetFolder() const { return m_drive + m_folder; }
    // Name, and a dot and the extension when there is one.
    CString GetFileName() const;
    // The source text when source is set, else folder and file name.
    CString GetPath(bool source = false) const { return source ? m_source : GetFolder() + GetFileName(); }
    // -1 the whole folder; 0 and up its levels from the top; "" beyond the last.
    CString GetFolderLevel(int index);
    const CString& GetDrive() const { return m_drive; }
    const CString& GetName() const { return m_name; }
    const CString& GetExtension() const { return m_extension; }

private:
    void SplitFolder();

    CString m_source;
    CString m_drive;
    std::vector<CString> m_folderLevels;
    CString m_folder;
    CString m_name;
    CString m_extension;
    bool m_relative = false;
};

// '.' and '..' levels resolved ('..' above the top is dropped), every separator written as '\';
// "" when the result is longer than CParsePath::kMaxPathLength.
CString CanonicalizePath(const CString& path);

// A path from a schematic as the components open it: a relative one against the engine's
// schematic folder, a bare file name inside it; unchanged without an engine. "" for a text that
// CParsePath refuses.
CString ResolveSchematicPath(CSynth* synth, const CString& text);
